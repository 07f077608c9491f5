#!/usr/bin/python3
"""Writes the player's robot: the bot_ rig parts, the character extras and the bag it throws."""
import math

from actors_lib import Canvas, ellipse, line, rect, rrect, poly, shade, write_sprite, rot_ellipse

BODY_W, BODY_H = 22, 20


def body():
    c = Canvas(BODY_W, BODY_H)
    m = rrect(1, 1, 20, 18, 3)
    shade(c, m, "2", "w", "4", "w")
    # hip band: gives the torso a bottom and a place to sit on the legs
    for x in range(2, 20):
        c.set_if(x, 15, "5")
        c.set_if(x, 16, "3")
        c.set_if(x, 17, "4")
    c.set(2, 16, "2")
    c.set(19, 16, "4")
    # shoulder pads round the arm sockets
    for sx in (1, 20):
        for y in range(3, 7):
            c.set(sx, y, "3" if sx == 1 else "5")
    # rivets
    for rx, ry in ((3, 3), (18, 3)):
        c.set(rx, ry, "w")
        c.set(rx + 1, ry + 1, "5")
    c.outline("k")
    return c


def head():
    c = Canvas(20, 18)
    m = rrect(1, 1, 18, 16, 3)
    shade(c, m, "2", "w", "4", "w")
    visor = rrect(3, 4, 16, 15, 2)
    for x, y in visor:
        c.set(x, y, "8")
    # the visor sits in a recess: dark rim on the lit side, light lip below
    for x in range(4, 16):
        c.set(x, 3, "5")
    for x in range(5, 15):
        c.set(x, 16, "1")
    # glare on the glass
    for x, y in ((14, 5), (15, 6), (13, 5)):
        c.set(x, y, "6")
    c.set(15, 7, "7")
    # forehead rivet
    c.set(9, 2, "w")
    c.set(10, 2, "3")
    c.outline("k")
    return c


def neck():
    c = Canvas(8, 3)
    for x in range(1, 7):
        c.set(x, 0, "3")
        c.set(x, 1, "5")
        c.set(x, 2, "5")
    c.set(1, 0, "2")
    c.set(1, 1, "4")
    for y in range(3):
        c.set(0, y, "k")
        c.set(7, y, "k")
    return c


def feet():
    c = Canvas(22, 7)
    legs = rect(6, 0, 7, 2) | rect(14, 0, 15, 2)
    for x, y in legs:
        c.set(x, y, "5" if x in (7, 15) else "4")
    left = rrect(2, 3, 9, 5, 1) | {(1, 5), (1, 4)}
    right = {(21 - x, y) for x, y in left}
    shade(c, left, "3", "1", "5")
    shade(c, right, "3", "1", "5")
    for x in list(range(1, 10)) + list(range(12, 21)):
        c.set_if(x, 5, "6")
    c.outline("k")
    return c


def eyes():
    c = Canvas(12, 4)
    for ox in (1, 8):
        for x, y in rect(ox, 0, ox + 2, 3) - {(ox, 0), (ox + 2, 0), (ox, 3), (ox + 2, 3)}:
            c.set(x, y, "c")
        c.set(ox, 1, "C")
        c.set(ox + 1, 0, "C")
        c.set(ox + 2, 3 - 1, "T")
        c.set(ox + 1, 3, "T")
    return c


MOUTHS = [
    """
........
c......c
.c....c.
..cccc..
""",
    """
........
.cccccc.
.cKKKKc.
..cccc..
""",
    """
.cccccc.
cKKKKKKc
.cPPPPc.
..cccc..
""",
    """
........
cccccccc
.cKKKKc.
..cccc..
""",
]


def mouths():
    return [Canvas.parse(m) for m in MOUTHS]


def eyes_bacon():
    c = Canvas(14, 5)
    whites = [
        rect(0, 1, 5, 3) | {(1, 0), (2, 0), (3, 0), (1, 4), (2, 4), (3, 4), (4, 4)},
        rect(8, 1, 13, 3) | {(10, 0), (11, 0), (12, 0), (9, 4), (10, 4), (11, 4)},
    ]
    for wm in whites:
        shade(c, wm, "1", "w", "3")
    for yx in (2, 10):
        for x, y in rect(yx, 1, yx + 1, 2):
            c.set(x, y, "y")
        c.set(yx + 1, 2, "o")
        c.set(yx, 1, "Y")
    return c


def mouths_bacon():
    frames = []
    for f in range(4):
        c = Canvas(12, 5)
        for x in range(1, 11):
            t = (x - 5.5) / 5.0
            curve = 1.6 * (1 - t * t)  # a smile: the middle sags lower
            wave = 0.7 * math.sin(x * 1.3 + f * math.pi / 2)
            top = int(round(0.4 + curve + wave - 0.3))
            top = max(0, min(2, top))
            c.set(x, top, "R")
            c.set(x, top + 1, "Y")
            c.set(x, top + 2, "r")
        c.set(0, int(round(0.5 + 0.7 * math.sin(1.3 * 1 + f * math.pi / 2))) + 1, "k")
        frames.append(c)
    for c in frames:
        c.outline("K")
    return frames


def headphones(tmnt=False):
    c = Canvas(26, 19)
    band_out = ellipse(13, 11, 12.0, 10.5)
    band_in = ellipse(13, 11, 10.6, 9.0)
    band = {(x, y) for x, y in band_out - band_in if y <= 9}
    for x, y in band:
        c.set(x, y, "6")
    for x, y in band:
        if (x, y - 1) not in band and y < 4:
            c.set(x, y, "4")
    cups = [rrect(0, 8, 4, 17, 2), rrect(21, 8, 25, 17, 2)]
    for cm in cups:
        shade(c, cm, "7", "5", "8")
    # neon ring on the cups so they read against any body colour
    for cx in (2, 23):
        for y in range(10, 16):
            c.set(cx, y, "c")
        c.set(cx, 10, "C")
    c.outline("k")
    return c


def headphones_tmnt():
    """A mask band tied across the eyes, two tails fluttering out to the side."""
    c = Canvas(30, 22)
    ox = 15  # canvas column of the rig centre; eyes line is row 8 (origin row)
    band = rect(ox - 11, 6, ox + 10, 11)
    for x, y in band:
        c.set(x, y, "r" if y == 11 else ("R" if y == 6 else "r"))
    for x in range(ox - 11, ox + 11):
        c.set(x, 7, "R")
        c.set(x, 8, "r")
        c.set(x, 9, "r")
        c.set(x, 10, "r")
    # eye holes let the glowing eyes through
    for hx in (ox - 6, ox + 1):
        for x, y in rect(hx, 7, hx + 4, 10):
            c.set(x, y, ".")
    # knot and tails on the left side
    knot = rect(ox - 14, 7, ox - 12, 10)
    for x, y in knot:
        c.set(x, y, "r")
    c.set(ox - 14, 7, "R")
    tail1 = line(ox - 13, 10, ox - 15, 17, 2.2)
    tail2 = line(ox - 13, 10, ox - 11, 19, 2.2)
    for x, y in tail1 | tail2:
        c.set(x, y, "r")
    for x, y in line(ox - 13, 11, ox - 15, 16, 1):
        c.set(x, y, "R")
    c.outline("K")
    return c, (ox, 8)


def panel_standard():
    return Canvas.parse(
        """
.kkkkkkkkkk.
k7777777777k
k7wk2k4k777k
k7kk7kk7k77k
k6666666666k
k6w33333335k
k6355555535k
k6333333335k
k6355555535k
.kkkkkkkkkk.
"""
    )


def panel_tmnt():
    """Plastron: light plates with dark seams, tinted by the character colour."""
    c = Canvas(16, 14)
    m = poly([(1, 0), (15, 0), (15, 9), (12, 13), (4, 13), (1, 9)])
    shade(c, m, "1", "w", "3")
    for x in range(1, 16):
        c.set_if(x, 4, "6")
        c.set_if(x, 8, "6")
    for y in range(0, 14):
        c.set_if(7, y, "6")
        c.set_if(8, y, "5")
    c.outline("k")
    return c


def panel_ms_may():
    """A heart-shaped chest light, tinted pink."""
    return Canvas.parse(
        """
..kkk..kkk..
.kwww1k1222k
kw1122k2224k
k1122222244k
k1222222244k
.k22222244k.
..k222244k..
...k2244k...
....k44k....
.....kk.....
"""
    )


def panel_zombie():
    """A chest plate torn open, wires and rot showing; real colours."""
    return Canvas.parse(
        """
.kkkkkk.kkk.
kEEEEeek.kEk
kEeeeKKKkeek
kEeKKKrKKKek
kEKyKKrKgKek
keKKyKKKGgKk
kEeKKcKKKKek
kSeeKKKKkeek
kSSeeekSeeSk
.kkkkkkkkkk.
"""
    )


def mouth_blood():
    return Canvas.parse(
        """
........
r......r
R......r
r......r
r.......
r.......
........
"""
    )


def shell():
    """The shell's rim peeking out at the body's sides, hollow in the middle so the plastron shows."""
    c = Canvas(30, 24)
    ox, oy = 15, 11
    outer = ellipse(ox, oy + 1.5, 14.6, 11.5)
    body_box = rect(ox - 11, oy - 10, ox + 10, oy + 12)
    rim = {(x, y) for x, y in outer - body_box if y >= oy - 3}
    shade(c, rim, "2", "w", "4")
    # scutes: plates of the shell marked by darker seams
    for x, y in rim:
        if y in (oy + 1, oy + 6):
            c.set(x, y, "5")
        elif (x in (ox - 13, ox + 12)) and y > oy - 2:
            c.set(x, y, "3")
    c.outline("k")
    return c, (ox, oy)


def belt():
    c = Canvas(24, 4)
    for x in range(0, 24):
        c.set(x, 0, "k")
        c.set(x, 1, "S")
        c.set(x, 2, "m")
        c.set(x, 3, "k")
    c.set(0, 1, "k")
    c.set(0, 2, "k")
    c.set(23, 1, "k")
    c.set(23, 2, "k")
    for x, y in rect(10, 0, 13, 3):
        c.set(x, y, "y")
    c.set(10, 0, "Y")
    c.set(11, 0, "Y")
    c.set(13, 3, "o")
    c.set(11, 1, "o")
    c.set(12, 2, "o")
    for x in (9, 14):
        for y in range(0, 4):
            c.set(x, y, "k")
    c = grow_rows(c, 1)
    return c


def pad_right(c, n):
    g = Canvas(c.w + n, c.h)
    g.paste(c, 0, 0)
    return g


def grow_rows(c, n):
    g = Canvas(c.w, c.h + 2 * n)
    g.paste(c, 0, n)
    return g


def bow():
    return Canvas.parse(
        """
.kkk.....kkk.
kw12k...k213k
kw122kkk2224k
k1222kw3k244k
k12234k4k444k
.k224k.kk444k
..kk4k..k44k.
....kk...kk..
"""
    )


# --- the throwing arm and the bag -------------------------------------------------

ARM_W, ARM_H, ARM_OX, ARM_OY = 40, 54, 17, 30
# hand position and bag centre relative to the shoulder for each frame of the throw
POSES = [((4, 8), (5, 15)), ((10, 2), (16, 5)), ((8, -9), (13, -16)), ((1, -14), (0, -22)), ((-5, -17), (-11, -24))]


def bag(angle, size=14):
    """The sandbag seen from any angle: the tied neck points along angle (radians)."""
    c = Canvas(size, size)
    cx = cy = size / 2.0
    ca, sa = math.cos(angle), math.sin(angle)
    # a pear of cloth: full at the bottom, gathered towards the tie
    bodym = rot_ellipse(cx - ca * 1.3, cy - sa * 1.3, 4.7, 4.9, angle)
    bodym |= rot_ellipse(cx + ca * 1.4, cy + sa * 1.4, 2.6, 3.2, angle)
    neckm = line(cx + ca * 3.0, cy + sa * 3.0, cx + ca * 4.2, cy + sa * 4.2, 1.6)
    knot_c = (cx + ca * 4.9, cy + sa * 4.9)
    ears = line(knot_c[0] - sa * 2.2, knot_c[1] + ca * 2.2, knot_c[0] + sa * 2.2, knot_c[1] - ca * 2.2, 1.8)
    shade(c, bodym, "s", "Y", "S")
    # a darker band stitched round the belly follows the bag's turn
    for x, y in bodym:
        u = (x + 0.5 - cx) * ca + (y + 0.5 - cy) * sa
        if -2.9 < u < -1.7:
            c.set(x, y, "S" if c.get(x, y) != "S" else "m")
    for x, y in neckm:
        c.set(x, y, "m")
    shade(c, ears, "M", "H", "m")
    c.outline("k")
    return c


def arm(hand, shoulder=(0, 0)):
    c = Canvas(ARM_W, ARM_H)
    sx, sy = shoulder[0] + ARM_OX, shoulder[1] + ARM_OY
    hx, hy = hand[0] + ARM_OX, hand[1] + ARM_OY
    limb = line(sx + 0.5, sy + 1.0, hx + 0.5, hy + 0.5, 3.0)
    ball = ellipse(sx + 1.0, sy + 1.0, 2.4, 2.4)
    mitt = ellipse(hx + 0.5, hy + 0.5, 2.6, 2.6)
    shade(c, limb, "4", "3", "5")
    shade(c, ball, "3", "1", "5")
    shade(c, mitt, "2", "w", "4", "w")
    c.outline("k")
    return c


def weapon_frames():
    frames = []
    for hand, bc in POSES:
        c = Canvas(ARM_W, ARM_H)
        ang = math.atan2(hand[1] - bc[1], hand[0] - bc[0])
        b = bag(ang)
        c.paste(b, ARM_OX + bc[0] - 7, ARM_OY + bc[1] - 7)
        frames.append(c)
    return frames


def crop(frames, origin):
    """Trims the shared empty border of a set of frames, keeping the origin in place."""
    xs, ys = [], []
    for f in frames:
        for x, y in f.opaque():
            xs.append(x)
            ys.append(y)
    x0, y0, x1, y1 = min(xs), min(ys), max(xs), max(ys)
    out = []
    for f in frames:
        c = Canvas(x1 - x0 + 1, y1 - y0 + 1)
        for x, y in f.opaque():
            c.set(x - x0, y - y0, f.get(x, y))
        out.append(c)
    return out, (origin[0] - x0, origin[1] - y0)


QUESTION = """
.kkkkk.
kCCCCCk
kCkkkCCk
.k..kCCk
...kCCk.
..kCCk..
..kCCk..
...kk...
..kCCk..
..kCCk..
...kk...
"""


def place(dst, part, origin, x, y, mirror=False):
    if mirror:
        part = part.mirrored()
        origin = (part.w - origin[0], origin[1])
    dst.paste(part, int(math.floor(x - origin[0])), int(math.floor(y - origin[1])))


def drop_bass_preview():
    """Every rig part stacked by the game's rules, then flooded dark: a character still to come."""
    c = Canvas(48, 64)
    x, y = 24, 40
    hy = y - BODY_H / 2 - 2
    rh, ro = crop([arm(h) for h, _ in POSES], (ARM_OX, ARM_OY))
    lh, lo = crop([arm(POSES[0][0])], (ARM_OX, ARM_OY))
    place(c, neck(), (4, 1), x, hy + 1)
    place(c, feet(), (11, 2), x, round(y + 1 + BODY_H / 2))
    place(c, head(), (10, 18), x, hy)
    place(c, body(), (11, 10), x, y)
    place(c, headphones(), (13, 13), x, hy - 8)
    place(c, lh[0], lo, x - BODY_W / 2, y - 6, mirror=True)
    place(c, rh[0], ro, x + BODY_W / 2, y - 6)
    shape = c.opaque()
    out = Canvas(c.w, c.h)
    shade(out, shape, "N", "v", "N")
    out.outline("K")
    q = Canvas.parse(QUESTION)
    out.paste(q, x - 4, int(hy) - 14)
    (frame,), o = crop([out], (x, y))
    return frame, o


def main():
    write_sprite("bot_body", [body()], (11, 10), comment="bot torso, tinted by the character colour")
    write_sprite("bot_head", [head()], (10, 18), comment="bot head with its dark face screen; origin at the bottom centre")
    write_sprite("bot_neck", [neck()], (4, 1), comment="bot neck, shows between head and body")
    write_sprite("bot_feet", [feet()], (11, 2), comment="bot legs and boots; the boots' soles sit on the roof")
    write_sprite("bot_eyes", [eyes()], (6, 3), comment="bot eyes glowing on the face screen")
    write_sprite("bot_mouth", mouths(), (4, 4), comment="bot mouth: a grinning, chattering loop")
    write_sprite("bot_eyes_bacon", [eyes_bacon()], (7, 3), comment="Bacon Bot's eyes: two fried eggs")
    write_sprite("bot_mouth_bacon", mouths_bacon(), (6, 5), comment="Bacon Bot's mouth: a wiggling rasher")
    write_sprite("bot_headphones", [headphones()], (13, 13), comment="bot headphones")
    hp, o = headphones_tmnt()
    write_sprite("bot_headphones_tmnt", [hp], o, comment="red mask band with tails, worn where the headphones go")
    write_sprite("bot_panel", [panel_standard()], (6, 5), comment="standard chest panel: lights and a speaker grille")
    write_sprite("bot_panel_tmnt", [panel_tmnt()], (8, 6), comment="plastron chest plate")
    write_sprite("bot_panel_ms_may", [panel_ms_may()], (6, 5), comment="heart chest light")
    write_sprite("bot_panel_zombie", [panel_zombie()], (6, 5), comment="torn, rotten chest plate")
    write_sprite("bot_mouth_blood", [mouth_blood()], (4, 4), comment="drips at the zombie's mouth corners")
    sh, o = shell()
    write_sprite("bot_shell", [sh], o, comment="shell rim showing round the body")
    write_sprite("bot_belt", [belt()], (12, 3), comment="belt with a buckle")
    write_sprite("bot_bow", [pad_right(bow(), 2)], (14, 0), comment="hair bow, sits on the top right of the head")

    right = [arm(h) for h, _ in POSES]
    frames, o = crop(right + weapon_frames(), (ARM_OX, ARM_OY))
    n = len(POSES)
    write_sprite("bot_hand_right", frames[:n], o, comment="throwing arm, origin at the shoulder")
    write_sprite("bot_weapon", frames[n:], o, comment="the bag in the throwing hand: rest, swing, release")
    left, lo = crop([arm(POSES[0][0])], (ARM_OX, ARM_OY))
    write_sprite("bot_hand_left", left, lo, comment="resting arm, origin at the shoulder; the game mirrors it")

    pv, o = drop_bass_preview()
    write_sprite("bot_drop_bass_preview", [pv], o, comment="a locked character: a dark bot outline with a question mark")

    rot = [bag(-math.pi / 2 + i * 2 * math.pi / 8) for i in range(8)]
    write_sprite("weapon_bag_rotate", rot, (7, 7), comment="thrown bag, tumbling")
    fall = [bag(-math.pi / 2 + a) for a in (0.0, 0.18, 0.0, -0.18)]
    write_sprite("weapon_bag", fall, (7, 7), comment="bag falling, wobbling on its way down")


if __name__ == "__main__":
    main()
