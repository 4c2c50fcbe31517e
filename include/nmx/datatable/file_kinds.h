// The enumerations and status codes of the data table's files: CSV delimiters, the XML
// vocabulary, how SplitDataSet divides a table, and what the readers and SplitDataSet return.
#pragma once

#include <cstdint>

namespace NMX_datatable {

/// The field delimiter of a CSV file. A run of blanks counts as one delimiter with
/// csvSpace, and leading blanks on a line are passed over.
enum TCSVDelimiters : std::uint8_t {
  csvComma = 0,      ///< ','
  csvSemicolon = 1,  ///< ';'
  csvTab = 2,        ///< TAB
  csvSpace = 3       ///< blank
};

/// The elements of the table's XML form. Each value stands for one tag text:
/// "datatable", "/datatable", "comment", "size", "colnames", "rownames", "colattrib",
/// "rowattrib", "col", "row", "datacells", "cell", "vardef", "idf"; xmlInvalid for any other
/// tag ("invalid").
enum TDTxmlTags : std::uint8_t {
  xmlDataTableId = 0,
  xmlDataTableEndId = 1,
  xmlComment = 2,
  xmlSize = 3,
  xmlColNames = 4,
  xmlRowNames = 5,
  xmlColAttrib = 6,
  xmlRowAttrib = 7,
  xmlColId = 8,
  xmlRowId = 9,
  xmlDataCells = 10,
  xmlCellID = 11,
  xmlVarType = 12,
  xmlVarIdentifier = 13,
  xmlInvalid = 14
};

/// What SplitDataSet divides: the columns, the rows, or the rows into test and training sets.
enum TDataSetSplitMode : std::uint8_t { splitColumns = 0, splitRows = 1, splitTstTrn = 2 };

/// How SplitDataSet assigns lines to the parts: at random, in consecutive blocks, or in turn.
enum TDataSelMode : std::uint8_t { selmRandSel = 0, selmBlocked = 1, selmInterleave = 2 };

/// Status codes of the table's ASC readers (ImportASC, ReadFromASC). Beside these they pass
/// on the codes of NMX_filesys::ReadHeaderOfASC: -1 the file cannot be opened, -2 it ends
/// before line 4, -3 and -4 the column or row count is unreadable, -5 the flags are.
inline constexpr int kAscBadValue = -6;      ///< a value is no number, NAN or ###; data cut short
inline constexpr int kAscBadRowAttrib = -7;  ///< a row attribute is no 32-bit integer
inline constexpr int kAscNoFile = -8;        ///< the file does not exist
inline constexpr int kAscBadScales = -9;     ///< the variable section is malformed
inline constexpr int kAscTooLarge = -10;     ///< counts the file does not back; no memory
inline constexpr int kAscNoClipboard = -11;  ///< the clipboard forms: a library has no clipboard
inline constexpr int kAscNoFreeSlot = -12;   ///< ReadFromASC keeping identifiers: a column is full

/// Status codes of ImportFromCSV.
inline constexpr int kCsvTextLost = 1;       ///< read; a text column had more than 150 texts
inline constexpr int kCsvCannotOpen = -1;    ///< the file is missing or cannot be read
inline constexpr int kCsvOpenQuote = -2;     ///< a quoted field is not closed before the end
inline constexpr int kCsvRagged = -3;        ///< a record has more fields than the header row
inline constexpr int kCsvTooLarge = -4;      ///< beyond the padding bound or memory
inline constexpr int kCsvBadDelimiter = -5;  ///< the delimiter is none of TCSVDelimiters

/// Status codes of SplitDataSet and PrepareSplitCounts.
inline constexpr int kSplitBadSize = -1;      ///< SplitSize is not in 2..number of lines
inline constexpr int kSplitBadMode = -2;      ///< the split or selection mode is unknown
inline constexpr int kSplitFileExists = -3;   ///< a file exists and may not be overwritten
inline constexpr int kSplitCannotWrite = -4;  ///< a file cannot be created
inline constexpr int kSplitNoTemplate = -5;   ///< the file name template is empty

}  // namespace NMX_datatable
