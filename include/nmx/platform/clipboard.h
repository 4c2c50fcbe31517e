// The clipboard, as far as a library has one: a tag that selects the clipboard overloads.
#pragma once

namespace NMX_platform {

/// Selects the clipboard form of an operation (for example `TDataTable::ImportASC(Clipboard)`).
/// A library has no clipboard of its own: those forms read and change nothing and return the
/// failure status that each of them documents.
struct TClipboard {};

/// The one value of TClipboard.
inline constexpr TClipboard Clipboard{};

}  // namespace NMX_platform
