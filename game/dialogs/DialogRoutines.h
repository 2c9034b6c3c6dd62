#pragma once
// Shared routines of the in-run dialogs: the end of a run decided in a dialog (the one-time bonus first
// when it is due, else the game over), the one-time bonus itself, the bonus-road banner and the button
// sound. Main thread only.

/// Routines shared by the in-run dialogs.
struct DialogRoutines {
    /// Ends the run from a dialog: the first-run bonus when not granted yet, else Modules.HandleGameOver.
    static void EndRunFromDialog();
    /// Grants the first-run bonus (5000 coins, hoverboard codeSkisReward), saves it and opens its dialog.
    static void ShowBonusFirst();
    /// Shows the banner of a kind: 0 win, 1 lose, any other the bonus road. A bonus-road banner never
    /// replaces a win or lose banner still shown.
    static void ShowMessageBonusRoad(int typeMessage);
    /// Plays the button sound through the effect pool.
    static void PlayButtonSound();
};
