#!/usr/bin/python3
"""Renders sample texts in Rivetfall's .font files the way the game draws them, for judging the fonts.

usage: tools/font_preview.py OUT.png [--scale N] [--font NAME] [TEXT...]
Each text is drawn white, tinted green and black, plain and with the game's one-unit black
outline (four offset copies), on a dark and a light band; the sheet is shown at 1x and at N x.
"""
import os
import sys

from PIL import Image

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

SAMPLES = {
    "ui_smaller": ["1,234,567 / 83.47", "+120  -1 multiplier  +aim assist",
                   "UNLOCKED!  COMING SOON!", '500 / "NEW RECRUIT"',
                   "the quick brown fox jumps over a lazy dog",
                   "THE QUICK BROWN FOX JUMPS OVER A LAZY DOG",
                   "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"],
    "ui": ["000000040  x12", "TAP TO USE WEAPON", "SLIDE TO MOVE BOT", "your coins",
           "score / time (best)", "ms may", "The quick brown fox jumps over a lazy dog",
           "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"],
    "ui_large": ["PAUSED", "GAME OVER", "SHOP", "Rivetfall 2048",
                 "jumpy quick fox", "!?:.,-+%&@#$"],
}


def load_font(name):
    glyphs, height, baseline, spacing, cur = {}, 0, 0, 1, None
    with open(os.path.join(ROOT, "assets", "fonts", name + ".font")) as f:
        for raw in f:
            line = raw.rstrip("\r\n")
            if not line or line.startswith(";"):
                continue
            if line.startswith("glyph "):
                cur = " " if line[6:] == "space" else line[6:]
                glyphs[cur] = []
            elif line.startswith("height "):
                height = int(line.split()[1])
            elif line.startswith("baseline "):
                baseline = int(line.split()[1])
            elif line.startswith("spacing "):
                spacing = int(line.split()[1])
            elif cur is not None:
                glyphs[cur].append(line.strip())
    return glyphs, height, baseline, spacing


def render(font, text, rgb):
    glyphs, height, _, spacing = font
    width = sum(len(glyphs.get(c, glyphs["?"])[0]) + spacing for c in text)
    img = Image.new("RGBA", (max(width, 1), height), (0, 0, 0, 0))
    px = img.load()
    x = 0
    for c in text:
        rows = glyphs.get(c, glyphs["?"])
        for yy, row in enumerate(rows):
            for xx, v in enumerate(row):
                if v == "#":
                    px[x + xx, yy] = rgb + (255,)
        x += len(rows[0]) + spacing
    return img


def outlined(font, text, rgb):
    body = render(font, text, rgb)
    black = render(font, text, (0, 0, 0))
    out = Image.new("RGBA", (body.width + 2, body.height + 2), (0, 0, 0, 0))
    for dx, dy in ((0, 1), (2, 1), (1, 0), (1, 2)):
        out.alpha_composite(black, (dx, dy))
    out.alpha_composite(body, (1, 1))
    return out


def sheet(names, texts):
    blocks = []
    for name in names:
        font = load_font(name)
        for t in texts or SAMPLES[name]:
            row = [render(font, t, (255, 255, 255)), outlined(font, t, (255, 255, 255)),
                   render(font, t, (6, 239, 2)), render(font, t, (0, 0, 0))]
            blocks.append(row)
    width = max(sum(i.width for i in row) + 8 * len(row) for row in blocks) + 8
    height = sum(max(i.height for i in row) + 4 for row in blocks) + 4
    img = Image.new("RGBA", (width, height), (24, 22, 40, 255))
    y = 4
    for row in blocks:
        x = 4
        for k, i in enumerate(row):
            if k == 3:
                band = Image.new("RGBA", (i.width + 6, i.height + 2), (150, 200, 240, 255))
                img.alpha_composite(band, (x - 3, y - 1))
            if k == 2:
                veil = Image.new("RGBA", (i.width + 6, i.height + 2), (8, 10, 16, 255))
                img.alpha_composite(veil, (x - 3, y - 1))
            img.alpha_composite(i, (x, y))
            x += i.width + 8
        y += max(i.height for i in row) + 4
    return img


def main(argv):
    if not argv:
        print(__doc__)
        return 2
    out, scale, names, texts = argv[0], 4, ["ui_smaller", "ui", "ui_large"], []
    args = argv[1:]
    while args:
        if args[0] == "--scale":
            scale, args = int(args[1]), args[2:]
        elif args[0] == "--font":
            names, args = [args[1]], args[2:]
        else:
            texts.append(args[0])
            args = args[1:]
    small = sheet(names, texts)
    big = small.resize((small.width * scale, small.height * scale), Image.NEAREST)
    full = Image.new("RGBA", (big.width, small.height + 4 + big.height), (0, 0, 0, 255))
    full.paste(small, (0, 0))
    full.paste(big, (0, small.height + 4))
    full.save(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
