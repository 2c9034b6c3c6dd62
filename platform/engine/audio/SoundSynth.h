#pragma once
// Turns a checked SoundRecipe into a clip. Deterministic: the same recipe gives the same samples on
// every run. Effects end when their last layer has faded (or at their length); looping effects and
// music loops are seamless (tails wrap around to the start).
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

}  // namespace zv
