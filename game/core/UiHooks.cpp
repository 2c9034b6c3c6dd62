/*
 * Looks up the needed component on an object at each call and changes it in place, keeping no
 * state of its own. Install routes the hooks of the global record to the same components, so code
 * that knows only Modules can reach them. Text and font depend on Modules.indexLanguage at the
 * moment of the call, so a language change shows only once the calls are made again. Open and
 * Close work as a pair, each clearing the other's pending trigger before setting its own.
 */
#include "core/UiHooks.h"

#include "core/Modules.h"
#include "engine/anim/Animator.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "locale/AllLanguages.h"

namespace {

// Searches depth first, the object itself before its children, so a button deep under the first
// child wins over one directly on the second child.
zv::Button* FindButton(zv::GameObject* object) {
    if (!object) return nullptr;
    if (auto* b = object->GetComponent<zv::Button>()) return b;
    for (size_t i = 0; i < object->ChildCount(); ++i)
        if (auto* b = FindButton(object->Child(i))) return b;
    return nullptr;
}

}  // namespace

// The lambdas capture nothing, so they hold no object alive, and a second call merely replaces
// them.
void UiHooks::Install() {
    Modules.hooks.setText = [](zv::GameObject& o, const std::string& text) { SetText(&o, text); };
    Modules.hooks.setImageEnabled = [](zv::GameObject& o, bool on) { SetImageEnabled(&o, on); };
    Modules.hooks.setImageFill = [](zv::GameObject& o, float fill, const glm::vec4& colour) {
        if (auto* image = o.GetComponent<zv::Image>()) {
            image->SetFillAmount(fill);
            image->color = colour;
        }
    };
    Modules.hooks.playParticles = [](zv::GameObject& o) {
        for (auto* ps : o.GetComponentsInChildren<zv::ParticleSystem>()) ps->Play();
    };
}

std::string UiHooks::Text(const zv::GameObject* object) {
    const auto* label = object ? object->GetComponent<zv::Label>() : nullptr;
    return label ? label->text : std::string();
}

void UiHooks::SetText(zv::GameObject* object, const std::string& text) {
    if (auto* label = object ? object->GetComponent<zv::Label>() : nullptr) label->text = text;
}

void UiHooks::SetFont(zv::GameObject* object, const std::string& fontId) {
    if (auto* label = object ? object->GetComponent<zv::Label>() : nullptr) label->fontId = fontId;
}

void UiHooks::SetLocalised(zv::GameObject* object, const Texts& texts, bool fontListB) {
    if (!object) return;
    SetText(object, texts[Modules.indexLanguage]);
    SetLanguageFont(object, fontListB);
}

void UiHooks::SetLanguageFont(zv::GameObject* object, bool fontListB) {
    const int lang = Modules.indexLanguage;
    const auto& fonts = fontListB ? AllLanguages::listFontLangB : AllLanguages::listFontLangA;
    // An index outside the font list leaves the label's font as it was.
    if (lang >= 0 && lang < AllLanguages::countLanguage) SetFont(object, fonts[lang]);
}

void UiHooks::SetFill(zv::GameObject* object, float fill) {
    if (auto* image = object ? object->GetComponent<zv::Image>() : nullptr) image->SetFillAmount(fill);
}

float UiHooks::Fill(const zv::GameObject* object) {
    const auto* image = object ? object->GetComponent<zv::Image>() : nullptr;
    return image ? image->ClampedFill() : 0.0f;
}

void UiHooks::SetSprite(zv::GameObject* object, const std::string& spriteId) {
    if (auto* image = object ? object->GetComponent<zv::Image>() : nullptr) {
        image->spriteId = spriteId;
        // Drops the picture the image held, so it is not kept beside the new sprite id.
        image->picture.reset();
    }
}

void UiHooks::SetImageEnabled(zv::GameObject* object, bool enabled) {
    if (auto* image = object ? object->GetComponent<zv::Image>() : nullptr) image->SetEnabled(enabled);
}

void UiHooks::Open(zv::GameObject* object) {
    if (!object) return;
    object->SetActive(true);
    if (auto* animator = object->GetComponent<zv::Animator>()) {
        // A close still pending would otherwise shut the dialog again after it opens.
        animator->ResetTrigger("TriClose");
        animator->SetTrigger("TriOpen");
    }
}

void UiHooks::Close(zv::GameObject* object) {
    if (!object) return;
    auto* animator = object->GetComponent<zv::Animator>();
    // Only a running animator with a closing state can play the animation; in every other case the
    // object is switched off directly.
    if (animator && animator->isActiveAndEnabled() && animator->HasState("Closing")) {
        animator->ResetTrigger("TriOpen");
        animator->SetTrigger("TriClose");
    } else {
        object->SetActive(false);
    }
}

void UiHooks::Trigger(zv::GameObject* object, const std::string& trigger) {
    if (auto* animator = object ? object->GetComponent<zv::Animator>() : nullptr)
        animator->SetTrigger(trigger);
}

bool UiHooks::Click(zv::GameObject* object) {
    if (!Shown(object)) return false;
    zv::Button* button = FindButton(object);
    // Only the first button found counts: if it is disabled, the click fails and no other is
    // tried.
    if (!button || !button->isActiveAndEnabled()) return false;
    button->Click();
    return true;
}

bool UiHooks::Shown(const zv::GameObject* object) {
    // An active object under an inactive parent counts as hidden.
    return object && object->activeInHierarchy();
}

void UiHooks::Show(zv::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}
