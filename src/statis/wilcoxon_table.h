// The exact critical values of Wilcoxon's signed-rank statistic.
#pragma once

namespace NMX_statis::detail {

// The two-sided levels of the table, strongest last.
inline constexpr double kWilcoxonLevels[5] = {0.1, 0.05, 0.02, 0.01, 0.001};

// For 8 <= n <= 100 and LevelIx 0..4: the largest t >= 0 with 2·P(W <= t) <= α (α the level)
// over the 2^n equally likely sign patterns of n observations, or 0 when no t qualifies. The
// counts of patterns are exact integers. -1 outside the table.
int WilcoxonSRTable(int n, int LevelIx);

}  // namespace NMX_statis::detail
