#pragma once
// The free-hoverboard dialog of the menu.
#include "dialogs/CooldownDialog.h"

/// Free-hoverboard cooldown dialog.
struct CooldownSkis : zv::ComponentT<CooldownSkis, CooldownDialog> {
  protected:
    const char* StampPrefix() const override { return "GetSkis"; }
    const Texts& TitleText() const override;
    const Texts& InfoText() const override;
    int Counter() const override;
    const char* RewardMark() const override { return "Skis"; }
};
