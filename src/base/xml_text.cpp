#include "base/xml_text.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace NMX_stringl::detail {

namespace {

bool IsWhite(char C) noexcept {
  return C == ' ' || C == '\t' || C == '\r' || C == '\n';
}

void AppendUtf8(std::string& Out, std::uint32_t Code) {
  if (Code < 0x800) {
    Out += static_cast<char>(0xC0 | (Code >> 6));
  } else {
    if (Code < 0x10000) {
      Out += static_cast<char>(0xE0 | (Code >> 12));
    } else {
      Out += static_cast<char>(0xF0 | (Code >> 18));
      Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
    }
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
  }
  Out += static_cast<char>(0x80 | (Code & 0x3F));
}

// The entity or character reference at the start of S ("&...;"), appended to Out; the
// number of characters it took, 0 when S starts with no reference this reader knows.
std::size_t Reference(std::string_view S, std::string& Out) {
  const std::size_t Semi = S.find(';');
  if (Semi == std::string_view::npos || Semi > 12) return 0;
  const std::string_view Name = S.substr(1, Semi - 1);
  static constexpr std::array<std::pair<std::string_view, char>, 5> kNamed = {
      {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}}};
  for (const auto& [Text, Char] : kNamed) {
    if (Name == Text) {
      Out += Char;
      return Semi + 1;
    }
  }
  if (Name.size() < 2 || Name[0] != '#') return 0;
  const bool Hex = Name[1] == 'x' || Name[1] == 'X';
  const std::string_view Digits = Name.substr(Hex ? 2 : 1);
  std::uint32_t Code = 0;
  if (Digits.empty()) return 0;
  for (const char C : Digits) {
    int D = -1;
    if (C >= '0' && C <= '9') D = C - '0';
    if (Hex && C >= 'a' && C <= 'f') D = C - 'a' + 10;
    if (Hex && C >= 'A' && C <= 'F') D = C - 'A' + 10;
    if (D < 0) return 0;
    Code = Code * (Hex ? 16 : 10) + static_cast<std::uint32_t>(D);
    if (Code > 0x10FFFF) return 0;
  }
  // The table's texts are single bytes: a reference up to 255 is that byte; beyond, the
  // character in UTF-8, as a file in UTF-8 would hold it.
  if (Code <= 255) {
    Out += static_cast<char>(Code);
  } else {
    AppendUtf8(Out, Code);
  }
  return Semi + 1;
}

}  // namespace

// Text for element content and attribute values: the five special characters as entities,
// control characters as numeric references (so line breaks and TABs survive exactly).
void AppendXmlEscaped(std::string& Out, std::string_view S) {
  for (const char C : S) {
    switch (C) {
      case '&':
        Out += "&amp;";
        break;
      case '<':
        Out += "&lt;";
        break;
      case '>':
        Out += "&gt;";
        break;
      case '"':
        Out += "&quot;";
        break;
      case '\'':
        Out += "&apos;";
        break;
      default: {
        const auto B = static_cast<unsigned char>(C);
        if (B < 32 || B == 127) {
          Out += "&#" + std::to_string(B) + ';';
        } else {
          Out += C;
        }
      }
    }
  }
}

// S with its references decoded; an '&' that starts none stays as it is.
std::string XmlDecoded(std::string_view S) {
  std::string Out;
  Out.reserve(S.size());
  for (std::size_t i = 0; i < S.size();) {
    if (S[i] == '&') {
      if (const std::size_t Took = Reference(S.substr(i), Out)) {
        i += Took;
        continue;
      }
    }
    Out += S[i++];
  }
  return Out;
}

// The value of attribute Name in the attribute text of an element, decoded. False when it
// is absent or the text is no list of name="value" pairs.
bool XmlAttribute(std::string_view Attrs, std::string_view Name, std::string& Value) {
  std::size_t i = 0;
  const std::size_t n = Attrs.size();
  while (i < n) {
    while (i < n && IsWhite(Attrs[i])) ++i;
    if (i == n) break;
    const std::size_t NameStart = i;
    while (i < n && Attrs[i] != '=' && !IsWhite(Attrs[i])) ++i;
    const std::string_view Found = Attrs.substr(NameStart, i - NameStart);
    while (i < n && IsWhite(Attrs[i])) ++i;
    if (i == n || Attrs[i] != '=') return false;
    ++i;
    while (i < n && IsWhite(Attrs[i])) ++i;
    if (i == n || (Attrs[i] != '"' && Attrs[i] != '\'')) return false;
    const std::size_t Close = Attrs.find(Attrs[i], i + 1);
    if (Close == std::string_view::npos) return false;
    if (Found == Name) {
      Value = XmlDecoded(Attrs.substr(i + 1, Close - i - 1));
      return true;
    }
    i = Close + 1;
  }
  return false;
}

bool HoldsMarkup(std::string_view S) noexcept {
  for (std::size_t i = S.find('<'); i != std::string_view::npos; i = S.find('<', i + 1)) {
    if (i + 1 == S.size()) return true;  // a tag cut off
    const auto C = static_cast<unsigned char>(S[i + 1]);
    if ((C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || C == '_' || C == ':' || C == '/' ||
        C >= 128) {
      return true;
    }
  }
  return false;
}

}  // namespace NMX_stringl::detail
