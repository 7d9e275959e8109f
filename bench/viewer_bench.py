#!/usr/bin/env python3
"""Viewer benchmark: time to first frame, orbit frame time (median and 95th percentile over a scripted
drag), peak resident memory and heap calls per steady frame, for scenes and models.

    bench/viewer_bench.py [--build NAME=VIEWER]... [--runs N] [--size WxH] TARGET...

With two builds the runs are interleaved (the order alternates from run to run, so both see the same
machine load) and the last column is the ratio of the second build to the first. Heap calls come
from preloading the heap counter built next to the viewer (bench/libvitrine_heap_count.so), taken
as the difference between a long and a short run divided by the extra frames. Frame times need a
viewer with --frame-times. A target written OLD|NEW gives each build its own file (a scene whose
settings changed between the builds).
"""
import argparse
import os
import struct
import zlib
import re
import statistics
import subprocess
import sys
import tempfile

DT = 1 / 60
# A slow drag across the middle of the screen: the orbit camera turns for two seconds.
DRAG = "at 0.3 drag 30%,50% -> 70%,50% over 2.0\n"
DRAG_FRAMES = (24, 138)  # frames inside the drag
ORBIT_FRAMES = 150


def run(viewer, args, env=None):
    """Runs the viewer; returns (log, peak resident kB)."""
    with tempfile.TemporaryFile() as out:
        p = subprocess.Popen([viewer] + args, stdout=out, stderr=subprocess.STDOUT, env=env)
        _, status, usage = os.wait4(p.pid, 0)
        out.seek(0)
        log = out.read().decode(errors="replace")
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{viewer} {' '.join(args)} failed:\n{log[-2000:]}")
    return log, usage.ru_maxrss


def first_frame(viewer, target, size):
    log, rss = run(viewer, [target, "--headless", "--frames", "1", "--size", size])
    m = re.search(r"first frame after (\d+) ms", log)
    return float(m.group(1)), rss / 1024.0


def orbit(viewer, target, size, tmp):
    script = os.path.join(tmp, "drag.txt")
    times = os.path.join(tmp, "times.txt")
    with open(script, "w") as f:
        f.write(DRAG)
    _, rss = run(viewer, [target, "--headless", "--frames", str(ORBIT_FRAMES), "--size", size,
                          "--input", script, "--frame-times", times])
    with open(times) as f:
        ms = [float(x) for x in f.read().split()]
    # Line k holds frame k + 1 (the first frame is timed as start-up).
    inside = ms[DRAG_FRAMES[0] - 1:DRAG_FRAMES[1] - 1]
    inside.sort()
    return statistics.median(inside), inside[int(0.95 * (len(inside) - 1))], rss / 1024.0


def heap_calls(viewer, target, size, tmp):
    lib = os.path.join(os.path.dirname(viewer), "..", "bench", "libvitrine_heap_count.so")
    if not os.path.exists(lib):
        return None, None
    counts = []
    for frames in (60, 120):
        path = os.path.join(tmp, "heap.txt")
        env = dict(os.environ, LD_PRELOAD=os.path.abspath(lib), VITRINE_HEAP_COUNT=path)
        run(viewer, [target, "--headless", "--frames", str(frames), "--size", size], env)
        with open(path) as f:
            counts.append([int(x) for x in f.read().split()])
    return ((counts[1][0] - counts[0][0]) / 60, (counts[1][1] - counts[0][1]) / 60)


def read_png(path):
    """Pixels of an 8-bit, non-interlaced PNG as the viewer writes them: (width, height, channels, bytes)."""
    data = open(path, "rb").read()
    pos, idat = 8, b""
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, _, color = struct.unpack(">IIBB", chunk[:10])
        elif kind == b"IDAT":
            idat += chunk
    ch = {0: 1, 2: 3, 4: 2, 6: 4}[color]
    raw, stride = zlib.decompress(idat), w * ch
    out, prev, k = bytearray(), bytearray(stride), 0
    for _ in range(h):
        f, line = raw[k], bytearray(raw[k + 1:k + 1 + stride])
        k += 1 + stride
        for x in range(stride):
            a = line[x - ch] if x >= ch else 0
            b = prev[x]
            c = prev[x - ch] if x >= ch else 0
            if f == 1:
                line[x] = (line[x] + a) & 255
            elif f == 2:
                line[x] = (line[x] + b) & 255
            elif f == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        prev = line
    return w, h, ch, out


def still_difference(builds, target, size, tmp):
    """Largest channel difference between the builds' still frames (a model through vitrine-render
    from a fixed view, a scene through the viewer), and how many pixels differ by more than 1."""
    images = []
    for i, (_, viewer) in enumerate(builds):
        path = os.path.join(tmp, f"still{i}.png")
        model = target_of(target, builds, i)
        tool = os.path.join(os.path.dirname(viewer), "vitrine-render")
        if model.endswith((".glb", ".gltf")) and os.path.exists(tool):
            # The renderer alone, from one fixed view: the viewer's framing of a model may differ.
            run(tool, [model, "--yaw", "30", "--pitch", "20", "--out", path])
        else:
            run(viewer, [model, "--headless", "--frames", "1", "--size", size, "--screenshot", path])
        images.append(read_png(path))
    (w, h, ca, a), (_, _, cb, b) = images
    worst = over = 0
    for p in range(w * h):
        d = max(abs(a[p * ca + c] - b[p * cb + c]) for c in range(3))
        worst = max(worst, d)
        over += d > 1
    return worst, over


METRICS = [("first frame (ms)", 0), ("peak memory, first frame (MB)", 1), ("orbit frame median (ms)", 2),
           ("orbit frame p95 (ms)", 3), ("peak memory, orbit (MB)", 4),
           ("operator new per steady frame", 5), ("malloc per steady frame", 6)]


def target_of(target, builds, i):
    parts = target.split("|")
    return parts[i] if len(parts) == len(builds) else parts[0]


def measure(viewer, target, size, tmp):
    ff, ffrss = first_frame(viewer, target, size)
    med, p95, rss = orbit(viewer, target, size, tmp)
    return [ff, ffrss, med, p95, rss]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", action="append", default=[], help="NAME=path/to/vitrine (one or two)")
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--size", default="1280x720")
    ap.add_argument("targets", nargs="+")
    a = ap.parse_args()
    builds = [b.split("=", 1) for b in a.build] or [["this", os.path.join(os.path.dirname(__file__), "..",
                                                                         "build", "default", "app", "vitrine")]]
    with tempfile.TemporaryDirectory() as tmp:
        for target in a.targets:
            samples = {name: [] for name, _ in builds}
            for r in range(a.runs):
                order = builds if r % 2 == 0 else builds[::-1]
                for name, viewer in order:
                    samples[name].append(measure(viewer, target_of(target, builds, builds.index([name, viewer])),
                                                 a.size, tmp))
            heap = {name: heap_calls(viewer, target_of(target, builds, i), a.size, tmp)
                    for i, (name, viewer) in enumerate(builds)}
            still = still_difference(builds, target, a.size, tmp) if len(builds) == 2 else None
            print(f"\n{os.path.basename(target.split('|')[-1])} at {a.size}, {a.runs} interleaved runs (medians)")
            head = f"{'':32}" + "".join(f"{name:>12}" for name, _ in builds)
            print(head + (f"{'ratio':>10}" if len(builds) == 2 else ""))
            for label, i in METRICS:
                if i < 5:
                    vals = [statistics.median(s[i] for s in samples[name]) for name, _ in builds]
                else:
                    vals = [heap[name][i - 5] for name, _ in builds]
                    if any(v is None for v in vals):
                        continue
                line = f"{label:32}" + "".join(f"{v:12.1f}" for v in vals)
                if len(vals) == 2 and vals[0]:
                    line += f"{vals[1] / vals[0]:10.2f}"
                print(line, flush=True)
            if still:
                print(f"{'still frame, largest difference':32}{still[0]:12d}/255 ({still[1]} pixels above 1/255)")


if __name__ == "__main__":
    main()
