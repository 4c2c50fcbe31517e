#!/usr/bin/python3
"""Accuracy of the distribution functions against mpmath at 50 digits.

Builds driver.cpp against a built library, evaluates the distribution functions of the
statistics module on fixed grids, computes the reference values with mpmath (reference.py) and
prints, per function, the worst relative error in the body (reference >= 1e-5) and in the tails
(1e-300 <= reference < 1e-5), with the arguments where it occurs, as the markdown table of
docs/ACCURACY.md. Points whose reference lies below 1e-300 count in neither column (the library
gives their value, or 0 where it is below the double range, but the requirement stops there),
unless the library's value is NaN or above 2e-300: that counts as an infinite error in the tails.

Quantiles are compared with the exact quantile, which mpmath finds by Newton's method on the
reference distribution function, started from the library's value: the relative error of x, in
the body or the tails by the probability of the smaller tail. An exact quantile below the
smallest double must come out as 0, one above the largest as infinity; one among the subnormal
numbers must be within one step (the smallest double) of it. The discrete quantiles (binomial,
U) are checked against their definition instead: the smallest k with P(X <= k) >= prob, to
1e-14 relative; an error of 0 says it holds at every point.

The Shapiro-Wilk reference is Royston's normalising transformation itself, evaluated in mpmath
with the same coefficients (so it measures the evaluation, not the approximation), and the
exact distribution for n = 3. The U rows beyond 16384 pairs compare with the continuity
corrected normal approximation evaluated in mpmath, which is what the library computes there.

Usage (Debian's mpmath, hence /usr/bin/python3):
    nice -n 19 /usr/bin/python3 tools/accuracy/accuracy.py --build build/release [--only t,u] [-v]
Grids: normal, chi2, t, f, quantiles, binom, u, shapiro_wilk. The full run takes under a
minute; -v prints every point worse than 10 eps.
"""
import argparse
import atexit
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import reference as R  # noqa: E402
from reference import M, mp  # noqa: E402

EPS = 2.0 ** -52
BODY = 1e-5
TAIL_END = 1e-300
DBL_MIN = 2.0 ** -1022
DBL_MAX = float.fromhex("0x1.fffffffffffffp+1023")
ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

DFS = [1, 2, 3, 5, 10, 30, 100, 1000, 10**4, 10**6]
F_DFS = [1, 2, 5, 30, 1000, 10**6]
PROBS = [1e-300, 1e-100, 1e-20, 1e-8, 1e-3, 0.05, 0.3, 0.5, 0.7, 0.95, 1 - 1e-3, 1 - 1e-8,
         1 - 2.0**-53]


def build_driver(build):
    lib = os.path.join(build, "libnmx.a")
    if not os.path.exists(lib):
        sys.exit("no libnmx.a in " + build)
    tmp = tempfile.mkdtemp()
    atexit.register(shutil.rmtree, tmp, True)
    exe = os.path.join(tmp, "nmx_accuracy_driver")
    src = os.path.join(ROOT, "tools", "accuracy", "driver.cpp")
    subprocess.run(["c++", "-std=c++20", "-O2", "-ffp-contract=off",
                    "-I" + os.path.join(ROOT, "include"), "-I" + os.path.join(ROOT, "src"),
                    src, lib, "-lpthread", "-o", exe], check=True)
    return exe


def run_driver(exe, calls):
    text = "".join(" ".join([c[0]] + [float(a).hex() for a in c[1]]) + "\n" for c in calls)
    out = subprocess.run([exe], input=text, capture_output=True, text=True, check=True).stdout
    return [[float(v) for v in line.split()] for line in out.splitlines()]


# --- grids ----------------------------------------------------------------------------------
# Each grid yields (driver function, arguments, reference); the reference is a function giving
# the mpmath value, or a tuple that main() resolves with the library's result at hand.

def grid_normal():
    for x in [-38, -20, -5, -1, -1e-10, 0, 1e-10, 0.5, 1, 2, 5, 8, 10, 20, 26, 30, 37]:
        yield "normal_upper", (x,), lambda x=x: R.normal_up(x)
    qs = [10.0 ** -k for k in range(1, 301, 3)] + [0.25, 0.3, 0.45, 0.5 - 1e-10, 0.5, 0.55,
                                                   0.7, 0.9, 0.99, 1 - 1e-10, 1 - 2.0**-53]
    for q in qs:
        yield "normal_upper_inv", (q,), ("normal_upper_inv", q)


def grid_chi2():
    rel = [1e-20, 1e-5, 0.01, 0.1, 0.5, 0.9, 0.99, 1, 1.01, 1.1, 1.5, 2, 3, 5, 10, 50, 100]
    for df in DFS:
        xs = sorted(set([1e-320, 1e-300, 1e-100] + [float(r * df) for r in rel]))
        for x in xs:
            yield "chi2_cdf", (x, df), lambda x=x, df=df: R.chi2_cdf(x, df)
            yield "chi2_upper", (x, df), lambda x=x, df=df: R.chi2_up(x, df)
            yield "chi2_pdf", (x, df), lambda x=x, df=df: R.chi2_pdf(x, df)


def grid_t():
    mags = [0, 1e-300, 1e-20, 1e-5, 0.01, 0.1, 0.5, 1, 1.5, 2, 3, 5, 10, 30, 100, 1e3, 1e5, 1e10,
            1e50, 1e100, 1e300]
    for df in DFS:
        for m in mags:
            for x in ([m, -m] if m else [0.0]):
                yield "t_cdf", (x, df), lambda x=x, df=df: R.t_cdf(x, df)
                yield "t_upper", (x, df), lambda x=x, df=df: R.t_up(x, df)
                yield "t_pdf", (x, df), lambda x=x, df=df: R.t_pdf(x, df)


def grid_f():
    xs = [1e-320, 1e-300, 1e-20, 1e-5, 0.01, 0.1, 0.5, 0.9, 1, 1.1, 2, 5, 10, 100, 1e5, 1e10, 1e50, 1e300]
    for m in F_DFS:
        for n in F_DFS:
            for x in xs + ([1.7e308] if m > n else []):
                yield "f_cdf", (x, m, n), lambda x=x, m=m, n=n: R.f_cdf(x, m, n)
                yield "f_upper", (x, m, n), lambda x=x, m=m, n=n: R.f_up(x, m, n)
                yield "f_pdf", (x, m, n), lambda x=x, m=m, n=n: R.f_pdf(x, m, n)


def grid_quantiles():
    for df in DFS:
        for p in PROBS:
            yield "chi2_quantile", (p, df), ("chi2_quantile", p, (df,))
            yield "t_quantile", (p, df), ("t_quantile", p, (df,))
    for m in F_DFS:
        for n in F_DFS:
            for p in PROBS:
                yield "f_quantile", (p, m, n), ("f_quantile", p, (m, n))
    # Quantiles among the subnormal numbers and next to half the smallest one.
    for p in [1e-160, 1e-162, 2.1e-162, 2.3e-162]:
        yield "chi2_quantile", (p, 1), ("chi2_quantile", p, (1,))
        yield "f_quantile", (p * p, 2, 1), ("f_quantile", p * p, (2, 1))
        yield "f_quantile", (p, 1, 1), ("f_quantile", p, (1, 1))
        yield "f_quantile", (p, 1, 1000), ("f_quantile", p, (1, 1000))
    # m·x/n far below 1e-280 while the quantile is a normal double, and the tail of F beyond
    # the point where n/(n + m·x) leaves the normal range.
    for p in [1e-140, 1e-150, 1e-300]:
        yield "f_quantile", (p, 1, 10**6), ("f_quantile", p, (1, 10**6))
        yield "f_quantile", (p / 1000, 1, 2**31 - 1), ("f_quantile", p / 1000, (1, 2**31 - 1))
    for p in [1e-280, 1e-300, 1e-320]:
        yield "f_quantile", (p, 2, 10**9), ("f_quantile", p, (2, 10**9))


BINOM = [(1, [0.3]), (5, [0.5, 0.01]), (20, [1e-10, 0.3, 0.9]), (100, [0.01, 0.5, 1 - 1e-10]),
         (1000, [0.3, 0.999]), (10**6, [1e-5, 0.5])]
QUANTILE_PROBS = [0, 1e-300, 1e-10, 0.01, 0.3, 0.5, 0.7, 0.99, 1 - 1e-10, 1]


def binom_ks(n, p):
    mean = n * p
    sd = (n * p * (1 - p)) ** 0.5
    ks = {0, 1, n - 1, n, int(mean)}
    for z in [-40, -10, -3, -1, 1, 3, 10, 40]:
        ks.add(int(mean + z * sd))
    return sorted(k for k in ks if 0 <= k <= n)


def grid_binom():
    for n, ps in BINOM:
        for p in ps:
            for k in binom_ks(n, p):
                yield "binom_pdf", (n, p, k), lambda n=n, p=p, k=k: R.binom_pdf(n, p, k)
                yield "binom_cdf", (n, p, k), lambda n=n, p=p, k=k: R.binom_cdf(n, p, k)
            if n <= 1000:
                for prob in QUANTILE_PROBS:
                    yield "binom_quantile", (n, p, prob), ("binom_quantile", n, p, prob)


# Exact sizes (n1·n2 <= 16384) and, after them, sizes of the normal approximation.
U_SIZES = [(1, 1), (3, 5), (10, 10), (4, 60), (20, 30), (50, 50), (100, 120), (128, 128),
           (5, 3000), (129, 128), (300, 500), (2000, 3000)]


def grid_u():
    for n1, n2 in U_SIZES:
        pairs = n1 * n2
        us = {0, 1, 2, pairs // 10, pairs // 4, pairs // 2 - 1, pairs // 2, pairs // 2 + 1,
              3 * pairs // 4, pairs - 2, pairs - 1, pairs}
        exact = pairs <= 16384
        for u in sorted(v for v in us if 0 <= v <= pairs):
            for kind in ("pmf", "cdf"):
                name = "u_" + kind + ("" if exact else "_normal")
                yield name, (n1, n2, u), ("u", kind, n1, n2, u)
        for prob in QUANTILE_PROBS + [0.05, 0.95]:
            yield "u_quantile", (n1, n2, prob), ("u_quantile", n1, n2, prob)


def grid_shapiro_wilk():
    for n in [3, 4, 7, 11, 12, 50, 500, 5000]:
        if n == 3:
            ws = [0.75 + 2.0**-40, 0.7500001, 0.76, 0.8, 0.9, 0.99, 0.999999, 1 - 2.0**-50]
        else:
            ws = [0.1, 0.3, 0.6, 0.8, 0.9, 0.95, 0.99, 0.999, 0.99999]
        for w in ws:
            for mode in (0, 1):
                yield "shapiro_wilk", (w, n, mode), \
                    lambda w=w, n=n, mode=mode: R.shapiro_wilk(w, n, mode)


GRIDS = {"normal": grid_normal, "chi2": grid_chi2, "t": grid_t, "f": grid_f,
         "quantiles": grid_quantiles, "binom": grid_binom, "u": grid_u,
         "shapiro_wilk": grid_shapiro_wilk}

# The rows of the table: the library's function, and the grid in words.
ROWS = {
    "normal_upper": ("detail::NormalUpper", "x in {±1e-10, 0, ±0.5, ±1, 2, ±5, 8, 10, ±20, 26, "
                     "30, 37, -38}"),
    "normal_upper_inv": ("detail::NormalUpperInv", "q = 10^-k (k = 1, 4, ..., 298), 0.25..0.99, "
                         "1 - 1e-10, 1 - 2^-53; error of z"),
    "chi2_cdf": ("chi2DistriIntegral", "df in {1, 2, 3, 5, 10, 30, 100, 1e3, 1e4, 1e6}; x = 1e-320, "
                 "1e-300, 1e-100 and df·{1e-20, 1e-5, 0.01, ..., 0.99, 1, 1.01, ..., 100}"),
    "chi2_upper": ("detail::Chi2Upper", "as chi2DistriIntegral"),
    "chi2_pdf": ("Chi2DistriDensity", "as chi2DistriIntegral"),
    "chi2_quantile": ("chi2DistriQuantile", "df as above; p in {1e-300, 1e-100, 1e-20, 1e-8, "
                      "1e-3, 0.05, 0.3, 0.5, 0.7, 0.95} and 1 - {1e-3, 1e-8, 2^-53}, and for "
                      "df = 1 where x is subnormal; error of x"),
    "t_cdf": ("tDistriIntegral", "df as chi2; ±x in {0, 1e-300, 1e-20, 1e-5, 0.01, ..., 100, 1e3, "
              "1e5, 1e10, 1e50, 1e100, 1e300}"),
    "t_upper": ("detail::TUpper", "as tDistriIntegral"),
    "t_pdf": ("tDistriDensity", "as tDistriIntegral"),
    "t_quantile": ("tDistriQuantile", "df, p as chi2DistriQuantile; error of t"),
    "f_cdf": ("FDistriIntegral", "df1, df2 in {1, 2, 5, 30, 1e3, 1e6}; x in {1e-320, 1e-300, 1e-20, "
              "1e-5, 0.01, ..., 1e5, 1e10, 1e50, 1e300} and 1.7e308 for df1 > df2"),
    "f_upper": ("detail::FUpper", "as FDistriIntegral"),
    "f_pdf": ("FDistriDensity", "as FDistriIntegral"),
    "f_quantile": ("FDistriQuantile", "df1, df2 as FDistriIntegral, p as chi2DistriQuantile; "
                   "and where x or m·x/n is subnormal; error of x"),
    "binom_pdf": ("BinomDistriDensity", "(n, p) in (1, 0.3), (5, 0.5), (5, 0.01), (20, 1e-10), "
                  "(20, 0.3), (20, 0.9), (100, 0.01), (100, 0.5), (100, 1 - 1e-10), (1e3, 0.3), "
                  "(1e3, 0.999), (1e6, 1e-5), (1e6, 0.5); k = 0, 1, n - 1, n, mean + z·sd "
                  "(z = 0, ±1, ±3, ±10, ±40)"),
    "binom_cdf": ("BinomDistriIntegral", "as BinomDistriDensity"),
    "binom_quantile": ("BinomDistriQuantile", "(n, p) as above up to n = 1000; prob in {0, "
                       "1e-300, 1e-10, 0.01, 0.3, 0.5, 0.7, 0.99, 1 - 1e-10, 1}; error of "
                       "Achieved against P(X <= k)"),
    "u_pmf": ("UDistriDensity", "(n1, n2) in (1, 1), (3, 5), (10, 10), (4, 60), (20, 30), "
              "(50, 50), (100, 120), (128, 128), (5, 3000); u = 0, 1, 2, mn/10, mn/4, mn/2 ± 1, "
              "mn/2, 3mn/4, mn - 2, mn - 1, mn; against exact counts"),
    "u_cdf": ("UDistriIntegral", "as UDistriDensity"),
    "u_pmf_normal": ("UDistriDensity, beyond 16384 pairs", "(n1, n2) in (129, 128), (300, 500), "
                     "(2000, 3000); u as above; against the normal approximation"),
    "u_cdf_normal": ("UDistriIntegral, beyond 16384 pairs", "as the row above"),
    "u_quantile": ("UDistriQuantile", "all sizes above; p as BinomDistriQuantile and 0.05, 0.95"),
    "shapiro_wilk": ("ShapiroWilkIntegral", "n = 3: W in 0.75 + {2^-40, 1e-7}, 0.76, 0.8, 0.9, "
                     "0.99, 0.999999, 1 - 2^-50; n in {4, 7, 11, 12, 50, 500, 5000}: W in {0.1, "
                     "0.3, 0.6, 0.8, 0.9, 0.95, 0.99, 0.999, 0.99999}; both modes"),
}


# --- references that need the library's value ------------------------------------------------

def quantile_exact(kind, p, args, ours):
    """The exact quantile, by Newton's method from the library's value; for a library value of
    0 or infinity, None when it is right (the exact value lies beyond the double range), else
    mpmath's infinity."""
    p = M(p)
    tail = min(p, 1 - p)
    lower = p <= M(1) / 2
    if kind == "t_quantile":
        if p == M(1) / 2:
            return M(0)
        df = args[0]
        # By symmetry: the positive quantile of the smaller tail, whose upper tail it is.
        up = lambda x: R.t_up(x, df)
        if abs(ours) == float("inf"):
            return None if up(M(DBL_MAX)) > tail else mp.inf
        t = R.tail_root(up, lambda x: R.t_pdf(x, df), tail, abs(ours) or 1, False)
        return -t if p < M(1) / 2 else t
    if kind == "chi2_quantile":
        df = args[0]
        lo, up = (lambda x: R.chi2_cdf(x, df)), (lambda x: R.chi2_up(x, df))
        dens = lambda x: R.chi2_pdf(x, df)
    else:
        m, n = args
        lo, up = (lambda x: R.f_cdf(x, m, n)), (lambda x: R.f_up(x, m, n))
        dens = lambda x: R.f_pdf(x, m, n)
    fn = lo if lower else up
    if ours == 0:
        # Right when the quantile lies below half the smallest subnormal.
        return None if lo(M(2) ** -1075) >= p else mp.inf
    if ours == float("inf"):
        return None if up(M(DBL_MAX)) >= 1 - p else mp.inf
    return R.tail_root(fn, dens, tail, ours, lower)


def quantile_error(ours, exact):
    if exact is None:
        return 0.0
    if exact == mp.inf:
        return float("inf")  # 0 or infinity where the quantile is a double
    if exact == 0:
        return abs(ours)
    if abs(exact) < DBL_MIN:
        # A subnormal quantile (or 0 below them) must be within one step of the smallest double.
        return 0.0 if abs(M(ours) - exact) <= M(2) ** -1074 else float("inf")
    return float(abs(M(ours) - exact) / abs(exact))


def u_counts(cache, n1, n2):
    """The numbers of arrangements with U = 0, 1, ..., m·n, and their total C(m + n, m), from
    the generating function Π_j (1 - q^(n+j))/(1 - q^j) in integers."""
    if (n1, n2) not in cache:
        m, n = min(n1, n2), max(n1, n2)
        cut = m * n
        c = [0] * (cut + 1)
        c[0] = 1
        for j in range(1, m + 1):
            for u in range(cut, n + j - 1, -1):
                c[u] -= c[u - n - j]
            for u in range(j, cut + 1):
                c[u] += c[u - j]
        cum = []
        s = 0
        for v in c:
            s += v
            cum.append(s)
        cache[(n1, n2)] = (c, cum, s)
    return cache[(n1, n2)]


class Checker:
    """Resolves the references that need the library's value and gives the error of a point,
    with the magnitude that decides body or tail."""

    def __init__(self):
        self.ucache = {}

    def u_tails(self, n1, n2, u):
        """P(U <= u) and P(U > u), each to 50 digits."""
        if u < 0:
            return M(0), M(1)
        if u >= n1 * n2:
            return M(1), M(0)
        if n1 * n2 > 16384:
            return R.u_normal(n1, n2, u, "cdf"), R.u_normal(n1, n2, u, "upper")
        _, cum, total = u_counts(self.ucache, n1, n2)
        return mp.mpf(cum[u]) / total, mp.mpf(total - cum[u]) / total

    @staticmethod
    def discrete_quantile(k, prob, tails, achieved=None):
        """Error 0 when k is the smallest value with P(X <= k) >= prob (to 1e-14 relative, as
        upper tails above 1/2, which keep their digits there), else infinity; with Achieved,
        its error against P(X <= k). tails(k) gives P(X <= k) and P(X > k)."""
        prob = M(prob)
        (fk, uk), (fprev, uprev) = tails(k), tails(k - 1)
        tol = M(10) ** -14
        if prob == 0:
            ok = k == 0
        elif prob <= M(1) / 2:
            ok = fk >= prob * (1 - tol) and fprev < prob * (1 + tol)
        else:
            q = 1 - prob
            ok = uk <= q * (1 + tol) and uprev > q * (1 - tol)
        if not ok:
            return float("inf"), fk
        if achieved is None:
            return 0.0, min(prob, 1 - prob)
        return rel_err(achieved, fk), fk

    def error(self, name, ref, out):
        """(error, magnitude, reference) of one point; magnitude None excludes it."""
        ours = out[-1]
        if callable(ref):
            exact = ref()
            return rel_err(ours, exact), abs(exact), exact
        kind = ref[0]
        if kind in ("chi2_quantile", "t_quantile", "f_quantile"):
            _, p, qargs = ref
            exact = quantile_exact(kind, p, qargs, ours)
            return quantile_error(ours, exact), min(M(p), 1 - M(p)), exact
        if kind == "normal_upper_inv":
            q = ref[1]
            exact = R.normal_up_inv(q, ours)
            return quantile_error(ours, exact), min(M(q), 1 - M(q)), exact
        if kind == "u":
            _, what, n1, n2, u = ref
            if what == "cdf":
                exact = self.u_tails(n1, n2, u)[0]
            elif n1 * n2 > 16384:
                exact = R.u_normal(n1, n2, u, "pmf")
            else:
                c, _, total = u_counts(self.ucache, n1, n2)
                exact = mp.mpf(c[u]) / total
            return rel_err(ours, exact), exact, exact
        if kind == "u_quantile":
            _, n1, n2, prob = ref
            err, mag = self.discrete_quantile(int(ours), prob,
                                              lambda k: self.u_tails(n1, n2, k))
            return err, mag, mag
        if kind == "binom_quantile":
            _, n, p, prob = ref
            achieved, k = out
            if prob == 1:
                ok = k == (n if p > 0 else 0) and achieved == 1
                return (0.0 if ok else float("inf")), M(1), M(1)
            err, fk = self.discrete_quantile(
                int(k), prob, lambda j: (R.binom_cdf(n, p, j), R.binom_up(n, p, j)), achieved)
            return err, fk, fk
        raise ValueError(kind)


def rel_err(ours, ref):
    ref = M(ref)
    if ref == 0:
        return 0.0 if ours == 0 else float("inf")
    return float(abs(M(ours) - ref) / abs(ref))


class Worst:
    """The largest relative error in the body and in the tails, with where it occurred."""

    def __init__(self):
        self.points = 0
        self.body = (0.0, None)
        self.tail = (0.0, None)

    def add(self, err, mag, where):
        if mag >= BODY or mag == 0:
            self.points += 1
            if self.body[1] is None or err > self.body[0]:
                self.body = (err, where)
        elif mag >= TAIL_END:
            self.points += 1
            if self.tail[1] is None or err > self.tail[0]:
                self.tail = (err, where)


def fmt_num(v):
    return "%d" % v if v == int(v) and abs(v) < 1e7 else repr(float(v))


def fmt(err, where):
    if where is None:
        return "-", "-"
    if err == 0:
        return "0", "everywhere"
    return "%.1e" % err, where


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--only", default=",".join(GRIDS))
    ap.add_argument("-v", action="store_true", help="print every point worse than 10 eps")
    args = ap.parse_args()
    exe = build_driver(args.build)
    checker = Checker()
    results = {}
    for g in args.only.split(","):
        calls = list(GRIDS[g]())
        outs = run_driver(exe, [(c[0].replace("_normal", ""), c[1]) for c in calls])
        for (name, a, ref), out in zip(calls, outs):
            where = "(" + ", ".join(fmt_num(v) for v in a) + ")"
            err, mag, exact = checker.error(name, ref, out)
            if mag is not None and 0 < mag < TAIL_END and not abs(out[-1]) <= 2 * TAIL_END:
                # Below the range of the requirement, but NaN or a value far off is a fault.
                err, mag = float("inf"), M(TAIL_END)
            counted = mag is None or mag == 0 or mag >= TAIL_END
            results.setdefault(name, Worst()).add(err, mag if mag is not None else M(1), where)
            if args.v and counted and err > 10 * EPS:
                print("  %s%s: %r vs %s (%.1f eps)" % (name, where, out[-1],
                                                       mp.nstr(exact, 17) if exact is not None
                                                       else "beyond the doubles", err / EPS))
    print("| function | grid | worst relative error, body | where | worst, tails | where |")
    print("| --- | --- | --- | --- | --- | --- |")
    points = 0
    for name in ROWS:
        if name not in results:
            continue
        w = results[name]
        points += w.points
        func, grid = ROWS[name]
        b, t = fmt(*w.body), fmt(*w.tail)
        print("| %s | %s | %s | %s | %s | %s |" % (func, grid, b[0], b[1], t[0], t[1]))
    print("\n%d points." % points)


if __name__ == "__main__":
    main()
