#!/usr/bin/python3
"""Generates the facade and street props: door, entrance, windows and panes, bricks, cat, tree, sign."""
import math

from env_common import LOCAL, Canvas, dither, rng, write_sprite

PAL = dict(LOCAL)
PAL.update({
    "0": "173a30",  # foliage in shadow
    "9": "22553c",  # foliage
    "#": "ffb05a34",  # warm light spill
    "%": "62e8f838",  # cool light spill
    "&": "ff5aa838",  # pink light spill
    "+": "62e8f820",
    "*": "1d4650",  # window spandrel steel
    "@": "c9843c",  # lamp-lit room, muted so the facade stays calm
    "$": "93552e",  # lamp-lit room, far corner
    "=": "ff5aa820",
    "-": "ffb05a1c",
})


def door():
    w, h = 40, 56
    frames = []
    gaps = [0, 2, 5, 8, 11, 14, 16]
    for g in gaps:
        c = Canvas(w, h)
        # Interior: dark hall with a dim floor light.
        c.rect(4, 8, 35, 55, "x")
        c.rect(4, 50, 35, 55, "X")
        c.hline(4, 35, 50, "z")
        # Leaves slide into the wall on each side.
        for side in (-1, 1):
            leaf = Canvas(16, 48)
            leaf.rect(0, 0, 15, 47, "k")
            leaf.rect(1, 1, 14, 46, "e")
            leaf.hline(1, 14, 1, "E")
            leaf.vline(1, 1, 45, "E")
            leaf.vline(14, 2, 46, "u")
            leaf.rect(3, 5, 12, 22, "k")
            leaf.rect(4, 6, 11, 21, "b")
            leaf.rect(4, 6, 11, 7, "B")
            for i in range(3):
                leaf.put(5 + i, 12 - i, "B")
            leaf.rect(3, 36, 12, 44, "u")
            leaf.hline(3, 12, 36, "k")
            for x in (4, 11):
                leaf.put(x, 40, "k")
            hx = 13 if side < 0 else 2
            leaf.rect(hx, 26, hx, 32, "k")
            if side > 0:
                leaf.p = [row[::-1] for row in leaf.p]
            ox = 4 - g if side < 0 else 20 + g
            for y in range(48):
                for x in range(16):
                    px = ox + x
                    if 4 <= px <= 35 and leaf.p[y][x] != ".":
                        c.put(px, 8 + y, leaf.p[y][x])
        # Frame and lintel with the entrance lamp.
        c.rect(0, 0, 3, 55, "k")
        c.rect(36, 0, 39, 55, "k")
        c.rect(1, 1, 2, 55, "U")
        c.rect(37, 1, 38, 55, "u")
        c.rect(0, 0, 39, 7, "k")
        c.rect(1, 1, 38, 6, "u")
        c.hline(1, 38, 1, "U")
        c.rect(13, 3, 26, 5, "k")
        c.hline(14, 25, 4, "Y" if g == 0 else "O")
        c.put(14, 4, "w")
        c.hline(0, 39, 7, "k")
        frames.append(c)
    write_sprite("door", frames, (20, 56), local=PAL, header="door: the entrance, frame 0 shut, last frame open")


def street_back():
    """The entrance surround: pilasters, a canopy with a neon strip and the light it throws."""
    w, h = 96, 72
    c = Canvas(w, h)
    # Light spill from the canopy down the wall, widening as it falls.
    for y in range(12, h):
        spread = 28 + (y - 12) // 2
        for x in range(48 - spread, 48 + spread):
            c.put(x, y, "#" if y < 36 else "-")
    # Pilasters either side of the door.
    for x0 in (18, 66):
        c.rect(x0, 8, x0 + 11, 71, "k")
        c.rect(x0 + 1, 9, x0 + 10, 71, "u")
        c.vline(x0 + 1, 9, 71, "U")
        c.vline(x0 + 10, 9, 71, "D")
        for y in range(16, 70, 8):
            c.hline(x0 + 1, x0 + 10, y, "a")
            c.hline(x0 + 1, x0 + 10, y + 1, "U")
        # Wall lamp.
        lx = x0 + 5
        c.rect(lx - 2, 24, lx + 2, 30, "k")
        c.rect(lx - 1, 25, lx + 1, 29, "Y")
        c.put(lx - 1, 25, "w")
    # Canopy.
    c.rect(8, 0, 87, 11, "k")
    c.rect(9, 1, 86, 8, "8")
    c.hline(9, 86, 1, "6")
    c.hline(9, 86, 2, "7")
    c.rect(9, 5, 86, 6, "P")
    c.hline(9, 86, 5, "w")
    for x in range(12, 86, 6):
        c.put(x, 5, "P")
    c.rect(9, 9, 86, 10, "O")
    c.hline(9, 86, 10, "o")
    write_sprite("street_back", [c], (48, 72), local=PAL,
                 header="street_back: the entrance surround behind the door")


def window_frame():
    w, h = 48, 74
    c = Canvas(w, h)
    c.rect(0, 0, 47, 73, "k")
    c.rect(1, 1, 46, 72, "u")
    # Outer edges lit from the left, shaded on the right; then the lintel.
    c.vline(1, 1, 70, "U")
    c.vline(46, 1, 70, "D")
    c.rect(1, 1, 46, 2, "U")
    c.hline(1, 46, 1, "L")
    # Mid band: riveted steel spandrels under the upper lights.
    for x0 in (2, 31):
        c.rect(x0, 28, x0 + 14, 47, "k")
        c.rect(x0 + 1, 29, x0 + 13, 46, "*")
        c.hline(x0 + 1, x0 + 13, 29, "t")
        c.vline(x0 + 1, 29, 45, "t")
        for y in range(33, 45, 3):
            c.hline(x0 + 3, x0 + 11, y, "k")
        for x, y in ((x0 + 2, 31), (x0 + 12, 31), (x0 + 2, 45), (x0 + 12, 45)):
            c.put(x, y, "T")
    # Pane openings.
    for x0 in (2, 31):
        for y0, y1 in ((3, 26), (48, 71)):
            c.frame_rect(x0, y0, x0 + 14, y1, "k")
            c.rect(x0 + 1, y0 + 1, x0 + 13, y1 - 1, "x")
    # Central pilaster lit on its left edge.
    c.vline(17, 3, 71, "U")
    c.vline(30, 3, 71, "D")
    c.rect(21, 30, 26, 44, "k")
    c.rect(22, 31, 25, 43, "U")
    c.rect(23, 32, 24, 42, "u")
    # Sill.
    c.rect(0, 70, 47, 73, "k")
    c.hline(1, 46, 71, "L")
    c.hline(1, 46, 72, "U")
    write_sprite("window", [c], (24, 36), local=PAL,
                 header="window: a window bay; the game draws its four panes into the openings")


def warm_fill(c):
    """A lamp-lit room: bright under the ceiling, falling off towards the floor."""
    for y in range(c.h):
        for x in range(c.w):
            t = y / c.h
            col = "O" if 1 <= y <= 2 else "@"
            if t > 0.62 or (t > 0.5 and dither(x, y, 0.5)):
                col = "$"
            c.put(x, y, col)
    c.hline(0, c.w - 1, 0, "$")


def pane(top):
    w, h = 13, 22
    frames = []
    kinds = ["dark", "warm", "cool", "curtain", "blind", "dark2", "figure", "plant" if not top else "lamp", "neon"]
    for k, kind in enumerate(kinds):
        c = Canvas(w, h)
        r = rng(k + (50 if top else 0))
        if kind in ("dark", "dark2"):
            c.rect(0, 0, w - 1, h - 1, "N" if kind == "dark" else "x")
            for i in range(h):
                for j in (0, 1, 2) if kind == "dark" else (0,):
                    c.put(i // 2 + j + (0 if top else -3), h - 1 - i, "n")
            c.hline(0, w - 1, 0, "x")
            if kind == "dark2":
                c.put(9, 6, "v")
                c.put(10, 6, "v")
        elif kind in ("warm", "lamp", "plant", "figure"):
            warm_fill(c)
            if kind == "lamp":
                c.vline(6, 0, 5, "k")
                c.rect(3, 6, 9, 8, "k")
                c.hline(4, 8, 9, "w")
            if kind == "plant":
                c.rect(3, 16, 9, 21, "k")
                c.rect(4, 17, 8, 21, "S")
                c.vline(4, 17, 20, "s")
                for (x, y, rr) in ((4, 12, 2.5), (8, 11, 2.5), (6, 8, 2.5), (6, 13, 2)):
                    c.disc(x, y, rr, "g")
                c.put(5, 7, "G")
                c.put(4, 10, "G")
                c.put(7, 10, "G")
            if kind == "figure":
                # A robot resident seen against the light.
                if top:
                    c.rect(3, 10, 9, 21, "x")
                    c.rect(4, 9, 8, 9, "x")
                    c.vline(6, 5, 8, "x")
                    c.put(6, 4, "R")
                    c.hline(4, 8, 13, "c")
                else:
                    c.rect(2, 0, 10, 21, "x")
                    c.rect(4, 4, 8, 6, "X")
        elif kind == "cool":
            for y in range(h):
                for x in range(w):
                    t = y / h
                    c.put(x, y, "v" if t > 0.55 or (t > 0.4 and dither(x, y, 0.5)) else "b")
            if not top:
                # TV on a cabinet.
                c.rect(2, 9, 10, 16, "k")
                c.rect(3, 10, 9, 15, "c")
                c.hline(3, 9, 10, "C")
                c.rect(1, 17, 11, 21, "x")
        elif kind == "curtain":
            warm_fill(c)
            gap = 2 if top else 3
            for x in range(w):
                edge = abs(x - 6)
                if edge >= gap:
                    col = "r" if (x % 3 == 0) else "R"
                    for y in range(h):
                        c.put(x, y, col)
            if top:
                c.rect(0, 0, w - 1, 1, "m")
            else:
                for y in range(8, 11):
                    c.hline(0, 2, y, "M")
                    c.hline(10, 12, y, "M")
        elif kind == "blind":
            for y in range(h):
                c.hline(0, w - 1, y, "@" if y % 3 else "$")
            c.vline(10, 0, h - 1, "$")
        elif kind == "neon":
            c.rect(0, 0, w - 1, h - 1, "x")
            if top:
                # A heart-shaped neon sign hung inside.
                for x, y in ((3, 6), (4, 5), (5, 6), (6, 7), (7, 6), (8, 5), (9, 6), (9, 7), (8, 9),
                             (7, 10), (6, 11), (5, 10), (4, 9), (3, 7)):
                    c.put(x, y, "P")
                c.put(4, 5, "w")
                for y in range(14, h):
                    for x in range(w):
                        if dither(x, y, 0.3):
                            c.put(x, y, "p")
            else:
                for y in range(h):
                    for x in range(w):
                        if dither(x, y, 0.35 - y / h * 0.3):
                            c.put(x, y, "p")
                c.hline(1, 11, 4, "P")
        # Glass glint in the top-left corner keeps every pane reading as glass.
        if kind not in ("dark", "dark2"):
            c.put(0, 1, "w")
            c.put(1, 1, "w")
            c.put(0, 2, "w")
        frames.append(c)
    name = "t2_window_pane_top" if top else "t2_window_pane_bot"
    write_sprite(name, frames, (6, 11), local=PAL,
                 header=name + ": one pane of a window bay, one frame per room behind it")


def window_decal():
    """Light from a TV or a sign inside, spilling onto the wall around the bay."""
    w, h = 64, 90
    frames = []
    # (inner, outer) spill colours per frame; a None inner band is the screen dimming.
    seq = [("%", "+"), ("%", "+"), ("&", "="), (None, "+"), ("%", "+"), (None, None), ("&", "="), ("%", "+")]
    for inner, outer in seq:
        c = Canvas(w, h)
        for y in range(h):
            for x in range(w):
                dx = max(0, abs(x - 31.5) - 24)
                dy = max(0, abs(y - 44.5) - 37)
                d = max(dx, dy) if dx and dy else dx + dy
                if 0 < d <= 3 and inner:
                    c.put(x, y, inner)
                elif 0 < d <= 6 and outer:
                    c.put(x, y, outer)
        # Round off the halo's corners.
        for cx, cy in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
            for k in range(4):
                for j in range(4 - k):
                    c.put(abs(cx - k), abs(cy - j), ".")
        frames.append(c)
    write_sprite("window_decal", frames, (32, 45), local=PAL,
                 header="window_decal: flickering room light on the wall around a window")


def bricks():
    shapes = [(36, 18, 3), (28, 22, 4), (44, 16, 5), (24, 14, 6), (34, 26, 7)]
    frames = []
    W, H = 44, 26
    for sw, sh, seed in shapes:
        r = rng(seed)
        c = Canvas(W, H)
        # Ragged outline of broken render: an ellipse roughened per row.
        cx, cy = W / 2, H / 2
        mask = set()
        for y in range(H):
            for x in range(W):
                nx, ny = (x - cx + 0.5) / (sw / 2), (y - cy + 0.5) / (sh / 2)
                wob = 0.18 * math.sin(x * 0.9 + seed) + 0.15 * math.cos(y * 1.3 + seed * 2)
                if nx * nx + ny * ny <= 1 + wob:
                    mask.add((x, y))
        for x, y in mask:
            row = y // 4
            off = 4 if row % 2 else 0
            if y % 4 == 3 or (x + off) % 8 == 7:
                c.put(x, y, "a")
            elif y % 4 == 0:
                c.put(x, y, "h" if r.random() < 0.35 else "M")
            else:
                c.put(x, y, "m" if r.random() < 0.8 else "M")
        # Depth: the render's broken lip casts a shadow inside along the top and left,
        # and catches light along the bottom and right.
        for x, y in list(mask):
            if (x, y - 1) not in mask or (x - 1, y) not in mask:
                c.put(x, y, "a")
        for y in range(H):
            for x in range(W):
                if (x, y) in mask:
                    continue
                if (x, y - 1) in mask or (x - 1, y) in mask:
                    c.put(x, y, "d")
        frames.append(c)
    write_sprite("bricks", frames, (W // 2, H // 2), local=PAL,
                 header="bricks: patches where the render fell off; the game picks one")


CAT_BODY = [
    "..k.....k.......",
    ".k3k...k3k......",
    ".k33kkk33k......",
    ".k3333333k......",
    "k333333333k.....",
    "k333333333k.....",
    "k344333344k.....",
    ".k4444444k......",
    "..kk444kk.......",
    "..k34445k.......",
    ".k3444445k......",
    ".k3444455k......",
    "k344444555k.....",
    "k344444555k.....",
    "k344k4k555k.....",
    ".kkkkkkkkk......",
]


def cat():
    w, h = 22, 16
    base = Canvas(w, h)
    for y, row in enumerate(CAT_BODY):
        for x, ch in enumerate(row):
            if ch != ".":
                base.put(x + 1, y, ch)
    # Tail poses: points from the hip outward, swinging up and down.
    poses = [
        [(11, 13), (12, 13), (13, 12), (14, 11), (15, 10), (15, 9)],
        [(11, 13), (12, 13), (13, 12), (14, 12), (15, 11), (16, 10)],
        [(11, 13), (12, 13), (13, 13), (14, 12), (15, 12), (16, 11)],
        [(11, 13), (12, 13), (13, 13), (14, 13), (15, 12), (16, 12)],
        [(11, 13), (12, 13), (13, 12), (14, 11), (14, 10), (15, 9), (16, 8)],
    ]
    seq = [0] * 8 + [1, 2, 3, 3, 2, 1] + [0] * 6 + [4, 4, 0, 0] + [1, 2, 1, 0] + [0] * 4
    ear_flick = {21, 22}
    frames = []
    for i, p in enumerate(seq):
        c = base.copy()
        for x, y in poses[p]:
            c.put(x, y, "5")
        c.put(poses[p][-1][0], poses[p][-1][1], "3")
        c.outline("k")
        if i in ear_flick:
            # The right ear twitches flat.
            c.put(8, 0, ".")
            c.put(7, 1, "k")
            c.put(8, 1, "k")
            c.put(9, 1, ".")
            c.put(9, 2, "k")
        frames.append(c)
    write_sprite("cat", frames, (6, 16), header="cat: a cat on a ledge, drawn in greys for the game's tint")
    eyes = Canvas(w, h)
    for x in (4, 8):
        eyes.put(x, 5, "G")
        eyes.put(x, 6, "Y")
    eyes.put(6, 7, "P")
    write_sprite("cat_eyes", [eyes], (6, 16), header="cat_eyes: the cat's eyes and nose, untinted")


def tree_pot():
    w, h = 31, 58
    c = Canvas(w, h)
    # Trunk.
    c.rect(13, 26, 16, 46, "k")
    c.vline(14, 27, 46, "S")
    c.vline(15, 27, 46, "m")
    # Canopy: overlapping rounds, dark below, moonlit on top left.
    puffs = [(15, 14, 11), (7, 21, 7), (23, 20, 7), (10, 9, 7), (20, 8, 7), (15, 25, 7), (4, 14, 4), (26, 13, 4)]
    for px, py, pr in puffs:
        c.disc(px, py, pr, "0")
    for px, py, pr in puffs:
        c.disc(px - 1.5, py - 1.5, pr - 2.5, "9")
    for px, py, pr in puffs:
        c.disc(px - 2.5, py - 3, pr - 5, "g")
    r = rng(9)
    for _ in range(18):
        x, y = r.randrange(4, 26), r.randrange(4, 28)
        if c.get(x, y) == "9":
            c.put(x, y, "0")
    for x, y in ((9, 5), (12, 4), (5, 16), (17, 4), (3, 12)):
        if c.get(x, y) != ".":
            c.put(x, y, "G")
    c.outline("k")
    # Planter box.
    c.rect(5, 46, 24, 57, "k")
    c.rect(6, 47, 23, 56, "u")
    c.hline(6, 23, 47, "L")
    c.vline(6, 48, 56, "U")
    c.vline(23, 48, 56, "D")
    c.hline(6, 23, 50, "a")
    c.rect(7, 45, 22, 46, "k")
    c.hline(8, 21, 45, "m")
    write_sprite("tree_pot", [c], (15, 58), local=PAL, header="tree_pot: a street tree in a concrete planter")


def bottom_prop():
    """A neon cafe sign on a bracket: a steaming cup that blinks and buzzes."""
    w, h = 34, 34
    frames = []
    # Per frame: tube lit, steam phase, flicker dim.
    seq = [(1, 0), (1, 1), (1, 2), (1, 0), (0, 1), (1, 2), (1, 0), (1, 1), (2, 2), (1, 0)]
    for lit, steam in seq:
        c = Canvas(w, h)
        # Bracket from the wall.
        c.rect(0, 2, 33, 4, "k")
        c.hline(1, 32, 3, "6")
        for x in (6, 27):
            c.vline(x, 5, 7, "k")
        # Sign board.
        c.rect(2, 8, 31, 33, "k")
        c.rect(3, 9, 30, 32, "x")
        c.hline(3, 30, 9, "X")
        tube = {1: "c", 0: "t", 2: "C"}[lit]
        glow = {1: "%", 0: None, 2: "%"}[lit]
        pink = {1: "P", 0: "p", 2: "P"}[lit]
        cup = [(x, 24) for x in range(9, 22)] + [(x, 29) for x in range(11, 20)]
        cup += [(9, y) for y in range(24, 27)] + [(21, y) for y in range(24, 27)]
        cup += [(10, 27), (20, 27), (11, 28), (19, 28)]
        cup += [(22, 25), (23, 25), (24, 26), (23, 27), (22, 27)]
        for x, y in cup:
            if glow:
                for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
                    if c.get(x + dx, y + dy) == "x":
                        c.put(x + dx, y + dy, "X")
            c.put(x, y, tube)
        for i, sx in enumerate((12, 16, 20) if steam != 1 else (13, 17)):
            for k in range(6):
                y = 21 - k
                x = sx + (1 if (k + steam + i) % 4 in (1, 2) else 0) - 1
                c.put(x, y, pink if k % 5 else "w")
        if lit:
            c.put(9, 24, "w")
        frames.append(c)
    write_sprite("bottom_prop", frames, (0, 0), local=PAL,
                 header="bottom_prop: a neon cafe sign by the entrance, blinking and steaming")


def main():
    door()
    street_back()
    window_frame()
    pane(True)
    pane(False)
    window_decal()
    bricks()
    cat()
    tree_pot()
    bottom_prop()


if __name__ == "__main__":
    main()
