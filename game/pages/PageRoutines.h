#pragma once
// What the menu pages share: the back key, the way back to the main page (or straight into a run), the
// coin and key counters, and a label list that a page fills in the current language. Main thread only.
#include <string>
#include <vector>

#include "engine/core/Ref.h"

class PageMainGame;
class Texts;
namespace zv {
class Engine;
class GameObject;
}  // namespace zv

/// One localised label of a page: its text entry and which font list it takes.
struct LocalLabel {
    zv::Ref<zv::GameObject> label;  ///< the label's object
    const Texts* text = nullptr;    ///< its entry in the string table
    bool fontB = false;             ///< takes font list B (descriptions) instead of A
};

/// Shared page routines (static only).
struct PageRoutines {
    /// True in the frame the back key (Escape, Backspace) went down.
    static bool BackPressed(const zv::Engine& engine);
    /// Leaves a page for the main page; with play, a run starts as soon as it shows.
    static void ReturnToMenu(PageMainGame* mainPage, bool play);
    /// Leaves a page for the leaderboard page.
    static void OpenRanking(zv::GameObject* from);
    /// Sets every label of the list in the current language.
    static void ApplyLanguage(const std::vector<LocalLabel>& labels);
    /// Writes the wallet into coin and key labels (either may be missing).
    static void ShowWallet(zv::GameObject* coinLabel, zv::GameObject* keyLabel);
    /// The main page of the scene (on the main camera), or null.
    static PageMainGame* MainPage(zv::Engine& engine);
};
