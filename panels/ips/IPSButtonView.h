#pragma once
// The button strip of the instrument-parameter panel: the pool buttons that matter for the scanner
// system (chosen from a fixed table by the system type), "Seq.", "Save" and "Close", laid out in one or
// two rows by the width. Pool-button notices go to the main window, "Save" and "Close" to the panel; the
// strip itself does nothing with them. A windowless instance answers how many rows a width needs.

#include "panels/core/IPSBase.h"
#include "panels/core/IPSViewFaces.h"
#include "platform/classlib/CObject.h"
#include "workspace/core/IPSButtonRowsFace.h"

#include <memory>
#include <utility>
#include <vector>

class CDescriptorControl;

// One row of the button table: its order number, command id and the system types it is shown for.
struct SIPSButtonEntry {
    int order;
    UINT commandId;
    std::vector<std::pair<LONG, bool>> visibility;
    // False for a type missing from the list.
    bool IsVisibleFor(LONG systemType) const;
};

class CIPSButtonView : public QWidget, public CIPSBase, public CObject, public CPoolButtonsFace, public CIPSButtonRowsFace {
    DECLARE_DYNCREATE(CIPSButtonView)

public:
    static constexpr UINT kSequentialId = 35125, kCloseId = 35302, kSaveId = 35303, kFocusId = 36921;
    static constexpr UINT kFirstPoolId = 35001, kLastPoolId = 35131;
    static constexpr int kOneRowHeight = 52, kTwoRowsHeight = 109;

    // Builds the table for the hardware as it is now.
    CIPSButtonView();
    ~CIPSButtonView() override;

    const std::vector<SIPSButtonEntry>& GetButtonTable() const { return m_table; }
    // The first entry of the command; false without one.
    bool IsButtonVisible(LONG systemType, UINT commandId) const;
    // Entries visible for the current system type, the one without a button included.
    int CountVisibleButtons() const;
    int RowsForWidth(int width) const override;
    int RowsNeeded() const;
    int GetRowCount() const { return m_rowCount; }
    // Where the table buttons of the row must end.
    int RowLimit(int row) const;
    void MoveButton(UINT commandId, const RECT& rect);
    void RefreshPoolButtons() override;
    // The button of the command; null when none was made.
    CDescriptorControl* FindButton(UINT commandId) const;
    const std::vector<std::unique_ptr<CDescriptorControl>>& GetButtons() const { return m_buttons; }

    // The buttons, made when the strip is first shown.
    void CreateButtons();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void BuildButtonTable();
    void AddButton(UINT commandId, const RECT& rect);
    void Layout();
    void OnNotify(UINT id, LPARAM header, UINT code);
    void UpdateSequentialFlag();

    std::vector<std::unique_ptr<CDescriptorControl>> m_buttons;
    std::vector<SIPSButtonEntry> m_table;
    int m_rowCount = 0;
    LONG m_systemType = -1;
    bool m_created = false;
};
