// Significance levels of the tables and tests.
#pragma once

#include <array>
#include <cstdint>

namespace NMX_statis {

/// The levels of the Kolmogorov-Smirnov table.
enum TSignifLevel : std::uint8_t { Dot20 = 0, Dot15 = 1, Dot10 = 2, Dot05 = 3, Dot01 = 4 };

/// The values of TSignifLevel.
inline constexpr std::array<double, 5> NUMERICSIGNIFLEVEL = {0.2, 0.15, 0.1, 0.05, 0.01};

/// The levels of the Dean-Dixon table.
enum TSignifLevelEx : std::uint8_t {
  Dot001 = 0,
  Dot002 = 1,
  Dot005 = 2,
  Dot010 = 3,
  Dot020 = 4,
  Dot050 = 5,
  Dot100 = 6,
  Dot200 = 7,
  Dot500 = 8
};

/// The values of TSignifLevelEx.
inline constexpr std::array<double, 9> NUMERICSIGLEVEL = {0.001, 0.002, 0.005, 0.01, 0.02,
                                                          0.05,  0.1,   0.2,   0.5};

}  // namespace NMX_statis
