#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/UiHandler.h"

namespace zv {

namespace {

// Placement of one object while walking a canvas.
struct Node {
    glm::mat3 toScreen{1.0f};  // local -> pixels
    UiRect rect;               // local rectangle
    bool clipped = false;
    UiRect clip;  // pixels
    float alpha = 1.0f;
    bool blocks = true;        // takes pointers
    bool interactable = true;  // no canvas group above locks the controls
};

// Places an object under its parent's node: its rectangle, canvas group and mask. False for a nested
// canvas, which is its own root and not part of the walk of the canvas above it.
bool PlaceObject(const GameObject& o, const Node& parent, bool isRoot, Node& n, bool& mask) {
    n = parent;
    mask = false;
    const RectTransform* rt = nullptr;
    // One pass sorts out what the object carries.
    for (const auto& c : o.Components()) {
        if (c->IsDestroyed()) continue;
        Component* p = c.get();
        if (const auto* r = ComponentCast<RectTransform>(p)) {
            if (!rt) rt = r;
        } else if (ComponentCast<Canvas>(p)) {
            if (!isRoot && p->enabled()) return false;
        } else if (const auto* g = ComponentCast<CanvasGroup>(p)) {
            if (!g->enabled()) continue;
            n.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            n.blocks = n.blocks && g->blocksRaycasts;
            n.interactable = n.interactable && g->interactable;
        } else if (ComponentCast<RectMask>(p)) {
            mask = mask || p->enabled();
        }
    }
    if (rt && !isRoot) {
        n.toScreen = parent.toScreen * rt->LocalToParent(parent.rect);
        n.rect = rt->LocalRectIn(parent.rect);
    }
    return true;
}

// The node an object's children start from: its own, clipped to its rectangle when it masks.
Node ChildNode(const Node& n, bool mask) {
    if (!mask) return n;
    Node c = n;
    UiRect r = TransformRectBounds(n.toScreen, n.rect);
    c.clip = n.clipped ? n.clip.Intersect(r) : r;
    c.clipped = true;
    return c;
}

// Walks a canvas's tree in draw order (parents before children, earlier siblings first) and calls
// visit(graphic, node) for each enabled graphic on an active object.
template <class Visit>
void WalkObject(const GameObject& o, const Node& parent, bool isRoot, Visit& visit) {
    if (!o.activeInHierarchy()) return;
    Node n;
    bool mask = false;
    if (!PlaceObject(o, parent, isRoot, n, mask)) return;
    for (const auto& c : o.Components()) {
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (const auto* g = dynamic_cast<const Graphic*>(c.get())) visit(*g, n);
    }
    const Node below = ChildNode(n, mask);
    for (size_t i = 0; i < o.ChildCount(); ++i) WalkObject(*o.Child(i), below, false, visit);
}

template <class Visit>
void WalkCanvas(const Canvas& canvas, Visit& visit) {
    Node root;
    root.toScreen = canvas.LocalToScreen();
    root.rect = canvas.LocalRect();
    WalkObject(canvas.gameObject(), root, true, visit);
}

bool HitsNode(const Node& n, const glm::vec2& p) {
    if (n.clipped && !n.clip.Contains(p)) return false;
    const glm::mat3& m = n.toScreen;
    if (m[0][1] == 0.0f && m[1][0] == 0.0f) {  // no rotation: a scale and an offset
        if (m[0][0] == 0.0f || m[1][1] == 0.0f) return false;
        return n.rect.Contains({(p.x - m[2][0]) / m[0][0], (p.y - m[2][1]) / m[1][1]});
    }
    if (std::abs(glm::determinant(n.toScreen)) < 1e-12f) return false;
    glm::vec2 local = glm::vec2(glm::inverse(n.toScreen) * glm::vec3(p, 1.0f));
    return n.rect.Contains(local);
}

// The graphic that takes a pointer at p in an object's subtree: the one drawn last of those under p, so
// the walk goes topmost first (later children before earlier ones, children before their parent) and
// stops at the first hit. A subtree whose canvas group lets pointers through, or whose clip leaves p out,
// holds none (both only narrow further down) and is passed over whole.
const Graphic* HitObject(const GameObject& o, const Node& parent, bool isRoot, const glm::vec2& p) {
    if (!o.activeInHierarchy()) return nullptr;
    Node n;
    bool mask = false;
    if (!PlaceObject(o, parent, isRoot, n, mask)) return nullptr;
    if (!n.blocks || (n.clipped && !n.clip.Contains(p))) return nullptr;
    const Node below = ChildNode(n, mask);
    if (!below.clipped || below.clip.Contains(p))
        for (size_t i = o.ChildCount(); i-- > 0;)
            if (const Graphic* hit = HitObject(*o.Child(i), below, false, p)) return hit;
    if (!HitsNode(n, p)) return nullptr;  // the object's graphics all fill its rectangle
    const auto& components = o.Components();
    for (size_t i = components.size(); i-- > 0;) {
        const Component* c = components[i].get();
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (const auto* g = dynamic_cast<const Graphic*>(c); g && g->raycastTarget) return g;
    }
    return nullptr;
}

// Nearest enabled handler on the object or above it, up to its canvas; with dragOnly, only drag takers.
UiHandler* FindHandler(const GameObject* o, bool dragOnly) {
    for (; o; o = o->Parent()) {
        for (const auto& c : o->Components()) {
            auto* h = dynamic_cast<UiHandler*>(c.get());
            if (!h || !h->isActiveAndEnabled()) continue;
            if (!dragOnly || h->TakesDrag()) return h;
        }
        if (o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

bool IsAtOrAbove(const GameObject* start, const Component* handler) {
    for (const GameObject* o = start; o; o = o->Parent())
        if (o == &handler->gameObject()) return true;
    return false;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}

void UiSystem::AddCanvas(Canvas* canvas) {
    for (const auto& c : canvases_)
        if (c.Get() == canvas) return;
    canvases_.emplace_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
    canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(),
                                   [&](const Ref<Canvas>& c) { return !c || c.Get() == canvas; }),
                    canvases_.end());
}

const std::vector<Canvas*>& UiSystem::SortedCanvases() const {
    std::vector<Canvas*>& out = canvasScratch_;
    out.clear();
    for (const auto& c : canvases_)
        if (Canvas* p = c.Get(); p && p->isActiveAndEnabled()) out.push_back(p);
    // Stable by sort order, without the buffer a stable sort takes from the heap (a handful of canvases).
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0 && out[j]->sortOrder < out[j - 1]->sortOrder; --j)
            std::swap(out[j], out[j - 1]);
    return out;
}

const Canvas* UiSystem::FrontCanvas() const {
    const std::vector<Canvas*>& sorted = SortedCanvases();
    return sorted.empty() ? nullptr : sorted.front();
}

std::vector<Canvas*> UiSystem::Canvases() const {
    return SortedCanvases();
}

Graphic* UiSystem::Raycast(const glm::vec2& screen) const {
    const std::vector<Canvas*>& canvases = SortedCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Node root;
        root.toScreen = (*it)->LocalToScreen();
        root.rect = (*it)->LocalRect();
        if (const Graphic* hit = HitObject((*it)->gameObject(), root, true, screen))
            return const_cast<Graphic*>(hit);
    }
    return nullptr;
}

const std::vector<UiCanvasDraw>& UiSystem::BuildDrawList() {
    const std::vector<Canvas*>& canvases = SortedCanvases();
    drawList_.resize(canvases.size());
    for (size_t k = 0; k < canvases.size(); ++k) {
        UiCanvasDraw& d = drawList_[k];
        d.canvas = canvases[k];
        d.scaleFactor = canvases[k]->ScaleFactor();
        d.items.clear();
        auto visit = [&](const Graphic& g, const Node& n) {
            UiDrawItem item;
            item.graphic = &g;
            item.label = dynamic_cast<const Label*>(&g);
            item.image = dynamic_cast<const Image*>(&g);
            TransformRectCorners(n.toScreen, n.rect, item.corners);
            item.rect = TransformRectBounds(n.toScreen, n.rect);
            glm::vec4 tint{1.0f};
            for (const auto& c : g.gameObject().Components()) {
                const auto* s = dynamic_cast<const Selectable*>(c.get());
                if (s && !s->IsDestroyed() && s->enabled() && s->TintedGraphic() == &g)
                    tint *= s->TintFor(n.interactable);
            }
            item.color = g.color * tint;
            item.color.w *= n.alpha;
            item.pixelScale = glm::length(glm::vec2(n.toScreen[0]));
            item.masked = n.clipped;
            item.mask = n.clip;
            d.items.push_back(item);
        };
        WalkCanvas(*canvases[k], visit);
    }
    return drawList_;
}

// ---------------------------------------------------------------- pointers

UiSystem::PointerState* UiSystem::FindState(int id) {
    for (auto& s : pointers_)
        if (s.id == id) return &s;
    return nullptr;
}

const UiSystem::PointerState* UiSystem::FindState(int id) const {
    for (const auto& s : pointers_)
        if (s.id == id) return &s;
    return nullptr;
}

bool UiSystem::PointerOverUi(int pointerId) const {
    const Pointer* pointer = nullptr;
    for (const Pointer& p : engine_.input.Pointers())
        if (p.id == pointerId) pointer = &p;
    bool fresh = pointer && (pointer->phase == PointerPhase::Began || pointer->phase == PointerPhase::Ended);
    const PointerState* s = FindState(pointerId);
    if (s && !(s->finished && fresh)) return s->overUi;
    // Not routed yet (its first frame, before this system ran): ask what lies under it.
    return fresh && Raycast(pointer->startPosition);
}

bool UiSystem::PointerOverUi() const {
    for (const Pointer& p : engine_.input.Pointers())
        if (PointerOverUi(p.id)) return true;
    return false;
}

void UiSystem::Press(PointerState& s, const glm::vec2& pos) {
    s.pressPosition = pos;
    s.dragging = false;
    Graphic* hit = Raycast(pos);
    s.overUi = hit != nullptr;
    UiHandler* press = nullptr;
    UiHandler* drag = nullptr;
    if (hit) {
        if (UiHandler* h = FindHandler(&hit->gameObject(), false); h && dynamic_cast<Selectable*>(h))
            press = h;
        drag = FindHandler(&hit->gameObject(), true);
    }
    if (TextInput* f = focus_.Get(); f && f != press) f->EndEdit();
    s.press = press;
    s.drag = drag;
    PointerEvent e{s.id, pos, pos, {0.0f, 0.0f}, engine_.time.unscaledDeltaTime};
    if (press && press->IsInteractable()) {
        static_cast<Selectable*>(press)->SetPressed(true);
        press->OnPointerDown(e);
    }
}

void UiSystem::Move(PointerState& s, const glm::vec2& pos, const glm::vec2& delta) {
    PointerEvent e{s.id, pos, s.pressPosition, delta, engine_.time.unscaledDeltaTime};
    UiHandler* press = s.press.Get();
    if (press && press->IsInteractable() && (delta.x != 0.0f || delta.y != 0.0f)) press->OnPointerMove(e);
    UiHandler* drag = s.drag.Get();
    if (!s.dragging && drag && glm::length(pos - s.pressPosition) > dragThreshold) {
        s.dragging = true;
        if (press && press != drag) {
            // The drag takes the pointer: the control under it will not be clicked.
            if (auto* sel = dynamic_cast<Selectable*>(press)) sel->SetPressed(false);
            s.press.Reset();
        }
        drag->OnBeginDrag(e);
    }
    if (s.dragging && (drag = s.drag.Get()) && drag != s.press.Get()) drag->OnDrag(e);
}

void UiSystem::Release(PointerState& s, const glm::vec2& pos, bool canceled) {
    PointerEvent e{s.id, pos, s.pressPosition, {0.0f, 0.0f}, engine_.time.unscaledDeltaTime};
    if (s.dragging)
        if (UiHandler* drag = s.drag.Get()) drag->OnEndDrag(e);
    UiHandler* press = s.press.Get();
    if (press) {
        auto* sel = dynamic_cast<Selectable*>(press);
        bool wasPressed = sel && sel->IsPressed();
        if (sel) sel->SetPressed(false);
        press->OnPointerUp(e);
        if (!canceled && wasPressed && (press = s.press.Get()) && press->IsInteractable()) {
            Graphic* hit = Raycast(pos);
            if (hit && IsAtOrAbove(&hit->gameObject(), press)) press->OnPointerClick(e);
        }
    }
    s.press.Reset();
    s.drag.Reset();
    s.dragging = false;
}

void UiSystem::OnUpdate(float) {
    // States of pointers that ended last frame go now (they answered PointerOverUi until then).
    pointers_.erase(
        std::remove_if(pointers_.begin(), pointers_.end(), [](const PointerState& s) { return s.finished; }),
        pointers_.end());
    scratch_ = engine_.input.Pointers();  // a copy: handlers may inject input
    live_.clear();
    for (const Pointer& p : scratch_) {
        PointerState* s = FindState(p.id);
        if (!s) {
            pointers_.push_back(PointerState{});
            s = &pointers_.back();
            s->id = p.id;
            if (p.phase == PointerPhase::Began || p.phase == PointerPhase::Ended) {
                Press(*s, p.startPosition);
                s = FindState(p.id);
            }
        }
        const int id = p.id;
        switch (p.phase) {
            case PointerPhase::Began:
            case PointerPhase::Moved:
            case PointerPhase::Stationary:
                if (p.phase != PointerPhase::Began || p.position != p.startPosition)
                    Move(*s, p.position, p.deltaPosition);
                if ((s = FindState(id))) live_.push_back(id);
                break;
            case PointerPhase::Ended:
            case PointerPhase::Canceled:
                Release(*s, p.position, p.phase == PointerPhase::Canceled);
                break;
        }
    }
    // Pointers that vanished, and ones that ended, are finished; keep them one frame for PointerOverUi.
    for (auto& s : pointers_) {
        if (std::find(live_.begin(), live_.end(), s.id) != live_.end()) continue;
        if (s.press || s.drag) Release(s, s.pressPosition, true);
        s.finished = true;
    }
    RouteTyping();
}

// ---------------------------------------------------------------- typing

TextInput* UiSystem::FocusedInput() const {
    return focus_.Get();
}

void UiSystem::SetFocus(TextInput* input) {
    TextInput* old = focus_.Get();
    focus_ = input;
    if (old && old != input) old->EndEdit();
}

void UiSystem::ClearFocus(TextInput* input) {
    if (focus_.Get() == input) focus_.Reset();
}

void UiSystem::RouteTyping() {
    TextInput* f = focus_.Get();
    if (!f) return;
    if (!f->isActiveAndEnabled()) {
        f->EndEdit();
        return;
    }
    const Input& in = engine_.input;
    f->ApplyTyping(in.TextThisFrame(), in.GetKeyDown(Key::Backspace) ? 1 : 0, in.GetKeyDown(Key::Enter));
}

}  // namespace zv
