#pragma once
// The mission and the challenge dialog of the menu: downloads the day's set from the score service,
// checks it, shows its goal and reward with Apply/Cancel, and accepts, cancels and arms it. The first set
// of a launch is accepted without asking. Lives on an object that stays active, so a download started
// while the dialog is closed still completes. Main thread only.
#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/time/Routine.h"
#include "http.h"
#include "missions/MissionRules.h"

/// One daily goal dialog (missions or challenge).
class GoalDialog : public zv::ComponentT<GoalDialog> {
  public:
    GoalKind kind = GoalKind::mission;            ///< which goal the dialog offers
    zv::Ref<zv::GameObject> messageBox;           ///< the dialog ("TriOpen"/"TriClose")
    zv::Ref<zv::GameObject> parentContent;        ///< the goal shown
    zv::Ref<zv::GameObject> iconRequire;          ///< missions: the item's icon
    zv::Ref<zv::GameObject> iconResult;           ///< missions: the reward's icon
    zv::Ref<zv::GameObject> numRequire;           ///< missions: "x20"
    zv::Ref<zv::GameObject> numResult;            ///< missions: "x500"
    zv::Ref<zv::GameObject> textValueText;        ///< challenge: the word
    zv::Ref<zv::GameObject> imageButApplyCancel;  ///< the button (its colour)
    zv::Ref<zv::GameObject> textApplyCancel;      ///< the button's text
    zv::Ref<zv::GameObject> textTitle, textInfo, textNote, textNoContent;  ///< dialog texts
    glm::vec4 colorApply{0.18f, 0.77f, 0.71f, 1.0f};                       ///< button colour for Apply
    glm::vec4 colorCancel{0.91f, 0.28f, 0.33f, 1.0f};                      ///< button colour for Cancel
    float requestTime = 0.1f;  ///< poll step while the download is pending, seconds
    float maxTime = 10.0f;     ///< polling limit; past it the answer is still awaited
    int loads = 0;             ///< downloads finished (tests, autopilot)

    void VisitRefs(zv::RefVisitor& v) override {
        v(messageBox)(parentContent)(
            iconRequire)(iconResult)(numRequire)(numResult)(textValueText)(imageButApplyCancel)(textApplyCancel)(textTitle)(textInfo)(textNote)(textNoContent);
    }

    /// Runs when the dialog is offered: texts (when asked), then the accepted set or a download.
    void StartShowMessage(bool updateLanguages);
    /// The texts in the current language.
    void UpdateLanguage();
    /// Apply or Cancel.
    void ButtonApplyCancelClick();
    /// Saves the accepted set and closes the dialog.
    void ButtonCloseClick();
    /// True while a download is pending.
    bool Loading() const { return loading_; }

    /// The two dialogs of the scene (set when built; null when absent).
    static GoalDialog*& Of(GoalKind kind);

  private:
    zv::Routine GetValue();
    void GetNew();
    void HandleFailLoad();
    void SetValueContent(const std::string& data);
    void SetButton(bool cancel);
    void Arm();
    std::string& Use() const;
    std::string& New() const;
    bool& AutoGet() const;
    bool loading_ = false;
    int generation_ = 0;
};
