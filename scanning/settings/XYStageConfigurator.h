#pragma once
// Scans at a list of stage positions. This form has no points and no stage loop: the placement and the
// stage mode are 0, so target preparation applies no stage point.

#include "platform/wintypes.h"

struct SScanModes;

class CXYStageConfigurator {
public:
    // Where the stage loop runs in a series; 0 none.
    LONG GetPlacement() const { return 0; }
    LONG GetStageMode() const { return 0; }

    void BindStage() {}
    void OnScanModeChanged(const SScanModes& /*mode*/) {}
    void Reset() {}
};
