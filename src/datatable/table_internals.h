// What the sources of the data table share: detaching notifications for a bulk operation and
// the small conversions of indices. Private to the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "nmx/base/types.h"
#include "nmx/datatable/datatable.h"
#include "nmx/matrix/matrix.h"

namespace NMX_datatable::detail {

inline std::size_t U(int X) noexcept {
  return static_cast<std::size_t>(X);
}

// Takes the OnChange of a matrix away for a bulk write and gives it back afterwards, also
// when the write raises: the table notifies once at the end instead of once per cell.
class QuietMatrix {
 public:
  explicit QuietMatrix(NMX_matrix::TMatrix& M) : FM(M), FSaved(std::move(M.OnChange)) {
    FM.OnChange = nullptr;
  }
  ~QuietMatrix() { FM.OnChange = std::move(FSaved); }
  QuietMatrix(const QuietMatrix&) = delete;
  QuietMatrix& operator=(const QuietMatrix&) = delete;

 private:
  NMX_matrix::TMatrix& FM;
  NMX_nmxbase::TNotifyEvent FSaved;
};

}  // namespace NMX_datatable::detail

namespace NMX_datatable {

// Detaches some of the five notify events of the table for a bulk operation and restores
// them on every way out.
class TDataTable::MuteEvents {
 public:
  enum : unsigned { kChange = 1, kSetup = 2, kNames = 4, kAttrib = 8, kCellState = 16, kAll = 31 };

  explicit MuteEvents(TDataTable& T, unsigned Which = kAll) : FT(T), FWhich(Which) {
    if (Which & kChange) FChange = std::exchange(T.OnChange, nullptr);
    if (Which & kSetup) FSetup = std::exchange(T.OnChangeSetup, nullptr);
    if (Which & kNames) FNames = std::exchange(T.OnChangeNames, nullptr);
    if (Which & kAttrib) FAttrib = std::exchange(T.OnChangeAttrib, nullptr);
    if (Which & kCellState) FCellSt = std::exchange(T.OnChangeCellState, nullptr);
  }
  ~MuteEvents() {
    if (FWhich & kChange) FT.OnChange = std::move(FChange);
    if (FWhich & kSetup) FT.OnChangeSetup = std::move(FSetup);
    if (FWhich & kNames) FT.OnChangeNames = std::move(FNames);
    if (FWhich & kAttrib) FT.OnChangeAttrib = std::move(FAttrib);
    if (FWhich & kCellState) FT.OnChangeCellState = std::move(FCellSt);
  }
  MuteEvents(const MuteEvents&) = delete;
  MuteEvents& operator=(const MuteEvents&) = delete;

 private:
  TDataTable& FT;
  unsigned FWhich;
  NMX_nmxbase::TNotifyEvent FChange, FSetup, FNames, FAttrib, FCellSt;
};

}  // namespace NMX_datatable
