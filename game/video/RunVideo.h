#pragma once
// The run video controls: record (start, pause, resume) and stop buttons on the play screen, a share
// button that shows while a recording is available, and the share panel (thumbnail, title, save to the
// videos folder, open that folder, close). The pause and save-me dialogs carry a share-video button too,
// greyed out while no recording is available. A recording stops whenever the run stops being played.
// Opening the panel during a run or over the save-me offer holds the game (and the offer's countdown)
// until it closes. Main thread only.
#include <memory>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "video/Recorder.h"

class PageMainGame;
namespace zv {
class Engine;
struct UiPicture;
}  // namespace zv

/// Record buttons and share panel over Recorder.
class RunVideo : public zv::ComponentT<RunVideo> {
  public:
    using ObjRef = zv::Ref<zv::GameObject>;
    Recorder recorder;                             ///< the game's recording steps
    ObjRef buttonRecord, buttonStop, buttonShare;  ///< play-screen buttons
    ObjRef buttonSharePause;                       ///< the pause dialog's share-video button
    ObjRef buttonShareSaveMe;                      ///< the save-me dialog's share-video button
    ObjRef imgRecordIcon;                          ///< record button icon
    ObjRef panelShare, thumbnail, textTitle, textInfo, textStatus;  ///< share panel parts
    glm::vec4 colorRecordStart{1.0f, 0.30f, 0.35f, 1.0f};           ///< icon tint while recording
    glm::vec4 colorRecordStop{1.0f, 1.0f, 1.0f, 1.0f};              ///< icon tint otherwise

    /// The live run video controls, or null.
    static RunVideo* Instance();
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void VisitRefs(zv::RefVisitor& v) override;
    /// Record button (0 start, 1 pause, 2 resume).
    void ButtonRecord();
    /// Stop button.
    void ButtonStopRecord();
    /// Enables the share-video button while a recording is available, else disables it.
    void SetStatusButShareVideo(zv::GameObject* button) const;
    /// Share button: opens the panel when a recording is available, else switches itself off.
    void ButtonUploadVideo();
    /// A share-video button (play screen, pause or save-me): the same, switching pressed off.
    void ButtonUploadVideo(zv::GameObject* pressed);
    /// Panel: saves the recording to the videos folder.
    void ButtonSave();
    /// Panel: plays the recording (a tap on its picture).
    void ButtonPlay();
    /// Panel: opens the videos folder.
    void ButtonOpenFolder();
    /// Panel: closes it.
    void ButtonClose();
    /// Builds the buttons on the page's play layer and the panel on dialogs.
    static RunVideo* Build(zv::Engine& e, PageMainGame& page, zv::GameObject* dialogs);

  private:
    void Tint();
    void ShowButtons();
    float heldScale_ = -1.0f;
    std::shared_ptr<zv::UiPicture> picture_;
};
