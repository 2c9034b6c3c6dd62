#pragma once
// A waiting label: the localised "Loading" followed by a row of dots that grows by one every second
// (1, 2, 3, then none) while a page waits for the web service. CallStart starts or restarts it.
#include <string>

#include "engine/scene/Component.h"

/// Animated waiting label, on the label's object.
struct TextLoading : zv::ComponentT<TextLoading> {
    std::string originText = "Loading";  ///< the text before the dots (the current language's at start)
    int numDots = 0;                     ///< dots shown, 0..3

    /// Starts (or restarts) the dots; the label keeps its text until the first step 0.25 s later.
    void CallStart();

  private:
    void StepDots();
};
