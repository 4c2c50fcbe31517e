// Escaping and decoding of XML text, and the attributes of an element: shared by the XML
// writers and readers of the library.
#pragma once

#include <string>
#include <string_view>

namespace NMX_stringl::detail {

// Appends S as element content or attribute value: the five special characters as entities,
// control characters as numeric references (so line breaks and TABs survive exactly).
void AppendXmlEscaped(std::string& Out, std::string_view S);

// S with its entity and character references decoded (references above 255 as UTF-8); an '&'
// that starts none stays as it is.
std::string XmlDecoded(std::string_view S);

// The value of attribute Name in the attribute text of an element, decoded. False when it is
// absent or the text is no list of name="value" pairs.
bool XmlAttribute(std::string_view Attrs, std::string_view Name, std::string& Value);

// Whether S holds the start of an element or a closing tag, or ends in a '<' (comments,
// processing instructions and plain text aside): what is left of a content after its last
// complete element must not, or an element was cut off.
bool HoldsMarkup(std::string_view S) noexcept;

}  // namespace NMX_stringl::detail
