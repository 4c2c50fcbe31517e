// The Daubechies scaling filters of orders 1 to 3, correctly rounded to extended precision.
#pragma once

#include <array>

namespace NMX_wavelet::detail {

/// h[0..2K-1] of order K at index K - 1, zero-filled to six taps. Σh = √2, Σh² = 1 and
/// Σ h[k]·h[k+2m] = 0 for m >= 1. The digits come from the closed forms, with s = √(5 + 2√10):
///   K = 1: 1/√2, 1/√2
///   K = 2: (1 + √3, 3 + √3, 3 - √3, 1 - √3)/(4√2)
///   K = 3: (1 + √10 + s, 5 + √10 + 3s, 10 - 2√10 + 2s, 10 - 2√10 - 2s, 5 + √10 - 3s,
///           1 + √10 - s)/(16√2)
/// evaluated to 40 digits (Python's decimal module) and given to 30, so that the compiler rounds
/// each once, to the nearest long double.
inline constexpr std::array<std::array<long double, 6>, 3> kDaubechiesLP = {{
    {7.07106781186547524400844362105e-1L, 7.07106781186547524400844362105e-1L, 0.0L, 0.0L, 0.0L,
     0.0L},
    {4.82962913144534143374871599864e-1L, 8.36516303737807905575293780917e-1L,
     2.24143868042013381025972762240e-1L, -1.29409522551260381174449418812e-1L, 0.0L, 0.0L},
    {3.32670552950082615998511589139e-1L, 8.06891509311092576494493604089e-1L,
     4.59877502118491570095151942148e-1L, -1.35011020010254588696389906699e-1L,
     -8.54412738820266616928191691818e-2L, 3.52262918857095366027406647155e-2L},
}};

}  // namespace NMX_wavelet::detail
