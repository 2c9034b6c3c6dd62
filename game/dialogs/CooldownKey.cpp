/*
 * Supplies the key texts and reads Modules.totalKey afresh whenever the shared dialog asks for its
 * counter.
 */
#include "dialogs/CooldownKey.h"

#include "core/Modules.h"
#include "locale/AllLanguages.h"

const Texts& CooldownKey::TitleText() const {
    return AllLanguages::menuGetKeys;
}
const Texts& CooldownKey::InfoText() const {
    return AllLanguages::menuNoteKeys;
}
int CooldownKey::Counter() const {
    return Modules.totalKey;
}
