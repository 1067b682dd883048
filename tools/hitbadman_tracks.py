#!/usr/bin/env python3
"""Writes the recorded solutions of the HitBadMan levels from strokes given in world units.

Each stroke is a polyline of world points; it becomes a `drag` of screen points one frame
apart, about 0.2 world units each, at the game's 540 x 960 view (world (x, y) is the screen point
(270 + 50 x, 480 + 50 y)). Edit a stroke here, run

    tools/hitbadman_tracks.py

and check the level with scripts/check-levels.
"""

import json
import math
import pathlib

LEVELS = pathlib.Path(__file__).resolve().parent.parent / "assets/levels/HitBadMan"
STEP = 0.2  # world units between two drag points

# level -> (track kind, comment, [(frame, [world points])])
TRACKS = {
    1: [("win", "Draws a line leaning from the shelf up to the crate's top; its weight tips the crate",
         [(60, [(-2.75, -3.85), (-1.85, -1.1)])]),
        ("lose", "Leans a line on the crate's other side: it tips off the shelf onto the spikes",
         [(60, [(0.3, -3.85), (-0.95, -1.1)])])],
    2: [("win", "Draws a short line above the seesaw's right end; it falls and tips the plank",
         [(60, [(0.9, 3.3), (2.3, 3.3)])])],
    3: [("win", "Draws the bridge above the gap between the ledge and the shelf, then a short weight "
                "over the seesaw's right end",
         [(60, [(1.1, -0.9), (3.1, -0.9)]), (110, [(-0.6, 1.0), (0.3, 1.0)])])],
    4: [("win", "Draws a short weight above the seesaw's left end; the ball rolls left into the portal",
         [(60, [(-2.4, 0.3), (-1.2, 0.3)])])],
    5: [("win", "Leans a line on the ball as the cart heads back towards the ledge",
         [(80, [(-1.7, 1.35), (-0.25, 2.3)])])],
    6: [("win", "Jams a slanted line across the shaft at the bad man's feet, then leans a line on the "
                "ball",
         [(60, [(-0.85, -1.65), (0.75, -2.35)]), (110, [(-3.6, 1.75), (-2.45, 2.7)])])],
    7: [("win", "Drops a lid over the hole in the roof", [(50, [(1.2, -0.4), (3.8, -0.4)])])],
    8: [("win", "Draws a jump curving up from the foot of the slope, then leans a line on the ball",
         [(60, [(0.3, -1.25), (1.2, -1.15), (2.1, -0.8)]), (110, [(-4.75, 2.35), (-3.75, 3.2)])])],
    9: [("win", "Leans a line on the first domino's top", [(60, [(-4.35, 2.55), (-3.4, 4.85)])])],
    10: [("win", "Draws the bridge above the gap, then a long low weight along the seesaw's left "
                 "arm, both under the beam",
          [(60, [(-3.1, -0.9), (-1.1, -0.9)]), (110, [(-0.4, 0.05), (1.3, 0.05)])])],
}


def to_screen(point):
    return [int(round(270 + 50 * point[0])), int(round(480 + 50 * point[1]))]


def drag(points):
    out = [points[0]]
    for a, b in zip(points, points[1:]):
        steps = max(1, math.ceil(math.dist(a, b) / STEP))
        out += [(a[0] + (b[0] - a[0]) * i / steps, a[1] + (b[1] - a[1]) * i / steps)
                for i in range(1, steps + 1)]
    return [to_screen(p) for p in out]


def main():
    for level, tracks in TRACKS.items():
        for kind, comment, strokes in tracks:
            events = [{"frame": frame, "drag": drag(points)} for frame, points in strokes]
            path = LEVELS / f"Level {level}.{kind}.json"
            path.write_text(f"// {comment} (540 x 960 screen).\n" +
                            json.dumps({"events": events}) + "\n")


if __name__ == "__main__":
    main()
