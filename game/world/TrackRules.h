#pragma once
// The track controller's decisions as plain functions of plain values, so each one can be checked by a
// table of cases: which instance the next placement takes, the score text, the speed ramp step and the
// resume point. TerrainController feeds them its state.
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace zv {
class Random;
}

/// Pure rules of the track.
struct TrackRules {
    TrackRules() = delete;

    /// Nearest whole number, halves to the even neighbour.
    static int RoundHalfEven(float v);
    /// The score as shown: rounded, left-padded with "0" to 7 characters (longer numbers whole).
    static std::string ScoreText(float score);
    /// Upper case of a UTF-8 text (every script with case; invalid bytes are kept as they are).
    static std::string UpperCase(const std::string& text);
    /// True for an address a picture may be fetched from (http:// or https://).
    static bool IsWebAddress(const std::string& url);
    /// Splits a forced variant list at ";" ("" gives no codes).
    static std::vector<std::string> SplitCodes(const std::string& list);
    /// Joins codes with ";".
    static std::string JoinCodes(const std::vector<std::string>& codes, size_t from = 0);

    /// What the next forward placement needs to know about the current scene's instances.
    struct SceneView {
        const std::vector<std::string>* codes = nullptr;  ///< codeTerrain of each instance, in order
        const std::vector<bool>* shown = nullptr;         ///< instance is active (on the track)
    };
    /// Chooses the instance for sequence entry runCode in forward mode: a forced code (consumed from
    /// listCode whether or not it matches) or a percentRan draw picks one of alts; the matching instance
    /// is searched outside the window of the next maxShow entries (taken modulo the sequence length) and
    /// among instances not shown. Returns the instance index (runCode when no alternative is taken).
    static int ChooseVariant(const SceneView& scene, int runCode, int maxShow,
                             const std::vector<std::string>& alts, int percentRan, std::string& listCode,
                             zv::Random& random);

    /// One step of the speed ramp in play: returns the new speed; ended is set when the ramp stops.
    static float RampStep(float speed, float maxSpeed, float step, bool& ended);

    /// A shown segment as the resume point sees it.
    struct ShownSegment {
        std::string code;         ///< codeTerrain
        float z = 0.0f;           ///< centre
        float length = 30.0f;     ///< lengthTerrain
        bool supportMenu = true;  ///< may start the menu track
    };
    /// Everything the resume point depends on.
    struct ResumeInput {
        bool normalScene = true;                ///< the current scene is a normal scene
        int scene = 0;                          ///< indexScenesNow
        int runCode = 0;                        ///< runCodeTerrain
        int maxShowFront = 4;                   ///< maxShowTerrainFront
        bool guide = false;                     ///< tutorial running
        std::vector<bool> instanceSupportMenu;  ///< supportMenu of every instance of the scene
        std::vector<ShownSegment> shown;        ///< listShowTerrain, first to last
        float ground = 0.0f;                    ///< ground height under the hero
        float destanShowMore = 15.0f;           ///< recycle distance behind the hero
    };
    /// (scene, index, z, ground) and the forced list to save with it.
    struct Resume {
        glm::vec4 point{0.0f};  ///< scene, sequence index, first segment z, ground height
        std::string listCode;   ///< forced variant list
    };
    /// The resume point of the track.
    static Resume ResumePoint(const ResumeInput& in);
};
