#!/usr/bin/python3
"""Generates the seven charge states of the electric fence across the facade, full to dead."""
import math

from env_common import Canvas, rng, write_sprite

W, H = 320, 24
POSTS = [0, 53, 107, 160, 213, 267, 319]
WIRES = [7, 12, 17]
FRAMES = 4

# Per sprite: wire core, wire edge, glow (translucent), sparks per frame.
LEVELS = [
    ("w", "C", "g", 6),
    ("C", "c", "g", 5),
    ("c", "B", "h", 4),
    ("B", "b", "h", 3),
    ("b", "v", None, 2),
    ("v", "n", None, 1),
    ("7", "8", None, 0),
]
LOCAL = {"g": "c8f8ff50", "h": "6ea2ff40"}


def wire_y(base, x):
    """Wires sag a pixel or two between posts."""
    for a, b in zip(POSTS, POSTS[1:]):
        if a <= x <= b:
            t = (x - a) / (b - a)
            return base + round(2 * math.sin(math.pi * t))
    return base


def post(c, x):
    x0 = max(0, min(W - 4, x - 2))
    c.rect(x0, 3, x0 + 3, 23, "k")
    c.vline(x0 + 1, 4, 22, "5")
    c.vline(x0 + 2, 4, 22, "6")
    # Ceramic insulators where the wires meet the post.
    for wy in WIRES:
        c.rect(x0, wy - 1, x0 + 3, wy + 1, "k")
        c.hline(x0 + 1, x0 + 2, wy, "3")
    c.rect(x0, 1, x0 + 3, 3, "k")
    c.hline(x0 + 1, x0 + 2, 2, "4")
    c.rect(x0 - 1 if x0 > 0 else 0, 21, min(W - 1, x0 + 4), 23, "k")


def spark(c, r, core):
    """A short zigzag arc jumping between two wires."""
    x = r.randrange(6, W - 6)
    top, bot = sorted(r.sample(WIRES, 2))
    y = wire_y(top, x)
    end = wire_y(bot, x)
    while y < end:
        c.put(x, y, core)
        c.put(x + 1, y, "C")
        x += r.choice((-1, 1))
        y += 1
    c.put(x, y - 1, "w")


def pod(c, cx, lit, core):
    """A glass charge bulb in a metal cap, hung on the top wire."""
    c.rect(cx - 3, 3, cx + 3, 9, "k")
    c.rect(cx - 2, 0, cx + 2, 2, "k")
    c.hline(cx - 1, cx + 1, 1, "5")
    c.rect(cx - 2, 4, cx + 2, 8, "c" if lit else "n")
    for x, y in ((cx - 3, 3), (cx + 3, 3), (cx - 3, 9), (cx + 3, 9)):
        c.put(x, y, ".")
    c.put(cx - 2, 8, "k")
    c.put(cx + 2, 8, "k")
    if lit:
        c.rect(cx - 1, 5, cx + 1, 7, "w")
        c.put(cx - 2, 4, "C")
        c.put(cx + 2, 7, "B")
    else:
        c.put(cx - 1, 5, "v")
        c.put(cx + 1, 7, "N")


def fence(level):
    core, edge, glow, sparks = LEVELS[level]
    energy = 6 - level
    frames = []
    for f in range(FRAMES):
        r = rng(level * 31 + f)
        c = Canvas(W, H)
        if glow:
            for wy in WIRES:
                for x in range(W):
                    y = wire_y(wy, x)
                    c.put(x, y - 1, glow)
                    c.put(x, y + 1, glow)
        for wy in WIRES:
            for x in range(W):
                y = wire_y(wy, x)
                c.put(x, y, core)
                # Current running along the wire: a travelling pattern of edge-coloured pixels.
                if level < 6 and (x + f * 5 + wy) % 11 in (0, 1):
                    c.put(x, y, edge)
                elif level == 6 and (x + wy) % 17 == 0:
                    c.put(x, y, "8")
        for _ in range(sparks):
            spark(c, r, core if level < 2 else edge)
        for x in POSTS:
            post(c, x)
        for i, (a, b) in enumerate(zip(POSTS, POSTS[1:])):
            pod(c, (a + b) // 2, i < energy, core)
        frames.append(c)
    write_sprite("fence_electric_%d" % (level + 1), frames, (160, 12), bbox=(0, 4, 319, 20), local=LOCAL,
                 header="fence_electric_%d: the roof fence with %d of 6 charge pods lit" % (level + 1, energy))


def main():
    for level in range(7):
        fence(level)


if __name__ == "__main__":
    main()
