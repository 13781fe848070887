"""The bride and the groom, drawn from simple shapes in fixed proportions.

Three spaces carry all the character art:
- FACE: the makeup scene's design space, where the face picture sits at (384, 512) and every
  face overlay at (394, 467). Eyes, brows, lips, hair and jewellery are defined here once.
- BODY: the bride's character layer (bride dress-up, final scene, 768 x 1024, origin bottom
  left). The face overlays sit there at (403, 852) scaled 0.31, so FACE maps into BODY by
  that same transform and the bride's head is the makeup face, shrunk.
- GROOM: the groom dress-up's design space (his pictures at (374, 402)).
Other scenes place these spaces with further transforms (spa, haldi, home screen).
"""
import math

from canvas import (GOLD, HAIR_BLACK, PALETTE, PATTERNS, SKIN, SKIN_DARK, WHITE, ellipse, fill_ellipse,
                    fill_stroke, flower, heart_path, outline, pattern_fill, polygon, rgb, shade, star_path)

LINE = (0.35, 0.2, 0.12)

# FACE space landmarks (design units of the makeup scene).
FACE_C = (390.0, 470.0)
FACE_RX, FACE_RY = 185.0, 235.0
EYES = ((291.0, 542.0), (488.0, 543.0))
EYE_RX, EYE_RY = 48.0, 22.0
BROW_Y = 600.0
LIPS_C = (390.0, 365.0)
NOSE_TIP = (390.0, 440.0)
NOSE_RING_C = (414.0, 420.0)
BINDI_C = (390.0, 612.0)
EARLOBES = ((200.0, 430.0), (565.0, 430.0))  # under the sparkles the makeup scene puts at x 200 and 565
CHEEKS = ((290.0, 425.0), (492.0, 425.0))
NECK = (330.0, 450.0)  # x range

# Where the overlays of the makeup scene are shown, and where the bride layer shows them.
OVERLAY_POS = (394.0, 467.0)
BODY_FACE_POS = (403.0, 852.0)
BODY_FACE_SCALE = 0.31


def face_to_body(ctx):
    """Draw FACE-space content inside BODY space."""
    ctx.translate(*BODY_FACE_POS)
    ctx.scale(BODY_FACE_SCALE, BODY_FACE_SCALE)
    ctx.translate(-OVERLAY_POS[0], -OVERLAY_POS[1])


def face_to_spa(ctx):
    """The spa close-up is the makeup face, moved to the spa's eye positions (306, 538), (508, 537)."""
    ctx.translate(407.0, 537.5)
    ctx.scale(1.025, 1.025)
    ctx.translate(-389.5, -542.5)


def face_to_haldi(ctx):
    """The haldi bride's head is the makeup face at 0.4, centred where the head checkpoints lie."""
    ctx.translate(*HALDI_HEAD)
    ctx.scale(HALDI_FACE_SCALE, HALDI_FACE_SCALE)
    ctx.translate(-FACE_C[0], -FACE_C[1])


# ---------------------------------------------------------------- face (FACE space)

def face_skin(ctx, neck_to=100.0, shoulders=True):
    c = SKIN
    if shoulders:
        ctx.move_to(60, -40)
        ctx.curve_to(90, 80, 200, 110, NECK[0], 150)
        ctx.line_to(NECK[1], 150)
        ctx.curve_to(580, 110, 690, 80, 720, -40)
        ctx.close_path()
        fill_stroke(ctx, c, LINE, 3)
    ctx.rectangle(NECK[0], neck_to, NECK[1] - NECK[0], 300 - neck_to)
    rgb(ctx, shade(c, 0.93))
    ctx.fill()
    for (x, y) in EARLOBES:
        ellipse(ctx, x, y + 40, 24, 48)
        fill_stroke(ctx, c, LINE, 3)
    ellipse(ctx, FACE_C[0], FACE_C[1], FACE_RX, FACE_RY)
    fill_stroke(ctx, c, LINE, 3)
    # nose
    ctx.move_to(380, 520)
    ctx.curve_to(372, 480, 366, 455, 376, 440)
    outline(ctx, SKIN_DARK, 4)
    for dx in (-16, 16):
        fill_ellipse(ctx, NOSE_TIP[0] + dx, NOSE_TIP[1] - 6, 7, 4, SKIN_DARK)


def eye_whites(ctx):
    for (x, y) in EYES:
        almond(ctx, x, y, EYE_RX, EYE_RY)
        fill_stroke(ctx, WHITE, LINE, 2.5)


def almond(ctx, x, y, rx, ry):
    ctx.move_to(x - rx, y)
    ctx.curve_to(x - rx * 0.5, y + ry * 1.35, x + rx * 0.5, y + ry * 1.35, x + rx, y)
    ctx.curve_to(x + rx * 0.5, y - ry * 1.35, x - rx * 0.5, y - ry * 1.35, x - rx, y)
    ctx.close_path()


def eyeballs(ctx, colour):
    for (x, y) in EYES:
        ctx.save()
        almond(ctx, x, y, EYE_RX, EYE_RY)
        ctx.clip()
        fill_ellipse(ctx, x, y, 20, 20, colour)
        ellipse(ctx, x, y, 20, 20)
        outline(ctx, shade(colour, 0.5), 2)
        fill_ellipse(ctx, x, y, 9, 9, (0.05, 0.03, 0.03))
        fill_ellipse(ctx, x + 7, y + 7, 5, 5, WHITE)
        ctx.restore()


def lash_line(ctx, colour, width, lashes):
    for (x, y) in EYES:
        side = -1 if x < FACE_C[0] else 1
        ctx.move_to(x - EYE_RX - 3, y)
        ctx.curve_to(x - EYE_RX * 0.5, y + EYE_RY * 1.4, x + EYE_RX * 0.5, y + EYE_RY * 1.4, x + EYE_RX + 3, y + 2)
        outline(ctx, colour, width)
        for k in range(lashes):
            t = (k + 1) / (lashes + 1)
            px = x - EYE_RX + 2 * EYE_RX * t
            py = y + EYE_RY * 1.05 * math.sin(math.pi * t)
            ctx.move_to(px, py)
            ctx.line_to(px + side * 6 + (t - 0.5) * 10, py + 14)
            outline(ctx, colour, max(2, width * 0.5))


def eyebrows(ctx, colour, width=11):
    for (x, y) in EYES:
        side = -1 if x < FACE_C[0] else 1
        inner = x - side * 52
        outer = x + side * 58
        ctx.move_to(inner, BROW_Y - 8)
        ctx.curve_to(x - side * 20, BROW_Y + 16, x + side * 20, BROW_Y + 18, outer, BROW_Y - 10)
        ctx.set_line_cap(1)
        outline(ctx, colour, width)


def lips(ctx, colour):
    x, y = LIPS_C
    ctx.move_to(x - 58, y)
    ctx.curve_to(x - 30, y + 22, x - 14, y + 26, x, y + 14)
    ctx.curve_to(x + 14, y + 26, x + 30, y + 22, x + 58, y)
    ctx.curve_to(x + 30, y - 4, x - 30, y - 4, x - 58, y)
    ctx.close_path()
    fill_stroke(ctx, colour, shade(colour, 0.55), 2)
    ctx.move_to(x - 58, y)
    ctx.curve_to(x - 30, y - 34, x + 30, y - 34, x + 58, y)
    ctx.curve_to(x + 30, y - 4, x - 30, y - 4, x - 58, y)
    ctx.close_path()
    fill_stroke(ctx, shade(colour, 0.85), shade(colour, 0.55), 2)
    fill_ellipse(ctx, x + 14, y - 14, 12, 4, shade(colour, 1.5), 0.8)


def eye_shadow(ctx, colour, alpha=0.8):
    import cairo
    for (x, y) in EYES:
        ctx.save()
        ctx.rectangle(x - 80, y - 2, 160, 80)
        ctx.clip()
        ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
        ellipse(ctx, x, y + 16, 62, 40)
        almond(ctx, x, y, EYE_RX, EYE_RY)
        rgb(ctx, colour, alpha)
        ctx.fill()
        ctx.restore()


def blush(ctx, colour):
    import cairo
    for (x, y) in CHEEKS:
        g = cairo.RadialGradient(x, y, 0, x, y, 55)
        g.add_color_stop_rgba(0, colour[0], colour[1], colour[2], 0.75)
        g.add_color_stop_rgba(1, colour[0], colour[1], colour[2], 0.0)
        ellipse(ctx, x, y, 55, 55)
        ctx.set_source(g)
        ctx.fill()


def closed_lids(ctx):
    for (x, y) in EYES:
        almond(ctx, x, y, EYE_RX + 2, EYE_RY + 3)
        fill_stroke(ctx, SKIN, LINE, 2)
        ctx.move_to(x - EYE_RX, y)
        ctx.curve_to(x - 20, y - 16, x + 20, y - 16, x + EYE_RX, y)
        outline(ctx, HAIR_BLACK, 5)


def default_face_features(ctx):
    """The plain face: what the makeup scene's default overlays show, in one go."""
    eye_whites(ctx)
    eyeballs(ctx, (0.35, 0.2, 0.1))
    lash_line(ctx, HAIR_BLACK, 4, 0)
    eyebrows(ctx, HAIR_BLACK)
    lips(ctx, (0.80, 0.45, 0.42))


HAIR_COLOURS = [HAIR_BLACK, (0.10, 0.07, 0.06), (0.25, 0.13, 0.07), (0.38, 0.20, 0.10), (0.50, 0.18, 0.10),
                (0.08, 0.08, 0.16), (0.35, 0.08, 0.12), (0.45, 0.28, 0.12), (0.16, 0.10, 0.08)]


def hair(ctx, style):
    """style 0 is the default look; 1..8 the catalogue styles (shape by style % 4, own colour, accent)."""
    colour = HAIR_COLOURS[style]
    cx, cy = FACE_C
    top = cy + FACE_RY + 55
    # the cap over the head, leaving the face free below the hairline
    ctx.move_to(cx - FACE_RX - 25, cy + 40)
    ctx.curve_to(cx - FACE_RX - 30, top + 20, cx + FACE_RX + 30, top + 20, cx + FACE_RX + 25, cy + 40)
    ctx.line_to(cx + FACE_RX - 10, cy + 80)
    ctx.curve_to(cx + 120, cy + 210, cx + 20, cy + 205, cx, cy + 185)
    ctx.curve_to(cx - 20, cy + 205, cx - 120, cy + 210, cx - FACE_RX + 10, cy + 80)
    ctx.close_path()
    fill_stroke(ctx, colour, shade(colour, 0.5), 3)
    shape = style % 4 if style else -1
    if shape in (-1, 1):
        # long locks beside the face
        for side in (-1, 1):
            x = cx + side * (FACE_RX + 12)
            length = 330 if shape == 1 else 170
            ctx.move_to(x - side * 18, cy + 60)
            ctx.curve_to(x + side * 40, cy - 60, x + side * 30, cy - length, x + side * 8, cy - length - 40)
            ctx.curve_to(x - side * 20, cy - length, x - side * 30, cy - 60, x - side * 22, cy + 20)
            ctx.close_path()
            fill_stroke(ctx, colour, shade(colour, 0.5), 3)
    if shape == 0:
        fill_ellipse(ctx, cx, top + 40, 95, 70, colour)
        ellipse(ctx, cx, top + 40, 95, 70)
        outline(ctx, shade(colour, 0.5), 3)
    if shape == 2:
        x = cx + FACE_RX + 30
        for k in range(7):
            fill_ellipse(ctx, x + (8 if k % 2 else -8), cy + 40 - k * 52, 32, 30, colour)
            ellipse(ctx, x + (8 if k % 2 else -8), cy + 40 - k * 52, 32, 30)
            outline(ctx, shade(colour, 0.5), 2)
    if shape == 3:
        for side in (-1, 1):
            for k in range(3):
                fill_ellipse(ctx, cx + side * (FACE_RX + 30), cy + 80 - k * 70, 48, 42, colour)
    if style:
        accent = PALETTE[style]
        if shape in (0, 2):
            for k in range(5):
                flower(ctx, cx - 80 + k * 40, top - 50 + (10 if k % 2 else 0), 18, accent, GOLD)
        else:
            # a maang-tikka-like band of beads along the parting
            for k in range(7):
                a = math.radians(200 + k * 23)
                fill_ellipse(ctx, cx + 160 * math.cos(a) * -1, cy + 150 + 60 * math.sin(-a) * -1 + 20, 10, 10,
                             accent)


def earrings(ctx, item):
    colour = PALETTE[item]
    kind = item % 4
    for (x, y) in EARLOBES:
        fill_ellipse(ctx, x, y, 9, 9, GOLD)
        if kind == 1:  # bell jhumka
            ctx.move_to(x, y - 8)
            ctx.line_to(x, y - 22)
            outline(ctx, GOLD, 4)
            ctx.move_to(x - 26, y - 62)
            ctx.curve_to(x - 22, y - 20, x + 22, y - 20, x + 26, y - 62)
            ctx.close_path()
            fill_stroke(ctx, colour, GOLD, 4)
            for k in range(5):
                fill_ellipse(ctx, x - 20 + k * 10, y - 68, 4, 4, GOLD)
        elif kind == 2:  # hoop
            ellipse(ctx, x, y - 38, 30, 34)
            outline(ctx, GOLD, 6)
            fill_ellipse(ctx, x, y - 72, 9, 9, colour)
        elif kind == 3:  # drop
            ctx.move_to(x, y - 8)
            ctx.curve_to(x - 28, y - 50, x - 14, y - 80, x, y - 80)
            ctx.curve_to(x + 14, y - 80, x + 28, y - 50, x, y - 8)
            fill_stroke(ctx, colour, GOLD, 4)
        else:  # chandbali crescent
            ctx.arc_negative(x, y - 30, 32, math.radians(-10), math.radians(190))
            ctx.arc(x, y - 30, 16, math.radians(190), math.radians(-10))
            ctx.close_path()
            fill_stroke(ctx, colour, GOLD, 4)
        star_path(ctx, x, y - 10, 8, 4)
        rgb(ctx, shade(colour, 1.5))
        ctx.fill()


def necklace(ctx, item):
    colour = PALETTE[item]
    kind = item % 4
    cx = FACE_C[0]
    n = 13
    for k in range(n):
        t = k / (n - 1)
        a = math.radians(200 + 140 * t)
        x = cx + 95 * math.cos(a)
        y = 235 + 95 * math.sin(a)
        r = 10 if kind != 2 else 13
        if kind == 3:
            star_path(ctx, x, y, 13, 6)
            rgb(ctx, colour)
            ctx.fill()
        else:
            fill_ellipse(ctx, x, y, r, r, colour if k % 2 == 0 or kind == 0 else GOLD)
    ctx.move_to(cx - 88, 200)
    ctx.curve_to(cx - 50, 130, cx + 50, 130, cx + 88, 200)
    outline(ctx, GOLD, 4)
    # pendant
    if kind == 1:
        heart_path(ctx, cx, 120, 26)
    elif kind == 2:
        polygon(ctx, [(cx, 90), (cx + 26, 130), (cx, 165), (cx - 26, 130)])
    else:
        ellipse(ctx, cx, 125, 24, 30)
    fill_stroke(ctx, colour, GOLD, 5)


def bindi(ctx, item):
    x, y = BINDI_C
    colour = PALETTE[item] if item else (0.8, 0.05, 0.1)
    kind = item % 4
    if kind == 1:
        star_path(ctx, x, y, 15, 7)
    elif kind == 2:
        polygon(ctx, [(x, y - 16), (x + 10, y), (x, y + 16), (x - 10, y)])
    elif kind == 3:
        heart_path(ctx, x, y, 12)
    else:
        ellipse(ctx, x, y, 10, 10)
    fill_stroke(ctx, colour, GOLD, 2.5)
    fill_ellipse(ctx, x, y + (22 if kind == 0 and item else 0), 4 if item else 0.1, 4 if item else 0.1, GOLD)


def nose_ring(ctx, item):
    colour = PALETTE[item]
    x, y = NOSE_RING_C
    r = 13 + (item % 3) * 4
    ctx.arc(x, y - r + 14, r, math.radians(100), math.radians(430))
    outline(ctx, GOLD, 3.5)
    bead = (x + r * math.cos(math.radians(300)), y - r + 14 + r * math.sin(math.radians(300)))
    fill_ellipse(ctx, bead[0], bead[1], 6, 6, colour)
    if item % 2 == 0:
        ctx.move_to(x + r, y)
        ctx.curve_to(x + 60, y + 40, x + 120, y + 120, FACE_C[0] + FACE_RX - 20, y + 160)
        outline(ctx, GOLD, 2)


# ---------------------------------------------------------------- bride body (BODY space)

BODY_L_ARM = [(338, 732), (300, 555), (268, 375)]
BODY_R_ARM = [(466, 732), (505, 555), (536, 375)]
BODY_HANDS = ((264, 340), (540, 340))
BODY_LEGS = ((355, 470, 150), (449, 470, 150))
BODY_ANKLES = ((352, 170), (452, 170))
BODY_WRISTS = ((268, 380), (536, 380))


def limb(ctx, pts, w0, w1, colour):
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    for width, col in ((w0 + 4, LINE), (w0, colour)):
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        rgb(ctx, col)
        ctx.set_line_width(width)
        ctx.stroke()


def bride_body(ctx, skin=SKIN, slip=(0.98, 0.92, 0.82), with_face=True):
    """The bride, head to toe, without hair or clothes beyond a plain slip."""
    for (x, top, bottom) in BODY_LEGS:
        limb(ctx, [(x, top), (x - 2, bottom)], 44, 40, skin)
    for (x, y) in BODY_ANKLES:
        fill_ellipse(ctx, x - 4, y - 32, 28, 12, skin)
    limb(ctx, BODY_L_ARM, 26, 22, skin)
    limb(ctx, BODY_R_ARM, 26, 22, skin)
    for (x, y) in BODY_HANDS:
        fill_ellipse(ctx, x, y, 15, 24, skin)
    # torso
    ctx.move_to(383, 748)
    ctx.curve_to(350, 746, 330, 742, 326, 722)
    ctx.line_to(360, 560)
    ctx.line_to(345, 470)
    ctx.line_to(459, 470)
    ctx.line_to(444, 560)
    ctx.line_to(478, 722)
    ctx.curve_to(474, 742, 454, 746, 421, 748)
    ctx.close_path()
    fill_stroke(ctx, skin, LINE, 2.5)
    # plain slip
    ctx.move_to(340, 690)
    ctx.line_to(464, 690)
    ctx.line_to(444, 560)
    ctx.line_to(462, 440)
    ctx.line_to(342, 440)
    ctx.line_to(360, 560)
    ctx.close_path()
    fill_stroke(ctx, slip, shade(slip, 0.7), 2)
    ctx.save()
    face_to_body(ctx)
    face_skin(ctx, neck_to=90, shoulders=False)
    if with_face:
        default_face_features(ctx)
    ctx.restore()


def dress(ctx, item):
    """Item 0 is the plain default dress; 1..8 lehengas in the catalogue colours and patterns."""
    colour = PALETTE[item] if item else (0.95, 0.65, 0.72)
    pattern = PATTERNS[item] if item else "plain"
    flare = 1.0 + (item % 3) * 0.12
    # skirt
    ctx.move_to(350, 575)
    ctx.line_to(454, 575)
    ctx.curve_to(480, 420, 402 + 150 * flare, 220, 402 + 170 * flare, 120)
    ctx.line_to(402 - 170 * flare, 120)
    ctx.curve_to(402 - 150 * flare, 220, 324, 420, 350, 575)
    ctx.close_path()
    pattern_fill(ctx, pattern, colour, (200, 110, 610, 580))
    ctx.move_to(350, 575)
    ctx.line_to(454, 575)
    ctx.curve_to(480, 420, 402 + 150 * flare, 220, 402 + 170 * flare, 120)
    ctx.line_to(402 - 170 * flare, 120)
    ctx.curve_to(402 - 150 * flare, 220, 324, 420, 350, 575)
    ctx.close_path()
    outline(ctx, shade(colour, 0.5), 3)
    ctx.rectangle(402 - 170 * flare, 120, 340 * flare, 22)
    rgb(ctx, GOLD if item else shade(colour, 0.8))
    ctx.fill()
    # blouse
    ctx.move_to(332, 712)
    ctx.curve_to(360, 690, 444, 690, 472, 712)
    ctx.line_to(452, 585)
    ctx.line_to(352, 585)
    ctx.close_path()
    fill_stroke(ctx, shade(colour, 0.8), shade(colour, 0.45), 2.5)
    for (a, b) in ((BODY_L_ARM[0], BODY_L_ARM[1]), (BODY_R_ARM[0], BODY_R_ARM[1])):
        mid = ((a[0] * 2 + b[0]) / 3, (a[1] * 2 + b[1]) / 3)
        limb(ctx, [a, mid], 30, 30, shade(colour, 0.8))
    if item:
        # dupatta across the body
        ctx.move_to(466, 730)
        ctx.curve_to(420, 640, 360, 560, 300, 420)
        ctx.line_to(330, 405)
        ctx.curve_to(380, 540, 440, 620, 478, 700)
        ctx.close_path()
        rgb(ctx, shade(colour, 1.45), 0.85)
        ctx.fill()


def bride_hair_body(ctx, style):
    ctx.save()
    face_to_body(ctx)
    hair(ctx, style)
    ctx.restore()


def in_body(ctx, fn, *args):
    ctx.save()
    face_to_body(ctx)
    fn(ctx, *args)
    ctx.restore()


# ---------------------------------------------------------------- groom (GROOM space)

GROOM_HEAD = (386.0, 800.0)
GROOM_EYES = ((362.0, 812.0), (410.0, 812.0))


def groom_body(ctx, kurta=(0.97, 0.95, 0.9)):
    hx, hy = GROOM_HEAD
    for x in (350, 422):
        limb(ctx, [(x, 430), (x, 45)], 46, 46, kurta)
    for x in (345, 427):
        fill_ellipse(ctx, x, 28, 30, 13, (0.45, 0.25, 0.12))
    limb(ctx, [(300, 705), (270, 520), (258, 360)], 30, 30, kurta)
    limb(ctx, [(472, 705), (502, 520), (514, 360)], 30, 30, kurta)
    fill_ellipse(ctx, 256, 332, 15, 24, SKIN)
    fill_ellipse(ctx, 516, 332, 15, 24, SKIN)
    ctx.move_to(300, 712)
    ctx.line_to(472, 712)
    ctx.line_to(462, 300)
    ctx.line_to(310, 300)
    ctx.close_path()
    fill_stroke(ctx, kurta, shade(kurta, 0.7), 2.5)
    ctx.rectangle(364, 700, 44, 40)
    rgb(ctx, SKIN)
    ctx.fill()
    for x in (hx - 60, hx + 60):
        fill_ellipse(ctx, x, hy, 12, 22, SKIN)
    ellipse(ctx, hx, hy, 58, 72)
    fill_stroke(ctx, SKIN, LINE, 2.5)
    groom_face(ctx)


def groom_face(ctx, closed=False):
    hx, hy = GROOM_HEAD
    for (x, y) in GROOM_EYES:
        if closed:
            ctx.move_to(x - 12, y)
            ctx.curve_to(x - 5, y - 6, x + 5, y - 6, x + 12, y)
            outline(ctx, HAIR_BLACK, 3)
        else:
            fill_ellipse(ctx, x, y, 12, 7, WHITE)
            fill_ellipse(ctx, x, y, 5, 5, (0.2, 0.12, 0.06))
    if closed:
        return
    for (x, y) in GROOM_EYES:
        ctx.move_to(x - 14, y + 16)
        ctx.curve_to(x - 4, y + 22, x + 4, y + 22, x + 14, y + 16)
        outline(ctx, HAIR_BLACK, 4)
    # moustache and smile
    ctx.move_to(hx, hy - 28)
    ctx.curve_to(hx - 14, hy - 22, hx - 30, hy - 30, hx - 34, hy - 40)
    ctx.curve_to(hx - 20, hy - 34, hx - 8, hy - 36, hx, hy - 32)
    ctx.curve_to(hx + 8, hy - 36, hx + 20, hy - 34, hx + 34, hy - 40)
    ctx.curve_to(hx + 30, hy - 30, hx + 14, hy - 22, hx, hy - 28)
    rgb(ctx, HAIR_BLACK)
    ctx.fill()
    ctx.move_to(hx - 14, hy - 46)
    ctx.curve_to(hx - 6, hy - 52, hx + 6, hy - 52, hx + 14, hy - 46)
    outline(ctx, (0.6, 0.25, 0.2), 3)
    # hair under where the turban sits
    ctx.move_to(hx - 58, hy + 10)
    ctx.curve_to(hx - 60, hy + 70, hx + 60, hy + 70, hx + 58, hy + 10)
    ctx.curve_to(hx + 40, hy + 40, hx - 40, hy + 40, hx - 58, hy + 10)
    rgb(ctx, HAIR_BLACK)
    ctx.fill()


def groom_outfit(ctx, item):
    colour = PALETTE[item]
    pattern = PATTERNS[item]
    trousers = shade(colour, 1.7) if item % 2 else (0.97, 0.94, 0.86)
    for x in (350, 422):
        limb(ctx, [(x, 300), (x, 50)], 48, 44, trousers)
    coat = [(296, 714), (476, 714), (470, 230), (302, 230)]
    polygon(ctx, coat)
    pattern_fill(ctx, pattern, colour, (290, 225, 480, 720))
    polygon(ctx, coat)
    outline(ctx, shade(colour, 0.5), 3)
    for pts in ([(300, 705), (270, 520), (258, 372)], [(472, 705), (502, 520), (514, 372)]):
        limb(ctx, pts, 34, 32, shade(colour, 0.85))
    ctx.move_to(386, 714)
    ctx.line_to(386, 230)
    outline(ctx, GOLD, 4)
    for k in range(6):
        fill_ellipse(ctx, 386, 680 - k * 60, 6, 6, GOLD)
    ctx.rectangle(364, 700, 44, 24)
    rgb(ctx, shade(colour, 0.7))
    ctx.fill()
    # stole
    ctx.move_to(300, 712)
    ctx.curve_to(330, 600, 330, 450, 320, 300)
    ctx.line_to(345, 300)
    ctx.curve_to(352, 450, 350, 600, 330, 712)
    ctx.close_path()
    rgb(ctx, shade(colour, 1.5), 0.9)
    ctx.fill()


def turban(ctx, item):
    colour = PALETTE[item]
    hx, hy = GROOM_HEAD
    base = hy + 40
    ctx.move_to(hx - 66, base)
    ctx.curve_to(hx - 80, base + 90, hx + 80, base + 100, hx + 66, base)
    ctx.curve_to(hx + 30, base - 12, hx - 30, base - 12, hx - 66, base)
    ctx.close_path()
    pattern_fill(ctx, PATTERNS[item], colour, (hx - 90, base - 20, hx + 90, base + 110), 0.8)
    ctx.move_to(hx - 66, base)
    ctx.curve_to(hx - 80, base + 90, hx + 80, base + 100, hx + 66, base)
    ctx.curve_to(hx + 30, base - 12, hx - 30, base - 12, hx - 66, base)
    ctx.close_path()
    outline(ctx, shade(colour, 0.5), 3)
    for k in range(3):
        ctx.move_to(hx - 62 + k * 6, base + 14 + k * 20)
        ctx.curve_to(hx - 20, base + 34 + k * 22, hx + 20, base + 40 + k * 22, hx + 64 - k * 8, base + 22 + k * 22)
        outline(ctx, shade(colour, 0.65), 3)
    # brooch and plume
    fill_ellipse(ctx, hx + 10, base + 50, 12, 12, GOLD)
    fill_ellipse(ctx, hx + 10, base + 50, 6, 6, shade(colour, 1.5))
    ctx.move_to(hx + 10, base + 60)
    ctx.curve_to(hx + 30, base + 110, hx + 50, base + 130, hx + 40, base + 150)
    outline(ctx, GOLD if item % 2 else WHITE, 6)


# ---------------------------------------------------------------- haldi bride (HALDI space)
#
# The haldi scene tests 165 checkpoints laid over the bride's skin (head, arms, legs), so its bride has
# her own pose, drawn in the haldi scene's design space: every limb runs through the middle of its
# checkpoints and is wide enough that each checkpoint sits on skin, where the paste shows when rubbed.

HALDI_HEAD = (393.0, 758.0)
HALDI_FACE_SCALE = 0.40
HALDI_NECK = (370.0, 416.0, 600.0, 690.0)  # x0, x1, y0, y1
HALDI_L_ARM = [(306, 628), (290, 560), (282, 480), (272, 400), (267, 330), (266, 270)]
HALDI_R_ARM = [(496, 628), (500, 560), (507, 480), (518, 400), (524, 330), (522, 270)]
HALDI_ARM_W = 48
HALDI_HANDS = ((262, 230, 28, 44), (516, 232, 30, 45))  # cx, cy, rx, ry
HALDI_LEGS = ([(320, 420), (322, 300), (329, 250), (330, 160), (331, 66), (368, 66), (368, 160), (370, 250),
               (378, 300), (380, 420)],
              [(408, 420), (420, 300), (432, 240), (438, 160), (436, 66), (474, 66), (474, 160), (476, 240),
               (480, 300), (482, 420)])
HALDI_FEET = ((346, 58, 26, 14), (457, 60, 28, 16))
HALDI_WRISTS = ((267, 300), (523, 300))
HALDI_ANKLES = ((348, 78), (457, 90))
# The torso between the arms, shoulders to hips; the haldi cloth covers it from the hips to the chest.
HALDI_TORSO = [(300, 650), (496, 650), (488, 560), (470, 470), (482, 396), (318, 396), (330, 470), (312, 560)]
HALDI_CLOTH_TOP, HALDI_CLOTH_BOTTOM = 596.0, 410.0


def haldi_skin(ctx, skin, line=LINE, features=True):
    """The haldi bride's skin, head to toe, in one colour (her skin, or turmeric paste)."""
    ctx.set_line_cap(1)
    ctx.set_line_join(1)
    for leg in HALDI_LEGS:
        polygon(ctx, leg)
        fill_stroke(ctx, skin, line, 2.5)
    for (x, y, rx, ry) in HALDI_FEET:
        ellipse(ctx, x, y, rx, ry)
        fill_stroke(ctx, skin, line, 2)
    polygon(ctx, HALDI_TORSO)
    fill_stroke(ctx, skin, line, 2.5)
    for arm in (HALDI_L_ARM, HALDI_R_ARM):
        limb(ctx, arm, HALDI_ARM_W, HALDI_ARM_W, skin)
    for (x, y, rx, ry) in HALDI_HANDS:
        ellipse(ctx, x, y, rx, ry)
        fill_stroke(ctx, skin, line, 2)
    x0, x1, y0, y1 = HALDI_NECK
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    rgb(ctx, skin)
    ctx.fill()
    ctx.save()
    face_to_haldi(ctx)
    for (x, y) in EARLOBES:
        ellipse(ctx, x, y + 40, 24, 48)
        fill_stroke(ctx, skin, line, 5)
    ellipse(ctx, FACE_C[0], FACE_C[1], FACE_RX, FACE_RY)
    fill_stroke(ctx, skin, line, 6)
    ctx.move_to(380, 520)
    ctx.curve_to(372, 480, 366, 455, 376, 440)
    outline(ctx, shade(skin, 0.85), 8)
    if features:
        default_face_features(ctx)
    ctx.restore()


def haldi_cloth(ctx):
    """A yellow wrap over the torso, from the hips to just under the neck checkpoints."""
    top, bottom = HALDI_CLOTH_TOP, HALDI_CLOTH_BOTTOM
    ctx.move_to(314, top)
    ctx.curve_to(360, top + 12, 440, top + 12, 484, top)
    ctx.line_to(470, 470)
    ctx.line_to(480, bottom)
    ctx.curve_to(430, bottom - 14, 370, bottom - 14, 320, bottom)
    ctx.line_to(330, 470)
    ctx.close_path()


def haldi_hair(ctx, accent):
    ctx.save()
    face_to_haldi(ctx)
    hair(ctx, 2)
    for k in range(7):
        flower(ctx, 240 + k * 50, 742 + (14 if k % 2 else 0), 22, accent, GOLD, 7)
    ctx.restore()
