#!/usr/bin/python3
"""Writes the pickups, the warning mark, the tutorial hand and the aim-assist beam."""
import math

from actors_lib import Canvas, ellipse, line, poly, rect, rrect, shade, write_sprite
from actors_bot import bag


def parts(size, layers, crease="4", outline="k"):
    """Paints shapes back to front; where a shape lies over an earlier one a crease line keeps them apart."""
    c = Canvas(*size)
    done = set()
    for mask, base, hi, sh in layers:
        mask = set(mask)
        shade(c, mask, base, hi, sh)
        if crease:
            for x, y in mask:
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    p = (x + dx, y + dy)
                    if p in done and p not in mask:
                        c.set(x, y, crease)
                        break
        done |= mask
    if outline:
        c.outline(outline)
    return c


def pie():
    c = Canvas(20, 16)
    tin = ellipse(10, 10.5, 9.0, 4.6)
    shade(c, tin, "E", "2", "e")
    top = ellipse(10, 8.0, 8.6, 5.2)
    shade(c, top, "r", "R", "r")
    # lattice crust over the cherry filling
    for x, y in top:
        if (x + y) % 4 == 0 or (x - y) % 4 == 0:
            c.set(x, y, "O" if x + y < 18 else "o")
    rim = top - ellipse(10, 8.0, 7.2, 4.0)
    for x, y in rim:
        c.set(x, y, "O" if y < 8 else "o")
    for x, y in ((5, 4), (6, 4), (4, 5)):
        c.set(x, y, "Y")
    c.outline("k")
    return c


def pizza():
    c = Canvas(18, 18)
    slice_m = poly([(1.5, 3.5), (16.5, 3.5), (9.0, 17.0)])
    shade(c, slice_m, "y", "Y", "o")
    crust = rrect(1, 1, 16, 4, 2)
    shade(c, crust, "O", "Y", "o")
    for x in range(3, 15, 3):
        c.set(x, 2, "S")
    for cx, cy in ((6, 7), (11, 8), (9, 12)):
        shade(c, ellipse(cx, cy, 1.6, 1.6), "r", "R", "r")
    # melted cheese drip
    c.set(13, 9, "y")
    c.set(13, 10, "o")
    c.outline("k")
    return c


def flashlight():
    c = Canvas(20, 20)
    body = line(4.0, 15.5, 12.0, 7.5, 4.6)
    shade(c, body, "b", "B", "p")
    head = line(12.0, 7.5, 14.5, 5.0, 7.0)
    shade(c, head, "3", "w", "5")
    lens = line(14.4, 4.6, 15.8, 3.2, 5.0) & line(14.9, 4.1, 15.3, 3.7, 7.0)
    for x, y in lens:
        c.set(x, y, "Y")
    c.set(15, 3, "w")
    # grip ribs and the switch
    for t in (0.35, 0.5, 0.65):
        x, y = 4 + 8 * t, 15.5 - 8 * t
        c.set(int(x) + 1, int(y) + 1, "p")
    c.set(9, 9, "R")
    c.outline("k")
    # a glint of light from the lens
    for x, y in ((18, 1), (17, 0), (19, 2)):
        c.set(x, y, "Y")
    return c


def soda():
    c = Canvas(14, 20)
    can = rrect(2, 2, 11, 18, 2)
    shade(c, can, "R", "P", "r")
    for x in range(2, 12):
        c.set(x, 2, "3")
        c.set(x, 3, "2")
        c.set(x, 17, "4")
        c.set(x, 18, "5")
    c.set(2, 2, ".")
    c.set(11, 2, ".")
    # a white wave across the label
    for x in range(2, 12):
        y = int(round(10 + 1.6 * math.sin((x - 2) * 0.8)))
        c.set(x, y, "w")
        c.set(x, y + 1, "1" if x < 7 else "3")
    for y in range(5, 16):
        c.set(4, y, "P" if c.get(4, y) == "R" else c.get(4, y))
    # ring pull
    c.set(6, 1, "4")
    c.set(7, 1, "4")
    c.set(6, 0, "k")
    c.set(7, 0, "k")
    c.outline("k")
    return c


def boot_frames():
    frames = []
    for f in range(4):
        lift = [0, -2, -3, -1][f]
        c = Canvas(22, 20)
        wing = set()
        # three feathers fanning back from the heel, flapping
        for i, (ln, ang) in enumerate(((8.0, 2.6), (7.0, 2.95), (5.5, 3.3))):
            a = ang + lift * 0.12
            x1 = 6.5 + math.cos(a) * ln
            y1 = 8.0 + math.sin(a) * ln * -1.0 + lift * 0.3
            wing |= line(6.5, 8.5 + i, x1, y1 + i * 1.5, 2.4)
        shade(c, wing, "1", "w", "C")
        for x, y in wing:
            if (x, y + 1) not in wing:
                c.set(x, y, "c")
        shaft = rrect(6, 3, 12, 13, 1)
        foot = rrect(6, 10, 19, 15, 2)
        sole = rect(5, 15, 20, 16)
        shade(c, shaft | foot, "R", "P", "r")
        for x, y in sole:
            c.set(x, y, "w" if y == 15 else "3")
        c.set(5, 16, ".")
        c.set(20, 16, ".")
        for x in range(6, 13):
            c.set(x, 3, "w")
        for y in (6, 8, 10):
            c.set(11, y, "w")
            c.set(12, y + 1, "w")
        c.set(16, 11, "P")
        c.set(17, 11, "P")
        c.outline("k")
        # speed streaks
        for y, ln in ((18, 3), (12, 2)):
            for x in range(0, ln):
                c.set(x + (f % 2), y, "C")
        frames.append(c)
    return frames


def reload_frames():
    """Two arrows chasing round a bag; a light runs along them instead of turning the pixels."""
    n = 6
    ring = set()
    for y in range(20):
        for x in range(20):
            d = math.hypot(x + 0.5 - 10, y + 0.5 - 10)
            a = math.atan2(y + 0.5 - 10, x + 0.5 - 10)
            if 6.9 <= d <= 9.0:
                ring.add((x, y, a))
    arcs = []
    for k in range(2):
        start = -math.pi + 0.35 + k * math.pi
        arc = {(x, y): (a - start) % (2 * math.pi) for x, y, a in ring if (a - start) % (2 * math.pi) < 2.2}
        tip_a = start + 2.2
        tip = (10 + math.cos(tip_a + 0.75) * 7.9, 10 + math.sin(tip_a + 0.75) * 7.9)
        b1 = (10 + math.cos(tip_a) * 4.6, 10 + math.sin(tip_a) * 4.6)
        b2 = (10 + math.cos(tip_a) * 11.4, 10 + math.sin(tip_a) * 11.4)
        head = poly([tip, b1, b2])
        for p in head:
            arc.setdefault(p, 2.3)
        arcs.append(arc)
    frames = []
    for f in range(n):
        c = Canvas(20, 20)
        c.paste(bag(-math.pi / 2, 12), 4, 4)
        allm = set()
        for arc in arcs:
            allm |= set(arc)
        shade(c, allm, "G", "G", "g")
        for arc in arcs:
            lit = (f / n) * 2.5
            for p, t in arc.items():
                if abs(t - lit) < 0.45:
                    c.set(p[0], p[1], "Y")
        c.outline("k", mask=c.opaque())
        frames.append(c)
    return frames


def coin_frames():
    frames = []
    r = 7.0
    starp = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = 3.4 if i % 2 == 0 else 1.5
        starp.append((math.cos(a) * rr, math.sin(a) * rr))
    for f in range(8):
        c = Canvas(16, 16)
        k = math.cos(f * math.pi / 8)
        wf = max(abs(k), 0.16)
        face = set()
        for y in range(16):
            for x in range(16):
                u = (x + 0.5 - 8) / wf
                v = y + 0.5 - 8
                if u * u + v * v <= r * r:
                    face.add((x, y))
        shade(c, face, "y", "Y", "o")
        for x, y in face:
            u = (x + 0.5 - 8) / wf
            v = y + 0.5 - 8
            d = math.hypot(u, v)
            if wf < 0.3:
                c.set(x, y, "O" if x < 8 else "o")
            elif 4.9 < d < 5.9:
                c.set(x, y, "o")
            elif poly_inside(starp, u, v):
                c.set(x, y, "O" if v < 0 else "o")
        # the shine sweeps across as it turns
        sx = int(8 + (f - 3.5) * wf * 1.5)
        for x, y in ((sx - 2, 4), (sx - 3, 5)):
            if (x, y) in face:
                c.set(x, y, "w")
        c.outline("k")
        frames.append(c)
    return frames


def poly_inside(pts, x, y):
    from actors_lib import inside
    return inside(pts, x, y)


def freeze():
    c = Canvas(20, 20)
    cube = rrect(1, 1, 18, 18, 3)
    shade(c, cube, "B", "C", "b")
    inner = rrect(3, 3, 16, 16, 2)
    for x, y in inner:
        c.set(x, y, "c" if x + y < 17 else "B")
    # snowflake frozen inside
    flake = set()
    for i in range(3):
        a = i * math.pi / 3
        dx, dy = math.cos(a) * 5.5, math.sin(a) * 5.5
        flake |= line(10 - dx, 10 - dy, 10 + dx, 10 + dy, 1.2)
        for s in (-1, 1):
            bx, by = 10 + s * dx * 0.6, 10 + s * dy * 0.6
            for b in (-0.9, 0.9):
                ex = bx + s * math.cos(a + b) * 2.2
                ey = by + s * math.sin(a + b) * 2.2
                flake |= line(bx, by, ex, ey, 1.0)
    for x, y in flake:
        c.set_if(x, y, "w")
    for x, y in ((3, 3), (4, 3), (3, 4), (5, 3)):
        c.set(x, y, "w")
    c.outline("k")
    return c


def repair():
    c = Canvas(20, 20)
    handle = line(4.0, 16.0, 12.5, 7.5, 3.2)
    box = ellipse(3.6, 16.4, 2.9, 2.9)
    jaw = ellipse(14.2, 5.8, 4.6, 4.6)
    slot = line(14.6, 5.4, 19.5, 0.5, 2.6) | ellipse(14.4, 5.6, 1.5, 1.5)
    metal = (handle | box | jaw) - slot
    shade(c, metal, "3", "w", "5")
    for x, y in ellipse(3.6, 16.4, 1.0, 1.0):
        c.set(x, y, ".")
    grip = line(6.2, 13.8, 10.0, 10.0, 3.4)
    shade(c, grip, "o", "O", "r")
    c.outline("k")
    return c


def laser():
    c = Canvas(20, 20)
    ring = ellipse(10, 10, 8.0, 8.0) - ellipse(10, 10, 5.6, 5.6)
    shade(c, ring, "R", "P", "r")
    ticks = rect(9, 0, 10, 6) | rect(9, 13, 10, 19) | rect(0, 9, 6, 10) | rect(13, 9, 19, 10)
    for x, y in ticks:
        c.set(x, y, "w" if (x, y) not in ring else "R")
    for x, y in rect(9, 9, 10, 10):
        c.set(x, y, "R")
    c.set(9, 9, "P")
    c.outline("k")
    return c


def nuke():
    c = Canvas(20, 20)
    shell = ellipse(9.5, 11.5, 7.6, 7.6)
    shade(c, shell, "8", "6", "k")
    cap = rect(8, 2, 11, 4)
    shade(c, cap, "5", "3", "7")
    fuse = line(10.5, 2.0, 13.5, 0.5, 1.2)
    for x, y in fuse:
        c.set(x, y, "S")
    # radiation mark: three blades round a hub on a yellow disc (sampled finely so the blades stay crisp)
    disc = ellipse(9.5, 11.5, 5.0, 5.0)
    shade(c, disc, "y", "Y", "o")
    for x, y in disc:
        hits = 0
        for sy in range(4):
            for sx in range(4):
                dx = x + (sx + 0.5) / 4 - 9.5
                dy = y + (sy + 0.5) / 4 - 11.5
                d = math.hypot(dx, dy)
                a = math.atan2(dy, dx)
                if (1.7 < d < 4.9 and math.cos(3 * (a - math.pi / 2)) > 0.45) or d < 1.2:
                    hits += 1
        if hits >= 7:
            c.set(x, y, "K")
    c.set(4, 7, "7")
    c.set(5, 6, "6")
    c.outline("k")
    # spark on the fuse
    for x, y in ((15, 0), (16, 1), (14, 1), (15, 2)):
        c.set(x, y, "Y" if (x, y) != (15, 1) else "w")
    c.set(15, 1, "w")
    return c


def exclamation():
    c = Canvas(10, 22)
    bar = poly([(1.5, 1.0), (8.5, 1.0), (6.8, 14.0), (3.2, 14.0)])
    dot = rrect(2, 16, 7, 20, 1)
    shade(c, bar | dot, "2", "w", "4")
    for x, y in bar | dot:
        if (x + 1, y) not in bar | dot:
            c.set(x, y, "5")
    c.set(3, 2, "w")
    c.outline("k")
    return c


def glove(pressed=False):
    """A white cartoon glove, index finger up, the rest curled with the thumb folded over them."""
    tip = 2 if pressed else 0
    finger = rrect(3, tip, 6, 11, 1)
    curls = [rrect(6, 7, 8, 11, 1), rrect(8, 8, 10, 12, 1), rrect(10, 9, 12, 13, 1)]
    palm = rrect(2, 9, 12, 16, 2)
    thumb = rrect(3, 12, 9, 14, 1)
    cuff = rrect(2, 16, 12, 19, 1)
    layers = [(palm, "1", "w", "3")]
    layers += [(m, "1", "w", "3") for m in curls]
    layers += [(finger, "1", "w", "3"), (thumb, "1", "w", "3"), (cuff, "2", "w", "4")]
    c = parts((15, 21), layers)
    for x in range(3, 12):
        c.set_if(x, 18, "3")
    return c


def ripple(c, cx, cy, r):
    for x, y in ellipse(cx, cy, r + 1, (r + 1) * 0.45) - ellipse(cx, cy, r, r * 0.45):
        c.set(x, y, "3" if y > cy else "w")


def tap_frames():
    dy = [0, 0, 2, 4, 4, 4, 2, 0]
    rings = [0, 0, 0, 2, 4, 6, 0, 0]
    frames = []
    for f in range(8):
        c = Canvas(24, 28)
        if rings[f]:
            ripple(c, 12.5, 8, rings[f])
        g = glove(pressed=f in (3, 4))
        c.paste(g, 8, 4 + dy[f] + (-2 if f in (3, 4) else 0))
        frames.append(c)
    return frames


def slide_frames():
    xs = [-6, -4, 0, 4, 6, 4, 0, -4]
    frames = []
    for f in range(8):
        c = Canvas(32, 28)
        g = glove(pressed=True)
        gx = 10 + xs[f]
        c.paste(g, gx, 6)
        move = xs[(f + 1) % 8] - xs[f]
        if move:
            # motion lines trail behind the moving hand
            side = gx - 2 if move > 0 else gx + 16
            for i, (yy, ln) in enumerate(((8, 4), (12, 3), (16, 4))):
                for k in range(ln):
                    x = side - k if move > 0 else side + k
                    c.set(x, yy, "w" if k < 2 else "3")
        frames.append(c)
    return frames


def aim_assist():
    c = Canvas(8, 8)
    profile = "abcddcba"
    for y in range(8):
        for x in range(8):
            c.set(x, y, profile[x])
    return c


AIM_PALETTE = {"a": "62e8f818", "b": "62e8f848", "c": "98f0fc98", "d": "e8fcffe0"}


def main():
    write_sprite("pie", [pie()], (10, 8), comment="cherry pie with a lattice crust")
    write_sprite("pizza", [pizza()], (9, 9), comment="slice of pizza")
    write_sprite("flashlight", [flashlight()], (10, 10), comment="flashlight")
    write_sprite("soda", [soda()], (7, 10), comment="can of soda")
    write_sprite("boot", boot_frames(), (11, 10), comment="winged speed boot, wings flapping")
    write_sprite("reload", reload_frames(), (10, 10), comment="reload upgrade: arrows turning round a bag")
    write_sprite("item_coin", coin_frames(), (8, 8), comment="spinning gold coin")
    write_sprite("freeze", [freeze()], (10, 10), comment="ice cube with a snowflake")
    write_sprite("repair", [repair()], (10, 10), comment="wrench")
    write_sprite("laser", [laser()], (10, 10), comment="laser sight crosshair")
    write_sprite("nuke", [nuke()], (10, 11), comment="cartoon bomb with a radiation mark")
    write_sprite("exclamation_mark", [exclamation()], (5, 22), comment="warning mark, tinted by the game")
    write_sprite("ui_gesture_tap", tap_frames(), (12, 14), comment="gloved hand tapping")
    write_sprite("ui_gesture_slide", slide_frames(), (16, 14), comment="gloved hand sliding left and right")
    write_sprite("aim_assist", [aim_assist()], (4, 0), palette=AIM_PALETTE,
                 comment="aim-assist beam, stretched down the facade: bright core, soft edges")


if __name__ == "__main__":
    main()
