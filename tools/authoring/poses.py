# Hero clip authoring: poses as Euler degrees per part, keyed over time. Output: neutral dicts.
import math, json

PARTS = ["Model", "hips", "torso", "head", "armL", "armR", "forearmL", "forearmR", "legL", "legR", "shinL", "shinR"]
HIPS_Y = 1.05  # rest height of the hips pivot (clips move it for crouch, roll, bounce)

def pose(**kw):
    # kw: part=(rx, ry, rz) and optional hipsY, modelRot, modelPos
    return kw

def lerp(a, b, t):
    return [x + (y - x) * t for x, y in zip(a, b)]

def run_cycle(length=0.6, arms=None, lean=8, crouch=0.0, bob=0.08, legSwing=40, armSwing=45, extra=None):
    """A looping run: legs and arms swing opposite, hips bob twice per cycle."""
    keys = []
    steps = 8
    for i in range(steps + 1):
        t = i / steps
        ph = t * 2 * math.pi
        s = math.sin(ph)
        p = {
            "hips": {"pos": [0, HIPS_Y - crouch + bob * abs(math.cos(ph)), 0], "rot": [0, 0, 0]},
            "torso": {"rot": [lean, -6 * s, 0]},
            "head": {"rot": [-lean * 0.5, 4 * s, 0]},
            "legL": {"rot": [-legSwing * s - crouch * 40, 0, 0]},
            "legR": {"rot": [legSwing * s - crouch * 40, 0, 0]},
            "shinL": {"rot": [max(0, 70 * math.sin(ph + 1.2)) + crouch * 60, 0, 0]},
            "shinR": {"rot": [max(0, -70 * math.sin(ph + 1.2)) + crouch * 60, 0, 0]},
            "armL": {"rot": [armSwing * s, 0, -8]},
            "armR": {"rot": [-armSwing * s, 0, 8]},
            "forearmL": {"rot": [-50, 0, 0]},
            "forearmR": {"rot": [-50, 0, 0]},
            "Model": {"rot": [0, 0, 0], "pos": [0, 0, 0]},
        }
        if arms:
            arms(p, s)
        if extra:
            extra(p, s, t)
        keys.append((t * length, p))
    return keys

def still(p, length):
    return [(0.0, p), (length, p)]

def base():
    return {
        "hips": {"pos": [0, HIPS_Y, 0], "rot": [0, 0, 0]},
        "torso": {"rot": [5, 0, 0]}, "head": {"rot": [0, 0, 0]},
        "legL": {"rot": [0, 0, 0]}, "legR": {"rot": [0, 0, 0]},
        "shinL": {"rot": [0, 0, 0]}, "shinR": {"rot": [0, 0, 0]},
        "armL": {"rot": [0, 0, -10]}, "armR": {"rot": [0, 0, 10]},
        "forearmL": {"rot": [-20, 0, 0]}, "forearmR": {"rot": [-20, 0, 0]},
        "Model": {"rot": [0, 0, 0], "pos": [0, 0, 0]},
    }

def mod(p, **changes):
    import copy
    q = copy.deepcopy(p)
    for part, v in changes.items():
        q.setdefault(part, {}).update(v)
    return q

CLIPS = {}

def clip(name, keys, loop):
    CLIPS[name] = {"loop": loop, "keys": keys}

def cycle(length, fn, steps=8):
    return [(i / steps * length, fn(i / steps * 2 * math.pi, i / steps)) for i in range(steps + 1)]

def magnet_arms(p, s):
    p["armR"]["rot"] = [-80, 0, 5]
    p["forearmR"]["rot"] = [-10, 0, 0]

def skis_pose(ph=0.0, lean=0.0, magnet=False):
    b = base()
    s = math.sin(ph)
    b["Model"]["rot"] = [0, 25, lean]
    b["hips"]["pos"] = [0, HIPS_Y - 0.25 + 0.03 * s, 0]
    b["legL"]["rot"] = [-35, 0, -12]
    b["legR"]["rot"] = [-35, 0, 12]
    b["shinL"]["rot"] = [60, 0, 0]
    b["shinR"]["rot"] = [60, 0, 0]
    b["torso"]["rot"] = [20 + 3 * s, -20, 0]
    b["armL"]["rot"] = [-20, 0, -55 - 5 * s]
    b["armR"]["rot"] = [-20, 0, 55 + 5 * s]
    if magnet:
        b["armR"]["rot"] = [-80, 0, 5]
    return b

def rocket_pose(ph=0.0, magnet=False):
    b = base()
    s = math.sin(ph)
    b["Model"]["rot"] = [25, 0, 0]
    b["legL"]["rot"] = [10 + 8 * s, 0, -5]
    b["legR"]["rot"] = [10 - 8 * s, 0, 5]
    b["shinL"]["rot"] = [25, 0, 0]
    b["shinR"]["rot"] = [25, 0, 0]
    b["armL"]["rot"] = [30, 0, -35]
    b["armR"]["rot"] = [30, 0, 35]
    b["head"]["rot"] = [-20, 0, 0]
    if magnet:
        b["armR"]["rot"] = [-80, 0, 5]
    return b

def cable_pose(ph=0.0, magnet=False):
    b = base()
    s = math.sin(ph)
    b["hips"]["pos"] = [0, HIPS_Y + 0.02 * s, 0]
    b["legL"]["rot"] = [-80, 0, -10]
    b["legR"]["rot"] = [-80, 0, 10]
    b["shinL"]["rot"] = [80, 0, 0]
    b["shinR"]["rot"] = [80, 0, 0]
    b["torso"]["rot"] = [25, 0, 0]
    b["armL"]["rot"] = [-70, 0, -10]
    b["armR"]["rot"] = [-70, 0, 10]
    b["forearmL"]["rot"] = [-10, 0, 0]
    b["forearmR"]["rot"] = [-10, 0, 0]
    if magnet:
        b["armR"]["rot"] = [-95, 0, 5]
    return b

def run_pose(ph, lean=8, magnet=False):
    s = math.sin(ph)
    b = base()
    b["hips"]["pos"] = [0, HIPS_Y + 0.08 * abs(math.cos(ph)), 0]
    b["torso"]["rot"] = [lean, -6 * s, 0]
    b["head"]["rot"] = [-lean * 0.5, 4 * s, 0]
    b["legL"]["rot"] = [-40 * s, 0, 0]
    b["legR"]["rot"] = [40 * s, 0, 0]
    b["shinL"]["rot"] = [max(0.0, 75 * math.sin(ph + 1.2)), 0, 0]
    b["shinR"]["rot"] = [max(0.0, -75 * math.sin(ph + 1.2)), 0, 0]
    b["armL"]["rot"] = [45 * s, 0, -8]
    b["armR"]["rot"] = [-45 * s, 0, 8]
    b["forearmL"]["rot"] = [-55, 0, 0]
    b["forearmR"]["rot"] = [-55, 0, 0]
    if magnet:
        magnet_arms(b, s)
    return b

# Running variants (loop).
clip("runNormal", cycle(0.6, lambda ph, t: run_pose(ph)), True)
clip("runMagnet", cycle(0.6, lambda ph, t: run_pose(ph, magnet=True)), True)
clip("runSkis", cycle(1.2, lambda ph, t: skis_pose(ph)), True)
clip("runSkisMagnet", cycle(1.2, lambda ph, t: skis_pose(ph, magnet=True)), True)
clip("runRocket", cycle(0.8, lambda ph, t: rocket_pose(ph)), True)
clip("runRocketMagnet", cycle(0.8, lambda ph, t: rocket_pose(ph, True)), True)
clip("runCable", cycle(1.0, lambda ph, t: cable_pose(ph)), True)
clip("runCableMagnet", cycle(1.0, lambda ph, t: cable_pose(ph, True)), True)

def tuck_spin(ph, t):
    b = base()
    b["legL"]["rot"] = [-90, 0, 0]; b["legR"]["rot"] = [-90, 0, 0]
    b["shinL"]["rot"] = [110, 0, 0]; b["shinR"]["rot"] = [110, 0, 0]
    b["armL"]["rot"] = [-60, 0, -20]; b["armR"]["rot"] = [-60, 0, 20]
    b["hips"]["pos"] = [0, HIPS_Y + 0.3, 0]
    b["hips"]["rot"] = [-360 * t, 0, 0]
    return b
clip("runJumper", cycle(1.0, tuck_spin, 12), False)

def leap(t, magnet=False, skis=False):
    # crouch, push, tuck at the top, open for the landing
    b = skis_pose(0, 0, magnet) if skis else base()
    up = math.sin(min(1.0, t) * math.pi)
    if not skis:
        b["legL"]["rot"] = [-70 * up, 0, 0]; b["legR"]["rot"] = [-20 * up, 0, 0]
        b["shinL"]["rot"] = [100 * up, 0, 0]; b["shinR"]["rot"] = [60 * up, 0, 0]
        b["armL"]["rot"] = [-150 * up, 0, -20]; b["armR"]["rot"] = [-150 * up, 0, 20]
        if magnet:
            b["armR"]["rot"] = [-80, 0, 5]
        b["torso"]["rot"] = [15 - 10 * up, 0, 0]
    else:
        b["Model"]["rot"] = [-15 * up, 25, 0]
        b["legL"]["rot"] = [-60 * up - 35, 0, -12]; b["legR"]["rot"] = [-60 * up - 35, 0, 12]
        b["shinL"]["rot"] = [90 * up + 60, 0, 0]; b["shinR"]["rot"] = [90 * up + 60, 0, 0]
    return b

def keys_over(length, fn, steps=8):
    return [(i / steps * length, fn(i / steps)) for i in range(steps + 1)]

clip("jumpNormal", keys_over(0.9, lambda t: leap(t)), False)
def flip(t):
    b = leap(t)
    b["hips"]["rot"] = [-360 * t, 0, 0]
    return b
clip("jumpNormal2", keys_over(0.9, flip, 12), False)
clip("jumpMagnet", keys_over(0.9, lambda t: leap(t, True)), False)
clip("jumpSkis", keys_over(0.9, lambda t: leap(t, skis=True)), False)
clip("jumpSkisMagnet", keys_over(0.9, lambda t: leap(t, True, True)), False)

def power_run_air(ph, t, magnet=False):
    # sneakers: running in the air, big strides (looped until landing)
    b = run_pose(ph, lean=15, magnet=magnet)
    b["legL"]["rot"][0] *= 1.6; b["legR"]["rot"][0] *= 1.6
    b["armL"]["rot"][0] = -120 + 20 * math.sin(ph); 
    if not magnet:
        b["armR"]["rot"][0] = -120 - 20 * math.sin(ph)
    return b
clip("jumpPower", cycle(0.5, lambda ph, t: power_run_air(ph, t)), True)
clip("jumpMagnetPower", cycle(0.5, lambda ph, t: power_run_air(ph, t, True)), True)
def skis_grab(t, magnet=False):
    b = leap(t, magnet, True)
    b["Model"]["rot"] = [0, 25 + 360 * t, 0]
    return b
clip("jumpSkisPower", keys_over(0.9, lambda t: skis_grab(t), 12), False)
clip("jumpSkisMagnetPower", keys_over(0.9, lambda t: skis_grab(t, True), 12), False)

def roll(t, magnet=False, skis=False):
    b = base()
    down = math.sin(min(1.0, t) * math.pi)
    b["hips"]["pos"] = [0, HIPS_Y - 0.5 * down, 0]
    b["hips"]["rot"] = [360 * min(1.0, t * 1.25), 0, 0] if not skis else [0, 0, 0]
    b["legL"]["rot"] = [-100 * down, 0, 0]; b["legR"]["rot"] = [-100 * down, 0, 0]
    b["shinL"]["rot"] = [130 * down, 0, 0]; b["shinR"]["rot"] = [130 * down, 0, 0]
    b["torso"]["rot"] = [40 * down, 0, 0]
    b["armL"]["rot"] = [-70 * down, 0, -20]; b["armR"]["rot"] = [-70 * down, 0, 20]
    b["head"]["rot"] = [30 * down, 0, 0]
    if magnet:
        b["armR"]["rot"] = [-80, 0, 5]
    if skis:
        b["Model"]["rot"] = [0, 25, 0]
        b["legL"]["rot"][2] = -12; b["legR"]["rot"][2] = 12
    return b
clip("downNormal", keys_over(0.9, lambda t: roll(t), 12), False)
clip("downMagnet", keys_over(0.9, lambda t: roll(t, True), 12), False)
clip("downSkis", keys_over(0.9, lambda t: roll(t, skis=True)), False)
clip("downSkisMagnet", keys_over(0.9, lambda t: roll(t, True, True)), False)

def side(t, sign, kind, magnet):
    lean = math.sin(min(1.0, t) * math.pi) * 22 * sign
    if kind == "Normal":
        b = run_pose(t * 2 * math.pi, magnet=magnet)
        b["Model"]["rot"] = [0, 0, -lean]
        b["torso"]["rot"][1] = 15 * sign * math.sin(t * math.pi)
    elif kind == "Skis":
        b = skis_pose(0, -lean * 1.3, magnet)
    elif kind == "Rocket":
        b = rocket_pose(0, magnet)
        b["Model"]["rot"] = [25, 0, -lean * 1.5]
    else:
        b = cable_pose(0, magnet)
        b["Model"]["rot"] = [0, 0, -lean * 1.5]
    return b
for kind in ["Normal", "Skis", "Rocket", "Cable"]:
    for mag in [False, True]:
        suffix = kind + ("Magnet" if mag else "")
        clip("left" + suffix, keys_over(0.6, lambda t, k=kind, m=mag: side(t, -1, k, m)), False)
        clip("right" + suffix, keys_over(0.6, lambda t, k=kind, m=mag: side(t, 1, k, m)), False)
CLIPS["leftMagnet"] = CLIPS.pop("leftNormalMagnet"); CLIPS["rightMagnet"] = CLIPS.pop("rightNormalMagnet")

def wall(t, sign, magnet):
    b = skis_pose(t * 2 * math.pi, 0, magnet)
    b["Model"]["rot"] = [0, 25, 35 * sign * math.sin(min(1.0, t * 2) * math.pi / 2)]
    return b
clip("leftSkisWall", keys_over(0.8, lambda t: wall(t, 1, False)), False)
clip("rightSkisWall", keys_over(0.8, lambda t: wall(t, -1, False)), False)
clip("leftSkisWallMagnet", keys_over(0.8, lambda t: wall(t, 1, True)), False)
clip("rightSkisWallMagnet", keys_over(0.8, lambda t: wall(t, -1, True)), False)

def flail(t, magnet=False, skis=False):
    b = skis_pose(0, 0, magnet) if skis else base()
    w = math.sin(t * 4 * math.pi)
    b["armL"]["rot"] = [-150 + 25 * w, 0, -30]
    b["armR"]["rot"] = [-150 - 25 * w, 0, 30] if not magnet else [-80, 0, 5]
    if not skis:
        b["legL"]["rot"] = [-30 * w, 0, -8]; b["legR"]["rot"] = [30 * w, 0, 8]
        b["shinL"]["rot"] = [40, 0, 0]; b["shinR"]["rot"] = [40, 0, 0]
    return b
clip("fallNormal", keys_over(0.6, lambda t: flail(t)), False)
clip("fallMagnet", keys_over(0.6, lambda t: flail(t, True)), False)
clip("fallSkis", keys_over(0.6, lambda t: flail(t, skis=True)), False)
clip("fallSkisMagnet", keys_over(0.6, lambda t: flail(t, True, True)), False)
def flight_end(t, pose_fn):
    a = pose_fn(0)
    b = flail(t)
    return b if t > 0.3 else a
clip("fallRocket", keys_over(0.8, lambda t: flail(t)), False)
clip("fallJumper", keys_over(0.8, lambda t: flail(t)), False)
clip("fallCable", keys_over(0.8, lambda t: flail(t)), False)

def die_front(t):
    b = base()
    k = min(1.0, t * 1.6)
    b["Model"]["rot"] = [88 * k * k, 0, 0]
    b["armL"]["rot"] = [-100 * k, 0, -30]; b["armR"]["rot"] = [-100 * k, 0, 30]
    b["head"]["rot"] = [-30 * k, 0, 0]
    return b
def die_back(t):
    b = base()
    k = min(1.0, t * 1.6)
    b["Model"]["rot"] = [-88 * k * k, 0, 0]
    b["armL"]["rot"] = [-160 * k, 0, -40]; b["armR"]["rot"] = [-160 * k, 0, 40]
    b["legL"]["rot"] = [-30 * k, 0, 0]
    b["head"]["rot"] = [25 * k, 0, 0]
    return b
def die_scene(t):
    b = die_back(t)
    b["Model"]["pos"] = [0, 3.0 * math.sin(min(1.0, t * 1.3) * math.pi), -6.0 * t]
    b["Model"]["rot"] = [-300 * t, 0, 40 * t]
    return b
def die_catch(t):
    b = base()
    k = min(1.0, t * 2)
    b["armL"]["rot"] = [-170 * k, 0, -25]; b["armR"]["rot"] = [-170 * k, 0, 25]
    b["forearmL"]["rot"] = [-10, 0, 0]; b["forearmR"]["rot"] = [-10, 0, 0]
    b["hips"]["pos"] = [0, HIPS_Y - 0.35 * k, 0]
    b["legL"]["rot"] = [-45 * k, 0, 0]; b["legR"]["rot"] = [-45 * k, 0, 0]
    b["shinL"]["rot"] = [80 * k, 0, 0]; b["shinR"]["rot"] = [80 * k, 0, 0]
    b["head"]["rot"] = [25 * k, 0, 0]
    b["Model"]["rot"] = [0, 180 * k, 0]
    return b
clip("dieFront", keys_over(1.2, die_front), False)
clip("dieBack", keys_over(1.2, die_back), False)
clip("dieBackScene", keys_over(1.6, die_scene, 12), False)
clip("dieCatch", keys_over(1.5, die_catch), False)

def hang(ph, t, reach=1.0):
    b = base()
    s = math.sin(ph)
    b["armL"]["rot"] = [-175 * reach, 0, -10]; b["armR"]["rot"] = [-175 * reach, 0, 10]
    b["forearmL"]["rot"] = [0, 0, 0]; b["forearmR"]["rot"] = [0, 0, 0]
    b["legL"]["rot"] = [12 * s, 0, -5]; b["legR"]["rot"] = [-12 * s, 0, 5]
    b["shinL"]["rot"] = [20, 0, 0]; b["shinR"]["rot"] = [20, 0, 0]
    return b
clip("moveUp", keys_over(0.8, lambda t: hang(0, t, t)), False)
clip("driver", cycle(1.6, lambda ph, t: hang(ph, t)), True)
def land(t):
    b = hang(0, t, 1.0 - t)
    b["hips"]["pos"] = [0, HIPS_Y - 0.3 * math.sin(t * math.pi), 0]
    return b
clip("moveDown", keys_over(0.8, land), False)

def idle(ph, t):
    b = base()
    s = math.sin(ph)
    b["torso"]["rot"] = [3 + 2 * s, 0, 0]
    b["head"]["rot"] = [0, 10 * math.sin(ph * 0.5), 0]
    b["armL"]["rot"] = [3 * s, 0, -10]; b["armR"]["rot"] = [-3 * s, 0, 10]
    return b
clip("idleMenu", cycle(2.4, idle), True)
def action(ph, t):
    b = idle(ph, t)
    b["armR"]["rot"] = [-10, 0, 150 + 20 * math.sin(ph * 2)]
    b["forearmR"]["rot"] = [-30, 0, 0]
    b["hips"]["rot"] = [0, 15 * math.sin(ph), 0]
    return b
clip("actionMenu", cycle(2.0, action), True)
def ohno(t):
    b = base()
    look = math.sin(min(1.0, t * 1.5) * math.pi)
    b["head"]["rot"] = [0, 120 * look, 0]
    b["torso"]["rot"] = [0, 45 * look, 0]
    b["armL"]["rot"] = [-120 * look, 0, -30]; b["armR"]["rot"] = [-120 * look, 0, 30]
    if t > 0.66:
        r = run_pose((t - 0.66) * 6 * math.pi)
        return r
    return b
clip("ohNoMenu", keys_over(1.5, ohno, 12), False)
def look(t, sign):
    b = run_pose(t * 2 * math.pi)
    k = math.sin(t * math.pi)
    b["head"]["rot"] = [0, 110 * sign * k, 0]
    b["torso"]["rot"][1] = 30 * sign * k
    return b
clip("sideLeft", keys_over(0.8, lambda t: look(t, 1)), False)
clip("sideRight", keys_over(0.8, lambda t: look(t, -1)), False)
def call_skis(t):
    b = leap(min(1.0, t * 1.4)) if t < 0.7 else skis_pose(0)
    return b
clip("callSkis", keys_over(0.6, call_skis), False)
def bonus(t):
    b = leap(t)
    b["Model"]["rot"] = [0, 360 * t, 0]
    return b
clip("runBonus", keys_over(1.0, bonus, 12), False)
