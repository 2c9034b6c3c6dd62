/*
 * Turns command-line words into an Options value, or into one error sentence for the player.
 * ParseOptions walks the words once, takes a value where an option needs one, and hands it to a
 * strict parser that writes its result only on success. The browser page feeds its address through
 * the same function, so the checks here also guard what arrives in a link. Options are stored as
 * they are read, so a refusal leaves the earlier ones in place and the caller has to reset them,
 * as the page's main does.
 */
#include "Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The screens the pilot can stage for a picture.
// Screens --pose can stage (the pilot's staging in game/autopilot knows each of them).
const char* const kPoses[] = {
    "loading",      "menu",     "tutorial",  "run",         "powerups",  "saveme",     "pause",      "online",
    "rooms",        "results",  "newrecord", "leaderboard", "shop",      "upgrades",   "characters", "boards",
    "mysterybox",   "settings", "languages", "balloon",     "bonusroad", "missions",   "challenge",  "rate",
    "interstitial", "rewarded", "video",     "videosaveme", "race",      "raceresult", "login",      "invite",
    "share",        "friends",  "jump",      "jetpack"};

// A decimal integer in [lo, hi]: digits with an optional leading "-", nothing else.
bool ParseInteger(const std::string& text, long long lo, long long hi, long long& out) {
    // Twenty characters hold a sign and the 19 digits of the largest long long; leading zeros
    // count towards the limit too.
    if (text.empty() || text.size() > 20) return false;
    const size_t start = text[0] == '-' ? 1 : 0;
    // A lone "-" has no digits.
    if (start == text.size()) return false;
    for (size_t i = start; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    // strtoll reports overflow only through errno and never clears it, so an old ERANGE would
    // refuse a good number. The digit check above is needed as well, because strtoll itself would
    // accept leading spaces and a plus sign.
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno == ERANGE || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// A plain decimal number: digits and at most one point, no sign, exponent or name.
bool ParseDecimal(const std::string& text, double& out) {
    // The character test keeps out what strtod would otherwise take: "1e5", "0x10", "inf" and
    // "nan".
    if (text.empty() || text.size() > 32) return false;
    int points = 0, digits = 0;
    for (char c : text) {
        if (c == '.')
            ++points;
        else if (c >= '0' && c <= '9')
            ++digits;
        else
            return false;
    }
    // "5." and ".5" pass, while "." has no digit and "1.2.3" has too many points.
    if (points > 1 || digits == 0) return false;
    out = std::strtod(text.c_str(), nullptr);
    return true;
}

// A finite decimal number in (0, hi].
bool ParsePositive(const std::string& text, double hi, double& out) {
    double v = 0.0;
    if (!ParseDecimal(text, v) || !std::isfinite(v) || v <= 0.0 || v > hi) return false;
    out = v;
    return true;
}

// A decimal number in [0, 1].
bool ParseUnit(const std::string& text, float& out) {
    double v = 0.0;
    // Written as a negated range so that a NaN would fail it too.
    if (!ParseDecimal(text, v) || !(v >= 0.0 && v <= 1.0)) return false;
    out = static_cast<float>(v);
    return true;
}

// Accepts a listed name, with a suffix after "=" for a few of them. ParseOptions stores the whole
// text, suffix included, and whoever stages the pose splits it again.
bool KnownPose(const std::string& name) {
    // characters=CODE and boards=CODE show one character or board (three digits).
    const size_t eq = name.find('=');
    // Without "=" eq is npos, and substr then gives the whole name.
    const std::string base = name.substr(0, eq);
    if (eq != std::string::npos && base == "run") {
        // run=DISTRICT starts the run in that district (a scene name of the track: lower-case letters).
        const std::string district = name.substr(eq + 1);
        // Only the form is checked, not whether such a district exists: "run=harbour" passes,
        // "run=" and "run=Harbour" do not.
        return !district.empty() && district.size() <= 32 &&
               district.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
    }
    // "characters=012" goes on to the list below, "characters=12" fails on its length, and
    // "shop=001" fails because shop takes no suffix.
    if (eq != std::string::npos) {
        const std::string code = name.substr(eq + 1);
        if (base == "settings") return code == "fps";
        if ((base != "characters" && base != "boards") || code.size() != 3 ||
            code.find_first_not_of("0123456789") != std::string::npos)
            return false;
    }
    for (const char* p : kPoses)
        if (base == p) return true;
    return false;
}

// Built from the same table that KnownPose searches, so a pose added there is accepted and named
// in the error message alike. The usage text is separate and needs its own edit.
std::string PoseList() {
    std::string out;
    for (const char* p : kPoses) out += (out.empty() ? "" : ", ") + std::string(p);
    return out;
}

}  // namespace

// Starts at 1 because argv[0] is the program's name. A repeated option overwrites the earlier one,
// so "--seed 1 --seed 2" leaves 2. The error text is set only when the outcome is refused.
ParseOutcome ParseOptions(int argc, const char* const* argv, Options& opt, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The value of an option that takes one; a missing value reads as "" and is refused below.
        bool missing = false;
        // Moves i past the value, so a branch may call it only once. The next word is taken as it
        // stands, even with leading dashes, and it is up to the branch's check to refuse it: in
        // "--seconds --seed" the text "--seed" is not a number.
        auto value = [&]() -> std::string {
            if (i + 1 < argc) return argv[++i];
            missing = true;
            return "";
        };
        // Must run after value(), which sets missing. That flag tells an absent value from an
        // empty one: "--lang" at the end gives "--lang needs a value (...)", an empty word gives
        // --lang "": expected ..., and 12 gives "--lang 12: expected ...".
        auto refuse = [&](const std::string& v, const std::string& wants) {
            error = missing ? a + " needs a value (" + wants + ")"
                            : a + " " + (v.empty() ? "\"\"" : v) + ": expected " + wants;
            return ParseOutcome::refused;
        };
        long long n = 0;
        if (a == "--headless") {
            opt.headless = true;
        } else if (a == "--autoplay") {
            opt.autoplay = true;
        } else if (a == "--fullscreen") {
            opt.fullscreen = true;
        } else if (a == "--frame-times") {
            opt.frameTimes = true;
        } else if (a == "--help" || a == "-h") {
            // Returns at once, so mistakes in later words go unreported.
            return ParseOutcome::help;
        } else if (a == "--seconds") {
            const std::string v = value();
            if (!ParsePositive(v, 1.0e7, opt.seconds)) return refuse(v, "a number of seconds above 0");
        } else if (a == "--seed") {
            const std::string v = value();
            // The sign test is for "-0", which lies within the range but is not written as a plain
            // whole number. It is reached only after a successful parse, when v has at least one
            // character.
            if (!ParseInteger(v, 0, 9223372036854775807LL, n) || v[0] == '-')
                return refuse(v, "a whole number from 0 to 9223372036854775807");
            opt.seed = static_cast<unsigned long long>(n);
        } else if (a == "--pilot-no-spend") {
            opt.pilotSpends = false;
        } else if (a == "--pilot-skill") {
            const std::string v = value();
            if (!ParseUnit(v, opt.pilotSkill)) return refuse(v, "a number from 0 to 1");
        } else if (a == "--shot") {
            const std::string v = value();
            if (v.empty()) return refuse(v, "a file name");
            opt.shot = v;
        } else if (a == "--online") {
            const std::string v = value();
            if (v.empty() || v.find(':') == std::string::npos) return refuse(v, "a room service HOST:PORT");
            opt.online = v;
        } else if (a == "--content") {
            const std::string v = value();
            if (v.empty()) return refuse(v, "a folder");
            opt.content = v;
        } else if (a == "--pose") {
            const std::string v = value();
            if (!KnownPose(v)) return refuse(v, "one of " + PoseList());
            opt.pose = v;
        } else if (a == "--lang") {
            const std::string v = value();
            // Zero is a real language, so callers test for >= 0 to see whether one was chosen; a
            // negative number must not get through here.
            if (!ParseInteger(v, 0, 10, n)) return refuse(v, "a language number from 0 to 10");
            opt.language = static_cast<int>(n);
        } else if (a == "--shot-frame") {
            const std::string v = value();
            if (!ParseInteger(v, 1, 1000000, n)) return refuse(v, "a frame number from 1 to 1000000");
            // The range check comes before the narrowing cast, here and in the other integer
            // options, so no value is cut off.
            opt.shotFrame = static_cast<long>(n);
        } else if (a == "--notify") {
            const std::string v = value();
            if (!ParseInteger(v, 1, 1000000, n)) return refuse(v, "a reminder number from 1 to 1000000");
            opt.notifyId = static_cast<int>(n);
        } else if (a == "--record") {
            const std::string v = value();
            if (v.empty()) return refuse(v, "a file name");
            opt.record = v;
        } else if (a == "--width" || a == "--height") {
            // Both sizes share this branch and its limits; the conditional below picks the field
            // that is written.
            const std::string v = value();
            if (!ParseInteger(v, 64, 16384, n)) return refuse(v, "a size from 64 to 16384 pixels");
            (a == "--width" ? opt.width : opt.height) = static_cast<int>(n);
        } else {
            // Bare words end up here as well, since no branch takes an argument without an option
            // name.
            error = "unknown option " + a;
            return ParseOutcome::refused;
        }
    }
    return ParseOutcome::run;
}

// The text is itself the fprintf format and has no arguments, so a percent sign added to it must
// be doubled. The ranges it quotes repeat the checks in ParseOptions and have to be changed
// together with them.
void PrintUsage(std::FILE* out) {
    std::fprintf(
        out,
        "usage: zorvane [--headless] [--autoplay] [--pilot-skill S] [--seconds N] [--seed S]\n"
        "               [--shot FILE [--shot-frame N]]\n"
        "               [--width W --height H] [--fullscreen] [--content DIR] [--lang N] [--pose NAME]\n"
        "               [--frame-times] [--record FILE] [--notify ID] [--online HOST:PORT]\n"
        "  --headless      run without a window, GL or sound device\n"
        "  --autoplay      let the built-in pilot play\n"
        "  --pilot-skill S how well the pilot plays, 0 to 1 (default 1, the best; lower reacts later and\n"
        "                  misjudges more, like a player)\n"
        "  --pilot-no-spend  the pilot keeps its coins (no shopping or boxes between runs)\n"
        "  --seconds N     stop after N seconds of game time (N above 0)\n"
        "  --seed S        seed of the random source (0 to 9223372036854775807)\n"
        "  --shot FILE     render offscreen and save frame N (--shot-frame, default 1) as a PNG, then stop\n"
        "  --width/--height  window size in pixels (default 540x960, portrait)\n"
        "  --fullscreen    start in desktop fullscreen (F11 toggles)\n"
        "  --content DIR   content folder (models, icons)\n"
        "  --lang N        show the game in language N (0 English ... 6 Arabic, 7 Japanese ... 10)\n"
        "  --pose NAME     with --autoplay --shot: stage loading|menu|tutorial|run|powerups|saveme|pause|\n"
        "                  online|rooms (these two want zorvane-rooms running, see scripts/play, and\n"
        "                  another player on it, e.g. zorvane --headless --autoplay --online HOST:PORT)\n"
        "                  results|newrecord|leaderboard (with lists from zorvane-scores)\n"
        "                  "
        "shop|upgrades|characters[=CODE]|boards[=CODE]|mysterybox|settings[=fps]|languages\n"
        "                  balloon|bonusroad|jump|jetpack (a balloon flight, a bonus road, a jump, a\n"
        "                  jetpack flight); run=DISTRICT starts the run in that district (railyard,\n"
        "                  harbour, citycentre)\n"
        "                  rate|interstitial|rewarded|video|videosaveme\n"
        "                  login|invite|share|friends (social dialogs; invite makes an account on "
        "zorvane-scores)\n"
        "                  and save the picture once it is on screen\n"
        "  --frame-times   run unthrottled and print the median and 99th percentile frame time at the end\n"
        "  --record FILE   record the run into an MP4 file (with --autoplay --seconds N: offscreen)\n"
        "  --notify ID     show come-back reminder ID now (run by the reminder's timer) and stop\n"
        "  --online HOST:PORT  with --autoplay: the pilot races other players on that zorvane-rooms\n"
        "                  (poses race|raceresult are played into this way)\n"
        "keys: arrows/WASD move, space jumps, Esc/Backspace = back, F3 frame rate, F11 fullscreen,\n"
        "      F12 screenshot\n");
}
