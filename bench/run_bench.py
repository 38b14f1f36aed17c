#!/usr/bin/env python3
"""The measurements of scripts/bench: load, memory, frames and start-up of the viewer's programs
beside f3d and assimp on one geometry (a textured torus in tiles of 62,500 vertices), each figure
with the recorded baseline (bench/baseline.json) and the goal. Run through scripts/bench, which
installs, builds and provides a display."""

import argparse
import json
import os
import platform
import re
import statistics
import subprocess
import sys
import tempfile
import time

SIZES = {"1m": (4, 4), "4m": (8, 8)}  # tiles around the ring and around the tube
SIDE = 250  # vertices along a tile's side: 62,500 per tile
SMALL = (1, 1, 100)  # the small OBJ for start-up: one tile of 10,000 vertices
PICTURE = (860, 656)  # the viewer window's picture
F3D_ROTATION_MOVES = 40


class Run:
    def __init__(self, seconds, peak, cpu, status):
        self.seconds, self.peak, self.cpu, self.status = seconds, peak, cpu, status


def run(cmd, cwd=None, stdout=subprocess.DEVNULL):
    """One whole process: wall time, peak resident bytes, CPU seconds, exit status."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, cwd=cwd, stdout=stdout, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    return Run(seconds, usage.ru_maxrss * 1024, usage.ru_utime + usage.ru_stime, proc.returncode)


def median(values):
    return statistics.median(values) if values else float("nan")


class Report:
    """Prints figures beside their baseline and keeps them for --save."""

    def __init__(self, baseline):
        self.baseline = baseline
        self.figures = {}

    def heading(self, text):
        # Other work on the machine slows every program measured: the load says how much.
        load = ", ".join(f"{x:.1f}" for x in os.getloadavg())
        print(f"\n{text}  [load average {load}]")

    def figure(self, key, label, value, unit, goal=None, fmt="{:.3g}"):
        self.figures[key] = value
        base = self.baseline.get(key)
        text = f"  {label:<56} {fmt.format(value):>9} {unit:<10}"
        if base is not None:
            text += f" baseline {fmt.format(base):>9}"
            if base and value:
                text += f"  ({value / base:.2f}x)"
        if goal is not None:
            op, target = goal
            met = value >= target if op == ">=" else value <= target
            text += f"   goal {op} {target:g}: {'met' if met else 'NOT met'}"
        print(text)


def make_data(build, data):
    os.makedirs(data, exist_ok=True)
    generator = os.path.join(build, "bench", "make_bench_models")
    texture = os.path.join(build, "bin", "samples", "textures", "checker.png")
    wanted = {f"torus_{k}": (u, v, SIDE) for k, (u, v) in SIZES.items()}
    wanted["torus_10k"] = SMALL
    for base, (u, v, side) in wanted.items():
        path = os.path.join(data, base)
        if os.path.exists(path + ".obj") and os.path.exists(path + ".txt"):
            continue
        print(f"bench: writing {path}.txt and .obj")
        subprocess.run([generator, str(u), str(v), str(side), "samples/textures/checker.png",
                        texture, path], check=True)


def vertices_of(size):
    u, v = SIZES[size]
    return u * v * SIDE * SIDE


def bench_load(report, args, tools, data):
    cores = len(os.sched_getaffinity(0))
    for size in args.sizes:
        vyr = os.path.join(data, f"torus_{size}.txt")
        obj = os.path.join(data, f"torus_{size}.obj")
        n = vertices_of(size)
        vyr_mb = os.path.getsize(vyr) / 1e6
        report.heading(f"Load, {size.upper()} vertices (Vyr {vyr_mb:.0f} MB, OBJ "
                       f"{os.path.getsize(obj) / 1e6:.0f} MB), {cores} cores available")
        runs = {"vyr": [], "f3d": [], "assimp": [], "cat": []}
        for _ in range(args.runs):
            runs["vyr"].append(run([tools["vyr-info"], "--json", vyr]))
            runs["f3d"].append(run(["f3d", "--no-render", obj]))
            runs["assimp"].append(run(["assimp", "info", obj]))
            runs["cat"].append(run(["cat", vyr]))
        if any(r.status != 0 for r in runs["vyr"]):
            print("  vyr-info failed")
        t = {k: median([r.seconds for r in v]) for k, v in runs.items()}
        report.figure(f"load_{size}_vyr_s", "vyr-info --json", t["vyr"], "s")
        report.figure(f"load_{size}_vyr_mbs", "vyr-info model text", vyr_mb / t["vyr"], "MB/s",
                      (">=", 500))
        report.figure(f"load_{size}_vyr_cores", "vyr-info cores used (CPU time / wall time)",
                      median([r.cpu / r.seconds for r in runs["vyr"]]), "cores")
        report.figure(f"load_{size}_vyr_peak_bpv", "vyr-info peak",
                      median([r.peak for r in runs["vyr"]]) / n, "B/vertex")
        report.figure(f"load_{size}_f3d_s", "f3d --no-render", t["f3d"], "s")
        report.figure(f"load_{size}_f3d_peak_bpv", "f3d peak",
                      median([r.peak for r in runs["f3d"]]) / n, "B/vertex")
        report.figure(f"load_{size}_assimp_s", "assimp info", t["assimp"], "s")
        report.figure(f"load_{size}_assimp_peak_bpv", "assimp peak",
                      median([r.peak for r in runs["assimp"]]) / n, "B/vertex")
        report.figure(f"load_{size}_cat_s", "cat FILE > /dev/null", t["cat"], "s")
        floor = load_floor(tools, vyr, cores)
        read_s = floor["read_s"]
        report.figure(f"load_{size}_floor_read_s", "floor: read() from the page cache", read_s, "s")
        for key, label, threads in (("one", "one thread", 1), ("all", f"{cores} threads", cores)):
            convert_s = floor[f"convert_{key}_s"]
            report.figure(f"load_{size}_floor_{key}_s",
                          f"floor: std::from_chars of {floor['numbers']:,} numbers, {label}",
                          convert_s, "s")
            report.figure(f"load_{size}_floor_{key}_ratio",
                          f"vyr-info / floor (read + conversions on {label})",
                          t["vyr"] / (read_s + convert_s), "times")
        paired = lambda peer: median([p.seconds / v.seconds for p, v in zip(runs[peer], runs["vyr"])])
        report.figure(f"load_{size}_f3d_ratio", "f3d / vyr-info (paired runs)", paired("f3d"),
                      "times", (">=", 15))
        report.figure(f"load_{size}_assimp_ratio", "assimp / vyr-info (paired runs)",
                      paired("assimp"), "times", (">=", 25))


def load_floor(tools, model, cores):
    """The limits of a load of Model: its read from the page cache and the conversion of every
    number it holds, on one thread and on every core (bench_load_floor)."""
    out = subprocess.run([tools["bench_load_floor"], model, str(cores)], check=True,
                         capture_output=True, text=True).stdout
    return json.loads(out)


def bench_memory(report, args, tools, data):
    for size in args.sizes:
        vyr = os.path.join(data, f"torus_{size}.txt")
        n = vertices_of(size)
        size_bytes = os.path.getsize(vyr)
        report.heading(f"Memory, {size.upper()} vertices (heap and resident memory of one load)")
        results = []
        for _ in range(max(1, min(args.runs, 3))):
            out = subprocess.run([tools["bench_load_memory"], vyr], check=True,
                                 capture_output=True, text=True).stdout
            results.append(json.loads(out))
        heap = median([r["heap_bytes"] for r in results])
        resident = median([r["resident_bytes"] for r in results])
        peak = median([r["peak_resident_bytes"] - r["resident_before_bytes"] for r in results])
        report.figure(f"memory_{size}_heap_bpv", "heap kept after the load", heap / n, "B/vertex",
                      ("<=", 100))
        report.figure(f"memory_{size}_resident_bpv", "resident memory kept after the load",
                      resident / n, "B/vertex")
        report.figure(f"memory_{size}_peak_ratio", "peak during the load / (file + kept heap)",
                      peak / (size_bytes + heap), "times", ("<=", 1.1))


def draw_benchmarks(tools, runs):
    """Medians of bench_draw's frame times in milliseconds, by benchmark name."""
    out = subprocess.run([tools["bench_draw"], "--benchmark_format=json",
                          f"--benchmark_repetitions={runs}", "--benchmark_filter=BM_Draw(Immediate|VertexBuffers|Document)",
                          "--benchmark_report_aggregates_only=true"],
                         check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            if "error_occurred" in b:
                continue
            times[b["run_name"].removesuffix("/real_time")] = b["real_time"]
    return times


def viewer_fps(tools, model, frames):
    out = subprocess.run([tools["vyr-viewer"], "--frames", str(frames), model], check=True,
                         capture_output=True, text=True).stdout
    # From the count and the time: the printed rate has one decimal, coarse below a few frames.
    m = re.search(r"([0-9]+) frames in ([0-9.]+) s", out)
    return int(m.group(1)) / float(m.group(2)) if m else float("nan")


def f3d_interaction_log(path, moves):
    """A left-button drag of Moves steps: f3d draws a frame for each step."""
    lines = ["LeftButtonPressEvent 300 300 0 0 0 0 0"]
    lines += [f"MouseMoveEvent {300 + 4 * i} 300 0 0 0 0 0" for i in range(1, moves + 1)]
    lines.append(f"LeftButtonReleaseEvent {300 + 4 * moves} 300 0 0 0 0 0")
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def f3d_fps(obj, runs):
    """f3d's frame rate: a drag of many steps against one of none, the difference per step."""
    with tempfile.TemporaryDirectory() as tmp:
        drag, still = os.path.join(tmp, "drag.log"), os.path.join(tmp, "still.log")
        f3d_interaction_log(drag, F3D_ROTATION_MOVES)
        f3d_interaction_log(still, 0)
        per_frame = []
        for _ in range(runs):
            common = ["f3d", "--resolution", f"{PICTURE[0]},{PICTURE[1]}", "--output",
                      os.path.join(tmp, "out.png")]
            a = run(common + ["--interaction-test-play", drag, obj])
            b = run(common + ["--interaction-test-play", still, obj])
            per_frame.append((a.seconds - b.seconds) / F3D_ROTATION_MOVES)
        return 1 / median(per_frame)


def bench_frames(report, args, tools, data):
    report.heading("Frames, 1M vertices (bench_draw: 1,000,000 vertices in 16 meshes, and the "
                   "torus in the viewer)")
    times = draw_benchmarks(tools, args.runs)
    for arg, name in ((0, "fixed-function"), (1, "shaders")):
        vbo = times.get(f"BM_DrawVertexBuffers/{arg}")
        immediate = times.get(f"BM_DrawImmediate/{arg}")
        viewer = times.get(f"BM_DrawDocument/{arg}", immediate)
        if vbo is None or viewer is None:
            print(f"  bench_draw gave no {name} figures")
            continue
        report.figure(f"frames_{arg}_vbo_ms", f"vertex buffers, {name}", vbo, "ms/frame")
        report.figure(f"frames_{arg}_immediate_ms", f"immediate mode, {name}", immediate,
                      "ms/frame")
        report.figure(f"frames_{arg}_viewer_ms", f"the viewer's drawing, {name}", viewer,
                      "ms/frame")
        report.figure(f"frames_{arg}_ratio", f"the viewer's drawing / vertex buffers, {name}",
                      viewer / vbo, "times", ("<=", 1.25))
    full, lean = times.get("BM_DrawDocument/1"), times.get("BM_DrawDocument/2")
    if full is not None and lean is not None:
        report.figure("frames_lean_ms", "the viewer's drawing, lean shader variants", lean,
                      "ms/frame")
        report.figure("frames_lean_ratio", "full program / lean variants (frame time)",
                      full / lean, "times")
    for size in args.sizes:
        # The 1M figures keep the keys they were recorded under.
        key = "frames" if size == "1m" else f"frames_{size}"
        if size != "1m":
            report.heading(f"Frames, {size.upper()} vertices (the torus in the viewer)")
        model = os.path.join(data, f"torus_{size}.txt")
        obj = os.path.join(data, f"torus_{size}.obj")
        ours, theirs = [], []
        for _ in range(max(1, min(args.runs, 3))):  # paired: the machine's load changes by the minute
            ours.append(viewer_fps(tools, model, 20))
            theirs.append(f3d_fps(obj, 1))
        report.figure(f"{key}_viewer_fps", "vyr-viewer --frames 20 on the torus", median(ours),
                      "frames/s")
        report.figure(f"{key}_f3d_fps", "f3d on the torus (a drag of 40 steps)", median(theirs),
                      "frames/s")
        report.figure(f"{key}_fps_ratio", "vyr-viewer / f3d frame rate (paired runs)",
                      median([o / t for o, t in zip(ours, theirs)]), "times", (">=", 1.3))


def bench_startup(report, args, tools, data):
    report.heading(f"Start-up to a written picture at {PICTURE[0]} x {PICTURE[1]}")
    with tempfile.TemporaryDirectory() as tmp:
        picture = os.path.join(tmp, "out.png")
        # The same geometry for both programs, as a model file and as OBJ.
        cases = [("10k", os.path.join(data, "torus_10k.txt"),
                  os.path.join(data, "torus_10k.obj"), 0.5, "the 10k torus"),
                 ("1m", os.path.join(data, "torus_1m.txt"), os.path.join(data, "torus_1m.obj"),
                  0.3, "the 1M torus")]
        for key, model, obj, goal, label in cases:
            ours, theirs = [], []
            for _ in range(args.runs):
                ours.append(run([tools["vyr-viewer"], "--screenshot", picture, "--size",
                                 f"{PICTURE[0]}x{PICTURE[1]}", model]))
                theirs.append(run(["f3d", "--output", picture, "--resolution",
                                   f"{PICTURE[0]},{PICTURE[1]}", obj]))
            report.figure(f"startup_{key}_viewer_s", f"vyr-viewer --screenshot, {label}",
                          median([r.seconds for r in ours]), "s")
            report.figure(f"startup_{key}_f3d_s", f"f3d --output, {label}",
                          median([r.seconds for r in theirs]), "s")
            report.figure(f"startup_{key}_ratio", f"vyr-viewer / f3d, {label}",
                          median([o.seconds / t.seconds for o, t in zip(ours, theirs)]), "times",
                          ("<=", goal))


def machine():
    mesa = "unknown"
    try:
        out = subprocess.run(["glxinfo", "-B"], capture_output=True, text=True).stdout
        m = re.search(r"OpenGL version string: (.*)", out)
        r = re.search(r"OpenGL renderer string: (.*)", out)
        if m:
            mesa = m.group(1).strip() + (f" ({r.group(1).strip()})" if r else "")
    except OSError:
        pass
    cpu = platform.processor() or "unknown"
    try:
        with open("/proc/cpuinfo") as f:
            m = re.search(r"model name\s*: (.*)", f.read())
            cpu = m.group(1).strip() if m else cpu
    except OSError:
        pass
    return f"{len(os.sched_getaffinity(0))} cores ({cpu}); GL {mesa}"


def save(path, figures):
    """Adds the figures to those already in Path, so that steps can be run one at a time."""
    kept = {}
    if os.path.exists(path):
        with open(path) as f:
            kept = json.load(f)["figures"]
    kept.update(figures)
    with open(path, "w") as f:
        json.dump({"machine": machine(), "figures": kept}, f, indent=1, sort_keys=True)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--only", default="load,memory,frames,startup")
    parser.add_argument("--sizes", default="1m,4m")
    parser.add_argument("--save", help="write the figures to this JSON file")
    parser.add_argument("--baseline", help="the figures to compare with "
                        "(default bench/baseline.json)")
    args = parser.parse_args()
    args.sizes = [s for s in args.sizes.split(",") if s]
    for s in args.sizes:
        if s not in SIZES:
            sys.exit(f"bench: no size {s}; there are {', '.join(SIZES)}")
    bin_dir = os.path.join(args.build, "bin")
    tools = {"bin": bin_dir,
             "vyr-info": os.path.join(bin_dir, "vyr-info"),
             "vyr-viewer": os.path.join(bin_dir, "vyr-viewer"),
             "bench_draw": os.path.join(args.build, "bench", "bench_draw"),
             "bench_load_memory": os.path.join(args.build, "bench", "bench_load_memory"),
             "bench_load_floor": os.path.join(args.build, "bench", "bench_load_floor")}
    data = os.path.join(args.build, "bench-data")
    make_data(args.build, data)
    baseline_path = args.baseline or os.path.join(args.root, "bench", "baseline.json")
    baseline = {}
    if os.path.exists(baseline_path):
        with open(baseline_path) as f:
            baseline = json.load(f)["figures"]
    report = Report(baseline)
    print(f"Machine: {machine()}; medians of {args.runs} runs")
    steps = {"load": bench_load, "memory": bench_memory, "frames": bench_frames,
             "startup": bench_startup}
    for name in args.only.split(","):
        steps[name](report, args, tools, data)
        if args.save:
            save(args.save, report.figures)


if __name__ == "__main__":
    main()
