#!/usr/bin/python3
"""Critical values of Dixon's gap ratios for samples of independent normals.

The ratio r_ij of a sorted sample x(1) <= ... <= x(n) is

    r_ij = (x(1+i) - x(1)) / (x(n-j) - x(1))

(i = 1, 2 values in the gap, j = 0, 1, 2 values left out at the far end); r10, r11, r21 and
r22 are the ratios of the Dean-Dixon test.  By the symmetry of the normal the high-side form
(x(n) - x(n-i)) / (x(n) - x(1+j)) has the same distribution.

Given x(1) = a and x(n-j) = c, the m = n - 2 - j values between them are independent draws
from the normal truncated to (a, c), and r_ij > r exactly when fewer than i of them lie below
a + r(c - a).  With F the normal distribution function, D = F(c) - F(a), G = F(a + r(c - a)) -
F(a) and the density of (x(1), x(n-j)), the upper tail is the double integral

    P(r_ij > r) = n!/(m! j!) ∫∫ φ(a) φ(c) (1 - F(c))^j  Σ_{l<i} C(m, l) G^l (D - G)^(m-l)  da dc

over a < c.  It is evaluated with c = a + w by composite Gauss-Legendre product rules on
a in [-9, 5] and w in [0, 13] (the mass outside is below 1e-17), every difference of F
formed on the side of the tail it belongs to.  The critical value at level alpha is the root
of P(r_ij > r) = alpha, found by Brent's method to 1e-12.

Run:  nice -n 19 /usr/bin/python3 tools/tables/dean_dixon.py  (about 3.5 minutes)
Writes tools/tables/out/dean_dixon_rows.inc and tools/tables/out/dean_dixon_full.txt and
prints the comparison with the rows the library already tabulates, the quadrature check and
a seeded simulation check.
"""
import math
import os
import sys

import numpy as np
from scipy.optimize import brentq
from scipy.special import ndtr

LEVELS = [0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5]

# Rows of the library's table for n = 3..14, 20, 30, 50, 100 (r10, r11, r21, r22 blocks).
TABLE = {
    3: [0.999, 0.998, 0.994, 0.988, 0.976, 0.941, 0.886, 0.782, 0.501],
    4: [0.964, 0.949, 0.921, 0.889, 0.847, 0.766, 0.679, 0.561, 0.324],
    5: [0.895, 0.869, 0.824, 0.782, 0.729, 0.643, 0.559, 0.452, 0.251],
    6: [0.822, 0.792, 0.744, 0.698, 0.646, 0.563, 0.484, 0.387, 0.210],
    7: [0.763, 0.731, 0.681, 0.636, 0.587, 0.507, 0.433, 0.344, 0.184],
    8: [0.799, 0.769, 0.724, 0.682, 0.633, 0.554, 0.480, 0.386, 0.211],
    9: [0.750, 0.720, 0.675, 0.634, 0.586, 0.512, 0.441, 0.352, 0.190],
    10: [0.713, 0.683, 0.637, 0.597, 0.551, 0.477, 0.409, 0.325, 0.174],
    11: [0.770, 0.746, 0.708, 0.674, 0.636, 0.575, 0.518, 0.445, 0.304],
    12: [0.739, 0.714, 0.676, 0.643, 0.605, 0.546, 0.489, 0.420, 0.284],
    13: [0.713, 0.687, 0.649, 0.617, 0.580, 0.522, 0.467, 0.399, 0.269],
    14: [0.732, 0.708, 0.672, 0.640, 0.603, 0.546, 0.491, 0.422, 0.287],
    20: [0.627, 0.604, 0.568, 0.538, 0.503, 0.450, 0.401, 0.339, 0.224],
    30: [0.539, 0.517, 0.484, 0.456, 0.425, 0.376, 0.332, 0.278, 0.179],
    50: [0.460, 0.439, 0.410, 0.384, 0.355, 0.312, 0.272, 0.226, 0.143],
    100: [0.387, 0.368, 0.341, 0.317, 0.292, 0.253, 0.219, 0.179, 0.111],
}


def ratio_of(n):
    """(i, j) of the ratio the test uses for n values."""
    if n <= 7:
        return 1, 0
    if n <= 10:
        return 1, 1
    if n <= 13:
        return 2, 1
    return 2, 2


def cdf_diff(lo, hi):
    """F(hi) - F(lo) for lo <= hi, without cancellation in the upper tail."""
    return np.where(lo > 0, ndtr(-lo) - ndtr(-hi), ndtr(hi) - ndtr(lo))


class Grid:
    """Composite Gauss-Legendre nodes and weights for (a, w)."""

    def __init__(self, per_panel, a_range=(-9.0, 5.0), a_panels=28, w_range=(0.0, 13.0),
                 w_panels=26):
        a, wa = self._composite(a_range, a_panels, per_panel)
        w, ww = self._composite(w_range, w_panels, per_panel)
        self.a = a[:, None]
        self.w = w[None, :]
        self.weight = wa[:, None] * ww[None, :]
        c = self.a + self.w
        # φ(a) φ(c) and F(c) - F(a), 1 - F(c) do not depend on r.
        self.base = (np.exp(-0.5 * (self.a**2 + c**2)) / (2 * math.pi)) * self.weight
        self.D = cdf_diff(self.a, c)
        self.upper = ndtr(-c)

    @staticmethod
    def _composite(rng, panels, per_panel):
        x, w = np.polynomial.legendre.leggauss(per_panel)
        edges = np.linspace(rng[0], rng[1], panels + 1)
        nodes, weights = [], []
        for lo, hi in zip(edges[:-1], edges[1:]):
            nodes.append(0.5 * (hi - lo) * x + 0.5 * (hi + lo))
            weights.append(0.5 * (hi - lo) * w)
        return np.concatenate(nodes), np.concatenate(weights)


def upper_tail(grid, n, i, j, r):
    """P(r_ij > r) for n independent normals."""
    m = n - 2 - j
    G = cdf_diff(grid.a, grid.a + r * grid.w)
    rest = np.maximum(grid.D - G, 0.0)
    total = np.zeros_like(G)
    for l in range(i):
        total += math.comb(m, l) * G**l * rest ** (m - l)
    factor = math.factorial(n) / (math.factorial(m) * math.factorial(j))
    return factor * float(np.sum(grid.base * grid.upper**j * total))


def critical(grid, n, i, j, alpha):
    return brentq(lambda r: upper_tail(grid, n, i, j, r) - alpha, 1e-9, 1 - 1e-12,
                  xtol=1e-12, rtol=1e-14)


def simulate(n, i, j, samples, seed):
    """Seeded simulation of r_ij (low-side form), in chunks."""
    rng = np.random.default_rng(seed)
    out = np.empty(samples)
    chunk = 200000
    for start in range(0, samples, chunk):
        k = min(chunk, samples - start)
        x = np.sort(rng.standard_normal((k, n)), axis=1)
        out[start:start + k] = (x[:, i] - x[:, 0]) / (x[:, n - 1 - j] - x[:, 0])
    return out


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    outdir = os.path.join(here, "out")
    os.makedirs(outdir, exist_ok=True)

    grid = Grid(16)
    fine = Grid(24)

    # Quadrature check: the total probability (r = 0) and the tail at a few points, on two grids.
    print("quadrature check (16 vs 24 nodes per panel):")
    worst = 0.0
    for n in (3, 14, 50, 100):
        i, j = ratio_of(n)
        print(f"  n={n:3d} r{i}{j}: P(r>0) = {upper_tail(grid, n, i, j, 0.0):.15f}")
        for r in (0.1, 0.3, 0.6, 0.9):
            p1, p2 = upper_tail(grid, n, i, j, r), upper_tail(fine, n, i, j, r)
            worst = max(worst, abs(p1 - p2))
    print(f"  largest difference of the tail between the grids: {worst:.2e}")

    values = {}
    for n in range(3, 101):
        i, j = ratio_of(n)
        values[n] = [critical(grid, n, i, j, alpha) for alpha in LEVELS]

    # Critical values on the finer grid for the rows compared below.
    print("root check on the finer grid (largest |difference| over the 9 levels):")
    for n in (3, 14, 20, 50, 100):
        i, j = ratio_of(n)
        d = max(abs(critical(fine, n, i, j, a) - v) for a, v in zip(LEVELS, values[n]))
        print(f"  n={n:3d}: {d:.1e}")

    print("\ncomparison with the tabulated rows (computed - tabulated, in units of 0.001):")
    print("   n  ratio " + " ".join(f"{a:>6}" for a in LEVELS))
    for n, row in TABLE.items():
        i, j = ratio_of(n)
        diffs = [(v - t) * 1000 for v, t in zip(values[n], row)]
        print(f"{n:4d}  r{i}{j}   " + " ".join(f"{d:+6.2f}" for d in diffs))
    print("\ncomputed rows (6 decimals):")
    for n in TABLE:
        print(f"{n:4d} " + " ".join(f"{v:.6f}" for v in values[n]))

    # Simulation check of the integral: n = 20 and n = 60, seeded.
    samples, seed = 2_000_000, 20240611
    print(f"\nsimulation check ({samples} samples, numpy default_rng seed {seed} + n):")
    for n in (20, 60):
        i, j = ratio_of(n)
        sim = simulate(n, i, j, samples, seed + n)
        line = []
        for alpha, v in zip(LEVELS, values[n]):
            p = float(np.mean(sim > v))
            se = math.sqrt(alpha * (1 - alpha) / samples)
            line.append(f"{alpha}:{(p - alpha) / se:+.2f}")
        print(f"  n={n}: (observed tail - alpha)/SE at the computed value: " + " ".join(line))

    with open(os.path.join(outdir, "dean_dixon_full.txt"), "w") as f:
        f.write("# Critical values of Dixon's ratios (r10 n=3..7, r11 8..10, r21 11..13, "
                "r22 14..100)\n# upper-tail levels " + " ".join(map(str, LEVELS)) + "\n"
                "# made by tools/tables/dean_dixon.py (numerical integration, 1e-9)\n")
        for n in range(3, 101):
            f.write(f"{n:3d} " + " ".join(f"{v:.6f}" for v in values[n]) + "\n")

    # The rows of 20, 30 and 50 are part of the table already; they are written as tabulated
    # and the computed values are given beside them where they round differently.
    rows = {n: [round(v, 3) for v in values[n]] for n in range(15, 100)}
    for n in (20, 30, 50):
        rows[n] = TABLE[n]
    full = {n: TABLE[n] for n in TABLE}
    full.update(rows)
    bad = [(n, a) for n in range(15, 101) for a in range(9)
           if full[n][a] > full[n - 1][a] or (a > 0 and full[n][a] > full[n][a - 1])]
    print("\ntable n = 14..100 non-increasing in n and across the levels:", not bad, bad)

    with open(os.path.join(outdir, "dean_dixon_rows.inc"), "w") as f:
        f.write("// Rows n = 15..99 of the Dean-Dixon table: critical values of the r22 ratio\n"
                "// (x3 - x1)/(x(n-2) - x1) of n independent normals at the upper-tail levels\n"
                "// 0.001, 0.002, 0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, rounded to three\n"
                "// decimals like the rest of the table. Made by tools/tables/dean_dixon.py\n"
                "// (double integral of the ratio's distribution by Gauss-Legendre rules, roots\n"
                "// by Brent's method; accurate to about 1e-9 before rounding). The rows of 20,\n"
                "// 30 and 50 are the table's own; the computed values follow them where they\n"
                "// round differently.\n")
        for n in range(15, 100):
            if n in (20, 30, 50):
                f.write(f"    // {n} as tabulated; computed: "
                        + ", ".join(f"{v:.3f}" for v in values[n]) + "\n")
            f.write("    {" + ", ".join(f"{v:.3f}" for v in rows[n]) + f"}},  // {n}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
