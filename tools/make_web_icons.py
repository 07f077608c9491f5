#!/usr/bin/python3
"""Draws the page's icons from the game's own sprites: those the web app manifest names, the
home-screen icon of iOS and the favicon.

usage: tools/make_web_icons.py MANIFEST OUTDIR

Every icon of the manifest is written to OUTDIR at its `src`: purpose "any" is the desktop icon
(the bot's head on a clear ground, tools/make_icons.py); purpose "maskable" is the head on the
manifest's background_color, wholly inside the circle of 80 % of the size that every mask keeps.
Beside them, OUTDIR/icons/apple-touch-icon.png (180 px, the head on the same ground inside the
middle 80 % square: iOS rounds the corners and shows no transparency) and OUTDIR/favicon.ico (16, 32 and 48 px).
Whole factors and nearest neighbour only, as for the desktop icons.
"""
import json
import os
import struct
import sys

from make_icons import blend, bot_head, fit, icon, png_bytes

APPLE_TOUCH_ICON = ("icons/apple-touch-icon.png", 180)
FAVICON = ("favicon.ico", (16, 32, 48))


def colour(text):
    """'#rrggbb' as an RGBA tuple."""
    text = text.lstrip("#")
    if len(text) != 6:
        raise SystemExit("make_web_icons: background_color %r is not #rrggbb" % text)
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4)) + (255,)


def inside_circle(pic, scale, size, radius):
    """Whether every drawn pixel of `pic`, scaled and centred in `size`, lies in the circle."""
    h, w = len(pic) * scale, len(pic[0]) * scale
    top, left = (size - h) // 2, (size - w) // 2
    centre = size / 2
    for y, row in enumerate(pic):
        for x, px in enumerate(row):
            if px is None or px[3] == 0:
                continue
            for cy in (top + y * scale, top + (y + 1) * scale):
                for cx in (left + x * scale, left + (x + 1) * scale):
                    if (cx - centre) ** 2 + (cy - centre) ** 2 > radius ** 2:
                        return False
    return True


def on_ground(size, ground, circle=True):
    """The head on `ground` at the largest whole factor that keeps it inside the middle 80 % of
    the size: the circle a maskable icon keeps, or (circle=False) the square of the rounded
    corners iOS cuts."""
    radius = 0.4 * size
    for picture, budget in ((bot_head(headphones=True), 0.15), (bot_head(headphones=False), 1)):
        for scale in range(size, 0, -1):
            side = int(2 * radius) // scale
            pic = fit(picture, side, side, budget)
            if pic and (not circle or inside_circle(pic, scale, size, radius)):
                return place(pic, scale, size, ground)
    raise SystemExit("make_web_icons: the head does not fit the safe zone of %dx%d" % (size, size))


def place(pic, scale, size, ground):
    out = [[ground] * size for _ in range(size)]
    h, w = len(pic) * scale, len(pic[0]) * scale
    top, left = (size - h) // 2, (size - w) // 2
    for y in range(h):
        for x in range(w):
            px = pic[y // scale][x // scale]
            if px is not None:
                out[top + y][left + x] = blend(px, ground)
    return out


def ico_bytes(pictures):
    """An .ico holding each picture as a PNG (every browser that reads .ico reads those)."""
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries, bodies = b"", b""
    for rows in pictures:
        body = png_bytes(rows)
        side = len(rows) % 256  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(body), offset)
        bodies += body
        offset += len(body)
    return header + entries + bodies


def write(outdir, name, data):
    path = os.path.join(outdir, *name.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(argv):
    if len(argv) != 2:
        print(__doc__)
        return 2
    with open(argv[0], encoding="utf-8") as f:
        manifest = json.load(f)
    outdir = argv[1]
    ground = colour(manifest["background_color"])
    for entry in manifest["icons"]:
        sizes = entry["sizes"].split()
        if len(sizes) != 1 or sizes[0].split("x")[0] != sizes[0].split("x")[-1]:
            raise SystemExit("make_web_icons: %s: one square size per icon" % entry["src"])
        size = int(sizes[0].split("x")[0])
        purpose = entry.get("purpose", "any")
        if purpose == "any":
            rows = icon(size)
        elif purpose == "maskable":
            rows = on_ground(size, ground)
        else:
            raise SystemExit("make_web_icons: %s: purpose %r" % (entry["src"], purpose))
        write(outdir, entry["src"], png_bytes(rows))
    name, size = APPLE_TOUCH_ICON
    write(outdir, name, png_bytes(on_ground(size, ground, circle=False)))
    name, sizes = FAVICON
    write(outdir, name, ico_bytes([icon(s) for s in sizes]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
