/*
 * Sets up the countdown number and restarts time when it is done. StartCount clones the template
 * and hands the clone to its UpdateCountTime, which calls back FinishCount at zero.
 */
#include "dialogs/MessageTimeCount.h"

#include "core/UiHooks.h"
#include "dialogs/UpdateCountTime.h"
#include "engine/core/Engine.h"
#include "engine/util/Log.h"
#include "locale/AllLanguages.h"

void MessageTimeCount::StartCount() {
    UiHooks::SetLocalised(textStartIn.Get(), AllLanguages::playStartIn);
    // The old number goes first, or two would count at once and the earlier one would restart time
    // too soon.
    if (zv::GameObject* old = numberNow.Get()) engine().Destroy(old);
    numberNow = {};
    const zv::GameObject* source = effectTimeShow.Get();
    if (!source) {
        ZV_WARN("MessageTimeCount", "no countdown number template; resuming at once");
        FinishCount();
        return;
    }
    zv::GameObject* number = engine().Instantiate(*source, &gameObject());
    number->transform.SetLocalPosition(pointShow);
    number->SetActive(true);
    numberNow = number;
    UpdateCountTime* count = number->GetComponent<UpdateCountTime>();
    if (!count) count = number->AddComponent<UpdateCountTime>();
    // Without this link the number could not call FinishCount and time would stay stopped.
    count->parentMe = this;
    count->timeBegin = numberBegin;
    count->runTime = 0.0f;
    // Shows the first number at once, without waiting for the component's Start.
    UiHooks::SetText(count->myText.Get() ? count->myText.Get() : number, std::to_string(numberBegin));
}

void MessageTimeCount::FinishCount() {
    engine().time.timeScale = 1.0f;
    if (zv::GameObject* number = numberNow.Get()) engine().Destroy(number);
    numberNow = {};
    gameObject().SetActive(false);
}
