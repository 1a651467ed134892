#!/usr/bin/env python3
"""Runs two builds of kvadrel-convert on the same inputs and compares what
they write: standard output, standard error and the exit status, run by run.
A change that means to keep every output (a restructuring) must show no
difference here.

    bench/differential.py OLD NEW [--jobs N] [--big N] [--quick]

OLD and NEW are the two programs. The runs: every source and target pair of
the system list (points near each system's own place, converted to every
other system), the notations in and out, decimal comma and CR LF, the
encodings and waypoint options, the datum sets, threads, the user systems of
examples/Kvadrel06.ini, GPX, KML, GeoJSON and CSV out and in (whole, cut
short and damaged), the tasks, usage errors, both the C locale and
ru_RU.UTF-8, and lists of --big points (default 1,000,000) compared by their
digests. Prints each difference (at most 20 in full) and a summary; the exit
status is 1 when anything differs.
"""

import argparse
import collections
import concurrent.futures
import hashlib
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LOCALES = ("C", "ru_RU.UTF-8")

# Places to look for points of a system: where a conversion from WGS-84
# succeeds, ten points around it are that system's test points.
PLACES = [(55.75, 37.6), (59.93, 30.3), (55.03, 82.92), (43.12, 131.9), (54.7, 20.5), (61.5, 105.3),
          (68.97, 33.08), (45.03, 38.97), (52.29, 104.3), (64.73, 177.5), (-33.9, 18.4), (40.7, -74.0),
          (0.5, 0.5), (89.5, 10.0)]


def run(program, args, stdin=b"", locale="C", timeout=600):
    env = dict(os.environ, LC_ALL=locale, LANG=locale)
    env.pop("LANGUAGE", None)
    p = subprocess.run([program] + args, input=stdin, capture_output=True, env=env, timeout=timeout)
    return p.returncode, p.stdout, p.stderr


def digest(result):
    code, out, err = result
    return code, hashlib.sha256(out).hexdigest(), len(out), out.count(b"\n"), err


class Cases:
    """The runs, each (name, args, stdin bytes, locale)."""

    def __init__(self):
        self.items = []

    def add(self, name, args, stdin=b"", locale="C"):
        self.items.append((name, list(args), stdin, locale))


def systems(old):
    code, out, _ = run(old, ["--list-systems"])
    assert code == 0
    rows = []
    for line in out.decode().splitlines():
        position, text, epsg, kind = line.split("\t")
        rows.append((position, text, epsg, kind))
    return rows


def test_points(old, position, kind):
    """Lines "Name X Y H" (or degrees) of points of the system, read back
    with --xy-in standard (degrees for a geodetic system)."""
    rng = random.Random(int(position))
    lines = []
    angles = ["--angles-out", "deg"] if kind == "geodetic" else []
    for lat, lon in PLACES:
        pts = []
        for i in range(10):
            pts.append("P%d_%d %.6f %.6f %.3f" % (len(lines), i, lat + rng.uniform(-0.4, 0.4),
                                                  lon + rng.uniform(-0.4, 0.4), rng.uniform(0, 300)))
        code, out, _ = run(old, ["--from", "WGS-84", "--to", position, "--angles-in", "deg", "--layout-in", "nxyh",
                                 "--layout-out", "nxyh", "--xy-out", "standard", "--decimal", "."] + angles,
                           ("\n".join(pts) + "\n").encode())
        if code == 0 and out.strip():
            lines.append(out.decode())
        if len(lines) >= 2:
            break
    return "".join(lines).encode()


def pair_cases(cases, old, rows, quick):
    geodetic = {p for p, _, _, k in rows if k == "geodetic"}
    inputs = {}
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        for (position, _, _, kind), data in zip(rows, pool.map(lambda r: test_points(old, r[0], r[3]), rows)):
            inputs[position] = data
    positions = [r[0] for r in rows]
    targets = positions if not quick else positions[:20]
    for s in positions:
        angles = ["--angles-in", "deg"] if s in geodetic else []
        for t in targets:
            cases.add("pair %s->%s" % (s, t),
                      ["--from", s, "--to", t, "--layout-in", "nxyh", "--layout-out", "nxyh", "--yes"] + angles,
                      inputs[s])
    return inputs


def notation_cases(cases, inputs):
    grid_pairs = [("10", "13"), ("0", "12"), ("13", "3"), ("12", "14"), ("10", "107"), ("107", "199"),
                  ("13", "245"), ("244", "17")]
    for s, t in grid_pairs:
        data = inputs[s]
        geo_in = s in ("12", "13", "244")
        for lin in ("xyh", "nxyh", "xy"):
            for lout in ("xyh", "nxyh", "xy"):
                for locale in LOCALES:
                    src = data
                    if lin != "nxyh":
                        # Drop the names (and heights for xy) from the test points.
                        rows = [l.split() for l in data.decode().splitlines() if l.strip()]
                        keep = 3 if lin == "xyh" else 2
                        src = ("\n".join(" ".join(r[1:1 + keep]) for r in rows) + "\n").encode()
                    extra = ["--angles-in", "deg"] if geo_in else []
                    cases.add("layout %s->%s %s %s %s" % (s, t, lin, lout, locale),
                              ["--from", s, "--to", t, "--layout-in", lin, "--layout-out", lout, "--yes"] + extra,
                              src, locale)
        for xo in ("standard", "full", "short"):
            for ao in ("deg", "packed", "dms", "ozi"):
                for dec in (".", ","):
                    for crlf in ([], ["--crlf"]):
                        extra = ["--angles-in", "deg"] if geo_in else []
                        cases.add("notation %s->%s %s %s %s %s" % (s, t, xo, ao, dec, crlf),
                                  ["--from", s, "--to", t, "--layout-in", "nxyh", "--layout-out", "nxyh",
                                   "--xy-out", xo, "--angles-out", ao, "--decimal", dec, "--yes"] + extra + crlf,
                                  data)
    # Grid notations read: full and short X and Y of 42(zone7).
    for xi, text in (("full", b"A 6181718.336 7412204.800 87.8\nB 6181000 7411000 1\n"),
                     ("short", b"A 181718.336 412204.800 87.8\n"),
                     ("standard", b"A 6181718.336 412204.800 87.8\nB 6181718.336 7412204.800 1\n")):
        for locale in LOCALES:
            cases.add("xy-in %s %s" % (xi, locale),
                      ["--from", "10", "--to", "13", "--layout-in", "nxyh", "--xy-in", xi, "--yes"], text, locale)
            cases.add("xy-in %s no --yes %s" % (xi, locale),
                      ["--from", "10", "--to", "13", "--layout-in", "nxyh", "--xy-in", xi], text, locale)
    # Angles read in every notation, good and bad.
    angle_inputs = {
        "deg": [b"P1 55.75 37.5 0\n", b"P1 55,75 37,5 0\nP2 91 37 0\n", b"P1 55.75\n"],
        "packed": [b"P1 55.45 37.3 0\n", b"P1 55.4599 37.3 0\nP2 55.61 37 0\n"],
        "dms": [b"P1 55\xc2\xb045'00 37\xc2\xb030'00 0\n", b"P1 55 45 0 37 30 0 1\nP2 55 61 0 37 30 0\n",
                b"P1;55\xc2\xb045'20.1234 37\xc2\xb037'5.5 150.3\n", b"\xcf1 55 30 00 37 30 00 15\xce.5\n"],
        "trimble": [b"P1 55 45 0 0.01 37 30 0 0.02 0\n", b" PT1 55 45 20.1 0.003 37 37 10.2 0.004 150.25\n"],
        "ashtech": [b"Site P1   Lat. N 55\xc2\xb0 45' 0\"\nLon. E 37\xc2\xb0 30' 0\"\nElv. 0 m\nPDOP 2\n",
                    b"Site 0001   Lat. N 55\xb0 45' 20.1\"\nLon. E 37\xb0 37' 10.5\"\nElv. 150 m\nx\n"],
    }
    for notation, texts in angle_inputs.items():
        for i, text in enumerate(texts):
            for t in ("13", "10", "0"):
                for threads in ("1", "4"):
                    cases.add("angles-in %s %d ->%s t%s" % (notation, i, t, threads),
                              ["--from", "12", "--to", t, "--angles-in", notation, "--layout-in", "nxyh",
                               "--layout-out", "nxyh", "--threads", threads], text)


def option_cases(cases, inputs):
    pts = inputs["10"]
    base = ["--from", "10", "--to", "13", "--layout-in", "nxyh", "--layout-out", "nxyh"]
    named = b"\xd0\x94\xd0\xbe\xd0\xbc 6181718.336 412204.800 87.8\n\xc3\xa9t\xc3\xa9 6181000 411000 1\n" \
            b"\xe2\x82\xac 6181000 411000 1\n"
    variants = [
        [], ["--angles-out", "ozi"], ["--angles-out", "ozi", "--translit"],
        ["--angles-out", "ozi", "--translit", "--encoding", "cp1251"], ["--angles-out", "ozi", "--encoding", "cp1251"],
        ["--encoding", "cp1251"], ["--angles-out", "ozi", "--ozi-placement", "7"],
        ["--angles-out", "ozi", "--ozi-placement", "6", "--ozi-font", " 10", "--ozi-color", "255"],
        ["--angles-out", "ozi", "--ozi-placement", "9"], ["--extra-lines", "2"], ["--extra-lines", "100"],
        ["--extra-lines", "1", "--crlf"], ["--datum", "epsg5044"], ["--datum", "epsg15865"], ["--datum", "gost"],
        ["--datum", "23.57,-140.95,-79.8,0,0.35,0.79,-0.22"], ["--datum", "2000,0,0,0,0,0,0"],
        ["--datum", "1,2"], ["--threads", "1"], ["--threads", "5"], ["--threads", "0"], ["--yes"],
        ["--format", "gpx"], ["--format", "kml"], ["--format", "geojson"], ["--format", "csv"],
        ["--format", "ozi"], ["--format", "text"], ["--format", "bogus"], ["--format", "csv", "--xy-out", "short"],
    ]
    for v in variants:
        for locale in LOCALES:
            for data in (pts, named):
                cases.add("options %s %s" % (" ".join(v), locale), base + v, data, locale)
                cases.add("options to grid %s %s" % (" ".join(v), locale),
                          ["--from", "10", "--to", "0", "--layout-in", "nxyh", "--layout-out", "nxyh"] + v,
                          data, locale)
    usage = [["--help"], ["-h"], ["--version"], ["-V"], ["--list-systems"], ["--list-datums"], [], ["--from", "10"],
             ["--to", "13"], ["--from", "99", "--to", "13"], ["--from", "10", "--to", "nowhere"],
             ["--from", "EPSG:28407", "--to", "EPSG:4326"], ["--from", "GSK(zone14)", "--to", "95(zone14)"],
             ["--from", "10", "--to", "13", "--bogus"], ["--from", "10", "--to", "13", "--layout-in"],
             ["--from", "10", "--to", "13", "--layout-in", "abc"], ["--from", "10", "--to", "13", "--xy-out", "x"],
             ["--from", "3", "--to", "13", "--xy-in", "full"], ["--from", "10", "--to", "3", "--xy-out", "full"],
             ["--from", "10", "--to", "13", "/nonexistent/file"], ["--from", "10", "--to", "13", "--", "-"],
             ["--from", "10", "--to", "13", "-"], ["--from", "10", "--to", "13", "a", "b"],
             ["--from", "10", "--from", "0", "--to", "13"], ["--task", "bogus"], ["--task", "ogz", "--to", "13"],
             ["--from", "10", "--to", "13", "--systems-file", "/nonexistent"],
             ["--from", "10", "--to", "13", "--user1", "x"], ["--from", "10", "--to", "13", "--decimal", ";"],
             ["--from", "10", "--to", "13", "--threads", "abc"], ["--from", "10", "--to", "13", "--encoding", "koi8"],
             ["--from=10", "--to=13"], ["--from", "10", "--to", "13", "--ozi-color", "x"],
             ["--from", "10", "--to", "0", "--format", "gpx"], ["--from", "10", "--to", "13", "--format-in", "x"]]
    for u in usage:
        for locale in LOCALES:
            cases.add("usage %s %s" % (" ".join(u), locale), u, pts, locale)
    ini = os.path.join(ROOT, "examples", "Kvadrel06.ini")
    names = []
    with open(ini, "rb") as f:
        for line in f.read().decode("cp1251", "replace").splitlines():
            if "\t" in line and not line.startswith(";"):
                names.append(line.split("\t")[0].strip())
    names = [n for n in names if n][:6]
    for n1 in names[:3]:
        for n2 in names[3:6]:
            for s, t in (("20", "13"), ("13", "21"), ("20", "21"), ("10", "20"), ("21", "0")):
                data = pts if s in ("10", "0") else b"A 6181718.336 412204.800 87.8\nB 55 37 1\n"
                if s == "13":
                    data = b"A 55.75 37.6 100\n"
                cases.add("user %s %s %s->%s" % (n1, n2, s, t),
                          ["--systems-file", ini, "--user1", n1, "--user2", n2, "--from", s, "--to", t,
                           "--layout-in", "nxyh", "--angles-in", "deg", "--yes"], data)
    cases.add("user bad", ["--systems-file", ini, "--user1", "no such", "--from", "20", "--to", "13"], pts)


def file_format_cases(cases, old, inputs, tmp):
    """Files of every format written by the old program, read by both, whole
    and cut short at many places."""
    files = []
    src = inputs["10"]
    for fmt in ("gpx", "kml", "geojson", "csv"):
        for to in ("13", "10") if fmt == "csv" else ("13",):
            code, out, _ = run(old, ["--from", "10", "--to", to, "--layout-in", "nxyh", "--format", fmt], src)
            assert code == 0, fmt
            files.append(("%s-%s" % (fmt, to), out))
    corpus = os.path.join(ROOT, "tests", "fuzz", "corpus", "point_files")
    for name in sorted(os.listdir(corpus)):
        with open(os.path.join(corpus, name), "rb") as f:
            files.append(("corpus-" + name, f.read()))
    files.append(("semicolon-csv", b"name;lat;lon;h\nA;55,75;37,6;100\nB;55.7;37.5;1\n"))
    files.append(("tab-csv", b"name\tx\ty\th\nA\t6181718.336\t7412204.8\t87.8\n"))
    files.append(("gpx-trk", b'<?xml version="1.0"?><gpx version="1.1"><trk><trkseg><trkpt lat="55.7" lon="37.6">'
                  b'<ele>12</ele></trkpt><trkpt lat="55.8" lon="37.7"/></trkseg></trk><rte><rtept lat="1" lon="2">'
                  b'<name>R 1;x</name></rtept></rte></gpx>'))
    files.append(("geojson-multi", b'{"type":"Feature","geometry":{"type":"MultiPoint","coordinates":[[37.6,55.7,3],'
                  b'[37.5,55.6]]},"properties":{"name":"M"}}'))
    rng = random.Random(7)
    for label, data in list(files):
        cuts = sorted({rng.randrange(0, max(1, len(data))) for _ in range(12)})
        for c in cuts:
            files.append(("%s-cut%d" % (label, c), data[:c]))
        damaged = bytearray(data)
        for _ in range(3):
            if damaged:
                damaged[rng.randrange(len(damaged))] = rng.randrange(256)
        files.append((label + "-damaged", bytes(damaged)))
    for label, data in files:
        path = os.path.join(tmp, label.replace("/", "_"))
        with open(path, "wb") as f:
            f.write(data)
        for extra in ([], ["--format-in", "auto"], ["--format-in", "text"], ["--from", "10"], ["--threads", "3"],
                      ["--format", "gpx", "--to", "13"]):
            to = ["--to", "0"] if "--to" not in extra else []
            for locale in LOCALES:
                cases.add("file %s %s %s" % (label, " ".join(extra), locale),
                          to + ["--layout-out", "nxyh"] + extra + [path], b"", locale)
            cases.add("file stdin %s %s" % (label, " ".join(extra)), to + extra, data)
        for fmt in ("gpx", "kml", "geojson", "csv"):
            cases.add("file %s as %s" % (label, fmt), ["--to", "13", "--format-in", fmt, path])


def task_cases(cases, inputs, tmp):
    scales = ["sheets1000", "sheets500", "sheets200", "sheets100", "sheets50", "sheets25", "sheets10", "sheets5",
              "sheets2"]
    for task in scales:
        for s in ("10", "13", "12", "0", "107"):
            data = inputs[s]
            extra = ["--angles-in", "deg"] if s in ("12", "13") else []
            for locale in LOCALES:
                cases.add("task %s %s %s" % (task, s, locale),
                          ["--task", task, "--from", s, "--layout-in", "nxyh"] + extra, data, locale)
        cases.add("task %s world" % task, ["--task", task, "--from", "13", "--angles-in", "deg"],
                  b"".join(b"%.3f %.3f 0\n" % (la, lo) for la in range(-85, 90, 17) for lo in range(-179, 180, 23)))
    names = ("N-37\nN-37-4\nN-37-4-А\nN-37-4-А-а\nN-37-4-А-а-1\nN-37-144\nN-37-4-(1)\nN-37-4-(256)\n"
             "N-37-4-(1)-а\nM-60-1\nX-1\nN-37-145\nМ-37 (Ю.П.)\nA-1 (Ю.П.)\nbogus\n\n").encode()
    for to in ([], ["--to", "13"], ["--to", "10"], ["--to", "12", "--angles-out", "deg"], ["--to", "0"]):
        for locale in LOCALES:
            cases.add("corners %s %s" % (" ".join(to), locale), ["--task", "corners"] + to, names, locale)
    ogz = b"A 6181718.336 412204.800\nB 6182718.336 413204.800\nC 6182718.336 413204.800\n\nD 0 0\nE 1 1\nF x y\n"
    for locale in LOCALES:
        for extra in ([], ["--decimal", ","], ["--layout-in", "nxyh"], ["--layout-in", "xy"]):
            cases.add("ogz %s %s" % (" ".join(extra), locale), ["--task", "ogz"] + extra, ogz, locale)
            cases.add("ogz pts %s %s" % (" ".join(extra), locale), ["--task", "ogz"] + extra, inputs["10"], locale)


def big_cases(cases, count, tmp):
    path = os.path.join(tmp, "big.txt")
    with open(path, "wb") as f:
        subprocess.run([sys.executable, os.path.join(HERE, "points.py"), str(count)], stdout=f, check=True)
    for extra in (["--to", "13"], ["--to", "13", "--threads", "1"], ["--to", "13", "--threads", "7"],
                  ["--to", "0"], ["--to", "13", "--format", "gpx"], ["--to", "13", "--format", "geojson"],
                  ["--to", "10", "--format", "csv"], ["--to", "13", "--angles-out", "ozi"],
                  ["--to", "13", "--angles-out", "deg", "--decimal", ",", "--crlf"]):
        cases.add("big %s" % " ".join(extra), ["--from", "10", "--layout-in", "nxyh", "--layout-out", "nxyh"]
                  + extra + [path], b"", "C")
    cases.add("big ru", ["--from", "10", "--to", "13", "--layout-in", "nxyh", path], b"", "ru_RU.UTF-8")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--big", type=int, default=1000000)
    ap.add_argument("--quick", action="store_true", help="targets of the pairs: the first 20 systems only")
    a = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        cases = Cases()
        rows = systems(a.old)
        inputs = pair_cases(cases, a.old, rows, a.quick)
        notation_cases(cases, inputs)
        option_cases(cases, inputs)
        file_format_cases(cases, a.old, inputs, tmp)
        task_cases(cases, inputs, tmp)
        if a.big:
            big_cases(cases, a.big, tmp)

        def compare(case):
            name, args, stdin, locale = case
            old = digest(run(a.old, args, stdin, locale))
            new = digest(run(a.new, args, stdin, locale))
            return case, old, new

        differences, lines, done = [], 0, 0
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            for case, old, new in pool.map(compare, cases.items, chunksize=16):
                done += 1
                lines += old[3]
                if old != new:
                    differences.append((case, old, new))
                    if len(differences) <= 20:
                        name, args, stdin, locale = case
                        print("DIFFERS: %s\n  args: %s (LC_ALL=%s)\n  old: exit %d, %d bytes, err %r\n"
                              "  new: exit %d, %d bytes, err %r" % (name, args, locale, old[0], old[2], old[4][:300],
                                                                    new[0], new[2], new[4][:300]))
        # The differing runs by the name of their case, for a change that means to alter some outputs.
        kinds = collections.Counter(case[0] for case, _, _ in differences)
        for name, count in sorted(kinds.items(), key=lambda kind: (-kind[1], kind[0])):
            print("%6d  %s" % (count, name))
        print("%d runs of each program, %d output lines, %d differ" % (done, lines, len(differences)))
        return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
