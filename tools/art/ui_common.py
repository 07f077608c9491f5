"""Shared helpers for the interface art generators (ui_sprites, ui_logo): a character picture
and a .sprite writer."""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SPRITES = os.path.join(ROOT, "assets", "sprites")

N4 = ((1, 0), (-1, 0), (0, 1), (0, -1))
N8 = N4 + ((1, 1), (1, -1), (-1, 1), (-1, -1))


class Pic:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.p = [["."] * w for _ in range(h)]

    def get(self, x, y):
        return self.p[y][x] if 0 <= x < self.w and 0 <= y < self.h else "."

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.p[y][x] = c

    def crop(self, x0, x1):
        out = Pic(x1 - x0, self.h)
        out.p = [row[x0:x1] for row in self.p]
        return out

    def paste(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                if other.p[y][x] != ".":
                    self.put(ox + x, oy + y, other.p[y][x])

    def rows(self):
        return ["".join(r) for r in self.p]


def write(name, frames, origin, header, palette=None):
    lines = ["; " + header, "origin %d %d" % origin]
    if palette:
        lines.append("palette")
        lines += ["%s %s" % kv for kv in palette.items()]
    for f in frames:
        lines.append("frame")
        lines += f.rows()
    with open(os.path.join(SPRITES, name + ".sprite"), "w") as fh:
        fh.write("\n".join(lines) + "\n")


def from_rows(rows):
    pic = Pic(len(rows[0]), len(rows))
    pic.p = [list(r) for r in rows]
    return pic
