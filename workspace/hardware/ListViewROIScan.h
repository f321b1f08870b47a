#pragma once
// The table of the dialog that sets the laser lines each ROI is scanned with: one row per ROI, one
// column per laser line of the first ROI's AOTF setting (then its chaser-AOTF setting), and in each
// cell a check box, a real child of the list that follows its cell when rows or columns move.

#include "workspace/hardware/ListViewExtended.h"

#include <QCheckBox>
#include <QPointer>
#include <memory>

class CROI;

// One row as the dialog keeps it: the ROI and its check boxes, one per laser line that gets a column.
struct SROIScanRowEntry {
    CROI* roi = nullptr;
    std::vector<std::unique_ptr<QCheckBox>> checkBoxes;
};

// A laser line that gets a column and a check box.
struct SROIScanLaserLine {
    int32_t number = 0;
    int32_t value = 0;
    bool chaser = false;
};

class CListViewROIScan : public CListViewExtended {
public:
    static constexpr UINT kCheckBoxId = 784;
    static constexpr int kCheckBoxWidth = 16;

    explicit CListViewROIScan(QWidget* parent = nullptr);
    // The boxes stay with the dialog's entries, whichever goes first.
    ~CListViewROIScan() override;

    // The lines of a ROI in column order: AOTF lines above 0, then chaser-AOTF lines above 1 (the
    // infrared line, 1, is no chaser line); none without an AOTF setting. Columns and boxes follow it
    // alike, so every box sits under its own line's header.
    static std::vector<SROIScanLaserLine> GetLaserLines(const CROI& roi);

    void OnInitialUpdate();
    // The entries stay the dialog's.
    void SetRows(const std::vector<SROIScanRowEntry*>& rows) { m_rows = rows; }
    void InsertColumns();
    void FillRows();
    void PlaceCheckBoxes(bool keepVisibility);

    QRect GetCellRect(int row, int column) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    std::vector<SROIScanRowEntry*> m_rows;
    // The boxes placed on the list; an entry that ends first takes its boxes with it.
    std::vector<QPointer<QCheckBox>> m_placedBoxes;
    bool m_wheeling = false;
};
