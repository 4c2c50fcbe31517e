#!/usr/bin/python3
"""Worst relative error of nmx's special functions against mpmath at 50 digits.

Builds special_driver.cpp against a built nmx library, evaluates every function over the grids
below both with nmx (through the driver) and with mpmath, and prints a Markdown table: function,
grid, worst error, and the arguments where it occurs. The grids are fixed, so a run gives the
same table again.

Usage (Debian's mpmath; the first python3 on PATH may lack it):
    /usr/bin/python3 tools/accuracy/special_accuracy.py build/release

The argument is a CMake build directory holding libnmx.a (or libnmx.so).
"""

import math
import os
import subprocess
import sys
import tempfile

import mpmath

mpmath.mp.dps = 50
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def build_driver(build_dir):
    lib = None
    for name in ("libnmx.a", "libnmx.so"):
        if os.path.exists(os.path.join(build_dir, name)):
            lib = os.path.join(build_dir, name)
            break
    if lib is None:
        sys.exit("no libnmx.a or libnmx.so in " + build_dir)
    exe = os.path.join(tempfile.mkdtemp(), "special_driver")
    subprocess.run(["c++", "-std=c++20", "-O2", "-ffp-contract=off",
                    "-I" + os.path.join(ROOT, "include"),
                    os.path.join(HERE, "special_driver.cpp"), lib, "-lpthread", "-o", exe],
                   check=True)
    return exe


def run_driver(exe, calls):
    text = "".join(name + " " + " ".join(repr(float(a)) for a in args) + "\n"
                   for name, args in calls)
    out = subprocess.run([exe], input=text, capture_output=True, text=True, check=True).stdout
    return [float(v) for v in out.split()]


def geometric(lo, hi, count):
    """count points from lo to hi, evenly spaced in the logarithm."""
    return [lo * (hi / lo) ** (i / (count - 1)) for i in range(count)]


def linear(lo, hi, count):
    return [lo + (hi - lo) * i / (count - 1) for i in range(count)]


def gamma_p(a, x):
    a, x = mpmath.mpf(a), mpmath.mpf(x)
    try:
        return mpmath.gammainc(a, 0, x, regularized=True)
    except mpmath.libmp.NoConvergence:
        return 1 - mpmath.gammainc(a, x, mpmath.inf, regularized=True)


def beta_i(a, b, x):
    """I_x(a, b) from x^a (1-x)^b / (a B(a, b)) · 2F1(a + b, 1; a + 1; x), a series of positive
    terms, below the mean; by the symmetry I_x(a, b) = 1 - I_(1-x)(b, a) above it (50 digits
    leave room for that difference)."""
    a, b, x = mpmath.mpf(a), mpmath.mpf(b), mpmath.mpf(x)
    if x > (a + 1) / (a + b + 2):
        return 1 - beta_i(b, a, 1 - x)
    front = mpmath.exp(a * mpmath.log(x) + b * mpmath.log(1 - x) - mpmath.log(a) -
                       mpmath.log(mpmath.beta(a, b)))
    return front * mpmath.hyp2f1(a + b, 1, a + 1, x, maxterms=10 ** 6)


def normal_quantile(p):
    """The z with Φ(z) = p, solved at 50 digits in the logarithm of the smaller tail."""
    p = mpmath.mpf(p)
    tail = min(p, 1 - p)
    z0 = -mpmath.sqrt(-2 * mpmath.log(tail)) if tail < 0.1 else mpmath.mpf(-1)
    z = mpmath.findroot(lambda t: mpmath.log(mpmath.ncdf(t)) - mpmath.log(tail), z0)
    return z if p < 0.5 else -z


# Each case: the function name, the grid's description, the relative-error floor (1 makes it
# absolute below magnitude 1), and the argument tuples with their references.
def cases():
    out = []

    x = geometric(1e-300, 1e-3, 60) + linear(0.01, 20, 1999) + geometric(20, 1e300, 60)
    out.append(("LnGamma", "x: 60 points 1e-300..1e-3, step 0.01 on 0.01..20, 60 points "
                "20..1e300; absolute below magnitude 1", 1.0,
                [((v,), mpmath.loggamma(v)) for v in x]))

    shapes = [0.1, 0.5, 1, 2.5, 5, 10, 30, 100, 300, 1000]
    args = []
    for a in shapes:
        for v in sorted(set([a * f for f in (1e-3, 0.01, 0.1, 0.5, 2, 5, 10)] +
                            [a + k * math.sqrt(a) for k in range(-5, 6)] + [a + 1])):
            if v > 0 and gamma_p(a, v) > 1e-300:
                args.append(((v, a), gamma_p(a, v)))
    out.append(("IncompleteGamma", "a in {0.1, 0.5, 1, 2.5, 5, 10, 30, 100, 300, 1000}; "
                "x = a·{1e-3, 0.01, 0.1, 0.5, 2, 5, 10}, a + k√a (k = -5..5), a + 1; where "
                "P > 1e-300", 0.0, args))
    args = []
    for a in [1e4, 1e5, 1e6, 1e7]:
        for v in [a + k * math.sqrt(a) for k in range(-5, 6)] + [a + 1]:
            args.append(((v, a), gamma_p(a, v)))
    out.append(("IncompleteGamma", "a in {1e4, 1e5, 1e6, 1e7}; x = a + k√a (k = -5..5), a + 1",
                0.0, args))

    args = []
    bshapes = [0.5, 1, 2, 5, 10, 50, 100, 1000, 1e4]
    for a in bshapes:
        for b in bshapes:
            mean = a / (a + b)
            sd = math.sqrt(a * b / ((a + b) ** 2 * (a + b + 1)))
            xs = [1e-3, 0.01, 0.1, 0.25, 0.5, 0.75, 0.9, 0.99, 0.999]
            xs += [mean + k * sd for k in (-3, -1, 0, 1, 3)]
            for v in sorted(set(xs)):
                if 0 < v < 1:
                    ref = beta_i(a, b, v)
                    if ref > 1e-300:
                        args.append(((v, a, b), ref))
    out.append(("IncompleteBeta", "a, b in {0.5, 1, 2, 5, 10, 50, 100, 1000, 1e4}; x in {1e-3, "
                "0.01, 0.1, 0.25, 0.5, 0.75, 0.9, 0.99, 0.999} and mean + k·sd (k = 0, ±1, ±3), "
                "where I > 1e-300", 0.0, args))

    lb = [0.01, 0.1, 0.5, 1, 2, 5, 10, 100, 1e4, 1e6]
    out.append(("LnBeta", "a, b in {0.01, 0.1, 0.5, 1, 2, 5, 10, 100, 1e4, 1e6}; absolute "
                "below magnitude 1", 1.0,
                [((a, b), mpmath.log(mpmath.beta(a, b))) for a in lb for b in lb]))

    x = geometric(1e-300, 1e-2, 60) + linear(0.01, 6, 600)
    x = x + [-v for v in x]
    out.append(("Erf", "±x: 60 points 1e-300..0.01, step 0.01 on 0.01..6", 0.0,
                [((v,), mpmath.erf(v)) for v in x]))
    out.append(("ErfApprox", "as Erf; absolute below magnitude 1", 1.0,
                [((v,), mpmath.erf(v)) for v in x]))

    x = linear(-38, 38, 761)
    out.append(("nDistriDensity", "x: step 0.1 on -38..38", 0.0,
                [((v,), mpmath.npdf(v)) for v in x]))
    x = linear(-37.5, 8, 911)
    out.append(("nDistriIntegral", "x: step 0.05 on -37.5..8", 0.0,
                [((v,), mpmath.ncdf(v)) for v in x]))
    p = [10.0 ** -k for k in range(1, 301)]
    out.append(("nDistriQuantile", "p = 10^-k (k = 1..300); relative error in z", 0.0,
                [((v,), normal_quantile(v)) for v in p]))
    p = linear(0.01, 0.99, 99)
    out.append(("nDistriQuantile", "step 0.01 on 0.01..0.99; absolute error in z", 1.0,
                [((v,), normal_quantile(v)) for v in p]))
    p = [1 - 10.0 ** -k for k in range(2, 16)]
    out.append(("nDistriQuantile", "p = 1 - 10^-k (k = 2..15); relative error in z", 0.0,
                [((v,), normal_quantile(v)) for v in p]))

    args = []
    for n in [1, 2, 5, 10, 20, 50, 100, 1000, 10 ** 4, 10 ** 6, 10 ** 8, 2 ** 31 - 1]:
        for k in sorted(set([0, 1, 2, n // 3, n // 2, n - 1, n])):
            if 0 <= k <= n:
                args.append(((n, k), mpmath.log(mpmath.binomial(n, k))))
    out.append(("LnBinomCoeff", "n in {1, 2, 5, 10, 20, 50, 100, 1000, 1e4, 1e6, 1e8, 2^31 - 1}; "
                "k in {0, 1, 2, n/3, n/2, n - 1, n}; absolute below magnitude 1", 1.0, args))

    r = geometric(1e-300, 0.5, 100) + [1 - 10.0 ** -k for k in range(1, 16)]
    r = r + [-v for v in r]
    out.append(("FisherTransform", "±r: 100 points 1e-300..0.5, 1 - 10^-k (k = 1..15)", 0.0,
                [((v,), mpmath.atanh(v)) for v in r]))
    z = geometric(1e-300, 400, 120)
    z = z + [-v for v in z]
    out.append(("FisherTransformInv", "±z: 120 points 1e-300..400", 0.0,
                [((v,), mpmath.tanh(v)) for v in z]))

    args = []
    for beta in [0.5, 1, 2, 3.5, 10, 50]:
        for eta in [1e-3, 1, 1e7]:
            for f in [1e-3, 0.1, 0.5, 1, 1.5, 2, 3]:
                v = eta * f
                b, e, xv = mpmath.mpf(beta), mpmath.mpf(eta), mpmath.mpf(v)
                ref = b / e ** b * xv ** (b - 1) * mpmath.exp(-(xv / e) ** b)
                if ref > 1e-300:
                    args.append(((v, beta, eta), ref))
    out.append(("WeibullDensity", "beta in {0.5, 1, 2, 3.5, 10, 50}; eta in {1e-3, 1, 1e7}; "
                "x = eta·{1e-3, 0.1, 0.5, 1, 1.5, 2, 3}, where f > 1e-300", 0.0, args))

    args = []
    for npop in [10, 100, 1000, 10 ** 6]:
        for p in [0.1, 0.5]:
            m = round(p * npop)
            for ns in [1, npop // 10, npop // 2]:
                ns = max(ns, 1)
                lo, hi = max(0, ns + m - npop), min(m, ns)
                for k in sorted(set([lo, (lo + hi) // 2, hi])):
                    ref = (mpmath.binomial(m, k) * mpmath.binomial(npop - m, ns - k) /
                           mpmath.binomial(npop, ns))
                    if ref > 1e-300:
                        args.append(((p, npop, ns, k), ref))
    out.append(("HyperGeoDistriDensity", "npop in {10, 100, 1000, 1e6}; p in {0.1, 0.5}; "
                "nsample in {1, npop/10, npop/2}; k at both ends and the middle of its range; where "
                "f > 1e-300",
                0.0, args))
    return out


def ks_cases():
    """(n, d) pairs of the exact branch of KSPValue and of its tail approximation."""
    exact, tail = [], []
    for n in [1, 2, 3, 5, 10, 20, 50, 99, 100, 200, 500, 1000]:
        top = 3.76 if n >= 100 else 7.24
        for s in [0.1, 0.3, 0.6, 1, 1.5, 2, 3, 3.7, 5, 7.2]:
            if s <= top and math.sqrt(s / n) < 1:
                exact.append((n, math.sqrt(s / n)))
    for n in [100, 150, 200, 300, 500, 1000, 2000, 5000]:
        for s in linear(3.761, 7.511, 16):
            tail.append((n, math.sqrt(s / n)))
    for n in range(1, 100):
        for s in linear(7.241, 11.741, 10):
            if math.sqrt(s / n) < 1:
                tail.append((n, math.sqrt(s / n)))
    return exact, tail


def r_exact_ks(pairs):
    """P(D_n >= d) from R's exact distribution, or None without Rscript."""
    lines = ["p <- function(n, d) 1 - .Call(stats:::C_pKolmogorov2x, d, as.integer(n))"]
    lines += ['cat(sprintf("%%.17g\\n", p(%d, %r)))' % (n, d) for n, d in pairs]
    with tempfile.NamedTemporaryFile("w", suffix=".R", delete=False) as script:
        script.write("\n".join(lines) + "\n")
    try:
        out = subprocess.run(["Rscript", script.name], capture_output=True, text=True,
                             check=True).stdout
    except (OSError, subprocess.CalledProcessError):
        return None
    finally:
        os.unlink(script.name)
    return [float(v) for v in out.split()]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    exe = build_driver(sys.argv[1])
    print("| function | grid | worst relative error | at |")
    print("| --- | --- | --- | --- |")
    for name, grid, floor, args in cases():
        got = run_driver(exe, [(name, a) for a, _ in args])
        worst, where = 0.0, None
        for (a, ref), g in zip(args, got):
            scale = max(abs(ref), floor)
            err = float(abs(mpmath.mpf(g) - ref) / scale) if scale > 0 else abs(g)
            if math.isnan(g):
                err = math.inf
            if err > worst or where is None:
                worst, where = err, a
        at = ", ".join("%.6g" % v for v in where)
        print("| %s | %s | %.2g | %s |" % (name, grid, worst, at))

    # KSPValue against R's exact distribution (R 4.x, `stats:::C_pKolmogorov2x`), in absolute
    # error: the exact branch is 1 minus a probability, the tail branch an approximation.
    exact, tail = ks_cases()
    for label, pairs in (("exact branch", exact), ("tail approximation", tail)):
        refs = r_exact_ks(pairs)
        if refs is None:
            print("\nKSPValue: no Rscript, not measured")
            return
        got = run_driver(exe, [("KSPValue", p) for p in pairs])
        errs = [abs(g - r) for g, r in zip(got, refs)]
        i = max(range(len(errs)), key=lambda j: errs[j])
        print("| KSPValue, %s | %d pairs (n, d), see ks_cases(); absolute error against R | "
              "%.2g | %d, %.6g |" % (label, len(pairs), errs[i], pairs[i][0], pairs[i][1]))


if __name__ == "__main__":
    main()
