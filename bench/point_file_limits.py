#!/usr/bin/env python3
"""Times kvadrel-convert reading point files that once took quadratic time
or memory that grew with the file, and prints wall seconds and peak memory
(GNU time) for each:

- a GPX with one comment, CDATA section or processing instruction of
  1, 2, 8, 32 and 200 MB between two waypoints (read in linear time);
- GeoJSON FeatureCollections of 100 and 500 MB (read feature by feature, in
  flat memory);
- a GPX nested a million elements deep (refused at the depth of 1,000).

    bench/point_file_limits.py [KVADREL_CONVERT] [--quick]

KVADREL_CONVERT defaults to build/bin/kvadrel-convert; --quick leaves out the
files of more than 32 MB. The files are made in BENCH_DATA (default
build/bench-data) and kept for the next run. Each run is stopped after
BENCH_TIMEOUT seconds (default 120), shown as "timeout".
"""

import os
import re
import subprocess
import sys

MB = 1024 * 1024


def write_gpx_with(path, opener, closer, size):
    with open(path, "w") as f:
        f.write('<?xml version="1.0"?>\n<gpx version="1.1">\n')
        f.write('<wpt lat="1" lon="2"><name>A</name></wpt>\n')
        f.write(opener)
        line = "x" * 1023 + "\n"
        for _ in range(size // len(line)):
            f.write(line)
        f.write(closer)
        f.write('\n<wpt lat="3" lon="4"><name>B</name></wpt>\n</gpx>\n')


def write_deep_gpx(path, depth):
    with open(path, "w") as f:
        f.write("<gpx>" + "<e>" * depth + "</e>" * depth + "</gpx>\n")


def write_geojson(path, size):
    with open(path, "w") as f:
        f.write('{"type":"FeatureCollection","name":"points",\n"features":[\n')
        written = 0
        i = 0
        chunk = []
        while written < size:
            i += 1
            text = ('{"type":"Feature","properties":{"name":"P%d","ele":%d},'
                    '"geometry":{"type":"Point","coordinates":[%.9f,%.9f,%.3f]}},\n'
                    % (i, i % 300, 37 + (i % 1000) / 1000, 55 + (i % 777) / 1000, (i % 300) * 1.5))
            chunk.append(text)
            written += len(text)
            if len(chunk) == 10000:
                f.write("".join(chunk))
                chunk = []
        f.write("".join(chunk))
        f.write('{"type":"Feature","properties":{"name":"last"},"geometry":{"type":"Point","coordinates":[1,2]}}\n]}\n')
    return i + 1


def run(convert, path, fmt):
    timeout = int(os.environ.get("BENCH_TIMEOUT", "120"))
    cmd = ["/usr/bin/time", "-v", convert, "--to", "WGS-84", "--format-in", fmt, "--threads", "1", path]
    try:
        r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        return "timeout", "", ""
    err = r.stderr.decode("utf-8", "replace")
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)", err)
    rss = re.search(r"Maximum resident set size \(kbytes\): (\d+)", err)
    seconds = 0.0
    if wall:
        for part in wall.group(1).split(":"):
            seconds = seconds * 60 + float(part)
    said = [line for line in err.splitlines() if line.startswith("kvadrel-convert:")]
    return ("%.2f s" % seconds, "%.1f MB" % (int(rss.group(1)) / 1024) if rss else "?",
            "exit %d%s" % (r.returncode, (", " + said[0]) if said else ""))


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    quick = "--quick" in sys.argv
    convert = args[0] if args else "build/bin/kvadrel-convert"
    data = os.environ.get("BENCH_DATA", "build/bench-data")
    os.makedirs(data, exist_ok=True)
    cases = []
    for kind, opener, closer in (("comment", "<!--", "-->"), ("cdata", "<desc><![CDATA[", "]]></desc>"),
                                 ("pi", "<?note ", "?>")):
        for size in (1, 2, 8, 32, 200):
            if quick and size > 32:
                continue
            path = os.path.join(data, "%s-%dMB.gpx" % (kind, size))
            if not os.path.exists(path):
                write_gpx_with(path, opener, closer, size * MB)
            cases.append(("GPX, a %s of %d MB" % (kind, size), path, "gpx"))
    path = os.path.join(data, "deep-1000000.gpx")
    if not os.path.exists(path):
        write_deep_gpx(path, 1000000)
    cases.append(("GPX nested 1,000,000 deep", path, "gpx"))
    for size in (100, 500):
        if quick and size > 32:
            continue
        path = os.path.join(data, "features-%dMB.geojson" % size)
        if not os.path.exists(path):
            write_geojson(path, size * MB)
        cases.append(("GeoJSON of %d MB" % size, path, "geojson"))
    print("%-34s %10s %12s  %s" % ("file", "wall", "peak RSS", "end"))
    for name, path, fmt in cases:
        wall, rss, end = run(convert, path, fmt)
        print("%-34s %10s %12s  %s" % (name, wall, rss, end), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
