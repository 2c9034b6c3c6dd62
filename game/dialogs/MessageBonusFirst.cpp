/*
 * Closes the bonus dialog and goes straight to the game over; a tap on a dialog already hidden
 * does nothing.
 */
#include "dialogs/MessageBonusFirst.h"

#include "core/Modules.h"
#include "dialogs/DialogRoutines.h"
#include "engine/scene/GameObject.h"

void MessageBonusFirst::ButtonCloseBox() {
    if (!gameObject().activeInHierarchy()) return;
    gameObject().SetActive(false);
    Modules.HandleGameOver();
    DialogRoutines::PlayButtonSound();
}
