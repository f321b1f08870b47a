#pragma once
// One detection channel in the instrument-parameter panel: the channel's name, its LUT bar (a click
// opens the LUT drop-down), the "Active" box that switches the channel's unit within the scanner's
// limit of active channels, and, on a stand with contrast sub-modes, the list of the sub-modes of the
// channel's kind of detector. The view of channel 0 only holds its place.

#include "foundation/LSubscriber.h"
#include "panels/core/IPSBase.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"

class QComboBox;

class CIPSDetectorView : public CPanelView, public CIPSBase, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CIPSDetectorView)

public:
    static constexpr UINT kActiveBoxId = 734, kSubModeListId = 735;
    static constexpr int kHeight = 70, kHeightWithSubModes = 90;

    CIPSDetectorView() = default;
    ~CIPSDetectorView() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;

    int GetViewHeight() const { return m_height; }
    // Null before the first size and for a channel without a unit.
    CPMTSelection* GetSelection() const {
        return GetSelections().empty() ? nullptr : GetSelections()[0].get();
    }
    // Null without a stand offering sub-modes.
    QComboBox* GetSubModeList() const { return m_subModes; }

    // The "Active" box was clicked: the unit follows it.
    void OnActiveClicked();
    // The sub-mode chosen in the list goes to the stand.
    void ApplySubMode();

protected:
    BOOL OnNotify(WPARAM wParam, const NMHDR* header) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void DrawBackground(CDC& dc) override;
    void DrawContent(CDC& dc) override;

private:
    void CreateSelection();
    void CreateSubModeList();
    void SelectCurrentSubMode();
    // A stand sub-mode for the kind once the channel is active: 100 for transmitted light, else 500.
    void EnsureSubMode();
    void EnableControls(bool enable);
    // True unless the channel's unit is a reflected-light detector; false without a unit.
    bool IsTransmittedKind() const;

    int m_height = kHeight;
    bool m_subscribed = false;
    QComboBox* m_subModes = nullptr;
};
