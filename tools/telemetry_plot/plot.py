#!/usr/bin/python3
"""Speed and steering against distance driven, from one or more telemetry files.

    plot.py RUN.csv [MORE.csv ...] OUT.png

Each file is one line on both panels (its first race), named by its file name. Distance
is the car's path in the ground plane; the steering panel shows the driver's steering
(-1..1) and, dotted, the front wheels' angle in degrees on its own axis. Wheels off the
road are shaded along the speed line."""
import csv
import math
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

ROAD = {"asphalt", "kerb"}


def read(path):
    rows = []
    with open(path, newline="") as f:
        for r in csv.DictReader(f):
            if r["race"] != "1":
                break
            rows.append(r)
    d, out = 0.0, []
    last = None
    for r in rows:
        x, z = float(r["x"]), float(r["z"])
        if last:
            d += math.hypot(x - last[0], z - last[1])
        last = (x, z)
        off = sum(1 for w in ("fl", "fr", "rl", "rr")
                  if r[w + "_contact"] == "1" and r[w + "_surface"] not in ROAD)
        out.append((d, float(r["speed"]) * 2.23694, float(r["steering"]), float(r["steer_angle"]), off))
    return out


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    runs, target = argv[1:-1], argv[-1]
    fig, (top, bottom) = plt.subplots(2, 1, figsize=(11, 7), sharex=True)
    angle_axis = bottom.twinx()
    for i, path in enumerate(runs):
        data = read(path)
        name = os.path.splitext(os.path.basename(path))[0]
        colour = "C%d" % i
        dist = [p[0] for p in data]
        top.plot(dist, [p[1] for p in data], colour, label=name, lw=1.2)
        off = [p[1] if p[4] >= 2 else float("nan") for p in data]
        top.plot(dist, off, colour, lw=5, alpha=0.35)
        bottom.plot(dist, [p[2] for p in data], colour, label=name + " steering", lw=1.0)
        angle_axis.plot(dist, [p[3] for p in data], colour, ls=":", lw=1.0)
    top.set_ylabel("speed (mph); thick: two or more wheels off the road")
    top.grid(alpha=0.3)
    top.legend(loc="upper right")
    bottom.set_ylabel("steering (-1 left .. 1 right)")
    angle_axis.set_ylabel("front wheel angle (degrees, dotted)")
    bottom.set_xlabel("distance driven (m)")
    bottom.grid(alpha=0.3)
    fig.tight_layout()
    fig.savefig(target, dpi=90)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
