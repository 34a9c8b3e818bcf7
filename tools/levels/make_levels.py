#!/usr/bin/env python3
"""The hand-made levels, written compactly, and the scene files made from them.

Each level below is a list of course pieces along +Z (the running direction);
running this script rewrites assets/scenes/Level_*.json and list.json from
them, with the level scene's fixed parts (canvas, level sequence, runner,
camera) taken from one place. Edit a level here, run the script, then run
the level checker (longbar-levelcheck) to see that it can still be won.

Units: the runner starts at z = 0 on ground whose top is y = 0, steers
within x = -4..4 on the ground, and holds a stick reaching 1 to each side.
"""

import copy
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCENES = os.path.join(ROOT, "assets", "scenes")
COURSE = "prefabs/course/"
MATERIALS = COURSE + "materials/"

# Where the level sequence wraps to after the last scene, and the difficulty
# pair: at scene index 6 the sequence plays Level_6_Steel (difficulty 1, the
# scene after Level_6_City) and skips Level_6_City.
LOOP_START_INDEX = 3
DIFFICULTY = [{"LvlIndex": 6, "LvlDifficulty": 1}]


# Platform ends sit off the 0.16 grid the runner advances on per physics
# step, so no run starts its take-off exactly on an edge.
EDGE_OFFSET = 0.037
LIP_LENGTH = 0.06


def vec(*v):
    return [round(float(x), 4) for x in v]


class Level:
    def __init__(self, name):
        self.name = name
        self.pieces = []
        self.counts = {}
        self.finish_z = None

    def _name(self, base):
        n = self.counts.get(base, 0) + 1
        self.counts[base] = n
        return f"{base}_{n}"

    def add(self, obj):
        self.pieces.append(obj)
        return obj

    def ground(self, z0, z1, x0=-5.0, x1=5.0, top=0.0, look="A"):
        """A platform from z0 to z1, x0 to x1, its top at `top`."""
        z1 += EDGE_OFFSET
        # The ground ray takes the runner's forward direction from the
        # surface normal, and a box's edge is rounded by its collision
        # margin, which tilts that normal down over the last 0.04. A short
        # lip, whose margin is much smaller, covers the platform's far edge,
        # so the tilt is left only in the lip's last few thousandths.
        body_end = z1 - LIP_LENGTH / 8
        obj = self._box("Ground", x0, x1, z0, body_end, top, look)
        self._box("Lip", x0, x1, z1 - LIP_LENGTH, z1, top, look)
        return obj

    def _box(self, base, x0, x1, z0, z1, top, look):
        obj = {
            "prefab": COURSE + "Ground.json",
            "name": self._name(base),
            "position": vec((x0 + x1) / 2, top - 0.5, (z0 + z1) / 2),
            "scale": vec(x1 - x0, 1, z1 - z0),
        }
        if look != "A":
            obj["overrides"] = {
                "MeshRenderer.materials": [{"asset": MATERIALS + f"Ground_{look}.json"}]
            }
        return self.add(obj)

    def rail(self, x, z0, z1, y=1.0, drop=0.0):
        """A rail from z0 to z1 at height y, falling by `drop` over its length."""
        import math

        length = math.hypot(z1 - z0, drop)
        slope = math.degrees(math.atan2(drop, z1 - z0))
        return self.add({
            "prefab": COURSE + "Rail.json",
            "name": self._name("Rail"),
            "position": vec(x, y - drop / 2, (z0 + z1) / 2),
            "rotation": vec(-90 + slope, 0, 0),
            "scale": vec(0.2, length / 2, 0.2),
        })

    def rails(self, centre, spacing, z0, z1, y=1.0, drop=0.0):
        self.rail(centre - spacing / 2, z0, z1, y, drop)
        self.rail(centre + spacing / 2, z0, z1, y, drop)

    def dead_zone(self, z0, z1, x0=-12.0, x1=12.0, y=-7.0):
        """The net under a gap: a fall into it ends the run."""
        return self.add({
            "prefab": COURSE + "DeadZone.json",
            "name": self._name("DeadZone"),
            "position": vec((x0 + x1) / 2, y, (z0 + z1) / 2),
            "scale": vec(x1 - x0, 2, z1 - z0),
        })

    def gap(self, z0, z1, centre=0.0, spacing=1.4, y=1.0, drop=0.0, dead_zone=True):
        """A gap crossed on a rail pair that overlaps the platforms by 1."""
        self.rails(centre, spacing, z0 - 1, z1 + 1, y, drop)
        if dead_zone:
            self.dead_zone(z0, z1)

    def finish(self, z, top=0.0):
        """The finish after the last platform, which ends at z."""
        self.finish_z = z
        return self.add({
            "prefab": COURSE + "FinishPad.json",
            "name": "Finish",
            "position": vec(0, top, z),
        })


def level_1():
    # Flat: learn to steer round a hole in the middle of the road.
    L = Level("Level_1_City")
    L.ground(-5, 40)
    L.ground(40, 56, -5, -1.6, look="B")
    L.ground(40, 56, 1.6, 5, look="B")
    L.ground(56, 80)
    L.ground(80, 92, -5, 0.2, look="C")
    L.ground(80, 92, 3.2, 5, look="C")
    L.ground(92, 110)
    L.finish(110)
    return L


def level_2():
    # The first rail gaps, straight ahead.
    L = Level("Level_2_City")
    L.ground(-5, 35)
    L.gap(35, 45)
    L.ground(45, 75, look="B")
    L.gap(75, 88)
    L.ground(88, 110)
    L.finish(110)
    return L


def level_3():
    # Rail pairs off the centre line: line up before the gap.
    L = Level("Level_3_City")
    L.ground(-5, 30)
    L.gap(30, 40, centre=2.0)
    L.ground(40, 62, look="B")
    L.gap(62, 74, centre=-2.5)
    L.ground(74, 86, look="C")
    L.ground(86, 98, -5, -1.0, look="C")
    L.ground(86, 98, 2.0, 5, look="C")
    L.ground(98, 110)
    L.gap(110, 120, centre=1.0)
    L.ground(120, 135)
    L.finish(135)
    return L


def level_4():
    # Sloped rails down to a lower course.
    L = Level("Level_4_City")
    L.ground(-5, 30)
    L.gap(30, 44, drop=3.0)
    L.ground(44, 70, top=-3.0, look="B")
    L.gap(70, 80, centre=-1.5, y=-3 + 1.0)
    L.ground(80, 100, top=-3.0)
    L.gap(100, 114, centre=1.5, y=-3 + 1.1, drop=2.0)
    L.ground(114, 130, top=-5.0, look="C")
    L.finish(130, top=-5.0)
    return L


def level_5():
    # Two ways over each gap; one pair of rails stops short over the drop.
    L = Level("Level_5_Sky")
    L.ground(-5, 30)
    L.rails(-2.2, 1.4, 29, 36)  # a dead end
    L.rails(2.2, 1.4, 29, 43)
    L.dead_zone(30, 42)
    L.ground(42, 66, look="B")
    L.rails(2.2, 1.4, 65, 72)  # a dead end
    L.rails(-2.2, 1.4, 65, 80)
    L.dead_zone(66, 79)
    L.ground(79, 100)
    L.finish(100)
    return L


def level_6_city():
    # The easier of the pair at this position: long gaps, wide lanes.
    L = Level("Level_6_City")
    L.ground(-5, 30)
    L.gap(30, 46)
    L.ground(46, 60, look="B")
    L.gap(60, 78, centre=1.5)
    L.ground(78, 100)
    L.finish(100)
    return L


def level_6_steel():
    # The harder of the pair: long, offset gaps one after another.
    L = Level("Level_6_Steel")
    L.ground(-5, 25)
    L.gap(25, 42, centre=-1.5)
    L.ground(42, 50, look="B")
    L.gap(50, 66, centre=2.0)
    L.ground(66, 74, look="C")
    L.gap(74, 90, centre=-2.0, drop=2.0)
    L.ground(90, 110, top=-2.0)
    L.finish(110, top=-2.0)
    return L


def level_7():
    # Narrow lanes between holes, then gaps that change side.
    L = Level("Level_7_City")
    L.ground(-5, 25)
    L.ground(25, 40, -5, -2.5, look="B")
    L.ground(25, 40, -0.5, 1.5, look="B")
    L.ground(25, 40, 3.5, 5, look="B")
    L.ground(40, 55)
    L.gap(55, 68, centre=-2.0)
    L.ground(68, 80, look="C")
    L.gap(80, 92, centre=2.0)
    L.ground(92, 115)
    L.finish(115)
    return L


def level_8():
    # All of it: a dead end, a slope, offset gaps and lanes.
    L = Level("Level_8_City")
    L.ground(-5, 25)
    L.rails(-2.0, 1.4, 24, 31)  # a dead end
    L.rails(2.0, 1.4, 24, 39)
    L.dead_zone(25, 38)
    L.ground(38, 55, look="B")
    L.ground(55, 68, -5, -1.0, look="B")
    L.ground(55, 68, 2.0, 5, look="B")
    L.ground(68, 80)
    L.gap(80, 95, centre=-1.5, drop=2.5)
    L.ground(95, 112, top=-2.5, look="C")
    L.gap(112, 124, centre=2.5, y=-2.5 + 1.0)
    L.ground(124, 140, top=-2.5)
    L.finish(140, top=-2.5)
    return L


LEVELS = [level_1, level_2, level_3, level_4, level_5, level_6_city, level_6_steel, level_7,
          level_8]


def scene_json(template, level):
    fixed = {o["name"]: o for o in template["objects"]}
    canvas = copy.deepcopy(fixed["Canvas"])
    camera = copy.deepcopy(fixed["Main Camera"])
    loop_numbers = sorted({int(make().name.split("_")[1]) for make in LEVELS[LOOP_START_INDEX - 1:]})
    manager = {
        "name": "GameManager",
        "components": [{
            "type": "GameManager",
            "LoopStartIndex": LOOP_START_INDEX,
            "LoopLevelCount": len(loop_numbers),
            "DifficultyData": DIFFICULTY,
        }],
    }
    runner = {"prefab": "prefabs/Runner.json", "name": "Player", "position": [0, 0, 0]}
    course = {"name": "Course", "children": level.pieces}
    return {"name": level.name, "objects": [canvas, manager, runner, camera, course]}


def main():
    template_path = os.path.join(os.path.dirname(__file__), "LevelFrame.json")
    with open(template_path) as f:
        template = json.load(f)
    names = ["Boot.json"]
    for make in LEVELS:
        level = make()
        if level.finish_z is None:
            sys.exit(f"{level.name} has no finish")
        with open(os.path.join(SCENES, level.name + ".json"), "w") as f:
            json.dump(scene_json(template, level), f, indent=1)
            f.write("\n")
        names.append(level.name + ".json")
    with open(os.path.join(SCENES, "list.json"), "w") as f:
        json.dump({"scenes": names}, f)
        f.write("\n")


if __name__ == "__main__":
    main()
