#!/usr/bin/env python3
"""Writes the showroom's display cars (assets/templates/FrontendCar*.json) from the cars the levels spawn
(GameplayCar*.json): the same objects, places, meshes and colours, with only their mesh renderers, so the
car on the turntable is the car the player then drives. Run it after changing a GameplayCar template:
python3 scripts/gen_showroom_cars.py [--out DIR]   (default: assets/templates, which it also reads)
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scene_json  # noqa: E402

CARS = ["Compact", "Sedan", "Suv", "Pickup", "Sports"]
KEEP = {"MeshRenderer"}


def visual(obj):
    """The object with only its drawn parts, or None when nothing under it is drawn."""
    if obj.get("active", True) is False:
        return None
    out = {"name": obj["name"]}
    for key in ("position", "rotation", "scale"):
        if key in obj:
            out[key] = obj[key]
    comps = [c for c in obj.get("components", []) if c["type"] in KEEP]
    children = [v for v in (visual(c) for c in obj.get("children", [])) if v]
    if not comps and not children:
        return None
    if comps:
        out["components"] = comps
    if children:
        out["children"] = children
    return out


def main():
    here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "templates")
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=here, help="the folder to write the display cars into")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for car in CARS:
        source = scene_json.load(os.path.join(here, "GameplayCar%s.json" % car))
        model = {"name": car, "children": [v for v in (visual(c) for c in source.get("children", [])) if v]}
        scene_json.write(os.path.join(args.out, "FrontendCar%s.json" % car), model)
        print("wrote FrontendCar%s.json" % car)


if __name__ == "__main__":
    main()
