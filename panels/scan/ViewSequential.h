#pragma once
// The sequential-scan panel: the ordered methods (stored instrument parameter settings) of the
// sequential scan, the mode between which the methods switch, the parameter groups that may change from
// one method to the next, and loading and saving the whole setting. Every change but a reorder by drag
// is a command; the panel only mirrors the scan settings and follows them on the bus.

#include "foundation/LSubscriber.h"
#include "panels/core/IPSBase.h"
#include "panels/core/IPSViewFaces.h"
#include "panels/core/PanelView.h"
#include "platform/classlib/CObject.h"

#include <vector>

class CLMoveItemListBox;
class CModelScanner;
class QComboBox;
class QListWidget;
class QPushButton;

class CViewSequential : public CPanelView,
                        public CIPSBase,
                        public CObject,
                        public CLSubscriber,
                        public CSettingDropFace {
    DECLARE_DYNCREATE(CViewSequential)

public:
    static constexpr UINT kAddId = 35247, kRemoveId = 35248, kLoadId = 35249, kSaveId = 35250;
    static constexpr UINT kMethodListId = 67, kParameterListId = 35251, kModeComboId = 35253;
    static constexpr UINT kCloseButtonId = 35329, kPanelId = 35125;
    static constexpr UINT kHideCode = 35325, kShowCode = 35326;

    CViewSequential();
    ~CViewSequential() override;

    int OnCreate() override;
    void OnMessage(CLSubscriptive* message) override;

    // Issues the command that appends the setting file, then refills the list; an error is shown.
    void AddMethod(const CString& path) override;
    // The method list's rectangle on the screen, where stored settings are dropped.
    RECT GetMethodListRect() const override;

protected:
    // The plain texture: this panel has no help pane.
    void DrawBackground(CDC& dc) override { TileBackground(dc, ClientRect()); }
    void DrawContent(CDC& dc) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FillMethodList();
    void FillParameterList();
    void FillModeCombo();
    void OnAdd();
    void OnRemove();
    void OnMethodsReordered();
    void OnModeChosen();
    void OnGroupChecked(int row);
    void OnLoad();
    void OnSave();
    void OnShowMethod();
    void OnScanState();
    static CModelScanner& Scanner();

    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_save = nullptr;
    CLMoveItemListBox* m_methods = nullptr;
    QListWidget* m_parameters = nullptr;
    QComboBox* m_modes = nullptr;
    // The full path of each method, in the list's first order; the items carry their index.
    std::vector<CString> m_paths;
    bool m_filling = false;
};
