#pragma once
// The free-key dialog of the menu.
#include "dialogs/CooldownDialog.h"

/// Free-key cooldown dialog.
struct CooldownKey : zv::ComponentT<CooldownKey, CooldownDialog> {
  protected:
    const char* StampPrefix() const override { return "GetKey"; }
    const Texts& TitleText() const override;
    const Texts& InfoText() const override;
    int Counter() const override;
    const char* RewardMark() const override { return "Key"; }
};
