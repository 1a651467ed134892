#!/usr/bin/env python3
"""Writes N random points around Moscow in the 42(zone7) grid, one a line:
"name X Y H" (X 6100000-6300000, Y 7300000-7700000 with the zone's millions,
H 0-300, three decimals). The same seed gives the same points on any machine.

    bench/points.py N [SEED] > points.txt
"""

import random
import sys


def main() -> int:
    if len(sys.argv) not in (2, 3):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    count = int(sys.argv[1])
    seed = int(sys.argv[2]) if len(sys.argv) == 3 else 20240607
    uniform = random.Random(seed).random
    out = sys.stdout
    lines = []
    for i in range(1, count + 1):
        # Whole millimetres, so the text is the same whatever the float rounding.
        x = 6100000000 + int(uniform() * 200000001)
        y = 7300000000 + int(uniform() * 400000001)
        h = int(uniform() * 300001)
        # %.3f of a whole number of millimetres / 1000 is always those digits.
        lines.append("P%d %.3f %.3f %.3f\n" % (i, x / 1000, y / 1000, h / 1000))
        if len(lines) == 65536:
            out.write("".join(lines))
            lines.clear()
    out.write("".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
