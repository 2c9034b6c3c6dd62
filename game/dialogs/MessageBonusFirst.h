#pragma once
// The one-time bonus dialog shown at the end of the very first run: closing it goes on to the game over.
#include "engine/scene/Component.h"

/// One-time bonus dialog.
struct MessageBonusFirst : zv::ComponentT<MessageBonusFirst> {
    /// Closes the dialog and ends the run (once per opening).
    void ButtonCloseBox();
};
