#!/usr/bin/env python3
"""quorvane-calc meta natively and in WebAssembly on Node.js (the page's core), byte for byte:
every study table of the fixtures under the common measures, and the tables made for the other
measures under every measure meta takes, with the checks across the studies and the bounds. Both builds take their transcendental functions from musl, so they must write the same
digits; a difference here is a function one of them takes from elsewhere.
Usage: meta_native_wasm.py NATIVE WASM FIXTURES_DIR"""
import concurrent.futures
import pathlib
import re
import subprocess
import sys

MEASURES = ["SMD", "SMCC", "COR", "ZCOR", "OR", "PHI", "RR", "RD", "MD", "ROM", "SMDH", "UCOR"]
# The tables of the measures beyond those, every row of a kind some measure takes.
EVERY_MEASURE_TABLES = {"more_measures.csv", "family_measures.csv"}


def every_measure(native):
    """The measures meta takes, as its refusal of an unknown one lists them."""
    r = subprocess.run([native, "meta", "--measure", "?"], capture_output=True, text=True)
    listed = re.search(r"one of ([A-Z0-9, ]+)", r.stderr)
    if not listed:
        sys.exit(f"no list of measures in: {r.stderr!r}")
    return listed.group(1).split(", ")


def run(binary, table, measure):
    r = subprocess.run([binary, "meta", "--measure", measure, "--bounds", str(table)],
                       capture_output=True, timeout=300)
    return r.returncode, r.stdout, r.stderr


def main():
    native, wasm, fixtures = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    # The seeded copies are the clean tables again, 22,000 rows of them: the clean ones suffice.
    tables = [p for p in sorted(fixtures.rglob("*.csv"))
              if not p.name.endswith("_expected.csv") and p.name not in ("rstudent.csv", "seeded.csv")]
    every = every_measure(native)
    cases = [(t, m) for t in tables
             for m in (every if t.name in EVERY_MEASURE_TABLES else MEASURES)]
    differ = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        results = pool.map(lambda c: (c, run(native, *c), run(wasm, *c)), cases)
        for (table, measure), a, b in results:
            if a == b:
                continue
            differ += 1
            print(f"{table.relative_to(fixtures)} --measure {measure}: exit {a[0]} and {b[0]}")
            for la, lb in zip(a[1].splitlines(), b[1].splitlines()):
                if la != lb:
                    print(f"  native: {la[:300]!r}\n  wasm:   {lb[:300]!r}")
                    break
            if a[2] != b[2]:
                print(f"  native stderr: {a[2][:300]!r}\n  wasm stderr:   {b[2][:300]!r}")
    print(f"{len(cases) - differ} of {len(cases)} runs alike ({len(tables)} tables, "
          f"{len(every)} measures)")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
