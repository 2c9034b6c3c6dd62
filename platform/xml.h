#pragma once
// XML documents read into a small tree of elements (name, text, children in order), on tinyxml2.
// Attributes are not kept: the game reads element texts only. Main thread only.
#include <optional>
#include <string>
#include <vector>

namespace zv {

/// One XML element.
struct XmlElement {
    std::string name;                  ///< element name
    std::string text;                  ///< text directly inside the element ("" when none)
    std::vector<XmlElement> children;  ///< child elements, in document order

    /// First element with that name in document order, this one included; nullptr if none.
    const XmlElement* FindFirst(const std::string& elementName) const;
    /// First direct child with that name; nullptr if none.
    const XmlElement* Child(const std::string& elementName) const;
};

/// The root element of an XML text, or nullopt (with the reason in error) when it is not well formed.
std::optional<XmlElement> ParseXml(const std::string& text, std::string* error = nullptr);

}  // namespace zv
