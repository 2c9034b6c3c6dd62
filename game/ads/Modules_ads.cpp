// The advert pace counter and the share-video button switch of the global state.
#include "core/Modules.h"
#include "online/ButtonStatus.h"
#include "video/RunVideo.h"

bool ModulesRecord::CheckShowAds() {
    const bool due = runTimeShowInterstitial == 0;
    if (runTimeShowInterstitial < timeShowInterstitial - 1)
        runTimeShowInterstitial += 1;
    else
        runTimeShowInterstitial = 0;
    return due;
}

void ModulesRecord::SetStatusButShareVideo(zv::GameObject* button) {
    if (RunVideo* video = RunVideo::Instance()) {
        video->SetStatusButShareVideo(button);
        return;
    }
    // No recorder in the scene: nothing can be shared.
    if (auto* status = button ? button->GetComponent<ButtonStatus>() : nullptr)
        if (status->IsEnabled()) status->Disable();
}
