#!/usr/bin/env python3
"""The three sceneries the levels are played in, and the switcher that holds them.

Running this script rewrites assets/prefabs/env/ (one prefab of props per
scenery, their materials and skies) and the Enviroment object of
assets/scenes/Boot.json. The props stand around the course as seen from the
runner's start (the switcher is moved there after each load): the course runs
along +z from z = 0 within x = -5..5, so nothing is placed inside |x| < 8.

Everything is built from the engine's own meshes (Box, Cylinder, Sphere) with
no colliders, so each scenery costs a handful of instanced draw calls however
many props it has. The layout is seeded: the same script gives the same files.
"""

import json
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ENV = os.path.join(ROOT, "assets", "prefabs", "env")
BOOT = os.path.join(ROOT, "assets", "scenes", "Boot.json")
MAT_DIR = "prefabs/env/materials/"

# How far the props reach along the course: past the longest level's finish
# and on into the fog (which ends 250 units from the camera).
Z_FROM, Z_TO = -40, 300


def vec(*v):
    return [round(float(x), 3) for x in v]


def material(name, colors):
    path = os.path.join(ENV, "materials", name + ".json")
    with open(path, "w") as f:
        json.dump({"type": "Material",
                   "colors": [{"name": k, "value": list(v)} for k, v in colors.items()]},
                  f, indent=1)
        f.write("\n")
    return {"asset": MAT_DIR + name + ".json"}


class Props:
    def __init__(self, name):
        self.name = name
        self.children = []
        self.counts = {}

    def put(self, base, mesh, mat, pos, scale, rot=(0, 0, 0)):
        n = self.counts.get(base, 0) + 1
        self.counts[base] = n
        obj = {"name": f"{base}_{n}", "position": vec(*pos), "scale": vec(*scale),
               "components": [{"type": "MeshRenderer", "mesh": mesh, "materials": [mat]}]}
        if any(rot):
            obj["rotation"] = vec(*rot)
        self.children.append(obj)

    def write(self):
        prefab = {"name": self.name, "objects": [{"name": self.name, "children": self.children}]}
        with open(os.path.join(ENV, self.name + ".json"), "w") as f:
            json.dump(prefab, f, indent=1)
            f.write("\n")
        return len(self.children)


def sides():
    return (-1, 1)


def city_1():
    """Warm towers at sunset: tall, narrow, sandstone and glass, lamps along the road."""
    rnd = random.Random(11)
    walls = [material("City1_Sand", {"_Color": (0.93, 0.72, 0.52, 1)}),
             material("City1_Brick", {"_Color": (0.78, 0.42, 0.32, 1)}),
             material("City1_Cream", {"_Color": (0.98, 0.88, 0.7, 1)})]
    glass = material("City1_Glass", {"_Color": (0.98, 0.62, 0.38, 1)})
    lamp = material("City1_Lamp", {"_Color": (1.0, 0.93, 0.6, 1)})
    pole = material("City1_Pole", {"_Color": (0.3, 0.24, 0.26, 1)})
    street = material("City1_Street", {"_Color": (0.46, 0.34, 0.36, 1)})
    p = Props("City_1")
    for s in sides():
        p.put("Street", "Box", street, (s * 40, -16, 130), (60, 1, Z_TO - Z_FROM))
        z = Z_FROM
        while z < Z_TO:
            w = rnd.uniform(6, 9)
            h = rnd.uniform(22, 55)
            x = s * (15 + w / 2 + rnd.uniform(0, 4))
            p.put("Tower", "Box", rnd.choice(walls), (x, -16 + h / 2, z), (w, h, w))
            # A glass crown on some towers makes the skyline read from afar.
            if rnd.random() < 0.5:
                p.put("Crown", "Box", glass, (x, -16 + h + 2, z), (w * 0.6, 4, w * 0.6))
            # A second, far row fills the gaps between the near towers.
            fh = rnd.uniform(35, 80)
            p.put("Tower", "Box", rnd.choice(walls),
                  (s * rnd.uniform(34, 44), -16 + fh / 2, z + 5), (10, fh, 10))
            z += rnd.uniform(11, 14)
        for z in range(0, Z_TO, 18):
            p.put("Pole", "Cylinder", pole, (s * 8.5, -5, z), (0.3, 10, 0.3))
            p.put("Lamp", "Sphere", lamp, (s * 8.5, 0.4, z), (0.9, 0.9, 0.9))
    fog = (0.98, 0.72, 0.58, 1)
    sky = material("Sky_City_1", {"_SkyTop": (0.36, 0.44, 0.78, 1),
                                  "_SkyHorizon": (1.0, 0.7, 0.5, 1),
                                  "_SkyBottom": (0.62, 0.38, 0.42, 1),
                                  "_Clouds": (1, 0.9, 0.8, 0.25)})
    return p, fog, sky


def city_2():
    """A cool, green garden district: low wide blocks with roof antennas, round trees."""
    rnd = random.Random(22)
    walls = [material("City2_Teal", {"_Color": (0.3, 0.62, 0.66, 1)}),
             material("City2_Slate", {"_Color": (0.42, 0.48, 0.62, 1)}),
             material("City2_Mint", {"_Color": (0.62, 0.86, 0.78, 1)})]
    roof = material("City2_Roof", {"_Color": (0.2, 0.26, 0.36, 1)})
    leaves = material("City2_Leaves", {"_Color": (0.36, 0.72, 0.34, 1)})
    trunk = material("City2_Trunk", {"_Color": (0.45, 0.32, 0.22, 1)})
    lawn = material("City2_Lawn", {"_Color": (0.42, 0.66, 0.4, 1)})
    p = Props("City_2")
    for s in sides():
        p.put("Lawn", "Box", lawn, (s * 40, -12, 130), (60, 1, Z_TO - Z_FROM))
        z = Z_FROM
        while z < Z_TO:
            w = rnd.uniform(12, 18)
            d = rnd.uniform(10, 16)
            h = rnd.uniform(8, 20)
            x = s * (16 + w / 2 + rnd.uniform(0, 3))
            p.put("Block", "Box", rnd.choice(walls), (x, -12 + h / 2, z), (w, h, d))
            p.put("Roof", "Box", roof, (x, -12 + h + 0.5, z), (w + 1, 1, d + 1))
            if rnd.random() < 0.6:
                p.put("Antenna", "Cylinder", roof, (x + rnd.uniform(-3, 3), -12 + h + 4, z),
                      (0.4, 7, 0.4))
            z += d + rnd.uniform(3, 6)
        for z in range(-10, Z_TO, 14):
            zz = z + (7 if s > 0 else 0)
            p.put("Trunk", "Cylinder", trunk, (s * 10, -7, zz), (0.6, 10, 0.6))
            p.put("Crown", "Sphere", leaves, (s * 10, -0.5, zz), (4, 4, 4))
    fog = (0.62, 0.8, 0.86, 1)
    sky = material("Sky_City_2", {"_SkyTop": (0.18, 0.42, 0.72, 1),
                                  "_SkyHorizon": (0.66, 0.86, 0.9, 1),
                                  "_SkyBottom": (0.3, 0.52, 0.5, 1),
                                  "_Clouds": (1, 1, 1, 0.4)})
    return p, fog, sky


def cloudy():
    """A bright sky: white cloud banks below and beside the course, floating islands."""
    rnd = random.Random(33)
    cloud = material("Cloudy_Cloud", {"_Color": (1.0, 1.0, 1.0, 1)})
    shade = material("Cloudy_CloudShade", {"_Color": (0.78, 0.84, 0.96, 1)})
    grass = material("Cloudy_Grass", {"_Color": (0.5, 0.84, 0.42, 1)})
    rock = material("Cloudy_Rock", {"_Color": (0.7, 0.6, 0.52, 1)})
    p = Props("Cloudy")
    z = Z_FROM
    while z < Z_TO:
        # A cloud bank under the course, lumps of sphere side by side.
        for _ in range(3):
            x = rnd.uniform(-40, 40)
            r = rnd.uniform(6, 12)
            p.put("Cloud", "Sphere", rnd.choice((cloud, shade)),
                  (x, rnd.uniform(-34, -26), z + rnd.uniform(-6, 6)), (r * 1.8, r * 0.8, r))
        z += 16
    for s in sides():
        z = Z_FROM + (10 if s > 0 else 0)
        while z < Z_TO:
            x = s * rnd.uniform(16, 34)
            y = rnd.uniform(-6, 10)
            r = rnd.uniform(5, 9)
            p.put("Island", "Cylinder", grass, (x, y, z), (r, 1.2, r))
            p.put("Rock", "Sphere", rock, (x, y - r * 0.45, z), (r * 0.9, r * 0.9, r * 0.9))
            if rnd.random() < 0.5:
                p.put("Tree", "Sphere", grass, (x + rnd.uniform(-1, 1), y + 2.5, z), (2.5, 3, 2.5))
            z += rnd.uniform(24, 34)
        # Clouds drifting at the course's height, off to the sides.
        for z in range(Z_FROM, Z_TO, 22):
            r = rnd.uniform(4, 7)
            p.put("Cloud", "Sphere", cloud,
                  (s * rnd.uniform(26, 36), rnd.uniform(-2, 8), z + rnd.uniform(0, 10)),
                  (r * 2, r, r * 1.2))
    fog = (0.9, 0.95, 1.0, 1)
    sky = material("Sky_Cloudy", {"_SkyTop": (0.4, 0.68, 1.0, 1),
                                  "_SkyHorizon": (0.92, 0.97, 1.0, 1),
                                  "_SkyBottom": (1.0, 1.0, 1.0, 1),
                                  "_Clouds": (1, 1, 1, 0.7)})
    return p, fog, sky


def main():
    os.makedirs(os.path.join(ENV, "materials"), exist_ok=True)
    switcher = {"type": "Enviroment"}
    children = []
    for make in (city_1, city_2, cloudy):
        props, fog, sky = make()
        count = props.write()
        print(f"{props.name}: {count} props")
        switcher[props.name] = {"Props": {"ref": f"Enviroment/{props.name}"},
                                "FogColor": list(fog), "SkyboxMat": sky}
        # Off until the first level picks its scenery.
        children.append({"prefab": f"prefabs/env/{props.name}.json", "name": props.name,
                         "active": False})
    with open(BOOT) as f:
        boot = json.load(f)
    for obj in boot["objects"]:
        if obj["name"] == "Enviroment":
            obj["components"] = [switcher]
            kept = [c for c in obj.get("children", []) if c["name"] not in switcher]
            obj["children"] = kept + children
    with open(BOOT, "w") as f:
        json.dump(boot, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
