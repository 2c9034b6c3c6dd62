// Hero controller: starting clips, the running variants, and the return to the running clip.
#include "engine/core/Engine.h"
#include "hero/HeroAttach.h"
#include "hero/HeroController.h"

// Picks one clip of the list at random. The recorded kind changes only once the clip has really
// started, so with an empty list or a missing clip the checks on mesAniRunNow still describe the
// clip started before.
void HeroController::CallAniNew(const std::vector<std::string>& clip, TypeAniRun typeAni, bool loopAni,
                                float speedMore, float speedAdd, float maxSpeed) {
    if (clip.empty()) return;
    const std::string& name =
        clip.size() == 1 ? clip[0] : clip[engine().random.RangeInt(0, static_cast<int>(clip.size()))];
    const float speed = HeroAnimRules::Speed(numSpeedAni, SpeedArgs{speedMore, speedAdd, maxSpeed});
    if (!AniPlay(name, speed, loopAni, true)) return;
    mesAniRunNow = typeAni;
}

void HeroController::PlayChoice(const ClipChoice& choice) {
    if (!choice.Has()) return;
    const SpeedArgs a = HeroAnimRules::Args(choice.speed, Modules.moreSpeedAni, Modules.maxSpeedAni);
    CallAniNew(*choice.slot, choice.kind, choice.loop, a.speedMore, a.speedAdd, a.maxSpeed);
}

void HeroController::PlayRunVariant() {
    PlayChoice(HeroAnimRules::Run(*this, typeAniRun));
}

// Uses the first clip only and leaves mesAniRunNow alone. A clip of 1.5 seconds at speed 3 returns
// 0.5; a speed of 0 or less is refused before it can reach the division.
float HeroController::CallAniMenu(const std::vector<std::string>& aniClip, float speedAni, bool loopAni) {
    if (aniClip.empty() || speedAni <= 0.0f) return 0.0f;
    const std::string& name = aniClip[0];
    const float length = AniLength(name);
    if (!AniPlay(name, speedAni, loopAni, false)) return 0.0f;
    return length / speedAni;
}

bool HeroController::CheckAniAllowJump() const {
    return !HeroAnimRules::IsJumpKind(mesAniRunNow) && !Flying();
}

bool HeroController::CheckAniAllowDown() const {
    return !Flying();
}

bool HeroController::CheckAniAllowSkis() const {
    return !Modules.useSkis && !Flying();
}

// Acts only when no clip is playing. In flyScene the boarding clip leads to the looping driver
// clip and the start of the flight, and the end of the landing clip gives the game back to play;
// the return keeps the ordinary rules below out of the flight.
void HeroController::ReturnRunBasic() {
    const bool stopped = !AniPlaying();
    if (Modules.statusGame == StatusGame::flyScene && stopped) {
        if (mesAniRunNow == TypeAniRun::balloonDown) {
            SetReturnRunBasic(true);
            Modules.statusGame = StatusGame::play;
        } else if (mesAniRunNow == TypeAniRun::balloonUp) {
            CallAniNew(aniDriver, TypeAniRun::balloonDriver, true, 1.0f, 0.0f, Modules.maxSpeedAni);
            if (links.FlyBalloon) links.FlyBalloon();
        }
        return;
    }
    if (Modules.statusGame == StatusGame::over && statusHero == StatusHero::fallB && stopped) {
        ShowPanelCrack();
        return;
    }
    if (Modules.statusGame == StatusGame::play && !CheckAniRunBasic() && stopped) SetReturnRunBasic(true);
}

void HeroController::SetReturnRunBasic(bool autoReturn) {
    if (isDown) {
        const bool wasFalling = checkFalling;
        EndDown(true, true);
        // Ending the roll can itself start a fall. A fall that began just now has its own clip and
        // state, which the running clip must not replace; wasFalling tells it from one already
        // under way.
        if (!wasFalling && checkFalling) return;
    }
    if (overBonusRoad) return;
    // A jump or fall clip that merely ran out does not bring back the run, since the hero may
    // still be in the air. Callers that know better pass false.
    if (autoReturn && !CheckAniAllowReturnRun()) return;
    if (mesAniRunNow == TypeAniRun::callSkis) {
        // The variant may have lost the board while the summon clip played; then no new clip is
        // started here.
        if (typeAniRun == TypeAniRun::runSkis || typeAniRun == TypeAniRun::runSkisMagnet) PlayRunVariant();
        RemoveSpeedSlow();
        statusHero = StatusHero::run;
        return;
    }
    PlayRunVariant();
    // A board taken off while hidden is parked for the next ride: it stays down.
    if ((typeAniRun == TypeAniRun::runSkis || typeAniRun == TypeAniRun::runSkisMagnet) && skisHide &&
        !HeroAttach::IsParked(*skisHide))
        skisHide->SetActive(true);
    statusHero = StatusHero::run;
    // Runs last, so that the queued move can set its own state and clip over the running ones set
    // above.
    RunMoreMove();
}

void HeroController::SetAniAddMagnet() {
    const TypeAniRun next = HeroAnimRules::AddMagnet(typeAniRun);
    // An unchanged variant is not restarted, so the running clip doesn't jump back to its
    // beginning, but a roll is ended either way.
    if (next != typeAniRun) {
        typeAniRun = next;
        PlayRunVariant();
    }
    EndDown(false, false);
}

void HeroController::SetAniRemoveMagnet() {
    const TypeAniRun next = HeroAnimRules::RemoveMagnet(typeAniRun);
    if (next != typeAniRun) {
        typeAniRun = next;
        PlayRunVariant();
    }
    EndDown(false, false);
}

void HeroController::SetAniRemoveSkis() {
    const TypeAniRun next = HeroAnimRules::RemoveSkis(typeAniRun);
    if (next != typeAniRun) {
        typeAniRun = next;
        PlayRunVariant();
    }
    EndDown(false, false);
}

void HeroController::SetAniAddRocket() {
    // The new variant depends on the magnet flag alone, not on the current variant as with the
    // magnet and hoverboard changes.
    const TypeAniRun next = HeroAnimRules::AddRocket(Modules.useMagnet);
    if (next != typeAniRun) {
        typeAniRun = next;
        PlayRunVariant();
    }
}

void HeroController::SetAniAddCable() {
    const TypeAniRun next = HeroAnimRules::AddCable(Modules.useMagnet);
    if (next != typeAniRun) {
        typeAniRun = next;
        PlayRunVariant();
    }
}

void HeroController::SetAniAddJumper() {
    typeAniRun = TypeAniRun::runJumper;
    CallAniNew(aniRunJumper, TypeAniRun::runJumper, false, 1.0f, 0.0f, -1.0f);
    EndDown(false, false);
}

void HeroController::SetAniAddBalloon() {
    // The variant is settled before boarding, so it is ready when the landing clip ends and
    // SetReturnRunBasic plays it. The recorded kind balloonUp is what ReturnRunBasic waits for to
    // start the driver clip.
    SetAniAfterFall();
    CallAniNew(aniMoveUp, TypeAniRun::balloonUp, false, 1.0f, 0.0f, -1.0f);
}

void HeroController::SetAniAddBonus() {
    typeAniRun = TypeAniRun::runNormal;
    CallAniNew(aniRunBonus, TypeAniRun::runBonus, false, 1.0f, 0.0f, -1.0f);
}

void HeroController::SetAniRemoveJumperRocketCable() {
    // The falling clip is chosen from the flight variant, so it must be played before
    // SetAniAfterFall overwrites that variant.
    PlayChoice(HeroAnimRules::EndFlight(*this, typeAniRun));
    SetAniAfterFall();
}

void HeroController::SetAniAfterFall() {
    typeAniRun = HeroAnimRules::AfterFall(Modules.useSkis, Modules.useMagnet);
}

void HeroController::SetAniFalling() {
    // typeAniRun stays as it is, so the hero returns to the same running variant after the fall.
    PlayChoice(HeroAnimRules::Fall(*this, typeAniRun));
    statusHero = StatusHero::fall;
}

void HeroController::SetAniCallSkis() {
    // Set before the clip starts, because SetReturnRunBasic reads this variant when the summon
    // clip ends. Without a summon clip the board's running clip plays once, recorded under the
    // running kind instead of callSkis.
    typeAniRun = HeroAnimRules::CallSkis(typeAniRun);
    if (!aniCallSkis.empty())
        CallAniNew(aniCallSkis, TypeAniRun::callSkis, false, 1.0f, 0.0f, -1.0f);
    else
        PlayChoice(ClipChoice{&(typeAniRun == TypeAniRun::runSkisMagnet ? aniRunSkisMagnet : aniRunSkis),
                              typeAniRun, false, SpeedClass::oneShot});
}
