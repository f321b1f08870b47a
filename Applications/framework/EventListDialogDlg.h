#pragma once
// The modeless "Event Monitor" of an experiment application: the events recorded for a running
// experiment with their names, times and types, renamed in place and deleted by selection, every change
// written back into the experiment's action table. Its two parameters are connected to the
// application's subject: the action table to show and whether the dialog is shown. Closing only clears
// the shown parameter.

#include "Applications/framework/App_Dialog.h"
#include "automation/reports/App_ExperimentAction.h"

#include <QPointer>

#include <vector>

class CLListControl;

class CEventListDialogDlg : public CApp_Dialog {
public:
    using SDescription = TCApp_ResourceManager<CApp_ExperimentActionTable>::SResourceDescription;
    static constexpr UINT kTemplateId = 1252;
    static constexpr UINT kOkId = 1, kPlaceholderId = 2339, kDeleteId = 2327, kListId = 2704;
    static constexpr UINT kIconId = 128, kImageListId = 616;

    explicit CEventListDialogDlg(QWidget* parent);
    ~CEventListDialogDlg() override;

    void Connect(uint32_t parentDescriptionId, uint32_t parentShowId);
    uint32_t GetDescriptionId() const { return m_descriptionId; }
    uint32_t GetShowId() const { return m_showId; }
    CLListControl* GetList() const { return m_list; }
    const std::vector<CApp_ExperimentAction>& GetActions() const { return m_actions; }
    void DeleteSelected();

protected:
    void OnOwnSubjectChanged() override;
    // The parent's values are taken over at once, so that the dialog shows as they say.
    void OnConnected() override;
    bool OnInitDialog() override;
    bool WindowMessage(CWindowMessageEvent& message) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override { Hide(); }
    void accept() override { Hide(); }

private:
    // Reads the description and the show flag, shows or hides the dialog and copies the table.
    void Refresh();
    void Fill();
    void Hide();
    void Rename(int32_t row, const wchar_t* text);
    // Stores the description with a new stamp, so that observers of the table hear of the edit.
    void AnnounceTableChange();

    QPointer<CLListControl> m_list;
    SDescription m_description;
    std::vector<CApp_ExperimentAction> m_actions;
    uint32_t m_descriptionId;
    uint32_t m_showId;
    CApp_ExperimentActionTable* m_table = nullptr;
};
