// The UI canvas on screen: a test page with one line in each of the eleven languages, colour tags,
// icons, fills and a mask, checked against a golden image and by pixel probes.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "engine/app/App.h"
#include "engine/core/Engine.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/util/Log.h"

namespace {

using namespace zv;

struct Line {
    const char* lang;
    const char* flag;
    const char* text;
};

// One line per language of the game, in its own script.
const Line kLines[] = {
    {"en", "flag_en", "English: <color=lime>HOVERBOARD</color> ready"},
    {"ru", "flag_ru", "Русский: НЕ ДОСТАТОЧНО"},
    {"fr", "flag_fr", "Français: PAS ASSEZ, à bientôt"},
    {"de", "flag_de", "Deutsch: AUSGEWÄHLT, Größe"},
    {"es", "flag_es", "Español: ¿Cancelar? Año"},
    {"pt", "flag_pt", "Português: NÃO BASTANTE"},
    {"ar", "flag_sa", "عربى: تطبيق إلغاء 5000"},
    {"ja", "flag_jp", "日本語: 十分ではない"},
    {"ko", "flag_kr", "한국어: 충분하지 않은"},
    {"zh", "flag_cn", "中文: 不够 申请 取消"},
    {"vi", "flag_vn", "Tiếng Việt: Xác nhận, Hủy bỏ"},
};

const char* kItemIcons[] = {"coin",     "key",        "hoverboard", "head_start",  "score_booster", "magnet",
                            "sneakers", "jetpack",    "multiplier", "mystery_box", "trophy",        "pause",
                            "play",     "settings",   "shop_cart",  "back",        "close",         "star",
                            "lock",     "trampoline", "hoverbike",  "balloon"};

class UiPage {
  public:
    explicit UiPage(Engine& e) : e_(e) {
        e.input.SetScreenSize(540, 900);
        canvasObj_ = e.CreateObject("Canvas");
        canvasObj_->AddComponent<Canvas>();
        e.System<UiSystem>();
    }
    // An element placed from the canvas's top-left corner (canvas units, y down).
    GameObject* At(const char* name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        GameObject* o = e_.CreateObject(name, parent ? parent : canvasObj_);
        auto* rt = o->AddComponent<RectTransform>();
        if (parent) {
            rt->SetPointAnchor({0.0f, 1.0f});
        } else {
            rt->SetPointAnchor({0.0f, 1.0f});
        }
        rt->pivot = {0.0f, 1.0f};
        rt->anchoredPosition = {x, -y};
        rt->sizeDelta = {w, h};
        return o;
    }
    Image* Img(const char* sprite, float x, float y, float w, float h, glm::vec4 color = glm::vec4(1.0f),
               GameObject* parent = nullptr) {
        Image* img = At(sprite, x, y, w, h, parent)->AddComponent<Image>();
        img->spriteId = sprite;
        img->color = color;
        return img;
    }
    Label* Text(const char* text, const char* font, float x, float y, float w, float h, float size,
                GameObject* parent = nullptr) {
        Label* l = At("Label", x, y, w, h, parent)->AddComponent<Label>();
        l->text = text;
        l->fontId = font;
        l->fontSize = size;
        l->alignment = TextAlign::MiddleLeft;
        return l;
    }

  private:
    Engine& e_;
    GameObject* canvasObj_;
};

void BuildPage(Engine& e, Image** radialOut = nullptr) {
    UiPage p(e);
    p.Img("", 0, 0, 480, 800, {0.13f, 0.15f, 0.22f, 1.0f});
    p.Img("rounded:18", 10, 10, 460, 470, {0.22f, 0.25f, 0.36f, 1.0f});
    for (int i = 0; i < 11; ++i) {
        float y = 20 + i * 41.0f;
        p.Img(kLines[i].flag, 20, y, 46, 36);
        Label* l = p.Text(kLines[i].text, kLines[i].lang, 76, y, 384, 36, 21);
        if (std::string(kLines[i].lang) == "ar") l->alignment = TextAlign::MiddleRight;
    }
    // Icons in two rows.
    for (int i = 0; i < 19; ++i) p.Img(kItemIcons[i], 14 + (i % 10) * 46.0f, 490 + (i / 10) * 48.0f, 44, 44);
    // Fills: a radial dial and a horizontal bar.
    p.Img("circle", 20, 600, 90, 90, {0.1f, 0.1f, 0.1f, 1.0f});
    Image* dial = p.Img("circle", 25, 605, 80, 80, {1.0f, 0.62f, 0.1f, 1.0f});
    dial->fillMethod = FillMethod::Radial360;
    dial->fillOrigin = 2;
    dial->fillAmount = 0.65f;
    if (radialOut) *radialOut = dial;
    p.Img("pill", 130, 615, 330, 26, {0.1f, 0.1f, 0.1f, 1.0f});
    Image* bar = p.Img("pill", 133, 618, 324, 20, {0.2f, 0.8f, 0.4f, 1.0f});
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0.4f;
    p.Text("Double tap to\nuse <color=lime>HOVERBOARD</color> <color=orange>5000</color>", "en-bold", 130,
           645, 330, 50, 19);
    // A masked list: the second line is cut by the mask's bottom edge.
    p.Img("rounded:8", 20, 705, 440, 70, {0.3f, 0.3f, 0.42f, 1.0f});
    GameObject* view = p.At("Viewport", 20, 705, 440, 52);
    view->AddComponent<RectMask>();
    Label* wrapped =
        p.Text("長い日本語の文章は空白がなくても行の幅で折り返されます。句読点は行頭に来ません。", "ja", 10,
               4, 420, 90, 20, view);
    wrapped->alignment = TextAlign::UpperLeft;
}

class UiRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(zvtest::SharedWindow().IsOpen());
        renderer = std::make_unique<Renderer>(ZV_CONTENT_DIR);
        renderer->letterbox = true;  // these frames are drawn in the canvas's own shape
        ASSERT_TRUE(renderer->Init());
    }
    PixelImage Draw(Engine& e) {
        e.Step(0.0f);
        renderer->RenderFrame(e, 540, 960);
        return renderer->Screenshot(540, 960);
    }
    std::unique_ptr<Renderer> renderer;
};

TEST_F(UiRenderTest, TestPageMatchesGolden) {
    Engine e;
    BuildPage(e);
    PixelImage img = Draw(e);
    zvtest::ExpectMatchesGolden(img, "ui_page");
    // Everything on the page is a handful of draw calls, not one per element.
    EXPECT_LE(renderer->Stats().drawCalls, 3);
}

TEST_F(UiRenderTest, IconSheetMatchesGolden) {
    // Every icon the game needs exists as data and draws the same way from run to run.
    Engine e;
    UiPage p(e);
    p.Img("", 0, 0, 480, 800, {0.85f, 0.88f, 0.92f, 1.0f});
    std::vector<std::string> names(std::begin(kItemIcons), std::end(kItemIcons));
    for (const Line& l : kLines) names.push_back(l.flag);
    ASSERT_EQ(names.size(), 33u);
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_NE(renderer->Icons().Find(names[i]), nullptr) << names[i];
        p.Img(names[i].c_str(), 10 + (i % 5) * 94.0f, 10 + (i / 5) * 112.0f, 88, 88);
    }
    zvtest::ExpectMatchesGolden(Draw(e), "icon_sheet");
}

TEST_F(UiRenderTest, LetterboxKeepsTheCanvasShape) {
    ViewArea tall = renderer->GameArea(540, 960);
    EXPECT_EQ(tall.width, 540);
    EXPECT_EQ(tall.height, 900);
    EXPECT_EQ(tall.y, 30);
    ViewArea wide = renderer->GameArea(1000, 800);
    EXPECT_EQ(wide.width, 480);
    EXPECT_EQ(wide.x, 260);
    Engine e;
    BuildPage(e);
    PixelImage img = Draw(e);
    // The bars above and below the game area stay black.
    glm::vec3 bar = zvtest::MeanColor(img, 0, 0, 540, 30);
    EXPECT_LT(bar.x + bar.y + bar.z, 1.0f);
}

TEST_F(UiRenderTest, RadialFillCoversOnlyItsShare) {
    Engine e;
    Image* dial = nullptr;
    BuildPage(e, &dial);
    dial->fillAmount = 0.5f;  // from the top, clockwise: the right half
    PixelImage img = Draw(e);
    // Dial centre in canvas units (65, 645) -> window pixels (x 1.125, plus the 30-pixel bar).
    int cx = static_cast<int>(65 * 1.125f), cy = static_cast<int>(30 + 645 * 1.125f);
    glm::vec3 right = zvtest::MeanColor(img, cx + 12, cy - 8, 16, 16);
    glm::vec3 left = zvtest::MeanColor(img, cx - 28, cy - 8, 16, 16);
    EXPECT_GT(right.x, 200);
    EXPECT_LT(left.x, 60);
}

}  // namespace

namespace {

using namespace zv;

TEST_F(UiRenderTest, ModelCameraDrawsInsideItsUiRectangle) {
    Engine e;
    BuildPage(e);
    PixelImage before = Draw(e);
    // A second camera shows a green ball in a 100x100 canvas rectangle at (300, 560) from the top-left.
    GameObject* ball = e.CreateObject("Ball");
    ball->layer = 7;
    ball->transform.SetLocalPosition({0, 0, 100});
    Material m;
    m.color = {0.1f, 0.9f, 0.2f, 1.0f};
    m.unlit = true;
    ball->AddComponent<MeshRenderer>(MeshShape::Sphere, m);
    GameObject* camObj = e.CreateObject("ModelCamera");
    camObj->transform.SetLocalPosition({0, 0, 97});
    Camera* cam = camObj->AddComponent<Camera>();
    cam->clear = CameraClear::DepthOnly;
    cam->cullingMask = 1u << 7;
    cam->canvasRect = {300, 560, 100, 100};
    cam->depth = 1;
    PixelImage after = Draw(e);
    // Centre of the rectangle in window pixels: x 350 * 1.125, y 30 + 610 * 1.125.
    glm::vec3 c = zvtest::MeanColor(after, 388, 712, 10, 10);
    EXPECT_GT(c.y, 200);
    EXPECT_LT(c.x, 60);
    // Outside the rectangle the page is unchanged.
    EXPECT_EQ(zvtest::MeanColor(after, 20, 100, 200, 200), zvtest::MeanColor(before, 20, 100, 200, 200));
    EXPECT_EQ(zvtest::MeanColor(after, 300, 730, 40, 80), zvtest::MeanColor(before, 300, 730, 40, 80));
}

TEST(IconLibrary, BadIconFilesAreSkippedWithTheirShape) {
    struct Case {
        const char* text;
        const char* mention;
    } cases[] = {
        {"nonsense", "JSON object"},
        {R"({"shapes": []})", "shapes"},
        {R"({"shapes": [{"type": "blob", "color": "#fff"}]})", "shape 0: unknown type"},
        {R"({"shapes": [{"type": "circle", "center": [1, 2], "radius": 3, "color": "#fff"},
                        {"type": "circle", "center": [1], "radius": 3, "color": "#fff"}]})",
         "shape 1"},
        {R"({"shapes": [{"type": "poly", "points": [[0, 0], [1, 1]], "color": "#fff"}]})", "three"},
        {R"({"shapes": [{"type": "ring", "center": [5, 5], "radius": 3, "color": "bad"}]})", "color"},
        {R"({"shapes": [{"type": "star", "center": [5, 5], "outer": 3, "inner": 1, "points": 99, "color": "#fff"}]})",
         "3..24"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        Log::SetSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
        EXPECT_FALSE(IconLibrary::Parse(c.text, "bad", "icons/bad.json").has_value()) << c.text;
        Log::SetSink(nullptr);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("icons/bad.json"), std::string::npos);
        EXPECT_NE(lines[0].find(c.mention), std::string::npos) << lines[0];
    }
}

TEST(AppLoop, ShotOptionSavesTheFrameAndStops) {
    ASSERT_TRUE(zvtest::SharedWindow().IsOpen());
    std::string path = ::testing::TempDir() + "/zorvane_shot.png";
    std::remove(path.c_str());
    Engine e;
    BuildPage(e);
    AppOptions o;
    o.window.hidden = true;
    o.window.width = 300;
    o.window.height = 600;
    o.contentDir = ZV_CONTENT_DIR;
    o.shotFile = path;
    o.shotFrame = 3;
    o.quitAfterShot = true;
    e.time.targetFrameRate = 0;
    App app(e);
    ASSERT_TRUE(app.Open(o));
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(e.time.frameCount, 3);
    auto shot = LoadPng(path);
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->width, 300);
    EXPECT_EQ(shot->height, 600);
    // The game fills the window: it sees the whole window as its screen.
    EXPECT_EQ(e.input.ScreenWidth(), 300);
    EXPECT_EQ(e.input.ScreenHeight(), 600);
}

}  // namespace

namespace {

using namespace zv;

TEST_F(UiRenderTest, PicturesShowTheirPixelsAndFollowChanges) {
    Engine e;
    UiPage p(e);
    p.Img("", 0, 0, 480, 800, {0, 0, 0, 1});
    Image* img = p.Img("", 40, 40, 200, 100);
    auto pic = std::make_shared<UiPicture>();
    pic->width = 2;
    pic->height = 1;
    pic->rgba = {255, 0, 0, 255, 0, 0, 255, 255};  // red | blue
    pic->version = 1;
    img->picture = pic;
    PixelImage a = Draw(e);
    // The rectangle spans x 45..270, y 75..187 in window pixels.
    EXPECT_GT(zvtest::MeanColor(a, 60, 120, 20, 20).x, 200);
    EXPECT_GT(zvtest::MeanColor(a, 235, 120, 20, 20).z, 200);
    // New pixels with a new version are shown in the next frame.
    pic->rgba = {0, 255, 0, 255, 0, 255, 0, 255};
    pic->version = 2;
    PixelImage b = Draw(e);
    EXPECT_GT(zvtest::MeanColor(b, 60, 120, 20, 20).y, 200);
    // Keeping the aspect leaves the sides of the rectangle empty.
    img->preserveAspect = true;
    pic->width = 1;
    pic->rgba.resize(4);
    pic->version = 3;
    PixelImage c = Draw(e);
    EXPECT_LT(zvtest::MeanColor(c, 60, 120, 20, 20).y, 10);
    EXPECT_GT(zvtest::MeanColor(c, 150, 120, 20, 20).y, 200);
    // A broken picture is skipped, not read past its end.
    pic->width = 64;
    pic->version = 4;
    PixelImage d = Draw(e);
    EXPECT_LT(zvtest::MeanColor(d, 150, 120, 20, 20).y, 10);
}

}  // namespace

namespace {

// F12 pictures go to the user's pictures folder: the variable, then user-dirs.dirs, then ~/Pictures.
TEST(ScreenshotFolder, FollowsThePicturesFolderOfTheUser) {
    namespace fs = std::filesystem;
    const fs::path home = fs::temp_directory_path() / "zv_shot_home";
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    {
        std::ofstream dirs(home / ".config" / "user-dirs.dirs");
        dirs << "# written by xdg-user-dirs-update\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    }
    const std::string h = home.string();
    struct Case {
        std::string config, env, expect;
    } cases[] = {
        {"", "", h + "/Bilder/Zorvane"},                // from user-dirs.dirs
        {"", h + "/Shots", h + "/Shots/Zorvane"},       // the variable wins
        {"", "relative/dir", h + "/Bilder/Zorvane"},    // only absolute paths are taken
        {h + "/nowhere", "", h + "/Pictures/Zorvane"},  // no user-dirs.dirs: ~/Pictures
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zv::ScreenshotFolder(h, c.config, c.env), c.expect) << c.env << " " << c.config;
        EXPECT_TRUE(fs::is_directory(c.expect));
    }
    EXPECT_EQ(zv::ScreenshotFolder("", "", ""), "");  // nowhere to go: the caller uses the working folder
    fs::remove_all(home);
}

}  // namespace
