/*
 * Holds a field's text and its editing state. Focus registers the field with UiSystem, which then
 * passes typing to ApplyTyping until EndEdit runs. Text from code or typing is cleaned and limited
 * before the labels are refreshed.
 */
#include "engine/ui/TextInput.h"

#include "engine/core/Engine.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/Utf8.h"

namespace zv {

std::string TextInput::Limit(std::string s) const {
    if (characterLimit > 0 && utf8::Length(s) > static_cast<size_t>(characterLimit))
        s.resize(utf8::PrefixBytes(s, static_cast<size_t>(characterLimit)));
    return s;
}

void TextInput::UpdateLabels() {
    if (Label* l = textLabel.Get()) {
        l->text = text_;
        l->richText = false;  // typed text is shown as typed, tags and all
    }
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void TextInput::Notify(std::vector<std::function<void(const std::string&)>>& list) {
    // Listeners get copies of the list and text, so they may change either; self stops the loop if
    // one destroys the field.
    Ref<TextInput> self(this);
    auto listeners = list;
    std::string value = text_;
    for (auto& fn : listeners) {
        if (fn) fn(value);
        if (!self) return;
    }
}

void TextInput::SetText(const std::string& text) {
    text_ = Limit(utf8::Clean(text, false));
    UpdateLabels();
}

void TextInput::Focus() {
    if (focused_) return;
    focused_ = true;
    engine().System<UiSystem>().SetFocus(this);
}

void TextInput::EndEdit() {
    if (!focused_) return;
    // Cleared before listeners run, so a nested EndEdit returns at once and each edit is reported
    // once.
    focused_ = false;
    if (UiSystem* ui = engine().FindSystem<UiSystem>()) ui->ClearFocus(this);
    Notify(onEndEdit);
}

void TextInput::OnDisable() {
    Selectable::OnDisable();
    EndEdit();
}

void TextInput::ApplyTyping(const std::string& typed, int backspaces, bool enter) {
    if (!focused_) return;
    std::string before = text_;
    // Backspaces apply before new text: "abc" with one Backspace and "d" becomes "abd".
    for (int i = 0; i < backspaces && !text_.empty(); ++i) text_ = utf8::DropLast(text_);
    if (!typed.empty()) text_ = Limit(text_ + utf8::Clean(typed, false));
    if (text_ != before) {
        UpdateLabels();
        Ref<TextInput> self(this);
        Notify(onValueChanged);
        if (!self) return;
    }
    // Enter comes last, so onEndEdit listeners hear the text including this frame's typing.
    if (enter) EndEdit();
}

}  // namespace zv
