#pragma once
// Rich-text markup of labels: colour tags (<color=green>...</color>, <color=#rrggbb>, <color=#rrggbbaa>),
// bold (<b>) and italic (<i>), nested, and line breaks. A tag that is not understood (an unknown colour,
// a missing '>', a closing tag with nothing open) is shown as plain text.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace zv {

/// A stretch of text drawn in one style.
struct TextRun {
    std::string text;       ///< UTF-8, no line breaks
    glm::vec4 color{1.0f};  ///< RGBA 0..1 (the label's colour where no tag applies)
    bool bold = false;      ///< inside <b>
    bool italic = false;    ///< inside <i>
};

/// One line of a label: its runs in order (an empty line has none).
struct TextLine {
    std::vector<TextRun> runs;
};

/// Receives the stretches of a scanned text in order (see RichText::Scan).
struct RichTextSink {
    virtual ~RichTextSink() = default;
    /// A stretch of text in one style: never empty, no line breaks (neighbours may share a style).
    virtual void Run(std::string_view text, const glm::vec4& color, bool bold, bool italic) = 0;
    /// A line break.
    virtual void LineBreak() = 0;
    /// Colour tags open while scanning; kept from scan to scan, so scanning allocates nothing once warm.
    std::vector<glm::vec4> openColors;
};

/// Parsing of label text into lines of styled runs.
struct RichText {
    /// Hands the styled stretches and line breaks of text to sink, by the rules of Parse.
    static void Scan(std::string_view text, const glm::vec4& baseColor, bool richText, RichTextSink& sink);
    /// Splits text at line breaks ('\n'; "\r\n" counts as one) into lines of runs. With richText the tags
    /// above are applied; otherwise everything is literal. Runs of a line never share a style with their
    /// neighbour.
    static void Parse(std::string_view text, const glm::vec4& baseColor, bool richText,
                      std::vector<TextLine>& out);
    /// A colour by name (the markup's names: red, green, lime, orange, ...) or as #rgb, #rrggbb, #rrggbbaa;
    /// false when not understood.
    static bool ParseColor(std::string_view value, glm::vec4& out);
    /// The text without any understood tag (what a label reads as plain text).
    static std::string StripTags(std::string_view text);
};

}  // namespace zv
