// The loading scene: the data loader, the two pools (kept across scenes), and the loading screen with its
// progress bar and closing transition.
#include "core/LoadController.h"
#include "core/LoadDataGame.h"
#include "core/Modules.h"
#include "core/UiHooks.h"
#include "effects/RotateQuads.h"
#include "effects/RunEffectPanel.h"
#include "engine/anim/Animator.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "locale/AllLanguages.h"
#include "scene/GameContent.h"
#include "scene/GameScenes.h"
#include "scene/UiKit.h"
#include "world/CreatePoolTerrains.h"
#include "world/HighItemsController.h"
#include "world/SegmentFactory.h"

namespace {

// Same colour as the curtain the main scene opens with; change both together, or the switch
// between scenes becomes visible.
constexpr glm::vec4 kCurtain{0.02f, 0.02f, 0.06f, 1.0f};

void BuildPools(zv::Engine& e) {
    // Both references must still be alive; if either is gone, both pools are built anew.
    if (Modules.poolTerrains.Get() && Modules.poolOthers.Get()) return;  // kept from an earlier load
    const TrackContent& content = GameContent::Track();
    // Stays empty when models are off, and the factory then gets no hook to build them with.
    SegmentFactory::ModelHook models;
    if (GameContent::BuildModels()) {
        // Parts named "Spin..." (the bonus gate's portal) turn by themselves.
        SegmentFactory::ModelHook build = SegmentFactory::ContentModels(e, GameContent::Dir() + "/models");
        // Wraps the content hook, holding it by value. A name for which it returns no model passes
        // through as null, and the spin step is skipped.
        models = [build](const std::string& name, zv::GameObject& parent) {
            zv::GameObject* model = build(name, parent);
            if (model) RotateQuads::AddToSpinParts(*model);
            return model;
        };
    }
    const zv::SoundLibrary* sounds = &GameContent::Sounds();
    SegmentFactory factory(e, content, models,
                           [sounds](const std::string& name) { return sounds->Find(name); });
    zv::GameObject* poolObject = e.CreateObject("PoolTerrains");
    // The templates sit under the pool object, so they are kept across scenes together with it.
    zv::GameObject* templates = e.CreateObject("Templates", poolObject);
    auto* pool = poolObject->AddComponent<CreatePoolTerrains>();
    factory.FillPool(*pool, *templates);
    e.DontDestroyOnLoad(poolObject);
    zv::GameObject* others = e.CreateObject("PoolOthers");
    auto* trail = others->AddComponent<HighItemsController>();
    factory.FillTrailPools(*trail, *others);
    e.DontDestroyOnLoad(others);
    // Recorded once both pools are filled, which is what lets the test at the top skip the work on
    // the next load.
    Modules.poolTerrains = poolObject;
    Modules.poolOthers = others;
    // Comes after the factory has built its templates, since the track's layer names are defined
    // by then.
    GameScenes::ShareLayers(e);
}

}  // namespace

void GameScenes::BuildLoading(zv::Engine& e) {
    // An engine set earlier is kept. This precedes the code below that goes through Modules.
    if (!Modules.engine) Modules.engine = &e;
    UiHooks::Install();
    zv::GameObject* loader = e.CreateObject("LoadDataGame");
    loader->AddComponent<LoadDataGame>();
    BuildPools(e);

    zv::GameObject* cam = e.CreateObject("Main Camera");
    cam->AddComponent<zv::Camera>();
    e.System<zv::UiSystem>();
    zv::GameObject* canvasObject = e.CreateObject("CanvasLoading");
    auto* canvas = canvasObject->AddComponent<zv::Canvas>();
    canvas->fitReference = true;
    zv::GameObject* bg = UiKit::Fill(e, canvasObject, "Background");
    bg->AddComponent<zv::Image>()->color = Palette::page;
    auto* title = UiKit::Text(e, bg, "TextTitleGame", {0.5f, 0.5f}, {0, 150}, {460, 110}, "ZORVANE", 80,
                              zv::TextAlign::MiddleCenter, Palette::gold);
    title->gradient.enabled = true;
    title->gradient.startColor = {1.0f, 0.93f, 0.45f, 1.0f};
    title->gradient.endColor = Palette::accent;
    UiKit::Icon(e, bg, "IconRunner", {0.5f, 0.5f}, {0, 20}, {110, 110}, "hoverboard");
    UiKit::Panel(e, bg, "ProgressBack", {0.5f, 0.5f}, {0, -110}, {360, 28}, Palette::panel, 12);
    // Centred on the same point as the 360 by 28 back panel, the 352 by 20 bar leaves a rim of 4
    // on each side.
    auto* bar =
        UiKit::Icon(e, bg, "ImgProgress", {0.5f, 0.5f}, {0, -110}, {352, 20}, "rounded:10", Palette::accent);
    // With the aspect kept, the image would not stretch to the long, flat bar. The horizontal fill
    // starts at 0 and is advanced through imgProgress, handed to LoadController below.
    bar->preserveAspect = false;
    bar->fillMethod = zv::FillMethod::Horizontal;
    bar->fillAmount = 0.0f;
    // Text and font are both taken from the language index at this moment, so the index must be
    // settled before the screen is built.
    auto* wait = UiKit::Text(e, bg, "TextWaitAMoment", {0.5f, 0.5f}, {0, -160}, {420, 50},
                             AllLanguages::menuWaitMoment[Modules.indexLanguage], 26,
                             zv::TextAlign::MiddleCenter, Palette::textSoft, false);
    wait->fontId = UiKit::FontFor(Modules.indexLanguage, false);
    // The closing transition: a dark curtain fading in (the game scene opens with the same curtain).
    zv::GameObject* curtain = &RunEffectPanel::Build(e, canvasObject, false, kCurtain)->gameObject();
    // Hidden until the closing transition, otherwise it would cover the progress bar.
    curtain->SetActive(false);
    // Captures nothing from this scene, so the hook stays valid after the scene is gone. A panel
    // without a RunEffectPanel is ignored.
    Modules.hooks.playClosingTransition = [](zv::GameObject& panel) {
        if (auto* p = panel.GetComponent<RunEffectPanel>()) p->CallClose();
    };

    zv::GameObject* screen = e.CreateObject("LoadController");
    // Inactive while its fields are filled, so LoadController does not start with empty
    // references; the last line switches it on.
    screen->SetActive(false);
    auto* load = screen->AddComponent<LoadController>();
    load->nameSceneLoad = GameScenes::kMainGame;
    load->poolTerrains = Modules.poolTerrains;
    load->poolOthers = Modules.poolOthers;
    load->imgProgress = &bar->gameObject();
    load->effectPanel = curtain;
    screen->SetActive(true);
}
