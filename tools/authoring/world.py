# Writes the district dressing models of content/models: platforms, grounds, side tracks, fences,
# quays, water, ships and far buildings that every segment of a district carries (scenes.json
# "dressing"), and the bonus road's kerb, lanterns, sea of clouds and candy towers. Pieces face +x
# towards the track (the right-hand side turns them by 180 degrees) and stand on y = 0 (the bonus road's
# clouds lie below it); long pieces are 40 units along z, centred, and are stretched to the segment's length.
import os, sys
from jsonout import dumps, r

OUT = sys.argv[1]


def part(name, shape, pos, scale, color, **extra):
    p = {"name": name, "shape": shape, "position": r(pos), "scale": r(scale), "color": color}
    p.update(extra)
    return p


def box(name, x0, x1, y0, y1, z0, z1, color, **extra):
    """A box by its extents (min, max on each axis)."""
    return part(name, "box", ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2), (x1 - x0, y1 - y0, z1 - z0), color,
                **extra)


L = 40.0  # length of the stretched pieces
H = L / 2


def platform():
    # A railway platform (or a quay's edge): concrete, with a yellow line along the track side.
    return [box("Slab", -1.0, 1.0, 0.0, 0.5, -H, H, "#aaa59c", pattern="gravel"),
            box("Line", 0.55, 0.85, 0.5, 0.52, -H, H, "#f2c230")]


def sidewalk():
    # City pavement of small pavers with a granite kerb on the track side.
    return [box("Pavers", -2.0, 1.8, 0.0, 0.3, -H, H, "#8d7f86", pattern="brick"),
            box("Kerb", 1.8, 2.0, 0.0, 0.32, -H, H, "#c9c3bd")]


def yard_ground():
    # Gravel of the yard with a concrete drain along it.
    return [box("Gravel", -20.0, 20.0, -0.2, 0.0, -H, H, "#7d6c5e", pattern="gravel"),
            box("Drain", 5.6, 6.4, -0.2, 0.03, -H, H, "#8f8a82")]


def yard_track():
    # A siding: ballast with sleepers and two rails.
    return [box("Ballast", -1.6, 1.6, 0.0, 0.12, -H, H, "#6e5d50", pattern="sleepers"),
            box("RailL", -0.8, -0.68, 0.12, 0.3, -H, H, "#b9bcc2"),
            box("RailR", 0.68, 0.8, 0.12, 0.3, -H, H, "#b9bcc2")]


def fence(colour="#7b8087"):
    # Fence: square posts every 8 units and three rails (no see-through mesh: blending it over the
    # yard costs a software renderer more than it shows).
    parts = [box("RailTop", -0.04, 0.04, 1.72, 1.8, -H, H, colour),
             box("RailMid", -0.04, 0.04, 1.0, 1.06, -H, H, colour),
             box("RailLow", -0.04, 0.04, 0.3, 0.36, -H, H, colour)]
    for i in range(5):
        z = -H + 4.0 + 8.0 * i
        parts.append(box("Post%d" % i, -0.07, 0.07, 0.0, 1.9, z - 0.07, z + 0.07, colour))
    return parts


def sheds():
    # A row of brick sheds with roofs, far from the track (one copy per segment).
    parts = []
    for i, (z0, z1, h) in enumerate([(-18, -4, 6.0), (-2, 16, 7.5)]):
        parts.append(box("Hall%d" % i, -6.0, 6.0, 0.0, h, z0, z1, "#9c5a3c", pattern="brick"))
        parts.append(part("Roof%d" % i, "wedge", (0, h + 0.9, (z0 + z1) / 2), (12.0, 1.8, z1 - z0), "#5b3a2e",
                          rotation=[0, 90, 0]))
        parts.append(box("Door%d" % i, 6.0, 6.05, 0.0, 4.0, (z0 + z1) / 2 - 2, (z0 + z1) / 2 + 2, "#4a4440"))
    return parts


def quay():
    # Concrete quay out to the water's edge, a dark wall down to the water, bollards along the edge.
    parts = [box("Deck", -8.0, 8.0, -0.3, 0.0, -H, H, "#9ea6ab"),
             box("Wall", -8.4, -8.0, -1.2, 0.0, -H, H, "#5d666c"),
             box("Line", 6.9, 7.2, 0.0, 0.02, -H, H, "#f2c230")]
    for i in range(4):
        z = -H + 5.0 + 10.0 * i
        parts.append(part("Bollard%d" % i, "cylinder", (-7.4, 0.35, z), (0.5, 0.7, 0.5), "#3f4a52"))
    return parts


def water():
    # The harbour basin, with a line of foam along the quay wall.
    return [box("Sea", -60.0, 60.0, -1.4, -1.0, -H, H, "#2d6f9a", emissive="#06121c"),
            box("Foam", 59.0, 60.0, -1.4, -0.98, -H, H, "#d8eef7")]


def ship():
    # A cargo ship moored out on the water: hull, deck house, funnel and a few containers.
    return [box("Hull", -5.0, 5.0, -1.2, 3.2, -14.0, 14.0, "#b23a3a"),
            box("Deck", -4.8, 4.8, 3.2, 3.5, -13.6, 13.6, "#d9d4c7"),
            box("House", -3.5, 3.5, 3.5, 8.5, 7.0, 12.5, "#f1efe8", pattern="windows"),
            part("Funnel", "cylinder", (0, 10.0, 10.5), (1.6, 3.0, 1.6), "#1f4e79"),
            box("BoxA", -3.6, -0.6, 3.5, 6.5, -11.0, -4.0, "#e76f51"),
            box("BoxB", 0.6, 3.6, 3.5, 6.5, -11.0, -4.0, "#2a9d8f"),
            box("BoxC", -3.6, -0.6, 3.5, 6.5, -3.0, 4.0, "#f4a261"),
            box("BoxD", -3.6, -0.6, 6.5, 9.5, -3.0, 4.0, "#264653")]


def skyline(heights):
    # Office towers with window bands (lit at night), one copy per segment.
    parts = []
    colours = ["#6c5b7b", "#4f5d75", "#7a6c8f", "#56637a"]
    for i, (z0, z1, w, h) in enumerate(heights):
        c = colours[i % len(colours)]
        parts.append(box("Tower%d" % i, -w / 2, w / 2, 0.0, h, z0, z1, c))
        parts.append(box("Glass%d" % i, w / 2, w / 2 + 0.05, 1.0, h - 1.0, z0 + 0.6, z1 - 0.6, c,
                         pattern="windows"))
        parts.append(box("Crown%d" % i, -w / 2 + 0.6, w / 2 - 0.6, h, h + 0.8, z0 + 0.6, z1 - 0.6, "#c06c84"))
    return parts


def plaza():
    # A side street of asphalt with a painted edge line.
    return [box("Asphalt", -20.0, 20.0, -0.2, 0.0, -H, H, "#3d3a45"),
            box("Line", 17.0, 17.3, 0.0, 0.02, -H, H, "#e8e4d8")]


def bonus_kerb():
    # The bonus road's edge: a golden kerb with a pink band, the lanterns stand on it.
    return [box("Kerb", -1.2, 1.2, -0.6, 0.25, -H, H, "#f2b134", pattern="planks"),
            box("Band", 1.2, 1.24, -0.45, 0.05, -H, H, "#ff6fb5")]


def bonus_lantern():
    # A slim column on the kerb with a glowing lantern on top.
    return [part("Column", "cylinder", (0, 2.0, 0), (0.45, 4.0, 0.45), "#fff1c9"),
            box("Cap", -0.4, 0.4, 4.0, 4.25, -0.4, 0.4, "#f2b134"),
            part("Lantern", "sphere", (0, 4.7, 0), (0.9, 0.9, 0.9), "#ffe8a3", emissive="#b0772a")]


def bonus_clouds():
    # A sea of clouds below the road out to the horizon, puffs heaped along the road's edge.
    parts = [box("Floor", -52.0, 0.0, -3.4, -2.4, -H, H, "#f3d9f0")]
    for i, (x, z, w, h) in enumerate([(-5.0, -13.0, 9.0, 3.2), (-7.5, 3.0, 11.0, 3.8), (-4.5, 14.0, 8.0, 2.8),
                                      (-16.0, -4.0, 12.0, 4.4)]):
        parts.append(part("Puff%d" % i, "sphere", (x, -2.6, z), (w, h, w * 1.3), "#fbeefa"))
    return parts


def bonus_towers():
    # Far candy towers rising out of the clouds, with golden domes (one copy per segment).
    parts = []
    for i, (z, w, h, c) in enumerate([(-12.0, 6.0, 22.0, "#ff9ccf"), (2.0, 7.5, 32.0, "#9be3d0"),
                                      (15.0, 5.0, 17.0, "#c7a6ff")]):
        x = -4.0 * (i % 2)
        parts.append(part("Tower%d" % i, "cylinder", (x, -2.4 + h / 2, z), (w, h, w), c))
        parts.append(box("Ring%d" % i, x - w / 2 - 0.3, x + w / 2 + 0.3, h - 5.4, h - 4.6, z - w / 2 - 0.3,
                         z + w / 2 + 0.3, "#fff1c9"))
        parts.append(part("Dome%d" % i, "sphere", (x, h - 2.4, z), (w * 1.05, w * 0.9, w * 1.05), "#ffd23f"))
    return parts


MODELS = {
    "world_platform": platform(),
    "world_sidewalk": sidewalk(),
    "world_yard_ground": yard_ground(),
    "world_yard_track": yard_track(),
    "world_fence": fence(),
    "world_sheds": sheds(),
    "world_quay": quay(),
    "world_water": water(),
    "world_ship": ship(),
    "world_skyline_near": skyline([(-19, -9, 9, 22), (-7, 3, 8, 34), (5, 17, 10, 27)]),
    "world_skyline_far": skyline([(-18, -4, 12, 40), (-1, 9, 9, 52), (11, 19, 8, 31)]),
    "world_plaza": plaza(),
    "world_bonus_kerb": bonus_kerb(),
    "world_bonus_lantern": bonus_lantern(),
    "world_bonus_clouds": bonus_clouds(),
    "world_bonus_towers": bonus_towers(),
}

for name, parts in MODELS.items():
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        f.write(dumps({"name": name, "parts": parts}))
