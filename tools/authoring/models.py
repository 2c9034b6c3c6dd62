# Writes content/models/hero_00N.json and attach_*.json.
import os, sys
from figures import FIG
from jsonout import dumps, r
OUT = sys.argv[1]


def mesh(name, shape, pos, scale, color, rot=(0, 0, 0), **extra):
    p = {"name": name, "shape": shape, "position": r(pos), "scale": r(scale), "color": color}
    if any(rot):
        p["rotation"] = r(rot)
    p.update(extra)
    return p

def pivot(name, pos, parts, bones=None, rot=(0, 0, 0)):
    p = {"name": name, "position": r(pos), "parts": parts}
    if any(rot):
        p["rotation"] = r(rot)
    if bones:
        p["bones"] = bones
    return p

def hair(f, hd):
    c = f["hair"]
    s = f["style"]
    top = 0.5 * hd
    parts = []
    if s == "short":
        parts.append(mesh("hair", "box", (0, top + 0.03, -0.02), (0.48 * hd, 0.12, 0.48 * hd), c))
        parts.append(mesh("fringe", "wedge", (0, top - 0.06, 0.2 * hd), (0.46 * hd, 0.12, 0.1), c))
    elif s == "ponytail":
        parts.append(mesh("hair", "box", (0, top + 0.02, -0.03), (0.47 * hd, 0.1, 0.47 * hd), c))
        parts.append(mesh("ponytail", "capsule", (0, top - 0.15, -0.3 * hd), (0.12, 0.4, 0.12), c, rot=(-30, 0, 0)))
    elif s == "cap":
        parts.append(mesh("cap", "cylinder", (0, top + 0.02, 0), (0.5 * hd, 0.14, 0.5 * hd), c))
        parts.append(mesh("capPeak", "box", (0, top - 0.03, -0.3 * hd), (0.36 * hd, 0.03, 0.22), c))
    elif s == "beanie":
        parts.append(mesh("beanie", "sphere", (0, top - 0.02, 0), (0.5 * hd, 0.32, 0.5 * hd), c))
        parts.append(mesh("pompom", "sphere", (0, top + 0.15, 0), (0.12, 0.12, 0.12), "#ffffff"))
    elif s == "mohawk":
        parts.append(mesh("mohawk", "wedge", (0, top + 0.12, -0.02), (0.08, 0.25, 0.46 * hd), c))
    elif s == "headband":
        parts.append(mesh("hair", "box", (0, top + 0.01, -0.02), (0.47 * hd, 0.08, 0.47 * hd), c))
        parts.append(mesh("headband", "box", (0, top - 0.1, 0), (0.48 * hd, 0.06, 0.48 * hd), "#ffffff"))
    elif s == "tophat":
        parts.append(mesh("hatBrim", "cylinder", (0, top + 0.01, 0), (0.62 * hd, 0.03, 0.62 * hd), "#212121"))
        parts.append(mesh("hatCrown", "cylinder", (0, top + 0.2, 0), (0.38 * hd, 0.36, 0.38 * hd), "#212121"))
        parts.append(mesh("hatBand", "cylinder", (0, top + 0.06, 0), (0.39 * hd, 0.06, 0.39 * hd), "#b71c1c"))
    return parts

def arm(side, f, h, w):
    sx = -1 if side == "L" else 1
    top, skin = f["top"], f["skin"]
    hand_bones = [{"name": "boneMagnet", "position": [0, -0.08, 0.05]}] if side == "R" else [{"name": "boneHandL", "position": [0, -0.08, 0]}]
    fore = pivot("forearm" + side, (0, -0.42 * h, 0), [
        mesh("forearm" + side + "Mesh", "capsule", (0, -0.19 * h, 0), (0.19, 0.42 * h, 0.19), skin),
        pivot("hand" + side, (0, -0.4 * h, 0), [mesh("hand" + side + "Mesh", "sphere", (0, -0.04, 0), (0.17, 0.17, 0.17), skin)], hand_bones),
    ])
    return pivot("arm" + side, (sx * (0.3 * w + 0.1), 0.74 * h, 0), [
        mesh("arm" + side + "Mesh", "capsule", (0, -0.2 * h, 0), (0.23 * w, 0.46 * h, 0.23), top),
        fore,
    ], rot=(0, 0, sx * 10))

def leg(side, f, h, w):
    sx = -1 if side == "L" else 1
    foot = pivot("foot" + side, (0, -0.5 * h, 0), [
        mesh("foot" + side + "Mesh", "box", (0, -0.03, 0.07), (0.22, 0.12, 0.36), f["shoes"]),
        mesh("sole" + side, "box", (0, -0.085, 0.07), (0.23, 0.03, 0.37), "#eeeeee"),
    ], [{"name": "boneShoe" + side, "position": [0, -0.03, 0.06]}])
    shin = pivot("shin" + side, (0, -0.5 * h, 0), [
        mesh("shin" + side + "Mesh", "capsule", (0, -0.25 * h, 0), (0.25 * w, 0.52 * h, 0.25), f["legs"]),
        foot,
    ])
    return pivot("leg" + side, (sx * 0.14 * w, -0.04, 0), [
        mesh("leg" + side + "Mesh", "capsule", (0, -0.25 * h, 0), (0.28 * w, 0.54 * h, 0.28), f["legs"]),
        shin,
    ])

def hips_height(h):
    return 1.0 * h + 0.13

def hero(code, f):
    h, w, hd = f["height"], f["width"], f["head"]
    head = pivot("head", (0, 0.86 * h, 0), [
        mesh("headMesh", "box", (0, 0.25 * hd, 0), (0.44 * hd, 0.5 * hd, 0.44 * hd), f["skin"]),
        mesh("eyeL", "box", (-0.1 * hd, 0.3 * hd, 0.225 * hd), (0.07, 0.09, 0.02), "#1b1b1b"),
        mesh("eyeR", "box", (0.1 * hd, 0.3 * hd, 0.225 * hd), (0.07, 0.09, 0.02), "#1b1b1b"),
        mesh("mouth", "box", (0, 0.13 * hd, 0.225 * hd), (0.12, 0.03, 0.02), "#8d3b3b"),
    ] + hair(f, hd))
    torso = pivot("torso", (0, 0.08, 0), [
        mesh("torsoMesh", "box", (0, 0.4 * h, 0), (0.6 * w, 0.78 * h, 0.34 * w), f["top"]),
        mesh("belt", "box", (0, 0.04, 0), (0.62 * w, 0.08, 0.36 * w), "#263238"),
        mesh("neck", "cylinder", (0, 0.83 * h, 0), (0.16, 0.1, 0.16), f["skin"]),
        head, arm("L", f, h, w), arm("R", f, h, w),
    ], [{"name": "boneJetpack", "position": r([0, 0.45 * h, -0.17 * w - 0.02])}])
    hips = pivot("hips", (0, hips_height(h), 0), [
        mesh("hipsMesh", "box", (0, 0, 0), (0.52 * w, 0.22, 0.32 * w), f["legs"]),
        torso, leg("L", f, h, w), leg("R", f, h, w),
    ], [{"name": "boneHoverbike", "position": [0, -0.12, 0]}])
    model = pivot("Model", (0, 0, 0), [hips])
    mount = pivot("boardMount", (0, 0, 0), [], [{"name": "boneBoard", "position": [0, 0.0, 0]}])
    return {
        "name": "hero_" + code,
        "highlight": True,  # characters are lit to stand out from the scenery
        "hero": {"idHero": code, "codeBody": f["code"], "displayName": f["name"],
                 "height": round(hips_height(h) + 0.08 + 0.86 * h + 0.5 * hd + 0.1, 3)},
        "parts": [model, mount],
    }

os.makedirs(OUT, exist_ok=True)
for code, f in FIG.items():
    with open(os.path.join(OUT, "hero_%s.json" % code), "w") as fh:
        fh.write(dumps(hero(code, f)))

# Attachable models with their table of placements per body code.
def table(bone, fn):
    rows = []
    for code, f in FIG.items():
        pos, ang, scl = fn(f)
        rows.append({"codeBody": f["code"], "nameBoneAdd": bone, "localPoint": r(pos), "localAngle": r(ang), "localScale": r(scl)})
    return rows

def shoe(side):
    return {
        "name": "attach_shoe_" + side,
        "attach": table("boneShoe" + ("L" if side == "left" else "R"), lambda f: ((0, 0, 0), (0, 0, 0), (f["width"], 1, 1))),
        "parts": [
            mesh("shoe", "box", (0, 0, 0.02), (0.28, 0.17, 0.44), "#00e5ff", emissive=[0.0, 0.35, 0.4]),
            mesh("spring", "cylinder", (0, -0.13, 0.0), (0.16, 0.1, 0.16), "#ffea00"),
            mesh("wing", "wedge", (0.0, 0.06, -0.2), (0.3, 0.14, 0.12), "#ffffff"),
        ],
    }

magnet = {
    "name": "attach_magnet",
    "attach": table("boneMagnet", lambda f: ((0, -0.05, 0.08), (90, 0, 0), (f["head"], f["head"], f["head"]))),
    "parts": [
        mesh("armLeft", "box", (-0.13, 0.12, 0), (0.1, 0.3, 0.1), "#e53935"),
        mesh("armRight", "box", (0.13, 0.12, 0), (0.1, 0.3, 0.1), "#e53935"),
        mesh("bend", "box", (0, -0.05, 0), (0.36, 0.1, 0.1), "#e53935"),
        mesh("tipLeft", "box", (-0.13, 0.3, 0), (0.1, 0.08, 0.1), "#eceff1"),
        mesh("tipRight", "box", (0.13, 0.3, 0), (0.1, 0.08, 0.1), "#eceff1"),
    ],
}

rocket = {
    "name": "attach_rocket",
    "attach": table("boneJetpack", lambda f: ((0, 0, -0.05), (0, 0, 0), (f["width"], f["height"], f["width"]))),
    "parts": [
        mesh("tankL", "capsule", (-0.15, 0, -0.12), (0.22, 0.6, 0.22), "#b0bec5"),
        mesh("tankR", "capsule", (0.15, 0, -0.12), (0.22, 0.6, 0.22), "#b0bec5"),
        mesh("strap", "box", (0, 0.05, -0.02), (0.5, 0.12, 0.06), "#455a64"),
        mesh("nozzleL", "cylinder", (-0.15, -0.35, -0.12), (0.14, 0.1, 0.14), "#37474f"),
        mesh("nozzleR", "cylinder", (0.15, -0.35, -0.12), (0.14, 0.1, 0.14), "#37474f"),
        mesh("flameL", "capsule", (-0.15, -0.55, -0.12), (0.12, 0.35, 0.12), "#ff9100", emissive=[1.0, 0.5, 0.0], unlit=True),
        mesh("flameR", "capsule", (0.15, -0.55, -0.12), (0.12, 0.35, 0.12), "#ff9100", emissive=[1.0, 0.5, 0.0], unlit=True),
    ],
}

cable = {
    "name": "attach_cable",
    "attach": table("boneHoverbike", lambda f: ((0, -0.08, 0.1), (0, 0, 0), (f["width"], 1, 1))),
    "parts": [
        mesh("body", "capsule", (0, -0.25, 0.2), (0.45, 0.35, 1.6), "#7c4dff", rot=(90, 0, 0)),
        mesh("seat", "box", (0, -0.05, -0.05), (0.4, 0.1, 0.6), "#212121"),
        mesh("nose", "wedge", (0, -0.15, 0.95), (0.4, 0.25, 0.4), "#b388ff"),
        mesh("bar", "cylinder", (0, 0.35, 0.62), (0.08, 0.7, 0.08), "#9e9e9e", rot=(20, 0, 0)),
        mesh("handlebar", "cylinder", (0, 0.68, 0.72), (0.06, 0.7, 0.06), "#9e9e9e", rot=(0, 0, 90)),
        mesh("glow", "cylinder", (0, -0.48, 0.2), (0.5, 0.04, 1.4), "#00e5ff", emissive=[0.0, 0.8, 1.0], unlit=True),
    ],
}

# Ten boards: deck and stripe colours, glow colour, and a shape style each.
BOARDS = {
    "001": ("#ff5252", "#ffd740", "#e040fb", "plain"),
    "002": ("#40c4ff", "#ffffff", "#00e5ff", "plain"),
    "003": ("#69f0ae", "#212121", "#76ff03", "plain"),
    "004": ("#ffab40", "#5d4037", "#ff6d00", "fins"),
    "005": ("#7c4dff", "#b9f6ca", "#651fff", "twin"),
    "006": ("#212121", "#ff1744", "#ff1744", "wing"),
    "007": ("#f5f5f5", "#2979ff", "#448aff", "twin"),
    "008": ("#ffd600", "#000000", "#ffea00", "fins"),
    "009": ("#00bfa5", "#ff4081", "#1de9b6", "wing"),
    "010": ("#ff4081", "#ffffff", "#f50057", "fins"),
}
def board(code, base, stripe, glow, style):
    r, g, b = (int(glow[i:i + 2], 16) / 255.0 for i in (1, 3, 5))
    parts = [
        mesh("deck", "box", (0, 0, 0), (0.7, 0.08, 1.9), base),
        mesh("nose", "wedge", (0, 0.0, 1.05), (0.7, 0.08, 0.25), base),
        mesh("glow", "box", (0, -0.09, 0), (0.5, 0.04, 1.5), glow, emissive=[round(r, 3), round(g, 3), round(b, 3)],
             unlit=True),
    ]
    if style == "twin":
        parts += [mesh("stripeL", "box", (-0.16, 0.045, 0), (0.1, 0.01, 1.7), stripe),
                  mesh("stripeR", "box", (0.16, 0.045, 0), (0.1, 0.01, 1.7), stripe)]
    else:
        parts.append(mesh("stripe", "box", (0, 0.045, 0), (0.18, 0.01, 1.7), stripe))
    if style == "fins":
        parts += [mesh("finL", "wedge", (-0.3, 0.1, -0.75), (0.06, 0.18, 0.35), stripe),
                  mesh("finR", "wedge", (0.3, 0.1, -0.75), (0.06, 0.18, 0.35), stripe)]
    if style == "wing":
        parts += [mesh("wingPost", "box", (0, 0.14, -0.82), (0.08, 0.2, 0.08), stripe),
                  mesh("wing", "box", (0, 0.25, -0.86), (0.62, 0.04, 0.2), stripe)]
    return {
        "name": "attach_board_" + code,
        "attach": table("boneBoard", lambda f: ((0, 0.06, 0), (0, 0, 0), (1, 1, 1))),
        "parts": parts,
    }

for name, data in [("attach_shoe_left", shoe("left")), ("attach_shoe_right", shoe("right")),
                   ("attach_magnet", magnet), ("attach_rocket", rocket), ("attach_cable", cable)] + \
                  [("attach_board_" + c, board(c, *v)) for c, v in BOARDS.items()]:
    with open(os.path.join(OUT, name + ".json"), "w") as fh:
        fh.write(dumps(data))
print("written")
