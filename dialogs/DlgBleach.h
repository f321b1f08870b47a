#pragma once
// The bleach dialog: the operator's list of the bleach points, each with its name, bleach duration and
// unit and, once defined, its own instrument settings. It selects, renames, removes, defines and
// recalls points and saves or loads the whole set, all through the bleach model by point id; it keeps
// nothing of the points but the list's items, rebuilt whenever the bleach configuration reports a
// change. Modeless: it tells its owner when it closes (35115, code 35324) and never destroys itself.

#include "automation/core/TimeUnit.h"
#include "controls/exchange/ExchangeComboBoxWithValueTable.h"
#include "foundation/LSubscriber.h"
#include "jobs/ModelBleach.h"
#include "workspace/core/BaseDialog.h"

#include <vector>

class CLExchangeNumEditCtrl;

// The bleach points by name; each item's data word is its point's id.
class CExchangeListBoxBleachPoints : public CLExchangeListBox {
public:
    struct SInitInfo : CLExchangeListBox::SInitInfo {
        using CLExchangeListBox::SInitInfo::SInitInfo;
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
    };
    explicit CExchangeListBoxBleachPoints(const SInitInfo& info) : CLExchangeListBox(info) {}

    // The model's points in container order.
    void Refill();
    // The current (caret) item's point; false without points or without a current item. With useGivenId
    // the record's own id is read.
    bool GetCurrentPoint(SBleachPointInfo& info, bool useGivenId);
    void StorePoint(const SBleachPointInfo& info);
    // Adds the first item of that id to the selection, item 0 when none has it.
    void SelectById(ULONG id);
    bool ClearIds();
    bool IsSelectedCountAbove(int count) const;
    // The current item; item 0 while the list has items but none is current, as a list box's caret.
    int GetCaretIndex() const;
    // The ids of the selected items, in list order.
    CBleachPointIdArray SelectedIds() const;
    std::vector<int> SelectedItems() const;

private:
    CBleachPointIdArray m_ids;
};

class CExchangeComboBoxUnits : public TCLExchangeComboBoxWithValueTable<ETUnit> {
public:
    struct SInitInfo : CLExchangeComboBox::SInitInfo {
        explicit SInitInfo(UINT id) : CLExchangeComboBox::SInitInfo(id, false) {}
        std::unique_ptr<CLExchangeDialogCtrl> CreateControl() const override;
    };
    explicit CExchangeComboBoxUnits(const SInitInfo& info) : TCLExchangeComboBoxWithValueTable(info) {}

    // "ms", "s", "min", "h", keeping the selected unit (the default one when none is selected).
    void Fill(ETUnit defaultUnit);
};

class CDlgBleach : public CBaseDialog, public CLSubscriber {
public:
    static constexpr UINT kId = 889;
    static constexpr UINT kItemList = 1773, kItemUnit = 1774, kItemDuration = 1290, kItemUpDown = 1775,
                          kItemDefine = 1765, kItemRecall = 1766, kItemRemove = 1768, kItemSelectAll = 1770,
                          kItemLoad = 1771, kItemSave = 1772, kItemListFrame = 1764, kItemActionFrame = 1767,
                          kItemDurationFrame = 1769;
    static constexpr UINT kNotifyId = 35115, kClosedCode = 35324;
    static constexpr const wchar_t* kLostText = L"Bleach point(s) will be lost !";

    explicit CDlgBleach(QWidget* parent = nullptr);
    ~CDlgBleach() override;

    // The OK button's text from the dialog texts under the key; nothing without the button.
    void SetOkButtonText(const CString& key);
    void OnMessage(CLSubscriptive* message) override;

    CExchangeListBoxBleachPoints* PointList() const;

protected:
    // The element groups, the controls and their texts.
    void InitExchange() override;
    void UpdateExchange() override;
    void OnExchange(const SExchangeResult& result) override;
    void accept() override;
    // Escape and the window's close button end here too.
    void reject() override;
    void paintEvent(QPaintEvent* event) override;

private:
    static CModelBleach* Model();
    CExchangeComboBoxUnits* UnitCombo() const;
    CLExchangeNumEditCtrl* DurationEdit() const;
    // The selected points' records, each changed and written back.
    void ChangeSelected(const std::function<void(SBleachPointInfo&)>& change);
    void OnDurationChanged();
    void OnUnitChanged();
    void OnDefine();
    void OnRecall();
    void OnRemove();
    void OnSelectAll();
    void OnSelectionChanged();
    void OnRename();
    void OnLoad();
    void OnSave();
    void SelectFromModel();
    void HandleMessage(CLSubscriptive* message);
    // Tells the owner (the parent, else the main window) that the dialog closes.
    void NotifyClosed();
    bool AskPointsLost() const;

    int m_pointsGroup = -1;
    int m_loadGroup = -1;
    int m_recallGroup = -1;
    int m_durationGroup = -1;
    CBleachPointIdArray m_workIds;
};
