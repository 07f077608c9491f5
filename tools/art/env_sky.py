#!/usr/bin/python3
"""Generates the night sky (far gradient and near skyline) and the sky scenery: back effect, clouds."""
import math

from env_common import LOCAL, Canvas, dither, rng, write_sprite

W, H = 320, 240


def far_layer():
    c = Canvas(W, H)
    # Only rows 112.. are ever on screen, so the gradient spends its bands there.
    bands = [(0, "N"), (128, "n"), (160, "v"), (188, "Z"), (208, "q"), (226, "Q")]
    for y in range(H):
        for x in range(W):
            col = bands[0][1]
            for i, (start, ch) in enumerate(bands):
                if y >= start:
                    col = ch
                    if i + 1 < len(bands):
                        nxt_start, nxt = bands[i + 1]
                        span = 10
                        if y >= nxt_start - span:
                            if dither(x, y, (y - (nxt_start - span)) / span):
                                col = nxt
            c.put(x, y, col)
    r = rng(7)
    # Stars: sparse single pixels, a few brighter ones with a cross.
    for _ in range(70):
        x, y = r.randrange(2, W - 2), r.randrange(100, 200)
        c.put(x, y, r.choice("VVBB"))
    for _ in range(18):
        x, y = r.randrange(2, W - 2), r.randrange(108, 190)
        c.put(x, y, "C")
    for x, y in ((36, 126), (118, 140), (206, 118), (290, 168), (72, 176), (164, 162)):
        c.put(x, y, "w")
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            c.put(x + dx, y + dy, "B")
    # Moon with a soft halo ring, lit from the top left; low over the skyline, so that the HUD's
    # line at the top of the screen (rows 112..140 here) stays on plain sky.
    mx, my, mr = 256, 162, 10
    for y in range(my - 16, my + 17):
        for x in range(mx - 16, mx + 17):
            d = math.hypot(x - mx, y - my)
            if mr + 1 < d <= mr + 5 and dither(x, y, 0.5 - (d - mr) / 12):
                c.put(x, y, "V")
    c.disc(mx, my, mr, "f")
    for y in range(my - mr, my + mr + 1):
        for x in range(mx - mr, mx + mr + 1):
            if (x - mx) ** 2 + (y - my) ** 2 <= mr * mr and (x - mx + 3) ** 2 + (y - my + 3) ** 2 > 11 ** 2:
                c.put(x, y, "F")
    for dx, dy, cr in ((-4, -3, 2), (4, 5, 1.5), (3, -5, 1), (-6, 5, 1)):
        c.disc(mx + dx, my + dy, cr, "F")
    return c


def building(c, x0, x1, top, body, r, lit_rate, roof=None):
    c.rect(x0, top, x1, H - 1, body)
    if roof == "step":
        w = x1 - x0
        c.rect(x0 + w // 4, top - 6, x1 - w // 4, top - 1, body)
    elif roof == "antenna":
        mid = (x0 + x1) // 2
        c.vline(mid, top - 14, top - 1, body)
        c.rect(mid - 1, top - 4, mid + 1, top - 1, body)
        c.put(mid, top - 15, "R")
    elif roof == "tank":
        tx = x0 + 3
        c.rect(tx, top - 9, tx + 7, top - 4, body)
        c.hline(tx + 1, tx + 6, top - 10, body)
        c.vline(tx + 1, top - 3, top - 1, body)
        c.vline(tx + 6, top - 3, top - 1, body)
    elif roof == "spire":
        mid = (x0 + x1) // 2
        for i in range(10):
            c.hline(mid - (10 - i) // 3, mid + (10 - i) // 3, top - 1 - i, body)
        c.vline(mid, top - 20, top - 11, body)
        c.put(mid, top - 21, "P")
    if lit_rate:
        for wy in range(top + 3, H - 2, 4):
            for wx in range(x0 + 2, x1 - 1, 3):
                if r.random() < lit_rate:
                    c.put(wx, wy, r.choice("yyOYo" if body == "x" else "VBn"))


def near_layer():
    c = Canvas(W, H)
    r = rng(11)
    # Farthest row: hazy, few lights.
    x = -4
    while x < W:
        w = r.randrange(14, 30)
        building(c, x, x + w, r.randrange(186, 206), "z", r, 0.0, r.choice([None, None, "step"]))
        x += w + r.randrange(0, 3)
    # Middle row.
    x = -8
    while x < W:
        w = r.randrange(18, 34)
        building(c, x, x + w, r.randrange(196, 216), "X", r, 0.10,
                 r.choice([None, "antenna", "tank", None, "spire"]))
        x += w + r.randrange(3, 12)
    # Nearest row: darkest, warm windows.
    x = -6
    while x < W:
        w = r.randrange(20, 40)
        building(c, x, x + w, r.randrange(212, 226), "x", r, 0.16, r.choice([None, "tank", "antenna", None]))
        x += w + r.randrange(6, 22)
    # Rooftop neon on a few of the near towers: the city is awake.
    for x, y, w, col in ((58, 218, 9, "P"), (187, 214, 7, "c"), (262, 220, 10, "P"), (120, 222, 6, "O")):
        top = y
        while top < H and c.get(x + w // 2, top) == ".":
            top += 1
        c.rect(x - 1, top - 5, x + w, top - 1, "k")
        c.hline(x, x + w - 1, top - 3, col)
        c.put(x, top - 3, "w")
        c.vline(x + 1, top - 1, top - 1, "x")
        c.vline(x + w - 2, top - 1, top - 1, "x")
    return c


def back_effect():
    """Two searchlights sweeping slowly behind the skyline."""
    w, h = 320, 96
    frames = []
    n = 12
    for f in range(n):
        c = Canvas(w, h)
        phase = math.sin(2 * math.pi * f / n)
        for bx, base_ang, sway in ((86, -0.34, 0.16), (238, 0.30, -0.14)):
            ang = base_ang + sway * phase
            for y in range(h):
                dy = h + 20 - y
                cx = bx + math.tan(ang) * dy
                half = 2 + dy * 0.09
                for x in range(int(cx - half) - 1, int(cx + half) + 2):
                    if 0 <= x < w and abs(x - cx) <= half:
                        core = abs(x - cx) <= half * 0.45
                        # Beams fade out towards the top and where they rise from behind the towers.
                        faint = y < h * 0.3 or y > h - 10
                        key = ("c" if core else "d") if faint else ("a" if core else "b")
                        if y < h * 0.12:
                            key = "d" if core else None
                        if key and c.get(x, y) not in ("a",):
                            c.put(x, y, key)
        # A soft neon haze low on the horizon, breathing.
        rows = 6 + round(4 * (1 + math.sin(2 * math.pi * f / n + 1.3)))
        for y in range(h - rows, h):
            for x in range(w):
                if c.get(x, y) == ".":
                    c.put(x, y, "g" if y >= h - rows // 2 else "e")
        frames.append(c)
    pal = {"a": "c8f8ff2c", "b": "c8f8ff16", "c": "c8f8ff14", "d": "c8f8ff0a", "g": "ff5aa824", "e": "ff5aa812"}
    write_sprite("back_effect_back", frames, (0, 0), local=pal,
                 header="back_effect_back: sweeping searchlights and a neon haze behind the skyline")


def cloud(name, w, h, puffs):
    """Puffs cut flat along the bottom; moonlit rims on top, a dark belly below."""
    c = Canvas(w, h)
    flat = h - 3
    for px, py, pr in puffs:
        c.disc(px, py, pr, "n")
    for y in range(flat + 1, h):
        c.hline(0, w - 1, y, ".")
    for y in range(h):
        for x in range(w):
            if c.get(x, y) != "n":
                continue
            if c.get(x, y - 1) == ".":
                c.put(x, y, "E")
            elif c.get(x, y - 2) == "." or c.get(x - 2, y - 1) == ".":
                c.put(x, y, "V")
            elif y >= flat - 2:
                c.put(x, y, "N" if y == flat or dither(x, y, 0.5) else "n")
            elif y < flat - 6:
                c.put(x, y, "v")
    c.outline("k")
    write_sprite(name, [c], (w // 2, h // 2), header=name + ": a night cloud, drawn translucent")


def main():
    far, near = far_layer(), near_layer()
    write_sprite("back_sky", [near, far], (0, 0), local=LOCAL,
                 header="back_sky: frame 0 the skyline drawn over frame 1, the night sky")
    back_effect()
    cloud("cloud_1", 88, 28, [(13, 20, 7), (27, 14, 10), (45, 11, 10), (61, 15, 9), (75, 20, 7), (40, 20, 8)])
    cloud("cloud_2", 66, 24, [(11, 17, 6), (25, 12, 8), (40, 11, 8), (53, 16, 7), (32, 18, 6)])


if __name__ == "__main__":
    main()
