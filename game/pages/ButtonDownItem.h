#pragma once
// An expandable shop row: a tap opens it to show its description (the height grows over timeRun fixed
// steps) and closes every other open row of the same list, which is laid out again from the top; a tap on
// an open row closes it. While a row opens the list does not glide, and it scrolls along so that the
// opening row stays in view.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

/// Expandable row, on a row of a list's content.
struct ButtonDownItem : zv::ComponentT<ButtonDownItem> {
    float minHeightItem = 80.0f;     ///< collapsed height (canvas units)
    float maxHeightItem = 160.0f;    ///< expanded height (canvas units)
    int timeRun = 10;                ///< fixed steps the change takes
    float gap = 8.0f;                ///< space between rows (canvas units)
    zv::Ref<zv::GameObject> detail;  ///< shown while the row is open
    bool open = false;               ///< open, or opening
    int stepsLeft = 0;               ///< steps of the change still to run

    void Start() override;
    void FixedUpdate() override;
    void VisitRefs(zv::RefVisitor& v) override { v(detail); }
    /// The row was tapped: opens it (closing the others) or closes it.
    void Click();
    /// Starts opening or closing.
    void SetOpen(bool value);
    /// Places the rows of a list's content one under another and sizes the content.
    static void Layout(zv::GameObject& content);

  private:
    void Settle();
};
