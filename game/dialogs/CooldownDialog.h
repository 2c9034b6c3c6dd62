#pragma once
// The common body of the two free-reward dialogs of the menu (a free hoverboard, a free key): a waiting
// progress from the dialog's saved time stamp, renewed when the player asks for the reward. Elapsed time
// is counted through the local time-zone rules, so a daylight-saving change never makes it negative; a
// clock set back renews the stamp and keeps the player's stock. CooldownSkis and CooldownKey supply the
// data that differs. Main thread only.
#include <functional>
#include <string>

#include "device.h"
#include "engine/scene/Component.h"

class Texts;

/// A free-reward cooldown dialog (base of CooldownSkis and CooldownKey).
class CooldownDialog : public zv::Component {
  public:
    int secondsCooldown = 15;             ///< waiting time between two free rewards, seconds
    zv::Ref<zv::GameObject> runProgress;  ///< image whose fill shows the waiting progress
    zv::Ref<zv::GameObject> textNumMenu;  ///< the menu counter of the reward
    zv::Ref<zv::GameObject> messageBox;   ///< the dialog, with triggers "TriOpen" and "TriClose"
    bool allowClick = false;              ///< the waiting time is over
    zv::Ref<zv::GameObject> textTitle, textInfo, textStatus;  ///< dialog texts

    void VisitRefs(zv::RefVisitor& v) override {
        v(runProgress)(textNumMenu)(messageBox)(textTitle)(textInfo)(textStatus);
    }
    /// Fills the texts in the current language and starts the progress (now and every second).
    void ShowMessageBox();
    /// Updates the progress from the time stamp.
    void UpdateTime();
    /// Stops the updates and closes the dialog.
    void ButtonCloseClick();
    /// When the wait is over: renews the stamp and marks the reward of the next rewarded video.
    void ButtonViewAdsClick();
    /// Grants the reward after a watched video (obj true), through grantReward.
    void CallReward(bool obj);
    /// The video reward of the global record (set by the advertising part); empty = no reward yet.
    static std::function<void()> grantReward;

    /// What the progress shows for an elapsed time.
    struct Progress {
        bool clockSetBack = false;  ///< elapsed time was negative
        bool ready = false;         ///< the wait is over
        float ratio = 0.0f;         ///< fill of the progress, 0..1
    };
    /// Progress after elapsedSeconds of a wait of secondsCooldown (a wait of 0 or less is ready at once).
    static Progress ProgressOf(long long elapsedSeconds, int secondsCooldown);
    /// Seconds from one local date and time to another under the local time-zone rules. A wall time that
    /// a daylight-saving change repeats is read as its earliest instant for from and its latest for to.
    static long long ElapsedSeconds(const zv::LocalDateTime& from, const zv::LocalDateTime& to);
    /// The device's local date and time (the system clock when no device is set).
    static zv::LocalDateTime Now();

  protected:
    /// Prefix of the dialog's time stamp keys ("GetSkis", "GetKey").
    virtual const char* StampPrefix() const = 0;
    /// Title text (first font).
    virtual const Texts& TitleText() const = 0;
    /// Information text (second font).
    virtual const Texts& InfoText() const = 0;
    /// The reward counter shown in the menu.
    virtual int Counter() const = 0;
    /// Value of itemBonusViewAds for this dialog's reward.
    virtual const char* RewardMark() const = 0;

  private:
    void SetStatus(bool ready);
};
