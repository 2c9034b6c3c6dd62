/*
 * Builds and drives an on-screen text overlay with frame-rate lines. Install creates the panel,
 * the label and the controller and leaves the panel hidden. Update smooths the frame time and
 * follows the Modules.showFps setting, while two repeating timers append a line and trim old ones.
 * The text lives only in the label, which is also published as Modules.textDebug.
 */
#include "effects/DebugController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "scene/UiKit.h"

DebugController* DebugController::Install(zv::Engine& engine) {
    // Its own canvas above every page, dialog and advert.
    zv::GameObject* canvas = engine.CreateObject("CanvasDebug");
    auto* c = canvas->AddComponent<zv::Canvas>();
    c->sortOrder = kSortOrder;
    c->fitReference = true;
    return Install(engine, canvas);
}

DebugController* DebugController::Install(zv::Engine& engine, zv::GameObject* canvas) {
    if (!canvas) return nullptr;
    // A dim strip under the lines keeps them readable over a bright sky.
    zv::GameObject* panel = UiKit::Panel(engine, canvas, "PanelDebug", {0.0f, 1.0f}, {8.0f, -180.0f},
                                         {72.0f, 470.0f}, glm::vec4(0.0f, 0.0f, 0.0f, 0.35f), 8);
    // Neither the panel nor its label takes raycasts, so taps reach the interface beneath.
    if (auto* image = panel->GetComponent<zv::Image>()) image->raycastTarget = false;
    zv::Label* label =
        UiKit::Text(engine, panel, "TextDebug", {0.0f, 1.0f}, {5.0f, -2.0f}, {66.0f, 470.0f}, "", 12,
                    zv::TextAlign::UpperLeft, glm::vec4(1.0f, 1.0f, 0.6f, 1.0f), false);
    label->raycastTarget = false;
    zv::GameObject* holder = engine.CreateObject("DebugController");
    auto* debug = holder->AddComponent<DebugController>();
    debug->textDebug = &label->gameObject();
    debug->panelDebug = panel;
    // The label reference is assigned only after AddComponent, so it is published here as well as
    // in Awake.
    Modules.textDebug = debug->textDebug;
    panel->SetActive(false);
    return debug;
}

void DebugController::Awake() {
    Modules.textDebug = textDebug;
}

void DebugController::FollowSetting() {
    // Acts only when the setting changes; otherwise it would undo an F3 toggle on the next frame.
    if (Modules.showFps == shownSetting_) return;
    shownSetting_ = Modules.showFps;
    if (zv::GameObject* shell = Shell()) shell->SetActive(showOverlay || Modules.showFps == 1);
}

void DebugController::Start() {
    FollowSetting();
    // Without the frame-rate check neither timer starts, so nothing here adds or trims lines.
    if (!checkFPS) return;
    InvokeRepeating("AddFpsLine", 1.0f, 1.0f, [this] { AddFpsLine(); });
    InvokeRepeating("CutLines", 3.0f, 3.0f, [this] { CutLines(); });
}

void DebugController::Update() {
    const float dt = engine().time.unscaledDeltaTime;
    // The first frame is taken as it is; later ones move the average by a fraction. With a
    // smoothing of 0.1, an average of 0.020 and a frame of 0.030 give 0.021. Unscaled time keeps
    // the figure meaningful while the game is paused.
    smoothedFrame = smoothedFrame <= 0.0f ? dt : smoothedFrame + (dt - smoothedFrame) * smoothing;
    FollowSetting();
    if (engine().input.GetKeyDown(zv::Key::F3))
        if (zv::GameObject* shell = Shell()) shell->SetActive(!shell->activeSelf());
}

// Toggling the panel hides the strip and its text together; the bare label serves when there is no
// panel.
zv::GameObject* DebugController::Shell() const {
    if (zv::GameObject* panel = panelDebug.Get()) return panel;
    return textDebug.Get();
}

bool DebugController::Shown() const {
    const zv::GameObject* t = textDebug.Get();
    return t && t->activeInHierarchy();
}

std::string DebugController::Text() const {
    const zv::GameObject* t = textDebug.Get();
    const zv::Label* l = t ? t->GetComponent<zv::Label>() : nullptr;
    return l ? l->text : std::string();
}

// Gives null for a hidden label, which is how both timers skip their work while the overlay is
// off.
zv::Label* DebugController::ShownLabel() const {
    zv::GameObject* t = textDebug.Get();
    return t && t->activeInHierarchy() ? t->GetComponent<zv::Label>() : nullptr;
}

namespace {
// Writes the "FPS:N" line into out (kept short enough for any N); returns its length, 0 for none.
int FormatFpsLine(float smoothedFrame, char (&out)[24]) {
    // The negated test also rejects NaN, which a plain comparison with zero would let through.
    if (!(smoothedFrame > 0.0f)) return 0;  // no frame measured yet: no figure rather than infinity
    const float fps = 1.0f / smoothedFrame;
    if (!std::isfinite(fps)) return 0;
    // The fraction is cut off, so 0.03 seconds gives 33. The cap at one million keeps the
    // conversion to long in range and the line within the buffer.
    return std::snprintf(out, sizeof out, "\nFPS:%ld", static_cast<long>(std::min(fps, 1.0e6f)));
}
}  // namespace

std::string DebugController::FpsLine(float smoothedFrame) {
    char line[24];
    const int n = FormatFpsLine(smoothedFrame, line);
    // A length of 0 gives an empty string.
    return std::string(line, static_cast<size_t>(std::max(n, 0)));
}

void DebugController::AddFpsLine() {
    // A hidden overlay keeps no lines; a shown one appends in place (the text's storage is reused once
    // the clean-up has cut it down).
    zv::Label* label = ShownLabel();
    if (!label) return;
    char line[24];
    const int n = FormatFpsLine(smoothedFrame, line);
    if (n > 0) label->text.append(line, static_cast<size_t>(n));
}

// Drops the oldest lines from the front until kMaxLines remain.
void DebugController::CutLines() {
    zv::Label* label = ShownLabel();
    if (!label) return;
    std::string& text = label->text;
    // Text without a newline still counts as one line, hence the start at 1.
    int lines = 1;
    for (char c : text) lines += c == '\n';
    if (lines <= kMaxLines) return;
    size_t at = 0;
    // Each pass moves just past the next newline. With a limit of 2, "a", "b" and "c" on three
    // lines give one pass, at becomes 2, and "b" and "c" remain. With a limit of at least 1 there
    // are enough newlines for every pass.
    for (int drop = lines - kMaxLines; drop > 0; --drop) at = text.find('\n', at) + 1;
    text.erase(0, at);
}
