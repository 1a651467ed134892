#!/usr/bin/env python3
"""How far apart two converters put the same points: kvadrel-convert's
output (nxyh layout, tab-separated) against cs2cs's, line by line.

    bench/agree.py geo  KVADREL_OUT CS2CS_OUT        latitude, longitude
    bench/agree.py grid KVADREL_OUT CS2CS_OUT [en]   X (north), Y (east)

cs2cs writes latitude and longitude as 55d44'44.49"N or as decimal degrees,
grid coordinates as northing easting (EPSG:28407) or, with "en", as easting
northing (a +proj=tmerc target). Prints the number of points, the median and
the largest horizontal difference in metres; exit status 1 when a line of
either file cannot be read or the two files differ in length.
"""

import math
import re
import sys

DMS = re.compile(r"^([+-]?)(\d+)d(?:(\d+)')?(?:([\d.]+)\")?([NSEW])?$")
KVADREL_DMS = re.compile(r"^([+-]?)(\d+)°(\d+)'([\d.]+)$")
METRES_PER_DEGREE = 111320.0  # roughly, near Moscow; enough for metre-level checks


def cs2cs_angle(text: str) -> float:
    m = DMS.match(text)
    if not m:
        return float(text)
    sign, d, mi, s, hemi = m.groups()
    value = int(d) + int(mi or 0) / 60 + float(s or 0) / 3600
    return -value if sign == "-" or hemi in ("S", "W") else value


def kvadrel_angle(text: str) -> float:
    m = KVADREL_DMS.match(text)
    if not m:
        return float(text)
    sign, d, mi, s = m.groups()
    value = int(d) + int(mi) / 60 + float(s) / 3600
    return -value if sign == "-" else value


def main() -> int:
    if len(sys.argv) not in (4, 5) or sys.argv[1] not in ("geo", "grid"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    kind, ours, theirs = sys.argv[1:4]
    east_north = len(sys.argv) == 5 and sys.argv[4] == "en"
    with open(ours, encoding="utf-8") as f:
        a = [line.split("\t") for line in f if line.strip()]
    with open(theirs, encoding="utf-8") as f:
        b = [line.split() for line in f if line.strip()]
    if len(a) != len(b):
        print(f"{len(a)} points against {len(b)}: the outputs differ in length")
        return 1
    diffs = []
    try:
        for fa, fb in zip(a, b):
            if kind == "geo":
                lat1, lon1 = kvadrel_angle(fa[1].strip()), kvadrel_angle(fa[2].strip())
                lat2, lon2 = cs2cs_angle(fb[0]), cs2cs_angle(fb[1])
                dn = (lat1 - lat2) * METRES_PER_DEGREE
                de = (lon1 - lon2) * METRES_PER_DEGREE * math.cos(math.radians(lat1))
            else:
                x1, y1 = float(fa[1]), float(fa[2])
                x2, y2 = (float(fb[1]), float(fb[0])) if east_north else (float(fb[0]), float(fb[1]))
                dn, de = x1 - x2, y1 - y2
            diffs.append(math.hypot(dn, de))
    except (ValueError, IndexError) as e:
        print(f"a line cannot be read: {e}")
        return 1
    diffs.sort()
    print(f"{len(diffs)} points, horizontal difference median {diffs[len(diffs) // 2]:.3f} m, "
          f"max {diffs[-1]:.3f} m")
    return 0


if __name__ == "__main__":
    sys.exit(main())
