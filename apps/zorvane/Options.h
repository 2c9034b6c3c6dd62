#pragma once
// The game's command line: every option, its checks and the usage text. A value that is missing, not a
// number, out of range or not one of the known names is refused with a line naming the option, so a
// typing slip never runs the game with a silent default.
#include <cstdio>
#include <string>

/// What the command line asks for.
struct Options {
    bool headless = false;          ///< run without a window, GL or sound device
    bool autoplay = false;          ///< let the built-in pilot play
    bool fullscreen = false;        ///< start in desktop fullscreen
    double seconds = 0.0;           ///< game seconds to run, 0 = until interrupted
    unsigned long long seed = 1;    ///< seed of the random source
    std::string shot;               ///< PNG to save, "" = none
    long shotFrame = 1;             ///< frame whose picture is saved
    int width = 540, height = 960;  ///< window size (px)
    std::string content;            ///< content folder, "" until --content is given
    int language = -1;              ///< language index, -1 = the profile's
    std::string pose;               ///< screen staged before the shot, "" = none
    bool frameTimes = false;        ///< print frame-time figures at the end
    int notifyId = 0;               ///< post reminder N and stop, 0 = play
    std::string record;             ///< MP4 to record the run into, "" = none
    float pilotSkill = 1.0f;        ///< how well the pilot plays, 0..1 (1 = the best)
    bool pilotSpends = true;        ///< the pilot shops and opens boxes between runs
    std::string online;             ///< room service "host:port" the pilot races on, "" = none
};

/// Outcome of reading the command line.
enum class ParseOutcome { run, help, refused };

/// Reads argv[1..argc) into options; on refusal, error says which option and why.
ParseOutcome ParseOptions(int argc, const char* const* argv, Options& options, std::string& error);

/// Prints the usage text.
void PrintUsage(std::FILE* out);
