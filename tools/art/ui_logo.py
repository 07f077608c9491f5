#!/usr/bin/python3
"""Writes the title logo: RIVETFALL in riveted gold block letters, the I a bolt, with rivets and
a coin bag falling onto the word."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ui_common as ui  # noqa: E402

W, H = 220, 70
TOP = 31          # the letters' top row
GAP = 4
SX, SY = 3, 4     # a design pixel becomes SX x SY before the strokes are thickened
BOLD_X, BOLD_Y = 3, 2

# 5x7 designs with one-pixel strokes; 'o' marks a spot that carries a rivet.
LETTERS = {
    "R": ["o###.", "#...#", "#...#", "####.", "#..#.", "#...#", "o...o"],
    "V": ["o...o", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "E": ["o###o", "#....", "#....", "###o.", "#....", "#....", "o###o"],
    "T": ["o#o#o", "..#..", "..#..", "..#..", "..#..", "..#..", "..o.."],
    "F": ["o###o", "#....", "#....", "###o.", "#....", "#....", "o...."],
    "A": [".###.", "#...#", "#...#", "o###o", "#...#", "#...#", "o...o"],
    "L": ["o....", "#....", "#....", "#....", "#....", "#....", "o###o"],
}

# The I is a bolt: hex head with facets, threaded shank, blunt tip ('f' facet, 't' thread).
BOLT = [".############.",
        "##############",
        "###f######f###",
        "###f######f###",
        "###f######f###",
        "###f######f###",
        "###f######f###",
        "##############",
        ".ssssssssssss.",
        "...########...",
        "...tt######...",
        "...##tt####...",
        "...####tt##...",
        "...######tt...",
        "...tt######...",
        "...##tt####...",
        "...####tt##...",
        "...######tt...",
        "...tt######...",
        "...##tt####...",
        "...####tt##...",
        "...######tt...",
        "...tt######...",
        "...##tt####...",
        "...####tt##...",
        "...######tt...",
        "...########...",
        "...########...",
        "....######....",
        ".....####....."]


def letter_mask(design):
    """Upscales a one-pixel design and thickens its strokes; returns mask rows and rivet spots."""
    w, h = 5 * SX + BOLD_X, 7 * SY + BOLD_Y
    m = [[False] * w for _ in range(h)]
    spots = []
    for by, row in enumerate(design):
        for bx, c in enumerate(row):
            if c == ".":
                continue
            for yy in range(SY + BOLD_Y):
                for xx in range(SX + BOLD_X):
                    m[by * SY + yy][bx * SX + xx] = True
            if c == "o":
                spots.append((bx * SX + 2, by * SY + 2))
    # shave the outer corners so the blocks read as pressed metal, not cut paper
    corners = []
    for y in range(h):
        for x in range(w):
            if not m[y][x]:
                continue
            empty = lambda xx, yy: not (0 <= xx < w and 0 <= yy < h and m[yy][xx])
            if (empty(x - 1, y) and empty(x, y - 1)) or (empty(x + 1, y) and empty(x, y - 1)) or \
                    (empty(x - 1, y) and empty(x, y + 1)) or (empty(x + 1, y) and empty(x, y + 1)):
                corners.append((x, y))
    for x, y in corners:
        m[y][x] = False
    return m, spots


SPEED = "V"


def bag_frame(index):
    rows, frame = [], -1
    with open(os.path.join(ui.SPRITES, "weapon_bag.sprite")) as f:
        for line in f:
            line = line.strip()
            if line == "frame":
                frame += 1
            elif frame == index and line and not line.startswith(";"):
                rows.append(line)
    return ui.from_rows(rows) if rows else None


FALLING_RIVET = ["..kkkkk..",
                 ".kw2223k.",
                 "kw222334k",
                 "k3333445k",
                 "kkkkkkkkk",
                 "..k234k..",
                 "..k234k..",
                 "..k234k..",
                 "..k345k..",
                 "...kkk..."]


def turned(rows):
    """The rivet a quarter turn clockwise, tumbling as it falls."""
    return ["".join(rows[len(rows) - 1 - y][x] for y in range(len(rows))) for x in range(len(rows[0]))]


def write_logo():
    mask = [[None] * W for _ in range(H)]   # per pixel: face role or None
    rivets = []
    lw = 5 * SX + BOLD_X
    total = 8 * lw + len(BOLT[0]) + 8 * GAP
    x = (W - total) // 2 - 1
    for ch in "RIVETFALL":
        if ch == "I":
            for yy, row in enumerate(BOLT):
                for xx, c in enumerate(row):
                    if c != ".":
                        mask[TOP + yy][x + xx] = "b" if c == "#" else c
            x += len(BOLT[0]) + GAP
            continue
        m, spots = letter_mask(LETTERS[ch])
        for yy, row in enumerate(m):
            for xx, v in enumerate(row):
                if v:
                    mask[TOP + yy][x + xx] = "#"
        rivets += [(x + sx, TOP + sy) for sx, sy in spots]
        x += lw + GAP

    lit = lambda xx, yy: 0 <= xx < W and 0 <= yy < H and mask[yy][xx] is not None
    pic = ui.Pic(W, H)
    # extrusion down and to the right, away from the light
    for yy in range(H):
        for xx in range(W):
            if lit(xx, yy):
                continue
            for d, (ox, oy) in enumerate(((0, 1), (1, 2), (1, 3), (2, 4))):
                if lit(xx - ox, yy - oy):
                    pic.put(xx, yy, "p" if d < 3 else "k")
                    break
    for yy in range(H):
        for xx in range(W):
            if pic.get(xx, yy) == "p" and (pic.get(xx + 1, yy) == "." or pic.get(xx, yy + 1) == "."):
                if pic.get(xx, yy + 1) == ".":
                    pic.put(xx, yy, "k")
    for yy in range(H):
        for xx in range(W):
            if not lit(xx, yy):
                continue
            role = mask[yy][xx]
            rel = yy - TOP
            # gold letters split into a bright upper and a warmer lower half; the bolt is steel
            hi, lo, edge_hi, edge_lo, shade_hi, shade_lo = (
                ("2", "3", "w", "2", "4", "5") if role in "bfts" else
                ("y", "O", "Y", "y", "O", "o"))
            upper = rel < 15
            if role == "f":
                c = "4" if rel < 8 else "5"
            elif role == "t":
                c = "5"
            elif role == "s":
                c = "6"
            elif not lit(xx, yy - 1) or not lit(xx - 1, yy):
                c = edge_hi if upper else edge_lo
            elif not lit(xx + 1, yy) or not lit(xx, yy + 1):
                c = shade_hi if upper else shade_lo
            else:
                c = hi if upper else lo
            pic.put(xx, yy, c)
    # outline around letters and extrusion
    solid = lambda xx, yy: pic.get(xx, yy) != "."
    outline = [(xx, yy) for yy in range(H) for xx in range(W)
               if not solid(xx, yy) and any(solid(xx + dx, yy + dy) for dx, dy in ui.N8)]
    for xx, yy in outline:
        pic.put(xx, yy, "K")
    # a second, softer ring keeps the word clear of the busy facade behind it
    ring = [(xx, yy) for yy in range(H) for xx in range(W)
            if not solid(xx, yy) and any(pic.get(xx + dx, yy + dy) == "K" for dx, dy in ui.N4)]
    for xx, yy in ring:
        pic.put(xx, yy, "k")
    for rx, ry in rivets:
        pic.put(rx, ry, "w")
        pic.put(rx + 1, ry, "S")
        pic.put(rx, ry + 1, "S")
        pic.put(rx + 1, ry + 1, "m")

    # things falling onto the word, each with a short speed trail above it
    def trail(cx, y0, y1):
        for yy in range(y0, y1):
            for dx, length in ((-3, 0), (0, 2), (3, 1)):
                if yy >= y0 + length * 2:
                    pic.put(cx + dx, yy, SPEED if (yy - y0) % 5 != 4 else ".")

    bag = bag_frame(1)
    if bag:
        trail(152 + bag.w // 2 - 1, 1, 14)
        pic.paste(bag, 152, 14)
    upright = ui.from_rows(FALLING_RIVET)
    tumbling = ui.from_rows(turned(FALLING_RIVET))
    for pic_r, rx, ry in ((upright, 22, 12), (tumbling, 92, 4), (upright, 196, 16)):
        trail(rx + pic_r.w // 2, max(0, ry - 12), ry)
        pic.paste(pic_r, rx, ry)
    ui.write("logo", [pic], (W // 2, H // 2), "Title logo: RIVETFALL")


if __name__ == "__main__":
    write_logo()
