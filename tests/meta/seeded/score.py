#!/usr/bin/env python3
"""Scores the checks across the studies on the tables make_seeded.R writes: the share of clean
rows they flag (by what they say), and per kind of seeded error how many seeded rows they flag
for it (rows whose group is under 9 apart, where an SE cannot be told from an SD).
Usage: score.py QUORVANE_CALC [DIR]"""
import collections
import csv
import pathlib
import subprocess
import sys

# What the check column says of each kind of error.
WORDS = {"se": ("standard error", "half-width"), "halfwidth": ("standard error", "half-width"),
         "variance": ("variance",), "slip": ("a decimal slip, or another unit?",),
         "twice": ("entered twice",)}
SAYS = {"standard error": "SE as SD", "half-width": "half-width as SD", "variance": "variance as SD",
        "a decimal slip, or another unit?": "decimal slip", "entered twice": "entered twice", "far from": "far",
        "series": "filled down", "too large": "SD too large", "ni =": "sizes"}


def run(calc, path):
    out = subprocess.run([calc, "meta", str(path)], capture_output=True, text=True).stdout
    return list(csv.DictReader(out.splitlines()))


def main():
    calc, folder = sys.argv[1], pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else
                                             pathlib.Path(__file__).parent)
    clean = run(calc, folder / "clean.csv")
    said = collections.Counter()
    flagged_by = collections.Counter()
    for row in clean:
        if not row["check"]:
            continue
        flagged_by[row["outcome"].split(" ")[0]] += 1
        for words, name in SAYS.items():
            if words in row["check"]:
                said[name] += 1
    flagged = sum(flagged_by.values())
    print(f"clean: {flagged} of {len(clean)} rows flagged ({100 * flagged / len(clean):.1f} %)")
    print("  by table: " + ", ".join(f"{k} {v}" for k, v in sorted(flagged_by.items())))
    print("  by what is said: " + ", ".join(f"{k} {v}" for k, v in sorted(said.items())))
    found, total = collections.Counter(), collections.Counter()
    for row in run(calc, folder / "seeded.csv"):
        if row["seeded"] != "1":
            continue
        kind = row["seeded.error"]
        small = min(float(row["n1i"]), float(row["n2i"])) < 9
        key = (kind, "n < 9" if small and kind in ("se", "halfwidth") else "")
        total[key] += 1
        found[key] += any(w in row["check"] for w in WORDS[kind])
    for key in sorted(total):
        kind, apart = key
        print(f"seeded {kind}{' (' + apart + ')' if apart else ''}: {found[key]} of {total[key]} found")


if __name__ == "__main__":
    main()
