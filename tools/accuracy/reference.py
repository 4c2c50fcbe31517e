# mpmath references (50 significant digits) for the distribution functions.
import mpmath as mp
mp.mp.dps = 50
M = mp.mpf
DIGITS = 50

def _lnbeta(a, b):
    return mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b)

def _ibeta_series(a, b, x, y):
    # I_x(a, b) = x^a y^b / (a B(a, b)) * sum_n (a+b)_n/(a+1)_n x^n (positive terms).
    pre = mp.exp(a * mp.log(x) + b * mp.log(y) - _lnbeta(a, b)) / a
    s = t = M(1); n = 0
    eps = M(2) ** (-mp.mp.prec - 10)
    while True:
        t *= (a + b + n) * x / (a + 1 + n); n += 1; s += t
        if t < s * eps and (a + b + n) * x < (a + 1 + n): break
    return pre * s

def _with_complement(f, want_complement):
    """f() gives S at the current precision; returns S or 1 - S with DIGITS correct digits."""
    if not want_complement:
        return +f()
    extra = 0
    while True:
        with mp.workdps(DIGITS + 10 + extra):
            s = f(); c = 1 - s
            if c != 0:
                lost = max(0, int(-mp.log10(abs(c))) + 1)
                if lost <= extra: return +c
                extra = lost + 10
            else:
                extra = extra * 2 + 50
            if extra > 5000: return M(0)

def ibeta(a, b, x, upper=False, y=None):
    """I_x(a, b), or 1 - I_x(a, b) when upper. x is an mpf or a function giving (x, y) at the
    working precision (so that a complement can be taken at a higher one)."""
    a = M(a); b = M(b)
    if callable(x):
        xy = x
    else:
        x0 = M(x); y0 = 1 - x0 if y is None else M(y)
        xy = lambda: (x0, y0)
    x, y = xy()
    if x <= 0: return M(1) if upper else M(0)
    if y <= 0: return M(0) if upper else M(1)
    # The orientation whose series needs fewer terms: they rise while (a+b+n)x > a+1+n, then
    # fall by about x a term.
    def cost(a, b, x, y):
        return max(0, ((a + b) * x - a - 1) / y) + 60 / -mp.log1p(-y)
    if cost(a, b, x, y) <= cost(b, a, y, x):
        return _with_complement(lambda: _ibeta_series(a, b, *xy()), upper)
    return _with_complement(lambda: _ibeta_series(b, a, *reversed(xy())), not upper)

def _gamma_series(a, x):
    pre = mp.exp(a * mp.log(x) - x - mp.loggamma(a + 1))
    s = t = M(1); n = 0
    eps = M(2) ** (-mp.mp.prec - 10)
    while True:
        n += 1; t *= x / (a + n); s += t
        if t < s * eps and x < a + n: break
    return pre * s

def gamma_p(a, x):
    a = M(a); x = M(x)
    if x <= 0: return M(0)
    if x < a + 1: return _gamma_series(a, x)
    return _with_complement(lambda: mp.gammainc(a, x, mp.inf, regularized=True), True)

def gamma_q(a, x):
    a = M(a); x = M(x)
    if x <= 0: return M(1)
    if x < a + 1: return _with_complement(lambda: _gamma_series(a, x), True)
    return mp.gammainc(a, x, mp.inf, regularized=True)

def chi2_cdf(x, df): return gamma_p(M(df) / 2, M(x) / 2)
def chi2_up(x, df): return gamma_q(M(df) / 2, M(x) / 2)
def chi2_pdf(x, df):
    a = M(df) / 2; x = M(x)
    if x <= 0: return M(0)
    return mp.exp((a - 1) * mp.log(x) - x / 2 - a * mp.log(2) - mp.loggamma(a))

def t_up(x, df):
    """P(T > x): I_z(n/2, 1/2)/2 for x > 0 with z = n/(n + x^2), else 1/2 + (1 - I_z)/2."""
    x = M(x); n = M(df)
    if x == 0: return M(1) / 2
    xy = lambda: (n / (n + x * x), x * x / (n + x * x))
    if x > 0: return ibeta(n / 2, M(1) / 2, xy) / 2
    return M(1) / 2 + ibeta(n / 2, M(1) / 2, xy, True) / 2
def t_cdf(x, df): return t_up(-M(x), df)
def t_pdf(x, df):
    n = M(df); x = M(x)
    return mp.exp(mp.loggamma((n + 1) / 2) - mp.loggamma(n / 2) - mp.log(n * mp.pi) / 2
                  - (n + 1) / 2 * mp.log1p(x * x / n))

def f_cdf(x, m, n, upper=False):
    x = M(x); m = M(m); n = M(n)
    if x <= 0: return M(1) if upper else M(0)
    return ibeta(m / 2, n / 2, lambda: (m * x / (n + m * x), n / (n + m * x)), upper)
def f_up(x, m, n): return f_cdf(x, m, n, True)
def f_pdf(x, m, n):
    x = M(x); m = M(m); n = M(n)
    if x <= 0: return M(0)
    return mp.exp((m / 2) * mp.log(m / n) + (m / 2 - 1) * mp.log(x)
                  - (m + n) / 2 * mp.log1p(m * x / n) - _lnbeta(m / 2, n / 2))

def normal_up(x): return mp.erfc(M(x) / mp.sqrt(2)) / 2

def tail_root(tail, density, target, x0, rising):
    """The x > 0 with tail(x) = target, by Newton's method on ln tail(x) over ln x from a close
    start x0; tail rises with x when rising (a lower tail), else falls (an upper tail)."""
    target = M(target)
    u = mp.log(M(x0))
    sign = 1 if rising else -1
    for _ in range(200):
        x = mp.exp(u)
        t = tail(x)
        h = mp.log(t) - mp.log(target)
        slope = sign * x * density(x) / t
        du = -h / slope
        du = max(min(du, M(20)), M(-20))
        u += du
        if abs(du) < M(10) ** -45:
            return mp.exp(u)
    raise ArithmeticError("no convergence")

def normal_up_inv(q, z0):
    """The z with P(Z > z) = q, by Newton's method from z0."""
    q = M(q); z = M(z0)
    for _ in range(200):
        step = (normal_up(z) - q) / mp.npdf(z)
        z += step
        if abs(step) < M(10) ** -45 * max(abs(z), M(10) ** -300):
            return z
    raise ArithmeticError("no convergence")

def binom_pdf(n, p, k):
    p = M(p)
    return mp.binomial(n, k) * p ** k * (1 - p) ** (n - k)

def binom_up(n, p, k):
    """P(X > k) = 1 - I_(1-p)(n - k, k + 1), directly."""
    if k < 0: return M(1)
    if k >= n: return M(0)
    p = M(p)
    return ibeta(n - k, k + 1, lambda: (1 - p, p), True)

def binom_cdf(n, p, k):
    """P(X <= k) = I_(1-p)(n - k, k + 1)."""
    if k < 0: return M(0)
    if k >= n: return M(1)
    p = M(p)
    return ibeta(n - k, k + 1, lambda: (1 - p, p))

def shapiro_wilk(w, n, mode):
    """Royston's approximation evaluated at 50 digits (exact for n = 3); mode 1: upper tail.
    The coefficients are taken as the doubles nearest to the published decimals, as in the
    library, so that the comparison measures the evaluation."""
    w = M(w)
    if n == 3:
        lower = 6 / mp.pi * (mp.asin(mp.sqrt(w)) - mp.pi / 3)
        return 1 - lower if mode else lower
    y = mp.log(1 - w)
    poly = lambda c, v: sum(M(float(ci)) * v ** i for i, ci in enumerate(c))
    if n <= 11:
        gamma = poly(["-2.273", "0.459"], n)
        if y >= gamma: return M(mode)
        y = -mp.log(gamma - y)
        m = poly(["0.544", "-0.39978", "0.025054", "-6.714e-4"], n)
        s = mp.exp(poly(["1.3822", "-0.77857", "0.062767", "-0.0020322"], n))
    else:
        v = mp.log(n)
        m = poly(["-1.5861", "-0.31082", "-0.083751", "0.0038915"], v)
        s = mp.exp(poly(["-0.4803", "-0.082676", "0.0030302"], v))
    z = (y - m) / s
    return mp.erfc(-z / mp.sqrt(2)) / 2 if mode else mp.erfc(z / mp.sqrt(2)) / 2

def u_normal(n1, n2, u, kind):
    """The normal approximation of U with continuity correction, as the library uses it beyond
    its exact range: P(U <= u) (kind "cdf"), P(U > u) (kind "upper") or the mass of
    [u - 1/2, u + 1/2] (kind "pmf"), this from the tail it lies in."""
    pairs = M(n1) * n2
    mean = pairs / 2
    sd = mp.sqrt(pairs * (n1 + n2 + 1) / 12)
    cdf = lambda v: mp.ncdf((v + M(1) / 2 - mean) / sd)
    upper = lambda v: mp.ncdf(-(v + M(1) / 2 - mean) / sd)
    u = M(u)
    if kind == "cdf":
        return cdf(u)
    if kind == "upper":
        return upper(u)
    return cdf(u) - cdf(u - 1) if u <= mean else upper(u - 1) - upper(u)
