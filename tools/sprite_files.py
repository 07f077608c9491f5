"""Reads the game's .sprite files (docs/assets.md) with the standard library alone.

read_sprite(path) returns (frames, origin): each frame a list of rows, each row a list of RGBA
tuples, or None for a transparent pixel. Shared by the sprite previewer and the icon maker.
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")


def parse_palette_lines(lines, pal):
    for line in lines:
        line = line.strip()
        if not line or line.startswith(";"):
            continue
        ch, hexv = line.split()[:2]
        if len(hexv) == 6:
            hexv += "ff"
        pal[ch] = tuple(int(hexv[i:i + 2], 16) for i in range(0, 8, 2))


def load_palette():
    pal = {}
    with open(os.path.join(ROOT, "assets", "palette.txt")) as f:
        parse_palette_lines(f.readlines(), pal)
    return pal


def read_sprite(path):
    pal = load_palette()
    origin = (0, 0)
    frames = []
    mode = None
    local = []
    with open(path) as f:
        for raw in f:
            line = raw.rstrip("\r\n")
            if line.startswith(";") or not line.strip():
                continue
            word = line.split()[0]
            if word == "origin":
                origin = tuple(int(v) for v in line.split()[1:3])
            elif word == "bbox":
                pass
            elif word == "palette":
                mode = "palette"
            elif word == "frame":
                parse_palette_lines(local, pal)
                local = []
                mode = "frame"
                frames.append([])
            elif mode == "palette":
                local.append(line)
            elif mode == "frame":
                frames[-1].append([None if ch == "." else pal[ch] for ch in line.strip()])
    return frames, origin


def sprite_path(name):
    return os.path.join(ROOT, "assets", "sprites", name + ".sprite")
