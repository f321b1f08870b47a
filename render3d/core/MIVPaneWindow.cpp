#include "render3d/core/MIVPaneWindow.h"

#include <QWidget>

namespace {

CMIVPaneWindowFactory::Creator& CreatorSlot() {
    static CMIVPaneWindowFactory::Creator creator;
    return creator;
}

} // namespace

void CMIVPaneWindowFactory::SetCreator(Creator creator) {
    CreatorSlot() = std::move(creator);
}

bool CMIVPaneWindowFactory::HasCreator() {
    return bool(CreatorSlot());
}

std::unique_ptr<QWidget> CMIVPaneWindowFactory::Create(QWidget& parent, const RECT& rect, CMIVPane& pane) {
    const Creator& create = CreatorSlot();
    return create ? create(parent, rect, pane) : nullptr;
}
