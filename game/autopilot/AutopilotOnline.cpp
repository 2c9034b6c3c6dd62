#include "autopilot/AutopilotOnline.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/Modules.h"
#include "core/UiHooks.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "hero/HeroController.h"
#include "online/MessageFindOpponent.h"
#include "online/NetworkMagnager.h"
#include "online/OnlineService.h"
#include "online/RunEffectViewEnemy.h"
#include "rooms.h"

namespace {
double WallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
NetworkMagnager* Manager() {
    zv::GameObject* o = Modules.networkManager.Get();
    return o ? o->GetComponent<NetworkMagnager>() : nullptr;
}
RunEffectViewEnemy* View() {
    zv::GameObject* o = Modules.panelViewEnemy.Get();
    return o ? o->GetComponent<RunEffectViewEnemy>() : nullptr;
}
}  // namespace

AutopilotOnline* AutopilotOnline::Attach(zv::Engine& engine) {
    zv::GameObject* o = engine.CreateObject("AutopilotOnline");
    engine.DontDestroyOnLoad(o);
    return o->AddComponent<AutopilotOnline>();
}

std::string AutopilotOnline::Summary() const {
    char line[128];
    std::snprintf(line, sizeof line, "online: races=%d wins=%d losses=%d", stats.races, stats.wins,
                  stats.losses);
    return line;
}

void AutopilotOnline::Start() {
    // Two pilots on one machine must not draw the same waits: the process id seeds them.
    seed_ = static_cast<unsigned>(getpid()) * 2654435761u + 12345u;
    if (const char* s = std::getenv("ZV_ONLINE_STAMINA")) {
        float lo = 0, hi = 0;
        if (std::sscanf(s, "%f,%f", &lo, &hi) == 2 && lo > 0 && hi >= lo) staminaMin = lo, staminaMax = hi;
    }
    if (const char* s = std::getenv("ZV_ONLINE_PACE")) {
        const double p = std::atof(s);
        if (p >= 0.25 && p <= 8.0) pace = p;
    }
    patience_ = Draw(1.5f, 4.0f);
}

float AutopilotOnline::Draw(float lo, float hi) {
    seed_ = seed_ * 1103515245u + 12345u;
    return lo + (hi - lo) * static_cast<float>((seed_ >> 8) & 0xffff) / 65535.0f;
}

void AutopilotOnline::Pace() {
    if (!realTime) return;
    const double wall = WallNow();
    if (wallStart_ < 0.0) {
        wallStart_ = wall;
        gameStart_ = engine().time.unscaledTime;
    }
    const double ahead = (engine().time.unscaledTime - gameStart_) / pace - (wall - wallStart_);
    if (ahead > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(ahead, 0.1)));
    if (ahead < -0.5) wallStart_ = wall, gameStart_ = engine().time.unscaledTime;  // fell behind: no catch-up
}

void AutopilotOnline::Update() {
    Pace();
    NetworkMagnager* m = Manager();
    RunEffectViewEnemy* view = View();
    if (!m || !view) return;
    const double now = engine().time.time;
    if (std::getenv("ZV_TRACE")) {
        zv::Rooms& r = m->Rooms();
        const int state = (r.IsConnected() ? 1 : 0) + (r.InLobby() ? 2 : 0) + (r.InRoom() ? 4 : 0) +
                          r.PlayerCount() * 8 + static_cast<int>(Modules.statusGame) * 100 +
                          (UiHooks::Shown(m->messageFindBox.Get()) ? 1000 : 0) +
                          (UiHooks::Shown(Modules.resultOnlineBox.Get()) ? 2000 : 0);
        if (state != traceState_) std::printf("t=%.2f wall=%.2f state=%d\n", now, WallNow(), state);
        traceState_ = state;
    }

    // Results, as the panel decides them (once per race).
    if (view->statusRun && !decided_) {
        ++stats.races;
        ++(view->mesWin ? stats.wins : stats.losses);
        if (Modules.failNow != lastFail_) ++stats.fails;
        std::printf("online race %d: %s\n", stats.races, view->mesWin ? "win" : "loss");
        std::fflush(stdout);
    }
    decided_ = view->statusRun;
    lastFail_ = Modules.failNow;

    // A race under way: the pilot steers; its stamina runs out with a crash.
    if (Modules.startViewOnline && Modules.statusGame == StatusGame::play) {
        if (!inRace_) {
            inRace_ = true;
            raceStart_ = now;
            stamina_ = Draw(staminaMin, staminaMax);
            std::printf("online race %d: started\n", stats.races + 1);
            std::fflush(stdout);
        } else if (!view->statusRun && now - raceStart_ > stamina_) {
            if (zv::GameObject* h = Modules.mainCharacter.Get())
                if (auto* hero = h->GetComponent<HeroController>())
                    hero->ColliderWithBarrier(TypeFalling::front);
        }
        return;
    }
    if (!Modules.startViewOnline) inRace_ = false;

    // The result: OKAY after a second.
    if (zv::GameObject* box = Modules.resultOnlineBox.Get(); UiHooks::Shown(box)) {
        if (++okayWait_ < 60) return;
        okayWait_ = 0;
        UiHooks::Click(box->FindDeep("ButtonOkay"));
        return;
    }
    okayWait_ = 0;

    // The online pilot only races: the menu's tap-to-play (where the solo pilot taps when the menu
    // sits idle for a moment) is off while it plays.
    if (zv::GameObject* tap = engine().Find("TapToPlayArea"))
        if (auto* b = tap->GetComponent<zv::Button>(); b && b->interactable) b->interactable = false;

    // In the menu: look for an opponent; alone in a room too long, look again.
    zv::GameObject* find = m->messageFindBox.Get();
    if (!find || Modules.statusGame != StatusGame::menu || !UiHooks::Shown(Modules.containMainGame.Get()))
        return;
    zv::Rooms& rooms = m->Rooms();
    if (Modules.startViewOnline || m->handshakeDone) return;  // the race's run is starting
    if (!UiHooks::Shown(find)) {
        // At once: the menu left idle is where the solo pilot taps to play.
        aloneSince_ = -1.0;
        UiHooks::Open(find);
        return;
    }
    if (rooms.InRoom() && rooms.PlayerCount() == 1 && !m->handshakeDone) {
        if (aloneSince_ < 0.0) aloneSince_ = now;
        if (now - aloneSince_ > patience_) {
            if (auto* f = find->GetComponent<MessageFindOpponent>()) f->ButtonCloseBox();
            patience_ = Draw(1.5f, 4.0f);
            aloneSince_ = -1.0;
        }
    } else {
        aloneSince_ = -1.0;
    }
}
