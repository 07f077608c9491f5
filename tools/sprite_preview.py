#!/usr/bin/python3
"""Renders .sprite and .font files from assets/ into a PNG contact sheet for looking at art.

usage: tools/sprite_preview.py OUT.png [--scale N] [--bg RRGGBB] FILE_OR_GLOB...
Each sprite shows all its frames side by side with its origin marked by a red dot.
Tints can be previewed with NAME.sprite@RRGGBB (the tint multiplies the picture).
"""
import glob
import os
import sys

from PIL import Image, ImageDraw

from sprite_files import read_sprite

def load_sprite(path):
    frames, origin = read_sprite(path)
    images = []
    for rows in frames:
        h = len(rows)
        w = len(rows[0]) if rows else 0
        img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        for yy, row in enumerate(rows):
            for xx, px in enumerate(row):
                if px is not None:
                    img.putpixel((xx, yy), px)
        images.append(img)
    return images, origin


def load_font(path):
    glyphs = {}
    height = 0
    cur = None
    with open(path) as f:
        for raw in f:
            line = raw.rstrip("\n").rstrip("\r")
            if line.startswith(";") or not line.strip():
                continue
            if line.startswith("height "):
                height = int(line.split()[1])
            elif line.startswith("glyph "):
                name = line[6:]
                cur = " " if name == "space" else name
                glyphs[cur] = []
            elif cur is not None and not line.startswith(("baseline", "spacing")):
                glyphs[cur].append(line.strip())
    text = "".join(chr(c) for c in range(32, 127))
    imgs = []
    for ch in text:
        rows = glyphs.get(ch, [])
        w = len(rows[0]) if rows else 1
        img = Image.new("RGBA", (w + 1, height), (0, 0, 0, 0))
        for yy, row in enumerate(rows):
            for xx, c in enumerate(row):
                if c == "#":
                    img.putpixel((xx, yy), (255, 255, 255, 255))
        imgs.append(img)
    line = Image.new("RGBA", (sum(i.width for i in imgs), height), (0, 0, 0, 0))
    x = 0
    for i in imgs:
        line.paste(i, (x, 0))
        x += i.width
    return [line], (0, 0)


def tint(img, rgb):
    r, g, b = rgb
    px = img.load()
    out = img.copy()
    po = out.load()
    for yy in range(img.height):
        for xx in range(img.width):
            pr, pg, pb, pa = px[xx, yy]
            po[xx, yy] = (pr * r // 255, pg * g // 255, pb * b // 255, pa)
    return out


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    out = argv[0]
    scale = 4
    bg = (40, 44, 60, 255)
    items = []
    args = argv[1:]
    i = 0
    while i < len(args):
        if args[i] == "--scale":
            scale = int(args[i + 1])
            i += 2
            continue
        if args[i] == "--bg":
            h = args[i + 1]
            bg = (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), 255)
            i += 2
            continue
        spec = args[i]
        tint_rgb = None
        if "@" in spec:
            spec, hexv = spec.split("@")
            tint_rgb = (int(hexv[0:2], 16), int(hexv[2:4], 16), int(hexv[4:6], 16))
        for path in sorted(glob.glob(spec)) or [spec]:
            items.append((path, tint_rgb))
        i += 1
    rows = []
    for path, tint_rgb in items:
        if path.endswith(".font"):
            frames, origin = load_font(path)
        else:
            frames, origin = load_sprite(path)
        if tint_rgb:
            frames = [tint(f, tint_rgb) for f in frames]
        rows.append((os.path.basename(path), frames, origin))
    pad = 4
    width = max(sum(f.width * scale + pad for f in fr) for _, fr, _ in rows) + 160
    height = sum(max(f.height for f in fr) * scale + pad * 3 for _, fr, _ in rows)
    sheet = Image.new("RGBA", (width, height), bg)
    draw = ImageDraw.Draw(sheet)
    y = pad
    for name, frames, origin in rows:
        draw.text((4, y), name, fill=(255, 255, 255, 255))
        x = 156
        for f in frames:
            big = f.resize((f.width * scale, f.height * scale), Image.NEAREST)
            sheet.alpha_composite(big, (x, y))
            ox, oy = x + origin[0] * scale, y + origin[1] * scale
            draw.rectangle([ox - 1, oy - 1, ox + 1, oy + 1], fill=(255, 0, 0, 255))
            x += f.width * scale + pad
        y += max(f.height for f in frames) * scale + pad * 3
    sheet.save(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
