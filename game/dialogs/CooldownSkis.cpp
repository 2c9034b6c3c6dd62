/*
 * Supplies the hoverboard texts and reads Modules.totalSkis afresh whenever the shared dialog asks
 * for its counter.
 */
#include "dialogs/CooldownSkis.h"

#include "core/Modules.h"
#include "locale/AllLanguages.h"

const Texts& CooldownSkis::TitleText() const {
    return AllLanguages::menuGetHoverboard;
}
const Texts& CooldownSkis::InfoText() const {
    return AllLanguages::menuNoteHoverboard;
}
int CooldownSkis::Counter() const {
    return Modules.totalSkis;
}
