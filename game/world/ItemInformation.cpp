#include "world/ItemInformation.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "world/BarrierController.h"
#include "world/HighItemsController.h"

void ItemInformation::Hide() {
    startNow = false;
    gameObject().SetActive(false);
}

void ItemInformation::ReplaceModel(const zv::GameObject& model) {
    if (meshShow) engine().Destroy(meshShow.Get());
    zv::GameObject* m = engine().Instantiate(model, &gameObject());
    m->transform.SetLocalPosition(glm::vec3(0.0f));
    m->SetActive(true);
    meshShow = m;
}

void ItemInformation::CallStart() {
    const float z = transform().Position().z;
    if (!BarrierController::MayArm(z)) return Hide();
    if ((Modules.useRocket || Modules.useCable) && !heightItem) return Hide();
    if (typeItem == TypeItems::missions && Modules.dataMissionsUse.empty()) return Hide();
    if (typeItem == TypeItems::challenge && Modules.dataChallengeUse.empty()) return Hide();
    if (engine().random.RangeInt(0, 100) >= percentShow) {
        if (objectOther) BarrierController::ArmAlternative(*objectOther);
        return Hide();
    }
    if (typeItem == TypeItems::coin || heightItem) {
        for (size_t i = 0; i < gameObject().ChildCount(); ++i) gameObject().Child(i)->SetActive(false);
        checkShowItems = true;
    }
    if (typeItem == TypeItems::challenge) {
        // The letter to collect next; a letter past the end (a web answer out of step) has nothing to show.
        indexText = static_cast<int>(Modules.listTextColect.size());
        if (indexText >= static_cast<int>(Modules.listTextRequire.size())) return Hide();
        valueText = Modules.listTextRequire[static_cast<size_t>(indexText)];
        // The catalogue's templates are named after the letter they show.
        const zv::GameObject* model = nullptr;
        for (const auto& c : Modules.listChallenge)
            if (c && c->name == valueText) {
                model = c.Get();
                break;
            }
        if (!model) return Hide();
        ReplaceModel(*model);
    } else if (typeItem == TypeItems::missions) {
        const int i = Modules.indexItemMissions;
        // The index comes from a downloaded mission: outside the catalogue there is nothing to show.
        if (i < 0 || i >= static_cast<int>(Modules.listMissions.size()) ||
            !Modules.listMissions[static_cast<size_t>(i)])
            return Hide();
        ReplaceModel(*Modules.listMissions[static_cast<size_t>(i)]);
    }
    startNow = true;
}

void ItemInformation::ResetItem() {
    startNow = false;
    if (meshShow) meshShow->transform.SetLocalEulerAngles(glm::vec3(0.0f));
}

void ItemInformation::FixedUpdate() {
    if (!startNow) return;
    // Every armed pick-up on the track comes here each step: the object's engine and transform are read
    // straight from it.
    zv::GameObject& self = gameObject();
    // The spin is only ever seen: a scene nothing draws leaves the model still (the trigger is on the item).
    if (const zv::Engine& e = self.engine(); !e.viewless)
        if (zv::GameObject* m = meshShow.Get(); m && m->activeInHierarchy())
            m->transform.Rotate(glm::vec3(0.0f, speedRotate * e.time.fixedDeltaTime, 0.0f));
    // Where it lies matters only while a run may leave it behind or while its children wait to show.
    const bool play = Modules.statusGame == StatusGame::play;
    const bool reveal = (typeItem == TypeItems::coin || heightItem) && RevealWaits();
    if (!play && !reveal) return;
    const float z = self.transform.Position().z;
    if (play && z <= -Modules.rangeHireBack) return Hide();
    // Most waiting groups lie beyond sight: the reveal's own first test, made here, spares them the call.
    if (reveal && !(z > Modules.rangeShowCoin)) RevealCheck(z);
}

bool ItemInformation::RevealWaits() const {
    if (!checkShowItems || pulledByMagnet) return false;
    if (!heightItem && (Modules.useRocket || Modules.useCable)) return false;
    if (heightItem && !(Modules.useJumper || Modules.useRocket || Modules.useCable)) return false;
    return true;
}

void ItemInformation::RevealCheck(float z) {
    if (!RevealWaits() || z > Modules.rangeShowCoin) return;
    const zv::GameObject* hero = Modules.mainCharacter.Get();
    const float heroZ = hero ? hero->transform.Position().z : 0.0f;
    if (z <= heroZ) return;
    if (Modules.reducedEffect < 2 && Modules.statusGame == StatusGame::play)
        if (zv::GameObject* pool = Modules.poolOthers.Get())
            if (auto* high = pool->GetComponent<HighItemsController>()) high->PlayEffectCoin(gameObject());
    for (size_t i = 0; i < gameObject().ChildCount(); ++i) gameObject().Child(i)->SetActive(true);
    checkShowItems = false;
}
