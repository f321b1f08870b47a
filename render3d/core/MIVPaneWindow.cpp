/*
 * Keeps two program-wide callbacks, one that makes the hidden windows and one that tells whether
 * the display can, and answers the factory's queries from them.
 */
#include "render3d/core/MIVPaneWindow.h"

#include <QWidget>

namespace {

CMIVPaneWindowFactory::Creator& CreatorSlot() {
    // Built on the first call, so a creator may be installed while other statics are still being
    // initialised.
    static CMIVPaneWindowFactory::Creator creator;
    return creator;
}

CMIVPaneWindowFactory::Availability& AvailabilitySlot() {
    static CMIVPaneWindowFactory::Availability availability;
    return availability;
}

} // namespace

void CMIVPaneWindowFactory::SetCreator(Creator creator) {
    CreatorSlot() = std::move(creator);
}

bool CMIVPaneWindowFactory::HasCreator() {
    return bool(CreatorSlot());
}

void CMIVPaneWindowFactory::SetAvailability(Availability availability) {
    AvailabilitySlot() = std::move(availability);
}

bool CMIVPaneWindowFactory::IsUnavailable() {
    const Availability& available = AvailabilitySlot();
    return available && !available();
}

std::unique_ptr<QWidget> CMIVPaneWindowFactory::Create(QWidget& parent, const RECT& rect, CMIVPane& pane) {
    const Creator& create = CreatorSlot();
    return create ? create(parent, rect, pane) : nullptr;
}
