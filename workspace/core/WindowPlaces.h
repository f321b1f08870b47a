#pragma once
// Where the user last left the floating panels, whether he left them open and whether the hardware
// legend was shown, kept in the user's settings, so that a later start opens them as he left them. The
// workspace's own record keeps none of them: its format has no field for them.

#include "platform/wintypes.h"

#include <optional>
#include <string>

namespace window_places {

// The top-left corner on the screen at which the panel of the kind was last left; none while none was
// kept.
std::optional<POINT> FindPanelCorner(const std::string& kind);
void KeepPanelCorner(const std::string& kind, POINT corner);

// Whether the panel of the kind was open when the workspace was last kept; false while it never was.
bool WasPanelOpen(const std::string& kind);
void KeepPanelOpen(const std::string& kind, bool open);

// Whether the hardware legend was shown when the workspace was last kept; false while it never was.
bool WasLegendShown();
void KeepLegendShown(bool shown);

} // namespace window_places
