#!/usr/bin/python3
"""Exact 5 % bounds of the Durbin-Watson statistic and the fitted forms beyond n = 100.

For n observations and a regression on an intercept and k further regressors, the statistic
d = e'Ae / e'e lies between the two bounding statistics

    d_L = Σ_{i=1}^{n-k-1} ν_i ξ_i² / Σ ξ_i²        d_U = Σ_{i=1}^{n-k-1} ν_{i+k} ξ_i² / Σ ξ_i²

with ξ_i independent standard normals and ν_j = 2(1 - cos(π j / n)), j = 0..n-1, the
eigenvalues of the Durbin-Watson matrix A (ν_0 = 0 belongs to the intercept).  The 5 % bounds
are the 5 % points of d_L and d_U.  P(d_X <= x) = P(Σ (λ_i - x) ξ_i² <= 0) is computed by
Imhof's inversion

    P(Q <= 0) = 1/2 - (1/π) ∫_0^∞ sin θ(u) / (u ρ(u)) du,
    θ(u) = ½ Σ arctan(c_i u),  ρ(u) = Π (1 + c_i² u²)^¼,  c_i = λ_i - x,

with the c_i scaled to unit length, by adaptive Gauss-Kronrod quadrature (QUADPACK through
scipy, absolute tolerance 1e-14), and the 5 % point by Brent's method to 1e-13.  A check at
40 digits with mpmath's tanh-sinh quadrature and a seeded simulation are printed.

Beyond the table, with base(n) = 2 + Φ⁻¹(0.05)·√(4/n):
  100 < n <= 200:  d_L = base + Σ_j a_{k,j} (n - 150)^j,  d_U likewise with b_{k,j}  (j = 0..6)
  200 < n <= 500:  the same in powers of n - 350
  n > 500:         d_L = base + 1/(n p_k + q_k),  d_U = base + 1/(n r_k + s_k)
The polynomials are least-squares fits to the exact bounds at every n of their range; the
reciprocal forms are least-squares fits (Levenberg-Marquardt, started from a weighted linear
fit of 1/(d - base)) at n = 501..2000 in steps of 5.  The deviation of every form is measured
with its coefficients rounded as written out, at every fitted n and, for n > 500, also at 40
seeded random n off the grid.  The library's long-standing k = 1 sets (for n <= 200 and
n > 500) are compared with the fitted ones and kept in the fragment.

Run:  nice -n 19 /usr/bin/python3 tools/tables/durbin_watson.py [--reuse]
  (about 30 minutes on one core; --reuse reads the exact bounds back from
   out/durbin_watson_exact.txt and only refits and checks, in about 2.5 minutes)
Writes tools/tables/out/durbin_watson.inc and tools/tables/out/durbin_watson_exact.txt.
"""
import math
import os
import sys

import numpy as np
from scipy.integrate import quad
from scipy.optimize import brentq, least_squares
from scipy.special import ndtri

ALPHA = 0.05
KMAX = 20
Z05 = float(ndtri(ALPHA))  # Φ⁻¹(0.05)

# The library's tabulated rows for k = 1..5.
QUOTED = {
    10: ([0.879, 0.697, 0.525, 0.376, 0.243], [1.320, 1.641, 2.016, 2.414, 2.822]),
    15: ([1.077, 0.946, 0.814, 0.685, 0.562], [1.361, 1.543, 1.750, 1.977, 2.220]),
    20: ([1.201, 1.100, 0.998, 0.894, 0.792], [1.411, 1.537, 1.676, 1.828, 1.991]),
    50: ([1.503, 1.462, 1.421, 1.378, 1.335], [1.585, 1.628, 1.674, 1.721, 1.771]),
    100: ([1.654, 1.634, 1.613, 1.592, 1.571], [1.694, 1.715, 1.736, 1.758, 1.780]),
}
# The library's k = 1 coefficients.
QUOTED_A1 = [-0.0117024, 7.2534e-05, -4.54802e-07, 2.77802e-09, -1.82713e-11, 1.61046e-13,
             -7.61412e-16]
QUOTED_B1 = [0.0151178, -0.000107384, 7.55664e-07, -5.1175e-09, 3.34293e-11, -3.20797e-13,
             2.07179e-15]
QUOTED_PQ1 = (-0.512356, -12.4106)
QUOTED_RS1 = (0.490158, -13.3122)

QUOTED_COEFFICIENTS = set(QUOTED_A1 + QUOTED_B1 + list(QUOTED_PQ1 + QUOTED_RS1))

POLY_RANGES = [(101, 200, 150, 50.0), (201, 500, 350, 150.0)]  # first, last, centre, scale
RECIP_NS = list(range(501, 2001, 5)) + [2000]
SIG = 10  # significant digits of the written coefficients


def base(n):
    return 2.0 + Z05 * math.sqrt(4.0 / n)


def eigenvalues(n):
    return 2.0 * (1.0 - np.cos(np.pi * np.arange(n) / n))


def bounding_sets(n, k):
    nu = eigenvalues(n)
    return nu[1:n - k], nu[k + 1:n]


def cdf(x, lam):
    """P(Σ λ_i ξ_i² / Σ ξ_i² <= x) by Imhof's formula; returns (value, quadrature error)."""
    c = lam - x
    c = c / math.sqrt(float(np.sum(c * c)))

    def integrand(u):
        if u == 0.0:
            return 0.5 * float(np.sum(c))
        cu = c * u
        theta = 0.5 * float(np.sum(np.arctan(cu)))
        log_rho = 0.25 * float(np.sum(np.log1p(cu * cu)))
        return math.sin(theta) / u * math.exp(-log_rho)

    v, err = quad(integrand, 0.0, np.inf, epsabs=1e-14, epsrel=1e-13, limit=2000)
    return 0.5 - v / math.pi, err / math.pi


def critical(lam):
    """The ALPHA point of Σ λ_i ξ_i² / Σ ξ_i²; returns (value, largest quadrature error)."""
    m = lam.size
    mean = float(np.mean(lam))
    sd = math.sqrt(2.0 * float(np.sum((lam - mean) ** 2)) / (m * (m + 2)))
    guess = mean + Z05 * sd
    lo, hi = max(lam[0], guess - 4 * sd), min(lam[-1], guess + 4 * sd)
    worst = [0.0]

    def f(x):
        p, e = cdf(x, lam)
        worst[0] = max(worst[0], e)
        return p - ALPHA

    if f(lo) > 0:
        lo = lam[0]
    if f(hi) < 0:
        hi = lam[-1]
    return brentq(f, lo, hi, xtol=1e-13, rtol=1e-15), worst[0]


def exact_bounds(n, k):
    lower, upper = bounding_sets(n, k)
    dl, el = critical(lower)
    du, eu = critical(upper)
    return dl, du, max(el, eu)


def sig(x):
    return float(f"{x:.{SIG - 1}e}")


def fit_poly(ns, y, centre, scale):
    x = (np.asarray(ns, float) - centre) / scale
    V = np.vander(x, 7, increasing=True)
    c, *_ = np.linalg.lstsq(V, y, rcond=None)
    return [sig(c[j] / scale**j) for j in range(7)]


def eval_poly(coef, n, centre):
    t = n - centre
    return sum(a * t**j for j, a in enumerate(coef))


def fit_recip(ns, y):
    ns = np.asarray(ns, float)
    W = np.vstack([ns, np.ones_like(ns)]).T * (y**2)[:, None]
    p0, *_ = np.linalg.lstsq(W, (1.0 / y) * y**2, rcond=None)
    res = least_squares(lambda p: 1.0 / (ns * p[0] + p[1]) - y, p0, method="lm", xtol=1e-15,
                        ftol=1e-15, gtol=1e-15)
    return [sig(v) for v in res.x]


def eval_recip(pq, n):
    return 1.0 / (n * pq[0] + pq[1])


def mp_cdf(x, lam, dps=40):
    """The same probability at dps digits with mpmath, as an independent check."""
    import mpmath as mp
    mp.mp.dps = dps
    c = [mp.mpf(float(v)) - mp.mpf(x) for v in lam]

    def f(u):
        if u == 0:
            return mp.fsum(c) / 2
        th = mp.fsum(mp.atan(ci * u) for ci in c) / 2
        lr = mp.fsum(mp.log1p((ci * u) ** 2) for ci in c) / 4
        return mp.sin(th) / u * mp.exp(-lr)

    scale = 1 / mp.sqrt(mp.fsum(ci * ci for ci in c))
    pts = [0, scale, 10 * scale, 100 * scale, mp.inf]
    return mp.mpf(1) / 2 - mp.quad(f, pts) / mp.pi


def compute_all(path):
    ns = list(range(6, 501)) + RECIP_NS
    exact = {}
    worst_err = 0.0
    with open(path, "w") as f:
        f.write("# n k dL dU: exact 5 % bounds of the Durbin-Watson statistic (k regressors\n"
                "# besides the intercept), by tools/tables/durbin_watson.py\n")
        for n in ns:
            for k in range(1, KMAX + 1):
                if n - k < 5:
                    continue
                dl, du, e = exact_bounds(n, k)
                worst_err = max(worst_err, e)
                # Kept as written, so that a run with --reuse fits the same numbers.
                dl, du = float(f"{dl:.12f}"), float(f"{du:.12f}")
                exact[n, k] = (dl, du)
                f.write(f"{n} {k} {dl:.12f} {du:.12f}\n")
            f.flush()
            if n % 50 == 0:
                print(f"  n = {n} done", flush=True)
    print(f"largest quadrature error estimate of a probability: {worst_err:.1e}")
    return exact


def read_all(path):
    exact = {}
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                continue
            n, k, dl, du = line.split()
            exact[int(n), int(k)] = (float(dl), float(du))
    return exact


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    outdir = os.path.join(here, "out")
    os.makedirs(outdir, exist_ok=True)
    cache = os.path.join(outdir, "durbin_watson_exact.txt")
    exact = read_all(cache) if "--reuse" in sys.argv else compute_all(cache)

    # Independent checks of the inversion.
    print("check at 40 digits (mpmath tanh-sinh): P(d <= computed bound) - 0.05")
    for n, k in [(6, 1), (10, 5), (15, 1), (25, 20), (100, 20), (350, 7), (2000, 20)]:
        lower, upper = bounding_sets(n, k)
        dl, du = exact[n, k]
        print(f"  n={n:4d} k={k:2d}: dL {float(mp_cdf(dl, lower)) - ALPHA:+.1e}"
              f"  dU {float(mp_cdf(du, upper)) - ALPHA:+.1e}")
    rng = np.random.default_rng(19510101)
    samples = 1_000_000
    print(f"simulation check ({samples} draws each, numpy default_rng seed 19510101): "
          "(observed - 0.05)/SE")
    for n, k in [(15, 1), (40, 6)]:
        lower, upper = bounding_sets(n, k)
        dl, du = exact[n, k]
        for lam, d, name in ((lower, dl, "dL"), (upper, du, "dU")):
            hits = 0
            for _ in range(samples // 100000):
                xi2 = rng.standard_normal((100000, lam.size)) ** 2
                hits += int(np.sum(xi2 @ lam <= d * xi2.sum(axis=1)))
            p = hits / samples
            print(f"  n={n} k={k} {name}: {(p - ALPHA) / math.sqrt(ALPHA * (1 - ALPHA) / samples):+.2f}")

    # The quoted rows.
    print("\nquoted rows: computed (3 decimals) - quoted, and the unrounded value")
    worst_q = 0.0
    for n, (ql, qu) in QUOTED.items():
        for k in range(1, 6):
            dl, du = exact[n, k]
            for name, q, v in (("dL", ql[k - 1], dl), ("dU", qu[k - 1], du)):
                diff = round(v, 3) - q
                worst_q = max(worst_q, abs(v - q))
                flag = "" if abs(diff) < 5e-4 else "  <-- differs"
                print(f"  n={n:3d} k={k} {name}: quoted {q:.3f} exact {v:.6f}"
                      f" diff {v - q:+.6f}{flag}")
    print(f"  largest |exact - quoted|: {worst_q:.6f}")

    # Fits.
    poly = {}
    for first, last, centre, scale in POLY_RANGES:
        ns = list(range(first, last + 1))
        for k in range(1, KMAX + 1):
            for side in (0, 1):
                y = np.array([exact[n, k][side] - base(n) for n in ns])
                poly[centre, k, side] = fit_poly(ns, y, centre, scale)
    recip = {}
    for k in range(1, KMAX + 1):
        for side in (0, 1):
            y = np.array([exact[n, k][side] - base(n) for n in RECIP_NS])
            recip[k, side] = fit_recip(RECIP_NS, y)

    check_ns = sorted(set(int(v) for v in np.random.default_rng(2000).integers(501, 2001, 40))
                      - set(RECIP_NS))
    check = {}
    for n in check_ns:
        for k in range(1, KMAX + 1):
            dl, du, _ = exact_bounds(n, k)
            check[n, k] = (dl, du)

    def deviation(form, ns, k, side, source):
        worst, at = 0.0, None
        for n in ns:
            d = base(n) + form(n) - source[n, k][side]
            if abs(d) > abs(worst):
                worst, at = d, n
        return worst, at

    print("\nworst deviation of the fitted forms from the exact bounds (value, at n)")
    print("   k  side   101..200 poly      201..500 poly      501..2000 recip (grid)"
          "   (off-grid)")
    summary = {}
    for k in range(1, KMAX + 1):
        for side, name in ((0, "dL"), (1, "dU")):
            cells = []
            for first, last, centre, _ in POLY_RANGES:
                coef = poly[centre, k, side]
                cells.append(deviation(lambda n: eval_poly(coef, n, centre),
                                       range(first, last + 1), k, side, exact))
            pq = recip[k, side]
            cells.append(deviation(lambda n: eval_recip(pq, n), RECIP_NS, k, side, exact))
            cells.append(deviation(lambda n: eval_recip(pq, n), check_ns, k, side, check))
            summary[k, side] = cells
            print(f"  {k:2d}  {name}  " + "  ".join(f"{w:+.2e} @{at:4d}" for w, at in cells))
    for i, label in enumerate(("101..200", "201..500", "501..2000 grid", "501..2000 off grid")):
        print(f"  overall worst {label}: {max(abs(c[i][0]) for c in summary.values()):.2e}")

    # The quoted k = 1 coefficients against ours and against the exact bounds.
    print("\nk = 1 coefficients: quoted, fitted")
    for name, q, mine in (("a", QUOTED_A1, poly[150, 1, 0]), ("b", QUOTED_B1, poly[150, 1, 1])):
        for j in range(7):
            print(f"  {name}_1,{j}: {q[j]:+.6e}  {mine[j]:+.9e}")
    for name, q, mine in (("(p,q)", QUOTED_PQ1, recip[1, 0]), ("(r,s)", QUOTED_RS1, recip[1, 1])):
        print(f"  {name}: ({q[0]}, {q[1]})  ({mine[0]:.9g}, {mine[1]:.9g})")
    print("bounds from the quoted k = 1 coefficients - exact (worst, at n):")
    for side, name, q in ((0, "dL", QUOTED_A1), (1, "dU", QUOTED_B1)):
        w, at = deviation(lambda n: eval_poly(q, n, 150), range(101, 201), 1, side, exact)
        print(f"  {name} 101..200: {w:+.2e} @{at}")
    for side, name, q in ((0, "dL", QUOTED_PQ1), (1, "dU", QUOTED_RS1)):
        w, at = deviation(lambda n: eval_recip(q, n), RECIP_NS, 1, side, exact)
        print(f"  {name} 501..2000: {w:+.2e} @{at}")
    for n in (101, 150, 200, 501, 1001, 2000):
        dl, du = exact[n, 1]
        if n <= 200:
            ql, qu = eval_poly(QUOTED_A1, n, 150), eval_poly(QUOTED_B1, n, 150)
            ml, mu = eval_poly(poly[150, 1, 0], n, 150), eval_poly(poly[150, 1, 1], n, 150)
        else:
            ql, qu = eval_recip(QUOTED_PQ1, n), eval_recip(QUOTED_RS1, n)
            ml, mu = eval_recip(recip[1, 0], n), eval_recip(recip[1, 1], n)
        b = base(n)
        print(f"  n={n:4d}: exact dL {dl:.6f} quoted form {b + ql:.6f} fitted {b + ml:.6f} |"
              f" exact dU {du:.6f} quoted form {b + qu:.6f} fitted {b + mu:.6f}")

    # The sets written out: the fitted ones, except the quoted k = 1 sets, which are kept.
    used_poly, used_recip = dict(poly), dict(recip)
    used_poly[150, 1, 0], used_poly[150, 1, 1] = QUOTED_A1, QUOTED_B1
    used_recip[1, 0], used_recip[1, 1] = list(QUOTED_PQ1), list(QUOTED_RS1)

    # Steps where one form hands over to the next (k = 1..20, worst).
    def form_value(n, k, side):
        if n <= 100:
            return round(exact[n, k][side], 3)
        for first, last, centre, _ in POLY_RANGES:
            if first <= n <= last:
                return base(n) + eval_poly(used_poly[centre, k, side], n, centre)
        return base(n) + eval_recip(used_recip[k, side], n)
    print("\nlargest |step| of the library's bound where the form changes, against the exact step:")
    for n in (100, 200, 500):
        steps = [(form_value(n + 1, k, s) - form_value(n, k, s))
                 - (exact[n + 1, k][s] - exact[n, k][s])
                 for k in range(1, KMAX + 1) for s in (0, 1) if (n + 1, k) in exact]
        print(f"  {n} -> {n + 1}: {max(abs(v) for v in steps):.2e}")

    write_inc(os.path.join(outdir, "durbin_watson.inc"), exact, used_poly, used_recip, poly,
              recip)
    return 0


def write_inc(path, exact, poly, recip, fitted_poly, fitted_recip):
    def fmt(c):
        return f"{c:.{SIG - 1}e}" if c not in QUOTED_COEFFICIENTS else repr(c)

    def braced(items, per_line, indent="    "):
        """{a, b, ...}, wrapped after per_line items, each line within 100 columns."""
        lines = [", ".join(items[i:i + per_line]) for i in range(0, len(items), per_line)]
        return indent + "{" + (",\n" + indent + " ").join(lines) + "},"

    def commented(items, per_line):
        lines = [", ".join(items[i:i + per_line]) for i in range(0, len(items), per_line)]
        return "    // fitted: " + (",\n    //         ").join(lines) + "\n"

    with open(path, "w") as f:
        f.write(
            "// 5 % bounds of the Durbin-Watson statistic for k = 1..20 regressors besides the\n"
            "// intercept. Made by tools/tables/durbin_watson.py: the 5 % points of the bounding\n"
            "// statistics Σ ν_i ξ_i² / Σ ξ_i² (ν the eigenvalues 2(1 - cos(πj/n)) left after the\n"
            "// intercept, the n - k - 1 smallest for dL and largest for dU) by Imhof's inversion\n"
            "// and Brent's method, accurate to 1e-10 before rounding to three decimals.\n"
            "// Row n - 6 holds n = 6..100, column k - 1 holds k = 1..20; cells with n - k < 5\n"
            "// hold 0 and are never read.\n")
        for name, side in (("kDwLower", 0), ("kDwUpper", 1)):
            f.write(f"constexpr double {name}[95][20] = {{\n")
            for n in range(6, 101):
                vals = [exact[n, k][side] if n - k >= 5 else 0.0 for k in range(1, KMAX + 1)]
                f.write(braced([f"{v:.3f}" for v in vals], 10) + f"  // n = {n}\n")
            f.write("};\n")
        f.write(
            "\n// Beyond the table, with base = 2 + Φ⁻¹(0.05)·√(4/n): for 100 < n <= 200 the bound\n"
            "// is base + Σ_j c_j (n - 150)^j, for 200 < n <= 500 base + Σ_j c_j (n - 350)^j\n"
            "// (j = 0..6, least-squares fits at every n of the range), for n > 500\n"
            "// base + 1/(n·p + q) (least-squares fit at n = 501..2000, step 5). Row k - 1 of each\n"
            "// array holds the coefficients for k regressors. The k = 1 sets for n <= 200 and\n"
            "// n > 500 are the long-standing ones (within 3.3e-5 of the exact bounds); the\n"
            "// fitted sets are given beside them.\n")
        for centre in (150, 350):
            for name, side in (("Lower", 0), ("Upper", 1)):
                f.write(f"constexpr double kDw{name}Poly{centre}[20][7] = {{\n")
                for k in range(1, KMAX + 1):
                    f.write(f"    // k = {k}\n")
                    f.write(braced([fmt(c) for c in poly[centre, k, side]], 4) + "\n")
                    if poly[centre, k, side] != fitted_poly[centre, k, side]:
                        f.write(commented([fmt(c) for c in fitted_poly[centre, k, side]], 4))
                f.write("};\n")
        for name, side in (("Lower", 0), ("Upper", 1)):
            f.write(f"constexpr double kDw{name}Recip[20][2] = {{\n")
            for k in range(1, KMAX + 1):
                f.write(braced([fmt(c) for c in recip[k, side]], 2) + f"  // k = {k}\n")
                if recip[k, side] != fitted_recip[k, side]:
                    f.write(commented([fmt(c) for c in fitted_recip[k, side]], 2))
            f.write("};\n")


if __name__ == "__main__":
    sys.exit(main())
