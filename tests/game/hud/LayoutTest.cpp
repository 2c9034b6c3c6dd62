// Every text of the game's screens, in each of the eleven languages, set into each label that shows it in
// the real scene, fits its box: at its size or shrunk to the label's floor, then wrapped, never spilling.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "autopilot/AutopilotRun.h"
#include "core/Modules.h"
#include "core/PageMainGame.h"
#include "engine/core/Engine.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/TextShaper.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "locale/AllLanguages.h"
#include "progress/SaveLoadData.h"
#include "scene/GameScenes.h"
#include "scene/UiKit.h"

namespace {

// Pairs a name with an entry holding one string per language. The entry is kept by pointer and
// indexed only when checked. In kDuringPlay the name is the label's own, in kTitles it is the
// dialog's, and the label is its TextTitle.
struct Shown {
    const char* label;  // object name in the scene
    const Texts* text;  // the entry it shows
};

// Labels whose text the run sets while it goes on (the rest get theirs from the language change).
const Shown kDuringPlay[] = {
    {"TextGuide", &AllLanguages::playSwipeLeft},     {"TextGuide", &AllLanguages::playSwipeRight},
    {"TextGuide", &AllLanguages::playSwipeUp},       {"TextGuide", &AllLanguages::playSwipeDown},
    {"TextGuide", &AllLanguages::playUseHoverboard}, {"TextGuide", &AllLanguages::playUseHoverbike},
    {"TextGuide", &AllLanguages::playBeginMove},     {"TextSaveMe", &AllLanguages::playSaveMe},
    {"TextGoHome", &AllLanguages::playGoHome},       {"TextSetting", &AllLanguages::playSetting},
    {"TextStartIn", &AllLanguages::playStartIn},     {"TextNeedKeys", &AllLanguages::playKeyNeed},
};

// Dialog titles, by dialog.
const Shown kTitles[] = {
    {"MesSetting", &AllLanguages::menuSetting},
    {"GetSkisBox", &AllLanguages::menuGetHoverboard},
    {"GetKeysBox", &AllLanguages::menuGetKeys},
    {"MissionsBox", &AllLanguages::menuTitleMissions},
    {"ChallengeBox", &AllLanguages::menuTitleChallenge},
    {"RateBox", &AllLanguages::menuRate},
    {"ShareFBBox", &AllLanguages::menuShare},
    {"InviteFBBox", &AllLanguages::menuTitleInvite},
    {"NetworkBox", &AllLanguages::menuOnline},
    {"FindOpponentsBox", &AllLanguages::menuFindOpponents},
    {"ResultOnlineBox", &AllLanguages::playYouWin},
};

// Loads the real scene but measures with its own fonts and shaper, so no window or renderer is
// needed. The shaper is built from fonts, so fonts must stay declared before it. Misfits are
// collected and reported together at the end.
struct Layout : ::testing::Test {
    zv::Engine engine;
    zv::FontLibrary fonts;
    zv::TextShaper shaper{fonts};
    std::vector<std::string> failures;
    long checked = 0;

    void SetUp() override {
        Modules = {};
        engine.SetPrefsPath("");
        SaveLoadData::SetStore(&engine.prefs());
        engine.input.SetScreenSize(540, 960);
        AutopilotRun::Attach(engine);
        StartGame(engine, ZV_CONTENT_DIR);
        auto ready = [this] {
            zv::GameObject* cam = engine.Find("Main Camera");
            return cam && cam->GetComponent<PageMainGame>();
        };
        // Waits up to 1200 frames, 20 s of game time, for the page. If it never comes the loop
        // just ends, and the test stops at its own check for the page.
        for (int i = 0; i < 1200 && !ready(); ++i) engine.Step(1.0f / 60.0f);
        for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60.0f);
    }
    // Modules and the store are global and point into this fixture's engine, so both are cleared
    // before the engine is destroyed.
    void TearDown() override {
        SaveLoadData::SetStore(nullptr);
        Modules = {};
    }

    // Sets text into the label's box at a canvas scale, the way the renderer does.
    void Check(const zv::Label& label, const std::string& text, int language, float scale) {
        // Empty texts and labels without a RectTransform are passed over and not counted in
        // checked.
        if (text.empty()) return;
        auto* rt = label.gameObject().GetComponent<zv::RectTransform>();
        if (!rt) return;
        // Box and letter size grow by the same scale: at 1.125 a size of 20 becomes 22.5 pixels.
        const glm::vec2 box = rt->Size() * scale;
        zv::TextStyle st;
        st.language = UiKit::FontFor(language, false);
        // The length test comes first so that size() - 5 cannot wrap below zero on a short id.
        st.bold = label.fontId.size() > 5 && label.fontId.compare(label.fontId.size() - 5, 5, "-bold") == 0;
        st.pixelSize = label.fontSize * scale;
        st.richText = label.richText;
        st.lineSpacing = label.lineSpacing;
        // The smallest size allowed, as a share of the full one: 22.5 pixels with a shrinkFloor of
        // 0.5 may go down to 11.25. The clamp keeps the share between a tenth and the full size.
        const float floor = st.pixelSize * std::clamp(label.shrinkFloor, 0.1f, 1.0f);
        const zv::TextFit fit = shaper.Fit(text, st, box.x, box.y, floor, label.wrap);
        ++checked;
        if (!fit.fits)
            failures.push_back(label.gameObject().name + " [" + std::to_string(language) + "] \"" + text +
                               "\" " + std::to_string(fit.layout->width) + "x" +
                               std::to_string(fit.layout->height) + " in " + std::to_string(box.x) + "x" +
                               std::to_string(box.y));
    }
    // Walks each root object's tree. The pointers stay usable through the test because it runs no
    // more frames after collecting them.
    std::vector<zv::Label*> Labels() const {
        std::vector<zv::Label*> all;
        for (size_t i = 0; i < engine.RootCount(); ++i) {
            auto found = engine.Root(i)->GetComponentsInChildren<zv::Label>(true);
            all.insert(all.end(), found.begin(), found.end());
        }
        return all;
    }
};

TEST_F(Layout, EveryTextFitsItsLabelInEveryLanguage) {
    ASSERT_TRUE(fonts.Ok());
    zv::GameObject* cam = engine.Find("Main Camera");
    auto* page = cam ? cam->GetComponent<PageMainGame>() : nullptr;
    ASSERT_NE(page, nullptr);
    const std::vector<zv::Label*> labels = Labels();
    // Guards against an empty pass: with few or no labels found, nothing would be measured and
    // nothing could fail.
    ASSERT_GT(labels.size(), 40u);
    for (float scale : {1.125f, 0.9f}) {  // a 540x960 phone and a 1280x720 window
        for (int lang = 0; lang < AllLanguages::countLanguage; ++lang) {
            Modules.indexLanguage = lang;
            page->ChangeAllLanguage();
            for (zv::Label* l : labels) Check(*l, l->text, lang, scale);  // what the language change set
            // These texts are measured directly, without being set on the label, so no run has to
            // be played to reach them. Every label with the name is checked, not just the first.
            for (const Shown& s : kDuringPlay)
                for (zv::Label* l : labels)
                    if (l->gameObject().name == s.label) {
                        const bool counted = std::string(s.label) == "TextNeedKeys";  // "... 99"
                        // The number is part of what must fit, so two digits are added to the text
                        // before measuring.
                        Check(*l, (*s.text)[lang] + (counted ? " 99" : ""), lang, scale);
                    }
            for (const Shown& s : kTitles) {
                zv::GameObject* dialog = engine.Find(s.label);
                zv::GameObject* title = dialog ? dialog->FindDeep("TextTitle") : nullptr;
                auto* l = title ? title->GetComponent<zv::Label>() : nullptr;
                // Stops on a renamed or missing dialog, which would otherwise go unchecked, and
                // before l is used below.
                ASSERT_NE(l, nullptr) << s.label;
                Check(*l, (*s.text)[lang], lang, scale);
            }
        }
    }
    std::string all;
    for (const std::string& f : failures) all += f + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << checked << " texts do not fit:\n" << all;
}

}  // namespace
