#pragma once
// Labels of the room browser, the room lobby and the find-opponent dialog in the eleven languages
// (EN RU FR DE ES PT SA JP KR CN VN). Main thread only.
#include <array>
#include <string>

/// One label in every language.
using OnlineText = std::array<const char*, 11>;

/// The labels.
struct OnlineTexts {
    OnlineTexts() = delete;
    static const OnlineText rooms;      ///< "ROOMS": opens the room browser
    static const OnlineText create;     ///< "CREATE": creates a named room
    static const OnlineText random;     ///< "RANDOM": joins any open room
    static const OnlineText yourName;   ///< placeholder of the player-name input
    static const OnlineText roomName;   ///< placeholder of the room-name input
    static const OnlineText kick;       ///< "KICK"
    static const OnlineText start;      ///< "START"
    static const OnlineText searching;  ///< "Searching for an opponent..."
    static const OnlineText noRooms;    ///< shown while the list is empty
    static const OnlineText loading;    ///< shown until the service answers
    /// The label in a language (English for a bad index).
    static std::string Get(const OnlineText& t, int language);
};
