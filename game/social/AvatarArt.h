#pragma once
// The avatars a player can pick at login, drawn by the game: a round face on a coloured disc, each with
// its own colours, hair and expression, 128 × 128 pixels. Main thread only.
#include "device.h"

/// Generated avatar pictures.
struct AvatarArt {
    /// How many avatars there are to choose from.
    static constexpr int kCount = 6;
    /// Avatar index (0..kCount-1, others wrap) as a 128 × 128 RGBA picture, rows top-down.
    static zv::Picture Make(int index);
};
