#pragma once
// The frame-rate overlay: every second a line "FPS:N" (N from the smoothed frame time) is added to its
// text, and every three seconds the text is cut down to its last 30 lines; a hidden overlay does neither
// (it starts over from the lines added once it shows). It shows while the saved
// setting Modules.showFps is on (or showOverlay is set); F3 shows or hides it for the session, until the
// setting changes again.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace zv {
class Label;
}

/// Frame-rate overlay.
struct DebugController : zv::ComponentT<DebugController> {
    zv::Ref<zv::GameObject> textDebug;    ///< the overlay's label
    zv::Ref<zv::GameObject> panelDebug;   ///< backing the label sits on, shown with it (optional)
    bool checkFPS = true;                 ///< adds the frame-rate lines
    bool showOverlay = false;             ///< the overlay shows from the start
    float smoothing = 0.1f;               ///< weight of a new frame in the smoothed frame time
    static constexpr int kMaxLines = 30;  ///< lines kept by the clean-up

    void VisitRefs(zv::RefVisitor& v) override { v(textDebug)(panelDebug); }
    /// Publishes the text as Modules.textDebug.
    void Awake() override;
    /// Schedules the frame-rate lines and the clean-up.
    void Start() override;
    /// Smooths the frame time; F3 shows or hides the overlay.
    void Update() override;
    /// Adds one "FPS:N" line while the overlay shows (none while the smoothed frame time is 0).
    void AddFpsLine();
    /// Cuts the shown overlay's text down to its last kMaxLines lines.
    void CutLines();
    /// The overlay's text.
    std::string Text() const;
    /// True while the overlay shows.
    bool Shown() const;
    /// Smoothed frame time, seconds.
    float smoothedFrame = 0.0f;
    /// The "FPS:N" line for a smoothed frame time, seconds ("" for 0 or less: nothing measured).
    static std::string FpsLine(float smoothedFrame);
    /// Builds the overlay as a label on a canvas object (hidden until the setting or F3 shows it).
    static DebugController* Install(zv::Engine& engine, zv::GameObject* canvas);
    /// Builds the overlay on a canvas of its own, drawn over everything else.
    static DebugController* Install(zv::Engine& engine);
    /// Draw order of the overlay's own canvas (over the dialogs, 10, and the adverts, 20).
    static constexpr int kSortOrder = 100;

  private:
    zv::Label* ShownLabel() const;
    void FollowSetting();
    zv::GameObject* Shell() const;
    int shownSetting_ = -1;  // the setting the overlay last followed
};
