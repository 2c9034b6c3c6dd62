/*
 * Records a segment's child objects with their local positions, then puts them back each time the
 * segment is used again. GetStart fills two lists, and each has a list of positions matched by
 * index, so it must run before any reset. Restart then does all the work at once or leaves it to
 * Update, which spreads it over frames, hiding the insteads before it shows the displays.
 */
#include "world/TerrainInformation.h"

#include "engine/scene/GameObject.h"
#include "engine/util/Log.h"
#include "world/BarrierController.h"
#include "world/ItemInformation.h"

namespace {
void AppendChildren(const zv::GameObject* parent, std::vector<zv::Ref<zv::GameObject>>& out) {
    if (!parent) return;
    for (size_t i = 0; i < parent->ChildCount(); ++i) out.emplace_back(parent->Child(i));
}
}  // namespace

void TerrainInformation::Arm(zv::GameObject& display) {
    // An object with both controllers gets only the obstacle's CallStart.
    if (auto* b = display.GetComponent<BarrierController>())
        b->CallStart();
    else if (auto* i = display.GetComponent<ItemInformation>())
        i->CallStart();
}

void TerrainInformation::GetStart() {
    listDisplays.clear();
    listInsteads.clear();
    AppendChildren(containDisplays.Get(), listDisplays);
    AppendChildren(containInsteads.Get(), listInsteads);
    // Coins sit one level deeper: the children of each group are listed, not the group.
    if (const zv::GameObject* g = coinDisplays.Get())
        for (size_t i = 0; i < g->ChildCount(); ++i) AppendChildren(g->Child(i), listDisplays);
    if (const zv::GameObject* g = coinInsteads.Get())
        for (size_t i = 0; i < g->ChildCount(); ++i) AppendChildren(g->Child(i), listInsteads);
    for (auto& r : listObjectChilds) {
        zv::GameObject* o = r.Get();
        if (!o) continue;
        if (o->GetComponent<BarrierController>() || o->GetComponent<ItemInformation>())
            listDisplays.emplace_back(o);
        else
            AppendChildren(o, listDisplays);
    }
    listOriginPointDisplays.clear();
    listOriginPointInsteads.clear();
    for (auto& r : listDisplays) {
        if (!r->GetComponent<BarrierController>() && !r->GetComponent<ItemInformation>())
            ZV_WARN("track", "segment %s: display object %s has no obstacle or pick-up controller",
                    codeTerrain.c_str(), r->name.c_str());
        // Taken as the object stands now, so a later GetStart on moved objects would make the
        // moved places the new origin.
        listOriginPointDisplays.push_back(r->transform.LocalPosition());
    }
    for (auto& r : listInsteads) listOriginPointInsteads.push_back(r->transform.LocalPosition());
}

void TerrainInformation::ResetInstead(size_t i) {
    zv::GameObject* o = listInsteads[i].Get();
    if (!o) return;
    o->SetActive(false);
    o->transform.SetLocalPosition(listOriginPointInsteads[i]);
}

void TerrainInformation::ResetDisplay(size_t i) {
    zv::GameObject* o = listDisplays[i].Get();
    if (!o) return;
    // Put in place and switched on before Arm, so CallStart finds the object at its origin.
    o->transform.SetLocalPosition(listOriginPointDisplays[i]);
    o->SetActive(true);
    Arm(*o);
}

void TerrainInformation::Restart(bool handleSafe) {
    if (zv::GameObject* two = objectTwoSide.Get()) two->SetActive(Modules.reducedEffect != 2);
    if (DressingPool* pool = dressingPool.Get()) pool->Dress(*this);
    if (!handleSafe) {
        startReset = false;
        runReset = 0;
        typeReset = 0;
        for (size_t i = 0; i < listInsteads.size(); ++i) ResetInstead(i);
        for (size_t i = 0; i < listDisplays.size(); ++i) ResetDisplay(i);
        return;
    }
    runReset = 0;
    typeReset = 0;
    startReset = true;
}

// Each turn of the loop is one reset or one change of phase. With 3 insteads, 4 displays and
// handelPerTime 5, the first frame resets the 3 insteads, switches phase and arms display 0; the
// second arms the other 3 displays, and its fourth turn ends the job.
void TerrainInformation::Update() {
    if (!startReset || handelPerTime <= 0) return;
    for (int n = 0; n < handelPerTime; ++n) {
        if (typeReset == 0) {
            if (runReset < static_cast<int>(listInsteads.size())) {
                ResetInstead(static_cast<size_t>(runReset));
                ++runReset;
            } else {
                runReset = 0;
                typeReset = 1;
            }
        } else {
            if (runReset >= static_cast<int>(listDisplays.size())) {
                runReset = 0;
                typeReset = 0;
                startReset = false;
                return;
            }
            ResetDisplay(static_cast<size_t>(runReset));
            ++runReset;
        }
    }
}
