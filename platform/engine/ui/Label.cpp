/*
 * Parses the label's text on demand and keeps the lines, comparing text, colour and tag switch
 * with copies from the last parse.
 */
#include "engine/ui/Label.h"

namespace zv {

const std::vector<TextLine>& Label::Lines() const {
    if (!parsed_ || parsedText_ != text || parsedColor_ != color || parsedRich_ != richText) {
        RichText::Parse(text, color, richText, lines_);
        parsedText_ = text;
        parsedColor_ = color;
        parsedRich_ = richText;
        parsed_ = true;
    }
    return lines_;
}

}  // namespace zv
