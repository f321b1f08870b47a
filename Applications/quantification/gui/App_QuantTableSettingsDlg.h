#pragma once
// The "Table Settings" dialog: the operator chooses the rows of the statistics table in a colour check
// list of the table's entries. Group headers are coloured; checking or unchecking a header checks or
// unchecks every row of its group.

#include "Applications/core/QuantSettings.h"
#include "platform/UiHooks.h"

#include <QDialog>

#include <vector>

class CLColorCheckListBox;

class CApp_QuantTableSettingsDlg : public QDialog {
public:
    static constexpr UINT kTemplateId = 1207;
    static constexpr UINT kCheckAllId = 2152;
    static constexpr UINT kUncheckAllId = 2153;
    static constexpr UINT kPlaceholderId = 2155;
    static constexpr UINT kListId = 678;
    static constexpr COLORREF kHeaderColour = 0xFF4040;

    explicit CApp_QuantTableSettingsDlg(QWidget* parent = nullptr);

    void SetEntries(const std::vector<SQuantSelection>& entries) { m_entries = entries; }
    const std::vector<SQuantSelection>& GetEntries() const { return m_entries; }

    // Shows the dialog with the entries; IDOK or IDCANCEL. The entries the dialog changed count only
    // with IDOK.
    int DoModal();

    CLColorCheckListBox* GetList() const { return m_list; }

    void accept() override { done(IDOK); }
    void reject() override { done(IDCANCEL); }

protected:
    bool event(QEvent* event) override;

private:
    void BuildItems();
    void OnInitDialog();
    void FillList();
    void CheckAll(bool checked);
    // The operator toggled the current row.
    void OnCheckChange();
    // Every member row takes its group header's flag.
    void SynchronizeGroups();
    // The first row of that text, -1 for none.
    int FindRow(const CString& name) const;

    std::vector<SQuantSelection> m_entries;
    CLColorCheckListBox* m_list = nullptr;
};
