#pragma once
// The objectives of the objective dialog, one row per objective with its optical data in ten columns.
// A header click sorts by that column (always ascending); a row can be marked; a press on a row starts
// the owner's drag of its objective and a double click hands the objective to the owner. Each row's
// item data is the objective's number (its device ID).

#include "devices/logical/DeviceAccess.h"
#include "workspace/hardware/ListViewExtended.h"

// The dialog around the list, reached without linking it.
class CObjectiveListOwner {
public:
    virtual ~CObjectiveListOwner() = default;
    // Sets the drag cursor, takes the mouse and remembers the number.
    virtual void BeginDragFromTable(LONG number) = 0;
    // "Objective Properties" for the number.
    virtual void ShowObjectiveProperties(LONG number) = 0;
};

class CObjectiveListCtrl : public CListViewExtended {
public:
    static constexpr int kColumnCount = 10;
    static constexpr UINT kIconView = 34771;
    static constexpr UINT kSmallIconView = 34772;
    static constexpr UINT kListView = 59410;
    static constexpr UINT kReportView = 59411;
    static constexpr UINT kReportFullRowView = 34775;
    static constexpr UINT kToggleStateImages = 34782;
    static constexpr UINT kToggleSelectionToClientWidth = 34788;

    explicit CObjectiveListCtrl(QWidget* parent = nullptr);

    void SetOwner(CObjectiveListOwner* owner) { m_owner = owner; }
    void SetDragging(bool dragging) { m_dragging = dragging; }
    bool IsDragging() const { return m_dragging; }
    // Takes a copy of the array; the rows stay until the next fill.
    void SetObjectives(const CObjectiveArray& objectives) { m_objectives = objectives; }

    // The mark images, the columns and the rows sorted by column 2.
    void OnInitialUpdate();
    void Fill(int column);
    void Refill() { Fill(m_sortColumn); }
    int GetSortColumn() const { return m_sortColumn; }
    // The number of the first selected row, or -1.
    LONG GetSelectedObjective() const;
    void SelectObjective(LONG number);
    // Marks the row, or unmarks it when it is the marked row already.
    void SetMarkedRow(int row);
    int GetMarkedRow() const { return m_markedRow; }
    bool IsStateImageMode() const { return m_stateImageMode; }

    // The view and mark commands; false for another command.
    bool OnCommand(UINT id);
    bool IsCommandChecked(UINT id) const;
    bool IsCommandEnabled(UINT id) const;

    // The ten column texts of an objective.
    static QStringList ColumnTexts(const CObjective& objective);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void SortObjectives(int column);
    void ToggleStateImageMode();
    void SetView(DWORD view);

    CObjectiveArray m_objectives;
    int m_sortColumn = 0;
    int m_markedRow = -1;
    bool m_stateImageMode = true;
    std::vector<QPixmap> m_markImages;
    CObjectiveListOwner* m_owner = nullptr;
    bool m_dragging = false;
};
