// TDataTable: the table model, its resizing, cell access, states, identifiers and copies.
#include "nmx/datatable/datatable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <stdexcept>
#include <utility>

#include "datatable/table_internals.h"
#include "math1/elem.h"
#include "nmx/base/crc.h"
#include "nmx/base/errors.h"
#include "nmx/base/strings.h"
#include "nmx/math1/digits.h"

namespace NMX_datatable {
namespace {

using NMX_matrix::TMatrix;
using NMX_nmxbase::TNotifyEvent;
using Size = std::size_t;
using detail::QuietMatrix;
using detail::U;

// Message raised by the constructor when either the container allocation or the matrix creation
// fails.
constexpr std::string_view kInitFailed = "failed to initialize (out of memory)";
constexpr std::string_view kNominalsExceeded = "number of available nominal values exceeded";

// Builds the default name of a line, the prefix, a dash and the number in decimal: ('C', 3) gives
// "C-3". Sixteen bytes hold the prefix, the dash and the longest int, 11 characters for
// -2147483648.
TDTNameStr DefaultName(char Prefix, int Number) {
  char Buf[16] = {Prefix, '-'};
  const auto Res = std::to_chars(Buf + 2, Buf + sizeof Buf, Number);
  return TDTNameStr(std::string_view(Buf, static_cast<Size>(Res.ptr - Buf)));
}

// Folds only the ASCII capitals, 'A' (65) to 'a' (97). Every other byte, those above 127 included,
// passes unchanged, so case-insensitive matching of identifiers is ASCII only.
char FoldAscii(char C) noexcept {
  return (C >= 'A' && C <= 'Z') ? static_cast<char>(C + 32) : C;
}

// Equal lengths are required first. With IgnoreCase, "Red" and "rED" match byte by byte after
// folding. Without it, plain equality decides.
bool SameID(std::string_view A, std::string_view B, bool IgnoreCase) noexcept {
  if (A.size() != B.size()) return false;
  if (!IgnoreCase) return A == B;
  for (Size i = 0; i < A.size(); ++i) {
    if (FoldAscii(A[i]) != FoldAscii(B[i])) return false;
  }
  return true;
}

// Eight CRC-32 registers, a byte at position k feeding register k mod 8.
class Crc8Lanes {
 public:
  // The position picks the register by its remainder modulo 8, so positions 1 and 9 feed the same
  // register and position 8 feeds register 0.
  void Feed(Size Position, std::uint8_t B) noexcept {
    auto& R = FReg[Position % 8];
    R = NMX_nmxbase::CalcNextCRC32(B, R);
  }
  // Positions restart at 1 for each text. A text's bytes are therefore spread over the registers
  // the same way wherever the previous text ended.
  void FeedText(std::string_view S) noexcept {
    for (Size i = 0; i < S.size(); ++i) Feed(i + 1, static_cast<std::uint8_t>(S[i]));
  }
  // Each register is complemented, the usual final step of CRC-32 started from all ones, and
  // formatted by NMX_math1::Hex with width 8. The eight groups are concatenated in register order.
  std::string Text() const {
    std::string Out;
    Out.reserve(64);
    for (const std::uint32_t R : FReg) {
      Out += NMX_math1::Hex(static_cast<std::int32_t>(~R), 8);
    }
    return Out;
  }

 private:
  // All registers start at all ones, the usual CRC-32 initial value.
  std::uint32_t FReg[8] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                           0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
};

}  // namespace

// The per-column and per-row arrays of one set of dimensions, built aside before a resize
// touches anything.
struct TDataTable::Arrays {
  std::vector<TDTNameStr> ColName, RowName;
  std::vector<std::int32_t> ColAtt, RowAtt;
  // One scale type with its nominal identifiers per column.
  std::vector<TVTypeSpec> VType;
  // Cell states by column: the state of zero-based column c, row r sits at c * rows + r, the
  // layout GrownArrays copies into.
  std::vector<std::uint8_t> CState;
};

// --- construction ------------------------------------------------------------------------------

TDataTable::TDataTable(NMX_platform::TComponent* AOwner) : TComponent(AOwner) {
  // The arrays start sized for a single column and row, named "C-1" and "R-1", with attributes,
  // type and state all zero or default.
  try {
    // The table's own matrix, owned through FOwnData and released with it.
    FOwnData = std::make_unique<TMatrix>(nullptr);
    FColName.assign(1, DefaultName('C', 1));
    FRowName.assign(1, DefaultName('R', 1));
    FColAtt.assign(1, 0);
    FRowAtt.assign(1, 0);
    FVType.assign(1, TVTypeSpec{});
    FCState.assign(1, 0);
  } catch (const std::bad_alloc&) {
    FOwnData.reset();
    NMX_nmxbase::RaiseComponentError<ENMXDataTableError>(this, kInitFailed);
  } catch (const NMX_matrix::ENMXMatrixError&) {
    FOwnData.reset();
    NMX_nmxbase::RaiseComponentError<ENMXDataTableError>(this, kInitFailed);
  }
  // All cell access goes through FData. It points at the owned matrix here and may later point at
  // a borrowed one.
  FData = FOwnData.get();
  FData->Fill(0.0);
  // The matrix's change and sort-exchange events are forwarded to this table's handlers from now
  // on.
  RouteMatrix(*FData);
}

// Only a borrowed matrix needs detaching. The owned one is destroyed with FOwnData.
TDataTable::~TDataTable() {
  ReleaseMatrix();
}

// The handlers capture this, so a matrix that outlives the table must have them cleared;
// ReleaseMatrix does that. Any handler the matrix had before is replaced.
void TDataTable::RouteMatrix(TMatrix& M) {
  M.OnChange = [this](NMX_platform::TObject* Sender) { DataHasChanged(Sender); };
  M.OnSortExchange = [this](NMX_platform::TObject* Sender, std::uint8_t What, int I1, int I2,
                            int First,
                            int Last) { ExchangeDuringSort(Sender, What, I1, I2, First, Last); };
}

// Leaves the owned matrix untouched; only the caller's borrowed matrix loses its handlers.
void TDataTable::ReleaseMatrix() noexcept {
  // A borrowed matrix stays the caller's; it must not call into a table that is gone.
  if (FExtMatAssigned && FData != nullptr) {
    FData->OnChange = nullptr;
    FData->OnSortExchange = nullptr;
  }
}

// --- dimensions --------------------------------------------------------------------------------

TDataTable::Arrays TDataTable::GrownArrays(int NrCols, int NrRows) const {
  // Builds the arrays for the new dimensions and keeps the part shared with the old ones. Example,
  // 3x4 to 5x2: KeepCols 3 and KeepRows 2. Names C-4 and C-5 are added and row names R-1 and R-2
  // kept. Each kept column copies 2 states from old offset c*4 to new offset c*2.
  Arrays A;
  const Size KeepCols = U(std::min(NrCols, FNrOfCols));
  const Size KeepRows = U(std::min(NrRows, FNrOfRows));
  try {
    // Reserved up front so the push_back calls below do not reallocate.
    A.ColName.reserve(U(NrCols));
    A.ColName.assign(FColName.begin(), FColName.begin() + static_cast<std::ptrdiff_t>(KeepCols));
    for (int c = static_cast<int>(KeepCols) + 1; c <= NrCols; ++c) {
      A.ColName.push_back(DefaultName('C', c));
    }
    A.RowName.reserve(U(NrRows));
    A.RowName.assign(FRowName.begin(), FRowName.begin() + static_cast<std::ptrdiff_t>(KeepRows));
    for (int r = static_cast<int>(KeepRows) + 1; r <= NrRows; ++r) {
      A.RowName.push_back(DefaultName('R', r));
    }
    A.ColAtt.assign(U(NrCols), 0);
    std::copy_n(FColAtt.begin(), KeepCols, A.ColAtt.begin());
    A.RowAtt.assign(U(NrRows), 0);
    std::copy_n(FRowAtt.begin(), KeepRows, A.RowAtt.begin());
    A.VType.assign(U(NrCols), TVTypeSpec{});
    std::copy_n(FVType.begin(), KeepCols, A.VType.begin());
    // The caller has already checked this product against max_size, so it cannot overflow here.
    A.CState.assign(U(NrCols) * U(NrRows), 0);
    for (Size c = 0; c < KeepCols; ++c) {
      std::copy_n(FCState.begin() + static_cast<std::ptrdiff_t>(c * U(FNrOfRows)), KeepRows,
                  A.CState.begin() + static_cast<std::ptrdiff_t>(c * U(NrRows)));
    }
  } catch (const std::bad_alloc&) {
    // Nothing of the table has been touched yet, so raising here leaves it exactly as it was.
    NMX_nmxbase::RaiseComponentError<ENMXDataTableError>(this, NMX_nmxbase::kNoMemoryOnHeap);
  } catch (const std::length_error&) {
    NMX_nmxbase::RaiseComponentError<ENMXDataTableError>(this, NMX_nmxbase::kNoMemoryOnHeap);
  }
  return A;
}

// Rerouted becomes the matrix's OnChange after the resize; when empty, the handler it had before
// stays. With ResizeMatrix false only the table's arrays change, as AssignAnotherDataMatrix needs.
void TDataTable::ResizeInternal(int NrCols, int NrRows, const TNotifyEvent& Rerouted,
                                bool ResizeMatrix) {
  // Equal dimensions do nothing at all, OnResize included.
  if (NrCols == FNrOfCols && NrRows == FNrOfRows) return;
  // Negative counts are refused before any allocation.
  if (NrCols < 0 || NrRows < 0) {
    NMX_nmxbase::RaiseComponentError<NMX_nmxbase::ENMXError>(
        this, "the data matrix cannot take " + std::to_string(NrCols) + " columns and " +
                  std::to_string(NrRows) + " rows");
  }
  // A cell count no matrix can hold is refused before anything is allocated: the per-column
  // arrays alone could be granted lazily and then fill all memory.
  if (U(NrCols) * U(NrRows) > std::vector<double>().max_size()) {
    NMX_nmxbase::RaiseComponentError<ENMXDataTableError>(this, NMX_nmxbase::kNoMemoryOnHeap);
  }
  // Everything that can fail comes before the first change, so a failure leaves the table
  // (and its matrix) as they were.
  Arrays A = GrownArrays(NrCols, NrRows);
  if (ResizeMatrix) {
    // OnChange is detached while the matrix resizes and fills, so these steps cannot call back
    // into a table whose arrays still have the old dimensions.
    TNotifyEvent Before = std::move(FData->OnChange);
    FData->OnChange = nullptr;
    try {
      // A matrix always has a cell: a table without rows or columns keeps one line of zeros
      // there, outside the table, so that growing again starts from zeros.
      FData->Resize(std::max(NrCols, 1), std::max(NrRows, 1));
      // Zero columns or rows still leave the matrix a one-line remainder, zeroed here, so that
      // later growth starts from zeros.
      if (NrCols == 0 || NrRows == 0) FData->Fill(0.0);
    } catch (...) {
      // On failure the handler is put back and the exception goes on. The new arrays in A are
      // discarded, so the table is unchanged.
      FData->OnChange = std::move(Before);
      throw;
    }
    // Resize passes a handler and reinstalls the routing to DataHasChanged; SetNrCols and
    // SetNrRows pass none and keep whatever the matrix had.
    FData->OnChange = Rerouted ? Rerouted : std::move(Before);
  }
  // The old dimensions are saved for OnResize, which reports old and new together.
  const int OldCols = FNrOfCols;
  const int OldRows = FNrOfRows;
  // Swapping cannot fail, so from here the change completes. A ends up holding the old arrays,
  // which are freed on return.
  FColName.swap(A.ColName);
  FRowName.swap(A.RowName);
  FColAtt.swap(A.ColAtt);
  FRowAtt.swap(A.RowAtt);
  FVType.swap(A.VType);
  FCState.swap(A.CState);
  FNrOfCols = NrCols;
  FNrOfRows = NrRows;
  if (OnResize) OnResize(this, OldCols, OldRows, NrCols, NrRows);
}

// The only resize that also resets the matrix's OnChange to this table's DataHasChanged.
void TDataTable::Resize(int NrCols, int NrRows) {
  ResizeInternal(
      NrCols, NrRows, [this](NMX_platform::TObject* Sender) { DataHasChanged(Sender); }, true);
}

void TDataTable::SetNrCols(int Nc) {
  ResizeInternal(Nc, FNrOfRows, nullptr, true);
}

void TDataTable::SetNrRows(int Nr) {
  ResizeInternal(FNrOfCols, Nr, nullptr, true);
}

namespace {
// The range rule, except that a dimension without lines gives the empty range (1, 0), so
// that every loop over it ends before it starts.
int ValidTableRange(int N, int& Low, int& High, bool ExchangeCounts) noexcept {
  // An empty dimension gives the range (1, 0). Example: N = 0 with Low = High = 0 returns 0. Any
  // other Low or High returns -1, and the range is still (1, 0).
  if (N == 0) {
    const int Status = (Low == 0 && High == 0) ? 0 : -1;
    Low = 1;
    High = 0;
    return Status;
  }
  return NMX_math1::detail::ValidRange(N, Low, High, ExchangeCounts);
}
}  // namespace

// Columns pass ExchangeCounts false, rows true. The rest of the rule lives in
// NMX_math1::detail::ValidRange.
int TDataTable::MakeValidColRange(int& LowCol, int& HighCol) const noexcept {
  return ValidTableRange(FNrOfCols, LowCol, HighCol, false);
}

int TDataTable::MakeValidRowRange(int& LowRow, int& HighRow) const noexcept {
  return ValidTableRange(FNrOfRows, LowRow, HighRow, /*ExchangeCounts=*/true);
}

// --- cells -------------------------------------------------------------------------------------

double TDataTable::Elem(int ACol, int ARow) const noexcept {
  // Outside the table the value is 0.0. In a column whose scale IsCategorical accepts, the value
  // is rounded by nearbyint, so under the default rounding mode 2.5 reads as 2 and 3.7 as 4.
  if (!Inside(ACol, ARow)) return 0.0;
  const double V = FData->GetVal(ACol, ARow);
  return IsCategorical(FVType[U(ACol - 1)].MScaleType) ? std::nearbyint(V) : V;
}

// ChangedData fires after every write inside the table, even when the value is unchanged.
void TDataTable::SetElem(int ACol, int ARow, double Value) {
  if (!Inside(ACol, ARow)) return;
  FData->SetVal(ACol, ARow, Value);
  ChangedData();
}

// The stored value is rounded to an ordinal. A value in 0..MaxNominalID reads as that slot's
// identifier, which may be empty. Any other value, -3 for example, reads as "-3".
TNominalIDStr TDataTable::ElemNominal(int ACol, int ARow) const {
  if (!Inside(ACol, ARow)) return {};
  const TVTypeSpec& T = FVType[U(ACol - 1)];
  if (!IsCategorical(T.MScaleType)) return {};
  const double K = std::nearbyint(FData->GetVal(ACol, ARow));
  if (K >= 0.0 && K <= MaxNominalID) return T.IDs[static_cast<Size>(K)];
  // A value that is no slot reads as its number, as far as 10 characters hold it.
  if (std::isnan(K)) return TNominalIDStr("NAN");
  if (std::isinf(K)) return TNominalIDStr(K > 0 ? "INF" : "-INF");
  // 400 bytes hold the longest fixed form of any finite double, a sign and at most 309 integral
  // digits. The value is already rounded, so no fraction follows.
  char Buf[400];
  const auto Res = std::to_chars(Buf, Buf + sizeof Buf, K, std::chars_format::fixed);
  return TNominalIDStr(std::string_view(Buf, static_cast<Size>(Res.ptr - Buf)));
}

// Value is first looked up case-insensitively. When it is not found, it takes the lowest empty
// slot; with every slot in use the call raises, and the cell is left unchanged.
void TDataTable::SetElemNominal(int ACol, int ARow, std::string_view Value) {
  if (!Inside(ACol, ARow)) return;
  int K = OrdinalOfNominalID(ACol, Value, true);
  if (K < 0) {
    auto& IDs = FVType[U(ACol - 1)].IDs;
    const auto Free =
        std::find_if(IDs.begin(), IDs.end(), [](const TNominalIDStr& S) { return S.Empty(); });
    if (Free == IDs.end()) {
      NMX_nmxbase::RaiseComponentError<ENMXDataTableError>(this, kNominalsExceeded);
    }
    *Free = TNominalIDStr(Value);
    K = static_cast<int>(Free - IDs.begin());
  }
  {
    // The write goes through QuietMatrix; the table then reports the change itself, once.
    QuietMatrix Quiet(*FData);
    FData->SetVal(ACol, ARow, K);
  }
  ChangedData();
}

// States are kept per cell, in the table's arrays; outside the table the state reads as 0.
std::uint8_t TDataTable::CellState(int ACol, int ARow) const noexcept {
  return Inside(ACol, ARow) ? FCState[Cell(ACol, ARow)] : std::uint8_t{0};
}

void TDataTable::SetCellState(int ACol, int ARow, std::uint8_t State) {
  if (!Inside(ACol, ARow)) return;
  auto& S = FCState[Cell(ACol, ARow)];
  if (S == State) return;
  S = State;
  ChangedCellStates();
}

// A cell is a number only when the bits of value 1 and 2 are both clear. State 32 (imputed) is
// still a number; state 2 (empty) is not.
bool TDataTable::IsNumber(int ACol, int ARow) const noexcept {
  return Inside(ACol, ARow) && (FCState[Cell(ACol, ARow)] & 3u) == 0;
}

// Goes through CellState, so a cell outside the table reads as 0 and is never empty.
bool TDataTable::IsEmpty(int ACol, int ARow) const noexcept {
  return (CellState(ACol, ARow) & 2u) != 0;
}

bool TDataTable::IsImputed(int ACol, int ARow) const noexcept {
  return (CellState(ACol, ARow) & 32u) != 0;
}

// Sets or clears only the bit of value 2: state 5 becomes 7, and 7 becomes 5 again. SetCellState
// reports only a real change of state, while ChangedData always fires.
void TDataTable::SetIsEmpty(int ACol, int ARow, bool Value) {
  if (!Inside(ACol, ARow)) return;
  const std::uint8_t S = FCState[Cell(ACol, ARow)];
  SetCellState(ACol, ARow, static_cast<std::uint8_t>(Value ? (S | 2u) : (S & ~2u)));
  ChangedData();
}

// The same pattern with the bit of value 32.
void TDataTable::SetIsImputed(int ACol, int ARow, bool Value) {
  if (!Inside(ACol, ARow)) return;
  const std::uint8_t S = FCState[Cell(ACol, ARow)];
  SetCellState(ACol, ARow, static_cast<std::uint8_t>(Value ? (S | 32u) : (S & ~32u)));
  ChangedData();
}

// --- names, attributes, scales, comment --------------------------------------------------------

TDTNameStr TDataTable::ColName(int ColNr) const noexcept {
  // Line numbers are 1-based; a column outside the table gives an empty name.
  return ColInside(ColNr) ? FColName[U(ColNr - 1)] : TDTNameStr{};
}

TDTNameStr TDataTable::RowName(int RowNr) const noexcept {
  return RowInside(RowNr) ? FRowName[U(RowNr - 1)] : TDTNameStr{};
}

void TDataTable::SetColName(int ColNr, std::string_view Name) {
  if (!ColInside(ColNr)) return;
  FColName[U(ColNr - 1)] = TDTNameStr(Name);
  ChangedNames();
}

void TDataTable::SetRowName(int RowNr, std::string_view Name) {
  if (!RowInside(RowNr)) return;
  FRowName[U(RowNr - 1)] = TDTNameStr(Name);
  ChangedNames();
}

// The longest name by Length; 0 when there are no columns.
int TDataTable::MaxColNameLength() const noexcept {
  Size M = 0;
  for (const auto& N : FColName) M = std::max(M, N.Length());
  return static_cast<int>(M);
}

int TDataTable::MaxRowNameLength() const noexcept {
  Size M = 0;
  for (const auto& N : FRowName) M = std::max(M, N.Length());
  return static_cast<int>(M);
}

std::int32_t TDataTable::ColAttrib(int ColNr) const noexcept {
  return ColInside(ColNr) ? FColAtt[U(ColNr - 1)] : 0;
}

std::int32_t TDataTable::RowAttrib(int RowNr) const noexcept {
  return RowInside(RowNr) ? FRowAtt[U(RowNr - 1)] : 0;
}

void TDataTable::SetColAttrib(int ColNr, std::int32_t Attrib) {
  if (!ColInside(ColNr)) return;
  FColAtt[U(ColNr - 1)] = Attrib;
  ChangedAttrib();
}

void TDataTable::SetRowAttrib(int RowNr, std::int32_t Attrib) {
  if (!RowInside(RowNr)) return;
  FRowAtt[U(RowNr - 1)] = Attrib;
  ChangedAttrib();
}

void TDataTable::SetColAttributes(std::int32_t Attrib) {
  std::fill(FColAtt.begin(), FColAtt.end(), Attrib);
  ChangedAttrib();
}

void TDataTable::SetRowAttributes(std::int32_t Attrib) {
  std::fill(FRowAtt.begin(), FRowAtt.end(), Attrib);
  ChangedAttrib();
}

namespace {
// Bits set in Mask come from Attrib, the rest from A. Example: A 1010, Attrib 0101, Mask 0011
// gives 1000 | 0001 = 1001.
std::int32_t Masked(std::int32_t A, std::int32_t Attrib, std::uint32_t Mask) noexcept {
  const auto Bits =
      (static_cast<std::uint32_t>(A) & ~Mask) | (static_cast<std::uint32_t>(Attrib) & Mask);
  return static_cast<std::int32_t>(Bits);
}
}  // namespace

// One notification after every column's attributes have been changed.
void TDataTable::SetColAttributes(std::int32_t Attrib, std::uint32_t Mask) {
  for (auto& A : FColAtt) A = Masked(A, Attrib, Mask);
  ChangedAttrib();
}

void TDataTable::SetRowAttributes(std::int32_t Attrib, std::uint32_t Mask) {
  for (auto& A : FRowAtt) A = Masked(A, Attrib, Mask);
  ChangedAttrib();
}

// A column outside the table reads as stUnknown.
TMScaleType TDataTable::MScaleType(int ColNr) const noexcept {
  return ColInside(ColNr) ? FVType[U(ColNr - 1)].MScaleType : stUnknown;
}

// Only the scale changes; the identifiers and the cell values stay as they were.
void TDataTable::SetMScaleType(int ColNr, TMScaleType Scale) {
  if (!ColInside(ColNr)) return;
  FVType[U(ColNr - 1)].MScaleType = Scale;
  ChangedSetup();
}

// The comment is stored without its control characters.
void TDataTable::SetComment(std::string_view Value) {
  FComment = NMX_stringl::RemoveControlChars(Value);
  ChangedSetup();
}

// --- nominal identifiers -----------------------------------------------------------------------

TNominalIDStr TDataTable::NominalID(int ColIx, int OrdVal) const noexcept {
  // Ordinals run 0..MaxNominalID inclusive. A column that IsCategorical rejects reads as empty
  // even when its slots hold text.
  if (!ColInside(ColIx) || OrdVal < 0 || OrdVal > MaxNominalID) return {};
  const TVTypeSpec& T = FVType[U(ColIx - 1)];
  return IsCategorical(T.MScaleType) ? T.IDs[U(OrdVal)] : TNominalIDStr{};
}

// Empty text may always be written, clearing a slot; non-empty text is stored only in a
// categorical column. ChangedSetup fires either way.
void TDataTable::SetNominalID(int ColIx, int OrdVal, std::string_view MScaleID) {
  if (!ColInside(ColIx) || OrdVal < 0 || OrdVal > MaxNominalID) return;
  TVTypeSpec& T = FVType[U(ColIx - 1)];
  if (MScaleID.empty() || IsCategorical(T.MScaleType)) T.IDs[U(OrdVal)] = TNominalIDStr(MScaleID);
  ChangedSetup();
}

// ID is compared in its TNominalIDStr form, the form the slots hold. The lowest matching ordinal
// wins. An empty key gives -1, so empty slots never match.
int TDataTable::OrdinalOfNominalID(int Col, std::string_view ID, bool IgnoreCase) const noexcept {
  const TNominalIDStr Key(ID);
  if (!ColInside(Col) || Key.Empty()) return -1;
  const TVTypeSpec& T = FVType[U(Col - 1)];
  if (!IsCategorical(T.MScaleType)) return -1;
  for (int k = 0; k <= MaxNominalID; ++k) {
    if (SameID(T.IDs[U(k)].View(), Key.View(), IgnoreCase)) return k;
  }
  return -1;
}

// Returns the ordinal of an identifier the column already knows, compared case-insensitively.
// Otherwise the identifier goes into the lowest empty slot, and the column's scale becomes
// stNominal. Example: for an interval column with no identifiers, adding "red" gives 0 and the
// column turns nominal. Returns -1 when every slot is taken.
int TDataTable::AddNominalID(int Col, std::string_view MScaleID) {
  if (!ColInside(Col)) return -1;
  const int Known = OrdinalOfNominalID(Col, MScaleID, true);
  if (Known >= 0) return Known;
  TVTypeSpec& T = FVType[U(Col - 1)];
  const auto Free =
      std::find_if(T.IDs.begin(), T.IDs.end(), [](const TNominalIDStr& S) { return S.Empty(); });
  if (Free == T.IDs.end()) return -1;
  T.MScaleType = stNominal;
  *Free = TNominalIDStr(MScaleID);
  ChangedSetup();
  return static_cast<int>(Free - T.IDs.begin());
}

// The cell values are kept, so the cells hold ordinals that have no text any more.
void TDataTable::ClearNominalIDs(int Col) {
  if (!ColInside(Col)) return;
  FVType[U(Col - 1)].IDs.fill(TNominalIDStr{});
  ChangedSetup();
}

// Counts the non-empty slots whatever the column's scale.
int TDataTable::CountNominalIDs(int Col) const noexcept {
  if (!ColInside(Col)) return 0;
  const auto& IDs = FVType[U(Col - 1)].IDs;
  return static_cast<int>(
      std::count_if(IDs.begin(), IDs.end(), [](const TNominalIDStr& S) { return !S.Empty(); }));
}

// --- cell states over the table ----------------------------------------------------------------

template <class Op>
void TDataTable::ForEachState(Op&& Change) {
  // Every cell's state is replaced by Change, followed by a single notification.
  for (auto& S : FCState) S = static_cast<std::uint8_t>(Change(S));
  ChangedCellStates();
}

void TDataTable::SetAllCellStates(std::uint8_t State) {
  ForEachState([State](std::uint8_t) { return State; });
}

// Keeps the low six bits and clears those of value 64 and 128.
void TDataTable::UnmarkAllCells() {
  ForEachState([](std::uint8_t S) { return S & 63u; });
}

void TDataTable::InvertCellStates(std::uint8_t StateMask) {
  ForEachState([StateMask](std::uint8_t S) { return S ^ StateMask; });
}

// Swaps the bits of value 64 and 128: state 69 (64 + 5) becomes 133 (128 + 5).
void TDataTable::ExchangeMarkings() {
  ForEachState([](std::uint8_t S) { return (S & 63u) | ((S & 64u) << 1) | ((S & 128u) >> 1); });
}

void TDataTable::SetCellStates(int LowCol, int LowRow, int HighCol, int HighRow, std::uint8_t State,
                               NMX_nmxbase::TLogicOp LogicOp) {
  // The status is not needed. An empty dimension yields (1, 0), and the loops below then never
  // run.
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  const unsigned B = State;
  // The complement is cut to 8 bits, so the "Not" operations act only on the state byte. Example:
  // S 0011 and State 0001 with loAndNot give 0010.
  const unsigned NotB = static_cast<std::uint8_t>(~State);
  const auto Apply = [&](unsigned S) -> unsigned {
    switch (LogicOp) {
      case NMX_nmxbase::loAnd:
        return S & B;
      case NMX_nmxbase::loOr:
        return S | B;
      case NMX_nmxbase::loXor:
        return S ^ B;
      case NMX_nmxbase::loAndNot:
        return S & NotB;
      case NMX_nmxbase::loOrNot:
        return S | NotB;
      case NMX_nmxbase::loXorNot:
        return S ^ NotB;
    }
    return S;
  };
  for (int c = LowCol; c <= HighCol; ++c) {
    for (int r = LowRow; r <= HighRow; ++r) {
      auto& S = FCState[Cell(c, r)];
      S = static_cast<std::uint8_t>(Apply(S));
    }
  }
  ChangedCellStates();
}

bool TDataTable::IfColHasCellState(int Col, std::uint8_t State) const noexcept {
  if (!ColInside(Col)) return false;
  // The whole column, rows 1..FNrOfRows.
  return IfAnyCellHasCellState(Col, 1, Col, FNrOfRows, State);
}

bool TDataTable::IfRowHasCellState(int Row, std::uint8_t State) const noexcept {
  if (!RowInside(Row)) return false;
  return IfAnyCellHasCellState(1, Row, FNrOfCols, Row, State);
}

bool TDataTable::IfAnyCellHasCellState(int LowCol, int LowRow, int HighCol, int HighRow,
                                       std::uint8_t State) const noexcept {
  MakeValidColRange(LowCol, HighCol);
  MakeValidRowRange(LowRow, HighRow);
  // All states in the range are ORed together and then tested against State. The result is true
  // when any cell has any bit of State set: cells with states 2 and 32 give true for State 34 and
  // false for State 1.
  unsigned Any = 0;
  for (int c = LowCol; c <= HighCol; ++c) {
    for (int r = LowRow; r <= HighRow; ++r) Any |= FCState[Cell(c, r)];
  }
  return (Any & State) != 0;
}

bool TDataTable::CopyCellStatesFrom(const TDataTable* ExtTab) {
  // The dimensions must match exactly. Copying from itself skips the copy but still notifies.
  if (ExtTab == nullptr || ExtTab->FNrOfCols != FNrOfCols || ExtTab->FNrOfRows != FNrOfRows) {
    return false;
  }
  if (ExtTab != this) FCState = ExtTab->FCState;
  ChangedCellStates();
  return true;
}

// --- whole-table operations --------------------------------------------------------------------

void TDataTable::Clear() {
  // The dimensions stay. Names go back to their defaults, while states, attributes, types, the
  // comment and all values are zeroed or cleared. No ChangedData is fired here.
  for (int c = 1; c <= FNrOfCols; ++c) FColName[U(c - 1)] = DefaultName('C', c);
  for (int r = 1; r <= FNrOfRows; ++r) FRowName[U(r - 1)] = DefaultName('R', r);
  std::fill(FCState.begin(), FCState.end(), 0);
  std::fill(FColAtt.begin(), FColAtt.end(), 0);
  std::fill(FRowAtt.begin(), FRowAtt.end(), 0);
  std::fill(FVType.begin(), FVType.end(), TVTypeSpec{});
  FComment.clear();
  FData->Fill(0.0);
  ChangedNames();
  ChangedAttrib();
  ChangedCellStates();
  ChangedSetup();
}

void TDataTable::Assign(const NMX_platform::TPersistent* Source) {
  // Any source that is not a TDataTable goes to TComponent::Assign.
  const auto* Src = dynamic_cast<const TDataTable*>(Source);
  if (Src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (Src == this) return;
  // Every copy is taken before anything changes, so a failed allocation leaves this table as
  // it was.
  Arrays A;
  std::string Comment;
  std::vector<double> Values;
  NMX_nmxbase::TNotifyEvent Change, Setup, Names, CellSt, Attrib;
  NMX_nmxbase::TOnPercentDoneEvent Percent;
  TDataTableResizeEvent Resized;
  NMX_nmxbase::TSortExchgEvent Exchange;
  NMX_nmxbase::TExportTextEvent Export;
  // The source's event handlers are copied as well, so after the call this table notifies the
  // source's handlers. Assign itself fires none of them.
  const int Nc = Src->FNrOfCols;
  const int Nr = Src->FNrOfRows;
  try {
    A.ColName = Src->FColName;
    A.RowName = Src->FRowName;
    A.ColAtt = Src->FColAtt;
    A.RowAtt = Src->FRowAtt;
    A.VType = Src->FVType;
    A.CState = Src->FCState;
    Comment = Src->FComment;
    // Read over the table's dimensions: the source's matrix may be a borrowed one whose
    // dimensions were changed behind its back, and the copy must keep this table consistent.
    Values.resize(U(Nc) * U(Nr));
    for (int c = 1; c <= Nc; ++c) {
      for (int r = 1; r <= Nr; ++r) Values[Src->Cell(c, r)] = Src->FData->GetVal(c, r);
    }
    Change = Src->OnChange;
    Setup = Src->OnChangeSetup;
    Names = Src->OnChangeNames;
    CellSt = Src->OnChangeCellState;
    Attrib = Src->OnChangeAttrib;
    Percent = Src->OnPercentDone;
    Resized = Src->OnResize;
    Exchange = Src->OnSortExchange;
    Export = Src->OnExportText;
  } catch (const std::bad_alloc&) {
    // Only an allocation failure can occur while copying. It is raised before anything of this
    // table has changed.
    NMX_nmxbase::RaiseComponentError<ENMXDataTableError>(this, NMX_nmxbase::kNoMemoryOnHeap);
  }
  {
    QuietMatrix Quiet(*FData);
    // The one step that may still raise; nothing else changed yet.
    FData->Resize(std::max(Nc, 1), std::max(Nr, 1));
    // As in ResizeInternal, a table without rows or columns keeps a zeroed one-line remainder in
    // its matrix.
    if (Nc == 0 || Nr == 0) FData->Fill(0.0);
    for (int c = 1; c <= Nc; ++c) {
      // Values was filled with the source's Cell layout, so it is read back with the same
      // indexing.
      for (int r = 1; r <= Nr; ++r) FData->SetVal(c, r, Values[Src->Cell(c, r)]);
    }
  }
  // The swaps cannot fail; the old arrays leave with A and Comment at return.
  FColName.swap(A.ColName);
  FRowName.swap(A.RowName);
  FColAtt.swap(A.ColAtt);
  FRowAtt.swap(A.RowAtt);
  FVType.swap(A.VType);
  FCState.swap(A.CState);
  FComment.swap(Comment);
  FNrOfCols = Nc;
  FNrOfRows = Nr;
  FSortIncludeHd = Src->FSortIncludeHd;
  OnChange = std::move(Change);
  OnChangeSetup = std::move(Setup);
  OnChangeNames = std::move(Names);
  OnChangeCellState = std::move(CellSt);
  OnChangeAttrib = std::move(Attrib);
  OnPercentDone = std::move(Percent);
  OnResize = std::move(Resized);
  OnSortExchange = std::move(Exchange);
  OnExportText = std::move(Export);
}

void TDataTable::AssignTo(NMX_platform::TPersistent* Dest) const {
  // Copying into another table is that table's Assign, with this table as the source.
  if (auto* Other = dynamic_cast<TDataTable*>(Dest)) {
    Other->Assign(this);
    return;
  }
  TComponent::AssignTo(Dest);
}

// Unlike Assign, the table keeps its own event handlers. Events are held by MuteEvents while
// copying. Afterwards the five notifications fire, then OnResize with the dimensions from before
// the call.
void TDataTable::Clone(const TDataTable* ExtTab) {
  if (ExtTab == nullptr) return;
  const int OldCols = FNrOfCols;
  const int OldRows = FNrOfRows;
  {
    MuteEvents Mute(*this);
    // Resize also reinstalls the matrix's routing to DataHasChanged.
    Resize(ExtTab->FNrOfCols, ExtTab->FNrOfRows);
    FComment = ExtTab->FComment;
    QuietMatrix Quiet(*FData);
    for (int c = 1; c <= FNrOfCols; ++c) {
      const Size Ix = U(c - 1);
      FColName[Ix] = ExtTab->FColName[Ix];
      FColAtt[Ix] = ExtTab->FColAtt[Ix];
      FVType[Ix].MScaleType = ExtTab->FVType[Ix].MScaleType;
      // Identifiers go as the source's GetNominalID reads them: empty for a column that is
      // neither nominal nor ordinal.
      for (int k = 0; k <= MaxNominalID; ++k) FVType[Ix].IDs[U(k)] = ExtTab->NominalID(c, k);
      // Values go through Elem, so categorical columns arrive already rounded.
      for (int r = 1; r <= FNrOfRows; ++r) FData->SetVal(c, r, ExtTab->Elem(c, r));
    }
    // These vectors already have the right sizes after Resize, so they are copied whole.
    FRowName = ExtTab->FRowName;
    FRowAtt = ExtTab->FRowAtt;
    FCState = ExtTab->FCState;
  }
  ChangedData();
  ChangedCellStates();
  ChangedSetup();
  ChangedNames();
  ChangedAttrib();
  if (OnResize) OnResize(this, OldCols, OldRows, FNrOfCols, FNrOfRows);
}

void TDataTable::CopyFrom(const TDataTable* ExtTab, int SourceColLo, int SourceRowLo,
                          int SourceColHi, int SourceRowHi, int DestCol, int DestRow) {
  if (ExtTab == nullptr) return;
  // An empty source has no cell to clamp into; only the notifications fire.
  if (ExtTab->FNrOfCols == 0 || ExtTab->FNrOfRows == 0) {  // no source cell to clamp into
    ChangedData();
    ChangedCellStates();
    return;
  }
  // The source range is clamped into the source and then ordered. Example: a 5-column source with
  // ColLo 0 and ColHi 9 gives columns 1..5, and a range of 4..2 becomes 2..4.
  SourceColLo = std::clamp(SourceColLo, 1, ExtTab->FNrOfCols);
  SourceColHi = std::clamp(SourceColHi, 1, ExtTab->FNrOfCols);
  SourceRowLo = std::clamp(SourceRowLo, 1, ExtTab->FNrOfRows);
  SourceRowHi = std::clamp(SourceRowHi, 1, ExtTab->FNrOfRows);
  if (SourceColLo > SourceColHi) std::swap(SourceColLo, SourceColHi);
  if (SourceRowLo > SourceRowHi) std::swap(SourceRowLo, SourceRowHi);
  const int NCols = SourceColHi - SourceColLo + 1;
  const int NRows = SourceRowHi - SourceRowLo + 1;
  // The block is read whole before the first write: copied within one table, source and
  // destination may overlap.
  std::vector<double> Values(U(NCols) * U(NRows));
  std::vector<std::uint8_t> States(Values.size());
  for (int i = 0; i < NCols; ++i) {
    for (int j = 0; j < NRows; ++j) {
      // Inside the block, values are stored by column: with NRows 3, cell i = 1, j = 2 sits at 5.
      const Size At = U(i) * U(NRows) + U(j);
      Values[At] = ExtTab->Elem(SourceColLo + i, SourceRowLo + j);
      States[At] = ExtTab->CellState(SourceColLo + i, SourceRowLo + j);
    }
  }
  {
    QuietMatrix Quiet(*FData);
    for (int i = 0; i < NCols; ++i) {
      for (int j = 0; j < NRows; ++j) {
        // In 64 bits: a destination far outside must not wrap into the table.
        const long long C = static_cast<long long>(DestCol) + i;
        const long long R = static_cast<long long>(DestRow) + j;
        // Destination cells outside this table are skipped; the rest of the block is still
        // written.
        if (C < 1 || C > FNrOfCols || R < 1 || R > FNrOfRows) continue;
        const Size At = U(i) * U(NRows) + U(j);
        FData->SetVal(static_cast<int>(C), static_cast<int>(R), Values[At]);
        FCState[Cell(static_cast<int>(C), static_cast<int>(R))] = States[At];
      }
    }
  }
  ChangedData();
  ChangedCellStates();
}

// Return codes are checked in order: -4 null table, -2 destination column outside, -1 source
// column outside. After the copy, -3 means the row counts differ and 0 means they match. Example:
// a 10-row destination from a 6-row source copies rows 1-6, leaves rows 7-10 untouched and returns
// -3.
int TDataTable::CopyColumnFrom(const TDataTable* ExtTab, int SrcCol, int DestCol) {
  if (ExtTab == nullptr) return -4;
  if (!ColInside(DestCol)) return -2;
  if (!ExtTab->ColInside(SrcCol)) return -1;
  {
    QuietMatrix Quiet(*FData);
    const Size D = U(DestCol - 1);
    const Size S = U(SrcCol - 1);
    FColName[D] = ExtTab->FColName[S];
    FColAtt[D] = ExtTab->FColAtt[S];
    FVType[D].MScaleType = ExtTab->FVType[S].MScaleType;
    // The identifiers go as the source's NominalID reads them, empty for a column its
    // IsCategorical rejects.
    for (int k = 0; k <= MaxNominalID; ++k) FVType[D].IDs[U(k)] = ExtTab->NominalID(SrcCol, k);
    const int Rows = std::min(FNrOfRows, ExtTab->FNrOfRows);
    for (int r = 1; r <= Rows; ++r) {
      FData->SetVal(DestCol, r, ExtTab->Elem(SrcCol, r));
      FCState[Cell(DestCol, r)] = ExtTab->FCState[ExtTab->Cell(SrcCol, r)];
    }
  }
  ChangedData();
  ChangedCellStates();
  ChangedSetup();
  ChangedNames();
  ChangedAttrib();
  return FNrOfRows != ExtTab->FNrOfRows ? -3 : 0;
}

void TDataTable::AssignAnotherDataMatrix(TMatrix* NewDMat) {
  if (NewDMat == nullptr) return;
  const int OldCols = FNrOfCols;
  const int OldRows = FNrOfRows;
  {
    // Only change and setup events are muted; the notifications below fire once all changes are
    // made.
    MuteEvents Mute(*this, MuteEvents::kChange | MuteEvents::kSetup);
    // Only the table's own arrays take the new dimensions: the matrix given up is either
    // freed right after or the caller's, whose values must not be cut.
    ResizeInternal(NewDMat->NrOfColumns(), NewDMat->NrOfRows(), nullptr, false);
    if (NewDMat != FData) {
      // A previously borrowed matrix loses its handlers. A previously owned one is freed by
      // FOwnData.reset.
      ReleaseMatrix();
      FOwnData.reset();
      FData = NewDMat;
      FExtMatAssigned = true;
    }
    // Handing the table its own matrix again keeps it owned: marking it borrowed would leak it.
    RouteMatrix(*FData);
    // Every column becomes an interval column. The identifiers stay in their slots.
    for (auto& T : FVType) T.MScaleType = stInterval;
    if (OnResize) OnResize(this, OldCols, OldRows, FNrOfCols, FNrOfRows);
  }
  ChangedData();
  ChangedSetup();
  ChangedNames();
  ChangedAttrib();
  ChangedCellStates();
}

// --- checksums ---------------------------------------------------------------------------------

std::string TDataTable::CRCofNamesAndAttributes() const {
  // Feeds the comment, the column names, the low byte of each column attribute, the row names and
  // the low byte of each row attribute. Then come each column's scale type and every identifier
  // slot. Attributes that differ only above bit 7 give the same text. Cell values are not fed at
  // all.
  Crc8Lanes Crc;
  Crc.FeedText(FComment);
  for (const auto& N : FColName) Crc.FeedText(N.View());
  for (Size c = 0; c < FColAtt.size(); ++c) {
    // Attributes are fed by their 1-based line number, so column c lands in register c mod 8.
    Crc.Feed(c + 1, static_cast<std::uint8_t>(static_cast<std::uint32_t>(FColAtt[c]) & 0xFFu));
  }
  for (const auto& N : FRowName) Crc.FeedText(N.View());
  for (Size r = 0; r < FRowAtt.size(); ++r) {
    Crc.Feed(r + 1, static_cast<std::uint8_t>(static_cast<std::uint32_t>(FRowAtt[r]) & 0xFFu));
  }
  for (Size c = 0; c < FVType.size(); ++c) Crc.Feed(c + 1, FVType[c].MScaleType);
  for (const auto& T : FVType) {
    for (const auto& ID : T.IDs) Crc.FeedText(ID.View());
  }
  return Crc.Text();
}

std::string TDataTable::CRCofCellStates() const {
  Crc8Lanes Crc;
  // Each state is fed by its row number, so for every column the state of row r lands in register
  // r mod 8.
  for (int c = 1; c <= FNrOfCols; ++c) {
    for (int r = 1; r <= FNrOfRows; ++r) Crc.Feed(U(r), FCState[Cell(c, r)]);
  }
  return Crc.Text();
}

// --- notifications -----------------------------------------------------------------------------

void TDataTable::ChangedData() {
  // Each notifier fires its handler only when one is set, with the table as Sender.
  if (OnChange) OnChange(this);
}
void TDataTable::ChangedSetup() {
  if (OnChangeSetup) OnChangeSetup(this);
}
void TDataTable::ChangedNames() {
  if (OnChangeNames) OnChangeNames(this);
}
void TDataTable::ChangedAttrib() {
  if (OnChangeAttrib) OnChangeAttrib(this);
}
void TDataTable::ChangedCellStates() {
  if (OnChangeCellState) OnChangeCellState(this);
}

// The matrix's Sender is replaced by the table through ChangedData.
void TDataTable::DataHasChanged(NMX_platform::TObject* /*Sender*/) {
  ChangedData();
}

// Passes the percentage on with the table as Sender.
void TDataTable::PercDone(NMX_platform::TObject* /*Sender*/, int Percent) {
  if (OnPercentDone) OnPercentDone(this, Percent);
}

void TDataTable::ExchangeDuringSort(NMX_platform::TObject* /*Sender*/, std::uint8_t What,
                                    int Index1, int Index2, int First, int Last) {
  // The matrix reports indices inside itself; a direct call may not, so everything is
  // checked against the table before anything moves.
  if (What == 1) {
    if (ColInside(Index1) && ColInside(Index2) && Index1 != Index2) {
      // Names, attributes and types move only when FSortIncludeHd is set; otherwise they stay in
      // place while the cells move.
      if (FSortIncludeHd) {
        std::swap(FColAtt[U(Index1 - 1)], FColAtt[U(Index2 - 1)]);
        std::swap(FVType[U(Index1 - 1)], FVType[U(Index2 - 1)]);
        std::swap(FColName[U(Index1 - 1)], FColName[U(Index2 - 1)]);
      }
      // Clipped to the table's rows. Example: First 3 and Last 1 with 10 rows give rows 1..3.
      const int Lo = std::max(std::min(First, Last), 1);
      const int Hi = std::min(std::max(First, Last), FNrOfRows);
      for (int r = Lo; r <= Hi; ++r) std::swap(FCState[Cell(Index1, r)], FCState[Cell(Index2, r)]);
      // The key row moves with the columns even outside the range: its states go along.
      if (RowInside(FSortKeyRow) && (FSortKeyRow < Lo || FSortKeyRow > Hi)) {
        std::swap(FCState[Cell(Index1, FSortKeyRow)], FCState[Cell(Index2, FSortKeyRow)]);
      }
    }
  } else if (RowInside(Index1) && RowInside(Index2) && Index1 != Index2) {
    if (FSortIncludeHd) {
      std::swap(FRowAtt[U(Index1 - 1)], FRowAtt[U(Index2 - 1)]);
      std::swap(FRowName[U(Index1 - 1)], FRowName[U(Index2 - 1)]);
    }
    // The same clipping over the table's columns.
    const int Lo = std::max(std::min(First, Last), 1);
    const int Hi = std::min(std::max(First, Last), FNrOfCols);
    for (int c = Lo; c <= Hi; ++c) std::swap(FCState[Cell(c, Index1)], FCState[Cell(c, Index2)]);
    // The key column's states move with the rows, as the key row's do for columns.
    if (ColInside(FSortKeyCol) && (FSortKeyCol < Lo || FSortKeyCol > Hi)) {
      std::swap(FCState[Cell(FSortKeyCol, Index1)], FCState[Cell(FSortKeyCol, Index2)]);
    }
  }
  // The original arguments are passed on, even when the indices were refused above.
  if (OnSortExchange) OnSortExchange(this, What, Index1, Index2, First, Last);
}

}  // namespace NMX_datatable
