#!/usr/bin/python3
"""Writes the jetpack robots: the baddie_ rig parts and the parts of each baddie kind.

Authored facing left (the face toward -x, the jetpack on the +x side); the game mirrors them.
"""
import math

from actors_lib import Canvas, ellipse, line, rect, rrect, poly, shade, write_sprite


def body(w=18, h=16, bulky=False):
    c = Canvas(w, h)
    m = rrect(1, 1, w - 2, h - 2, 2)
    shade(c, m, "2", "w", "4", "w")
    side = w - 6
    # the far side of the box turns away from the light
    for x, y in m:
        if x > side:
            c.set(x, y, "5" if (x + 1, y) in m and (x, y + 1) in m else "6")
        elif x == side:
            c.set(x, y, "3")
    for x in range(2, side):
        c.set(x, h - 4, "4")
        c.set(x, h - 3, "3")
    if bulky:
        # armour plates over the shoulders
        for x in range(2, side):
            c.set(x, 4, "4")
        for x, y in ((2, 2), (side - 2, 2), (2, h - 6), (side - 2, h - 6)):
            c.set(x, y, "w")
            c.set(x + 1, y + 1, "5")
    else:
        for x, y in ((2, 2), (side - 2, 2)):
            c.set(x, y, "w")
            c.set(x + 1, y + 1, "5")
    c.outline("k")
    return c


def head(w=16, h=12):
    c = Canvas(w, h)
    m = rrect(1, 1, w - 2, h - 2, 2)
    shade(c, m, "2", "w", "4", "w")
    side = w - 5
    for x, y in m:
        if x > side:
            c.set(x, y, "5" if (x + 1, y) in m and (x, y + 1) in m else "6")
        elif x == side:
            c.set(x, y, "3")
    visor = rrect(1, 3, side - 1, 8, 1)
    for x, y in visor:
        c.set(x, y, "8")
    for x in range(2, side - 1):
        c.set(x, 2, "5")
    c.set(side - 2, 4, "6")
    c.set(side - 3, 4, "7")
    c.outline("k")
    return c


def neck():
    c = Canvas(6, 3)
    for y in range(3):
        c.set(0, y, "k")
        c.set(5, y, "k")
        for x in range(1, 5):
            c.set(x, y, "3" if y == 0 else "5")
    c.set(1, 1, "4")
    return c


def feet():
    c = Canvas(16, 7)
    front = rect(4, 0, 5, 1) | rrect(2, 2, 7, 4, 1) | {(1, 4), (2, 5), (3, 5), (4, 5)}
    back = rect(11, 0, 12, 1) | rrect(10, 2, 13, 3, 1) | {(9, 3), (10, 4), (11, 4)}
    shade(c, back, "5", "4", "6")
    shade(c, front, "3", "1", "5")
    c.outline("k")
    return c


def arm(shoulder, hand, w, h, mitt_r=2.3, fist=False):
    c = Canvas(w, h)
    limb = line(shoulder[0], shoulder[1], hand[0], hand[1], 2.6)
    ball = ellipse(shoulder[0], shoulder[1], 2.0, 2.0)
    mitt = ellipse(hand[0], hand[1], mitt_r, mitt_r)
    shade(c, limb, "4", "3", "5")
    shade(c, ball, "3", "1", "5")
    shade(c, mitt, "2", "w", "4", "w")
    if fist:
        c.set(int(hand[0]) - 1, int(hand[1]), "5")
        c.set(int(hand[0]), int(hand[1]), "5")
    c.outline("k")
    return c


def hand_right():
    # front arm hangs a little forward; origin at the shoulder top (5, 0)
    return arm((5.0, 2.0), (2.5, 10.5), 8, 15), (5, 0)


def hand_right_2():
    # front arm raised forward with a gripping fist about (-7, -4) from the shoulder
    return arm((9.0, 7.5), (3.5, 4.0), 12, 11, 2.6, fist=True), (10, 6)


def hand_left():
    # back arm, drawn over the jetpack side
    return arm((1.5, 2.0), (3.5, 10.5), 8, 15), (1, 0)


def hand_left_zombie():
    c = arm((1.5, 2.0), (4.0, 9.5), 9, 15, 2.0)
    # torn sleeve and a bare finger bone sticking out of the stump
    for x, y in ((3, 6), (4, 7), (2, 7)):
        c.set(x, y, "7")
    for x, y in ((5, 12), (5, 13), (3, 13)):
        c.set(x, y, "w")
    c.set(6, 12, "k")
    c.set(6, 13, "k")
    c.set(5, 14, "k")
    c.set(2, 13, "k")
    c.set(3, 14, "k")
    return c, (1, 0)


def eyes():
    """Angry glowing eyes; the far eye is smaller in the turned face."""
    return Canvas.parse(
        """
RR......R
RwRR..RwR
.RRR..RR.
"""
    )


def eyes_2():
    """Shifty eyes under heavy lids, glancing sideways."""
    return Canvas.parse(
        """
7777..77.
wwKw.wKw.
.www..ww.
"""
    )


def eyes_zombie():
    """One bulging, one drooping: real colours."""
    return Canvas.parse(
        """
.YYY.....
YYYYk.kk.
YrKYk.YY.
.YYk..rk.
"""
    )


def mouth():
    """A grimace of square teeth."""
    return Canvas.parse(
        """
kkkkkk
w3w3w3
"""
    )


def headphones(accent="P", hi="Y"):
    c = Canvas(18, 14)
    band_out = ellipse(9.5, 8.0, 8.3, 7.2)
    band_in = ellipse(9.5, 8.6, 7.2, 6.4)
    band = {(x, y) for x, y in band_out - band_in if y <= 6 and x >= 2}
    for x, y in band:
        c.set(x, y, "6")
    for x, y in band:
        if (x, y - 1) not in band and y < 3:
            c.set(x, y, "4")
    cup = rrect(13, 4, 17, 12, 2)
    shade(c, cup, "7", "5", "8")
    for y in range(6, 11):
        c.set(15, y, accent)
    c.set(15, 6, hi)
    c.outline("k")
    return c


def jetpack():
    c = Canvas(13, 16)
    tank = rrect(3, 1, 11, 11, 2)
    shade(c, tank, "2", "w", "4", "w")
    for x in range(4, 11):
        c.set(x, 3, "5")
        c.set(x, 4, "3")
    # gauge light
    c.set(6, 7, "w")
    c.set(7, 7, "3")
    nozzle = rect(7, 12, 10, 13) | rect(6, 14, 11, 14)
    shade(c, nozzle, "6", "5", "7")
    # strap to the back
    for x in range(0, 3):
        c.set(x, 5, "4")
        c.set(x, 6, "6")
    c.outline("k")
    return c


def flame_frames():
    shapes = [(5.0, 0.0, 10), (5.0, 0.6, 8), (6.0, -0.6, 11), (4.4, 0.3, 7)]
    frames = []
    for f, (wid, lean, hgt) in enumerate(shapes):
        c = Canvas(8, 13)
        cx = 4.0
        outer = set()
        for y in range(hgt):
            t = y / float(hgt)
            half = wid / 2.0 * (1 - t) ** 0.8 + 0.3
            mid = cx + lean * t * 2
            for x in range(8):
                if abs(x + 0.5 - mid) <= half:
                    outer.add((x, y))
        for x, y in outer:
            c.set(x, y, "o")
        for x, y in outer:
            if (x - 1, y) in outer and (x + 1, y) in outer and y < hgt * 0.75:
                c.set(x, y, "O")
        for x, y in outer:
            if (x - 1, y) in outer and (x + 1, y) in outer and (x, y + 2) in outer and y < hgt * 0.45:
                c.set(x, y, "Y")
        for x in range(8):
            if c.get(x, 0) != ".":
                c.set(x, 0, "w" if 2 < x < 5 else "Y")
        # a spark trailing below
        sy = hgt + 1 - (f % 2)
        c.set(int(cx + (f - 1.5)), min(12, sy), "y")
        frames.append(c)
    return frames


# --- kinds --------------------------------------------------------------------------

def rhino_head():
    """Bare hide instead of a visor: the rhino's face is drawn over it."""
    c = Canvas(16, 12)
    m = rrect(1, 1, 14, 10, 2)
    shade(c, m, "2", "w", "4", "w")
    side = 11
    for x, y in m:
        if x > side:
            c.set(x, y, "5" if (x + 1, y) in m and (x, y + 1) in m else "6")
        elif x == side:
            c.set(x, y, "3")
    # brow ridge and wrinkles of the hide
    for x in range(2, 10):
        c.set(x, 3, "4")
    c.set(3, 8, "4")
    c.set(4, 9, "4")
    # ears stand up at the back
    for x, y in ((11, 0), (12, 0)):
        c.set(x, y, "3")
    c.outline("k")
    return c


RHINO_FACE_PALETTE = {"A": "51d799", "B": "46b983", "D": "358e65"}


def rhino_face():
    """Eyes, a snout pushing forward out of the head and the horn on it; real colours."""
    return Canvas.parse(
        """
..kk..........
.kYk..........
.kYsk.........
.kYsk.........
..kYsk........
..kYssk..kkk..
.kYsssSk.kwRk.
kABBBBBDk.kk..
kABBBBBBDk....
kBkBBBBBDk....
kBBBBBBBDk....
.kBBBBBDDk....
.kDkkkDDk.....
..kk..kk......
"""
    )


def rhino_hand(front):
    if front:
        c = arm((5.0, 2.0), (2.5, 10.5), 9, 16, 2.8)
        return c, (5, 0)
    c = arm((1.5, 2.0), (3.5, 10.5), 9, 16, 2.8)
    return c, (1, 0)


def rhino_feet():
    c = Canvas(18, 7)
    front = rect(4, 0, 6, 1) | rrect(2, 2, 8, 4, 1) | {(1, 4), (2, 5), (3, 5), (4, 5), (5, 5)}
    back = rect(12, 0, 13, 1) | rrect(11, 2, 15, 3, 1) | {(10, 3), (11, 4), (12, 4)}
    shade(c, back, "5", "4", "6")
    shade(c, front, "3", "1", "5")
    c.outline("k")
    return c


def rhino_neck():
    c = Canvas(8, 3)
    for y in range(3):
        c.set(0, y, "k")
        c.set(7, y, "k")
        for x in range(1, 7):
            c.set(x, y, "3" if y == 0 else "5")
    return c


def rhino_panel():
    return Canvas.parse(
        """
.kkkkkkkk.
k66666665k
k6w3k3w6k.
k63kwk36k.
k6k3w3k6k.
k66666665k
.kkkkkkkk.
"""
    )


def panel():
    return Canvas.parse(
        """
.kkkkkkk.
k7777777k
k7wk3k57k
k6666666k
k6w33336k
k6355556k
.kkkkkkk.
"""
    )


def jason_head():
    """A pale goalie-style mask with breathing holes and red chevrons; real colours."""
    c = Canvas(16, 12)
    m = rrect(1, 1, 14, 10, 2)
    shade(c, m, "1", "w", "3", "w")
    for x, y in m:
        if x > 11:
            c.set(x, y, "7" if (x + 1, y) in m else "8")
        elif x == 11:
            c.set(x, y, "4")
    # strap round the back of the head
    for x in range(11, 15):
        c.set(x, 3, "6")
    for x, y in rect(1, 4, 3, 6) | rect(6, 4, 7, 6):
        c.set(x, y, "K")
    c.set(1, 4, "k")
    for x, y in ((2, 8), (4, 8), (6, 8), (8, 8), (3, 9), (5, 9), (7, 9), (9, 2), (9, 6)):
        c.set(x, y, "5")
    for x, y in ((3, 2), (4, 3), (5, 2), (8, 2), (9, 3), (10, 2), (4, 7), (9, 7)):
        c.set(x, y, "r")
    c.outline("k")
    return c


def jason_face():
    return Canvas.parse(
        """
w3w..w3
3ww..3w
"""
    )


def jason_panel():
    return Canvas.parse(
        """
.kkkkkkk.
k6666666k
k6w6w6w6k
k6w6w6w6k
k6w6w6w6k
k6666666k
.kkkkkkk.
"""
    )


def jason_weapon():
    """A long chopping blade, the grip at the origin so the fist closes round it."""
    c = Canvas(9, 20)
    blade = poly([(2.0, 13.0), (6.2, 13.0), (8.6, 3.0), (7.6, 0.2), (3.2, 1.6)])
    shade(c, blade, "2", "w", "4", "w")
    for x, y in blade:
        if (x + 1, y) not in blade:
            c.set(x, y, "5")
    for x, y in rect(3, 13, 5, 13):
        c.set(x, y, "6")
    grip = rect(4, 14, 5, 18)
    for x, y in grip:
        c.set(x, y, "S" if x == 4 else "m")
    c.outline("k")
    return c, (4, 15)


def filthy_weapon():
    """A gentleman's walking cane with a gold knob."""
    c = Canvas(9, 26)
    shaft = rect(5, 4, 5, 24)
    hook = line(5.5, 4.5, 5.5, 1.8, 1.6) | line(5.5, 1.5, 2.5, 1.5, 1.6) | line(2.0, 1.8, 2.0, 4.0, 1.6)
    for x, y in hook | shaft:
        c.set(x, y, "p")
    for x, y in shaft:
        if y % 5 == 0:
            c.set(x, y, "P")
    for x, y in rect(1, 3, 2, 4):
        c.set(x, y, "y")
    c.set(1, 3, "Y")
    for x, y in rect(5, 23, 5, 24):
        c.set(x, y, "y")
    c.outline("k")
    return c, (5, 5)


def filthy_eye_patch():
    """A gold-rimmed monocle on a chain over the near eye."""
    return Canvas.parse(
        """
.kkkk.
kyYYyk
kYCcok
kyccok
kyooyk
.kkkyk
....yk
....ky
.....y
.....k
"""
    )


def zombie_panel():
    return Canvas.parse(
        """
.kkkk.kk.
kEEeek.kk
kEeKKKkek
kEKrKyKek
keKrKKGek
kSeKKkeSk
.kkkkkkk.
"""
    )


def zombie_blood():
    return Canvas.parse(
        """
......
5.3..5
3.3..3
5.5...
..3...
..5...
"""
    )


def crop_frames(frames, origin):
    xs, ys = [], []
    for f in frames:
        for x, y in f.opaque():
            xs.append(x)
            ys.append(y)
    x0, y0 = min(xs), min(ys)
    x1, y1 = max(xs), max(ys)
    out = []
    for f in frames:
        c = Canvas(x1 - x0 + 1, y1 - y0 + 1)
        for x, y in f.opaque():
            c.set(x - x0, y - y0, f.get(x, y))
        out.append(c)
    return out, (origin[0] - x0, origin[1] - y0)


def bounds(c):
    pts = c.opaque()
    return min(x for x, _ in pts), min(y for _, y in pts), max(x for x, _ in pts), max(y for _, y in pts)


def rig_box(kinds):
    """Bounds of every drawn rig in both facings, relative to the body centre, as the game places parts."""
    lo_x = lo_y = 10 ** 6
    hi_x = hi_y = -(10 ** 6)
    for k in kinds:
        bw, bh = k["body"][0].w, k["body"][0].h
        hh = k["head"][0].h
        for gap in k["gaps"]:
            hc = -bh / 2 - hh / 2 - gap
            hb = -bh / 2 - gap
            for s in (1, -1):
                at = {
                    "flame": (15 * s, 8), "jetpack": ((math.ceil(bw / 2) - 3) * s, -3), "neck": (0, hb),
                    "feet": (0, bh / 2), "hr": (-bw / 2 * s, -bh / 2), "head": (0, hc), "body": (0, 0),
                    "phones": (-s, hc - 9), "eyes": (-3 * s, hc - 2), "mouth": (-3 * s, hb - 5),
                    "panel": (-3 * s, 0), "hl": (bw / 2 * s, -bh / 2), "face": (-3 * s, hc - 2),
                    "jason_w": (-s * (bw / 2 + 7), hc + 2), "jface": (-3 * s, hc), "blood": (-3 * s, hb - 5),
                    "filthy_w": (-s * (bw / 2 + 6), hc), "patch": (-6 * s, hc - 4),
                }
                for slot, part in k.items():
                    if slot == "gaps":
                        continue
                    c, o = part
                    px, py = at[slot]
                    x0, y0, x1, y1 = bounds(c)
                    if s > 0:
                        ax0, ax1 = px + x0 - o[0], px + x1 - o[0]
                    else:
                        ax0, ax1 = px - x1 + o[0] - 1, px - x0 + o[0] - 1
                    lo_x = min(lo_x, math.floor(ax0))
                    hi_x = max(hi_x, math.ceil(ax1))
                    lo_y = min(lo_y, math.floor(py + y0 - o[1]))
                    hi_y = max(hi_y, math.ceil(py + y1 - o[1]))
    return lo_x, lo_y, hi_x, hi_y


def mask(kinds):
    x0, y0, x1, y1 = rig_box(kinds)
    c = Canvas(x1 - x0 + 1, y1 - y0 + 1)
    for x, y in rect(0, 0, c.w - 1, c.h - 1):
        c.set(x, y, "w")
    return c, (-x0, -y0)


def main():
    write_sprite("baddie_body", [body()], (9, 8), comment="baddie torso in three-quarter view")
    write_sprite("baddie_head", [head()], (8, 6), comment="baddie head with a visor; origin at the centre")
    write_sprite("baddie_neck", [neck()], (3, 0), comment="baddie neck")
    write_sprite("baddie_feet", [feet()], (8, 0), comment="dangling feet, origin at the top centre")
    c, o = hand_right()
    write_sprite("baddie_hand_right", [c], o, comment="front arm hanging, origin at the shoulder top")
    c, o = hand_right_2()
    write_sprite("baddie_hand_right_2", [c], o, comment="front arm raised, fist gripping")
    c, o = hand_left()
    write_sprite("baddie_hand_left", [c], o, comment="back arm hanging, origin at the shoulder top")
    write_sprite("baddie_eyes", [eyes()], (4, 1), comment="angry glowing eyes")
    write_sprite("baddie_eyes_2", [eyes_2()], (4, 1), comment="shifty half-lidded eyes")
    write_sprite("baddie_mouth", [mouth()], (3, 1), comment="gritted teeth")
    write_sprite("baddie_panel", [panel()], (4, 3), comment="baddie chest panel")
    write_sprite("baddie_headphones", [headphones()], (9, 0), comment="baddie headphones, the near cup on the side of the head")
    write_sprite("baddie_jetpack", [jetpack()], (0, 5), comment="jetpack, origin at its inner side against the back")
    write_sprite("baddie_jetpack_flame", flame_frames(), (4, 0), comment="jetpack exhaust flicker, origin at the top centre")
    filler = Canvas(1, 1)
    write_sprite("baddie_filler", [filler], (0, 0), comment="an empty part for slots a kind leaves out")
    write_sprite("check", [filler], (0, 0), comment="empty placeholder")

    write_sprite("rhino_body", [body(20, 18, bulky=True)], (10, 9), comment="rhino torso, bulkier")
    write_sprite("rhino_head", [rhino_head()], (8, 6), comment="rhino head; the face and horn come separately")
    write_sprite("rhino_neck", [rhino_neck()], (4, 0), comment="rhino neck")
    write_sprite("rhino_feet", [rhino_feet()], (9, 0), comment="rhino feet")
    write_sprite("rhino_panel", [rhino_panel()], (5, 3), comment="rhino chest panel")
    c, o = rhino_hand(True)
    write_sprite("rhino_hand_right", [c], o, comment="rhino front arm")
    c, o = rhino_hand(False)
    write_sprite("rhino_hand_left", [c], o, comment="rhino back arm")
    write_sprite("rhino_headphones", [headphones("O", "Y")], (9, 0), comment="rhino headphones")
    write_sprite("rhino_face", [rhino_face()], (9, 6), palette=RHINO_FACE_PALETTE,
                 comment="rhino eyes, snout and horn; the snout matches the tinted hide")

    write_sprite("jason_head", [jason_head()], (8, 6), comment="pale masked head")
    write_sprite("bot_iso_face_jason", [jason_face()], (4, 1), comment="eyes glowing through the mask")
    write_sprite("jason_panel", [jason_panel()], (4, 3), comment="vent panel, tinted green")
    c, o = jason_weapon()
    write_sprite("jason_weapon", [c], o, comment="chopping blade")

    write_sprite("zombie_panel", [zombie_panel()], (4, 3), comment="rotten chest plate")
    write_sprite("zombie_eyes", [eyes_zombie()], (4, 2), comment="mismatched zombie eyes")
    c, o = hand_left_zombie()
    write_sprite("zombie_hand_left", [c], o, comment="ragged back arm")
    write_sprite("zombie_blood", [zombie_blood()], (3, 1), comment="drool and drips under the mouth")

    c, o = filthy_weapon()
    write_sprite("filthy_weapon", [c], o, comment="walking cane")
    write_sprite("filthy_eye_patch", [filthy_eye_patch()], (2, 0), comment="monocle on a chain")

    flames = Canvas(8, 13)
    for f in flame_frames():
        flames.paste(f, 0, 0)
    std = dict(
        flame=(flames, (4, 0)), jetpack=(jetpack(), (0, 5)), neck=(neck(), (3, 0)), feet=(feet(), (8, 0)),
        hr=hand_right(), head=(head(), (8, 6)), body=(body(), (9, 8)), phones=(headphones(), (9, 0)),
        eyes=(eyes(), (4, 1)), mouth=(mouth(), (3, 1)), panel=(panel(), (4, 3)), hl=hand_left(), gaps=(2, 3),
    )
    kinds = [std]
    kinds.append(dict(std, neck=(rhino_neck(), (4, 0)), feet=(rhino_feet(), (9, 0)), hr=rhino_hand(True),
                      head=(rhino_head(), (8, 6)), body=(body(20, 18, bulky=True), (10, 9)),
                      phones=(headphones("O", "Y"), (9, 0)), panel=(rhino_panel(), (5, 3)), hl=rhino_hand(False),
                      face=(rhino_face(), (9, 6)), gaps=(2,)))
    kinds.append(dict(std, hr=hand_right_2(), head=(jason_head(), (8, 6)), jason_w=jason_weapon(),
                      jface=(jason_face(), (4, 1)), gaps=(2,)))
    kinds.append(dict(std, hr=hand_right_2(), hl=hand_left_zombie(), eyes=(eyes_zombie(), (4, 2)),
                      blood=(zombie_blood(), (3, 1)), gaps=(2,)))
    kinds.append(dict(std, hr=hand_right_2(), filthy_w=filthy_weapon(), patch=(filthy_eye_patch(), (2, 0)), gaps=(2,)))
    c, o = mask(kinds)
    write_sprite("baddie_mask", [c], o, bbox=(0, 0, c.w - 1, c.h - 1),
                 comment="baddie collision box: every kind's rig in both facings, never drawn")


if __name__ == "__main__":
    main()
