# Seven characters: proportions, colours, hair or hat.
FIG = {
 "001": dict(code="N01", name="Rin",  height=1.00, width=1.00, head=1.00, skin="#f1c27d", top="#e53935", legs="#1e50a0", shoes="#fafafa", hair="#5d3a1a", style="short"),
 "002": dict(code="N02", name="Mara", height=1.08, width=0.88, head=0.95, skin="#c68642", top="#8e24aa", legs="#00897b", shoes="#ffd54f", hair="#1b1b1b", style="ponytail"),
 "003": dict(code="N03", name="Bo",   height=0.95, width=1.22, head=1.05, skin="#e0ac69", top="#43a047", legs="#5d4037", shoes="#263238", hair="#ff7043", style="cap"),
 "004": dict(code="N04", name="Pip",  height=0.82, width=0.95, head=1.15, skin="#ffdbac", top="#fdd835", legs="#3949ab", shoes="#d81b60", hair="#1565c0", style="beanie"),
 "005": dict(code="N05", name="Vex",  height=1.03, width=0.98, head=0.98, skin="#f1c27d", top="#212121", legs="#424242", shoes="#b71c1c", hair="#ff4081", style="mohawk"),
 "006": dict(code="N06", name="Kato", height=1.00, width=1.05, head=1.00, skin="#8d5524", top="#fb8c00", legs="#fb8c00", shoes="#ffffff", hair="#000000", style="headband"),
 "007": dict(code="N07", name="Sir Tock", height=1.10, width=1.00, head=0.92, skin="#ffe0bd", top="#546e7a", legs="#37474f", shoes="#3e2723", hair="#9e9e9e", style="tophat"),
}
