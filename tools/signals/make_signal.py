#!/usr/bin/env python3
"""Writes examples/data/signal.asc: 1000 samples, one per millisecond, of two sines (50 Hz,
amplitude 1, and 120 Hz, amplitude 0.5) plus normal noise of spread 0.4, from Python's random
module with seed 5012, rounded to 4 decimals; an ASC data file of one column.

Run from the repository root: python3 tools/signals/make_signal.py
"""
import math
import random

N, DT = 1000, 0.001
rng = random.Random(5012)
lines = [
    "Two sines (50 Hz, 1.0; 120 Hz, 0.5) plus noise (sd 0.4), dt = 1 ms (synthetic, seed 5012)",
    "1\t;nr. of columns",
    f"{N}\t;nr. of rows",
    "FALSE FALSE FALSE FALSE\t;row attributes, column names, row names, nominal variables",
]
for n in range(N):
    t = n * DT
    x = math.sin(2 * math.pi * 50 * t) + 0.5 * math.sin(2 * math.pi * 120 * t) + rng.gauss(0, 0.4)
    lines.append(f"{x:12.4f}")
with open("examples/data/signal.asc", "w", newline="\r\n") as f:
    f.write("\n".join(lines) + "\n")
