#!/usr/bin/env python3
"""Build-time tool: the package's machine-readable copyright file, written from LICENSE so
that the two never differ: the project's code under the MIT (Expat) licence, the glyph table
under the Terminus Font's SIL Open Font License 1.1.

    copyright.py LICENSE OUT
"""
import sys

FONT_FILE = "kit/core/font_glyphs_terminus14.cpp"


def indented(text):
    """A licence text as a paragraph's continuation lines: one space in, blank lines as " ."."""
    return "\n".join(" " + line if line.strip() else " ." for line in text.strip("\n").split("\n"))


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: copyright.py LICENSE OUT")
    text = open(sys.argv[1], encoding="utf-8").read()
    mit = text[text.index("Permission is hereby granted"):text.index("-----")]
    ofl = "\n".join(line for line in text[text.index("SIL OPEN FONT LICENSE"):].split("\n")
                    if not line.startswith("-----"))  # the rules around its title
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        f.write("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
                "Upstream-Name: circles\n\n"
                "Files: *\n"
                "Copyright: The Circles authors\n"
                "License: Expat\n\n"
                f"Files: {FONT_FILE}\n"
                "Copyright: 2010 Dimitar Toshkov Zhekov, with Reserved Font Name \"Terminus Font\"\n"
                "License: OFL-1.1\n\n"
                "License: Expat\n" + indented(mit) + "\n\n"
                "License: OFL-1.1\n" + indented(ofl) + "\n")


if __name__ == "__main__":
    main()
