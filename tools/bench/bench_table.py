#!/usr/bin/env python3
"""Runs the bench programs on one core and writes docs/performance.md: the machine, the date, the
command, the figures of one run (mean, median, p95, p99) with the peers beside ours, and each
aim with the ratio of the figure to it.

  tools/bench/bench_table.py [--build build] [--core 5] [--out docs/performance.md]
                             [--programs tween_bench,runtime_bench] [--limit vision_bench=600]

Every benchmark that reports mean/median/p95/p99 counters (any unit: _ns, _us, _ms) gets a row,
so programs added later (the recognition benches) show up without a change here."""

import argparse
import datetime
import json
import os
import re
import subprocess
import sys

# Program, benchmark filter, title, cores (1: the given core; N: N cores from it; 0: every core),
# seconds allowed. The camera bench runs on every core: its rows with threads need them. The
# recognition budgets take two cores: the camera thread and the search worker beside it.
PROGRAMS = [
    ("runtime_bench", ".", "runtime frames", 1, 120),
    ("tween_bench", "Frame|Bytes|Create", "tweens", 1, 240),
    ("anim_bench", ".", "animation", 1, 120),
    ("vision_budget_bench", "BM_Markers|BM_Pictures", "recognition per camera frame", 2, 1200),
    ("camera_bench", "BM_Latency", "camera latency (every core)", 0, 120),
    ("desktop_bench", ".", "desktop frames", 1, 60),
]

# (label, benchmark, counter, aim, unit, peers: [(label, benchmark, counter)])
AIMS = [
    ("Runtime frame, 1,000 behaviours", "BM_Frame1000IdleComponents/iterations:5000",
     "median_us", 5.0, "µs", [("plain loop", "BM_Frame1000IdleFloor/iterations:5000",
                               "median_us")]),
    ("Runtime heap allocations per frame", "BM_Frame1000IdleComponents/iterations:5000",
     "allocs/frame", 0.0, "", []),
    ("Node position tween, 100k scattered nodes, ns per tween",
     "FrameNodeScatteredOurs/100000/iterations:600", "median_ns", 10.0, "ns",
     [("tweeny (3 floats)", "FrameNodeScatteredTweeny/100000/iterations:600", "median_ns"),
      ("plain loop", "FrameNodeScatteredFloor/100000/iterations:600", "median_ns")]),
    ("Float tween through a pointer, 100k, ns per tween",
     "FrameFloatOurs/100000/iterations:600", "median_ns", 10.0, "ns",
     [("tweeny (1 float)", "FrameFloatTweeny/100000/iterations:600", "median_ns"),
      ("plain loop", "FrameFloatFloor/100000/iterations:600", "median_ns")]),
    ("Bytes per pointer tween", "BytesOursFloat/iterations:1", "bytes_per_tween", 128.0, "B",
     [("tweeny (1 float)", "BytesTweenyFloat/iterations:1", "bytes_per_tween"),
      ("plain loop", "BytesFloor/iterations:1", "bytes_per_tween")]),
    ("Bytes per node position tween", "BytesOursNode/iterations:1", "bytes_per_tween", 128.0,
     "B", [("tweeny (3 floats)", "BytesTweenyVec3/iterations:1", "bytes_per_tween")]),
]

# Recognition: every camera frame's cost on the camera thread (mean and p95, 1280x720) against a
# fixed budget, and each detection rate against the peer's in the same run (aim None: the first
# peer's figure is the aim, and higher is better).
MARKER_LOOKS = [("clean", "clean"), ("blur 1.5 + noise 4", "blur1.5_noise4"),
                ("blur 3 + noise 8", "blur3_noise8")]
for _label, _look in MARKER_LOOKS:
    _ours = f"BM_Markers/tracker/{_look}/iterations:1/real_time"
    _peer = f"BM_Markers/apriltag_default/{_look}/iterations:1/real_time"
    for _stat in ("mean", "p95"):
        AIMS.append((f"Coded markers, {_label}: camera-frame cost, {_stat}", _ours, f"{_stat}_ms",
                     4.0, "ms", [("AprilTag default", _peer, f"{_stat}_ms")]))
    AIMS.append((f"Coded markers, {_label}: detection rate", _ours, "rate", None, "",
                 [("AprilTag default", _peer, "rate")]))
    AIMS.append((f"Coded markers, {_label}: rate at 40-60 px", _ours, "r40_60", None, "",
                 [("AprilTag default", _peer, "r40_60")]))
    AIMS.append((f"Coded markers, {_label}: found within 3 camera frames", _ours, "found_in_3",
                 None, "", [("AprilTag default", _peer, "found_in_3")]))
    AIMS.append((f"Coded markers, {_label}: false detections", _ours, "wrong", 0.0, "", []))
AIMS += [
    ("Pictures, blur 3 + noise 8: recognised", "BM_Pictures/recognise/blur3_noise8/iterations:1/real_time", "rate", 0.80,
     "", [("ORB-1000 + LSH", "BM_Pictures/orb1000_lsh/blur3_noise8/iterations:1/real_time", "rate")]),
    ("Pictures, blur 3 + noise 8: wrong pictures", "BM_Pictures/recognise/blur3_noise8/iterations:1/real_time", "wrong",
     0.0, "", []),
    ("Pictures, blur 3 + noise 8: followed frame, p95", "BM_Pictures/tracker/blur3_noise8/iterations:1/real_time",
     "p95_ms", 5.0, "ms", []),
]

# Counters where more is better: the aim is a floor.
HIGHER_IS_BETTER = {"rate", "r40_60", "found_in_3"}

# Further counters shown beside the statistics.
ALSO = {"r40_60", "r60_120", "r120_250", "wrong", "found_in_3", "worker_load", "frames", "views"}

STAT = re.compile(r"^(mean|median|p95|p99)_(ns|us|ms)$")


def sh(cmd):
    return subprocess.run(cmd, shell=True, capture_output=True, text=True).stdout.strip()


def machine():
    model = sh("lscpu | sed -n 's/^Model name: *//p'") or "unknown"
    cores = sh("nproc --all")
    mem = sh("free -g | awk '/Mem:/ {print $2}'")
    load = sh("cut -d' ' -f1-3 /proc/loadavg")
    return (f"{model}, {cores} cores, {mem} GB memory; {sh('uname -sr')}; load average at the"
            f" start {load} (other work on the machine shows most in the memory-bound rows)")


def run(build, core, program, flt, pinned, seconds, reuse=False):
    exe = os.path.join(build, "bench", program)
    if not os.path.exists(exe):
        return None, f"{program}: not built"
    out = f"/tmp/bench-table-{program}.json"
    if reuse:  # the table again from the last run's results
        try:
            with open(out) as f:
                return json.load(f), None
        except (OSError, json.JSONDecodeError):
            return None, f"{program}: no result of an earlier run"
    cores = str(core) if pinned == 1 else f"{core}-{core + pinned - 1}"
    cmd = (["taskset", "-c", cores] if pinned else []) + [
        exe, f"--benchmark_filter={flt}", "--benchmark_format=json", f"--benchmark_out={out}",
        "--benchmark_out_format=json"]
    if os.path.exists(out):
        os.remove(out)
    try:
        subprocess.run(cmd, capture_output=True, text=True, timeout=seconds)
    except subprocess.TimeoutExpired:
        return None, f"{program}: stopped after {seconds} s"
    try:
        with open(out) as f:
            return json.load(f), None
    except (OSError, json.JSONDecodeError):
        return None, f"{program}: no result"


def fmt(v):
    if v is None:
        return "—"
    if v == 0:
        return "0"
    if abs(v) >= 100:
        return f"{v:.0f}"
    if abs(v) >= 10:
        return f"{v:.1f}"
    if abs(v) >= 0.01:
        return f"{v:.2f}"
    return f"{v:.2g}"


def stats_of(b):
    """The unit and the four figures of a benchmark, preferring per-item ns."""
    units = {}
    for k, v in b.items():
        m = STAT.match(k)
        if m:
            units.setdefault(m.group(2), {})[m.group(1)] = v
    for unit in ("ns", "us", "ms"):
        if unit in units and len(units[unit]) == 4:
            return unit, units[unit]
    return None, None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build")
    ap.add_argument("--core", type=int, default=5)
    ap.add_argument("--out", default="docs/performance.md")
    ap.add_argument("--programs", default="", help="comma-separated: only these programs")
    ap.add_argument("--reuse", action="store_true",
                    help="write the table from the last run's results in /tmp, running nothing")
    ap.add_argument("--limit", action="append", default=[],
                    help="PROGRAM=SECONDS: another time limit for a program")
    args = ap.parse_args()
    only = {p for p in args.programs.split(",") if p}
    limits = dict((k, int(v)) for k, v in (x.split("=", 1) for x in args.limit))

    # The machine and the time of the run: kept beside the results so that --reuse says them.
    run_file = "/tmp/bench-table-run.json"
    if args.reuse:
        with open(run_file) as f:
            head = json.load(f)
    else:
        head = {"machine": machine(),
                "date": f"{datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC"}
        with open(run_file, "w") as f:
            json.dump(head, f)

    results, notes, by_name = {}, [], {}
    for program, flt, _, pinned, seconds in PROGRAMS:
        if only and program not in only:
            continue
        print(f"running {program} ...", file=sys.stderr)
        data, note = run(args.build, args.core, program, flt, pinned, limits.get(program, seconds),
                         args.reuse)
        if note:
            notes.append(note)
        if data:
            results[program] = data
            for b in data.get("benchmarks", []):
                by_name[b["name"]] = b

    def get(name, counter):
        b = by_name.get(name)
        return None if b is None else b.get(counter)

    lines = ["# Performance", "",
             "Figures of one run, written by `tools/bench/bench_table.py` (do not edit by hand).",
             "", f"- Machine: {head['machine']}",
             f"- Date: {head['date']}",
             f"- Command: `tools/bench/bench_table.py --build {args.build} --core {args.core}`"
             f" (each program on core {args.core} with `taskset`, the recognition budgets on cores"
             f" {args.core}-{args.core + 1} (camera thread and search worker), the camera latency"
             " on every core; RelWithDebInfo"
             " build; the desktop figures off-screen unless run under a display)", ""]
    lines += ["## Aims", "",
              "| What | Ours | Aim | Ours / aim | Peers (same run) |",
              "|---|---|---|---|---|"]
    for label, name, counter, aim, unit, peers in AIMS:
        ours = get(name, counter)
        # A rate (held against the peer's when the aim is None) is better higher; a cost lower.
        higher = aim is None or counter in HIGHER_IS_BETTER
        if aim is None:
            aim = get(peers[0][1], peers[0][2]) if peers else None
        if ours is None or aim is None:
            ratio = "—"
        elif aim == 0:
            ratio = "met" if ours < 0.01 else "not met"
        else:
            met = ours >= aim if higher else ours <= aim
            ratio = f"{ours / aim:.3f} ({'met' if met else 'not met'})"
        def against(n, c):
            v = get(n, c)
            times = f" (ours ×{ours / v:.2f})" if ours is not None and v else ""
            return f"{fmt(v)} {unit}{times}"
        peer = "; ".join(f"{p}: {against(n, c)}" for p, n, c in peers) or "—"
        lines.append(f"| {label} | {fmt(ours)} {unit} | {fmt(aim)} {unit} | {ratio} | {peer} |")
    lines += ["", "A cost is held against its aim by the median unless the row names the mean or "
              "the p95; the tables below give the mean, median, p95 and p99 side by side.", ""]

    for program, _, title, _, _ in PROGRAMS:
        data = results.get(program)
        if not data:
            continue
        rows = []
        for b in data.get("benchmarks", []):
            unit, st = stats_of(b)
            if not unit:
                continue
            per = " per item" if unit == "ns" else ""
            extra = ", ".join(f"{k} {fmt(v)}" for k, v in b.items()
                              if isinstance(v, (int, float)) and (k.endswith("/frame")
                                                                  or k.startswith("rate")
                                                                  or k.endswith("_rate")
                                                                  or k in ALSO))
            rows.append(f"| {b['name']}{' — ' + b['label'] if b.get('label') else ''} | {unit}{per}"
                        f" | {fmt(st['mean'])} | {fmt(st['median'])} | {fmt(st['p95'])}"
                        f" | {fmt(st['p99'])} | {extra} |")
        single = [b for b in data.get("benchmarks", []) if not stats_of(b)[0]]
        if rows:
            lines += [f"## {title.capitalize()} (`{program}`)", "",
                      "| Benchmark | Unit | Mean | Median | p95 | p99 | Also |",
                      "|---|---|---|---|---|---|---|"] + rows + [""]
        if single:
            if not rows:
                lines += [f"## {title.capitalize()} (`{program}`)", ""]
            lines += ["| Benchmark | Figures |", "|---|---|"]
            for b in single:
                figs = ", ".join(f"{k} {fmt(v * 1e9)} ns" if k in ("per_op", "per_tween")
                                 else f"{k} {fmt(v)}" for k, v in b.items()
                                 if isinstance(v, (int, float)) and k not in (
                                     "iterations", "repetitions", "repetition_index", "threads",
                                     "family_index", "per_family_instance_index", "cpu_time",
                                     "real_time"))
                t = f"{fmt(b.get('real_time'))} {b.get('time_unit', '')}"
                lines.append(f"| {b['name']} | time {t}; {figs} |")
            lines.append("")
    if notes:
        lines += ["## Not in this run", ""] + [f"- {n}" for n in notes] + [""]
    with open(args.out, "w") as f:
        f.write("\n".join(lines))
    print(f"wrote {args.out}", file=sys.stderr)


if __name__ == "__main__":
    main()
