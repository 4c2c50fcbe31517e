// What the matrix classes share in their binary and XML files: the header record of the
// binary files and the tags of the XML form.
#pragma once

#include <array>
#include <string>

#include "nmx/config.h"

namespace NMX_matrix {

/// The tags of a matrix in XML, in the order of their names in kMatXmlTagNames.
enum TMatXmlTag {
  xmlMatNumCols = 0,
  xmlMatNumRows = 1,
  xmlMatNumLayers = 2,
  xmlMatNumTimeSlots = 3,
  xmlMatCell = 4,
  xmlMatBegin = 5,
  xmlMatEnd = 6,
  xmlInvalid = 7
};

/// The tag names of TMatXmlTag, xmlMatNumCols first.
inline const std::array<std::string, 8> kMatXmlTagNames = {
    "numcols", "numrows", "numplanes", "numtimeslots", "cell", "matrix", "/matrix", "invalidtag"};

/// The binary files are records of this many bytes; record 0 is the header.
inline constexpr int kBinaryRecordSize = 4096;
/// The Format field of the header: double values, 32-bit integer values.
inline constexpr int kBinaryFormatDouble = 1;
inline constexpr int kBinaryFormatInt32 = 2;

/// The header record of a binary matrix file: the four dimensions (NrLayers 0 for 2-D data,
/// NrTimeSlots 0 for 2-D and 3-D data), the DataID (at most 255 bytes) and the Format.
struct NMX_API TMatBinaryHeader {
  int NrColumns = 0;
  int NrRows = 0;
  int NrLayers = 0;
  int NrTimeSlots = 0;
  std::string DataID;
  int Format = 0;
};

/// Reads record 0 of FileName into Header. False, Header unchanged, when the file does not
/// exist; raises NMX_platform::EInOutError when it exists but its header cannot be read (too
/// short, unreadable).
NMX_API bool ReadMatBinaryHeader(const std::string& FileName, TMatBinaryHeader& Header);

}  // namespace NMX_matrix
