# Writes content/clips/hero_<name>.json from the poses.
import json, os, sys, copy
import poses  # noqa: E402
OUT = sys.argv[1]
os.makedirs(OUT, exist_ok=True)
for f in os.listdir(OUT):
    if f.startswith("hero_") and f.endswith(".json"):
        os.remove(os.path.join(OUT, f))

def rr(v):
    return [round(float(x), 3) + 0.0 for x in v]

count = 0
for name, c in sorted(poses.CLIPS.items()):
    parts = {}
    keys = c["keys"]
    length = keys[-1][0]
    for t, p in keys:
        p = copy.deepcopy(p)
        # Height changes of the hips are offsets of the whole figure (each body has its own hips height).
        dy = 0.0
        if "pos" in p.get("hips", {}):
            dy = p["hips"]["pos"][1] - poses.HIPS_Y
        mp = p.setdefault("Model", {}).get("pos", [0, 0, 0])
        p["Model"]["pos"] = [mp[0], mp[1] + dy, mp[2]]
        p["Model"].setdefault("rot", [0, 0, 0])
        for part in poses.PARTS:
            d = p.get(part, {})
            tr = parts.setdefault(part, {})
            tr.setdefault("rotation", []).append([round(t, 4), rr(d.get("rot", [0, 0, 0]))])
            if part == "Model":
                tr.setdefault("position", []).append([round(t, 4), rr(d["pos"])])
    clip = {"name": "hero_" + name, "length": round(length, 4), "wrap": "loop" if c["loop"] else "once", "parts": parts}
    text = json.dumps({"clips": [clip]}, separators=(",", ":"))
    # one part per line keeps diffs readable
    text = text.replace(',"', ',\n"', 0)
    text = text.replace('{"clips":[', '{"clips": [\n').replace('"parts":{', '"parts": {\n ').replace(']]},"', ']]},\n "')
    with open(os.path.join(OUT, "hero_" + name + ".json"), "w") as fh:
        fh.write(text + "\n")
    count += 1
print(count, "clips")
