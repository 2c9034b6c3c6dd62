// The game scene: resources, the main camera with the main page, track and camera controllers and the
// player's input, the world bend, the hero and chaser templates, the effects and every screen.
#include <algorithm>
#include <cmath>

#include "ads/AdsManager.h"
#include "camera/CameraController.h"
#include "camera/CurvedController.h"
#include "core/ListResourcesGame.h"
#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "core/UiHooks.h"
#include "dialogs/DialogRoutines.h"
#include "effects/ChangeHeightFog.h"
#include "effects/DebugController.h"
#include "effects/RotateParticleSpeed.h"
#include "effects/RotateSkyBox.h"
#include "effects/RunEffectPanel.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Engine.h"
#include "engine/gfx/BlobShadow.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/Light.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/ModelLoader.h"
#include "engine/gfx/RenderSettings.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/Log.h"
#include "hero/HeroContent.h"
#include "hero/HeroFactory.h"
#include "hero/HeroInput.h"
#include "hero/SkisController.h"
#include "locale/AllLanguages.h"
#include "missions/MissionCatalogue.h"
#include "pages/LoadListEnemy.h"
#include "reminders/CallNotifications.h"
#include "scene/GameContent.h"
#include "scene/GameScenes.h"
#include "scene/GameUiBuilder.h"
#include "scene/UiKit.h"
#include "social/FacebookController.h"
#include "social/SocialPanels.h"
#include "video/RunVideo.h"
#include "web/GetCountryPlayer.h"
#include "world/EnemyController.h"
#include "world/SegmentFactory.h"
#include "world/TerrainController.h"

namespace {

using zv::GameObject;

// Blends each component separately and does not clamp t. For angles this means no shortest way
// round is chosen: the path follows the plain numbers given.
glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) {
    return a + (b - a) * t;
}

// Fonts by language for the renderer, and the resource list with icons and sounds.
void BuildResources(zv::Engine& e) {
    // These are the shared tables; the loop further down writes the same fonts into the resource
    // list, so both must go on using UiKit::FontFor with the same flags.
    for (int i = 0; i < AllLanguages::countLanguage; ++i) {
        AllLanguages::listFontLangA[static_cast<size_t>(i)] = UiKit::FontFor(i, true);
        AllLanguages::listFontLangB[static_cast<size_t>(i)] = UiKit::FontFor(i, false);
    }
    GameObject* res = e.CreateObject("ListResourcesGame");
    // Kept inactive until the last line of this function, so the components start with their
    // lists, clips and sources in place.
    res->SetActive(false);
    auto* list = res->AddComponent<ListResourcesGame>();
    res->AddComponent<LoadListEnemy>();
    for (int i = 0; i < AllLanguages::countLanguage; ++i) {
        list->listFontLangA[static_cast<size_t>(i)] = UiKit::FontFor(i, true);
        list->listFontLangB[static_cast<size_t>(i)] = UiKit::FontFor(i, false);
    }
    // Timer icons by power-up index: hoverboard, sneakers, magnet, jetpack, multiplier, hoverbike.
    list->listIconItem = {"hoverboard", "sneakers", "magnet", "jetpack", "multiplier", "hoverbike"};
    // Read by position, like the timer icons above, so a new entry belongs at the end unless the
    // code using the indices changes too.
    list->listIconBonus = {"coin", "key", "hoverboard", "head_start", "score_booster"};
    // The last two arguments are filled by the call; the mission objects go under res and share
    // its inactive state until the end.
    MissionCatalogue::Build(e, res, GameContent::Dir(), GameContent::BuildModels(), list->listMissions,
                            list->listChallenge);
    list->iconHeadStart = "head_start";
    list->iconScoreBooster = "score_booster";
    list->iconAvatarNull = "star";
    // Eight separate sources let up to eight effects sound at once. playOnAwake is off so that
    // activating res below does not set them playing.
    for (int i = 0; i < 8; ++i) {
        GameObject* player = e.CreateObject("AudioEffect" + std::to_string(i), res);
        auto* source = player->AddComponent<zv::AudioSource>();
        source->playOnAwake = false;
        list->audioSource.push_back(source);
    }
    const zv::SoundLibrary& s = GameContent::Sounds();
    // Looks up clips by name in the shared library, so the names here must match the sounds known
    // to it. The list and the library then refer to the same clips.
    auto clip = [&s](const char* name) { return s.Find(name); };
    list->audioBackgrond = clip("music_menu"), list->audioRoadBonus = clip("music_bonus");
    list->audioButton = clip("button"), list->audioTapPlay = clip("tap_play"),
    list->audioOpenBox = clip("mystery_box_open");
    list->audioSwipeMove = clip("swipe"), list->audioSwipeUp = clip("jump"),
    list->audioSwipeDown = clip("roll");
    list->audioUpSkis = clip("hoverboard_start"), list->audioCollider = clip("stumble"),
    list->audioColliderDie = clip("crash");
    list->audioSurprise = clip("surprise"), list->audioShowMessage = clip("show_message"),
    list->audioRocket = clip("rocket");
    list->audioCable = clip("hoverbike"), list->audioTrapoline = clip("trampoline");
    list->audioBrokenGlass = clip("broken_glass"), list->audioParReborn = clip("revive");
    list->audioParColSkis = clip("hoverboard_lost"), list->audioBonusText = clip("bonus_text");
    list->audioEatBonusBox = clip("bonus_box"), list->audioPoStart = clip("run_start");
    list->audioPoNear = clip("chaser_near"), list->audioPoFar = clip("chaser_far");
    // Last on purpose: anything assigned after this line could be missed by the components' start
    // code.
    res->SetActive(true);
}

void BuildLight(zv::Engine& e) {
    GameObject* sun = e.CreateObject("Sun");
    sun->transform.SetLocalEulerAngles({48, -35, 0});
    sun->AddComponent<zv::Light>();
    // System returns the engine's shared settings object, so these values apply to the whole
    // picture and not to an object of this scene.
    auto& rs = e.System<zv::RenderSettings>();
    rs.fogColor = {0.78f, 0.86f, 0.97f};
    rs.skyTop = {0.26f, 0.47f, 0.90f};
    rs.skyBottom = {0.86f, 0.92f, 1.0f};
    // Fog is complete at 230 units and the main camera clips at 260, so distant pieces have faded
    // out before they are cut off. Raising fogEnd beyond farClip would make them pop in.
    rs.fogStart = 70.0f;
    rs.fogEnd = 230.0f;
    rs.skyDome = true;  // sun or moon, clouds, and distant ground out to the horizon
    // Starts from the default bend; the CurvedController is added near the end of BuildMainGame.
    rs.bend = {};
    // The clouds turn slowly about the zenith (not at the low effects level).
    e.CreateObject("Sky")->AddComponent<RotateSkyBox>()->speed = 1.0f;
}

// Makes one of two kinds of emitter. With burst 0 it loops and gives off 60 particles a second;
// with a positive burst it releases that number at time 0 and ends after 1.2 seconds. Neither
// plays until told to. At the longest lifetime of 0.8 seconds the steady kind has about 60 * 0.8 =
// 48 particles alive, well under the limit of 200.
zv::ParticleSystem* Particles(zv::Engine& e, GameObject* parent, const std::string& name, glm::vec4 colour,
                              int burst) {
    GameObject* o = e.CreateObject(name, parent);
    auto* ps = o->AddComponent<zv::ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = burst == 0;
    ps->duration = burst == 0 ? 1.0f : 1.2f;
    ps->emissionRate = burst == 0 ? 60.0f : 0.0f;
    if (burst > 0) ps->bursts.push_back({0.0f, burst, burst});
    ps->startLifetime = {0.4f, 0.8f};
    ps->startSpeed = {4.0f, 9.0f};
    ps->startSize = {0.15f, 0.35f};
    // Colours are picked between the given one and white, and with additive blending overlapping
    // particles brighten.
    ps->startColorMin = colour;
    ps->startColorMax = glm::vec4(1.0f);
    ps->shape = zv::ParticleShape::Sphere;
    ps->radius = 0.8f;
    ps->blend = zv::ParticleBlend::Additive;
    // Particles shrink to a fifth over their life: the largest goes from 0.35 to 0.07.
    ps->sizeOverLifetime = {1.0f, 0.2f};
    ps->maxParticles = 200;
    return ps;
}

// The chaser: a guard in navy built on a character body, with the character clips.
GameObject* BuildChaserTemplate(zv::Engine& e) {
    GameObject* root = e.CreateObject("EnemyLeft");
    auto* enemy = root->AddComponent<EnemyController>();
    // Clip names from the hero's library. They must be set before the loop below, which reads them
    // through pointers to these fields to choose what to add to the player.
    enemy->aniRun = "hero_runNormal", enemy->aniJump = "hero_jumpNormal", enemy->aniFall = "hero_fallNormal";
    enemy->aniStan = "hero_dieBack", enemy->aniAttack = "hero_actionMenu",
    enemy->aniIdleStart = "hero_idleMenu";
    // Close, it runs just behind the hero and a little to his right, where the camera sees it from the
    // waist up beside his legs; far, it is out of sight behind the camera's picture.
    enemy->pointX = 1.4f, enemy->pointZNear = -3.0f, enemy->pointZFar = -8.5f;
    // With models off, or when the character cannot be loaded, the chaser is still a complete
    // object with controller and shadow, just without a body, and aniEnemy stays unset.
    if (GameContent::BuildModels())
        if (auto file = HeroContent::LoadHero(GameContent::Dir(), "005")) {
            GameObject* model = zv::ModelLoader::Build(e, file->model, root);
            // Parts are recognised by pieces of their names: torso and arms get the jacket colour,
            // hips and legs the darker one. The first match wins, and a part matching neither,
            // such as the head, keeps its own colour.
            for (auto* mr : model->GetComponentsInChildren<zv::MeshRenderer>()) {
                const std::string& n = mr->gameObject().name;
                if (n.find("torso") != std::string::npos || n.find("arm") != std::string::npos)
                    mr->material.color = {0.13f, 0.18f, 0.38f, 1.0f};
                else if (n.find("hips") != std::string::npos || n.find("leg") != std::string::npos)
                    mr->material.color = {0.09f, 0.10f, 0.16f, 1.0f};
            }
            // Hung under the head, the cap follows its animation. A model without a part of that
            // name goes without a cap.
            if (GameObject* head = model->FindDeep("head")) {
                GameObject* cap = e.CreateObject("Cap", head);
                cap->transform.SetLocalPosition({0.0f, 0.55f, 0.02f});
                cap->transform.SetLocalScale({0.5f, 0.14f, 0.52f});
                zv::Material m;
                m.color = {0.10f, 0.14f, 0.32f, 1.0f};
                cap->AddComponent<zv::MeshRenderer>(zv::MeshShape::Box, m);
            }
            auto* player = model->AddComponent<zv::ClipPlayer>();
            // EnemyController chooses the clips through aniEnemy, so nothing may begin by itself.
            player->playAutomatically = false;
            const zv::ClipLibrary& clips = GameContent::Clips();
            // Each clip is added under the very name held in the controller's field, so playing by
            // that field finds it. A name the library does not know is passed over.
            for (const std::string* n : {&enemy->aniRun, &enemy->aniJump, &enemy->aniFall, &enemy->aniStan,
                                         &enemy->aniAttack, &enemy->aniIdleStart})
                if (auto c = clips.Find(*n)) player->AddClip(c, *n);
            enemy->aniEnemy = player;
        }
    // Attached to the root and outside the model branch, so the shadow neither depends on a body
    // nor moves with its limbs.
    GameObject* shadow = e.CreateObject("Shadow", root);
    shadow->AddComponent<zv::BlobShadow>()->radius = 0.8f;
    // Done last, when body, cap, clips and shadow are all in the tree that copies are made from.
    root->MakeTemplate();
    return root;
}

// The camera's menu and start animation: the states the page and camera controllers look for.
void BuildCameraAnimator(GameObject& cam, CameraController& controller) {
    auto* animator = cam.AddComponent<zv::Animator>();
    // The state callbacks hold these references in place of raw pointers and return early once the
    // camera or its controller is gone.
    zv::Ref<GameObject> ref = &cam;
    zv::Ref<CameraController> ctrl = &controller;
    // One pose function serves both states, so the menu view and the start of the flight use the
    // same base. Just x sways, by 0.25 either way, between 2.15 and 2.65; the terrain height is
    // read afresh on each call.
    auto menuPose = [](float sway, glm::vec3& pos, glm::vec3& angle) {
        const float h = Modules.pointHeroTerrain;
        pos = {2.4f + 0.25f * std::sin(sway), h + 2.5f, 6.4f};
        angle = {9.0f, 200.0f, 0.0f};
    };
    zv::AnimatorState menu;
    menu.name = "CameraMenu";
    menu.loop = true;
    menu.length = 8.0f;
    menu.onUpdate = [ref, menuPose](float t) {
        GameObject* c = ref.Get();
        if (!c) return;
        glm::vec3 p, a;
        // t from 0 to 1 makes one full sine turn over the 8 seconds, so the loop closes without a
        // jump. At t = 0.25 the sine is 1 and x is 2.65.
        menuPose(t * 6.2831853f, p, a);
        c->transform.SetPosition(p);
        c->transform.SetEulerAngles(a);
    };
    zv::AnimatorState play;
    play.name = "CameraMenuPlay";
    play.length = 0.9f;
    play.onUpdate = [ref, ctrl, menuPose](float t) {
        GameObject* c = ref.Get();
        CameraController* cc = ctrl.Get();
        if (!c || !cc) return;
        const float k = std::clamp(t, 0.0f, 1.0f);
        // Eases in and out: the speed is zero at both ends. k = 0.25 gives 0.0625 * 2.5 = 0.156, k
        // = 0.5 gives 0.5 and k = 1 gives 1.
        const float s = k * k * (3.0f - 2.0f * k);
        glm::vec3 p0, a0;
        menuPose(0.0f, p0, a0);
        // originPoint is relative to the ground under the hero, so the terrain height is added to
        // land on the running position.
        const glm::vec3 p1 = cc->originPoint + glm::vec3(0.0f, Modules.pointHeroTerrain, 0.0f);
        // The full turn makes the yaw climb from 200. With an origin yaw of 0 the camera turns 160
        // degrees up to 360, passing 280 halfway; without it, it would swing 200 degrees back down
        // to 0.
        const glm::vec3 a1 = cc->originAngle + glm::vec3(0.0f, 360.0f, 0.0f);
        c->transform.SetPosition(Lerp(p0, p1, s));
        c->transform.SetEulerAngles(Lerp(a0, a1, s));
    };
    zv::AnimatorState run;
    run.name = "CameraMenuRun";
    run.length = 1.0f;
    // Entering this state sends StartMainGame by name, so the run begins when the flight is over.
    // The state has no onUpdate and leaves the camera's transform to the controllers.
    run.onEnter = "StartMainGame";
    animator->AddState(menu);
    animator->AddState(play);
    animator->AddState(run);
    animator->AddTransition({"", "CameraMenu", {{"TriReset"}}, false, 1.0f, 0.0f, true});
    // TriPlay starts the flight from the menu state. The next transition has no trigger and waits
    // for CameraMenuPlay to reach its end, so 0.9 seconds pass before the run state.
    animator->AddTransition({"CameraMenu", "CameraMenuPlay", {{"TriPlay"}}, false, 1.0f, 0.0f, false});
    animator->AddTransition({"CameraMenuPlay", "CameraMenuRun", {}, true, 1.0f, 0.0f, false});
}

void BuildItemModels(zv::Engine& e, PageMainGame& page) {
    const std::string& dir = GameContent::Dir();
    // Returns null when models are off, so code using the page's item fields must allow for empty
    // ones.
    auto attach = [&](const char* name) -> GameObject* {
        return GameContent::BuildModels() ? HeroContent::BuildAttachTemplate(e, dir, name) : nullptr;
    };
    page.itemShoeLeft = attach("shoe_left");
    page.itemShoeRight = attach("shoe_right");
    page.itemMagnet = attach("magnet");
    page.itemRocket = attach("rocket");
    page.itemCable = attach("cable");
    // Modules outlives the scene, so boards listed by an earlier build have to go before the new
    // ones are added.
    Modules.listSkisUse.clear();
    for (const char* code : {"001", "002", "003", "004", "005", "006", "007", "008", "009", "010"}) {
        GameObject* board = attach((std::string("board_") + code).c_str());
        // A missing board leaves no gap: the later ones move up, so a position in listSkisUse does
        // not give the code. Look boards up by idSkis or the object's name, which both hold it.
        if (!board) continue;
        board->name = code;
        board->AddComponent<SkisController>()->idSkis = code;
        Modules.listSkisUse.push_back(board);
    }
}

}  // namespace

void GameScenes::BuildMainGame(zv::Engine& e) {
    if (!Modules.engine) Modules.engine = &e;
    UiHooks::Install();
    // Repeated here, ahead of the hero templates, so that the hero's layer names exist when these
    // are built; names the loading scene defined stay as they are.
    GameScenes::ShareLayers(e);
    HeroFactory::SetupWorld(e);
    BuildResources(e);
    BuildLight(e);
    HeroFactory::BuildTemplates(e, GameContent::Dir(), GameContent::Clips());

    GameObject* rig = e.CreateObject("ParentCam");
    GameObject* cam = e.CreateObject("Main Camera", rig);
    // The camera object stays inactive until the last line. Its components refer to templates,
    // pages and effects made further down, and should not start before those are assigned.
    cam->SetActive(false);
    auto* camera = cam->AddComponent<zv::Camera>();
    camera->fieldOfView = 62.0f;
    camera->fitAspect = 9.0f / 16.0f;  // taller phones see the lanes as wide as a 9:16 one
    camera->farClip = 260.0f;
    camera->nearHideRadius = 1.0f;  // coins and small pieces flying past the lens vanish
    cam->AddComponent<zv::AudioListener>();
    auto* follow = cam->AddComponent<CameraController>();
    follow->timeFollow = 0.12f;
    BuildCameraAnimator(*cam, *follow);
    auto* track = cam->AddComponent<TerrainController>();
    // This factory gets no model or sound hook: it fills the controller's scene lists, while the
    // pools were stocked by the loading scene.
    SegmentFactory factory(e, GameContent::Track());
    factory.FillSceneLists(*track);
    track->showMessageBonusRoad = [](int kind) { DialogRoutines::ShowMessageBonusRoad(kind); };
    auto* input = cam->AddComponent<HeroInput>();
    zv::Engine* engine = &e;
    // The UI system is looked up on each call and may be absent, in which case the pointer counts
    // as free and the input goes to the hero.
    input->pointerOverUi = [engine] {
        auto* ui = engine->FindSystem<zv::UiSystem>();
        return ui && ui->PointerOverUi();
    };
    auto* page = cam->AddComponent<PageMainGame>();
    page->parentCam = rig;
    page->enemyLeft = BuildChaserTemplate(e);
    zv::Ref<TerrainController> trackRef = track;
    // Reads the front of the shown segments at call time, so it follows the track as segments
    // change. It gives null while the list is empty or once the controller is gone.
    page->firstSegment = [trackRef]() -> GameObject* {
        TerrainController* t = trackRef.Get();
        return t && !t->listShowTerrain.empty() ? t->listShowTerrain.front().Get() : nullptr;
    };
    BuildItemModels(e, *page);
    // Must come before the lines below that use page->containMainGame, both for the avatar effects
    // and as parent of the two particle bursts.
    GameUiBuilder::Build(e, *page);
    // The frame-rate overlay over every page (its setting, or F3), and the fog fader of balloon flights.
    DebugController::Install(e);
    ChangeHeightFog::Ensure(e);
    if (GameObject* ui = page->containMainGame.Get()) {
        track->effectAvatar = ui->FindDeep("EffectAvatar");
        track->containEffectAvatar = ui->FindDeep("ContainEffectAvatar");
    }
    e.CreateObject("GetCountryPlayer")->AddComponent<GetCountryPlayer>();
    // Burst 0 selects the looping kind. It hangs on the camera, 8 units ahead, so it travels with
    // the view during flights.
    page->parSpeedFly = &Particles(e, cam, "ParSpeedFly", {0.7f, 0.9f, 1.0f, 0.8f}, 0)->gameObject();
    page->parSpeedFly->transform.SetLocalPosition({0.0f, 0.0f, 8.0f});
    page->parSpeedFly->AddComponent<RotateParticleSpeed>();
    // A single burst of 80, and 60 for the lost board below; being non-looping, they have to be
    // played again for each event.
    page->parReborn =
        &Particles(e, page->containMainGame.Get(), "ParReborn", {1.0f, 0.85f, 0.3f, 1.0f}, 80)->gameObject();
    page->parSkisCollider =
        &Particles(e, page->containMainGame.Get(), "ParSkisCollider", {0.4f, 0.9f, 1.0f, 1.0f}, 60)
             ->gameObject();
    page->parReborn->transform.SetLocalPosition({0.0f, 1.2f, 0.0f});
    page->parSkisCollider->transform.SetLocalPosition({0.0f, 0.6f, 0.0f});

    e.CreateObject("CallNotifications")->AddComponent<CallNotifications>();
    AdsManager::Build(e);
    SocialPanels::Build(e);
    FacebookController::Ensure(e);
    // Dialogs is found by name, so whatever creates it has to run before this line.
    RunVideo::Build(e, *page, e.Find("Dialogs"));
    // The dark curtain the loading screen closed with fades away over the menu.
    GameObject* curtainCanvas = e.CreateObject("CanvasCurtain");
    auto* curtainLayer = curtainCanvas->AddComponent<zv::Canvas>();
    curtainLayer->sortOrder = 50;  // over the dialogs and adverts, under the frame-rate overlay
    curtainLayer->fitReference = true;
    // The flag is true for a curtain that opens; the loading scene passes false for its closing
    // one.
    RunEffectPanel::Build(e, curtainCanvas, true, {0.02f, 0.02f, 0.06f, 1.0f});
    GameObject* curved = e.CreateObject("CurvedWorld");
    curved->AddComponent<CurvedController>();
    // Last step: page, track, camera and input now find their references filled.
    cam->SetActive(true);
}
