#pragma once
// Value types of the quantification that lower layers read from subjects: one row of a chart or table
// selection list, and the two-point measurement settings of one element's computation.

#include "platform/classlib/CString.h"

#include <cstdint>

// One row of a channel, ROI or table-entry selection list.
struct SQuantSelection {
    CString name;
    bool selected = true;
    int32_t index = 0;
    bool groupHeader = false;

    friend bool operator==(const SQuantSelection&, const SQuantSelection&) = default;
};

// What the views set of one element's computation: the markers of the two-point measurement, and the
// annotation text the calculation writes back. A full recalculation hands it back in this default state.
struct SQuantCalcSettings {
    uint32_t channel = 0;
    uint32_t roi = 0;
    uint8_t twoPointEnabled = 0;
    uint8_t secondFlag = 0;
    uint32_t marker1 = 0;
    uint32_t marker2 = 0;
    uint32_t rangeStart = 0;
    uint32_t rangeEnd = 0;
    CString text;

    friend bool operator==(const SQuantCalcSettings&, const SQuantCalcSettings&) = default;
};

// Which view kinds show their tool panel: byte 0 the image viewer view, 1 the graph view, 2 the table
// view, 3 the report view. All views share one parameter of it, so every copy of a kind folds together.
struct SViewToggleState {
    bool viewer = true;
    bool graph = true;
    bool table = true;
    bool report = true;

    friend bool operator==(const SViewToggleState&, const SViewToggleState&) = default;
};

// The parameter ids of a quantifying application's subject, filled as the parameters are added; the
// views, the tab window, the validators and the persistent record bind themselves to the same ids. An
// id the application does not have stays 0.
struct SApp_QuantParamIDs {
    uint32_t QuantificationDescription = 0;
    uint32_t ExperimentActionDescription = 0;
    uint32_t ViewerTempImageDescription = 0;
    uint32_t TempProgress = 0;
    uint32_t PreViewStruct = 0;
    uint32_t ViewerChannels = 0;
    uint32_t ViewerCoorPosition = 0;
    uint32_t ViewerShowTwoViews = 0;
    uint32_t ROI_ShapeMode = 0;
    uint32_t ROI_IsEditable = 0;
    uint32_t ROI_CanCopy = 0;
    uint32_t ROI_CanPaste = 0;
    uint32_t Unnamed12 = 0;
    uint32_t ROI_Trigger = 0;
    uint32_t ROI_ROISetDesc = 0;
    uint32_t ROI_DataAtMousePosition = 0;
    uint32_t ROI_AllowClosedContourPasting = 0;
    uint32_t Unnamed17 = 0;
    uint32_t SourceImage = 0;
    uint32_t GlobalButtonStatus = 0;
    uint32_t ScaleParam = 0;
    uint32_t RangeParam = 0;
    uint32_t GraphsAndStatitic = 0;
    uint32_t PreViewGraph = 0;
    uint32_t ApplicationDataValid = 0;
    uint32_t ApplicationEditAllowed = 0;
    uint32_t ApplicationDataIsValidAndEditAllowedID = 0;
    uint32_t WebBrowserAdress = 0;
    uint32_t QuantifyButtons = 0;
    uint32_t MarkerOptions = 0;
    uint32_t LUTOptions = 0;
    uint32_t ViewerStatusBar = 0;
    uint32_t LambdaTool = 0;
    uint32_t LambdaButton = 0;
    uint32_t LockMarker = 0;
    uint32_t ShowROIButtons = 0;
    uint32_t TopoButton = 0;
    uint32_t TopoTool = 0;
    uint32_t IsSystemScanning = 0;
    uint32_t ScanEndCount = 0;
    uint32_t FrameEndCount = 0;
    uint32_t StatusBarState = 0;
    uint32_t ViewerReportState = 0;
    uint32_t GraphReportState = 0;
    uint32_t GraphChannelSortState = 0;
    uint32_t TableReportState = 0;
    uint32_t ActiveView = 0;
    uint32_t FloatingWnds = 0;
    uint32_t TableEntries = 0;
    uint32_t ChartChanSelection = 0;
    uint32_t ChartRoiSelection = 0;
    uint32_t TableChanSelection = 0;
    uint32_t TableRoiSelection = 0;
    uint32_t ToolBarToggleState = 0;
};
