#!/usr/bin/env python3
"""The table of F9's stages: processor time of each stage and peak memory on
the grid networks of adjust_bench, for one or more builds side by side.

  bench/adjust_stages.py [--against=COMMIT] [--runs=5] [--core=0]
                         [--sizes=100,1000,3000,9996] [--set] [BENCH ...]

BENCH is an adjust_bench program (build/bin/adjust_bench when none is
given). --against=COMMIT builds adjust_bench of that commit, with this
tree's bench/adjust_bench.cpp so that it times the same stages, in a
worktree beside this one (../bench-COMMIT), and puts it first. Every
network runs in a process of its own pinned to one core (--core), the
programs taking turns run after run, and the table gives the median of
--runs runs. The stages are those adjust_bench names ("predv" the
preliminary stage, "points" the search for the points to adjust,
"solution1"... each solution, "checks" from the residual operator on,
"closing" the recomputation of pickets, traverses and objects); "cpu" is the
whole run and "rss" the process's peak resident memory in MB. Below the
table each program's first run of a network is compared with the first
program's: the largest difference of a coordinate and whether the message
log is the same.

With --set every benchmark of adjust_bench is timed instead (the whole
run's processor time), so that no network of the set is slower.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def build_against(commit):
    tree = os.path.join(os.path.dirname(ROOT), "bench-" + commit[:12])
    if not os.path.isdir(tree):
        subprocess.run(["git", "-C", ROOT, "worktree", "add", "--detach", tree, commit], check=True)
    with open(os.path.join(HERE, "adjust_bench.cpp"), "rb") as src, \
            open(os.path.join(tree, "bench", "adjust_bench.cpp"), "wb") as dst:
        dst.write(src.read())
    build = os.path.join(tree, "build")
    launcher = []
    if os.environ.get("CCACHE_DIR"):
        launcher = ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache", "-DCMAKE_C_COMPILER_LAUNCHER=ccache"]
    subprocess.run(["cmake", "-S", tree, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=RelWithDebInfo",
                    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"] + launcher,
                   check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "-j4", "--target", "adjust_bench"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(build, "bin", "adjust_bench")


def run_one(bench, core, name, result=None):
    command = ["taskset", "-c", str(core), bench, "--benchmark_filter=^" + name + "$", "--benchmark_format=json"]
    if result:
        command.append("--out=" + result)
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    found = [b for b in json.loads(out)["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
    if len(found) != 1:
        sys.exit("%s: %s gave %d results" % (bench, name, len(found)))
    b = found[0]
    unit = {"ms": 1e-3, "us": 1e-6, "ns": 1e-9, "s": 1.0}[b.get("time_unit", "ns")]
    row = {"cpu": b["cpu_time"] * unit, "rss": b.get("rss_MB", float("nan")), "label": b.get("label", "")}
    for key, value in b.items():
        if key.endswith("_s") and isinstance(value, (int, float)):
            row[key[:-2]] = value
    return row


def read_result(path):
    """The points (name -> x, y, kind) and the log lines a run wrote."""
    points, log = {}, []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("# "):
                log.append(line[2:].rstrip("\n"))
            else:
                name, x, y, kind = line.split()
                points[name] = (float(x), float(y), kind)
    return points, log


def agreement(first, other):
    """How the result of `other` differs from that of `first`."""
    (p0, log0), (p1, log1) = read_result(first), read_result(other)
    if p0.keys() != p1.keys() or any(p0[n][2] != p1[n][2] for n in p0):
        return "other points"
    worst = max([max(abs(p0[n][0] - p1[n][0]), abs(p0[n][1] - p1[n][1])) for n in p0] or [0.0])
    text = "coordinates within %.1e m" % worst
    if log0 != log1:
        differ = next((i for i, (a, b) in enumerate(zip(log0, log1)) if a != b), min(len(log0), len(log1)))
        return text + ", the log differs from line %d" % (differ + 1)
    return text + ", the same log"


def names_of(bench):
    out = subprocess.run([bench, "--benchmark_list_tests"], check=True, capture_output=True, text=True).stdout
    return [line.strip() for line in out.splitlines() if line.strip()]


STAGES = ["predv", "points", "solution", "checks", "closing", "cpu", "rss"]


def order_of(stage):
    if stage.startswith("solution"):
        return (STAGES.index("solution"), int(stage[len("solution"):]))
    return (STAGES.index(stage) if stage in STAGES else len(STAGES), 0)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("bench", nargs="*")
    parser.add_argument("--against")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--core", type=int, default=0)
    parser.add_argument("--sizes", default="100,1000,3000,9996")
    parser.add_argument("--set", action="store_true")
    args = parser.parse_args()
    benches = args.bench or [os.path.join(ROOT, "build", "bin", "adjust_bench")]
    if args.against:
        benches.insert(0, build_against(args.against))
    # A program is named by its tree: the folder above its build folder.
    labels = [os.path.basename(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(b)))))
              for b in benches]

    if args.set:
        names = [n for n in names_of(benches[-1]) if not n.startswith("BM_AdjustFile")]
    else:
        names = ["BM_AdjustGrid/%s/1/iterations:1" % s for s in args.sizes.split(",")]
    results = {(n, b): [] for n in names for b in benches}
    scratch = tempfile.mkdtemp(prefix="adjust_stages")
    kept = {}  # the result of each program's first run of a network
    for run in range(args.runs):
        for n in names:
            for i, b in enumerate(benches if run % 2 == 0 else benches[::-1]):
                out = None
                if run == 0:
                    out = kept[(n, b)] = os.path.join(scratch, "%d-%d.txt" % (names.index(n), i))
                results[(n, b)].append(run_one(b, args.core, n, out))
        print("run %d of %d done" % (run + 1, args.runs), file=sys.stderr)

    def median(n, b, key):
        values = [r[key] for r in results[(n, b)] if key in r]
        return statistics.median(values) if values else float("nan")

    head = "| network | stage | " + " | ".join(labels)
    head += " | " + " | ".join("%s / %s" % (labels[0], l) for l in labels[1:]) if len(labels) > 1 else ""
    print(head + " |")
    print("|---|---|" + "---:|" * (2 * len(labels) - 1))
    for n in names:
        keys = ["cpu", "rss"] if args.set else sorted(
            {k for b in benches for r in results[(n, b)] for k in r if k != "label"}, key=order_of)
        for key in keys:
            values = [median(n, b, key) for b in benches]
            unit = " MB" if key == "rss" else " s"
            cells = ["%.4g%s" % (v, unit) for v in values]
            cells += ["%.2f×" % (values[0] / v) if v > 0 else "—" for v in values[1:]]
            print("| %s | %s | %s |" % (n.replace("/iterations:1", ""), key, " | ".join(cells)))
    print()
    for n in names:
        for b, label in zip(benches, labels):
            said = results[(n, b)][0]["label"]
            if b != benches[0]:
                said += "; against %s: %s" % (labels[0], agreement(kept[(n, benches[0])], kept[(n, b)]))
            print("- %s, %s: %s" % (n.replace("/iterations:1", ""), label, said))
    shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
