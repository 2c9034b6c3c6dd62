/*
 * Closes the message box and runs the end-of-run routine; a press while it is hidden does nothing.
 */
#include "core/MessageBonusFirst.h"

#include "core/DialogRoutines.h"
#include "core/Modules.h"
#include "engine/scene/GameObject.h"

void MessageBonusFirst::ButtonCloseBox() {
    if (!gameObject().activeInHierarchy()) return;
    gameObject().SetActive(false);
    Modules.HandleGameOver();
    DialogRoutines::PlayButtonSound();
}
