#pragma once
// The window states a quantification application keeps in its subject: which data views its tabs show,
// and the records of the floating view windows, so that the windows open again with the application.

#include "foundation/LSubject.h"
#include "platform/wintypes.h"

#include <cstdint>

// The show states (0 hidden, 5 shown) of the image viewer, the graphs and the statistics view.
struct SActiveView {
    static constexpr int32_t kShown = 5;
    static constexpr int32_t kHidden = 0;

    int32_t viewer = kShown;
    int32_t graph = kHidden;
    int32_t table = kHidden;

    friend bool operator==(const SActiveView&, const SActiveView&) = default;
};

// One floating view window: its view kind (100 to 103), its number within the kind (the N of its
// title), its window rectangle, the view's settings and whether it was open at the last save.
struct SFloatingView {
    int32_t viewKind = 0;
    int32_t number = 0;
    RECT rect{};
    CLSubject viewState{true};
    bool open = false;

    friend bool operator==(const SFloatingView& a, const SFloatingView& b) {
        return a.viewKind == b.viewKind && a.number == b.number && a.rect.left == b.rect.left &&
               a.rect.top == b.rect.top && a.rect.right == b.rect.right && a.rect.bottom == b.rect.bottom &&
               a.viewState == b.viewState && a.open == b.open;
    }
};
