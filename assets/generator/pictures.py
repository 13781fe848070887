"""Picture painters, looked up by the recipe column of the manifest ("painter" or "painter:argument")."""
import math

import cairo

import characters as ch
from canvas import (GOLD, HAIR_BLACK, PALETTE, SKIN, WHITE, ellipse, fill_ellipse, fill_stroke, flower,
                    heart_path, label, new_surface, outline, pixel_space, place, polygon, rgb, rounded_rect,
                    shade, star_path, vertical_gradient)

W, H = 768, 1024
PAINTERS = {}


def painter(name):
    def register(fn):
        PAINTERS[name] = fn
        return fn
    return register


def render(recipe, w, h):
    name, _, arg = recipe.partition(":")
    surface, ctx = new_surface(w, h)
    PAINTERS[name](ctx, w, h, arg)
    surface.flush()
    return surface


# ---------------------------------------------------------------- backgrounds and plain sheets

BACKGROUNDS = {
    "home": ((0.98, 0.80, 0.55), (0.85, 0.30, 0.35)),
    "level": ((0.55, 0.20, 0.45), (0.95, 0.55, 0.40)),
    "spa": ((0.75, 0.92, 0.92), (0.40, 0.72, 0.75)),
    "haldi": ((1.00, 0.86, 0.40), (0.90, 0.50, 0.10)),
    "makeup": ((0.98, 0.85, 0.90), (0.75, 0.45, 0.65)),
    "dressup": ((0.60, 0.25, 0.35), (0.98, 0.70, 0.45)),
    "ex1": ((0.15, 0.20, 0.45), (0.60, 0.35, 0.70)),
    "ex2": ((0.95, 0.90, 0.70), (0.20, 0.55, 0.30)),
    "ex3": ((0.98, 0.60, 0.30), (0.55, 0.10, 0.20)),
    "blur": ((0.25, 0.15, 0.30), (0.45, 0.25, 0.35)),
}


@painter("bg")
def bg(ctx, w, h, arg):
    top, bottom = BACKGROUNDS[arg]
    vertical_gradient(ctx, 0, 0, w, h, top, bottom)
    light = shade(top, 1.3)
    # a festive arch and string lights, the same bones for every scene so all read as one game
    ctx.set_line_width(14)
    rgb(ctx, light, 0.5)
    ctx.arc(w / 2, h * 0.62, w * 0.42, math.pi, 2 * math.pi)
    ctx.stroke()
    for k in range(13):
        x = 40 + k * (w - 80) / 12
        y = 70 + 40 * math.sin(k * math.pi / 12)
        flower(ctx, x, y, 22, PALETTE[1 + k % 8], GOLD)
    # The beads end above row 180, clear of the groom's turban (its top at about row 197 as the dress-up
    # and the final scene show this picture).
    for k in range(9):
        x = 80 + k * (w - 160) / 8
        ctx.move_to(x, 0)
        ctx.line_to(x, 110 + 22 * (k % 3))
        rgb(ctx, GOLD, 0.7)
        ctx.set_line_width(3)
        ctx.stroke()
        fill_ellipse(ctx, x, 120 + 22 * (k % 3), 12, 12, (1.0, 0.85, 0.3))
    rgb(ctx, shade(bottom, 0.8), 0.6)
    ctx.rectangle(0, h * 0.86, w, h * 0.14)
    ctx.fill()


@painter("solid")
def solid(ctx, w, h, arg):
    r, g, b, a = (float(v) for v in arg.split(","))
    ctx.set_source_rgba(r, g, b, a)
    ctx.paint()


@painter("blank")
def blank(ctx, w, h, arg):
    pass


@painter("frame")
def photo_frame(ctx, w, h, arg):
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    rounded_rect(ctx, 0, 0, w, h, 30)
    rounded_rect(ctx, 40, 40, w - 80, h - 80, 16)
    rgb(ctx, GOLD)
    ctx.fill()
    for k in range(16):
        flower(ctx, 20 + k * (w - 40) / 15, 20, 16, PALETTE[1 + k % 8], WHITE)
        flower(ctx, 20 + k * (w - 40) / 15, h - 20, 16, PALETTE[1 + k % 8], WHITE)


@painter("target")
def target(ctx, w, h, arg):
    # never shown by the game; a faint outline makes it readable on the contact sheet
    rounded_rect(ctx, 2, 2, w - 4, h - 4, 20)
    ctx.set_source_rgba(1, 0.3, 0.5, 0.25)
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 0.2, 0.4, 0.6)
    ctx.set_line_width(3)
    ctx.stroke()


@painter("brush")
def brush(ctx, w, h, arg):
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.55, 1, 1, 1, 1)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    ctx.set_source(g)
    ctx.paint()


@painter("dot")
def dot(ctx, w, h, arg):
    colour = {"pimple": (0.9, 0.35, 0.35), "probe": (0.2, 0.6, 1.0)}[arg]
    fill_ellipse(ctx, w / 2, h / 2, w / 2 - 1, h / 2 - 1, colour)


# ---------------------------------------------------------------- buttons and icons (pixel space, y down)

def badge(ctx, w, h, colour, ring=GOLD):
    r = min(w, h) / 2 - 3
    fill_ellipse(ctx, w / 2, h / 2, r, r, ring)
    fill_ellipse(ctx, w / 2, h / 2, r * 0.86, r * 0.86, colour)
    fill_ellipse(ctx, w / 2, h / 2 - r * 0.35, r * 0.6, r * 0.3, WHITE, 0.25)


def symbol(ctx, kind, cx, cy, s, colour=WHITE):
    rgb(ctx, colour)
    ctx.set_line_width(s * 0.14)
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    if kind == "play":
        polygon(ctx, [(cx - s * 0.3, cy - s * 0.45), (cx + s * 0.5, cy), (cx - s * 0.3, cy + s * 0.45)])
        ctx.fill()
    elif kind in ("sound", "mute"):
        polygon(ctx, [(cx - s * 0.5, cy - s * 0.18), (cx - s * 0.25, cy - s * 0.18), (cx + s * 0.05, cy - s * 0.45),
                      (cx + s * 0.05, cy + s * 0.45), (cx - s * 0.25, cy + s * 0.18), (cx - s * 0.5, cy + s * 0.18)])
        ctx.fill()
        if kind == "sound":
            for r in (0.25, 0.45):
                ctx.arc(cx + s * 0.05, cy, s * r, -0.8, 0.8)
                ctx.stroke()
        else:
            ctx.move_to(cx + s * 0.2, cy - s * 0.2)
            ctx.line_to(cx + s * 0.55, cy + s * 0.2)
            ctx.move_to(cx + s * 0.55, cy - s * 0.2)
            ctx.line_to(cx + s * 0.2, cy + s * 0.2)
            ctx.stroke()
    elif kind == "gear":
        for k in range(8):
            a = k * math.pi / 4
            ctx.move_to(cx + s * 0.25 * math.cos(a), cy + s * 0.25 * math.sin(a))
            ctx.line_to(cx + s * 0.48 * math.cos(a), cy + s * 0.48 * math.sin(a))
        ctx.set_line_width(s * 0.16)
        ctx.stroke()
        ctx.arc(cx, cy, s * 0.3, 0, 2 * math.pi)
        ctx.set_line_width(s * 0.14)
        ctx.stroke()
    elif kind in ("close", "no"):
        ctx.set_line_width(s * 0.18)
        ctx.move_to(cx - s * 0.3, cy - s * 0.3)
        ctx.line_to(cx + s * 0.3, cy + s * 0.3)
        ctx.move_to(cx + s * 0.3, cy - s * 0.3)
        ctx.line_to(cx - s * 0.3, cy + s * 0.3)
        ctx.stroke()
    elif kind == "yes":
        ctx.set_line_width(s * 0.18)
        ctx.move_to(cx - s * 0.35, cy)
        ctx.line_to(cx - s * 0.08, cy + s * 0.28)
        ctx.line_to(cx + s * 0.4, cy - s * 0.3)
        ctx.stroke()
    elif kind == "home":
        polygon(ctx, [(cx - s * 0.5, cy), (cx, cy - s * 0.45), (cx + s * 0.5, cy)])
        ctx.fill()
        ctx.rectangle(cx - s * 0.32, cy - s * 0.02, s * 0.64, s * 0.42)
        ctx.fill()
    elif kind == "level":
        for i in range(3):
            for j in range(3):
                ctx.rectangle(cx - s * 0.42 + i * s * 0.3, cy - s * 0.42 + j * s * 0.3, s * 0.22, s * 0.22)
        ctx.fill()
    elif kind == "refresh":
        ctx.arc(cx, cy, s * 0.32, 0.5, 2 * math.pi - 0.3)
        ctx.stroke()
        a = 2 * math.pi - 0.3
        px, py = cx + s * 0.32 * math.cos(a), cy + s * 0.32 * math.sin(a)
        polygon(ctx, [(px - s * 0.15, py - s * 0.15), (px + s * 0.18, py - s * 0.05), (px, py + s * 0.2)])
        ctx.fill()
    elif kind == "camera":
        rounded_rect(ctx, cx - s * 0.48, cy - s * 0.25, s * 0.96, s * 0.6, s * 0.1)
        ctx.fill()
        ctx.rectangle(cx - s * 0.18, cy - s * 0.38, s * 0.36, s * 0.16)
        ctx.fill()
        fill_ellipse(ctx, cx, cy + s * 0.05, s * 0.2, s * 0.2, (0.2, 0.2, 0.3))
    elif kind == "share":
        pts = [(cx - s * 0.3, cy), (cx + s * 0.3, cy - s * 0.3), (cx + s * 0.3, cy + s * 0.3)]
        ctx.move_to(*pts[1])
        ctx.line_to(*pts[0])
        ctx.line_to(*pts[2])
        ctx.stroke()
        for p in pts:
            fill_ellipse(ctx, p[0], p[1], s * 0.13, s * 0.13, colour)
    elif kind in ("next", "arrow"):
        polygon(ctx, [(cx - s * 0.45, cy - s * 0.15), (cx + s * 0.05, cy - s * 0.15), (cx + s * 0.05, cy - s * 0.4),
                      (cx + s * 0.5, cy), (cx + s * 0.05, cy + s * 0.4), (cx + s * 0.05, cy + s * 0.15),
                      (cx - s * 0.45, cy + s * 0.15)])
        ctx.fill()
    elif kind == "back":
        symbol(ctx, "next", cx, cy, -s, colour)
    elif kind == "more":
        for i in range(2):
            for j in range(2):
                rounded_rect(ctx, cx - s * 0.4 + i * s * 0.45, cy - s * 0.4 + j * s * 0.45, s * 0.35, s * 0.35, s * 0.08)
        ctx.fill()
    elif kind == "star":
        star_path(ctx, cx, cy, s * 0.48, s * 0.2, rot=-90)
        ctx.fill()
    elif kind == "video":
        rounded_rect(ctx, cx - s * 0.45, cy - s * 0.3, s * 0.65, s * 0.6, s * 0.08)
        ctx.fill()
        polygon(ctx, [(cx + s * 0.2, cy), (cx + s * 0.5, cy - s * 0.28), (cx + s * 0.5, cy + s * 0.28)])
        ctx.fill()
        polygon(ctx, [(cx - s * 0.25, cy - s * 0.15), (cx + s * 0.05, cy), (cx - s * 0.25, cy + s * 0.15)])
        rgb(ctx, (0.8, 0.1, 0.1))
        ctx.fill()
    elif kind == "palette":
        for k in range(6):
            a = k * math.pi / 3
            fill_ellipse(ctx, cx + s * 0.28 * math.cos(a), cy + s * 0.28 * math.sin(a), s * 0.13, s * 0.13,
                         PALETTE[1 + k])


ICON_COLOURS = {
    "play": (0.90, 0.25, 0.45), "sound": (0.20, 0.55, 0.85), "mute": (0.45, 0.45, 0.55),
    "gear": (0.55, 0.30, 0.75), "close": (0.85, 0.20, 0.20), "home": (0.95, 0.55, 0.15),
    "level": (0.20, 0.65, 0.45), "refresh": (0.15, 0.60, 0.70), "camera": (0.85, 0.35, 0.60),
    "share": (0.25, 0.50, 0.90), "next": (0.20, 0.70, 0.30), "more": (0.95, 0.45, 0.20),
    "yes": (0.20, 0.70, 0.30), "no": (0.85, 0.20, 0.20), "star": (0.95, 0.60, 0.10),
    "video": (1.0, 0.85, 0.2), "palette": (0.98, 0.95, 0.9), "arrow": (0.95, 0.45, 0.30),
    "back": (0.95, 0.45, 0.30),
}


@painter("icon")
def icon(ctx, w, h, arg):
    """icon:KIND[:label]  a round badge with a symbol, and an optional caption."""
    kind, _, text = arg.partition(":")
    badge(ctx, w, h, ICON_COLOURS[kind])
    size = min(w, h)
    symbol(ctx, kind, w / 2, h / 2 - (size * 0.08 if text else 0), size * (0.42 if text else 0.5))
    if text:
        label(ctx, text, w / 2, h * 0.74, size * 0.14, WHITE, outline_colour=(0.2, 0.1, 0.1), max_width=w * 0.7)


@painter("pill")
def pill(ctx, w, h, arg):
    """pill:KIND:label  a wide labelled button."""
    kind, _, text = arg.partition(":")
    rounded_rect(ctx, 3, 3, w - 6, h - 6, h / 2 - 3)
    fill_stroke(ctx, ICON_COLOURS[kind], GOLD, 5)
    symbol(ctx, kind, h * 0.5, h / 2, h * 0.5)
    label(ctx, text, w / 2 + h * 0.25, h / 2, h * 0.34, WHITE, outline_colour=(0.2, 0.1, 0.1), max_width=w - h * 1.2)


@painter("tool_arrow")
def tool_arrow(ctx, w, h, arg):
    polygon(ctx, [(4, h * 0.3), (w * 0.5, h * 0.3), (w * 0.5, 4), (w - 4, h / 2), (w * 0.5, h - 4),
                  (w * 0.5, h * 0.7), (4, h * 0.7)])
    fill_stroke(ctx, ICON_COLOURS["arrow"], WHITE, 4)


@painter("hand")
def hand(ctx, w, h, arg):
    # a pointing hand, finger tip at the top left, the way hint hands point at a target
    ctx.save()
    ctx.translate(w * 0.55, h * 0.6)
    ctx.rotate(-0.5)
    rounded_rect(ctx, -w * 0.28, -h * 0.1, w * 0.56, h * 0.45, 18)
    fill_stroke(ctx, SKIN, (0.4, 0.25, 0.15), 3)
    rounded_rect(ctx, -w * 0.24, -h * 0.55, w * 0.16, h * 0.5, 10)
    fill_stroke(ctx, SKIN, (0.4, 0.25, 0.15), 3)
    ctx.restore()


@painter("title")
def title(ctx, w, h, arg):
    rounded_rect(ctx, 6, 6, w - 12, h - 12, 40)
    fill_stroke(ctx, (0.80, 0.10, 0.30), GOLD, 8)
    label(ctx, arg, w / 2, h * 0.45, h * 0.36, (1.0, 0.9, 0.4), outline_colour=(0.4, 0.0, 0.1), max_width=w - 60)
    label(ctx, "Bridal Makeover", w / 2, h * 0.78, h * 0.14, WHITE, max_width=w - 80)


@painter("panel")
def panel(ctx, w, h, arg):
    """panel:STYLE  strips, side panels and boards."""
    # side_inset: a side panel whose first 26 columns stay clear, so that where it stands in the makeup
    # scene (its left edge at x 575) the bride's right earring (up to x 597) still shows beside it.
    left = 26 if arg == "side_inset" else 0
    colour = {"strip": (0.55, 0.25, 0.45), "side": (0.95, 0.85, 0.92), "side_inset": (0.95, 0.85, 0.92),
              "popup": (0.98, 0.92, 0.85), "tray": (0.75, 0.45, 0.2)}[arg]
    rounded_rect(ctx, left + 3, 3, w - left - 6, h - 6, min(w - left, h) * 0.15)
    fill_stroke(ctx, colour, GOLD, 5)
    if arg in ("side", "side_inset"):
        rounded_rect(ctx, left + 14, 20, w - left - 28, h - 40, 14)
        rgb(ctx, WHITE, 0.7)
        ctx.fill()
    if arg == "strip":
        for k in range(12):
            flower(ctx, 30 + k * (w - 60) / 11, 12, 9, PALETTE[1 + k % 8], GOLD)


@painter("question")
def question(ctx, w, h, arg):
    panel(ctx, w, h, "popup")
    label(ctx, "Leave this level?", w / 2, h * 0.38, h * 0.16, (0.55, 0.1, 0.3), max_width=w - 40)
    label(ctx, "Go to the level screen", w / 2, h * 0.66, h * 0.1, (0.35, 0.2, 0.2), bold=False, max_width=w - 40)


@painter("cell_none")
def cell_none(ctx, w, h, arg):
    cell_bg(ctx, w, h)
    r = min(w, h) * 0.3
    ctx.arc(w / 2, h / 2 - 8, r, 0, 2 * math.pi)
    ctx.move_to(w / 2 - r * 0.7, h / 2 - 8 + r * 0.7)
    ctx.line_to(w / 2 + r * 0.7, h / 2 - 8 - r * 0.7)
    outline(ctx, (0.8, 0.2, 0.2), 6)
    label(ctx, "none", w / 2, h - 16, 16, (0.4, 0.2, 0.2))


def cell_bg(ctx, w, h):
    rounded_rect(ctx, 5, 5, w - 10, h - 10, 14)
    fill_stroke(ctx, (1.0, 0.97, 0.93), (0.85, 0.55, 0.65), 3)


@painter("level_button")
def level_button(ctx, w, h, arg):
    n = int(arg)
    names = [None, "Spa", "Haldi", "Makeup", "Bride Dress-up", "Groom Dress-up"]
    rounded_rect(ctx, 6, 6, w - 12, h - 12, 36)
    fill_stroke(ctx, PALETTE[n], GOLD, 10)
    rounded_rect(ctx, 40, 110, w - 80, h - 220, 24)
    rgb(ctx, WHITE, 0.85)
    ctx.fill()
    label(ctx, "Level %d" % n, w / 2, 62, 48, WHITE, outline_colour=(0.2, 0.1, 0.1))
    label(ctx, names[n], w / 2, h - 60, 40, WHITE, outline_colour=(0.2, 0.1, 0.1), max_width=w - 60)
    # a small view of the level's subject, inside the card's window
    ctx.save()
    rounded_rect(ctx, 40, 110, w - 80, h - 220, 24)
    ctx.clip()
    ctx.translate(w / 2, h / 2)
    ctx.scale(1, -1)
    if n in (1, 3):
        ctx.scale(0.55, 0.55)
        ctx.translate(-ch.FACE_C[0], -ch.FACE_C[1])
        ch.face_skin(ctx, shoulders=False)
        ch.default_face_features(ctx)
        ch.hair(ctx, 0)
        if n == 1:
            fill_ellipse(ctx, ch.FACE_C[0], ch.FACE_C[1], 150, 180, (0.5, 0.8, 0.5), 0.5)
    elif n == 2:
        ctx.scale(0.34, 0.34)
        ctx.translate(-400, -450)
        ch.haldi_skin(ctx, TURMERIC, line=shade(TURMERIC, 0.6))
        ch.haldi_cloth(ctx)
        rgb(ctx, (1.0, 0.92, 0.3))
        ctx.fill()
        ch.haldi_hair(ctx, (1.0, 0.6, 0.05))
    elif n == 4:
        ctx.scale(0.32, 0.32)
        ctx.translate(-402, -520)
        ch.bride_body(ctx)
        ch.dress(ctx, 1)
        ch.bride_hair_body(ctx, 1)
    else:
        ctx.scale(0.3, 0.3)
        ctx.translate(-386, -470)
        ch.groom_body(ctx)
        ch.groom_outfit(ctx, 4)
        ch.turban(ctx, 1)
    ctx.restore()


# ---------------------------------------------------------------- catalogue thumbnails

# Region of each category's native space that a thumbnail shows: (space, x0, y0, x1, y1).
FOCUS = {
    "eyebrow": ("face", 220, 570, 560, 630), "blush": ("face", 220, 360, 560, 490),
    "eyeshade": ("face", 220, 500, 560, 620), "maskara": ("face", 230, 510, 550, 590),
    "lips": ("face", 320, 320, 460, 410), "eyeball": ("face", 230, 510, 350, 575),
    "hair": ("face", 150, 180, 630, 790), "earring": ("face", 160, 330, 240, 450),
    "neckless": ("face", 270, 80, 510, 260), "Bindi": ("face", 360, 585, 420, 640),
    "NoseRing": ("face", 380, 380, 450, 450),
    "dress": ("body", 190, 110, 615, 760), "gdress": ("groom", 230, 20, 540, 730),
    "turban": ("groom", 300, 820, 470, 1000),
}


def draw_item(ctx, cat, item):
    if cat == "eyebrow":
        brow_item(ctx, item)
    elif cat == "blush":
        ch.face_skin(ctx, shoulders=False)
        ch.blush(ctx, PALETTE[item])
    elif cat == "eyeshade":
        ch.eye_shadow(ctx, PALETTE[item])
        ch.eye_whites(ctx)
    elif cat == "maskara":
        ch.eye_whites(ctx)
        mascara_item(ctx, item)
    elif cat == "lips":
        ch.lips(ctx, PALETTE[item])
    elif cat == "eyeball":
        ch.eye_whites(ctx)
        ch.eyeballs(ctx, PALETTE[item])
    elif cat == "hair":
        ch.face_skin(ctx, shoulders=False)
        ch.hair(ctx, item)
    elif cat == "earring":
        ch.earrings(ctx, item)
    elif cat == "neckless":
        ch.necklace(ctx, item)
    elif cat == "Bindi":
        ch.bindi(ctx, item)
    elif cat == "NoseRing":
        ch.nose_ring(ctx, item)
    elif cat == "dress":
        ch.dress(ctx, item)
    elif cat == "gdress":
        ch.groom_outfit(ctx, item)
    elif cat == "turban":
        ch.turban(ctx, item)


def brow_colour(item):
    return shade(PALETTE[item], 0.65)


def brow_item(ctx, item):
    # told apart by colour and by thickness
    ch.eyebrows(ctx, brow_colour(item), 7 + (item % 4) * 3)


def mascara_item(ctx, item):
    # coloured mascaras, told apart by colour and by how many and how thick the lashes are
    ch.lash_line(ctx, shade(PALETTE[item], 0.8), 5 + (item % 3) * 2, 3 + 2 * item)


@painter("thumb")
def thumb(ctx, w, h, arg):
    """thumb:CATEGORY:ITEM  a catalogue cell showing the worn picture's item."""
    cat, _, item = arg.partition(":")
    item = int(item)
    cell_bg(ctx, w, h)
    space, x0, y0, x1, y1 = FOCUS[cat]
    s = min((w - 24) / (x1 - x0), (h - 34) / (y1 - y0))
    ctx.save()
    rounded_rect(ctx, 6, 6, w - 12, h - 12, 12)
    ctx.clip()
    ctx.translate(w / 2, (h - 14) / 2 + 2)
    ctx.scale(s, -s)
    ctx.translate(-(x0 + x1) / 2, -(y0 + y1) / 2)
    draw_item(ctx, cat, item)
    ctx.restore()
    label(ctx, str(item), w - 18, h - 18, 15, (0.5, 0.25, 0.35))


# ---------------------------------------------------------------- makeup face pictures

def face_picture(ctx, w, h, at):
    place(ctx, w, h, at[0], at[1])


@painter("makeup_face")
def makeup_face(ctx, w, h, arg):
    face_picture(ctx, w, h, (384, 512))
    ch.face_skin(ctx)
    # blouse at the bottom of the close-up
    ctx.move_to(60, -40)
    ctx.curve_to(80, 40, 150, 70, 230, 80)
    ctx.curve_to(330, 40, 450, 40, 550, 80)
    ctx.curve_to(630, 70, 700, 40, 720, -40)
    ctx.close_path()
    fill_stroke(ctx, (0.85, 0.3, 0.45), GOLD, 3)


OVERLAYS = {
    "whiteeye": lambda ctx, i: ch.eye_whites(ctx),
    "eyeball": lambda ctx, i: ch.eyeballs(ctx, PALETTE[i] if i else (0.35, 0.2, 0.1)),
    "maskara": lambda ctx, i: mascara_item(ctx, i) if i else ch.lash_line(ctx, HAIR_BLACK, 4, 0),
    "eyebrow": lambda ctx, i: brow_item(ctx, i) if i else ch.eyebrows(ctx, HAIR_BLACK),
    "lips": lambda ctx, i: ch.lips(ctx, PALETTE[i] if i else (0.80, 0.45, 0.42)),
    "eyeshade": lambda ctx, i: ch.eye_shadow(ctx, PALETTE[i]),
    "blush": lambda ctx, i: ch.blush(ctx, PALETTE[i]),
    "earring": lambda ctx, i: ch.earrings(ctx, i),
    "Bindi": lambda ctx, i: ch.bindi(ctx, i),
    "NoseRing": lambda ctx, i: ch.nose_ring(ctx, i),
    "hair": lambda ctx, i: ch.hair(ctx, i),
    "neckless": lambda ctx, i: ch.necklace(ctx, i),
    "closed": lambda ctx, i: ch.closed_lids(ctx),
}


@painter("overlay")
def overlay(ctx, w, h, arg):
    """overlay:PART:ITEM  a face part in FACE space, for a picture shown at (394, 467)."""
    part, _, item = arg.partition(":")
    face_picture(ctx, w, h, ch.OVERLAY_POS)
    OVERLAYS[part](ctx, int(item or 0))


@painter("overlay_centre")
def overlay_centre(ctx, w, h, arg):
    """The same, for the face pictures the makeup scene shows at the centre (hair, necklace)."""
    part, _, item = arg.partition(":")
    face_picture(ctx, w, h, (384, 512))
    OVERLAYS[part](ctx, int(item or 0))


@painter("makeup_tool")
def makeup_tool(ctx, w, h, arg):
    """Step tools, brush tools and painting tools of the makeup bar, drawn in their own pixels (y up)."""
    pixel_space(ctx, w, h)
    kind = arg
    cx = w / 2
    if kind in ("blushbrush", "eyeshadebrush", "maskarabrush", "use_blush", "use_eyeshade", "use_maskara"):
        tip = {"blushbrush": PALETTE[5], "use_blush": PALETTE[5], "eyeshadebrush": PALETTE[8],
               "use_eyeshade": PALETTE[8], "maskarabrush": HAIR_BLACK, "use_maskara": HAIR_BLACK}[kind]
        if w > h:  # lying on the bar: the same brush turned on its side, tip to the right
            ctx.translate(0, h)
            ctx.rotate(-math.pi / 2)
            w, h = h, w
            cx = w / 2
        rounded_rect(ctx, cx - w * 0.12, 6, w * 0.24, h * 0.6, 6)
        fill_stroke(ctx, (0.55, 0.3, 0.5), GOLD, 2)
        ctx.rectangle(cx - w * 0.14, h * 0.6, w * 0.28, h * 0.08)
        rgb(ctx, GOLD)
        ctx.fill()
        ellipse(ctx, cx, h * 0.8, w * 0.2, h * 0.16)
        fill_stroke(ctx, tip, shade(tip, 0.5), 2)
        return
    rounded_rect(ctx, 6, 6, w - 12, h - 12, 18)
    fill_stroke(ctx, (1.0, 0.95, 0.97), (0.75, 0.4, 0.6), 3)
    ctx.save()
    ctx.translate(cx, h / 2)
    box_w, box_h = {"blusherbox": (110, 70), "eyeshade": (110, 70), "maskarabottel": (34, 100)}.get(kind, (140, 140))
    s = min(w / box_w, h / box_h)
    ctx.scale(s, s)
    if kind == "eyebrow":
        # both brows, with a pencil under them
        ctx.save()
        ctx.scale(0.42, 0.42)
        ctx.translate(-ch.FACE_C[0], -ch.BROW_Y + 40)
        ch.eyebrows(ctx, (0.3, 0.15, 0.08), 16)
        ctx.restore()
        ctx.set_line_cap(cairo.LINE_CAP_ROUND)
        ctx.move_to(-46, -34)
        ctx.line_to(36, -16)
        outline(ctx, (0.85, 0.55, 0.2), 10)
        ctx.move_to(36, -16)
        ctx.line_to(48, -13)
        outline(ctx, (0.3, 0.15, 0.08), 6)
    elif kind == "blusherbox":
        rounded_rect(ctx, -50, -30, 100, 60, 12)
        fill_stroke(ctx, (0.2, 0.2, 0.25), GOLD, 3)
        fill_ellipse(ctx, 0, 0, 34, 20, PALETTE[5])
    elif kind == "eyeshade":
        for k in range(4):
            fill_ellipse(ctx, -36 + k * 24, 0, 11, 11, PALETTE[1 + k * 2])
    elif kind == "maskarabottel":
        rounded_rect(ctx, -14, -45, 28, 70, 6)
        fill_stroke(ctx, (0.1, 0.1, 0.12), GOLD, 3)
        ctx.rectangle(-8, 25, 16, 22)
        rgb(ctx, GOLD)
        ctx.fill()
    elif kind == "lips":
        rounded_rect(ctx, -14, -45, 28, 50, 4)
        fill_stroke(ctx, GOLD, (0.5, 0.35, 0.1), 2)
        ctx.move_to(-12, 5)
        ctx.line_to(12, 5)
        ctx.line_to(12, 30)
        ctx.line_to(-12, 45)
        ctx.close_path()
        fill_stroke(ctx, PALETTE[1], shade(PALETTE[1], 0.5), 2)
    elif kind == "eyeball":
        ctx.translate(-291, -542)
        ch.almond(ctx, 291, 542, 48, 22)
        fill_stroke(ctx, WHITE, (0.3, 0.2, 0.1), 2)
        fill_ellipse(ctx, 291, 542, 20, 20, PALETTE[2])
        fill_ellipse(ctx, 291, 542, 9, 9, HAIR_BLACK)
    elif kind == "hair":
        ctx.scale(0.2, 0.2)
        ctx.translate(-ch.FACE_C[0], -ch.FACE_C[1] - 150)
        ch.hair(ctx, 4)
    elif kind == "earring":
        ctx.scale(1.1, 1.1)
        ctx.translate(-200, -400)
        ch.earrings(ctx, 1)
    elif kind == "neckless":
        ctx.scale(0.5, 0.5)
        ctx.translate(-390, -170)
        ch.necklace(ctx, 4)
    elif kind == "Bindi":
        ctx.scale(2.5, 2.5)
        ctx.translate(-ch.BINDI_C[0], -ch.BINDI_C[1])
        ch.bindi(ctx, 1)
    elif kind == "NoseRing":
        ctx.scale(2, 2)
        ctx.translate(-ch.NOSE_RING_C[0], -ch.NOSE_RING_C[1] + 5)
        ch.nose_ring(ctx, 3)
    ctx.restore()


# ---------------------------------------------------------------- bride and groom (BODY / GROOM spaces)

@painter("bride")
def bride(ctx, w, h, arg):
    """bride:PART[:ITEM]  bride-layer pictures, shown at (458, 487) in the layer."""
    part, _, item = arg.partition(":")
    item = int(item or 0)
    place(ctx, w, h, 458, 487)
    if part == "body":
        ch.bride_body(ctx, with_face=False)
    elif part == "dress":
        ch.dress(ctx, item)
    elif part == "hair":
        ch.bride_hair_body(ctx, item)
    else:
        ch.in_body(ctx, OVERLAYS[part], item)


@painter("groom")
def groom(ctx, w, h, arg):
    part, _, item = arg.partition(":")
    place(ctx, w, h, 374, 402)
    if part == "body":
        ch.groom_body(ctx)
    elif part == "outfit":
        ch.groom_outfit(ctx, int(item))
    else:
        ch.turban(ctx, int(item))


@painter("mat")
def mat(ctx, w, h, arg):
    pixel_space(ctx, w, h)
    ellipse(ctx, w / 2, h / 2, w * 0.46, h * 0.42)
    fill_stroke(ctx, (0.75, 0.12, 0.25), GOLD, 8)
    ellipse(ctx, w / 2, h / 2, w * 0.34, h * 0.28)
    outline(ctx, GOLD, 4)


@painter("menu_button")
def menu_button(ctx, w, h, arg):
    """menu_button:N  the bride dress-up's category fan: 1 opens it, 2..7 dress, hair, earrings, ..."""
    n = int(arg)
    badge(ctx, w, h, (0.85, 0.30, 0.55) if n > 1 else (0.95, 0.55, 0.15))
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.scale(1, -1)
    if n == 1:
        symbol(ctx, "star", 0, 0, -w * 0.55)
    else:
        cat, s, focus = {2: ("dress", 0.1, (402, 430)), 3: ("hair", 0.085, (390, 560)),
                         4: ("earring", 0.45, (200, 390)), 5: ("neckless", 0.25, (390, 170)),
                         6: ("Bindi", 1.2, ch.BINDI_C), 7: ("NoseRing", 0.9, (414, 410))}[n]
        ctx.scale(s, s)
        ctx.translate(-focus[0], -focus[1])
        draw_item(ctx, cat, 1)
    ctx.restore()


@painter("groom_button")
def groom_button(ctx, w, h, arg):
    badge(ctx, w, h, (0.25, 0.45, 0.80))
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.scale(1, -1)
    if arg == "outfit":
        ctx.scale(0.1, 0.1)
        ctx.translate(-386, -470)
        ch.groom_outfit(ctx, 1)
    else:
        ctx.scale(0.28, 0.28)
        ctx.translate(-386, -900)
        ch.turban(ctx, 4)
    ctx.restore()


@painter("portrait_button")
def portrait_button(ctx, w, h, arg):
    """GroomBtn / couple_btn: a badge with the next character and a 'next' arrow."""
    badge(ctx, w, h, (0.20, 0.70, 0.30))
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.scale(1, -1)
    if arg == "groom":
        ctx.scale(0.45, 0.45)
        ctx.translate(-386, -830)
        ch.groom_body(ctx)
        ch.turban(ctx, 1)
    else:
        # the two heads side by side, groom left and bride right, at the same scale
        ellipse(ctx, 0, 0, min(w, h) / 2 - 6, min(w, h) / 2 - 6)
        ctx.clip()
        s = min(w, h) / 300.0
        ctx.save()
        ctx.translate(-w * 0.2, -h * 0.02)
        ctx.scale(s, s)
        ctx.translate(-386, -830)
        ch.groom_body(ctx)
        ch.turban(ctx, 1)
        ctx.restore()
        ctx.translate(w * 0.2, -h * 0.02)
        ctx.scale(s, s)
        ctx.translate(-402, -860)
        ch.in_body(ctx, ch.face_skin, 90, False)
        ch.in_body(ctx, ch.default_face_features)
        ch.bride_hair_body(ctx, 1)
        ch.in_body(ctx, ch.bindi, 1)
    ctx.restore()
    label(ctx, "NEXT", w / 2, h * 0.86, h * 0.14, WHITE, outline_colour=(0.1, 0.3, 0.1))


# ---------------------------------------------------------------- home screen

def home_bride(ctx):
    ctx.translate(470, 90)
    ctx.scale(0.78, 0.78)
    ctx.translate(-402, -140)


def home_groom(ctx):
    ctx.translate(632, 66)
    ctx.scale(0.72, 0.72)
    ctx.translate(-386, -30)


@painter("home")
def home(ctx, w, h, arg):
    place(ctx, w, h, 385, 350)
    if arg == "couple":
        ctx.save()
        home_groom(ctx)
        ch.groom_body(ctx)
        ch.groom_outfit(ctx, 1)
        ch.turban(ctx, 4)
        ctx.restore()
        ctx.save()
        home_bride(ctx)
        ch.bride_body(ctx)
        ch.dress(ctx, 1)
        ch.in_body(ctx, ch.necklace, 4)
        ch.in_body(ctx, ch.earrings, 4)
        ch.in_body(ctx, ch.bindi, 1)
        ctx.restore()
    elif arg == "groom_eyes":
        ctx.save()
        home_groom(ctx)
        for (x, y) in ch.GROOM_EYES:
            fill_ellipse(ctx, x, y, 14, 9, SKIN)
        ch.groom_face(ctx, closed=True)
        ctx.restore()
    elif arg == "bride_eyes":
        ctx.save()
        home_bride(ctx)
        ch.in_body(ctx, ch.closed_lids)
        ctx.restore()
    elif arg == "hairs":
        ctx.save()
        home_bride(ctx)
        ch.bride_hair_body(ctx, 1)
        ctx.restore()


# ---------------------------------------------------------------- spa
#
# The spa's hundred coverage markers reach up to the hairline in an arc over a taller forehead than
# the makeup face has, so the spa face adds a forehead (in face units) and its towel wrap stops above
# that arc: every marker lies on visible skin, and inside every mask.

SPA_FOREHEAD = (390.0, 560.0, 170.0, 175.0)  # cx, cy, rx, ry in face units
SPA_TOWEL_EDGE = (390.0, 560.0, 170.0, 163.0)  # the towel's lower edge: the top of this ellipse


def spa_forehead(ctx):
    cx, cy, rx, ry = SPA_FOREHEAD
    fx, fy = ch.FACE_C
    ctx.save()
    ellipse(ctx, cx, cy, rx - 2, ry - 2)
    ctx.clip()
    ellipse(ctx, fx, fy, ch.FACE_RX, ch.FACE_RY)
    outline(ctx, SKIN, 5)  # hides the face outline where the forehead continues it
    ctx.restore()
    ctx.save()
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    ctx.rectangle(-2000, -2000, 5000, 5000)
    ellipse(ctx, fx, fy, ch.FACE_RX, ch.FACE_RY)
    ctx.clip()
    ellipse(ctx, cx, cy, rx, ry)
    fill_stroke(ctx, SKIN, ch.LINE, 3)
    ctx.restore()


def spa_towel(ctx):
    cx, cy, rx, ry = SPA_TOWEL_EDGE
    towel = (0.85, 0.95, 1.0)
    # hair shows under the towel at the sides, outside the face
    for side in (-1, 1):
        x = ch.FACE_C[0] + side * (ch.FACE_RX + 8)
        ctx.move_to(x + side * 22, cy + 10)
        ctx.curve_to(x + side * 40, cy - 120, x + side * 20, cy - 200, x - side * 6, cy - 230)
        ctx.curve_to(x - side * 20, cy - 150, x - side * 16, cy - 60, x - side * 26, cy + 10)
        ctx.close_path()
        fill_stroke(ctx, HAIR_BLACK, shade(HAIR_BLACK, 0.5), 3)
    ctx.move_to(cx - rx - 40, cy - 20)
    ctx.curve_to(cx - rx - 60, cy + 400, cx + rx + 60, cy + 400, cx + rx + 40, cy - 20)
    ctx.line_to(cx + rx, cy)
    for k in range(1, 40):
        t = math.pi * k / 40.0
        ctx.line_to(cx + rx * math.cos(t), cy + ry * math.sin(t))
    ctx.line_to(cx - rx, cy)
    ctx.close_path()
    fill_stroke(ctx, towel, (0.5, 0.65, 0.8), 4)
    for k in range(3):
        ctx.move_to(cx - 150 + k * 30, cy + ry + 40 + k * 40)
        ctx.curve_to(cx - 60, cy + ry + 70 + k * 40, cx + 60, cy + ry + 70 + k * 40, cx + 150 - k * 30,
                     cy + ry + 40 + k * 40)
        outline(ctx, (0.6, 0.75, 0.9), 4)



@painter("spa")
def spa(ctx, w, h, arg):
    """spa:PART  close-up pictures of the spa, in the spa's design space."""
    part, _, item = arg.partition(":")
    if w == W and h == H:
        place(ctx, w, h, 384, 512)
    else:
        place(ctx, w, h, 384, 512)  # face-sized pictures are centred on the screen too
    ctx.save()
    ch.face_to_spa(ctx)
    if part == "char":
        ch.face_skin(ctx)
        spa_forehead(ctx)
        ch.default_face_features(ctx)
        ctx.move_to(60, -40)
        ctx.curve_to(120, 60, 250, 90, 330, 100)
        ctx.line_to(450, 100)
        ctx.curve_to(530, 90, 660, 60, 720, -40)
        ctx.close_path()
        fill_stroke(ctx, WHITE, (0.6, 0.7, 0.8), 3)  # spa towel round the shoulders
    elif part == "close_eyes":
        ch.closed_lids(ctx)
    elif part == "hair":
        spa_towel(ctx)
    elif part == "mask":
        colour = [None, (0.55, 0.80, 0.45), (0.60, 0.42, 0.28), (0.95, 0.60, 0.70)][int(item)]
        ctx.push_group()
        ellipse(ctx, ch.FACE_C[0], ch.FACE_C[1], ch.FACE_RX, ch.FACE_RY)
        ellipse(ctx, *SPA_FOREHEAD[:2], SPA_FOREHEAD[2] - 2, SPA_FOREHEAD[3] - 2)
        rgb(ctx, colour, 0.92)
        ctx.fill()
        for k in range(40):
            a = k * 2.4
            r = 30 + (k * 37) % 140
            fill_ellipse(ctx, ch.FACE_C[0] + r * math.cos(a), ch.FACE_C[1] - 20 + r * 1.2 * math.sin(a), 5, 5,
                         shade(colour, 0.8))
        ctx.set_operator(cairo.OPERATOR_CLEAR)  # the eyes stay free
        for (x, y) in ch.EYES:
            ellipse(ctx, x, y, ch.EYE_RX + 6, ch.EYE_RY + 8)
            ctx.fill()
        ctx.pop_group_to_source()
        ctx.paint()
    elif part == "dirty":
        for k in range(160):
            a = k * 2.39996
            r = 175 * math.sqrt((k + 0.5) / 160)
            x = ch.FACE_C[0] + r * math.cos(a)
            y = ch.FACE_C[1] + 1.25 * r * math.sin(a)
            fill_ellipse(ctx, x, y, 4 + k % 4, 4 + k % 4, (0.45, 0.35, 0.25), 0.55)
    ctx.restore()


@painter("spa_item")
def spa_item(ctx, w, h, arg):
    """Small spa pictures drawn in their own pixels (y up, origin bottom left)."""
    pixel_space(ctx, w, h)
    cx, cy = w / 2, h / 2
    if arg.startswith("pimple_"):
        n = int(arg[-1])
        r = w / 2 - 2
        if n == 1:
            fill_ellipse(ctx, cx, cy, r, r, (0.9, 0.45, 0.45))
            fill_ellipse(ctx, cx, cy + 2, r * 0.45, r * 0.45, (1.0, 0.95, 0.8))
        elif n == 2:
            star_path(ctx, cx, cy, r, r * 0.45, 8)
            rgb(ctx, (1.0, 0.9, 0.75))
            ctx.fill()
        else:
            fill_ellipse(ctx, cx, cy, r * 0.6, r * 0.6, (0.92, 0.65, 0.58), 0.7)
    elif arg == "extrahair":
        ctx.move_to(cx - 2, 2)
        ctx.curve_to(cx + 4, h * 0.4, cx - 4, h * 0.7, cx + 2, h - 2)
        ctx.set_line_cap(1)
        outline(ctx, HAIR_BLACK, 3)
    elif arg in ("darkcircle", "strip"):
        colour = (0.40, 0.28, 0.30) if arg == "darkcircle" else (0.98, 0.95, 0.85)
        ctx.move_to(6, h * 0.75)
        ctx.curve_to(w * 0.3, 4, w * 0.7, 4, w - 6, h * 0.75)
        ctx.curve_to(w * 0.7, h * 0.45, w * 0.3, h * 0.45, 6, h * 0.75)
        ctx.close_path()
        rgb(ctx, colour, 0.55 if arg == "darkcircle" else 0.95)
        ctx.fill()
    elif arg == "hint":
        ctx.move_to(12, h * 0.7)
        ctx.curve_to(w * 0.3, 8, w * 0.7, 8, w - 12, h * 0.7)
        ctx.set_dash([10, 8])
        outline(ctx, (1.0, 0.9, 0.2), 5)
        ctx.set_dash([])
    elif arg == "drop":
        ctx.move_to(cx, h - 2)
        ctx.curve_to(cx + w * 0.5, h * 0.4, cx + w * 0.4, 2, cx, 2)
        ctx.curve_to(cx - w * 0.4, 2, cx - w * 0.5, h * 0.4, cx, h - 2)
        rgb(ctx, arg == "drop" and (0.98, 0.95, 0.88) or WHITE)
        ctx.fill_preserve()
        outline(ctx, (0.7, 0.6, 0.5), 1.5)
    elif arg == "waterdrop":
        ctx.move_to(cx, h - 2)
        ctx.curve_to(cx + w * 0.5, h * 0.4, cx + w * 0.4, 2, cx, 2)
        ctx.curve_to(cx - w * 0.4, 2, cx - w * 0.5, h * 0.4, cx, h - 2)
        rgb(ctx, (0.5, 0.75, 1.0), 0.8)
        ctx.fill_preserve()
        outline(ctx, WHITE, 2)
    elif arg == "strip_bg":
        panel_up(ctx, w, h, (0.40, 0.70, 0.72))
    elif arg.startswith("maskbowl"):
        n = int(arg[-1])
        colour = [None, (0.55, 0.80, 0.45), (0.60, 0.42, 0.28), (0.95, 0.60, 0.70)][n]
        ellipse(ctx, cx, h * 0.55, w * 0.45, h * 0.2)
        fill_stroke(ctx, colour, shade(colour, 0.6), 3)
        ctx.move_to(w * 0.05, h * 0.55)
        ctx.curve_to(w * 0.1, 0, w * 0.9, 0, w * 0.95, h * 0.55)
        fill_stroke(ctx, WHITE, (0.5, 0.6, 0.7), 3)
        label_up(ctx, "Mask %d" % n, cx, h * 0.25, h * 0.16)
    elif arg.startswith("panelbrush") or arg.startswith("usebrush"):
        n = int(arg[-1])
        colour = [None, (0.55, 0.80, 0.45), (0.60, 0.42, 0.28), (0.95, 0.60, 0.70)][n]
        rounded_rect(ctx, cx - w * 0.13, 4, w * 0.26, h * 0.62, 8)
        fill_stroke(ctx, (0.65, 0.45, 0.3), (0.4, 0.25, 0.15), 2)
        ctx.rectangle(cx - w * 0.16, h * 0.62, w * 0.32, h * 0.08)
        rgb(ctx, (0.8, 0.8, 0.85))
        ctx.fill()
        ctx.move_to(cx - w * 0.18, h * 0.7)
        ctx.curve_to(cx - w * 0.3, h * 0.9, cx - w * 0.05, h - 2, cx, h - 2)
        ctx.curve_to(cx + w * 0.05, h - 2, cx + w * 0.3, h * 0.9, cx + w * 0.18, h * 0.7)
        fill_stroke(ctx, colour, shade(colour, 0.6), 2)
    elif arg in ("panelshower", "useshower"):
        limb_px(ctx, [(w * 0.55, 8), (w * 0.5, h * 0.55), (w * 0.35, h * 0.8)], w * 0.12, (0.75, 0.78, 0.82))
        ellipse(ctx, w * 0.3, h * 0.82, w * 0.22, h * 0.1)
        fill_stroke(ctx, (0.85, 0.88, 0.92), (0.4, 0.45, 0.5), 3)
        for k in range(5):
            fill_ellipse(ctx, w * 0.18 + k * w * 0.06, h * 0.8, 3, 3, (0.3, 0.5, 0.8))
    elif arg in ("panel_towel", "use_towel"):
        rounded_rect(ctx, 6, 6, w - 12, h - 12, 14)
        fill_stroke(ctx, (0.60, 0.85, 0.95), WHITE, 4)
        for k in range(3):
            ctx.rectangle(6, h * (0.2 + k * 0.08), w - 12, 4)
        rgb(ctx, WHITE)
        ctx.fill()
    elif arg == "plate":
        # Seen from above at a slant, in the upper part of the picture under the slices: the picture's
        # top stands above the strip's border, the plate itself stays inside the strip.
        ellipse(ctx, cx, h * 0.6, w * 0.47, h * 0.27)
        fill_stroke(ctx, WHITE, (0.6, 0.6, 0.7), 4)
        ellipse(ctx, cx, h * 0.6, w * 0.36, h * 0.19)
        outline(ctx, (0.8, 0.8, 0.9), 3)
    elif arg == "lemon":
        r = w / 2 - 3
        fill_ellipse(ctx, cx, cy, r, r, (0.95, 0.85, 0.15))
        fill_ellipse(ctx, cx, cy, r * 0.85, r * 0.85, (1.0, 0.97, 0.6))
        for k in range(8):
            a = k * math.pi / 4
            ctx.move_to(cx, cy)
            ctx.line_to(cx + r * 0.8 * math.cos(a), cy + r * 0.8 * math.sin(a))
        outline(ctx, (0.95, 0.85, 0.3), max(2, r * 0.06))
    elif arg in ("panel_steamer", "use_steamer"):
        rounded_rect(ctx, w * 0.2, 6, w * 0.6, h * 0.55, 16)
        fill_stroke(ctx, (0.95, 0.6, 0.75), (0.5, 0.3, 0.4), 3)
        ctx.move_to(w * 0.45, h * 0.6)
        ctx.line_to(w * 0.45, h * 0.85)
        ctx.line_to(w * 0.55, h * 0.85)
        ctx.line_to(w * 0.55, h * 0.6)
        fill_stroke(ctx, (0.8, 0.8, 0.85), (0.4, 0.4, 0.5), 2)
        ellipse(ctx, cx, h * 0.9, w * 0.25, h * 0.07)
        fill_stroke(ctx, (0.85, 0.85, 0.9), (0.4, 0.4, 0.5), 2)
    elif arg == "dc_plate":
        ellipse(ctx, cx, cy, w * 0.46, h * 0.4)
        fill_stroke(ctx, (0.9, 0.9, 0.95), (0.5, 0.5, 0.6), 3)
        rounded_rect(ctx, w * 0.3, h * 0.35, w * 0.4, h * 0.3, 8)
        fill_stroke(ctx, (0.98, 0.95, 0.85), (0.7, 0.6, 0.5), 2)
    elif arg.startswith("applicator"):
        n = int(arg[-1])
        rounded_rect(ctx, cx - w * 0.12, 4, w * 0.24, h * 0.75, 8)
        fill_stroke(ctx, (0.5, 0.7, 0.95), (0.3, 0.4, 0.6), 2)
        fill_ellipse(ctx, cx, h * 0.85, w * 0.2, h * 0.1, (0.98, 0.95, 0.85))
        if n == 2:
            fill_ellipse(ctx, cx, h * 0.95, w * 0.14, h * 0.05, (0.98, 0.98, 0.9))
    elif arg in ("panel_pimpleremover", "use_pimpleremover"):
        rounded_rect(ctx, cx - w * 0.12, 4, w * 0.24, h * 0.8, 6)
        fill_stroke(ctx, (0.75, 0.78, 0.82), (0.35, 0.4, 0.45), 2)
        ellipse(ctx, cx, h * 0.9, w * 0.25, h * 0.07)
        outline(ctx, (0.35, 0.4, 0.45), 4)
    elif arg.startswith("tweezer") or arg == "panel_eyebrowremover":
        closed = arg == "tweezer_2"
        gap = 2 if closed else w * 0.15
        for side in (-1, 1):
            polygon(ctx, [(cx + side * 3, 4), (cx + side * 10, 4), (cx + side * (gap + 4), h - 4),
                          (cx + side * gap, h - 4)])
            fill_stroke(ctx, (0.8, 0.82, 0.86), (0.35, 0.4, 0.45), 2)


def panel_up(ctx, w, h, colour):
    rounded_rect(ctx, 2, 2, w - 4, h - 4, 20)
    fill_stroke(ctx, colour, GOLD, 4)


def label_up(ctx, text, x, y, size):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(1, -1)
    label(ctx, text, 0, 0, size, (0.25, 0.2, 0.3), max_width=200)
    ctx.restore()


def limb_px(ctx, pts, width, colour):
    ch.limb(ctx, pts, width, width, colour)


# ---------------------------------------------------------------- tools in hand
#
# A tool in hand is shown with its anchor under the finger, and the game works at a fixed offset from
# the finger (the probe of the spa, the stamp of the makeup brushes). These pictures draw each tool from
# behind the finger to exactly that working point, so the effect appears where the tool's tip is.

MASK_BRUSH = [None, (0.55, 0.80, 0.45), (0.60, 0.42, 0.28), (0.95, 0.60, 0.70)]
HELD = {
    # kind: (anchor as a fraction of the size, working point from the anchor in units, look, colour)
    "brush1": ((0.7, 0.25), (-50, 80), "brush", MASK_BRUSH[1]),
    "brush2": ((0.6, 0.25), (-30, 40), "brush", MASK_BRUSH[2]),
    "brush3": ((0.3, 0.2), (60, 100), "brush", MASK_BRUSH[3]),
    "shower": ((0.83, 0.15), (-150, 160), "shower", None),
    "applicator1": ((0.5, 0.3), (0, 150), "applicator", None),
    "applicator2": ((0.5, 0.3), (0, 150), "applicator_drop", None),
    "pimpleremover": ((0.8, 0.2), (-85, 110), "loop", None),
    "tweezer_open": ((0.7, 0.25), (-90, 90), "tweezer", None),
    "tweezer_closed": ((0.7, 0.25), (-90, 90), "tweezer_closed", None),
    # makeup: the stamp lands at the finger plus the brush offset, the tool sits at the finger plus its own
    "blush": ((0.5, 0.5), (70 - 50, 90 - 50), "brush", PALETTE[5]),
    "eyeshade": ((0.2, 0.3), (-70 + 60, 80), "brush", PALETTE[8]),
    "maskara": ((0.8, 0.2), (-55, 120), "wand", HAIR_BLACK),
}


@painter("held")
def held(ctx, w, h, arg):
    """held:KIND  a tool in hand, from behind the finger to its working point."""
    (ax, ay), (dx, dy), look, colour = HELD[arg]
    pixel_space(ctx, w, h)
    x0, y0 = ax * w, ay * h
    tx, ty = x0 + dx, y0 + dy
    length = math.hypot(dx, dy) or 1.0
    ux, uy = dx / length, dy / length
    # the handle runs back past the finger, up to 60 units or the picture's edge
    back = 60.0
    while back > 0 and not (6 <= x0 - ux * back <= w - 6 and 6 <= y0 - uy * back <= h - 6):
        back -= 2.0
    bx, by = x0 - ux * back, y0 - uy * back
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    if look == "brush":
        neck = 30.0
        limb_px(ctx, [(bx, by), (tx - ux * neck, ty - uy * neck)], 12, (0.62, 0.42, 0.26))
        limb_px(ctx, [(tx - ux * neck, ty - uy * neck), (tx - ux * (neck - 10), ty - uy * (neck - 10))], 15,
                (0.8, 0.8, 0.85))
        ctx.save()
        ctx.translate(tx - ux * 10, ty - uy * 10)
        ctx.rotate(math.atan2(uy, ux))
        ctx.move_to(-14, -9)
        ctx.curve_to(2, -12, 10, -5, 12, 0)
        ctx.curve_to(10, 5, 2, 12, -14, 9)
        ctx.close_path()
        fill_stroke(ctx, colour, shade(colour, 0.6), 2)
        ctx.restore()
    elif look == "wand":
        limb_px(ctx, [(bx, by), (tx - ux * 40, ty - uy * 40)], 12, (0.55, 0.3, 0.5))
        limb_px(ctx, [(tx - ux * 40, ty - uy * 40), (tx + ux * 6, ty + uy * 6)], 4, (0.3, 0.3, 0.3))
        for k in range(9):
            t = 4 + k * 4
            px, py = tx - ux * t, ty - uy * t
            ctx.move_to(px - uy * 9, py + ux * 9)
            ctx.line_to(px + uy * 9, py - ux * 9)
        outline(ctx, colour, 3)
    elif look == "shower":
        limb_px(ctx, [(bx, by), (tx - ux * 30, ty - uy * 30)], 16, (0.75, 0.78, 0.82))
        ellipse(ctx, tx, ty, 40, 30)
        fill_stroke(ctx, (0.85, 0.88, 0.92), (0.4, 0.45, 0.5), 3)
        for k in range(7):
            a = k * 2 * math.pi / 7
            fill_ellipse(ctx, tx + 20 * math.cos(a), ty + 14 * math.sin(a), 3, 3, (0.3, 0.5, 0.8))
        fill_ellipse(ctx, tx, ty, 3, 3, (0.3, 0.5, 0.8))
    elif look in ("applicator", "applicator_drop"):
        limb_px(ctx, [(bx, by), (tx - ux * 14, ty - uy * 14)], 10, (0.5, 0.7, 0.95))
        fill_ellipse(ctx, tx - ux * 8, ty - uy * 8, 10, 14, (0.98, 0.95, 0.85))
        if look == "applicator_drop":
            fill_ellipse(ctx, tx, ty + 4, 7, 9, (1.0, 0.98, 0.92))
            ellipse(ctx, tx, ty + 4, 7, 9)
            outline(ctx, (0.7, 0.65, 0.6), 1.5)
    elif look == "loop":
        limb_px(ctx, [(bx, by), (tx - ux * 12, ty - uy * 12)], 8, (0.75, 0.78, 0.82))
        ellipse(ctx, tx, ty, 11, 11)
        outline(ctx, (0.35, 0.4, 0.45), 4)
    else:  # tweezers: two prongs from the finger to the tips, open or closed
        spread = 2.0 if look == "tweezer_closed" else 9.0
        nx, ny = -uy, ux
        for side in (-1, 1):
            polygon(ctx, [(bx + nx * side * 2, by + ny * side * 2), (bx + nx * side * 8, by + ny * side * 8),
                          (tx + nx * side * (spread + 3), ty + ny * side * (spread + 3)),
                          (tx + nx * side * spread, ty + ny * side * spread)])
            fill_stroke(ctx, (0.8, 0.82, 0.86), (0.35, 0.4, 0.45), 2)


# ---------------------------------------------------------------- haldi

TURMERIC = (0.98, 0.78, 0.15)


@painter("haldi")
def haldi(ctx, w, h, arg):
    """haldi:PART  the haldi bride's layers, all in the haldi scene's space (pictures at (391, 473))."""
    place(ctx, w, h, 391, 473)
    if arg == "char":
        ch.haldi_skin(ctx, SKIN)
    elif arg == "paste":
        ch.haldi_skin(ctx, TURMERIC, line=shade(TURMERIC, 0.6))
        ctx.set_operator(cairo.OPERATOR_ATOP)  # grainy flecks, only where there is paste already
        for k in range(220):
            x = 240 + (k * 37) % 310
            y = 40 + (k * 71) % 820
            fill_ellipse(ctx, x, y, 3, 2, shade(TURMERIC, 0.8), 0.7)
        ctx.set_operator(cairo.OPERATOR_OVER)
    elif arg == "cloth":
        ch.haldi_cloth(ctx)
        rgb(ctx, (1.0, 0.92, 0.3))
        ctx.fill_preserve()
        outline(ctx, (0.85, 0.55, 0.1), 3)
        for k in range(7):
            flower(ctx, 334 + k * 22, 420, 9, (0.95, 0.5, 0.1), GOLD)
            flower(ctx, 334 + k * 22, ch.HALDI_CLOTH_TOP - 14, 8, (0.95, 0.5, 0.1), GOLD)
    elif arg == "hair":
        ch.haldi_hair(ctx, (1.0, 0.6, 0.05))
    elif arg == "neckless":
        x, y = ch.HALDI_HEAD[0], ch.HALDI_NECK[2] + 10
        for k in range(15):
            a = math.radians(200 + 140 * k / 14.0)
            flower(ctx, x + 60 * math.cos(a), y + 16 + 36 * math.sin(a), 9, (1.0, 0.6, 0.0) if k % 2 else
                   (0.98, 0.85, 0.1), (0.9, 0.2, 0.0), 6)
    elif arg == "closed":
        ctx.save()
        ch.face_to_haldi(ctx)
        ch.closed_lids(ctx)
        ctx.restore()
    elif arg == "bangles":
        for (x, y) in ch.HALDI_WRISTS:
            for k in range(3):
                ellipse(ctx, x, y + 10 - k * 10, 26, 7)
                outline(ctx, PALETTE[1 + k * 3], 5)
    elif arg == "legflower":
        for (x, y) in ch.HALDI_ANKLES:
            for k in range(5):
                flower(ctx, x - 24 + k * 12, y, 8, (0.98, 0.55, 0.1), (0.9, 0.2, 0.1))


@painter("haldi_front")
def haldi_front(ctx, w, h, arg):
    pixel_space(ctx, w, h)
    # a low seat behind the bride and marigold strings down both sides
    rounded_rect(ctx, 150, 120, 470, 90, 30)
    fill_stroke(ctx, (0.85, 0.25, 0.2), GOLD, 5)
    for side in (40, w - 40):
        for k in range(16):
            flower(ctx, side, h - 30 - k * 52, 20, (0.98, 0.55 + 0.1 * (k % 2), 0.1), (0.85, 0.2, 0.1))


@painter("haldi_item")
def haldi_item(ctx, w, h, arg):
    pixel_space(ctx, w, h)
    if arg == "tray":
        panel_up(ctx, w, h, (0.75, 0.45, 0.2))
        return
    if arg in ("bowl_empty", "bowl_full"):
        ctx.move_to(6, h * 0.6)
        ctx.curve_to(w * 0.1, 0, w * 0.9, 0, w - 6, h * 0.6)
        ctx.close_path()
        fill_stroke(ctx, (0.75, 0.75, 0.8), GOLD, 4)
        ellipse(ctx, w / 2, h * 0.6, w / 2 - 6, h * 0.16)
        fill_stroke(ctx, TURMERIC if arg == "bowl_full" else (0.55, 0.55, 0.6), GOLD, 4)
        return
    if arg == "marigold":
        ctx.move_to(10, h * 0.55)
        ctx.curve_to(w * 0.15, 0, w * 0.85, 0, w - 10, h * 0.55)
        ctx.close_path()
        fill_stroke(ctx, (0.65, 0.45, 0.2), (0.4, 0.25, 0.1), 3)
        for k in range(9):
            flower(ctx, 25 + (k % 5) * (w - 50) / 4, h * 0.6 + (k // 5) * 22, 18, (0.98, 0.6, 0.1), (0.85, 0.3, 0.1))
        ctx.arc(w / 2, h * 0.55, w * 0.38, 0, math.pi)
        outline(ctx, (0.55, 0.35, 0.15), 6)


# ---------------------------------------------------------------- promo, slider, particles, loading page

@painter("promo")
def promo(ctx, w, h, arg):
    if arg == "frame":
        ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        rounded_rect(ctx, 3, 3, w - 6, h - 6, 20)
        ellipse(ctx, w / 2, h / 2, 46, 46)
        rgb(ctx, (0.9, 0.2, 0.4))
        ctx.fill()
        label(ctx, "NEW", w / 2, 20, 18, WHITE)
    else:
        ctx.arc(w / 2, h / 2, w / 2 - 8, 0, 2 * math.pi)
        ctx.set_dash([14, 10])
        outline(ctx, GOLD, 8)


@painter("slider")
def slider(ctx, w, h, arg):
    if arg == "bar":
        g = cairo.LinearGradient(0, h - 10, 0, 10)
        for k in range(7):
            hue = k / 6.0
            import colorsys
            g.add_color_stop_rgb(k / 6.0, *colorsys.hsv_to_rgb(hue, 0.9, 0.95))
        rounded_rect(ctx, 8, 6, w - 16, h - 12, (w - 16) / 2)
        ctx.set_source(g)
        ctx.fill_preserve()
        outline(ctx, WHITE, 3)
    else:
        fill_ellipse(ctx, w / 2, h / 2, w / 2 - 3, h / 2 - 3, WHITE)
        ellipse(ctx, w / 2, h / 2, w / 2 - 3, h / 2 - 3)
        outline(ctx, (0.7, 0.3, 0.5), 4)


@painter("particle")
def particle(ctx, w, h, arg):
    """White-ish particle textures; the particle definitions tint them."""
    cx, cy, r = w / 2, h / 2, w / 2 - 1
    if arg == "dot":
        g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
        g.add_color_stop_rgba(0, 1, 1, 1, 1)
        g.add_color_stop_rgba(1, 1, 1, 1, 0)
        ctx.set_source(g)
        ctx.paint()
    elif arg == "smoke":
        g = cairo.RadialGradient(cx, cy, 0, cx, cy, r)
        g.add_color_stop_rgba(0, 1, 1, 1, 0.6)
        g.add_color_stop_rgba(1, 1, 1, 1, 0)
        ctx.set_source(g)
        ctx.paint()
    elif arg == "star":
        star_path(ctx, cx, cy, r, r * 0.42)
        rgb(ctx, WHITE)
        ctx.fill()
    elif arg == "sparkle":
        star_path(ctx, cx, cy, r, r * 0.15, 4, 0)
        rgb(ctx, WHITE)
        ctx.fill()
    elif arg == "heart":
        ctx.save()
        ctx.translate(0, h)
        ctx.scale(1, -1)
        heart_path(ctx, cx, cy, r * 0.8)
        rgb(ctx, WHITE)
        ctx.fill()
        ctx.restore()
    elif arg == "petal":
        ellipse(ctx, cx, cy, r * 0.5, r)
        rgb(ctx, WHITE)
        ctx.fill()
    elif arg == "flower":
        flower(ctx, cx, cy, r, WHITE, (1.0, 0.9, 0.6))
    elif arg == "drop":
        ellipse(ctx, cx, cy, r * 0.35, r)
        rgb(ctx, WHITE, 0.9)
        ctx.fill()
