#!/usr/bin/env python3
"""Draws the program's icon at one size as an XPM on a transparent background: a cube (green
top, white left face with a magenta mark, grey right face) standing on a red and yellow floor
disk. Each pixel takes the colour that covers most of it (4 x 4 samples), so every size is drawn
for its own grid, with hard edges and at most 10 colours.

    python3 demo/icons/draw.py 48 >demo/icons/kadrant-48.xpm

kadrant-48.xpm is its output as it stands; kadrant-16.xpm started from it and was finished by
hand (at 16 pixels the edges need placing one by one). The PNGs beside them are made with
ImageMagick: convert kadrant-48.xpm PNG32:kadrant-48.png.
"""
import sys

PALETTE = {
    " ": None, "G": "#20B020", "R": "#701010", "Y": "#887818", "d": "#787880",
    "g": "#B8B8C0", "m": "#D020D0", "r": "#C02018", "w": "#F8F8F8", "y": "#E8D020",
}


def inside(poly, x, y):
    hit = False
    for i in range(len(poly)):
        (x1, y1), (x2, y2) = poly[i], poly[i - 1]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def segment(ax, ay, bx, by, half):
    def test(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return (x - ax - t * dx) ** 2 + (y - ay - t * dy) ** 2 <= half * half
    return test


def shapes(size):
    # Unit coordinates, y down. Edges are at least one pixel wide at every size.
    line = max(0.5 / size, 0.016)
    top = [(0.5, 0.12), (0.85, 0.29), (0.5, 0.46), (0.17, 0.29)]
    left = [(0.17, 0.29), (0.5, 0.46), (0.5, 0.83), (0.17, 0.68)]
    right = [(0.5, 0.46), (0.85, 0.29), (0.85, 0.68), (0.5, 0.83)]
    mark = [(0.23, 0.36), (0.32, 0.405), (0.32, 0.5), (0.23, 0.455)]
    return [
        ("r", ellipse(0.5, 0.8, 0.5, 0.19)),
        ("y", ellipse(0.5, 0.8, 0.38, 0.12)),
        ("Y", lambda x, y: y > 0.82 and ellipse(0.5, 0.8, 0.38, 0.12)(x, y)),
        ("R", lambda x, y: y > 0.86 and ellipse(0.5, 0.84, 0.22, 0.07)(x, y)),
        ("G", lambda x, y: inside(top, x, y)),
        ("w", lambda x, y: inside(left, x, y)),
        ("g", lambda x, y: inside(right, x, y)),
        ("m", lambda x, y: inside(mark, x, y)),
        ("d", segment(0.17, 0.29, 0.5, 0.46, line)),
        ("d", segment(0.5, 0.46, 0.85, 0.29, line)),
        ("d", segment(0.5, 0.46, 0.5, 0.83, line)),
    ]


def draw(size):
    layers = shapes(size)
    rows = []
    n = 4
    for py in range(size):
        row = ""
        for px in range(size):
            votes = {}
            for sy in range(n):
                for sx in range(n):
                    x, y = (px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size
                    colour = " "
                    for name, test in layers:
                        if test(x, y):
                            colour = name
                    votes[colour] = votes.get(colour, 0) + 1
            row += max(votes, key=lambda c: (votes[c], c != " "))
        rows.append(row)
    used = sorted({c for r in rows for c in r})
    out = ["/* XPM */", "static const char *kadrant_%d_xpm[] = {" % size,
           '"%d %d %d 1",' % (size, size, len(used))]
    out += ['"%s c %s",' % (c, PALETTE[c] or "None") for c in used]
    out += ['"%s",' % r for r in rows[:-1]] + ['"%s"' % rows[-1], "};"]
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    sys.stdout.write(draw(int(sys.argv[1])))
