// Builders shared by the data table tests: a table from rows of values, and a log of its
// notifications.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "nmx/datatable/datatable.h"

namespace nmx_test {

/// The numbers separated by commas.
inline std::string Joined(std::initializer_list<int> Numbers) {
  std::string Out;
  for (const int N : Numbers) {
    if (!Out.empty()) Out += ',';
    Out += std::to_string(N);
  }
  return Out;
}

/// Records the table's notifications in the order they come: C change, S setup, N names,
/// A attributes, X cell states, R resize (with its four counts), E sort exchange.
struct EventLog {
  explicit EventLog(NMX_datatable::TDataTable& T) {
    T.OnChange = [this, &T](NMX_platform::TObject* S) { Note(S, &T, "C"); };
    T.OnChangeSetup = [this, &T](NMX_platform::TObject* S) { Note(S, &T, "S"); };
    T.OnChangeNames = [this, &T](NMX_platform::TObject* S) { Note(S, &T, "N"); };
    T.OnChangeAttrib = [this, &T](NMX_platform::TObject* S) { Note(S, &T, "A"); };
    T.OnChangeCellState = [this, &T](NMX_platform::TObject* S) { Note(S, &T, "X"); };
    T.OnResize = [this, &T](NMX_platform::TObject* S, int Oc, int Or, int Nc, int Nr) {
      Note(S, &T, "R(" + Joined({Oc, Or, Nc, Nr}) + ")");
    };
  }
  void Note(NMX_platform::TObject* Sender, NMX_datatable::TDataTable* T, const std::string& What) {
    EXPECT_EQ(Sender, T);
    Calls += What;
  }
  std::string Calls;
};

/// A table of the given rows (each the values of its columns), states and handlers untouched.
inline void SetRows(NMX_datatable::TDataTable& T, const std::vector<std::vector<double>>& Rows) {
  T.Resize(static_cast<int>(Rows[0].size()), static_cast<int>(Rows.size()));
  for (std::size_t r = 0; r < Rows.size(); ++r) {
    for (std::size_t c = 0; c < Rows[r].size(); ++c) {
      T.NumericData().SetVal(static_cast<int>(c + 1), static_cast<int>(r + 1), Rows[r][c]);
    }
  }
}

}  // namespace nmx_test
