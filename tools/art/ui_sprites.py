#!/usr/bin/python3
"""Writes Rivetfall's interface sprites: buttons, icons, menu panel, title logo and shop coin."""
import math

from ui_common import N4, N8, Pic, write
import ui_logo


def in_round_rect(x, y, x0, y0, x1, y1, r):
    if x < x0 or x > x1 or y < y0 or y > y1:
        return False
    cx = min(max(x, x0 + r), x1 - r)
    cy = min(max(y, y0 + r), y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r + r * 0.6


# --- buttons ----------------------------------------------------------------------------------
# A chunky indigo key: bright rim lit from the top left, a lighter band across the top of the
# face, and a dark lip under the face so the key reads as raised (it sinks when pressed).

def button(w, h, r, lip, band):
    pic = Pic(w, h)
    shape = lambda x, y: in_round_rect(x, y, 0, 0, w - 1, h - 1, r)
    face = lambda x, y: in_round_rect(x, y, 1, 1, w - 2, h - 2 - lip, r - 1)
    for y in range(h):
        for x in range(w):
            if not shape(x, y):
                continue
            if any(not shape(x + dx, y + dy) for dx, dy in N4):
                pic.put(x, y, "K")
            elif face(x, y):
                up, left = face(x, y - 1), face(x - 1, y)
                down, right = face(x, y + 1), face(x + 1, y)
                if not up or (not left and y < h - lip - 4):
                    c = "B"
                elif not down:
                    c = "N"
                elif not right or not left:
                    c = "n"
                elif not face(x, y - 2) or not face(x - 2, y):
                    c = "V"
                elif y <= band:
                    c = "V"
                else:
                    c = "v"
                pic.put(x, y, c)
            else:
                pic.put(x, y, "n" if y < h - 2 else "N")
    # a glint in the top-left corner of the rim
    pic.put(r, 1, "C")
    pic.put(r + 1, 1, "C")
    pic.put(1, r, "C")
    return pic


def write_button(prefix, body_w, cap_w, h, r, lip, band, what):
    whole = button(body_w + 2 * cap_w, h, r, lip, band)
    cy = h // 2
    write(prefix + "cap_left", [whole.crop(0, cap_w)], (cap_w, cy), what + ": left cap")
    write(prefix + "body", [whole.crop(cap_w, cap_w + body_w)], (body_w // 2, cy),
          what + ": body, drawn between the caps")
    write(prefix + "cap_right", [whole.crop(cap_w + body_w, 2 * cap_w + body_w)], (0, cy),
          what + ": right cap")


# --- icons ------------------------------------------------------------------------------------
# Masks: '#' tintable fill, 'o' engraved detail. The outline and the bottom-right shade are
# added here so every icon gets the same edge.

def icon(mask_rows, name, what):
    mh, mw = len(mask_rows), len(mask_rows[0])
    pic = Pic(mw + 2, mh + 2)
    lit = lambda x, y: 0 <= x < mw and 0 <= y < mh and mask_rows[y][x] != "."
    for y in range(-1, mh + 1):
        for x in range(-1, mw + 1):
            if lit(x, y):
                ch = mask_rows[y][x]
                if ch == "o":
                    c = "6"
                elif ch == "s":
                    c = "4"
                elif not lit(x + 1, y) or not lit(x, y + 1):
                    c = "4"
                elif not lit(x - 1, y) or not lit(x, y - 1):
                    c = "w"
                else:
                    c = "1"
                pic.put(x + 1, y + 1, c)
            elif any(lit(x + dx, y + dy) for dx, dy in N8):
                pic.put(x + 1, y + 1, "k")
    write(name, [pic], (pic.w // 2, pic.h // 2), what)


def disc_mask(d, cx=None, cy=None):
    cx = (d - 1) / 2 if cx is None else cx
    cy = (d - 1) / 2 if cy is None else cy
    return [["#" if (x - cx) ** 2 + (y - cy) ** 2 <= (d / 2) ** 2 - 0.3 else "."
             for x in range(d)] for y in range(d)]


def write_icons():
    half = ["##.........", "####.......", "#####......", "#######....", "########...",
            "##########."]
    icon(half + ["###########"] + half[::-1], "icon_arrow", "Play / go on: a right-pointing triangle")

    icon(["###..###"] * 10, "icon_pause", "Pause: two bars, sized for the small in-game button")

    icon(["..........###",
          ".........####",
          "........####.",
          ".......####..",
          "###...####...",
          "####.####....",
          ".#######.....",
          "..#####......",
          "...###......."], "icon_select", "Select: a check mark")

    icon(["...#########...",
          "###############",
          "#..#########..#",
          "#..#########..#",
          ".#.#########.#.",
          "..###########..",
          "....#######....",
          ".....#####.....",
          "......###......",
          "......###......",
          "....#######....",
          "...#########..."], "icon_games", "Leaderboards and trophies: a cup")

    globe = disc_mask(15)
    for y in range(15):
        dy = y - 7
        if abs(dy) < 7:
            # one pixel per row on each meridian keeps the curves unbroken
            half = round(3.6 * math.sqrt(1 - (dy / 7.4) ** 2))
            for x in (7 - half, 7, 7 + half):
                globe[y][x] = "o"
        if dy in (-4, 0, 4):
            for x in range(15):
                if globe[y][x] == "#" and 0 < x < 14 and globe[y][x - 1] != "." and \
                        globe[y][x + 1] != ".":
                    globe[y][x] = "o"
    icon(["".join(r) for r in globe], "icon_web", "The maker's web shop: a globe")

    icon(["###.............",
          "..##............",
          "..##############",
          "..##o##o##o##o##",
          "...#o##o##o##o#.",
          "...############.",
          "....##########..",
          "....##..........",
          "....###########.",
          "................",
          "....###....###..",
          "....###....###.."], "icon_shop", "The shop: a cart")

    # a thick coin seen from above the front, so it reads as a coin even in one colour
    coin = [["." for _ in range(17)] for _ in range(16)]
    face = lambda x, y: ((x - 6) / 6.6) ** 2 + ((y - 8) / 4.3) ** 2 <= 1
    for y in range(16):
        for x in range(13):
            if face(x, y):
                inner = ((x - 6) / 4.0) ** 2 + ((y - 8) / 2.4) ** 2
                coin[y][x] = "o" if 0.6 <= inner <= 1.3 else "#"
            elif any(face(x, y - d) for d in (1, 2, 3)):
                coin[y][x] = "o" if x % 3 == 0 else "s"
    plus = ["..###..", "..###..", "#######", "#######", "#######", "..###..", "..###.."]
    # a moat keeps the plus apart from the coin under the outline
    for y in range(7):
        for x in range(7):
            if plus[y][x] == "#":
                for dy in (-1, 0, 1):
                    for dx in (-1, 0, 1):
                        if 0 <= y + dy < 16 and 0 <= 10 + x + dx < 17:
                            coin[y + dy][10 + x + dx] = "."
    for y in range(7):
        for x in range(7):
            if plus[y][x] == "#":
                coin[y][10 + x] = "#"
    icon(["".join(r) for r in coin], "icon_buy", "Buy: a coin with a plus")


# --- menu panel --------------------------------------------------------------------------------
# A dark plate edged with a cyan neon tube; the top carries a sign crest with bulbs and the
# title band, the bottom a plain rounded end. Mid rows are all alike so it can stretch.

PANEL_W = 220


def panel_row(pic, y, fill):
    w = pic.w
    for x, c in ((0, "K"), (1, "c"), (2, "t"), (3, "n"), (w - 1, "K"), (w - 2, "c"), (w - 3, "t"),
                 (w - 4, "n")):
        pic.put(x, y, c)
    for x in range(4, w - 4):
        pic.put(x, y, fill)


def rivet(pic, x, y):
    pic.put(x, y, "E")
    pic.put(x + 1, y, "e")
    pic.put(x, y + 1, "e")
    pic.put(x + 1, y + 1, "7")


def write_panel():
    w = PANEL_W
    top = Pic(w, 42)
    plate_top = 14
    r = 6
    for y in range(plate_top, 42):
        for x in range(w):
            inside = lambda xx, yy: in_round_rect(xx, yy, 0, plate_top, w - 1, 200, r)
            if not inside(x, y):
                continue
            d = min(k for k in range(5) if any(not inside(x + dx * (k + 1), y + dy * (k + 1))
                                               for dx, dy in N4) or k == 4)
            top.put(x, y, ("K", "c", "t", "n")[d] if d < 4 else "N")
    # title band: a slightly lighter inset strip with a neon underline
    for y in range(plate_top + 5, 40):
        for x in range(8, w - 8):
            top.put(x, y, "n")
    for y in range(plate_top + 6, 39):
        for x in range(9, 60):
            k = x - 9 + (y - plate_top - 6)
            if 14 <= k <= 17 or 21 <= k <= 22:
                top.put(x, y, "v")
    for x in range(8, w - 8):
        top.put(x, plate_top + 5, "N")
        top.put(x, 39, "t")
    for x in range(8, w - 8):
        top.put(x, 40, "N")
    top.put(8, 39, "n")
    top.put(w - 9, 39, "n")
    for x in (5, w - 7):
        rivet(top, x, plate_top + 5)
        rivet(top, x, 36)
    # sign crest: a trapezoid tab rising above the plate, with a row of bulbs
    for y in range(0, plate_top + 3):
        half = 46 + min(y, 6)
        for x in range(w // 2 - half, w // 2 + half):
            inside = lambda xx, yy: in_round_rect(xx, yy, w // 2 - 46 - min(yy, 6), 0,
                                                  w // 2 + 45 + min(yy, 6), 60, 4)
            if not inside(x, y):
                continue
            edge = any(not inside(x + dx, y + dy) for dx, dy in N4)
            edge2 = any(not inside(x + 2 * dx, y + 2 * dy) for dx, dy in N4)
            if y >= plate_top:
                if edge and y < plate_top + 1:
                    top.put(x, y, "K")
                continue
            top.put(x, y, "K" if edge else "c" if edge2 else "N")
    # the crest's base meets the plate's rim: carry the tube across
    for x in range(w // 2 - 50, w // 2 + 50):
        if top.get(x, plate_top) in ("K",) and top.get(x, plate_top - 1) == "N":
            top.put(x, plate_top, "N")
            top.put(x, plate_top + 1, "N")
    for i, x in enumerate(range(w // 2 - 38, w // 2 + 39, 8)):
        lit = "Y" if i % 2 == 0 else "P"
        top.put(x, 6, "y" if lit == "Y" else "p")
        top.put(x + 1, 6, "y" if lit == "Y" else "p")
        top.put(x, 5, lit)
        top.put(x + 1, 5, "w")
        top.put(x, 7, "k")
        top.put(x + 1, 7, "k")
    write("menu_top", [top], (w // 2, 0),
          "Menu panel top: neon sign crest and the title band (title centre 32 below the top)")

    mid = Pic(w, 4)
    for y in range(4):
        panel_row(mid, y, "N")
    write("menu_mid", [mid], (0, 0), "Menu panel middle: stretched down to the panel's height")

    bot = Pic(w, 10)
    for y in range(10):
        for x in range(w):
            inside = lambda xx, yy: in_round_rect(xx, yy, 0, -50, w - 1, 9, r)
            if not inside(x, y):
                continue
            d = min(k for k in range(5) if any(not inside(x + dx * (k + 1), y + dy * (k + 1))
                                               for dx, dy in N4) or k == 4)
            bot.put(x, y, ("K", "c", "t", "n")[d] if d < 4 else "N")
    for x in (5, w - 7):
        rivet(bot, x, 3)
    write("menu_bot", [bot], (w // 2, 10), "Menu panel bottom: the rounded lower end")


# --- shop coin -------------------------------------------------------------------------------

def write_coin():
    frames = []
    for k in range(8):
        pic = Pic(10, 10)
        a = 4.6 * abs(math.cos(k * math.pi / 4))
        edge_right = k in (1, 2, 5, 6)
        edge = 0 if k in (0, 4) else 1
        for y in range(10):
            for x in range(10):
                dx, dy = x - 4.5, y - 4.5
                aa = max(a, 0.6)
                in_face = (dx / (aa + 0.4)) ** 2 + (dy / 4.9) ** 2 <= 1
                ex = dx - (1 if edge_right else -1) * edge
                in_edge = edge and (ex / (aa + 0.4)) ** 2 + (dy / 4.9) ** 2 <= 1
                if in_face or in_edge:
                    pic.put(x, y, "o" if not in_face else "y")
        # outline, rim light and emblem
        out = Pic(10, 10)
        for y in range(10):
            for x in range(10):
                c = pic.get(x, y)
                if c == ".":
                    continue
                if any(pic.get(x + dx, y + dy) == "." for dx, dy in N4):
                    out.put(x, y, "k")
                elif c == "y" and (pic.get(x - 1, y) == "k" or pic.get(x, y - 1) in ".k"
                                   or pic.get(x - 1, y) == "."):
                    out.put(x, y, "Y")
                else:
                    out.put(x, y, c)
        for y in range(10):
            for x in range(10):
                c = out.get(x, y)
                if c in "yY":
                    up, left = out.get(x, y - 1), out.get(x - 1, y)
                    down, right = out.get(x, y + 1), out.get(x + 1, y)
                    if up == "k" or left == "k":
                        out.put(x, y, "Y")
                    elif down in "ko" or right in "ko":
                        out.put(x, y, "O")
        if a > 3:
            for y in range(3, 7):
                out.put(4, y, "O")
            out.put(5, 3, "Y")
        elif a > 1.5:
            for y in range(3, 7):
                out.put(4 if edge_right else 5, y, "O")
        frames.append(out)
    write("coin", frames, (5, 5), "Shop coin, spinning (8 frames)")


if __name__ == "__main__":
    write_button("btn_", 28, 5, 30, 6, 4, 9, "Standard button")
    write_button("btn_play_", 64, 6, 34, 7, 4, 10, "Play button")
    write_button("btn_ig_", 14, 4, 22, 5, 3, 6, "In-game pause button")
    write_icons()
    write_panel()
    write_coin()
    ui_logo.write_logo()
