#!/usr/bin/python3
"""Writes the effects: the explosion, the aim-assist beam and the small markers."""
import math
import random

from actors_lib import Canvas, ellipse, line, poly, rect, rrect, shade, write_sprite

EXPLOSION = 48


def star(cx, cy, r_out, r_in, n, phase):
    pts = []
    for i in range(n * 2):
        a = phase + i * math.pi / n
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return poly(pts)


def puff(c, cx, cy, r, hot):
    """A round smoke puff, lit from the top left; hot puffs still glow inside."""
    m = ellipse(cx, cy, r, r)
    if hot >= 2:
        shade(c, m, "o", "O", "r", "Y")
    elif hot == 1:
        shade(c, m, "E", "O", "e")
    else:
        shade(c, m, "e", "E", "7")
    return m


def explosion():
    rng = random.Random(7)
    size = EXPLOSION
    cx = cy = size / 2.0
    # burst radius per frame; after the peak the fire breaks into drifting puffs
    fire = [6, 11, 15, 18, 18.5]
    frames = []
    for f, r in enumerate(fire):
        c = Canvas(size, size)
        ph = f * 0.21
        n = 9
        layers = [(1.0, "r"), (0.86, "R"), (0.7, "o"), (0.55, "O"), (0.4, "Y"), (0.24, "w")]
        if f == 0:
            layers = [(1.0, "O"), (0.7, "Y"), (0.45, "w")]
        for k, ch in layers:
            for x, y in star(cx, cy, r * k, r * k * 0.68, n, ph):
                c.set(x, y, ch)
        if f >= 3:
            # the first smoke curls over the rim
            for i in range(6):
                a = i * math.pi / 3 + 0.4
                puff(c, cx + math.cos(a) * r * 0.95, cy + math.sin(a) * r * 0.95, 3.2 + (f - 3), 2 if f == 3 else 1)
        c.outline("k")
        frames.append(c)
    puffs = [(i * math.pi / 4 + rng.uniform(-0.25, 0.25), rng.uniform(0.9, 1.1)) for i in range(8)]
    smoke = [(15, 6.0, 1), (17, 5.5, 1), (18.5, 4.6, 0), (19.5, 3.6, 0), (20.5, 2.4, 0)]
    for f, (dist, r, hot) in enumerate(smoke):
        c = Canvas(size, size)
        core = 12 - f * 4
        if core > 2:
            for x, y in ellipse(cx, cy, core, core):
                c.set(x, y, "e" if f > 0 else "o")
            for x, y in ellipse(cx - 1, cy - 1, core * 0.6, core * 0.6):
                c.set(x, y, "E" if f > 0 else "O")
            if f == 0:
                for x, y in ellipse(cx - 1, cy - 1, 4, 4):
                    c.set(x, y, "Y")
        for a, k in puffs:
            d = dist * k
            puff(c, cx + math.cos(a) * d, cy + math.sin(a) * d - f * 0.8, r * k, hot)
        # embers thrown out
        for i in range(5):
            a = i * 1.31 + f * 0.3
            d = dist + 4 + f * 1.5
            c.set(int(cx + math.cos(a) * d), int(cy + math.sin(a) * d), "Y" if f < 3 else "O")
        c.outline("k")
        frames.append(c)
    return frames


def main():
    ex = explosion()
    core = (EXPLOSION - 36) // 2
    write_sprite("explosion", ex, (24, 24), bbox=(core, core, core + 35, core + 35),
                 comment="cartoon burst breaking up into smoke puffs")


if __name__ == "__main__":
    main()
