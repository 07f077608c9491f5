"""Drawing helpers shared by the actor art generators: a character canvas, shaded shapes, .sprite output."""
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SPRITES = os.path.join(ROOT, "assets", "sprites")


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [["."] * w for _ in range(h)]

    @staticmethod
    def parse(text):
        rows = [r.strip() for r in text.strip("\n").splitlines() if r.strip()]
        c = Canvas(max(len(r) for r in rows), len(rows))
        for y, r in enumerate(rows):
            for x, ch in enumerate(r):
                c.px[y][x] = ch
        return c

    def copy(self):
        c = Canvas(self.w, self.h)
        c.px = [row[:] for row in self.px]
        return c

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[y][x]
        return "."

    def set(self, x, y, ch):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = ch

    def set_if(self, x, y, ch):
        """Paints only over pixels that are already opaque (details inside a shape)."""
        if self.get(x, y) != ".":
            self.set(x, y, ch)

    def paint(self, mask, ch):
        for x, y in mask:
            self.set(x, y, ch)

    def paste(self, other, dx, dy, over_only=False):
        for y in range(other.h):
            for x in range(other.w):
                ch = other.px[y][x]
                if ch == ".":
                    continue
                if over_only and self.get(x + dx, y + dy) == ".":
                    continue
                self.set(x + dx, y + dy, ch)

    def mirrored(self):
        c = Canvas(self.w, self.h)
        c.px = [row[::-1] for row in self.px]
        return c

    def opaque(self):
        return {(x, y) for y in range(self.h) for x in range(self.w) if self.px[y][x] != "."}

    def outline(self, ch="k", diagonal=False, mask=None):
        """Rings the opaque pixels (or the given mask) with an outline on the transparent side."""
        src = self.opaque() if mask is None else set(mask)
        nb = [(1, 0), (-1, 0), (0, 1), (0, -1)]
        if diagonal:
            nb += [(1, 1), (-1, -1), (1, -1), (-1, 1)]
        out = set()
        for x, y in src:
            for dx, dy in nb:
                p = (x + dx, y + dy)
                if p not in src and self.get(*p) == ".":
                    out.add(p)
        for x, y in out:
            self.set(x, y, ch)

    def rows(self):
        return ["".join(r) for r in self.px]


def ellipse(cx, cy, rx, ry):
    """Pixels whose centres fall inside the ellipse; cx, cy may be half-integers."""
    m = set()
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            dx = (x + 0.5 - cx) / rx
            dy = (y + 0.5 - cy) / ry
            if dx * dx + dy * dy <= 1.0:
                m.add((x, y))
    return m


def rot_ellipse(cx, cy, rx, ry, ang):
    m = set()
    r = int(max(rx, ry)) + 2
    ca, sa = math.cos(ang), math.sin(ang)
    for y in range(int(cy) - r, int(cy) + r + 1):
        for x in range(int(cx) - r, int(cx) + r + 1):
            px, py = x + 0.5 - cx, y + 0.5 - cy
            u = px * ca + py * sa
            v = -px * sa + py * ca
            if (u / rx) ** 2 + (v / ry) ** 2 <= 1.0:
                m.add((x, y))
    return m


def rect(x0, y0, x1, y1):
    """Inclusive rectangle."""
    return {(x, y) for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)}


def rrect(x0, y0, x1, y1, r=1):
    """Inclusive rectangle with its corners cut by a small radius (1 or 2 looks round at this size)."""
    m = rect(x0, y0, x1, y1)
    cut = {1: [(0, 0)], 2: [(0, 0), (1, 0), (0, 1)], 3: [(0, 0), (1, 0), (2, 0), (0, 1), (1, 1), (0, 2)]}[r]
    for dx, dy in cut:
        for p in [(x0 + dx, y0 + dy), (x1 - dx, y0 + dy), (x0 + dx, y1 - dy), (x1 - dx, y1 - dy)]:
            m.discard(p)
    return m


def poly(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    m = set()
    for y in range(int(min(ys)) - 1, int(max(ys)) + 2):
        for x in range(int(min(xs)) - 1, int(max(xs)) + 2):
            if inside(points, x + 0.5, y + 0.5):
                m.add((x, y))
    return m


def inside(pts, x, y):
    c = False
    n = len(pts)
    for i in range(n):
        x1, y1 = pts[i]
        x2, y2 = pts[(i + 1) % n]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            c = not c
    return c


def line(x0, y0, x1, y1, width=1):
    """A thick segment: every pixel within width/2 of the segment."""
    m = set()
    r = width / 2.0
    for y in range(int(min(y0, y1) - r) - 1, int(max(y0, y1) + r) + 2):
        for x in range(int(min(x0, x1) - r) - 1, int(max(x0, x1) + r) + 2):
            if seg_dist(x + 0.5, y + 0.5, x0, y0, x1, y1) <= r:
                m.add((x, y))
    return m


def seg_dist(px, py, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    L = dx * dx + dy * dy
    t = 0 if L == 0 else max(0, min(1, ((px - x0) * dx + (py - y0) * dy) / L))
    qx, qy = x0 + t * dx, y0 + t * dy
    return math.hypot(px - qx, py - qy)


def shade(c, mask, base, hi, sh, hi2=None):
    """Fills a shape lit from the top left: lit edges facing up/left, shaded edges facing down/right."""
    mask = set(mask)
    for x, y in mask:
        up = (x, y - 1) not in mask
        left = (x - 1, y) not in mask
        down = (x, y + 1) not in mask
        right = (x + 1, y) not in mask
        h = up + left
        s = down + right
        if hi2 and up and left:
            ch = hi2
        elif h > s:
            ch = hi
        elif s > h:
            ch = sh
        else:
            ch = base
        c.set(x, y, ch)


def write_sprite(name, frames, origin, bbox=None, palette=None, comment=None):
    w = frames[0].w
    h = frames[0].h
    for f in frames:
        assert f.w == w and f.h == h, name
    lines = ["; " + (comment or name)]
    lines.append("origin %d %d" % origin)
    if bbox:
        lines.append("bbox %d %d %d %d" % bbox)
    if palette:
        lines.append("palette")
        for k, v in palette.items():
            lines.append("%s %s" % (k, v))
    for f in frames:
        lines.append("frame")
        lines.extend(f.rows())
    with open(os.path.join(SPRITES, name + ".sprite"), "w") as fh:
        fh.write("\n".join(lines) + "\n")
    if os.environ.get("ACTORS_LIST"):
        print("assets/sprites/%s.sprite" % name)


def from_sets(w, h, layers, outline="k"):
    """Builds a canvas from (mask, base, hi, sh) layers painted in order, then outlines the whole."""
    c = Canvas(w, h)
    for layer in layers:
        shade(c, *layer)
    if outline:
        c.outline(outline)
    return c
