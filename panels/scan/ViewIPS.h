#pragma once
// The instrument-parameter-setting panel: one picture of the beam path made of the instrument-parameter
// views (lasers, stored settings, bands, specimen, buttons, detectors), each made by its class name and
// laid out by the layout manager; a view whose class is not there leaves its slot empty. It saves the
// current setting under a typed name, keeps the sequential-scan panel that registers with it, and
// closes when the microscope stand changes.

#include "foundation/LSubscriber.h"
#include "foundation/gui/WinMgr.h"
#include "panels/core/IPSBase.h"
#include "panels/core/IPSViewFaces.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"

#include <QPointer>
#include <memory>
#include <vector>

class CViewIPS : public CPanelView,
                 public CIPSBase,
                 public CObject,
                 public CLSubscriber,
                 public CIPSPanelFace {
    DECLARE_DYNCREATE(CViewIPS)

public:
    static constexpr UINT kPanelId = 35007, kClosedCode = 35312;
    static constexpr UINT kCloseButtonId = 35302, kSaveButtonId = 35303;
    static constexpr UINT kSequentialPanelId = 35125, kSequentialOpenCode = 1084,
                          kSequentialCloseCode = 35336;
    // The children's ids.
    static constexpr UINT kSpecimenId = 2, kLaserControlId = 3, kSettingsId = 4, kBandViewId = 5,
                          kButtonsId = 7, kSizerId = 8;
    static constexpr UINT kDetectorIds[] = {15, 10, 11, 12, 13, 14};

    CViewIPS();
    ~CViewIPS() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;

    // The child of the id; null when its class is not there.
    QWidget* GetChildView(UINT id) const;
    // The detector views made, with their channels, in creation order.
    const std::vector<std::pair<QWidget*, LONG>>& GetDetectorViews() const { return m_detectors; }

    // The panel while it is open; null otherwise.
    static CViewIPS* GetOpenPanel();
    void SetSequentialPanel(QWidget* panel);
    QWidget* GetSequentialPanel() const { return m_sequentialPanel; }
    CSettingDropFace* GetSettingDropTarget() const override {
        return dynamic_cast<CSettingDropFace*>(m_sequentialPanel.data());
    }
    QWidget* GetLaserControlView() const { return GetChildView(kLaserControlId); }
    // Of the stored setting selected in the settings view; empty without one.
    static CString GetSelectedGroup();
    static CString GetSelectedName();

    // The middles of the detector views showing the channels of the kind ("RLD" reflected-light,
    // "TLD" transmitted-light), less 200, in panel coordinates; whether any channel is of the kind.
    bool GetDetectorPositions(const CString& kind, std::vector<LONG>& positions) const;
    bool GetReflectedDetectorPositions(std::vector<LONG>& positions) const override {
        return GetDetectorPositions(L"RLD", positions);
    }
    bool GetTransmittedDetectorPositions(std::vector<LONG>& positions) const override {
        return GetDetectorPositions(L"TLD", positions);
    }
    // 90 on a stand with the layout flag, else 70.
    int GetDetectorRowHeight() const { return m_rowHeight; }

    // What the views offer the panels around them; nothing or false without the view.
    void RefreshPoolButtons() const;
    bool IsVisibleShutterChecked() const override;
    bool IsUVShutterChecked() const override;
    // The multiband view's spectrum drawn anew.
    void InvalidateBeamPath() const;

    // 1 without a spectrophotometer, 2 with one (the multiband view).
    static int GetBandViewKind();

    // Asks for the name and saves the current setting in the user's folder; a name stored with another
    // case is overwritten under its stored spelling once the operator agrees.
    void SaveSetting();

protected:
    BOOL OnNotify(WPARAM wParam, const NMHDR* header) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void DrawBackground(CDC& dc) override { TileBackground(dc, ClientRect()); }

private:
    QWidget* MakeChild(const char* className, UINT id, LONG channel = 0);
    template <class Face> Face* ChildFace(UINT id) const { return dynamic_cast<Face*>(GetChildView(id)); }
    void Layout();

    int m_rowHeight = 70;
    LONG m_firstKindCount = 0, m_secondKindCount = 0;
    std::vector<WINRECT> m_map;
    std::unique_ptr<CWinMgr> m_layout;
    std::vector<QPointer<QWidget>> m_children;
    std::vector<std::pair<QWidget*, LONG>> m_detectors;
    QPointer<QWidget> m_sequentialPanel;
};
