#!/usr/bin/python3
"""tools/install-deps.sh by set: play is part of test and of web, no set means every set the usage names, an unknown set is refused
before anything is installed, and play alone provides what building and playing the game uses: every
header the game's code includes from the system, the asset generator's programs, module and font, and
xdg-open for the links (each owned by a package of the play set or one it depends on).

usage: install_deps_test.py SOURCE_DIR
"""
import os
import re
import subprocess
import sys

src = sys.argv[1]
script = os.path.join(src, "tools", "install-deps.sh")
failures = []


def listed(*sets):
    out = subprocess.run(["sh", script, "--list", *sets], capture_output=True, text=True)
    if out.returncode != 0:
        failures.append("--list %s failed: %s" % (" ".join(sets), out.stderr.strip()))
    return out.stdout.split()


bogus = subprocess.run(["sh", script, "bogus"], capture_output=True, text=True)
if bogus.returncode != 2 or "bogus" not in bogus.stderr:
    failures.append("an unknown set gave status %d and %r" % (bogus.returncode, bogus.stderr))
named = re.search(r"\(sets: ([^;]*);", bogus.stderr)
names = named.group(1).split() if named else []
if not {"play", "test", "web"} <= set(names):
    failures.append("the usage names the sets %r" % names)

play, every = listed("play"), listed()
if not play:
    failures.append("the play set is empty")
for name in ("test", "web"):
    missing = sorted(set(play) - set(listed(name)))
    if missing:
        failures.append("the %s set lacks play's %s" % (name, " ".join(missing)))
union = set().union(*(listed(name) for name in names))
if set(every) != union:
    failures.append("no set named is not every set: " + " ".join(sorted(set(every) ^ union)))


def depends(package):
    out = subprocess.run(["dpkg-query", "-W", "-f=${Depends},${Pre-Depends},${Provides}", package],
                         capture_output=True, text=True)
    names = []
    for alternative in re.split(r"[,|]", out.stdout):
        name = alternative.strip().split(" ")[0].split(":")[0]
        if name:
            names.append(name)
    return names


# Everything the play set brings, through its packages' dependencies (as installed here).
closure, todo = set(), list(play)
while todo:
    p = todo.pop()
    if p in closure:
        continue
    closure.add(p)
    todo.extend(depends(p))


def owner(path):
    out = subprocess.run(["dpkg", "-S", os.path.realpath(path)], capture_output=True, text=True)
    if out.returncode != 0:
        out = subprocess.run(["dpkg", "-S", path], capture_output=True, text=True)
    return {p.strip().split(":")[0] for p in out.stdout.split(": ")[0].split(",")} if out.returncode == 0 else set()


checked = []


def needs(what, path):
    checked.append(what)
    if not path or not os.path.exists(path):
        failures.append("%s: not found on this machine (%s)" % (what, path))
        return
    owners = owner(path)
    if not owners & closure:
        failures.append("%s (%s, from %s) is not brought by the play set" % (what, path, " ".join(sorted(owners))))


# The system headers the game's code includes (engine, game, the game's main).
headers = set()
for top in ("engine", "app", "shell", "common", "promo", "levels"):
    for root, _, files in os.walk(os.path.join(src, top)):
        for f in files:
            if f.endswith((".cpp", ".h")):
                for line in open(os.path.join(root, f), encoding="utf-8"):
                    m = re.match(r'\s*#\s*include\s*<([^>]+\.h)>', line)
                    if m:
                        headers.add(m.group(1))
multiarch = subprocess.run(["gcc", "-print-multiarch"], capture_output=True, text=True).stdout.strip()
for header in sorted(headers):
    for base in ("/usr/include", "/usr/include/" + multiarch):
        path = os.path.join(base, header)
        if os.path.exists(path):
            if not header.startswith(("sys/", "bits/")) and header not in ("unistd.h", "malloc.h", "dlfcn.h", "jni.h"):
                needs("<%s>" % header, path)
            break

# The asset generator and the links.
for program in ("cmake", "c++", "pkg-config", "sox", "lame", "xdg-open"):
    found = subprocess.run(["sh", "-c", "command -v " + program], capture_output=True, text=True).stdout.strip()
    needs(program, found)
cairo = subprocess.run(["/usr/bin/python3", "-c", "import cairo; print(cairo.__file__)"], capture_output=True,
                       text=True).stdout.strip()
needs("python3's cairo module", cairo)
needs("the DejaVu Sans font", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")

if len(checked) < 10:
    failures.append("only %d headers and tools were checked: %s" % (len(checked), " ".join(checked)))
for f in failures:
    print("FAIL: " + f, file=sys.stderr)
if failures:
    sys.exit(1)
print("install-deps: play is part of test and web, and brings every header, program and font the game's build uses")
