#pragma once
// The ROI properties dialog, run through the dialog hook by its id: name, colour, position and size of
// one region in micrometres. The position fields show the region's upper-left point; what the caller
// reads back is the region's own reference point, kept tied to the edited upper-left point and size.

#include "foundation/Quantity.h"
#include "platform/DialogHook.h"
#include "platform/classlib/CString.h"

class CDlgEditROI {
public:
    static constexpr UINT kId = 1234;
    // Record items. The colour is the COLORREF value in decimal.
    static constexpr UINT kItemName = 2250, kItemColour = 1999, kItemPositionX = 1233, kItemPositionY = 2251,
                          kItemSizeX = 1237, kItemSizeY = 1238;
    // Texts only, left empty for a region without area.
    static constexpr UINT kItemPerimeter = 2328, kItemArea = 2329;

    // Lengths in micrometres; a height of 0 marks a region without area, whose height and vertical
    // position cannot be edited.
    struct SValues {
        CString name{};
        COLORREF colour = 0;
        double positionX = 0.0, positionY = 0.0;
        double sizeX = 0.0, sizeY = 0.0;
        // Shown only: the perimeter in micrometres and the area with its unit.
        double perimeter = 0.0;
        CQuantity area{};
    };

    explicit CDlgEditROI(SValues values) : m_values(std::move(values)) {}
    // IDOK when confirmed; a field that does not hold a number keeps its value.
    int DoModal(HWND owner = {});
    const SValues& GetValues() const { return m_values; }

private:
    SValues m_values;
};
