"""Builds the stand-in asset pack from the manifest.

    generate.py --manifest assets/manifest.tsv --out build/assets --review build/asset_review \
        --icons build/icons --stamp FILE [--optipng PATH]

Every output depends only on the manifest, this generator and the tools it runs, so two runs give
identical bytes. Pictures are drawn in parallel; sounds run sox and lame. With --optipng each drawn
picture is then recompressed losslessly (optipng -o2: the same pixels in fewer bytes; the pack is what
a phone downloads and a web page fetches), and the review directory gets png_sizes.tsv: each picture's
bytes as drawn and as written.
"""
import argparse
import multiprocessing
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import icons  # noqa: E402
import loading  # noqa: E402
import particles  # noqa: E402
import pictures  # noqa: E402
import review  # noqa: E402
import sounds  # noqa: E402

ART_DIR = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "art")


def read_manifest(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 7:
                raise SystemExit("manifest: expected 7 tab-separated columns: %r" % line)
            name, kind, w, h, recipe, shows, reason = cols
            entries.append({"name": name, "kind": kind, "w": int(w) if w != "-" else 0,
                            "h": int(h) if h != "-" else 0, "recipe": recipe, "shows": shows, "reason": reason})
    return entries


def make(job):
    entry, out, optipng = job
    path = os.path.join(out, entry["name"])
    kind = entry["kind"]
    sizes = None
    if entry["recipe"].startswith("file:"):
        # real art kept in the repository, copied as it is
        shutil.copyfile(os.path.join(ART_DIR, entry["recipe"][5:]), path)
    elif kind == "png":
        if entry["recipe"] == "loading_page":
            surface = loading.page_surface()
        elif entry["recipe"] == "app_icon":
            surface = icons.render(entry["w"], entry["h"])
        else:
            surface = pictures.render(entry["recipe"], entry["w"], entry["h"])
        if (surface.get_width(), surface.get_height()) != (entry["w"], entry["h"]):
            raise SystemExit("%s: drawn at the wrong size" % entry["name"])
        surface.write_to_png(path)
        if optipng:
            drawn = os.path.getsize(path)
            subprocess.run([optipng, "-quiet", "-o2", path], check=True)
            sizes = (drawn, os.path.getsize(path))
    elif kind == "plist":
        text, _ = particles.plist_text(entry["recipe"])
        write_text(path, text)
    elif kind == "mp3":
        sounds.make_mp3(entry["recipe"], path)
    elif kind == "json":
        write_text(path, loading.skeleton_json())
    elif kind == "atlas":
        write_text(path, loading.atlas_text())
    elif kind != "runtime":
        raise SystemExit("%s: unknown kind %s" % (entry["name"], kind))
    return entry["name"], sizes


def write_text(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--manifest", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--review")
    ap.add_argument("--icons", help="where the hicolor icon theme of the game's icon goes")
    ap.add_argument("--stamp")
    ap.add_argument("--jobs", type=int, default=0)
    ap.add_argument("--only", nargs="*")
    ap.add_argument("--optipng", help="optipng, to recompress the drawn pictures losslessly")
    args = ap.parse_args()
    entries = read_manifest(args.manifest)
    names = [e["name"] for e in entries]
    if len(set(names)) != len(names):
        raise SystemExit("manifest: duplicate names")
    os.makedirs(args.out, exist_ok=True)
    todo = [e for e in entries if not args.only or e["name"] in args.only]
    # sounds first: they are the slowest single jobs
    todo.sort(key=lambda e: (e["kind"] != "mp3", e["name"] != "SouthIndianMusic.mp3"))
    jobs = args.jobs or max(2, os.cpu_count() or 2)
    sizes = {}
    with multiprocessing.Pool(jobs) as pool:
        for name, size in pool.imap_unordered(make, [(e, args.out, args.optipng) for e in todo], chunksize=4):
            if size:
                sizes[name] = size
    if args.review and not args.only:
        os.makedirs(args.review, exist_ok=True)
        if sizes:
            write_text(os.path.join(args.review, "png_sizes.tsv"),
                       "".join("%s\t%d\t%d\n" % (n, d, w) for n, (d, w) in sorted(sizes.items())))
        review.contact_sheet(entries, args.out, os.path.join(args.review, "contact_sheet.png"))
        review.composites(args.out, args.review)
    if args.icons and not args.only:
        icons.write_theme(args.icons)
    if args.stamp:
        write_text(args.stamp, "%d assets\n" % len(entries))


if __name__ == "__main__":
    main()
