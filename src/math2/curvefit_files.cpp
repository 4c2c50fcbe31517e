// TCurveFit: the points as an ASC data file.
#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>

#include "base/file_helpers.h"
#include "base/text_scanner.h"
#include "nmx/base/errors.h"
#include "nmx/base/strings.h"
#include "nmx/base/textfile.h"
#include "nmx/math2/curvefit.h"
#include "nmx/math2/errors.h"

namespace NMX_math2 {

// Writes the points in ASC layout: a comment line, the column count, the row count, the attribute
// flags, a column-name line, then one "x<TAB>y" line per point with Precision digits. If the file
// cannot be opened, the reason comes back as a string. A failed write is raised as EInOutError. An
// empty string means success.
std::string TCurveFit::ExportAsASC(const std::string& FileName, const std::string& Comment,
                                   int Precision) const {
  using NMX_filesys::detail::WriteLine;
  std::ofstream F;
  if (!NMX_filesys::detail::OpenOut(FileName, F)) return "Cannot create file \"" + FileName + "\"";
  std::string Line = Comment;
  // The comment has to stay one line, because ImportASC skips exactly four lines before it reads
  // column names or data.
  std::replace(Line.begin(), Line.end(), '\n', ' ');
  if (Line.empty()) Line = "Exported by NMX TCurveFit component: " + FileName;
  WriteLine(F, Line);
  WriteLine(F, "2\t;nr. of columns");
  WriteLine(F, std::to_string(FNumData) + "\t;nr. of rows");
  WriteLine(F, "FALSE TRUE FALSE\t;row attributes, column names, row names");
  WriteLine(F, "x   y");
  // Once the stream fails, the remaining points are skipped, and the check after close reports the
  // failure.
  for (int r = 1; r <= FNumData && F; ++r) {
    std::string Point = NMX_stringl::strff(FData->Elem(1, r), 1, Precision);
    Point += '\t';
    Point += NMX_stringl::strff(FData->Elem(2, r), 1, Precision);
    WriteLine(F, Point);
  }
  // Failure is tested after close, so an error while flushing buffered output is caught too.
  F.close();
  if (F.fail()) {
    NMX_nmxbase::RaiseComponentError<NMX_platform::EInOutError>(
        this, "cannot write to file \"" + FileName + "\"");
  }
  return "";
}

// Returns the header reader's nonzero code unchanged, -7 for nominal variables, kAscCannotOpen, -5
// for a missing row attribute and -6 for a missing coordinate. It throws if the column count is
// not 2. Points entered before a failing row are kept.
int TCurveFit::ImportASC(const std::string& FileName) {
  std::string Comment;
  int NrCols = 0, NrRows = 0;
  bool RowAttribs = false, ColNames = false, RowNames = false, NomVars = false;
  const int Header = NMX_filesys::ReadHeaderOfASC(FileName, Comment, NrCols, NrRows, RowAttribs,
                                                  ColNames, RowNames, NomVars);
  if (Header != 0) return Header;
  if (NomVars) return -7;
  if (NrCols != 2) {
    throw ENMXMath2Error("TCurveFit.ImportASC: number of columns must be 2 (is actually " +
                         std::to_string(NrCols) + ").");
  }
  // From here on the component holds what has been read completely: a fresh start, and each
  // complete row entered as a point.
  Init();
  std::ifstream F;
  if (!NMX_filesys::detail::OpenIn(FileName, F)) return NMX_filesys::kAscCannotOpen;
  NMX_filesys::detail::TTextScanner In(F);
  std::string_view Skipped;
  // These are the four header lines that ReadHeaderOfASC has already parsed.
  for (int Line = 0; Line < 4; ++Line) In.NextLine(Skipped);
  if (ColNames) {
    In.ReadQuotedName(nullptr);
    In.ReadQuotedName(nullptr);
  }
  const auto ReadNumber = [&In](double& X) {
    std::string_view Word;
    return In.NextWord(Word) && NMX_filesys::detail::ParseNumber(Word, X);
  };
  int Result = 0;
  for (int Row = 1; Row <= NrRows; ++Row) {
    double Value = 0.0;
    // The row attribute is read only so it can be stepped over; its value is dropped.
    if (RowAttribs && !ReadNumber(Value)) {
      Result = -5;
      break;
    }
    if (RowNames) In.ReadQuotedName(nullptr);
    double x = 0.0, y = 0.0;
    bool Ok = ReadNumber(x) && ReadNumber(y);
    for (int c = 3; Ok && c <= NrCols; ++c) Ok = ReadNumber(Value);
    if (!Ok) {
      Result = -6;
      break;
    }
    EnterStatValue(x, y);
  }
  // This runs on a break as well, so the caches always match the points entered.
  ClearCaches();
  return Result;
}

}  // namespace NMX_math2
