/*
 * Queues platform events and turns them into one consistent state per frame. The Inject methods
 * only append to queue_; BeginFrame replays the queue in arrival order and empties it. Down, up
 * and text marks last a single frame, while held keys and live pointers carry over until an event
 * ends them. The primary pointer is whichever stands first in pointers_.
 */
#include "engine/input/Input.h"

#include <algorithm>

namespace zv {

namespace {
Input::Event MakeEvent(Input::Event::Kind kind, int id = 0, float x = 0, float y = 0, Key key = Key::None) {
    Input::Event e;
    e.kind = kind, e.id = id, e.x = x, e.y = y, e.key = key;
    return e;
}
}  // namespace

void Input::InjectPointerDown(int id, float x, float y) {
    queue_.push_back(MakeEvent(Event::Down, id, x, y));
}
void Input::InjectPointerMove(int id, float x, float y) {
    queue_.push_back(MakeEvent(Event::Move, id, x, y));
}
void Input::InjectPointerUp(int id, float x, float y) {
    queue_.push_back(MakeEvent(Event::Up, id, x, y));
}
void Input::InjectCancelAll() {
    queue_.push_back(MakeEvent(Event::CancelAll));
}
void Input::InjectKeyDown(Key key) {
    queue_.push_back(MakeEvent(Event::KeyDown, 0, 0, 0, key));
}
void Input::InjectKeyUp(Key key) {
    queue_.push_back(MakeEvent(Event::KeyUp, 0, 0, 0, key));
}
void Input::InjectText(const std::string& utf8) {
    Event e = MakeEvent(Event::Text);
    e.text = utf8;
    queue_.push_back(std::move(e));
}
// Takes effect at once rather than through the queue. The minimum of 1 keeps both sizes positive,
// even for a window reported as 0 wide.
void Input::SetScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void Input::BeginFrame(double now) {
    // Pointers that ended last frame leave; the rest become stationary until they move.
    pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                   [](const Pointer& p) {
                                       return p.phase == PointerPhase::Ended ||
                                              p.phase == PointerPhase::Canceled;
                                   }),
                    pointers_.end());
    for (auto& p : pointers_) {
        p.phase = PointerPhase::Stationary;
        p.deltaPosition = {0, 0};
    }
    std::fill(std::begin(down_), std::end(down_), false);
    std::fill(std::begin(up_), std::end(up_), false);
    text_.clear();
    primaryDown_ = primaryUp_ = false;

    auto find = [this](int id) -> Pointer* {
        for (auto& p : pointers_)
            if (p.id == id) return &p;
        return nullptr;
    };
    for (const Event& e : queue_) {
        // With height_ 960, a y of 100 from the top becomes 860 from the bottom.
        glm::vec2 pos{e.x, static_cast<float>(height_) - e.y};  // flip to origin bottom-left
        switch (e.kind) {
            case Event::Down: {
                // A Down for an id already listed restarts that entry instead of adding a second
                // one.
                Pointer* p = find(e.id);
                if (!p) {
                    pointers_.push_back({});
                    // Fetched after push_back, which may move the vector's storage.
                    p = &pointers_.back();
                }
                *p = Pointer{e.id, pos, {0, 0}, PointerPhase::Began, now, pos};
                if (pointers_.size() == 1 || p == &pointers_.front()) {
                    primaryDown_ = true;
                    primaryHeld_ = true;
                    primaryPos_ = pos;
                }
                break;
            }
            case Event::Move: {
                if (Pointer* p = find(e.id)) {
                    // Adds up over the frame: moves from x 10 to 14 to 20 leave a delta of 10.
                    p->deltaPosition += pos - p->position;
                    p->position = pos;
                    // A pointer that goes down and moves in one frame stays Began, so readers
                    // still see the press.
                    if (p->phase != PointerPhase::Began && p->phase != PointerPhase::Ended)
                        p->phase = PointerPhase::Moved;
                    if (p == &pointers_.front()) primaryPos_ = pos;
                }
                break;
            }
            case Event::Up: {
                if (Pointer* p = find(e.id)) {
                    p->deltaPosition += pos - p->position;
                    p->position = pos;
                    // A tap that fits in one frame shows here as Ended, yet primaryDown_ and
                    // primaryUp_ are both true for the primary pointer.
                    p->phase = PointerPhase::Ended;
                    if (p == &pointers_.front()) {
                        primaryUp_ = true;
                        primaryHeld_ = false;
                        primaryPos_ = pos;
                    }
                }
                break;
            }
            case Event::CancelAll:
                for (auto& p : pointers_) p.phase = PointerPhase::Canceled;
                if (primaryHeld_) primaryUp_ = true;
                primaryHeld_ = false;
                // Keys dropped here set no up_ mark, and a KeyUp arriving later finds them not
                // held and sets none either.
                std::fill(std::begin(held_), std::end(held_), false);
                break;
            case Event::KeyDown:
                // Repeated KeyDown events for a held key do not mark it as newly pressed again.
                if (!held_[Index(e.key)]) down_[Index(e.key)] = true;
                held_[Index(e.key)] = true;
                break;
            case Event::KeyUp:
                if (held_[Index(e.key)]) up_[Index(e.key)] = true;
                held_[Index(e.key)] = false;
                break;
            case Event::Text:
                text_ += e.text;
                break;
        }
    }
    queue_.clear();
}

}  // namespace zv
