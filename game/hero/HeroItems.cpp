/*
 * Applies pick-ups and consumables to the hero and undoes the timed ones. Connect puts the part on
 * the hero's object and fills the hero's links with callbacks; from then on a trigger contact
 * passes through OnTriggerEnter to RunFunctionItem, which changes the counters and flags in
 * Modules, puts models on and starts progress panels. The endItem callback leads from a panel back
 * to the matching removal routine. Flags such as usePower and useMagnet decide whether a model
 * still has to be put on, so flag and model must change together. A followed gate is borrowed from
 * its segment and has to go back through ReturnGate.
 */
#include "hero/HeroItems.h"
#include "hero/HeroFlightScene.h"

#include "core/Modules.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/util/Log.h"
#include "hero/CheckUseSkis.h"
#include "hero/HeroAttach.h"
#include "hero/HeroController.h"
#include "hero/MagnetController.h"
#include "hero/MoveToMagnet.h"
#include "hero/PanelShowUseItem.h"
#include "hero/PlaySparksSkis.h"
#include "hero/PowerUpRules.h"
#include "world/HighItemsController.h"
#include "world/ItemInformation.h"

std::function<void(HeroController&, TypeItems)> HeroItems::sceneItem;
std::function<void(TypeItems, const std::string&, int)> HeroItems::progressItem;
std::function<void(zv::GameObject*)> HeroItems::cameraFollow;
std::function<void(int)> HeroItems::addPointText;

namespace {

constexpr float kTextDelay = 0.3f;  // seconds before the multiplier text follows a change

// Prefers a label on the object itself and falls back to one below it; a missing object or label
// is passed over, so callers need not check their HUD references.
void SetLabel(zv::GameObject* o, const std::string& text) {
    if (!o) return;
    if (auto* label = o->GetComponent<zv::Label>())
        label->text = text;
    else if (auto* child = o->GetComponentInChildren<zv::Label>(true))
        child->text = text;
}

// An index past the end of the list yields an empty string, so a short icon list does not stop a
// power-up from starting.
std::string Icon(size_t index) {
    return index < Modules.listIconItem.size() ? Modules.listIconItem[index] : std::string();
}

HighItemsController* Effects() {
    zv::GameObject* pool = Modules.poolOthers.Get();
    return pool ? pool->GetComponent<HighItemsController>() : nullptr;
}

}  // namespace

HeroItems& HeroItems::Connect(HeroController& hero) {
    zv::GameObject& object = hero.gameObject();
    if (HeroItems* existing = object.GetComponent<HeroItems>()) return *existing;  // wired once only
    HeroItems* items = object.AddComponent<HeroItems>();
    if (object.isTemplate()) {
        // Copies of a template would keep links to the template's part: only live heroes are wired.
        ZV_WARN("hero", "power-ups not connected to the template \"%s\"", object.name.c_str());
        return *items;
    }
    // The callbacks keep this reference instead of a raw pointer and test it on every call,
    // because links and global hooks can outlive the part.
    zv::Ref<HeroItems> self(items);
    HeroLinks& l = hero.links;
    // Looks at the progress panels, not at the flight flags. The trampoline has no part in the
    // answer.
    l.FlightTimerRunning = [] {
        return PanelShowUseItem::Find(TypeItems::jetpack) != nullptr ||
               PanelShowUseItem::Find(TypeItems::hoverbike) != nullptr;
    };
    l.RemoveFlight = [self] {
        if (HeroItems* i = self.Get()) i->RemoveFlight();
    };
    // Drops the pending multiplier text and sends a followed gate home; the progress panels are
    // left alone.
    l.CancelItemTimers = [self] {
        if (HeroItems* i = self.Get()) {
            i->CancelInvoke("UpdateXPoint");
            i->ReturnGate();
        }
    };
    l.CallSkis = [self] {
        if (HeroItems* i = self.Get()) i->UseSkis();
    };
    l.StartWallRide = [self](bool left) {
        if (HeroItems* i = self.Get()) i->StartWallRide(left);
    };
    l.LoseSkis = [self] {
        if (HeroItems* i = self.Get()) i->RebornSkis();
    };
    l.EndSkisTimers = [] { PanelShowUseItem::RemoveProgress(TypeItems::hoverboard); };
    items->AddSpareBoard();
    // These two hooks are single global slots, so only the main character may claim them; another
    // hero would otherwise receive its timer endings.
    if (Modules.mainCharacter == &object) {
        Modules.hooks.clearHeroPowerUps = [self] {
            if (HeroItems* i = self.Get()) i->ResetItemUse();
        };
        PanelShowUseItem::endItem = [self](TypeItems kind) {
            HeroItems* i = self.Get();
            if (!i) return;
            switch (kind) {
                case TypeItems::sneaker:
                    i->RemovePowerItem();
                    break;
                case TypeItems::magnet:
                    i->RemoveMagnetItem(true);
                    break;
                case TypeItems::xpoint:
                    i->RemoveXPointItem();
                    break;
                case TypeItems::hoverboard:
                    i->RemoveSkisItem(true);
                    break;
                default:
                    break;  // a flight's timer ends nothing: the top check lets the hero fall
            }
        };
    }
    return *items;
}

HeroController* HeroItems::Hero() const {
    return gameObject().GetComponent<HeroController>();
}

// Returns null when there is no hero part, no template or no model made. When a field is wanted,
// one already on the model is rearmed and keeps its type; the field argument counts only for a
// newly added one.
zv::GameObject* HeroItems::Attach(const zv::Ref<zv::GameObject>& model, const std::string& name,
                                  TypeMagnet field, bool withField, bool autoScale) {
    HeroController* hero = Hero();
    const zv::GameObject* source = model.Get();
    if (!hero || !source) return nullptr;
    zv::GameObject* made =
        HeroAttach::SetModelUseItem(gameObject(), hero->codeBody, *source, name, autoScale);
    // The narrow fields of sneakers and boards and the wide field of the magnet travel with their models;
    // a model put on again scans at once, as a fresh one does.
    if (!made || !withField) return made;
    if (auto* kept = made->GetComponentInChildren<MagnetController>(true)) {
        kept->Rearm();
        kept->SetEnabled(true);  // a readied board's field rests until its first ride
    } else
        made->AddComponent<MagnetController>()->typeMagnet = field;
    return made;
}

void HeroItems::Remove(const std::string& name) {
    HeroAttach::RemoveModelUseItem(gameObject(), name);
}

void HeroItems::OnTriggerEnter(zv::Collider& other) {
    if (Modules.statusGame != StatusGame::play) return;
    HeroController* hero = Hero();
    // A hero with onlyShowMenu at 1 or more collects nothing, even during play.
    if (!hero || hero->onlyShowMenu >= 1) return;
    zv::GameObject& object = other.gameObject();
    ItemInformation* item = object.GetComponent<ItemInformation>();
    if (!item) return;
    const TypeItems kind = item->typeItem;
    // Read before the item is reset and hidden, because the effects and the lane choice further
    // down still need the place of contact.
    const glm::vec3 at = object.transform.Position();
    switch (kind) {
        case TypeItems::trampoline:
        case TypeItems::roadBonus:
            // The hero is moved onto the item first, so what follows starts from there.
            hero->transform().SetPosition(at);
            break;
        case TypeItems::balloon:
            HeroFlightScene::Connect(*hero).balloonSource = &object;  // the balloon boarded is a copy of it
            break;
        case TypeItems::challenge:
            // RunFunctionItem receives only the kind and position, so the letter is left in these
            // members for its challenge case.
            valueChallenge = item->valueText;
            indexChallenge = item->indexText;
            break;
        // Gates and tunnel marks return early: they are not counted, get no effect and are not
        // hidden here. A gate is hidden later by ReturnGate.
        case TypeItems::nextGate:
            if (zv::GameObject* follow = item->pointFllow.Get()) PickUpGate(object, *follow);
            return;
        case TypeItems::startTunner:
            Modules.SetAllowHoverbike(false);
            return;
        case TypeItems::endTunner:
            Modules.SetAllowHoverbike(true);
            return;
        default:
            break;
    }
    // Both coin checks come before the reset and the count, so a coin turned away here stays
    // untouched.
    if (kind == TypeItems::coin) {
        // A coin in flight to a field, or one not yet shown, is not the contact's to count.
        if (MoveToMagnet::Pulling(object)) return;
        if (object.ChildCount() > 0 && !object.Child(0)->activeSelf()) return;
        if (HighItemsController* fx = Effects()) fx->PlayEffectEatCoins(at);
    } else if (kind != TypeItems::balloon) {
        if (HighItemsController* fx = Effects()) fx->PlayEffectEatItems(at);
    }
    item->ResetItem();
    // Trampolines and bonus roads stay visible after use; other kinds that get this far disappear.
    if (kind != TypeItems::trampoline && kind != TypeItems::roadBonus) object.SetActive(false);
    // The enum value is the index, so a kind that reaches this line must stay within 0 to 19.
    ++pickedUp[static_cast<int>(kind)];
    RunFunctionItem(kind, at.x, false);
}

// The position matters only to the three flights, and useBuy only to the score booster. The hero
// may be missing: counters and panels still change, while the steps that need a hero are skipped.
void HeroItems::RunFunctionItem(TypeItems codeItem, float pointXItems, bool useBuy) {
    HeroController* hero = Hero();
    switch (codeItem) {
        case TypeItems::coin:
            Modules.coinPlayer += 1;
            SetLabel(Modules.textCoinPlay.Get(), std::to_string(Modules.coinPlayer));
            break;
        case TypeItems::key:
            Modules.totalKey += 1;
            Modules.SaveKey();
            break;
        case TypeItems::sneaker:
            // A second pair while the first is worn only calls Start again. Only the left shoe
            // gets a field, so the pair pulls with one field instead of two.
            if (!Modules.usePower) {
                Attach(Modules.itemShoeLeft, "ShoeLeft", TypeMagnet::sneaker, true, true);
                Attach(Modules.itemShoeRight, "ShoeRight", TypeMagnet::sneaker, false, true);
            }
            Modules.usePower = true;
            PanelShowUseItem::Start(TypeItems::sneaker, Icon(1));
            break;
        case TypeItems::magnet:
            // The flag is tested before it is set below; the other way round the model would never
            // be put on.
            if (!Modules.useMagnet) Attach(Modules.itemMagnet, "Magnet", TypeMagnet::magnet, true, true);
            Modules.useMagnet = true;
            PanelShowUseItem::Start(TypeItems::magnet, Icon(2));
            if (hero) hero->SetAniAddMagnet();
            break;
        case TypeItems::jetpack:
        case TypeItems::trampoline:
        case TypeItems::hoverbike:
            FlightStart(codeItem, pointXItems);
            break;
        case TypeItems::xpoint: {
            const int added = PowerUpRules::TakeMultiplier(Modules);
            // With nothing added, neither the floating text nor the delayed HUD update is needed,
            // but the panel is started all the same.
            if (added > 0) {
                ShowAddPoint(added);
                // The HUD total waits 0.3 seconds, the same time the floating text made in
                // ShowAddPoint lives, so the total changes as the "+N" goes away.
                Invoke("UpdateXPoint", kTextDelay, [this] { UpdateXPoint(); });
            }
            PanelShowUseItem::Start(TypeItems::xpoint, Icon(4));
            break;
        }
        case TypeItems::hoverboard:
            Modules.totalSkis = PowerUpRules::AddCapped(Modules.totalSkis, Modules.maxHoverboard);
            Modules.SaveSkis();
            break;
        case TypeItems::scoreBooster:
            // A run-start button uses a booster at once; one picked up on the track goes into the
            // capped, saved stock.
            if (useBuy) {
                PowerUpRules::UseScoreBooster(Modules);
                ShowAddPoint(1);
                Invoke("UpdateXPoint", kTextDelay, [this] { UpdateXPoint(); });
            } else {
                Modules.totalScoreBooster =
                    PowerUpRules::AddCapped(Modules.totalScoreBooster, Modules.maxScorebooster);
                Modules.SaveScoreBooster();
            }
            break;
        case TypeItems::headStart:
            Modules.totalHeadStart = PowerUpRules::AddCapped(Modules.totalHeadStart, Modules.maxHeadstart);
            Modules.SaveHeadStart();
            break;
        case TypeItems::mysteryBox:
            Modules.totalMysteryBox += 1;
            break;
        case TypeItems::balloon:
        case TypeItems::roadBonus:
        case TypeItems::boxBonus:
            if (sceneItem && hero) sceneItem(*hero, codeItem);
            break;
        case TypeItems::missions:
            if (progressItem) progressItem(codeItem, std::string(), -1);
            break;
        case TypeItems::challenge:
            if (progressItem) progressItem(codeItem, valueChallenge, indexChallenge);
            break;
        case TypeItems::nextGate:
        case TypeItems::startTunner:
        case TypeItems::endTunner:
            break;
    }
}

void HeroItems::ShowAddPoint(int amount) const {
    // A routine set by the HUD replaces the text built below completely.
    if (addPointText) return addPointText(amount);
    const zv::GameObject* source = Modules.panelEffectAddPoint.Get();
    if (!source || !Modules.engine) return;
    zv::GameObject* made = Modules.engine->Instantiate(*source, Modules.containEffectAddPoint.Get());
    made->SetActive(true);
    SetLabel(made, "+" + std::to_string(amount));
    Modules.engine->Destroy(made, kTextDelay);
}

void HeroItems::UpdateXPoint() const {
    SetLabel(Modules.textXPointPlay.Get(), "x" + std::to_string(Modules.xPointPlayer));
}

void HeroItems::PrepareModels() {
    // Holds references into Modules, which is enough because the table lives only for this call.
    struct Kept {
        const zv::Ref<zv::GameObject>& model;
        const char* name;
        TypeMagnet field;
        bool withField;
    };
    // The same models, names and fields as the pick-ups put on.
    const Kept all[] = {{Modules.itemShoeLeft, "ShoeLeft", TypeMagnet::sneaker, true},
                        {Modules.itemShoeRight, "ShoeRight", TypeMagnet::sneaker, false},
                        {Modules.itemMagnet, "Magnet", TypeMagnet::magnet, true},
                        {Modules.itemRocket, "Rocket", TypeMagnet::magnet, false},
                        {Modules.itemCable, "Cable", TypeMagnet::magnet, false}};
    for (const Kept& k : all) {
        // Without this test the Remove below would take a model off a hero who is using it.
        if (HeroAttach::GetChildGameObject(gameObject(), k.name)) continue;  // worn now: kept when taken off
        // Putting on and taking off at once leaves a parked copy. An empty template makes Attach
        // return null, and there is nothing to park.
        if (Attach(k.model, k.name, k.field, k.withField, true)) Remove(k.name);
    }
}

void HeroItems::RemovePowerItem() {
    // Clearing the flag lets the next sneakers put the shoes on again.
    Modules.usePower = false;
    Remove("ShoeLeft");
    Remove("ShoeRight");
}

void HeroItems::RemoveMagnetItem(bool setAni) {
    Modules.useMagnet = false;
    Remove("Magnet");
    if (setAni)
        if (HeroController* hero = Hero()) hero->SetAniRemoveMagnet();
}

void HeroItems::RemoveXPointItem() {
    // The HUD is rewritten only when EndMultiplier reports a change, so ResetItemUse can call this
    // without knowing whether a multiplier is running.
    if (PowerUpRules::EndMultiplier(Modules)) UpdateXPoint();
}

void HeroItems::ResetItemUse() {
    for (const char* name : {"Skis", "ShoeLeft", "ShoeRight", "Magnet", "Rocket", "Parasol", "Cable"})
        Remove(name);
    // Both board references are emptied along with the model, so that neither still points to a
    // board that was just taken off.
    skisNow = nullptr;
    if (HeroController* hero = Hero()) hero->skisHide = nullptr;
    RemoveXPointItem();
    RemoveEffectItemFly();
    ReturnGate();
}

void HeroItems::PickUpGate(zv::GameObject& gate, zv::GameObject& followPoint) {
    ReturnGate();  // one gate at a time: the last one goes home first
    // Parent and local position must be read before the gate is detached on the way; afterwards
    // its link to the segment is gone.
    gateParent = zv::Ref<zv::GameObject>(gate.Parent());
    gateLocalPosition_ = gate.transform.LocalPosition();
    gate.SetParent(nullptr, true);
    itemGate = zv::Ref<zv::GameObject>(&gate);
    if (HeroController* hero = Hero()) {
        if (hero->links.SetTimeFollow) hero->links.SetTimeFollow(0.5f);
    }
    if (cameraFollow) cameraFollow(&followPoint);
    // Started under a name so that ReturnGate can cancel it when the gate goes home early, for
    // example because a second gate is touched after one of the two seconds.
    Invoke("ReturnGate", gateSeconds, [this] {
        if (HeroController* hero = Hero())
            if (hero->links.ResetTimeFollow) hero->links.ResetTimeFollow();
        ReturnGate();
    });
}

// Can be called at any time: with no gate held it only cancels the countdown. Cancelling comes
// first so that an earlier gate's countdown cannot cut a later one short.
void HeroItems::ReturnGate() {
    CancelInvoke("ReturnGate");
    zv::GameObject* gate = itemGate.Get();
    itemGate = nullptr;
    if (!gate) return;
    if (cameraFollow) cameraFollow(nullptr);
    // The segment may be gone by now; the gate then stays without a parent and is only reset and
    // hidden. The local position is set after the parent because it is relative to it.
    if (zv::GameObject* parent = gateParent.Get()) {
        gate->SetParent(parent, false);
        gate->transform.SetLocalPosition(gateLocalPosition_);
    }
    gateParent = nullptr;
    if (auto* item = gate->GetComponent<ItemInformation>()) item->ResetItem();
    gate->SetActive(false);
}

void HeroItems::AddSpareBoard() {
    const zv::GameObject* board = SkisTemplate();
    zv::GameObject* back = HeroAttach::GetChildGameObject(gameObject(), "torso");
    zv::GameObject* bone = HeroAttach::GetChildGameObject(gameObject(), "boneBoard");
    if (!board || !back || !bone) return;
    // Done before the test for an existing spare, so a repeated call can still ready the ridden
    // board.
    ReadyRiddenBoard(*board);
    if (gameObject().GetComponent<CheckUseSkis>()) return;
    // Carried upright across the back, a little smaller than the ridden one.
    zv::GameObject* spare = engine().Instantiate(*board, back);
    // Must differ from "Skis", the name by which the ridden board is looked up and taken off.
    spare->name = "SpareSkis";
    spare->transform.SetLocalPosition({0.0f, 0.1f, -0.35f});
    spare->transform.SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    spare->transform.SetLocalScale(glm::vec3(0.6f));
    auto* check = gameObject().AddComponent<CheckUseSkis>();
    check->boneControllSkis = bone;
    check->meshShowSkis = spare;
    // The starting state follows the stock: with no boards left the back stays bare.
    spare->SetActive(Modules.totalSkis > 0);
}

void HeroItems::ReadyRiddenBoard(const zv::GameObject& board) {
    HeroController* hero = Hero();
    if (!hero || skisNow.Get() || HeroAttach::GetChildGameObject(gameObject(), "Skis")) return;  // one worn
    // Built now, between runs, and parked: its field stays switched off (out of the frame's callbacks)
    // until a ride puts the board on.
    zv::GameObject* made = HeroAttach::SetModelUseItem(gameObject(), hero->codeBody, board, "Skis", true);
    if (!made) return;
    // The pointer stays in use below because taking a model off parks it instead of destroying it.
    Remove("Skis");
    // The type has to be set here: when the ride starts, Attach finds this field, switches it on
    // and does not touch its type. The sparks added below are likewise found and reused by
    // UseSkis.
    if (!made->GetComponentInChildren<MagnetController>(true)) {
        auto* field = made->AddComponent<MagnetController>();
        field->typeMagnet = TypeMagnet::hoverboard;
        field->SetEnabled(false);
    }
    if (!made->GetComponentInChildren<PlaySparksSkis>(true)) PlaySparksSkis::AddTo(*made);
}
