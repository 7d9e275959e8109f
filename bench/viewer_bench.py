#!/usr/bin/env python3
"""Viewer benchmark: time to first frame with the driver's shader cache cold (a user's first launch)
and warm, orbit frame time (median and 95th percentile over a scripted drag), peak resident memory,
and the main thread's CPU time and heap calls per steady frame, for scenes and models.

    bench/viewer_bench.py [--build NAME=VIEWER]... [--runs N] [--size WxH] TARGET...

With two builds the runs are interleaved (the order alternates from run to run, so both see the same
machine load) and the last column is the ratio of the second build to the first; figures are
medians over the runs. A cold run gets an empty MESA_SHADER_CACHE_DIR of its own; every other run
uses a cache per build that an untimed run filled first, so only the cold figures count shader
compilation. Main-thread time and heap calls come from preloading the heap counter
(bench/libvitrine_heap_count.so, this checkout's build or else the one next to the viewer), taken
as the difference between a long and a short run divided by the extra frames; CPU time, unlike
wall time, holds on a loaded machine. Pin both builds to the same cores with taskset. Frame times
need a viewer with --frame-times. A target written OLD|NEW gives each build its own file (a scene
whose settings changed between the builds).
"""
import argparse
import os
import struct
import zlib
import re
import shutil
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


def cache_env(cache):
    return dict(os.environ, MESA_SHADER_CACHE_DIR=cache)


def first_frame(viewer, target, size, cache):
    log, rss = run(viewer, [target, "--headless", "--frames", "1", "--size", size], cache_env(cache))
    m = re.search(r"first frame after (\d+) ms", log)
    return float(m.group(1)), rss / 1024.0


def cold_first_frame(viewer, target, size, tmp):
    cache = tempfile.mkdtemp(dir=tmp)
    try:
        return first_frame(viewer, target, size, cache)
    finally:
        shutil.rmtree(cache)


def orbit(viewer, target, size, tmp, cache):
    script = os.path.join(tmp, "drag.txt")
    times = os.path.join(tmp, "times.txt")
    with open(script, "w") as f:
        f.write(DRAG)
    _, rss = run(viewer, [target, "--headless", "--frames", str(ORBIT_FRAMES), "--size", size,
                          "--input", script, "--frame-times", times], cache_env(cache))
    with open(times) as f:
        ms = [float(x) for x in f.read().split()]
    # Line k holds frame k + 1 (the first frame is timed as start-up).
    inside = ms[DRAG_FRAMES[0] - 1:DRAG_FRAMES[1] - 1]
    inside.sort()
    return statistics.median(inside), inside[int(0.95 * (len(inside) - 1))], rss / 1024.0


def heap_counter(viewer):
    """This checkout's heap counter (it also times the main thread), or the one built with the viewer."""
    for lib in (os.path.join(os.path.dirname(__file__), "..", "build", "default", "bench", "libvitrine_heap_count.so"),
                os.path.join(os.path.dirname(viewer), "..", "bench", "libvitrine_heap_count.so")):
        if os.path.exists(lib):
            return os.path.abspath(lib)
    return None


def steady_frame(viewer, target, size, tmp, cache):
    """Main-thread CPU milliseconds, operator new and malloc calls per steady frame."""
    lib = heap_counter(viewer)
    if not lib:
        return [None, None, None]
    counts = []
    for frames in (60, 120):
        path = os.path.join(tmp, "heap.txt")
        env = dict(cache_env(cache), LD_PRELOAD=lib, VITRINE_HEAP_COUNT=path)
        run(viewer, [target, "--headless", "--frames", str(frames), "--size", size], env)
        with open(path) as f:
            counts.append([int(x) for x in f.read().split()])
    per = [(counts[1][i] - counts[0][i]) / 60 for i in range(len(counts[0]))]
    return [per[2] / 1e6 if len(per) > 2 else None, per[0], per[1]]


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


METRICS = ["first frame, cold cache (ms)", "first frame, warm cache (ms)", "first frame cold / warm",
           "peak memory, cold first (MB)", "peak memory, warm first (MB)", "orbit frame median (ms)",
           "orbit frame p95 (ms)", "peak memory, orbit (MB)", "main thread per frame (ms)",
           "operator new per steady frame", "malloc per steady frame"]


def target_of(target, builds, i):
    parts = target.split("|")
    return parts[i] if len(parts) == len(builds) else parts[0]


def measure(viewer, target, size, tmp, cache):
    cold, cold_rss = cold_first_frame(viewer, target, size, tmp)
    warm, warm_rss = first_frame(viewer, target, size, cache)
    med, p95, rss = orbit(viewer, target, size, tmp, cache)
    return [cold, warm, cold / warm if warm else None, cold_rss, warm_rss, med, p95, rss] + \
        steady_frame(viewer, target, size, tmp, cache)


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
        caches = {name: tempfile.mkdtemp(dir=tmp) for name, _ in builds}
        for target in a.targets:
            samples = {name: [] for name, _ in builds}
            for i, (name, viewer) in enumerate(builds):  # fills the warm caches, untimed
                first_frame(viewer, target_of(target, builds, i), a.size, caches[name])
            for r in range(a.runs):
                order = builds if r % 2 == 0 else builds[::-1]
                for name, viewer in order:
                    samples[name].append(measure(viewer, target_of(target, builds, builds.index([name, viewer])),
                                                 a.size, tmp, caches[name]))
            still = still_difference(builds, target, a.size, tmp) if len(builds) == 2 else None
            print(f"\n{os.path.basename(target.split('|')[-1])} at {a.size}, {a.runs} interleaved runs (medians)")
            head = f"{'':32}" + "".join(f"{name:>12}" for name, _ in builds)
            print(head + (f"{'ratio':>10}" if len(builds) == 2 else ""))
            for i, label in enumerate(METRICS):
                vals = []
                for name, _ in builds:
                    got = [s[i] for s in samples[name] if s[i] is not None]
                    vals.append(statistics.median(got) if got else None)
                if any(v is None for v in vals):
                    continue
                line = f"{label:32}" + "".join(f"{v:12.2f}" if v < 100 else f"{v:12.1f}" for v in vals)
                if len(vals) == 2 and vals[0]:
                    line += f"{vals[1] / vals[0]:10.2f}"
                print(line, flush=True)
            if still:
                print(f"{'still frame, largest difference':32}{still[0]:12d}/255 ({still[1]} pixels above 1/255)")

if __name__ == "__main__":
    main()
