#pragma once
// A one-line text field: a click focuses it; while focused, typed text is appended (control characters
// and broken UTF-8 dropped, cut at the character limit), Backspace removes the last character, Enter or a
// press elsewhere ends the edit and tells the onEndEdit listeners.
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"

namespace zv {

/// A text field.
class TextInput : public ComponentT<TextInput, Selectable> {
  public:
    /// Most characters (code points) the field holds; 0 = no limit.
    int characterLimit = 0;
    /// Label showing the text; may be empty.
    Ref<Label> textLabel;
    /// Shown while the text is empty; may be empty.
    Ref<Graphic> placeholder;
    /// Listeners told the text after each change made by typing.
    std::vector<std::function<void(const std::string&)>> onValueChanged;
    /// Listeners told the text when an edit ends.
    std::vector<std::function<void(const std::string&)>> onEndEdit;

    /// The text.
    const std::string& Text() const { return text_; }
    /// Sets the text from code (cleaned, cut at the limit); no listener is told.
    void SetText(const std::string& text);
    /// True while typing goes to this field.
    bool IsFocused() const { return focused_; }
    /// Starts editing.
    void Focus();
    /// Ends editing and tells the onEndEdit listeners (nothing when not focused).
    void EndEdit();
    /// Applies one frame of typing: text typed, Backspace presses and whether Enter was pressed.
    void ApplyTyping(const std::string& typed, int backspaces, bool enter);

    void Awake() override { UpdateLabels(); }
    void Start() override { UpdateLabels(); }
    void OnDisable() override;
    void OnPointerClick(const PointerEvent&) override {
        if (IsInteractable()) Focus();
    }
    void VisitRefs(RefVisitor& v) override {
        Selectable::VisitRefs(v);
        v(textLabel)(placeholder);
    }

  private:
    std::string Limit(std::string s) const;
    void UpdateLabels();
    void Notify(std::vector<std::function<void(const std::string&)>>& list);
    std::string text_;
    bool focused_ = false;
};

}  // namespace zv
