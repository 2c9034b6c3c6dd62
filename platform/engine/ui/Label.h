#pragma once
// A text element: UTF-8 text in a font at a size, aligned in the element's rectangle, with optional
// colour tags (see RichText) and line breaks. The renderer reads the parsed lines.
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace zv {

/// Where text sits in its rectangle.
enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// A two-colour vertical or horizontal blend over a label's glyphs (bottom/left gets endColor).
struct TextGradient {
    bool enabled = false;                        ///< off: the run colours are drawn as they are
    bool horizontal = false;                     ///< false: bottom to top; true: left to right
    float offset = 0.0f;                         ///< subtracted from the 0..1 position before the blend
    glm::vec4 startColor{1.0f};                  ///< top (or right) colour
    glm::vec4 endColor{0.0f, 0.0f, 0.0f, 1.0f};  ///< bottom (or left) colour

    /// Blend position 0..1 of coord between lo and hi less offset; a range without extent gives 0.
    static float Position(float coord, float lo, float hi, float offset);
    /// The colour at coord for a text spanning lo..hi (y upwards, or x rightwards).
    glm::vec4 ColorAt(float coord, float lo, float hi) const;
};

/// A text element. Unlike images, labels let pointers through unless raycastTarget is set: HUD texts over
/// the track must not swallow the player's swipes.
class Label : public ComponentT<Label, Graphic> {
  public:
    Label() { raycastTarget = false; }
    /// The text, UTF-8.
    std::string text;
    /// Font id (resolved by the renderer; "" = the default font).
    std::string fontId;
    /// Font size, canvas units.
    float fontSize = 24.0f;
    /// Placement of the text block in the rectangle.
    TextAlign alignment = TextAlign::UpperLeft;
    /// Colour, bold and italic tags are applied (off: shown literally).
    bool richText = true;
    /// Long lines wrap at the rectangle's width (off: they overflow).
    bool wrap = true;
    /// Line height as a multiple of the font's.
    float lineSpacing = 1.0f;
    /// A text too big for the rectangle shrinks down to this share of fontSize (then, if it still does not
    /// fit, wraps at that size); 1 keeps the size and lets it overflow.
    float shrinkFloor = 0.55f;
    /// Optional two-colour blend.
    TextGradient gradient;

    /// The text parsed into lines of styled runs (cached until text, colour or richText change).
    const std::vector<TextLine>& Lines() const;
    /// The text without its tags.
    std::string PlainText() const { return richText ? RichText::StripTags(text) : text; }

    /// Where the renderer keeps this label's set text (its own cache; -1 = none yet).
    mutable int renderSlot = -1;

  private:
    mutable std::vector<TextLine> lines_;
    mutable std::string parsedText_;
    mutable glm::vec4 parsedColor_{-1.0f};
    mutable bool parsedRich_ = false;
    mutable bool parsed_ = false;
};

}  // namespace zv
