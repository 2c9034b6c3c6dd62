/*
 * Sizes a background from its label's character count: Start records the margin between the two,
 * and LateUpdate then rewrites both widths from it.
 */
#include "pages/AutoScaleUILabel.h"

#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

void AutoScaleUILabel::Start() {
    auto* bg = background.Get() ? background->GetComponent<zv::RectTransform>() : nullptr;
    auto* rt = gameObject().GetComponent<zv::RectTransform>();
    if (bg && rt) deltaWidth = bg->sizeDelta.x - rt->sizeDelta.x;
}

void AutoScaleUILabel::LateUpdate() {
    auto* label = gameObject().GetComponent<zv::Label>();
    auto* bg = background.Get() ? background->GetComponent<zv::RectTransform>() : nullptr;
    auto* rt = gameObject().GetComponent<zv::RectTransform>();
    if (!label || !bg || !rt) return;
    // With the defaults, 10 characters give 100 + 10 * 7 = 170; a margin of 20 then leaves the
    // label 150.
    bg->sizeDelta.x = WidthFor(zv::utf8::Length(label->text));
    rt->sizeDelta = {bg->sizeDelta.x - deltaWidth, bg->sizeDelta.y};
}
