"""Prints the benchmark goals as one table and exits 1 when any is missed.

Usage: bench_table.py GOALS.json RESULTS_DIR [binary ...]
RESULTS_DIR holds one Google Benchmark JSON report per binary, named <binary>.json.
"""
import json
import os
import sys

OPS = {
    "<=": lambda v, g: v <= g,
    ">=": lambda v, g: v >= g,
    "==": lambda v, g: v == g,
}


def figure(report, benchmark, counter):
    for b in report.get("benchmarks", []):
        name = b.get("run_name", b.get("name", ""))
        if name == benchmark or name.split("/")[0] == benchmark:
            if b.get("error_occurred"):
                return None, b.get("error_message", "error")
            if counter in b:
                return float(b[counter]), None
            return None, "no counter " + counter
    return None, "did not run"


def main():
    goals = json.load(open(sys.argv[1]))["goals"]
    results = sys.argv[2]
    only = set(sys.argv[3:])
    rows, missed = [], 0
    for g in goals:
        if only and g["binary"] not in only:
            continue
        path = os.path.join(results, g["binary"] + ".json")
        try:
            report = json.load(open(path))
        except (OSError, ValueError):
            report = {}
        value, error = figure(report, g["benchmark"], g["counter"])
        ok = value is not None and OPS[g["op"]](value, g["value"])
        missed += 0 if ok else 1
        shown = error if value is None else f"{value:.4g}"
        rows.append((f'{g["benchmark"]} {g["counter"]}', shown, f'{g["op"]} {g["value"]:g}',
                     "pass" if ok else "MISS"))
    head = ("benchmark", "measured", "goal", "result")
    widths = [max(len(r[i]) for r in rows + [head]) for i in range(4)]
    line = lambda r: "  ".join(c.ljust(w) for c, w in zip(r, widths))
    print(line(head))
    print("  ".join("-" * w for w in widths))
    for r in rows:
        print(line(r))
    print(f"\n{len(rows) - missed} of {len(rows)} goals met")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
