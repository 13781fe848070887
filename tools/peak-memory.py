#!/usr/bin/env python3
"""Peak resident memory of the game binary playing a script headless, as the script tests run it.

usage: peak-memory.py [--binary BUILD/zirvalo] [--script FILE] [--runs N] [--seed N] [-- EXTRA FLAGS]

Each run plays the script with the tests' flags (--headless --fixed-step --size 768x1024, a fresh
writable directory, a trace) and LP_NUM_THREADS=0, so llvmpipe rasterises on the calling thread and the
figure does not depend on how far its threads run behind. Runs go one after another (a busy machine moves
wall time, not memory). For each run it prints the kernel's peak resident size of the process (the
figure /usr/bin/time -v gives) and, from sampling its resident size while the trace grows, the largest
size seen in each scene, so a peak can be put down to the scene that holds it. Exits non-zero when a run
fails.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SAMPLE_SECONDS = 0.05


def resident_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


class SceneFollower:
    """The scene the trace last started, read on as the trace grows; each start numbered in turn."""

    def __init__(self, path):
        self.path, self.offset, self.starts, self.scene = path, 0, 0, "launch"

    def now(self):
        try:
            with open(self.path, "rb") as trace:
                trace.seek(self.offset)
                chunk = trace.read()
        except OSError:
            return self.scene
        complete = chunk.rfind(b"\n") + 1  # a line still being written is read next time
        self.offset += complete
        for line in chunk[:complete].splitlines():
            try:
                event = json.loads(line)
            except ValueError:
                continue
            if event.get("ev") == "scene":
                self.starts += 1
                self.scene = f"{self.starts:2} {event.get('name')}"
        return self.scene


def run_once(args, extra):
    with tempfile.TemporaryDirectory(prefix="zirvalo-peak-") as work:
        trace = os.path.join(work, "trace.jsonl")
        command = [args.binary, "--headless", "--fixed-step", "--size", "768x1024", "--seed",
                   str(args.seed), "--writable-dir", os.path.join(work, "data"), "--script",
                   args.script, "--trace", trace, *extra]
        environment = dict(os.environ, LP_NUM_THREADS="0")
        started = time.monotonic()
        with open(os.path.join(work, "stderr.txt"), "wb") as errors:
            child = subprocess.Popen(command, cwd=work, env=environment, stderr=errors,
                                     stdout=subprocess.DEVNULL)
        follower, by_scene = SceneFollower(trace), {}
        while True:
            # wait4 gives this child's own peak, not the largest of every child so far.
            pid, status, usage = os.wait4(child.pid, os.WNOHANG)
            if pid:
                break
            scene = follower.now()
            by_scene[scene] = max(by_scene.get(scene, 0), resident_kib(child.pid))
            time.sleep(SAMPLE_SECONDS)
        peak = usage.ru_maxrss
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            with open(os.path.join(work, "stderr.txt"), errors="replace") as errors:
                sys.stderr.write(errors.read()[-2000:])
            sys.exit(f"peak-memory: the run exited with {child.returncode}: {' '.join(command)}")
        return peak, by_scene, time.monotonic() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "zirvalo"))
    parser.add_argument("--script",
                        default=os.path.join(ROOT, "tests/levels/whole_game/play_whole_game.script"))
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seed", type=int, default=3)  # the whole-game test's seed
    parser.add_argument("extra", nargs="*", help="more flags for the binary (after --)")
    args = parser.parse_args()
    args.binary = os.path.abspath(args.binary)
    args.script = os.path.abspath(args.script)

    peaks = []
    for n in range(args.runs):
        peak, by_scene, seconds = run_once(args, args.extra)
        peaks.append(peak)
        print(f"run {n + 1}: peak {peak / 1024:.1f} MiB ({peak} KiB), {seconds:.0f} s", flush=True)
        for scene, kib in by_scene.items():
            print(f"  {scene:24} {kib / 1024:7.1f} MiB", flush=True)
    if len(peaks) > 1:
        print(f"peak over {len(peaks)} runs: median {statistics.median(peaks) / 1024:.1f} MiB, "
              f"min {min(peaks) / 1024:.1f}, max {max(peaks) / 1024:.1f}")


if __name__ == "__main__":
    main()
