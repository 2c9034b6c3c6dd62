/*
 * Each step redraws the label and schedules the next, so the dots run until cancelled; a restart
 * cancels the pending step first, or two chains would overlap.
 */
#include "pages/TextLoading.h"

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "locale/AllLanguages.h"

void TextLoading::CallStart() {
    originText = AllLanguages::topLoading[Modules.indexLanguage];
    CancelInvoke("StepDots");
    numDots = 0;
    Invoke("StepDots", 0.25f, [this] { StepDots(); });
}

void TextLoading::StepDots() {
    numDots += 1;
    if (numDots > 3) numDots = 0;
    UiHooks::SetText(&gameObject(), originText + std::string(static_cast<size_t>(numDots), '.'));
    Invoke("StepDots", 1.0f, [this] { StepDots(); });
}
