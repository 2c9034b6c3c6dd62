/*
 * Parses XML text with tinyxml2 and copies the nodes into an XmlElement tree that no longer needs
 * the parser; lookups return pointers into that tree, valid while it stays unchanged.
 */
#include "xml.h"

#include <tinyxml2.h>

namespace zv {

namespace {

// Deep documents are refused rather than risking the stack on hostile input.
constexpr int kMaxDepth = 256;

// Fills out from in and recurses per child; the root is depth 0, so 257 levels pass. On false, out
// is left half filled and the caller must discard it.
bool Convert(const tinyxml2::XMLElement& in, XmlElement& out, int depth) {
    if (depth > kMaxDepth) return false;
    out.name = in.Name() ? in.Name() : "";
    out.text = in.GetText() ? in.GetText() : "";
    for (const tinyxml2::XMLElement* c = in.FirstChildElement(); c; c = c->NextSiblingElement()) {
        out.children.emplace_back();
        // The reference from back() holds during the call, since the recursion grows the child's
        // own vector and not this one.
        if (!Convert(*c, out.children.back(), depth + 1)) return false;
    }
    return true;
}

}  // namespace

const XmlElement* XmlElement::FindFirst(const std::string& elementName) const {
    if (name == elementName) return this;
    for (const auto& c : children)
        if (const XmlElement* found = c.FindFirst(elementName)) return found;
    return nullptr;
}

const XmlElement* XmlElement::Child(const std::string& elementName) const {
    for (const auto& c : children)
        if (c.name == elementName) return &c;
    return nullptr;
}

std::optional<XmlElement> ParseXml(const std::string& text, std::string* error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        if (error) *error = doc.ErrorStr() ? doc.ErrorStr() : "not XML";
        return std::nullopt;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) {
        if (error) *error = "no root element";
        return std::nullopt;
    }
    XmlElement out;
    if (!Convert(*root, out, 0)) {
        if (error) *error = "document nested too deeply";
        return std::nullopt;
    }
    return out;
}

}  // namespace zv
