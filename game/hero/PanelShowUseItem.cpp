#include "hero/PanelShowUseItem.h"

#include <vector>

#include "core/Modules.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "hero/PowerUpRules.h"

std::function<void(TypeItems)> PanelShowUseItem::endItem;
std::function<zv::GameObject*(TypeItems, const std::string&)> PanelShowUseItem::createPanel;
std::function<void(zv::GameObject&)> PanelShowUseItem::removePanel;

namespace {

constexpr const char* kDestroyCall = "DestroyPanel";
constexpr float kCloseSeconds = 0.3f;
constexpr size_t kPanelsRoom = 16;  // more timer panels than a run shows at once: the lists never grow

void SetFill(const zv::Ref<zv::GameObject>& bar, float fill) {
    if (zv::GameObject* o = bar.Get())
        if (auto* image = o->GetComponent<zv::Image>()) image->SetFillAmount(fill);
}

void Trigger(zv::GameObject& panel, const char* name) {
    if (auto* animator = panel.GetComponent<zv::Animator>()) animator->SetTrigger(name);
}

// Every timer panel, wherever the HUD put it, into out (a kept list allocates nothing once warm).
void AllPanels(std::vector<PanelShowUseItem*>& out) {
    out.clear();
    out.reserve(kPanelsRoom);
    if (zv::GameObject* list = Modules.containMesItems.Get())
        return list->GetComponentsInChildrenNonAlloc(out, true);
    if (!Modules.engine) return;
    static std::vector<PanelShowUseItem*> underRoot;  // main thread only
    for (size_t i = 0; i < Modules.engine->RootCount(); ++i) {
        Modules.engine->Root(i)->GetComponentsInChildrenNonAlloc(underRoot, true);
        out.insert(out.end(), underRoot.begin(), underRoot.end());
    }
}

}  // namespace

void PanelShowUseItem::Begin() {
    if (begun_) return;
    ResetTime(timeUseItem);
}

void PanelShowUseItem::ResetTime(const glm::vec2& newTime) {
    begun_ = true;
    timeUseItem = newTime;
    const float drawn = engine().random.RangeFloat(newTime.x, newTime.y);
    totalTime = Modules.SecondsToTimePerFrame(PowerUpRules::DurationSeconds(drawn));
    runTimeCool = 0;
    if (!imgProgressBar) imgProgressBar = zv::Ref<zv::GameObject>(gameObject().FindChild("RunTime"));
    SetFill(imgProgressBar, 1.0f);
}

void PanelShowUseItem::Refresh(const glm::vec2& newTime) {
    CancelInvoke(kDestroyCall);
    closing_ = false;
    handleContent = true;
    if (auto* animator = gameObject().GetComponent<zv::Animator>()) {
        animator->ResetTrigger("TriOpen");
        animator->ResetTrigger("TriClose");
        animator->SetTrigger("TriOpen");
    }
    ResetTime(newTime);
}

void PanelShowUseItem::FixedUpdate() {
    if (Modules.statusGame == StatusGame::over) {
        // A crash: the panel goes now and the effect is left to the save-me clear.
        Release();
        return;
    }
    Begin();
    if (runTimeCool >= totalTime) {
        if (!closing_) SetClosePanel();
        return;
    }
    if (PowerUpRules::TimerCounts(codeItemNow, Modules.statusGame, Modules.useRocket, Modules.useJumper,
                                  Modules.useCable))
        ++runTimeCool;
    SetFill(imgProgressBar, PowerUpRules::TimerFill(totalTime, runTimeCool));
}

void PanelShowUseItem::SetClosePanel() {
    closing_ = true;
    SetFill(imgProgressBar, 0.0f);
    Trigger(gameObject(), "TriClose");
    Invoke(kDestroyCall, kCloseSeconds, [this] { DestroyPanel(); });
}

void PanelShowUseItem::RemovePanel(bool handleContentInput) {
    handleContent = handleContentInput;
    runTimeCool = totalTime;
    begun_ = true;
}

void PanelShowUseItem::DestroyPanel() {
    if (IsDestroyed()) return;
    CancelInvoke(kDestroyCall);
    const TypeItems kind = codeItemNow;
    const bool runEnd = handleContent;
    Release();
    // The panel is gone before the end routine runs, so the routine sees no timer of its kind.
    if (runEnd && endItem) endItem(kind);
}

void PanelShowUseItem::Release() {
    CancelInvoke(kDestroyCall);
    closing_ = false;
    handleContent = true;
    if (removePanel)
        removePanel(gameObject());
    else
        engine().Destroy(&gameObject());
}

void PanelShowUseItem::RemoveProgress(TypeItems kind) {
    // Removing runs end routines, which may remove panels again: one kept list per level of that.
    static std::vector<std::vector<PanelShowUseItem*>> kept(4);  // main thread only
    static size_t depth = 0;
    std::vector<PanelShowUseItem*> deeper;
    std::vector<PanelShowUseItem*>& panels = depth < kept.size() ? kept[depth] : deeper;
    ++depth;
    AllPanels(panels);
    for (PanelShowUseItem* p : panels)
        if (!p->IsDestroyed() && p->codeItemNow == kind) p->RemovePanel(true);
    panels.clear();
    --depth;
}

PanelShowUseItem* PanelShowUseItem::Find(TypeItems kind) {
    static std::vector<PanelShowUseItem*> panels;  // asked every step in flight; main thread only
    AllPanels(panels);
    for (PanelShowUseItem* p : panels)
        if (!p->IsDestroyed() && p->codeItemNow == kind) return p;
    return nullptr;
}

PanelShowUseItem* PanelShowUseItem::Start(TypeItems kind, const std::string& icon) {
    const glm::vec2 range = Modules.GetTimeItemUse(kind);
    if (PanelShowUseItem* running = Find(kind)) {
        running->Refresh(range);  // reopens the same panel: the HUD is not asked for a second one
        return running;
    }
    if (!Modules.engine) return nullptr;
    zv::GameObject* panel = createPanel ? createPanel(kind, icon) : nullptr;
    if (!panel) panel = Modules.engine->CreateObject("PanelShowUseItem", Modules.containMesItems.Get());
    PanelShowUseItem* timer = panel->GetComponent<PanelShowUseItem>();
    if (!timer) timer = panel->AddComponent<PanelShowUseItem>();
    timer->codeItemNow = kind;
    timer->ResetTime(range);
    return timer;
}
