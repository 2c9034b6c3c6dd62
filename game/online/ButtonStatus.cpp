/*
 * Switches a button between two looks and tap states; Enable and Disable both go through Apply,
 * which sets the flag, the tap switch and the colours together.
 */
#include "online/ButtonStatus.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

void ButtonStatus::Enable() {
    Apply(true);
}
void ButtonStatus::Disable() {
    Apply(false);
}

void ButtonStatus::Apply(bool on) {
    // Stored first and unconditionally, so IsEnabled is right even when parts are missing.
    enabled_ = on;
    if (auto* b = gameObject().GetComponent<zv::Button>()) b->interactable = on;
    if (auto* bg = myBackground.Get())
        if (auto* img = bg->GetComponent<zv::Image>())
            img->color = on ? enableColorBackground : disableColorBackground;
    if (auto* t = myText.Get())
        if (auto* label = t->GetComponent<zv::Label>())
            label->color = on ? enableColorText : disableColorText;
    if (auto* i = myIcon.Get())
        if (auto* img = i->GetComponent<zv::Image>()) img->color = on ? enableColorText : disableColorText;
}
