#pragma once
// The hidden window that covers a pane while the 3-D renderer draws it belongs to the scene layer,
// which installs its creator. Without one a pane gets no window. The program says whether its display
// can give the creator what it needs.

#include "platform/wintypes.h"

#include <functional>
#include <memory>

class CMIVPane;
class QWidget;

class CMIVPaneWindowFactory {
public:
    using Creator =
        std::function<std::unique_ptr<QWidget>(QWidget& parent, const RECT& rect, CMIVPane& pane)>;

    using Availability = std::function<bool()>;

    static void SetCreator(Creator creator);
    static bool HasCreator();
    // Asked by IsUnavailable; without one the windows are taken to be available.
    static void SetAvailability(Availability availability);
    // Whether the display cannot make the windows (it has no OpenGL): a 3-D view would have nothing to
    // draw into.
    static bool IsUnavailable();
    // A visible child of the parent over the rectangle in its coordinates; null without a creator.
    static std::unique_ptr<QWidget> Create(QWidget& parent, const RECT& rect, CMIVPane& pane);
};
