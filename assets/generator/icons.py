"""The game's icon: the couple's heads from the home screen on its background, in a rounded square.

The icon is composed from the home screen's own pictures (background, couple, hair), so it always
matches the art the player meets first. It is drawn once at 512 x 512 and scaled down with a good filter
for the smaller sizes, so every size shows the same picture.
"""
import os

import cairo

import pictures
from canvas import new_surface, rounded_rect

# The hicolor theme sizes a desktop or an app package asks for.
SIZES = (48, 64, 72, 96, 128, 144, 192, 256, 512)

# The square of the home screen (picture pixels, y down) that holds both heads.
CROP_X, CROP_Y, CROP_SIDE = 385, 75, 340
MASTER = 512


def master_surface():
    """The 512 x 512 icon: rounded corners, transparent outside them."""
    layers = [pictures.render(recipe, pictures.W, pictures.H)
              for recipe in ("bg:home", "home:couple", "home:hairs")]
    surface, ctx = new_surface(MASTER, MASTER)
    corner = MASTER * 0.18
    rounded_rect(ctx, 0, 0, MASTER, MASTER, corner)
    ctx.clip()
    ctx.scale(MASTER / CROP_SIDE, MASTER / CROP_SIDE)
    ctx.translate(-CROP_X, -CROP_Y)
    for layer in layers:
        paint_smooth(ctx, layer)
    surface.flush()
    return surface


def paint_smooth(ctx, source):
    """Paints `source` at the origin through the current transform, filtered at the best quality."""
    ctx.set_source_surface(source, 0, 0)
    ctx.get_source().set_filter(cairo.FILTER_BEST)
    ctx.paint()


def scaled(master, size):
    surface, ctx = new_surface(size, size)
    ctx.scale(size / master.get_width(), size / master.get_height())
    paint_smooth(ctx, master)
    surface.flush()
    return surface


def render(w, h):
    """The icon at one size, for the asset pack (the window's icon)."""
    if w != h:
        raise SystemExit("the icon is square, not %d x %d" % (w, h))
    return scaled(master_surface(), w)


def write_theme(out_dir):
    """Writes out_dir/hicolor/<N>x<N>/apps/zirvalo.png for every size."""
    master = master_surface()
    for size in SIZES:
        folder = os.path.join(out_dir, "hicolor", "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        picture = master if size == MASTER else scaled(master, size)
        picture.write_to_png(os.path.join(folder, "zirvalo.png"))
