// Zorvane in the browser: the page's entry point. The page address carries the options
// (index.html?lang=7&autoplay=1&seconds=60 reads as --lang 7 --autoplay --seconds 60; rooms=ws://HOST:PORT
// names the room service's WebSocket endpoint, and online=ws://HOST:PORT with autoplay lets the pilot race
// there as --online does on the desktop); the profile
// folder lives in the browser's IndexedDB (loaded before the game starts, written back a moment after
// each change and when the page is hidden); the browser paces the frames. The service settings come
// from zorvane.toml beside the page (the site's own file, never from the address: a link could otherwise
// send the player's account token to a service of its choosing); the social account is kept in the
// stored profile folder as on the desktop.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "FetchHttp.h"
#include "Options.h"
#include "Settings.h"
#include "WebDevice.h"
#include "WebSocketRooms.h"
#include "autopilot/Autopilot.h"
#include "autopilot/AutopilotOnline.h"
#include "autopilot/AutopilotRun.h"
#include "core/GameServices.h"
#include "core/Modules.h"
#include "engine/app/App.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/al/OpenALBackend.h"
#include "engine/core/Engine.h"
#include "engine/util/ContentDir.h"
#include "engine/util/Log.h"
#include "online/OnlineService.h"
#include "rooms.h"
#include "scene/GameContent.h"
#include "scene/GameScenes.h"
#include "social.h"

namespace {

constexpr const char* kDataDir = "/home/web_user/.local/share/zorvane";

// The page address's query as command-line words: "a=1&b" -> "--a", "1", "--b".
// clang-format off
EM_JS(char*, zv_page_query, (), {
    var q = (typeof location != "undefined" && location.search) ? location.search.substring(1) : "";
    var size = lengthBytesUTF8(q) + 1;
    var out = _malloc(size);
    stringToUTF8(q, out, size);
    return out;
});
// clang-format on

// Mounts the stored profile folder and loads it from IndexedDB; Module.zvStoreReady turns 1 when done.
// The write-back is ours, not FS.syncfs(false): that one lists the changed files, waits for IndexedDB,
// and only then reads their contents, so a write of the game's in between (SQLite's database and its
// WAL) could be stored as a mixed pair. Here everything that changed is copied in one go between two
// frames (SQLite has no write open then), and the copy is stored in one IndexedDB transaction, which
// lands whole or not at all; a reload finds the folder as it was at one instant.
// clang-format off
EM_JS(void, zv_mount_store, (const char* dir), {
    var root = UTF8ToString(dir);
    FS.mkdirTree(root);
    FS.mount(IDBFS, {}, root);
    Module.zvStoreReady = 0;
    Module.zvStoreBusy = false;
    Module.zvStoreSaves = 0;  // write-backs completed
    var since = 0;            // start of the last write-back that landed: older files are stored already
    FS.syncfs(true, function(err) {
        if (err) console.warn("[store] the saved profile could not be read: " + err);
        Module.zvStoreReady = 1;
    });
    // Copies of every entry changed since the last write-back, and the names of all entries, now.
    var snapshot = function() {
        var changed = {}, all = {};
        var walk = function(p) {
            FS.readdir(p).forEach(function(name) {
                if (name == "." || name == "..") return;
                var q = PATH.join2(p, name), st = FS.stat(q), fresh = st.mtime.getTime() >= since;
                all[q] = true;
                if (FS.isDir(st.mode)) {
                    if (fresh) changed[q] = { timestamp: st.mtime, mode: st.mode };
                    walk(q);
                } else if (FS.isFile(st.mode) && fresh) {
                    changed[q] = { timestamp: st.mtime, mode: st.mode, contents: FS.readFile(q) };
                }
            });
        };
        walk(root);
        return { changed: changed, all: all };
    };
    // Starts a write-back; false when one is still under way (the next one comes a moment later).
    var save = function() {
        if (Module.zvStoreBusy || !Module.zvStoreReady) return false;
        Module.zvStoreBusy = true;
        var started = Date.now();
        var snap;
        try { snap = snapshot(); } catch (e) {
            Module.zvStoreBusy = false;
            console.warn("[store] the profile folder could not be read: " + e);
            return false;
        }
        var fail = function(what) {
            Module.zvStoreBusy = false;
            console.warn("[store] the profile could not be saved: " + what);
        };
        IDBFS.getDB(root, function(err, db) {
            if (err) return fail(err);
            var tx;
            try { tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite"); } catch (e) { return fail(e); }
            var store = tx.objectStore(IDBFS.DB_STORE_NAME);
            Object.keys(snap.changed).forEach(function(q) { store.put(snap.changed[q], q); });
            // Entries gone from the folder go from the store in the same transaction.
            store.getAllKeys().onsuccess = function(e) {
                e.target.result.forEach(function(k) { if (!snap.all[k]) store.delete(k); });
            };
            tx.oncomplete = function() {
                since = started;
                Module.zvStoreBusy = false;
                Module.zvStoreSaves++;
            };
            tx.onerror = function(e) { e.preventDefault(); };
            tx.onabort = function() { fail(tx.error); };
        });
        return true;
    };
    Module.zvSave = save;
    // Written back when the page is hidden or closed, so a closed tab keeps the last run.
    if (typeof document != "undefined") {
        document.addEventListener("visibilitychange", function() { if (document.visibilityState == "hidden") save(); });
        window.addEventListener("pagehide", save);
    }
});
// clang-format on

// Fetches the settings file served beside the page into the file system's root, where Settings::Load
// reads it; Module.zvSettingsReady turns 1 when done (also when there is none: the defaults hold).
// clang-format off
EM_JS(void, zv_fetch_settings, (const char* file), {
    var name = UTF8ToString(file);
    Module.zvSettingsReady = 0;
    var done = function() { Module.zvSettingsReady = 1; };
    if (typeof fetch != "function") return done();
    fetch(name, { cache: "no-cache", credentials: "same-origin" }).then(function(r) {
        return r.ok ? r.arrayBuffer() : null;
    }).then(function(buf) {
        if (buf) FS.writeFile("/" + name, new Uint8Array(buf));
        done();
    }).catch(function(e) {
        console.warn("[settings] " + name + " could not be read: " + e);
        done();
    });
});
// clang-format on

// Puts a text on the browser's clipboard: the copy command first (it answers at once); where the page may
// not use it, the asynchronous clipboard, and if that is refused too the text is shown for copying by
// hand. 1 when the text was handed to the clipboard or shown.
// clang-format off
EM_JS(int, zv_copy_text, (const char* text), {
    var s = UTF8ToString(text);
    if (typeof document == "undefined") return 0;
    var byHand = function() {
        try { window.prompt("Copy the link:", s); } catch (e) {}
    };
    var area = document.createElement("textarea");
    area.value = s;
    area.setAttribute("readonly", "");
    area.style.position = "fixed";
    area.style.opacity = "0";
    document.body.appendChild(area);
    area.select();
    var copied = false;
    try { copied = document.execCommand("copy"); } catch (e) {}
    document.body.removeChild(area);
    if (Module.canvas) Module.canvas.focus();
    if (copied) return 1;
    if (navigator.clipboard && navigator.clipboard.writeText) {
        navigator.clipboard.writeText(s).catch(function(e) {
            console.warn("[clipboard] the browser refused the copy: " + e);
            byHand();
        });
        return 1;
    }
    byHand();
    return 1;
});
// clang-format on

// Opens a mailto: address with the player's mail program, through a link the page clicks (the page
// itself stays where it is).
// clang-format off
EM_JS(int, zv_open_mail, (const char* address), {
    var url = UTF8ToString(address);
    if (url.indexOf("mailto:") != 0 || typeof document == "undefined") return 0;
    var a = document.createElement("a");
    a.href = url;
    a.rel = "noopener";
    a.style.display = "none";
    document.body.appendChild(a);
    a.click();
    document.body.removeChild(a);
    return 1;
});
// clang-format on

// The mail draft through the page: the address is percent-encoded, so neither subject nor body can add
// a header or end it.
bool OpenMailDraftInPage(const std::string& subject, const std::string& body) {
    const std::string address = zv::MailtoAddress(subject, body);
    if (address.find_first_of("\r\n") != std::string::npos) return false;
    return zv_open_mail(address.c_str()) != 0;
}

EM_JS(int, zv_store_ready, (), { return (Module.zvStoreReady | 0) && (Module.zvSettingsReady | 0); });
EM_JS(void, zv_store_save, (), {
    if (Module.zvSave) Module.zvSave();
});
// Tells the page the game has drawn its first frame (the page hides its loading text then).
EM_JS(void, zv_first_frame, (), {
    if (Module.onFirstFrame) Module.onFirstFrame();
});

std::vector<std::string> QueryWords() {
    char* raw = zv_page_query();
    std::string q = raw ? raw : "";
    std::free(raw);
    std::vector<std::string> words;
    size_t start = 0;
    while (start <= q.size() && !q.empty()) {
        size_t end = q.find('&', start);
        if (end == std::string::npos) end = q.size();
        std::string item = q.substr(start, end - start);
        if (!item.empty()) {
            size_t eq = item.find('=');
            words.push_back("--" + item.substr(0, eq));
            if (eq != std::string::npos) words.push_back(item.substr(eq + 1));
        }
        start = end + 1;
    }
    return words;
}

// Everything the game needs, made once the stored profile has been read.
struct Game {
    Options opt;
    std::unique_ptr<zv::Settings> settings;
    std::unique_ptr<zv::WebDevice> device;
    std::unique_ptr<zv::FetchHttp> http;
    std::unique_ptr<zv::DesktopSocial> social;  // our social network, its account in the profile folder
    std::string roomsUrl;                       // the room service's WebSocket endpoint ("" = offline)
    std::unique_ptr<zv::Rooms> rooms;
    std::unique_ptr<zv::Engine> engine;
    std::unique_ptr<zv::App> app;
    Autopilot* pilot = nullptr;
    AutopilotOnline* online = nullptr;                    // the pilot's online races (online=ws://...)
    double mainMs = 0.0, storeMs = 0.0, startedMs = 0.0;  // start-up milestones after navigation
    double lastMs = 0.0;
    double lastSaveMs = 0.0;
    bool started = false;
    bool reported = false;
    bool profileShown = false;
    bool poseShown = false;
    std::string nameShown;  // the player's name last reported while logged in
    long frames = 0;
    std::vector<float> frameMs;  // main-thread time of each frame after start-up (ms)
};

bool Start(Game& g) {
    g.opt.content = zv::ContentDir::Use(g.opt.content.empty() ? std::string("/content") : g.opt.content);
    g.settings = std::make_unique<zv::Settings>(zv::Settings::Load());
    g.device = std::make_unique<zv::WebDevice>(*g.settings, kDataDir);
    g.http = std::make_unique<zv::FetchHttp>();
    g.social = std::make_unique<zv::DesktopSocial>(
        *g.http, g.settings->GetString("social.base_url", "http://127.0.0.1:8470/social"),
        std::string(kDataDir) + "/account.json");
    const std::string url = g.opt.online.empty() ? g.roomsUrl : g.opt.online;
    if (zv::WebSocketRooms::IsUrl(url)) {
        g.rooms = std::make_unique<zv::WebSocketRooms>(url, OnlineService::kAppId);
    } else {
        if (!url.empty())
            ZV_WARN("zorvane", "rooms=%s is not a ws:// or wss:// address; playing offline", url.c_str());
        g.rooms = std::make_unique<zv::OfflineRooms>();
    }
    g.engine = std::make_unique<zv::Engine>();
    g.engine->SeedRandom(g.opt.seed);
    GameServices services{g.settings.get(), g.device.get(), g.http.get(), g.rooms.get()};
    services.social = g.social.get();
    // SDL keeps a clipboard of its own in the browser that no other program sees: the page's is used.
    services.copyText = [](const std::string& text) { return zv_copy_text(text.c_str()) != 0; };
    services.openMail = OpenMailDraftInPage;
    GameServices::Use(*g.engine, services);
    if (g.opt.autoplay && !g.opt.online.empty()) {
        // The browser paces the frames to the wall clock already.
        g.online = AutopilotOnline::Attach(*g.engine);
        g.online->realTime = false;
    }
    StartGame(*g.engine, g.opt.content);
    if (g.opt.autoplay || g.opt.language >= 0 || !g.opt.pose.empty()) {
        g.pilot = AutopilotRun::Attach(*g.engine);
        g.pilot->language = g.opt.language;
        g.pilot->pose = g.opt.pose;
        if (g.opt.pose.rfind("run=", 0) == 0) g.pilot->pose = "run", g.pilot->district = g.opt.pose.substr(4);
        g.pilot->skill = g.opt.pilotSkill;
        g.pilot->spend = g.opt.pilotSpends;  // pilot-no-spend keeps its coins, as on the desktop
    }
    g.engine->System<zv::AudioSystem>().SetBackend(zv::OpenALBackend::Create());
    // No threads in the page: every sound is synthesised here, before the first frame.
    if (g.engine->System<zv::AudioSystem>().backend().PlaysSamples()) GameContent::PrepareSounds(false);
    zv::AppOptions app;
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    app.window.width = w > 0 ? w : g.opt.width;
    app.window.height = h > 0 ? h : g.opt.height;
    app.contentDir = g.opt.content;
    g.app = std::make_unique<zv::App>(*g.engine);
    if (!g.app->Open(app)) {
        std::fprintf(stderr, "zorvane: WebGL 2 could not be started in this browser\n");
        return false;
    }
    return true;
}

void Tick(void* arg) {
    Game& g = *static_cast<Game*>(arg);
    if (!g.started) {
        if (!zv_store_ready()) return;  // the saved profile is still being read
        g.started = true;
        g.storeMs = emscripten_get_now();
        if (!Start(g)) {
            emscripten_cancel_main_loop();
            return;
        }
        g.startedMs = emscripten_get_now();
        g.lastMs = emscripten_get_now();
        g.frameMs.reserve(100000);  // the counter never grows during play
    }
    const double now = emscripten_get_now();
    float dt = static_cast<float>((now - g.lastMs) / 1000.0);
    g.lastMs = now;
    if (g.frames == 0 || dt <= 0.0f) dt = 1.0f / 60.0f;
    g.app->Frame(dt);
    // The page's own frame counter: the time the game's frame took on the main thread.
    if (g.frames > 60 && g.frameMs.size() < 100000)
        g.frameMs.push_back(static_cast<float>(emscripten_get_now() - now));
    if (++g.frames == 1) {
        zv_first_frame();
        std::printf(
            "startup: main=%.0f profile_read=%.0f game_started=%.0f first_frame=%.0f ms after navigation\n",
            g.mainMs, g.storeMs, g.startedMs, emscripten_get_now());
        std::fflush(stdout);
    }
    // The profile folder goes back to IndexedDB every few seconds (SQLite has finished its writes
    // between frames).
    if (now - g.lastSaveMs > 3000.0) {
        g.lastSaveMs = now;
        zv_store_save();
    }
    // What the stored profile held when the game started (the page's own check reads it after a reload).
    if (!g.profileShown && g.engine->time.time >= 3.0) {
        g.profileShown = true;
        std::printf("profile: coins=%d launches=%d social=%s reward=%s\n", Modules.totalCoin,
                    Modules.totalUseGame, g.social->IsLoggedIn() ? "in" : "out",
                    Modules.bonusFacebook.c_str());
        std::fflush(stdout);
    }
    // A staged screen is on show (pose=NAME), and the player's name once the social service gave it.
    if (g.pilot && !g.poseShown && !g.opt.pose.empty() && g.pilot->PoseReady()) {
        g.poseShown = true;
        std::printf("pose: %s ready; coins=%d social=%s reward=%s\n", g.opt.pose.c_str(), Modules.totalCoin,
                    g.social->IsLoggedIn() ? "in" : "out", Modules.bonusFacebook.c_str());
        std::fflush(stdout);
        zv_store_save();
    }
    if (g.social->IsLoggedIn() && Modules.fbName != g.nameShown) {
        g.nameShown = Modules.fbName;
        std::printf("social: signed in as %s\n", Modules.fbName.c_str());
        std::fflush(stdout);
    }
    if (g.pilot && g.opt.seconds > 0 && !g.reported && g.engine->time.time >= g.opt.seconds) {
        g.reported = true;
        const double wall = now / 1000.0;
        std::printf("%s\n",
                    AutopilotRun::Summary(*g.pilot, wall > 0 ? g.engine->time.time / wall : 0).c_str());
        if (g.frameMs.size() > 10) {
            std::vector<float> t = g.frameMs;
            std::sort(t.begin(), t.end());
            std::printf("frame_ms: frames=%zu median=%.2f p99=%.2f\n", t.size(), t[t.size() / 2],
                        t[std::min(t.size() - 1, t.size() * 99 / 100)]);
        }
        if (g.online) std::printf("%s\n", g.online->Summary().c_str());
        std::printf("profile: coins=%d launches=%d (after play)\n", Modules.totalCoin, Modules.totalUseGame);
        std::fflush(stdout);
        zv_store_save();
    }
}

}  // namespace

int main() {
    static Game game;
    game.mainMs = emscripten_get_now();
    std::vector<std::string> words = QueryWords();
    // rooms= is the page's own option (the desktop reads the address from its settings).
    for (size_t i = 0; i < words.size(); ++i)
        if (words[i] == "--rooms") {
            game.roomsUrl = i + 1 < words.size() ? words[i + 1] : "";
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i),
                        words.begin() + static_cast<std::ptrdiff_t>(std::min(i + 2, words.size())));
            break;
        }
    std::vector<const char*> argv{"zorvane"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    std::string error;
    if (ParseOptions(static_cast<int>(argv.size()), argv.data(), game.opt, error) == ParseOutcome::refused) {
        std::fprintf(stderr, "zorvane: %s (from the page address)\n", error.c_str());
        game.opt = Options{};
    }
    zv_fetch_settings("zorvane.toml");
    zv_mount_store(kDataDir);
    emscripten_set_main_loop_arg(Tick, &game, 0, 1);
    return 0;
}
