/*
 * Counts the number down on unscaled time, since the time scale is 0 during the countdown, and
 * reports to its MessageTimeCount at zero.
 */
#include "dialogs/UpdateCountTime.h"

#include "core/UiHooks.h"
#include "dialogs/MessageTimeCount.h"
#include "engine/core/Engine.h"

void UpdateCountTime::Start() {
    ShowNumber();
}

void UpdateCountTime::Update() {
    runTime += engine().time.unscaledDeltaTime;
    // The small tolerance keeps float rounding from delaying a count by a frame.
    if (runTime + 1e-6f < secondsPerCount) return;
    // Subtracting keeps the remainder: 1.03 seconds leave 0.03 for the next count.
    runTime -= secondsPerCount;
    UpdateValueCount();
}

void UpdateCountTime::UpdateValueCount() {
    timeBegin -= 1;
    ShowNumber();
    if (timeBegin > 0) return;
    if (MessageTimeCount* parent = parentMe.Get())
        parent->FinishCount();
    else
        engine().Destroy(&gameObject());
}

void UpdateCountTime::ShowNumber() {
    UiHooks::SetText(myText.Get() ? myText.Get() : &gameObject(), std::to_string(timeBegin));
}
