#pragma once
// The records and options of a quantification chart as its hosts keep them in their parameters: the
// scaling of its axes, its range marker, and how it shows its elements.

#include <cstdint>

namespace App_Quantification {

// 0 draws curves; any greater value draws bars.
enum EGraphShowOption : int32_t { eGraphCurves = 0, eGraphBars = 1 };
// Only the range marker lets the operator mark an interval of the chart.
enum EMarkerOption : int32_t { eMarkerNone = 0, eMarkerRange = 1 };
// How the chart colours its curves.
enum ELUT : int32_t { eLUTChannel = 0 };

} // namespace App_Quantification

struct SApp_ScaleParams {
    bool m_autoX = true;
    bool m_autoY = true;
    double m_xLow = 0.0;
    double m_xHigh = 0.0;
    double m_yLow = 0.0;
    double m_yHigh = 0.0;
    // While set, the scroll position below is not applied to the chart's scroll axis.
    bool m_blockScroll = false;
    int32_t m_scrollPosition = 0; // 0 to 100
    int32_t m_dialogAxis = 0;     // the axis the scaling dialog opens on: 1 = x, 0 = y

    friend bool operator==(const SApp_ScaleParams&, const SApp_ScaleParams&) = default;
};

struct SApp_RangeParams {
    uint32_t m_counter = 0; // raised for every change the chart's marker makes
    int32_t m_start = 0;
    int32_t m_end = 0;
    bool m_newMarker = false;
    bool m_second = false;
    int32_t m_index = -1; // -1: no marker

    friend bool operator==(const SApp_RangeParams&, const SApp_RangeParams&) = default;
};
