#!/usr/bin/python3
"""Composes the desktop icons from the game's own sprites: the bot's head as the rig draws it.

usage: tools/make_icons.py OUTDIR [SIZE...]      (default sizes 16 32 48 64 128 256)
Writes OUTDIR/NxN/apps/rivetfall.png for each size, the layout of the hicolor icon theme.

Pixel art only scales by whole factors with nearest neighbour. To reach a larger factor a few
rows and columns (at most 15 %) are left out, the ones most like their neighbours and never
through the eyes or mouth; the smallest size, too small for that, gives up the headphones and
shrinks the head as far as it must.
Only the standard library is used, so building the icons needs nothing but Python.
"""
import os
import struct
import sys
import zlib

from sprite_files import read_sprite, sprite_path

SIZES = [16, 32, 48, 64, 128, 256]

# The default character's body colour (bot_template_1's color_primary).
BOT_COLOUR = (223, 57, 82)
WHITE = (255, 255, 255)


def load_sprite(name):
    """Returns (frames, origin); a frame is a list of rows of RGBA tuples or None."""
    return read_sprite(sprite_path(name))


class canvas:
    """A picture that grows to hold whatever is drawn on it, addressed in room units."""

    def __init__(self):
        self.pixels = {}
        self.extents = {}

    def draw(self, name, x, y, tint=WHITE, frame=0):
        frames, (ox, oy) = load_sprite(name)
        rows = frames[frame]
        self.extents[name] = (x - ox, y - oy, x - ox + len(rows[0]) - 1, y - oy + len(rows) - 1)
        for yy, row in enumerate(rows):
            for xx, px in enumerate(row):
                if px is None:
                    continue
                r, g, b, a = px
                src = (r * tint[0] // 255, g * tint[1] // 255, b * tint[2] // 255, a)
                key = (x - ox + xx, y - oy + yy)
                self.pixels[key] = blend(src, self.pixels.get(key))

    def picture(self, keep):
        """Rows of pixels, and the box (left, top, right, bottom) around the sprites in `keep`."""
        x0 = min(k[0] for k in self.pixels)
        y0 = min(k[1] for k in self.pixels)
        x1 = max(k[0] for k in self.pixels)
        y1 = max(k[1] for k in self.pixels)
        rows = [[self.pixels.get((x, y)) for x in range(x0, x1 + 1)] for y in range(y0, y1 + 1)]
        boxes = [self.extents[name] for name in keep]
        box = (min(b[0] for b in boxes) - x0, min(b[1] for b in boxes) - y0,
               max(b[2] for b in boxes) - x0, max(b[3] for b in boxes) - y0)
        return rows, box


def blend(src, dst):
    if dst is None or src[3] == 255:
        return src
    a = src[3] / 255
    out_a = a + dst[3] / 255 * (1 - a)
    rgb = tuple(round((src[i] * a + dst[i] * dst[3] / 255 * (1 - a)) / out_a) for i in range(3))
    return rgb + (round(out_a * 255),)


def bot_head(headphones):
    """The head's rows and the box of its face (eyes and mouth), which shrinking leaves whole."""
    # Placement and order as bot_template_1::rig() draws them around the head's anchor.
    c = canvas()
    c.draw("bot_head", 0, 0, BOT_COLOUR)
    if headphones:
        c.draw("bot_headphones", 0, -8)
    c.draw("bot_eyes", 0, -8)
    c.draw("bot_mouth", 0, -2)
    return c.picture(keep=["bot_eyes", "bot_mouth"])


def transpose(rows):
    return [list(col) for col in zip(*rows)]


def line_cost(a, b):
    return sum(1 for p, q in zip(a, b) if p != q)


def drop_rows(rows, target, keep):
    """Leaves out rows outside keep = (first, last) until `target` remain, each time the row most
    like its upper neighbour, the one nearest the middle among equals. None if it cannot."""
    rows = list(rows)
    first, last = keep
    while len(rows) > target:
        mid = (len(rows) - 1) / 2
        free = [i for i in range(1, len(rows)) if not first <= i <= last]
        if not free:
            return None
        best = min(free, key=lambda i: (line_cost(rows[i - 1], rows[i]), abs(i - 0.5 - mid)))
        del rows[best]
        if best < first:
            first, last = first - 1, last - 1
    return rows


def fit(picture, w, h, budget):
    """The picture shrunk to at most w x h, leaving out at most `budget` of its rows and of its
    columns; None if that is not enough."""
    rows, (left, top, right, bottom) = picture
    if len(rows) - h > budget * len(rows) or len(rows[0]) - w > budget * len(rows[0]):
        return None
    rows = drop_rows(rows, min(h, len(rows)), (top, bottom))
    cols = rows and drop_rows(transpose(rows), min(w, len(rows[0])), (left, right))
    return cols and transpose(cols)


def icon(size):
    """The picture for one size, as rows of RGBA tuples or None, `size` square."""
    margin = size // 32
    room = size - 2 * margin
    # The whole head may lose a few lines to get a larger whole factor; the last resort, for
    # the smallest sizes, is the head without its headphones, shrunk as far as it must be.
    pic, scale = None, 1
    for picture, budget in ((bot_head(headphones=True), 0.15), (bot_head(headphones=False), 1)):
        for scale in range(room, 0, -1):
            pic = fit(picture, room // scale, room // scale, budget)
            if pic:
                break
        if pic:
            break
    if not pic:
        raise SystemExit("make_icons: the head does not fit %dx%d" % (size, size))
    out = [[None] * size for _ in range(size)]
    h, w = len(pic) * scale, len(pic[0]) * scale
    top, left = (size - h) // 2, (size - w) // 2
    for y in range(h):
        for x in range(w):
            out[top + y][left + x] = pic[y // scale][x // scale]
    return out


def png_bytes(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for px in row for c in (px or (0, 0, 0, 0))) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_png(path, rows):
    with open(path, "wb") as f:
        f.write(png_bytes(rows))


def main(argv):
    if not argv:
        print(__doc__)
        return 2
    sizes = [int(s) for s in argv[1:]] or SIZES
    for size in sizes:
        folder = os.path.join(argv[0], "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, "rivetfall.png"), icon(size))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
