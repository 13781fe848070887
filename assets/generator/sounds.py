"""Sounds synthesised with sox (repeatable mode, so noise is the same every run) and encoded with lame."""
import os
import subprocess
import tempfile

RATE = "44100"


def sox(out, *effects, inputs=("-n",)):
    subprocess.run(["sox", "-R", *inputs, "-r", RATE, "-c", "1", "-b", "16", out, *effects], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def tone(path, length, freq, kind="sine", fade=(0.005, 0.1), gain=-6):
    sox(path, "synth", str(length), kind, str(freq), "fade", "q", str(fade[0]), str(length), str(fade[1]),
        "gain", str(gain))


def notes(tmp, name, seq, kind="sine", gain=-6):
    """seq: (frequency, length) pairs played one after the other."""
    parts = []
    for k, (f, length) in enumerate(seq):
        p = os.path.join(tmp, "%s_%d.wav" % (name, k))
        if f:
            tone(p, length, f, kind, (0.01, min(0.15, length / 2)), gain)
        else:
            sox(p, "trim", "0", str(length))
        parts.append(p)
    out = os.path.join(tmp, name + ".wav")
    subprocess.run(["sox", "-R", *parts, out], check=True)
    return out


def mix(tmp, name, parts):
    out = os.path.join(tmp, name + ".wav")
    subprocess.run(["sox", "-R", "-m", *parts, out], check=True)
    return out


def recipe_wav(tmp, recipe):
    kind, _, arg = recipe.partition(":")
    out = os.path.join(tmp, "out.wav")
    if kind == "click":
        tone(out, 0.06, float(arg), "square", (0.001, 0.05), -10)
    elif kind == "pluck":
        sox(out, "synth", "0.35", "pluck", arg, "fade", "q", "0.001", "0.35", "0.3", "gain", "-4")
    elif kind == "chime":
        f = float(arg)
        a = notes(tmp, "a", [(f, 0.5)], "sine", -8)
        b = notes(tmp, "b", [(f * 2.01, 0.5)], "sine", -14)
        return mix(tmp, "chime", [a, b])
    elif kind == "arpeggio":
        f = float(arg)
        return notes(tmp, "arp", [(f, 0.12), (f * 1.26, 0.12), (f * 1.5, 0.35)], "triangle", -12)
    elif kind == "sweep":
        sox(out, "synth", "0.5", "sine", arg + "-1600", "fade", "q", "0.01", "0.5", "0.2", "gain", "-6")
    elif kind == "shutter":
        sox(out, "synth", "0.12", "whitenoise", "fade", "q", "0.001", "0.12", "0.1", "highpass", "2000",
            "gain", "-6")
    elif kind == "whoosh":
        sox(out, "synth", "0.35", "pinknoise", "fade", "h", "0.15", "0.35", "0.2", "bandpass", "800", "400",
            "gain", "-3")
    elif kind == "pop":
        # Quiet enough that six of them (a fast swipe over the spa's pimples bursts one a frame) with the
        # completion's arpeggio and voice on top stay below full scale.
        sox(out, "synth", "0.09", "sine", "600-120", "fade", "q", "0.001", "0.09", "0.07", "gain", "-17")
    elif kind.startswith("loop_"):
        noise, length, shaping = {
            "loop_scrub": ("brownnoise", 2.0, ["tremolo", "6", "70", "bandpass", "1500", "800"]),
            "loop_shower": ("pinknoise", 3.0, ["highpass", "800", "tremolo", "11", "20"]),
            "loop_towel": ("brownnoise", 2.0, ["tremolo", "3", "60", "lowpass", "900"]),
            "loop_steam": ("whitenoise", 3.0, ["highpass", "3000", "tremolo", "0.667", "30"]),
        }[kind]
        # whole tremolo periods in the loop length, no fades: the loop joins without a click
        sox(out, "synth", str(length), noise, *shaping, "gain", "-8")
    elif kind == "welldone":
        return welldone(tmp, int(arg))
    elif kind == "music":
        return music(tmp)
    else:
        raise ValueError("unknown sound recipe " + recipe)
    return out


def welldone(tmp, n):
    """A two-syllable sung 'well done' stand-in: vowel-like tones with vibrato, then a sparkle."""
    base = [0, 392, 440, 349, 523, 466, 587][n]
    parts = []
    for k, (f, length) in enumerate(((base, 0.28), (base * 1.335, 0.45))):
        p = os.path.join(tmp, "syl%d.wav" % k)
        sox(p, "synth", str(length), "sawtooth", str(f), "synth", str(length), "sine", "amod", "6", "5",
            "lowpass", "1400", "bandpass", str(700 + 300 * k), "600", "fade", "q", "0.03", str(length), "0.12",
            "gain", "-2")
        parts.append(p)
    gap = os.path.join(tmp, "gap.wav")
    sox(gap, "trim", "0", "0.05")
    voice = os.path.join(tmp, "voice.wav")
    subprocess.run(["sox", "-R", parts[0], gap, parts[1], voice], check=True)
    sparkle = notes(tmp, "sparkle", [(0, 0.4), (base * 2, 0.1), (base * 2.52, 0.1), (base * 3, 0.3)], "sine", -12)
    return mix(tmp, "welldone", [voice, sparkle])


def music(tmp):
    """32 s in D: a drone, a tabla-like pulse and a raga-flavoured melody, all whole bars, so it loops."""
    beat = 0.5
    bars = 16
    length = bars * 4 * beat
    drone = os.path.join(tmp, "drone.wav")
    sox(drone, "synth", str(length), "sawtooth", "73.4", "synth", str(length), "sine", "mix", "110", "lowpass",
        "600", "gain", "-16")
    hit = os.path.join(tmp, "hit.wav")
    sox(hit, "synth", str(beat), "sine", "180-90", "fade", "q", "0.002", str(beat), str(beat * 0.9), "gain", "-8")
    rest = os.path.join(tmp, "rest.wav")
    sox(rest, "trim", "0", str(beat / 2))
    tick = os.path.join(tmp, "tick.wav")
    sox(tick, "synth", str(beat / 2), "sine", "900", "fade", "q", "0.001", str(beat / 2), str(beat / 2 * 0.9),
        "gain", "-18")
    pattern = []
    for _ in range(bars * 4):
        pattern += [hit]
    pattern_quarter = []
    for k in range(bars * 8):
        pattern_quarter.append(tick if k % 2 else rest)
    drums = os.path.join(tmp, "drums.wav")
    subprocess.run(["sox", "-R", *pattern, drums], check=True)
    ticks = os.path.join(tmp, "ticks.wav")
    subprocess.run(["sox", "-R", *pattern_quarter, ticks], check=True)
    scale = [293.7, 311.1, 370.0, 392.0, 440.0, 466.2, 554.4, 587.3]  # D Db-flavoured raga-like scale
    phrase = [0, 2, 3, 4, 3, 2, 1, 0, 4, 5, 6, 7, 6, 4, 3, 2]
    seq = []
    for bar in range(bars):
        for k in range(4):
            idx = phrase[(bar * 4 + k) % len(phrase)]
            seq.append((scale[idx] if (bar + k) % 7 != 6 else 0, beat))
    melody = notes(tmp, "melody", seq, "triangle", -12)
    return mix(tmp, "music", [drone, drums, ticks, melody])


def make_mp3(recipe, out_path):
    with tempfile.TemporaryDirectory() as tmp:
        wav = recipe_wav(tmp, recipe)
        # fixed bit rate, no replay-gain analysis, no ID3 tag: the same input gives the same bytes
        subprocess.run(["lame", "--quiet", "--noreplaygain", "-m", "m", "-b", "96", "--cbr", wav, out_path],
                       check=True)
