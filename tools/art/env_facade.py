#!/usr/bin/python3
"""Generates the facade tiles, roof edge, street and ground floor around the entrance."""
from env_common import LOCAL, Canvas, dither, rng, write_sprite


def block(c, x0, y0, x1, y1, r, stain=False):
    """One stone block of the facade: seam on its right and bottom, lit from the top left."""
    c.rect(x0, y0, x1, y1, "A")
    c.hline(x0, x1, y1, "a")
    c.vline(x1, y0, y1, "a")
    c.hline(x0, x1 - 1, y0, "d")
    c.vline(x0, y0, y1 - 1, "d")
    c.hline(x0 + 1, x1 - 1, y1 - 1, "D")
    for _ in range((x1 - x0) * (y1 - y0) // 90):
        x, y = r.randrange(x0 + 2, x1 - 1), r.randrange(y0 + 2, y1 - 2)
        c.put(x, y, r.choice("DDd"))
    if stain:
        sx = r.randrange(x0 + 4, x1 - 6)
        for y in range(y0 + 1, y1 - 1):
            for x in range(sx, sx + 3):
                if dither(x, y, 0.55 - (y - y0) / (y1 - y0) * 0.4):
                    c.put(x, y, "D")


def wall_tile():
    frames = []
    for variant in range(4):
        r = rng(100 + variant)
        c = Canvas(32, 32)
        # Two courses of 32x16 blocks, the lower one offset by half a block.
        block(c, 0, 0, 31, 15, r, stain=(variant == 2))
        block(c, 0, 16, 15, 31, r)
        block(c, 16, 16, 31, 31, r, stain=(variant == 3))
        if variant == 1:
            # Bolted plates where the blocks meet: the building is held together by rivets.
            for x, y in ((3, 3), (27, 3), (3, 19), (11, 19), (19, 19), (27, 19)):
                c.put(x, y, "u")
                c.put(x + 1, y + 1, "a")
                c.put(x, y + 1, "D")
        if variant == 3:
            # A hairline crack.
            x, y = 6, 17
            for step in range(12):
                c.put(x, y, "a")
                y += 1
                x += 1 if step % 3 == 0 else 0
        frames.append(c)
    # Frame 4 is a string course laid over the stones between floors; the rest of it is clear.
    c = Canvas(32, 32)
    c.hline(0, 31, 12, "k")
    c.hline(0, 31, 13, "L")
    c.rect(0, 14, 31, 16, "U")
    c.hline(0, 31, 17, "u")
    c.hline(0, 31, 18, "k")
    for x in range(32):
        c.put(x, 19, "a")
        if dither(x, 20, 0.5):
            c.put(x, 20, "a")
    for x in (7, 23):
        c.put(x, 15, "L")
        c.put(x + 1, 16, "u")
    frames.append(c)
    write_sprite("wall_tile", frames, (0, 0), local=LOCAL,
                 header="wall_tile: facade stones; frames 0-3 plain, riveted, stained, cracked; 4 a string course")


def roof_edge():
    c = Canvas(32, 12)
    c.hline(0, 31, 0, "L")
    c.rect(0, 1, 31, 3, "U")
    c.hline(0, 31, 3, "u")
    c.hline(0, 31, 4, "k")
    # Dentil course under the coping: little blocks that catch the light.
    c.rect(0, 5, 31, 8, "a")
    for x in range(0, 32, 8):
        c.rect(x + 1, 5, x + 5, 8, "u")
        c.hline(x + 1, x + 5, 5, "U")
        c.vline(x + 5, 6, 8, "D")
    c.hline(0, 31, 9, "u")
    c.hline(0, 31, 10, "k")
    for x in range(32):
        if dither(x, 11, 0.5):
            c.put(x, 11, "a")
    # Rivets on the coping face.
    for x in (4, 20):
        c.put(x, 2, "L")
        c.put(x + 1, 2, "u")
    write_sprite("roof_edge", [c], (0, 0), local=LOCAL, header="roof_edge: the parapet coping the bot stands on")


def street():
    c = Canvas(32, 60)
    # Building plinth meeting the pavement.
    c.hline(0, 31, 0, "k")
    c.rect(0, 1, 31, 3, "u")
    c.hline(0, 31, 1, "U")
    c.hline(0, 31, 4, "a")
    # Pavement slabs seen from a little above: two rows, the near row taller.
    c.rect(0, 5, 31, 27, "j")
    for x in range(32):
        for y in range(5, 9):
            if dither(x, y, 0.6 - (y - 5) * 0.15):
                c.put(x, y, "I")
    c.hline(0, 31, 15, "I")
    c.hline(0, 31, 16, "J")
    c.vline(10, 5, 15, "I")
    c.vline(11, 5, 15, "J")
    c.vline(26, 16, 27, "I")
    c.vline(27, 16, 27, "J")
    r = rng(5)
    for _ in range(14):
        c.put(r.randrange(32), r.randrange(7, 27), r.choice("IJ"))
    # Kerb: lit top edge and a darker front face.
    c.hline(0, 31, 27, "L")
    c.rect(0, 28, 31, 29, "l")
    c.rect(0, 30, 31, 33, "u")
    c.hline(0, 31, 33, "a")
    for x in range(0, 32, 16):
        c.vline(x, 28, 33, "a")
    # Gutter and road.
    c.rect(0, 34, 31, 35, "k")
    c.rect(0, 36, 31, 59, "i")
    for x in range(32):
        for y in range(36, 40):
            if dither(x, y, 0.5 - (y - 36) * 0.12):
                c.put(x, y, "k")
    for _ in range(18):
        c.put(r.randrange(32), r.randrange(38, 60), "I")
    # Lane dashes.
    c.rect(4, 50, 19, 51, "e")
    c.hline(4, 19, 50, "E")
    write_sprite("street", [c], (0, 0), local=LOCAL, header="street: plinth, pavement, kerb and road, tiled sideways")


def main():
    wall_tile()
    roof_edge()
    street()


if __name__ == "__main__":
    main()
