"""What the web tests look for in a frame: the sketch's colours and where its shapes are."""
import math

from browser import parse_frame_list

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
TEXT_AFTER_A_CIRCLE = (200, 200, 200)  # white at alpha 200 over black
RING = (50, 0, 100)                    # violet (127, 0, 255) at alpha 100 over black
CORE = (211, 200, 222)                 # white at alpha 200 over the ring
HELP_BOX = (20, 0, 20 + 8 * 40, 28)    # the help text's cells and then some: x0, y0, x1, y1


def circles(frame_text):
    """(centre, ring radius) of every circle in a frame's draw list, oldest first."""
    _, shapes = parse_frame_list(frame_text)
    discs = [s for s in shapes if s["kind"] == "disc"]
    rings, cores = discs[0::2], discs[1::2]
    assert all(r["color"] == (127, 0, 255, 100) for r in rings), rings
    assert all(c["color"] == (255, 255, 255, 200) and c["x1"] == 35 for c in cores), cores
    return [((c["x0"], c["y0"]), r["x1"]) for r, c in zip(rings, cores)]


def lines(frame_text):
    _, shapes = parse_frame_list(frame_text)
    return [s for s in shapes if s["kind"] == "line"]


def pixel(image, x, y, scale=1):
    """The pixel under window point (x, y)."""
    return image.getpixel((math.floor(x * scale), math.floor(y * scale)))


def colours_in(image, box, scale=1):
    x0, y0, x1, y1 = (v * scale for v in box)
    return set(image.crop((x0, y0, x1, y1)).getdata())


def distance_to_segment(px, py, line):
    x0, y0, x1, y1 = line["x0"], line["y0"], line["x1"], line["y1"]
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((px - x0) * dx + (py - y0) * dy) / (dx * dx + dy * dy or 1)))
    return math.hypot(px - x0 - t * dx, py - y0 - t * dy)


def circle_probes(image, centre, ring_radius, frame_lines, scale=1):
    """The colours inside the core and in the middle of the ring, eight directions each, and
    one well outside; probes near a line (lines end at the centres) are left out."""
    cx, cy = centre
    probes = {"core": set(), "ring": set(), "outside": set()}
    for name, distances in (("core", [20]), ("ring", [(35 + ring_radius) / 2]), ("outside", [90])):
        for d in distances:
            for k in range(8):
                a = k * math.pi / 4 + math.pi / 8
                x, y = cx + d * math.cos(a), cy + d * math.sin(a)
                if all(distance_to_segment(x, y, line) > 3 for line in frame_lines):
                    probes[name].add(pixel(image, x, y, scale))
    return probes
