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

# Where the level sequence wraps to after the last scene: the first level of
# the second half (Level_11_City), so the loop replays the stretch with every
# course piece and leaves the teaching levels behind.
LOOP_START_LEVEL = "Level_11_City"
# The difficulty pairs: a level and its harder twin, the scene after it. The
# flag says which of the two the sequence plays (1: the harder one); the
# harder twin of 6 is played, the easier one of 24 after the hard 23.
PAIRS = {"Level_6_City": 1, "Level_14_City": 1, "Level_24_City": 0}
# The list itself is the default of the remote value asset named here.
DIFFICULTY = {"asset": "remote/Difficulty_Remote.json"}


# Platform ends sit off the 0.16 grid the runner advances on per physics
# step, so no run starts its take-off exactly on an edge.
EDGE_OFFSET = 0.037
# Every level ends on the ten-tile multiplier stair; --pad ends them on a
# single plain tile instead (a course to try out without the stair's rails).
FINISH_STAIR = "--pad" not in sys.argv
STICK_HEIGHT = 1.3333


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
        obj = {
            "prefab": COURSE + "Ground.json",
            "name": self._name("Ground"),
            "position": vec((x0 + x1) / 2, top - 0.5, (z0 + z1) / 2),
            "scale": vec(x1 - x0, 1, z1 - z0),
        }
        if look != "A":
            obj["overrides"] = {
                "MeshRenderer.materials": [{"asset": MATERIALS + f"Ground_{look}.json"}]
            }
        return self.add(obj)

    def rail(self, x, z0, z1, y=1.0, drop=0.0, dead_end=False):
        """A rail from z0 to z1 at height y, falling by `drop` over its length."""
        import math

        length = math.hypot(z1 - z0, drop)
        slope = math.degrees(math.atan2(drop, z1 - z0))
        return self.add({
            "prefab": "prefabs/RailDeadEnd.json" if dead_end else "prefabs/Rail.json",
            "name": self._name("Rail"),
            "position": vec(x, y - drop / 2, (z0 + z1) / 2),
            "rotation": vec(-90 + slope, 0, 0),
            "scale": vec(0.2, length / 2, 0.2),
        })

    def rails(self, centre, spacing, z0, z1, y=1.0, drop=0.0, dead_end=False):
        self.rail(centre - spacing / 2, z0, z1, y, drop, dead_end)
        self.rail(centre + spacing / 2, z0, z1, y, drop, dead_end)

    def dead_zone(self, z0, z1, x0=-12.0, x1=12.0, y=-7.0):
        """The volume under a hole or gap: a fall into it ends the run within
        about a second, instead of a long drop to the net far below."""
        # The dead-zone prefab is a 20 x 2 x 20 volume at scale 1.
        return self.add({
            "prefab": "prefabs/DeadZone.json",
            "name": self._name("DeadZone"),
            "position": vec((x0 + x1) / 2, y, (z0 + z1) / 2),
            "scale": vec((x1 - x0) / 20, 1, (z1 - z0) / 20),
        })

    def gems(self, x, z0, z1, step=2.0, top=0.0):
        """A line of gems along z, floating a unit above the ground."""
        z = z0
        while z <= z1 + 1e-6:
            self.add({"prefab": "prefabs/Gem.json", "name": self._name("Gem"),
                      "position": vec(x, top + 1, z)})
            z += step

    def pickup(self, size, x, z, top=0.0):
        """A stick pickup at stick height: size "Small" (1.2), "Medium" (2) or "Large" (5)."""
        return self.add({"prefab": f"prefabs/Stick{size}.json", "name": self._name("Pickup"),
                         "position": vec(x, top + STICK_HEIGHT, z), "rotation": [0, 0, 90]})

    def saw(self, x, z, top=0.0):
        """A saw standing beside the path; it cuts what of the stick passes it."""
        return self.add({"prefab": "prefabs/Saw.json", "name": self._name("Saw"),
                         "position": vec(x, top, z)})

    def lava(self, z0, z1, x0=-5.0, x1=5.0, top=0.0):
        """A lava strip across the road; it melts the stick from both ends."""
        # The lava prefab is 8 x 6 at scale 1.
        return self.add({"prefab": "prefabs/Lava.json", "name": self._name("Lava"),
                         "position": vec((x0 + x1) / 2, top, (z0 + z1) / 2),
                         "scale": vec((x1 - x0) / 8, 1, (z1 - z0) / 6)})

    def magnet(self, x, z, top=0.0):
        """A magnet: once taken, stick pickups nearby fly to the runner."""
        return self.add({"prefab": "prefabs/Magnet.json", "name": self._name("Magnet"),
                         "position": vec(x, top, z)})

    def treadmill(self, z0, z1, speed=1.5, x0=-5.0, x1=5.0, top=0.0):
        """A belt in place of a platform: it carries the runner on faster."""
        z1 += EDGE_OFFSET
        obj = {"prefab": COURSE + "Treadmill.json", "name": self._name("Treadmill"),
               "position": vec((x0 + x1) / 2, top - 0.5, (z0 + z1) / 2),
               "scale": vec(x1 - x0, 1, z1 - z0)}
        if speed != 1.5:
            obj["overrides"] = {"Treadmill.Speed": speed}
        return self.add(obj)

    def block(self, x, z, speed=2.0, top=0.0):
        """A block sliding across the road, 3 to each side of where it stands."""
        obj = {"prefab": COURSE + "SlidingBlock.json", "name": self._name("SlidingBlock"),
               "position": vec(x, top, z)}
        if speed != 2.0:
            obj["overrides"] = {"MovingObstacle.Speed": speed}
        return self.add(obj)

    def portal(self, x, z, exit_x, exit_z, top=0.0):
        """A portal at (x, z) that puts the runner down at (exit_x, exit_z)."""
        return self.add({"prefab": COURSE + "PortalPair.json", "name": self._name("Portal"),
                         "position": vec(x, top, z),
                         "overrides": {"Exit:position": vec(exit_x - x, 0, exit_z - z)}})

    def hole(self, z0, z1, x0, x1, top=0.0, look="A"):
        """Road from z0 to z1 with a hole from x0 to x1, a dead zone under it."""
        if x0 > -5.0:
            self.ground(z0, z1, -5, x0, top=top, look=look)
        if x1 < 5.0:
            self.ground(z0, z1, x1, 5, top=top, look=look)
        self.dead_zone(z0, z1, x0, x1, y=top - 7.0)

    def gap(self, z0, z1, centre=0.0, spacing=1.4, y=1.0, drop=0.0, dead_zone=True):
        """A gap crossed on a rail pair that overlaps the platforms by 1."""
        self.rails(centre, spacing, z0 - 1, z1 + 1, y, drop)
        if dead_zone:
            self.dead_zone(z0, z1)

    def side_bonus(self, z, top=0.0):
        """A side bonus at the road's centre: its button stands 3.2 to the right,
        and a press carries the runner out over the deck and back to the centre
        line 17 further on, so the road must run on past z + 17."""
        return self.add({"prefab": COURSE + "SideBonus.json", "name": self._name("SideBonus"),
                         "position": vec(0, top, z)})

    def chest(self, x, z, top=0.0):
        """A chest standing on the road; running through it opens it."""
        return self.add({"prefab": COURSE + "Chest.json", "name": self._name("Chest"),
                         "position": vec(x, top, z)})

    def finish(self, z, top=0.0):
        """The finish after the last platform, which ends at z."""
        self.finish_z = z
        if FINISH_STAIR:
            return self.add({"prefab": "prefabs/finish/FinishStair.json", "name": "Finish",
                             "position": vec(0, top, z + EDGE_OFFSET)})
        return self.add({
            "prefab": COURSE + "FinishPad.json",
            "name": "Finish",
            "position": vec(0, top, z),
        })


def level_1():
    # Flat: pick up sticks and gems, steer round the holes in the road.
    L = Level("Level_1_City")
    L.ground(-5, 40)
    L.gems(0, 8, 16)
    L.pickup("Small", 2.0, 22)
    L.gems(-2.5, 26, 34)
    L.ground(40, 56, -5, -1.6, look="B")
    L.ground(40, 56, 1.6, 5, look="B")
    L.dead_zone(40, 56, -1.6, 1.6)
    L.gems(3.3, 43, 53)
    L.ground(56, 80)
    L.pickup("Medium", -2.0, 64)
    L.gems(0, 68, 76)
    L.ground(80, 92, -5, 0.2, look="C")
    L.ground(80, 92, 3.2, 5, look="C")
    L.dead_zone(80, 92, 0.2, 3.2)
    L.ground(92, 110)
    L.pickup("Small", 0, 100)
    L.finish(110)
    return L


def level_2():
    # The first rail gaps, straight ahead.
    L = Level("Level_2_City")
    L.ground(-5, 35)
    L.gems(0, 6, 14)
    L.pickup("Small", -2.0, 20)
    L.gems(2.0, 22, 30)
    L.gap(35, 45)
    L.ground(45, 75, look="B")
    L.pickup("Medium", 1.5, 55)
    L.gems(-2.0, 58, 68)
    L.gap(75, 88)
    L.ground(88, 110)
    L.gems(0, 92, 100)
    L.finish(110)
    return L


def level_3():
    # Rail pairs off the centre line, and saws on one side of the road.
    L = Level("Level_3_City")
    L.ground(-5, 30)
    L.pickup("Medium", 0, 12)
    L.gems(-2.0, 14, 24)
    L.saw(4.0, 20)
    L.gap(30, 40, centre=2.0)
    L.ground(40, 62, look="B")
    L.saw(-4.0, 50)
    L.gems(1.5, 44, 56)
    L.gap(62, 74, centre=-2.5)
    L.ground(74, 86, look="C")
    L.pickup("Small", -1.0, 80)
    L.ground(86, 98, -5, -1.0, look="C")
    L.ground(86, 98, 2.0, 5, look="C")
    L.dead_zone(86, 98, -1.0, 2.0)
    L.ground(98, 110)
    L.gap(110, 120, centre=1.0)
    L.ground(120, 135)
    L.gems(0, 124, 130)
    L.finish(135)
    return L


def level_4():
    # Sloped rails down to a lower course, and saws on both sides.
    L = Level("Level_4_City")
    L.ground(-5, 30)
    L.pickup("Large", 0, 12)
    L.saw(-3.6, 22)
    L.saw(3.6, 22)
    L.gap(30, 44, drop=3.0)
    L.ground(44, 70, top=-3.0, look="B")
    L.gems(-1.5, 50, 62, top=-3.0)
    L.gap(70, 80, centre=-1.5, y=-3 + 1.0)
    L.ground(80, 100, top=-3.0)
    L.saw(3.8, 90, top=-3.0)
    L.pickup("Small", -1.0, 92, top=-3.0)
    L.gap(100, 114, centre=1.5, y=-3 + 1.0, drop=2.0)
    L.ground(114, 130, top=-5.0, look="C")
    L.gems(0, 118, 124, top=-5.0)
    L.finish(130, top=-5.0)
    return L


def level_5():
    # Two ways over each gap; one pair of rails stops short over the drop.
    # A magnet pulls in the pickups between them.
    L = Level("Level_5_Sky")
    L.ground(-5, 30)
    L.gems(0, 8, 20)
    L.rails(-2.2, 1.4, 29, 36, dead_end=True)
    L.rails(2.2, 1.4, 29, 43)
    L.dead_zone(30, 42)
    L.ground(42, 66, look="B")
    L.magnet(0, 46)
    L.pickup("Small", -3.5, 52)
    L.pickup("Small", 3.5, 56)
    L.pickup("Small", -3.5, 60)
    L.rails(2.2, 1.4, 65, 72, dead_end=True)
    L.rails(-2.2, 1.4, 65, 80)
    L.dead_zone(66, 79)
    L.ground(79, 100)
    L.gems(0, 84, 94)
    L.finish(100)
    return L


def level_6_city():
    # The easier of the pair at this position: a longer stick for wide gaps.
    L = Level("Level_6_City")
    L.ground(-5, 30)
    L.pickup("Medium", 0, 14)
    L.gems(0, 18, 26)
    L.gap(30, 46, spacing=3.0)
    L.ground(46, 60, look="B")
    L.gems(1.5, 48, 56)
    L.gap(60, 78, centre=1.5, spacing=2.0)
    L.ground(78, 100)
    L.finish(100)
    return L


def level_6_steel():
    # The harder of the pair: the only pickup lies by a saw, and the wide
    # gaps that follow change side.
    L = Level("Level_6_Steel")
    L.ground(-5, 25)
    L.pickup("Small", 2.5, 10)
    L.saw(-3.5, 16)
    L.gap(25, 42, centre=-1.5, spacing=2.6)
    L.ground(42, 50, look="B")
    L.gems(0, 44, 48)
    L.gap(50, 66, centre=2.0, spacing=2.6)
    L.ground(66, 74, look="C")
    L.gap(74, 90, centre=-2.0, drop=2.0)
    L.ground(90, 110, top=-2.0)
    L.gems(-1.0, 94, 104, top=-2.0)
    L.finish(110, top=-2.0)
    return L


def level_7():
    # Enough stick for the lava, then narrow lanes and gaps that change side.
    L = Level("Level_7_City")
    L.ground(-5, 25)
    L.pickup("Large", 0, 10)
    L.gems(0, 14, 22)
    L.ground(25, 40, -5, -2.5, look="B")
    L.ground(25, 40, -0.5, 1.5, look="B")
    L.ground(25, 40, 3.5, 5, look="B")
    L.dead_zone(25, 40, -2.5, -0.5)
    L.dead_zone(25, 40, 1.5, 3.5)
    L.ground(40, 55)
    L.lava(44, 50)
    L.gap(55, 68, centre=-2.0)
    L.ground(68, 80, look="C")
    L.saw(4.0, 74)
    L.gap(80, 92, centre=2.0)
    L.ground(92, 115)
    L.gems(0, 96, 106)
    L.finish(115)
    return L


def level_8():
    # All of it: a dead end, lanes, lava, saws on both sides, a slope.
    L = Level("Level_8_City")
    L.ground(-5, 25)
    L.pickup("Medium", 0, 10)
    L.rails(-2.0, 1.4, 24, 31, dead_end=True)
    L.rails(2.0, 1.4, 24, 39)
    L.dead_zone(25, 38)
    L.ground(38, 55, look="B")
    L.pickup("Large", 0, 44)
    L.gems(-2.0, 46, 52)
    L.ground(55, 68, -5, -1.0, look="B")
    L.ground(55, 68, 2.0, 5, look="B")
    L.dead_zone(55, 68, -1.0, 2.0)
    L.ground(68, 80)
    L.lava(70, 76)
    L.gap(80, 95, centre=-1.5, drop=2.5)
    L.ground(95, 112, top=-2.5, look="C")
    L.saw(-3.4, 103, top=-2.5)
    L.saw(3.4, 103, top=-2.5)
    L.gap(112, 124, centre=2.5, y=-2.5 + 1.0)
    L.ground(124, 140, top=-2.5)
    L.gems(0, 128, 134, top=-2.5)
    L.finish(140, top=-2.5)
    return L



# ---- Levels 9 and on: written as runs of segments along a cursor ---------------
#
# Each segment starts where the last ended; platforms alternate their looks so
# the seams read from the camera. Every level's one-line idea stands as the
# first argument of course().


class Course:
    def __init__(self, name, idea):
        self.L = Level(name)
        self.idea = idea
        self.z = -5.0
        self.looks = "ABC"
        self.n = 0

    def _look(self):
        self.n += 1
        return self.looks[self.n % 3]

    def run(self, length, gems=None, pickup=None, magnet=False):
        """Plain road; gems along x = gems, a (size, x) stick pickup halfway."""
        z0, z1 = self.z, self.z + length
        self.L.ground(z0, z1, look=self._look())
        if gems is not None:
            self.L.gems(gems, z0 + 4, z1 - 4)
        if pickup:
            self.L.pickup(pickup[0], pickup[1], z0 + length / 2)
        if magnet:
            self.L.magnet(0, z0 + 3)
        self.z = z1
        return self

    def bonus(self, length=24.0):
        """Road with a side bonus near its start; the bonus's flight lands on it."""
        if length < 21:
            sys.exit(f"{self.L.name}: a side bonus needs 21 of road, not {length}")
        z0 = self.z
        self.run(length)
        self.L.side_bonus(z0 + 2)
        return self

    def chest(self, length, x, gems=True):
        """Road with a chest off the centre line, gems leading up to it."""
        z0 = self.z
        self.run(length)
        if gems:
            self.L.gems(x, z0 + 3, z0 + length * 0.6 - 3)
        self.L.chest(x, z0 + length * 0.6)
        return self

    def gap(self, length, centre=0.0, spacing=1.4):
        self.L.gap(self.z, self.z + length, centre=centre, spacing=spacing)
        self.z += length
        return self

    def hole(self, length, x0, x1, gems=None):
        self.L.hole(self.z, self.z + length, x0, x1, look=self._look())
        if gems is not None:
            self.L.gems(gems, self.z + 3, self.z + length - 3)
        self.z += length
        return self

    def saws(self, length, xs, step=8.0):
        """Road with saws at the side positions xs, one every `step`, in turn."""
        z0 = self.z
        self.L.ground(z0, z0 + length, look=self._look())
        z, i = z0 + 5, 0
        while z < z0 + length - 3:
            self.L.saw(xs[i % len(xs)], z)
            z += step
            i += 1
        self.z += length
        return self

    def lava(self, length, strip=5.0):
        z0 = self.z
        self.L.ground(z0, z0 + length, look=self._look())
        self.L.lava(z0 + (length - strip) / 2, z0 + (length + strip) / 2)
        self.z += length
        return self

    def belt(self, length, speed=1.5, gems=None):
        self.L.treadmill(self.z, self.z + length, speed)
        if gems is not None:
            self.L.gems(gems, self.z + 3, self.z + length - 3)
        self.z += length
        return self

    def blocks(self, length, count=1, speed=2.0):
        z0 = self.z
        self.L.ground(z0, z0 + length, look=self._look())
        for i in range(count):
            self.L.block(0, z0 + (i + 1) * length / (count + 1), speed)
        self.z += length
        return self

    def portal(self, x, over, landing=14.0):
        """A short pad with a portal at x, a drop of `over` units, and the
        landing road beyond; the portal is the only way across."""
        z0 = self.z
        self.L.ground(z0, z0 + 8, look=self._look())
        self.L.portal(x, z0 + 4, -x, z0 + 8 + over + 4)
        self.L.dead_zone(z0 + 8, z0 + 8 + over)
        self.z = z0 + 8 + over
        return self.run(landing)

    def steer(self, side=1):
        """A hole on the centre line, then a gap on rails off to one side: a
        runner left where the start tap put it, or sent anywhere at random,
        falls."""
        self.run(6)
        self.hole(10, -1.6, 1.6)
        self.run(8)
        self.gap(10, centre=2.2 * side)
        return self.run(8)

    def done(self):
        # A last few gems off the centre line, a reward for steering.
        self.run(10, gems=-2)
        self.L.finish(self.z)
        return self.L


def course(name, idea):
    return Course(name, idea)


def level_9():
    return (course("Level_9_City", "first treadmill: the belt hurries the runner to a gap")
            .run(25, gems=0, pickup=("Medium", 0)).belt(20, gems=0).run(10).gap(10)
            .run(25, gems=-2).steer(-1).done())


def level_10():
    return (course("Level_10_Sky", "first sliding block, alone in the middle of the road")
            .run(25, gems=0, pickup=("Small", 2)).blocks(20).run(15, gems=2).gap(10)
            .run(20, gems=0).steer(1).done())


def level_11():
    return (course("Level_11_City", "first teleport across a hole the rails cannot span")
            .run(25, gems=0, pickup=("Small", -2)).portal(-2, 14).run(15, gems=-2).gap(10)
            .done())


def level_12():
    return (course("Level_12_City", "saws on alternating sides")
            .run(20, pickup=("Large", 0)).saws(40, (-3.8, 3.8)).gap(12).run(20, gems=0)
            .steer(-1).steer(-1).done())


def level_13():
    return (course("Level_13_City", "a treadmill straight into an off-centre gap")
            .run(25, pickup=("Medium", 0), gems=0).belt(18).gap(12, centre=-2)
            .chest(16, -2.5).gap(12, centre=2).done())


def level_14_city():
    return (course("Level_14_City", "lanes round holes, then lava with stick to spare")
            .run(20, pickup=("Large", 0)).hole(14, -1.5, 1.5, gems=3.2).run(10)
            .lava(14).run(15, gems=0).done())


def level_14_steel():
    return (course("Level_14_Steel", "the harder twin: two holes change side before the lava")
            .run(20, pickup=("Large", 0)).hole(12, -1.5, 2.0, gems=3.5).run(6)
            .hole(12, -2.5, 1.0, gems=-3.7).run(8).lava(14).gap(10).run(15).done())


def level_15():
    return (course("Level_15_Sky", "teleport across a lava field")
            .run(25, gems=0, pickup=("Medium", 0)).run(8).lava(16).portal(2, 16)
            .run(15, gems=0).steer(1).done())


def level_16():
    return (course("Level_16_City", "a side bonus before one long gap on a wide pair of rails")
            .run(14, pickup=("Large", 0), gems=0).bonus(24).gap(24, spacing=3.0).run(20, gems=0)
            .gap(10).steer(-1).done())


def level_17():
    return (course("Level_17_City", "sliding blocks between saws")
            .run(20, pickup=("Large", 0)).saws(16, (3.8,)).blocks(24, 2).saws(16, (-3.8,))
            .run(15, gems=0).steer(1).done())


def level_18():
    return (course("Level_18_City", "two belts with a hole between them")
            .run(22, pickup=("Medium", 0)).belt(16, gems=0).hole(14, -1.2, 1.2, gems=-3.2)
            .belt(16, speed=2.0).gap(10).run(10).done())


def level_19():
    return (course("Level_19_City", "a breather: a gem road with one gentle gap")
            .run(30, gems=0, pickup=("Small", 0)).gap(8).chest(30, 2.5).steer(-1).done())


def level_20():
    return (course("Level_20_Sky", "a magnet on a cloud road of gaps")
            .run(20, pickup=("Small", -2)).run(20, magnet=True).gap(10)
            .run(16, pickup=("Small", 2)).gap(12, centre=1.5).run(18, gems=0).done())


def level_21():
    return (course("Level_21_City", "the garden district opens with saws beside the gaps")
            .run(14, pickup=("Large", 0)).bonus(22).saws(20, (3.8, -3.8)).gap(12).saws(20, (-3.8,))
            .gap(12, centre=-1.5).run(12).done())


def level_22():
    return (course("Level_22_City", "a row of three sliding blocks")
            .run(20, pickup=("Medium", 0), gems=0).blocks(36, 3).chest(16, -2.5).gap(10)
            .steer(1).done())


def level_23():
    return (course("Level_23_City", "two teleports, one after the other")
            .run(22, pickup=("Small", 0), gems=0).portal(-2, 12).portal(2, 12)
            .run(12, gems=0).steer(-1).done())


def level_24_city():
    return (course("Level_24_City", "a fast belt, then lava")
            .run(20, pickup=("Large", 0)).belt(20, speed=2.0).run(6).lava(14).run(14)
            .steer(1).done())


def level_24_steel():
    return (course("Level_24_Steel", "the harder twin: the fast belt ends at a gap and lava")
            .run(20, pickup=("Large", 0)).belt(20, speed=2.5).gap(12, centre=1.5).lava(14)
            .gap(10, centre=-1.5).run(14).done())


def level_25():
    return (course("Level_25_Sky", "holes in the cloud road, gems in the narrow lanes")
            .run(20, pickup=("Medium", 0)).hole(14, -4.5, 1.0, gems=3.0).run(6)
            .hole(14, -1.0, 4.5, gems=-3.0).run(6).gap(12).run(10).done())


def level_26():
    return (course("Level_26_City", "a dip after the hard levels: a side bonus, two belts, a chest")
            .run(14, gems=0, pickup=("Small", 0)).bonus().belt(16, gems=0).run(10)
            .belt(16, gems=0).chest(16, 2.5).steer(-1).steer(-1).done())


def level_27():
    return (course("Level_27_City", "saws on both sides at once, then a gap")
            .run(20, pickup=("Large", 0)).saws(24, (-3.6,)).saws(24, (3.6,)).gap(14)
            .run(14, gems=0).steer(1).done())


def level_28():
    return (course("Level_28_City", "a teleport that skips the saws")
            .run(20, pickup=("Medium", 0)).portal(-2, 14).saws(20, (3.8,)).gap(10)
            .run(14).done())


def level_29():
    return (course("Level_29_City", "fast blocks ahead of a lava strip")
            .run(20, pickup=("Large", 0), gems=2).blocks(24, 2, speed=3.0).lava(14).run(14, gems=-2)
            .steer(-1).steer(1).done())


def level_30():
    return (course("Level_30_Sky", "belt, portal and gap in one long sky run")
            .run(20, pickup=("Large", 0)).belt(16).run(6).portal(2, 14).gap(12, centre=-1.5)
            .run(14, gems=0).done())


def level_31():
    return (course("Level_31_City", "a gentle run with a magnet and a single block")
            .run(20, magnet=True).bonus().run(16, pickup=("Small", 2)).blocks(16).run(18, gems=0)
            .steer(1).done())


def level_32():
    return (course("Level_32_City", "holes that change side on a belt's end")
            .run(20, pickup=("Medium", 0)).belt(14).hole(12, -1.0, 2.5, gems=-3.5).run(6)
            .hole(12, -2.5, 1.0, gems=3.5).gap(10).run(12).done())


def level_33():
    return (course("Level_33_City", "saws along one side of a long wide gap")
            .run(20, pickup=("Large", 0)).saws(18, (-3.8,)).gap(20, spacing=3.0)
            .saws(18, (3.8,)).chest(16, 2.0).steer(-1).done())


def level_34():
    return (course("Level_34_City", "lava, then blocks, then lava again")
            .run(20, pickup=("Large", 0)).lava(12).run(6, pickup=("Medium", 0)).blocks(18)
            .lava(12).run(14).steer(1).done())


def level_35():
    return (course("Level_35_Sky", "portals over two cloud holes")
            .run(20, pickup=("Small", 0)).portal(2, 14).portal(-2, 14).gap(10).run(12)
            .done())


def level_36():
    return (course("Level_36_City", "a belt into a row of saws")
            .run(20, pickup=("Large", 0)).belt(16, speed=2.0).saws(32, (3.8, -3.8), step=7)
            .run(14, gems=0).steer(-1).done())


def level_37():
    return (course("Level_37_City", "an easy stretch before the last pieces: gems and one gap")
            .run(26, gems=-2, pickup=("Medium", 0)).bonus().gap(10).chest(26, 2.5).steer(1).done())


def level_38():
    return (course("Level_38_City", "blocks on a belt's far side and a hole after")
            .run(20, pickup=("Medium", 0)).belt(14).blocks(22, 2).hole(12, -1.5, 1.5, gems=3.3)
            .run(12).done())


def level_39():
    return (course("Level_39_City", "everything in turn: saws, belt, portal, lava, gap")
            .run(20, pickup=("Large", 0), gems=2).saws(16, (-3.8,)).belt(14).portal(-2, 12)
            .lava(12).gap(12).run(12).done())


def level_40():
    return (course("Level_40_Sky", "the long sky finale: gaps off both sides and a magnet")
            .run(20, pickup=("Small", 0), magnet=True).run(12, pickup=("Small", 2))
            .gap(12, centre=-2).run(12, pickup=("Small", -2)).gap(12, centre=2).run(10)
            .gap(14).chest(16, -2.0).done())


LEVELS = [level_1, level_2, level_3, level_4, level_5, level_6_city, level_6_steel, level_7,
          level_8, level_9, level_10, level_11, level_12, level_13, level_14_city,
          level_14_steel, level_15, level_16, level_17, level_18, level_19, level_20, level_21,
          level_22, level_23, level_24_city, level_24_steel, level_25, level_26, level_27,
          level_28, level_29, level_30, level_31, level_32, level_33, level_34, level_35,
          level_36, level_37, level_38, level_39, level_40]
# Scene index = position in LEVELS + 1 (the boot scene is index 0).
LOOP_START_INDEX = 1 + [make.__name__ for make in LEVELS].index("level_11")


def scene_json(template, level):
    fixed = {o["name"]: o for o in template["objects"]}
    canvas = copy.deepcopy(fixed["Canvas"])
    camera = copy.deepcopy(fixed["Main Camera"])
    loop_numbers = sorted({int(make().name.split("_")[1]) for make in LEVELS[LOOP_START_INDEX - 1:]})
    assert LEVELS[LOOP_START_INDEX - 1]().name == LOOP_START_LEVEL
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


def write_difficulty(names):
    """The difficulty asset's default list: the scene index of each pair's easier level."""
    path = os.path.join(ROOT, "assets", DIFFICULTY["asset"])
    with open(path) as f:
        asset = json.load(f)
    entries = []
    for name, harder in PAIRS.items():
        index = names.index(name + ".json")
        twin = names[index + 1].split("_")[1]
        if twin != name.split("_")[1]:
            sys.exit(f"{name} has no twin after it")
        entries.append({"LvlIndex": index, "LvlDifficulty": harder})
    asset["defaultValue"] = entries
    with open(path, "w") as f:
        json.dump(asset, f, indent=1)
        f.write("\n")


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
    write_difficulty(names)
    with open(os.path.join(SCENES, "list.json"), "w") as f:
        json.dump({"scenes": names}, f)
        f.write("\n")


if __name__ == "__main__":
    main()
