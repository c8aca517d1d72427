#!/usr/bin/env python3
"""Build-time tool: the desktop's icons, the Windows icon's picture (kit/tools/make_icon.py)
drawn as PNG at each size of the hicolor theme, into OUT/NxN/apps/NAME.png.

    icons.py OUT NAME
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "kit", "tools"))
import make_icon  # noqa: E402

SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: icons.py OUT NAME")
    out, name = sys.argv[1:]
    for n in SIZES:
        folder = os.path.join(out, f"{n}x{n}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name + ".png"), "wb") as f:
            f.write(make_icon.png_entry(make_icon.draw(n)))


if __name__ == "__main__":
    main()
