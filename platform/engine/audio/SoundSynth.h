#pragma once
// Turns a checked SoundRecipe into a clip. Deterministic: the same recipe gives the same samples on
// every run. Effects end when their last layer has faded (or at their length); looping effects and
// music loops are seamless (tails wrap around to the start).
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundRecipe.h"

namespace zv {

/// Renders a recipe into a new clip.
AudioClipPtr SynthesizeSound(const SoundRecipe& recipe);

/// Seconds an effect recipe lasts (its length, or until its last layer has faded); a music loop's
/// length for music.
float RecipeSeconds(const SoundRecipe& recipe);

/// Samples the clip of a recipe holds (what SynthesizeSound makes, known without synthesising).
size_t RecipeFrames(const SoundRecipe& recipe);

/// What making a music loop's samples in order, a piece at a time, needs besides its recipe: found by
/// one whole synthesis, kept small (the noise state at each note, the echoes at the loop start).
struct MusicPlan {
    /// One instrument's part.
    struct Part {
        std::vector<uint32_t> noise;  ///< noise source state before each note
        std::vector<float> wet;       ///< echoes of the loop's last samples, read at the loop start
        std::vector<float> dry;       ///< the loop's last samples before the echo (as long as its delay)
    };
    std::vector<Part> parts;  ///< by instrument, in the recipe's order
    bool scaled = false;      ///< whether the mix is scaled to the recipe's peak
    float scale = 1.0f;       ///< that scale
};

/// Whether a music loop can be made a piece at a time with the same samples as SynthesizeSound (no
/// note and no echo longer than the loop).
bool CanReadMusic(const SoundRecipe& recipe);

/// The plan for reading a music loop in pieces (synthesises it whole once); call when CanReadMusic.
std::shared_ptr<const MusicPlan> PlanMusic(const SoundRecipe& recipe);

/// A reader of a music loop from its start: the same samples SynthesizeSound makes, loop after loop.
std::unique_ptr<ClipReader> OpenMusicReader(std::shared_ptr<const SoundRecipe> recipe,
                                            std::shared_ptr<const MusicPlan> plan);

}  // namespace zv
