# What the authoring scripts share: the content's JSON layout (indent 1, three-number lists on one line)
# and coordinates rounded to four places.
import json, re


def dumps(d):
    t = json.dumps(d, indent=1)
    t = re.sub(r'\[\s*(-?[\d.e-]+),\s*(-?[\d.e-]+),\s*(-?[\d.e-]+)\s*\]', r'[\1, \2, \3]', t)
    return t + "\n"


def r(v):
    return [round(x, 4) for x in v]
