// The hero's power-up entry points: they hand over to HeroItems, the power-up part beside the controller.
#include "hero/HeroController.h"
#include "hero/HeroFlightScene.h"
#include "hero/HeroItems.h"

void HeroController::ConnectItemLinks() {
    HeroItems::Connect(*this);
    HeroFlightScene::Connect(*this);
}

void HeroController::RunFunctionItem(TypeItems codeItem, float pointXItems, bool useBuy) {
    HeroItems::Connect(*this).RunFunctionItem(codeItem, pointXItems, useBuy);
}

void HeroController::UseSkis() {
    HeroItems::Connect(*this).UseSkis();
}

void HeroController::RemoveSkisItem(bool setAni) {
    HeroItems::Connect(*this).RemoveSkisItem(setAni);
}

void HeroController::RebornSkis() {
    HeroItems::Connect(*this).RebornSkis();
}

void HeroController::ResetItemUse() {
    HeroItems::Connect(*this).ResetItemUse();
}
