/*
 * Builds a three-state animator in code: open, shown and close. Opening runs into shown by itself,
 * TriClose leads from either of them to close, and TriOpen leads back from close to open. The
 * state callbacks do the visible work by scaling the image's alpha, and the end of the close state
 * deactivates the panel.
 */
#include "effects/BonusBackground.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

void BonusBackground::Build(zv::GameObject& panel) {
    // An existing animator is left alone, so repeated calls do not add the states twice.
    if (panel.GetComponent<zv::Animator>()) return;
    auto* animator = panel.AddComponent<zv::Animator>();
    zv::Ref<zv::GameObject> self(&panel);
    zv::Ref<zv::Animator> anim(animator);
    zv::Image* image = panel.GetComponent<zv::Image>();
    // The image's own alpha is the full level of the fade: with 0.6, a factor of 0.5 gives 0.3.
    const float alpha = image ? image->color.w : 1.0f;
    zv::Ref<zv::Image> img(image);
    // The callbacks outlive this call, so they hold Refs and check them instead of keeping raw
    // pointers.
    auto setAlpha = [img, alpha](float k) {
        if (zv::Image* i = img.Get()) i->color.w = alpha * k;
    };

    zv::AnimatorState open;
    open.name = "BGEffectBonusRoadOpen";
    open.length = kFade;
    open.onUpdate = [setAlpha, anim](float t) {
        setAlpha(t < 1.0f ? t : 1.0f);
        if (zv::Animator* a = anim.Get()) a->ResetTrigger("TriOpen");  // showing is opening already
    };
    zv::AnimatorState shown;
    shown.name = "BGEffectBonusRoadShow";
    shown.length = 1.0f;
    shown.loop = true;
    shown.onUpdate = [setAlpha, anim](float) {
        setAlpha(1.0f);
        // A TriOpen fired while the panel is already shown would otherwise stay pending and reopen
        // it as soon as it began to close.
        if (zv::Animator* a = anim.Get()) a->ResetTrigger("TriOpen");
    };
    zv::AnimatorState close;
    close.name = "BGEffectBonusRoadClose";
    close.length = kFade;
    close.onUpdate = [setAlpha, self](float t) {
        // At t = 0.25 the alpha is three quarters of the full level; past 1 it stays at 0.
        setAlpha(t < 1.0f ? 1.0f - t : 0.0f);
        if (t >= 1.0f)
            if (zv::GameObject* o = self.Get()) o->SetActive(false);
    };
    animator->AddState(open);  // the default: the panel opens each time it is shown
    animator->AddState(shown);
    animator->AddState(close);

    // No trigger is involved: the end of the fade in leads to the shown state.
    zv::AnimatorTransition toShown;
    toShown.from = open.name;
    toShown.to = shown.name;
    toShown.hasExitTime = true;
    animator->AddTransition(toShown);
    // Open is included so that a close request during the fade in is obeyed.
    for (const char* from : {"BGEffectBonusRoadOpen", "BGEffectBonusRoadShow"}) {
        zv::AnimatorTransition toClose;
        toClose.from = from;
        toClose.to = close.name;
        toClose.conditions.push_back({"TriClose", zv::AnimatorCondition::Mode::If, 0.0f});
        animator->AddTransition(toClose);
    }
    zv::AnimatorTransition reopen;
    reopen.from = close.name;
    reopen.to = open.name;
    reopen.conditions.push_back({"TriOpen", zv::AnimatorCondition::Mode::If, 0.0f});
    animator->AddTransition(reopen);
}
