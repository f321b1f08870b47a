#pragma once
// The hidden window that covers a pane while the 3-D renderer draws it belongs to the scene layer,
// which installs its creator. Without one a pane gets no window.

#include "platform/wintypes.h"

#include <functional>
#include <memory>

class CMIVPane;
class QWidget;

class CMIVPaneWindowFactory {
public:
    using Creator =
        std::function<std::unique_ptr<QWidget>(QWidget& parent, const RECT& rect, CMIVPane& pane)>;

    static void SetCreator(Creator creator);
    static bool HasCreator();
    // A visible child of the parent over the rectangle in its coordinates; null without a creator.
    static std::unique_ptr<QWidget> Create(QWidget& parent, const RECT& rect, CMIVPane& pane);
};
