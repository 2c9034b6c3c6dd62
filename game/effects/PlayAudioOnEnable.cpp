/*
 * Counts each enable, then plays Modules.audioBonusText without the coin pitch.
 */
#include "effects/PlayAudioOnEnable.h"

#include "core/Modules.h"

void PlayAudioOnEnable::OnEnable() {
    ++played;
    Modules.PlayAudioClipFree(Modules.audioBonusText, false);
}
