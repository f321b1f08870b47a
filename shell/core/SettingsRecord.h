#pragma once
// The record the Settings sheet is run with and hands back: one item per setting, numbered in the order
// in which the main window's commands apply them when the sheet closes, then the monitor choice and
// layout; numbered clear of the sheet's own buttons 1 and 2. Flags are "0" and "1", numbers in the C
// locale.

#include "platform/wintypes.h"

struct SSettingsRecord {
    // The sheet is asked for by the id of the command that opens it.
    static constexpr UINT kSheetId = 37024;
    enum Item : UINT {
        kAspectRatio = 101,
        kPanePercentage,
        kCareAspect,
        kFastExecution,
        kZoom0_7,
        kTimingError,
        kLineAverageCont,
        kStoreDir,
        kUpdateRatio,
        kOversamplingStepSizer,
        kChangeFormatZoomIn,
        kAutoUVScanFieldRotation,
        kMonitorChoice,
        kMonitorLayout,
    };
};
