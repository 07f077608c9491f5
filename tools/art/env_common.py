"""Shared helpers for the environment art generators: a character canvas and a .sprite writer."""
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SPRITES = os.path.join(ROOT, "assets", "sprites")

# Night shades the shared palette lacks; every env generator draws from this one set so the
# facade, street and props stay in the same key.
LOCAL = {
    "a": "2a2742",  # facade seam
    "A": "363252",  # facade block
    "d": "413d5f",  # facade block, lit edge
    "D": "302c49",  # facade block, shaded edge
    "u": "4c4868",  # facade trim / coping shade
    "U": "5f5b7c",  # coping lit face
    "x": "17142a",  # deep night silhouette
    "X": "221d3a",  # far silhouette
    "z": "2e2850",  # farthest silhouette
    "Z": "3a2f66",  # horizon haze
    "q": "4d3a78",  # horizon glow
    "Q": "6b4a8c",  # neon glow low on the horizon
    "f": "f6f0d2",  # moon
    "F": "d6cca8",  # moon craters
    "i": "252238",  # asphalt
    "I": "2f2c44",  # asphalt lit / paving shade
    "j": "3c3953",  # paving
    "J": "4a4762",  # paving lit
    "l": "5e5a74",  # kerb top
    "L": "8a86a0",  # kerb highlight
}

FORBIDDEN_STARTS = ("origin", "bbox", ";")


class Canvas:
    def __init__(self, w, h, fill="."):
        self.w, self.h = w, h
        self.p = [[fill] * w for _ in range(h)]

    def copy(self):
        c = Canvas(self.w, self.h)
        c.p = [row[:] for row in self.p]
        return c

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h and c is not None:
            self.p[y][x] = c

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.p[y][x]
        return "."

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                self.p[y][x] = c

    def hline(self, x0, x1, y, c):
        self.rect(x0, y, x1, y, c)

    def vline(self, x, y0, y1, c):
        self.rect(x, y0, x, y1, c)

    def frame_rect(self, x0, y0, x1, y1, c):
        self.hline(x0, x1, y0, c)
        self.hline(x0, x1, y1, c)
        self.vline(x0, y0, y1, c)
        self.vline(x1, y0, y1, c)

    def bevel(self, x0, y0, x1, y1, face, lit, shade):
        """A raised block lit from the top left."""
        self.rect(x0, y0, x1, y1, face)
        self.hline(x0, x1 - 1, y0, lit)
        self.vline(x0, y0, y1 - 1, lit)
        self.hline(x0 + 1, x1, y1, shade)
        self.vline(x1, y0 + 1, y1, shade)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def outline(self, c="k", over="."):
        """Rings every opaque pixel with an outline on its transparent 4-neighbours."""
        add = []
        for y in range(self.h):
            for x in range(self.w):
                if self.p[y][x] != over:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    if self.get(x + dx, y + dy) not in (".", c):
                        add.append((x, y))
                        break
        for x, y in add:
            self.p[y][x] = c

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                c = other.p[y][x]
                if c != ".":
                    self.put(ox + x, oy + y, c)

    def rows(self):
        return ["".join(r) for r in self.p]


BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(x, y, t):
    """True where a pixel takes the second colour of a blend t (0..1) in a 4x4 ordered pattern."""
    return BAYER4[y % 4][x % 4] < t * 16


def write_sprite(name, frames, origin=(0, 0), bbox=None, local=None, header=None):
    """Writes assets/sprites/NAME.sprite; local is a dict of palette entries the frames may use."""
    local = dict(local or {})
    used = set()
    w, h = frames[0].w, frames[0].h
    for f in frames:
        assert (f.w, f.h) == (w, h), name
        for row in f.rows():
            used.update(row)
            assert not row.startswith(FORBIDDEN_STARTS) and row not in ("frame", "palette"), (name, row)
    lines = ["; " + (header or name)]
    lines.append("origin %d %d" % origin)
    if bbox:
        lines.append("bbox %d %d %d %d" % bbox)
    entries = [(k, v) for k, v in sorted(local.items()) if k in used]
    if entries:
        lines.append("palette")
        lines += ["%s %s" % kv for kv in entries]
    for f in frames:
        lines.append("frame")
        lines += f.rows()
    with open(os.path.join(SPRITES, name + ".sprite"), "w") as out:
        out.write("\n".join(lines) + "\n")


def rng(seed):
    return random.Random(seed)
