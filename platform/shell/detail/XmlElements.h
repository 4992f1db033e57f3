#pragma once

// A small reader for documents made of elements and attributes only, such as the configuration documents the
// shell processes.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovix::shell
{

struct XmlElement
{
    std::u16string name;
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
    std::vector<XmlElement> children;

    // The attribute's value, or null.
    const std::u16string* Attribute(std::u16string_view attribute) const;
};

// Reads the document's one root element. An XML declaration, comments and white space between elements are
// skipped; attribute values are quoted with " or ', and their entities (the five predefined ones and numeric
// references) decoded. false for anything else: text content, a tag left open or closed by another name, a
// second root, nesting deeper than 32 elements.
bool ReadXmlElements(std::u16string_view text, XmlElement& root);

} // namespace tovix::shell
