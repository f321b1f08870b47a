#pragma once
// The ROI grid dialog, run through the dialog hook by its id: whether horizontal and vertical lines
// are made, and for each family the count, the distance from line to line and the line width, lengths
// in micrometres. A width below the one proposed for the vertical lines, the least the AOTF can
// address, is confirmed by the operator first.

#include "platform/DialogHook.h"

class CDlgROIGrid {
public:
    static constexpr UINT kId = 1241;
    // Record items; the switches are "1" or "0".
    static constexpr UINT kItemHorizontalLines = 2292, kItemVerticalLines = 2256, kItemHorizontalCount = 1241,
                          kItemHorizontalDistance = 1240, kItemHorizontalWidth = 1242,
                          kItemVerticalCount = 1239, kItemVerticalDistance = 2281, kItemVerticalWidth = 1238;

    struct SFamily {
        long count = 0;
        double distance = 0.0;
        double width = 0.0;
    };
    struct SValues {
        bool horizontalLines = true;
        bool verticalLines = true;
        SFamily horizontal{};
        SFamily vertical{};
    };

    explicit CDlgROIGrid(SValues values) : m_values(values) {}
    // IDOK when confirmed; a field that does not hold a number keeps its value.
    int DoModal(HWND owner = {});
    const SValues& GetValues() const { return m_values; }

private:
    void Read(const platform::DialogRecord& record);

    SValues m_values;
};
