#pragma once
// The ROI properties dialog: name, colour, position and size of one region in micrometres. The
// position fields show the chosen reference point, the upper-left point or the centre; the two are
// tied by the size, and the caller reads back the centre, the region's own position, whichever point
// is shown. Cancel gives back nothing, the colour included. Asked for by its id alone, the request's
// record holds the items as they show the region (the position as the upper-left point) and, under
// keys of no item, the perimeter and the area; the answer holds the items, the position again as the
// upper-left point whichever point the operator chose to see.

#include "dialogs/DialogWindow.h"
#include "foundation/Quantity.h"

class QComboBox;

class CDlgEditROI : public CDialogWindow {
public:
    static constexpr UINT kId = 1234;
    // Items. The colour swatch holds the COLORREF value in decimal.
    static constexpr UINT kItemName = 2250, kItemColour = 1999, kItemChangeColour = 1093,
                          kItemReference = 2258, kItemPositionX = 1233, kItemPositionY = 2251,
                          kItemSizeX = 1237, kItemSizeY = 1238;
    // Texts only, left empty for a region without area.
    static constexpr UINT kItemPerimeter = 2328, kItemArea = 2329;
    // Keys of a request's record that name no item: the perimeter in micrometres, the area in square
    // metres.
    static constexpr UINT kRecordPerimeter = 0x10000 | kItemPerimeter, kRecordArea = 0x10000 | kItemArea;
    // Entries of the reference list.
    static constexpr int kUpperLeft = 0, kCentre = 1;

    // Lengths in micrometres; the position is the region's centre. A height of 0 marks a region without
    // area, whose height and vertical position cannot be edited.
    struct SValues {
        CString name{};
        COLORREF colour = 0;
        double positionX = 0.0, positionY = 0.0;
        double sizeX = 0.0, sizeY = 0.0;
        // Shown only: the perimeter in micrometres and the area with its unit.
        double perimeter = 0.0;
        CQuantity area{};
    };

    explicit CDlgEditROI(SValues values, QWidget* parent = nullptr);
    // The maker for requests by the id alone.
    static void RegisterMaker();
    // IDOK when confirmed.
    int DoModal(HWND owner = {});
    const SValues& GetValues() const { return m_values; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    struct SPoint {
        double x = 0.0, y = 0.0;
    };
    bool HasArea() const { return m_hasArea; }
    // Empty without area.
    std::wstring PerimeterText() const;
    std::wstring AreaText() const;
    // Takes the fields over: the shown point moves the region, the sizes keep the shown point in place.
    // A field that does not hold a number keeps its value.
    void TakeOverFields();
    // Shows the chosen reference point, and every field from the values.
    void ShowReferencePoint();
    void OnReferenceChanged();
    void OnChangeColour();
    void ShowColour();
    // The upper-left point of the centre with the sizes: x right of it, y below it.
    SPoint UpperLeftOf(const SPoint& centre) const;
    SPoint CentreOf(const SPoint& upperLeft) const;

    SValues m_values;
    // As opened: a height typed as 0 leaves the height editable.
    bool m_hasArea;
    COLORREF m_colour;
    QComboBox* m_reference;
    // The reference point the position fields show.
    int m_shown = kUpperLeft;
};
