#pragma once
// The ROI grid dialog: whether horizontal and vertical lines are made, and for each family the count,
// the distance from line to line and the line width, lengths in micrometres. While the operator types,
// a count gives the distance across the family's extent and a distance the count. A width below the
// one proposed for the vertical lines, the least the AOTF can address, is confirmed first. Asked for by
// its id alone, the request's record holds the items and, under keys of no item, each family's extent.

#include "dialogs/DialogWindow.h"

class CDlgROIGrid : public CDialogWindow {
public:
    static constexpr UINT kId = 1241;
    // Items; the switches are "1" or "0".
    static constexpr UINT kItemHorizontalLines = 2292, kItemVerticalLines = 2256, kItemHorizontalCount = 1241,
                          kItemHorizontalDistance = 1240, kItemHorizontalWidth = 1242,
                          kItemVerticalCount = 1239, kItemVerticalDistance = 2281, kItemVerticalWidth = 1238;

    // Keys of a request's record that name no item: the extents, in micrometres, the horizontal lines
    // are spread across (the region's height) and the vertical ones (its width).
    static constexpr UINT kRecordHorizontalExtent = 0x10000 | kItemHorizontalLines,
                          kRecordVerticalExtent = 0x10000 | kItemVerticalLines;

    struct SFamily {
        long count = 0;
        double distance = 0.0;
        double width = 0.0;
        // The field extent the lines are spread across.
        double extent = 0.0;
    };
    struct SValues {
        bool horizontalLines = true;
        bool verticalLines = true;
        SFamily horizontal{};
        SFamily vertical{};
    };

    explicit CDlgROIGrid(SValues values, QWidget* parent = nullptr);
    // The maker for requests by the id alone.
    static void RegisterMaker();
    // IDOK when confirmed.
    int DoModal(HWND owner = {});
    const SValues& GetValues() const { return m_values; }
    // Whether a distance or a count was edited since the dialog opened.
    bool WasEdited() const { return m_edited; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    struct SFamilyItems {
        UINT count, distance, width;
    };
    static constexpr SFamilyItems kHorizontal{kItemHorizontalCount, kItemHorizontalDistance,
                                              kItemHorizontalWidth};
    static constexpr SFamilyItems kVertical{kItemVerticalCount, kItemVerticalDistance, kItemVerticalWidth};

    void AddFamily(const QString& title, UINT group, const SFamilyItems& items, int column);
    // Reads every field that holds a number; the others keep their values.
    void ReadFields();
    // Every field but the one being typed into.
    void ShowFields(UINT typing = 0);
    // A count or a distance of 0 leaves the other field as it was.
    void OnCountChanged(SFamily& family, UINT item);
    void OnDistanceChanged(SFamily& family, UINT item);

    SValues m_values;
    double m_minimumWidth = 0.0;
    bool m_edited = false;
};
