#!/usr/bin/env python3
"""Writes the game's manual page (section 6, games) from its own --help, so the two cannot drift apart.

usage: make-manpage.py ZIRVALO_BINARY OUT_FILE VERSION

--help's layout: a usage line, a one-line description, a blank line, the flags (the flag and its
value in the first 24 columns, the meaning after, continued on lines indented by 24), a blank line,
then notes (settings, keys) that become sections of their own.
"""
import subprocess
import sys

COLUMN = 24


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def main():
    binary, out, version = sys.argv[1:4]
    lines = subprocess.run([binary, "--help"], check=True, capture_output=True, text=True).stdout.splitlines()
    description = lines[1].rstrip(".")
    flags, notes, i = [], [], 3
    while i < len(lines) and lines[i].startswith("  -"):
        flag, meaning = lines[i][2:COLUMN].strip(), lines[i][COLUMN:].strip()
        i += 1
        while i < len(lines) and lines[i].startswith(" " * COLUMN):
            meaning += " " + lines[i].strip()
            i += 1
        flags.append((flag, meaning))
    notes = [line for line in lines[i:] if line.strip()]
    if not flags:
        sys.exit("make-manpage: no flags found in %s --help" % binary)
    settings = " ".join(n for n in notes if not n.startswith("Keys:") and "full screen" not in n)
    keys = " ".join(n for n in notes if n.startswith("Keys:") or "full screen" in n)[len("Keys: "):]

    page = [
        '.TH ZIRVALO 6 "" "zirvalo %s" "Games"' % version,
        ".SH NAME",
        "zirvalo \\- %s" % roff(description[0].lower() + description[1:]),
        ".SH SYNOPSIS",
        ".B zirvalo",
        "[\\fIFLAG\\fR]...",
        ".SH DESCRIPTION",
        roff(description) + ". It plays in a window with the mouse as the finger, or headless from a script.",
        ".SH OPTIONS",
    ]
    for flag, meaning in flags:
        name, _, value = flag.partition(" ")
        page += [".TP", "\\fB%s\\fR%s" % (roff(name), " \\fI%s\\fR" % roff(value) if value else ""), roff(meaning)]
    page += [".SH KEYS", roff(keys)]
    page += [".SH FILES", roff(settings)]
    page += [
        ".SH ENVIRONMENT",
        ".TP", "\\fBDISPLAY\\fR, \\fBWAYLAND_DISPLAY\\fR",
        "The display the window opens on; without one (and without \\fB\\-\\-headless\\fR) the game stops "
        "with an error.",
        ".TP", "\\fBSDL_VIDEODRIVER\\fR",
        "SDL's video driver, used as it is when set.",
        ".TP", "\\fBXDG_CONFIG_HOME\\fR, \\fBXDG_DATA_HOME\\fR",
        "Where the settings file is read and the screenshots are written.",
        ".SH EXIT STATUS",
        "0 after play (or \\fB\\-\\-help\\fR, \\fB\\-\\-version\\fR); 1 when the game cannot start (no asset "
        "pack, no display, an unreadable script); 2 for a command line it cannot read.",
        ".SH COPYRIGHT",
        "Copyright (C) 2026 Quellora. All rights reserved. The libraries the game uses are listed with "
        "their licences in THIRD\\-PARTY\\-NOTICES beside the game's data.",
    ]
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(page) + "\n")


if __name__ == "__main__":
    main()
