// The track controller's HUD part: the score text, the next score to beat with its pop-ups, and the
// rival's picture download.
#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "http.h"
#include "locale/AllLanguages.h"
#include "world/TerrainController.h"
#include "world/TrackRules.h"

namespace {

void SetLabel(zv::GameObject* o, const std::string& text) {
    if (!o) return;
    if (auto* label = o->GetComponent<zv::Label>()) label->text = text;
}

std::string LabelText(const zv::GameObject* o) {
    const auto* label = o ? o->GetComponent<zv::Label>() : nullptr;
    return label ? label->text : std::string();
}

std::string Difference(float target, float score) {
    return std::to_string(TrackRules::RoundHalfEven(target - score));
}

}  // namespace

void TerrainController::UpdateScoreHud() {
    // The text changes only when the shown whole number does: no text is built on other frames.
    const long long whole = static_cast<long long>(std::nearbyint(static_cast<double>(Modules.scorePlayer)));
    // shownScore_ starts at -1, so the first call with a score of 0 still writes the text.
    if (whole == shownScore_) return;
    shownScore_ = whole;
    SetLabel(Modules.textScorePlay.Get(), TrackRules::ScoreText(Modules.scorePlayer));
}

// The three lists work as stacks: the last entry is the rival being chased, the one before it
// comes next, and totalScoreNow holds the score to reach. With scores 900, 600, 300 and a target
// of 300, a run at exactly 300 counts as passing: the target becomes 600 and the last entries are
// dropped. One call moves on by at most one rival, so a big jump in score is worked off over
// several calls.
void TerrainController::UpdateHighScore() {
    zv::GameObject* panel = Modules.panelHighScoreNow.Get();
    if (!panel) return;
    zv::GameObject* avatar = panel->FindChild("Avatar");
    zv::GameObject* text = panel->FindChild("TextHighScore");
    auto& scores = Modules.fbHighScore;
    auto& names = Modules.fbNameEnemy;
    auto& avatars = Modules.fbAvatarEnemy;
    if (scores.empty()) {
        if (Modules.totalScoreNow <= Modules.scorePlayer) {
            CreateEffectAvatar(avatar, AllLanguages::playHighScore[Modules.indexLanguage]);
            panel->SetActive(false);
        } else {
            SetLabel(Modules.textHighScore.Get(), Difference(Modules.totalScoreNow, Modules.scorePlayer));
        }
        return;
    }
    if (Modules.totalScoreNow > Modules.scorePlayer) {
        SetLabel(Modules.textHighScore.Get(), Difference(Modules.totalScoreNow, Modules.scorePlayer));
        return;
    }
    // Has to come before the panel is changed below, because the pop-up copies the picture and
    // name of the rival just passed from it.
    CreateEffectAvatar(avatar, LabelText(text));
    if (scores.size() < 2) {
        panel->SetActive(false);
    } else {
        const size_t next = scores.size() - 2;
        if (avatar)
            if (auto* image = avatar->GetComponent<zv::Image>()) {
                // Clears the passed rival's face at once; the placeholder stays until a download
                // delivers the next one, or for good if none does.
                image->picture.reset();
                image->spriteId = Modules.iconAvatarNull;
            }
        // The three lists come from a web answer and may disagree in length: read only what exists.
        if (next < avatars.size()) LoadImage(avatars[next]);
        SetLabel(text, next < names.size() ? TrackRules::UpperCase(names[next]) : std::string());
        Modules.totalScoreNow = scores[next];
    }
    // Dropped only now, since next was counted from the old length; the other two lists may be
    // shorter, and pop_back on an empty vector is undefined.
    scores.pop_back();
    if (!names.empty()) names.pop_back();
    if (!avatars.empty()) avatars.pop_back();
}

void TerrainController::CreateEffectAvatar(const zv::GameObject* pictureFrom, const std::string& text) {
    const float now = static_cast<float>(engine().time.time);
    // At most one pop-up per 0.2 s; a call that comes sooner is dropped, not queued, though the
    // caller still moves on to its next target.
    if (now - oldTimeEffect < 0.2f) return;
    oldTimeEffect = now;
    const zv::GameObject* tmpl = effectAvatar.Get();
    if (!tmpl) return;
    zv::GameObject* pop = engine().Instantiate(*tmpl, containEffectAvatar.Get());
    pop->SetActive(true);
    if (zv::GameObject* a = pop->FindChild("Avatar"))
        if (auto* to = a->GetComponent<zv::Image>()) {
            const auto* from = pictureFrom ? pictureFrom->GetComponent<zv::Image>() : nullptr;
            if (from) {
                to->spriteId = from->spriteId;
                // The picture is shared, not copied pixel by pixel, so the panel can let go of it
                // while the pop-up still shows it.
                to->picture = from->picture;
            }
        }
    SetLabel(pop->FindChild("TextHighScore"), text);
    engine().Destroy(pop, 1.0f);
}

void TerrainController::LoadImage(const std::string& url) {
    const float now = static_cast<float>(engine().time.time);
    if (now - oldTimeLoad < 0.2f) return;
    oldTimeLoad = now;
    // Only web pictures are fetched; "Null" (no picture) and any other scheme keep the placeholder.
    if (url == "Null" || !TrackRules::IsWebAddress(url)) return;
    StartCoroutine(LoadImageRoutine(url, ++loadSerial_));
}

// Both arguments are taken by value because the routine outlives the call: the list entry the
// address came from can be popped while the download is awaited.
zv::Routine TerrainController::LoadImageRoutine(std::string url, unsigned serial) {
    auto* pump = engine().FindSystem<zv::HttpPump>();
    if (!pump || !pump->http) co_return;
    zv::HttpRequestPtr request = pump->http->Get(url);
    while (request && !request->isDone) co_await zv::WaitForSeconds(0.1f);
    if (!request || serial != loadSerial_ || !request->error.empty()) co_return;  // failed, or overtaken
    zv::Picture pic;
    if (!request->DecodePicture(pic) || pic.width <= 0 || pic.height <= 0) co_return;
    // The bottom-left corner, at most 128 x 128, rows bottom-up as the UI draws them.
    auto out = std::make_shared<zv::UiPicture>();
    out->width = std::min(pic.width, 128);
    out->height = std::min(pic.height, 128);
    out->rgba.resize(static_cast<size_t>(out->width) * static_cast<size_t>(out->height) * 4u);
    for (int r = 0; r < out->height; ++r) {
        // Source rows run top-down, so row r is read from height - 1 - r. For a 200 x 300 picture,
        // row 0 comes from source row 299 and row 127 from row 172, taking the first 128 of 200
        // pixels: a crop, not a scaling.
        const uint8_t* src =
            pic.rgba.data() + (static_cast<size_t>(pic.height - 1 - r) * static_cast<size_t>(pic.width)) * 4u;
        std::copy(src, src + out->width * 4,
                  out->rgba.data() + static_cast<size_t>(r) * static_cast<size_t>(out->width) * 4u);
    }
    out->version = serial;
    // Looked up only after the wait, since the panel may have changed or gone by then; without an
    // avatar image the picture is just released.
    zv::GameObject* panel = Modules.panelHighScoreNow.Get();
    zv::GameObject* avatar = panel ? panel->FindChild("Avatar") : nullptr;
    if (auto* image = avatar ? avatar->GetComponent<zv::Image>() : nullptr) image->picture = std::move(out);
}
