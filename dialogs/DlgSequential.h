#pragma once
// The sequential-setting dialog of the sequential panel: in load mode the operator picks a stored
// sequential setting of the company ("Varnok") or of his own ("User"), in save mode he names one. His own
// settings can be renamed and deleted here; the panel loads or saves after OK with the group and name.

#include "dialogs/DialogWindow.h"
#include "workspace/core/DualMonitorPositioning.h"

#include <QTreeWidget>

class CDlgSequential;
class CFileTreeImages;

// The tree of the dialog: roots and their settings. A click or Return on a setting puts its name into
// the dialog's name field, a double click does the same and confirms, Delete deletes, the right button
// over the selected item opens the dialog's menu, and the end of a label edit renames the setting.
class CTreeCtrlSequential : public QTreeWidget {
public:
    explicit CTreeCtrlSequential(CDlgSequential& dialog);

    // Label editing of a setting item; the edit's end asks the dialog to rename its file.
    void EditSetting(QTreeWidgetItem& item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    static bool IsSetting(const QTreeWidgetItem* item) {
        return item != nullptr && item->parent() != nullptr;
    }
    void OnItemChanged(QTreeWidgetItem* item);

    CDlgSequential& m_dialog;
};

class CDlgSequential : public CDialogWindow, public CDualMonitorPositioning {
public:
    static constexpr UINT kId = 985;
    // The modes: the panel's Load and Save buttons.
    static constexpr UINT kLoadMode = 35249, kSaveMode = 35250;
    static constexpr UINT kItemName = 1290, kItemPrompt = 1988, kItemTree = 1986;
    static constexpr UINT kMenuLoad = 35258, kMenuRename = 35259, kMenuDelete = 35260;
    static constexpr int kMaxNameLength = 30;
    static constexpr const wchar_t* kCompanyRoot = L"Varnok";
    static constexpr const wchar_t* kUserRoot = L"User";
    static constexpr const wchar_t* kExtension = L".SEQ";

    explicit CDlgSequential(UINT mode, QWidget* parent = nullptr);
    ~CDlgSequential() override;

    // After OK: the root of the chosen setting ("Varnok", "User", or empty when none was selected) and
    // the name.
    const CString& GetGroup() const { return m_group; }
    const CString& GetName() const { return m_name; }
    CTreeCtrlSequential& GetTree() const { return *m_tree; }

    void SetSettingName(const QString& name);
    void DeleteSetting();
    void ShowContextMenu(int screenX, int screenY);
    void OnRename();
    // Renames the user's setting file; false, after telling why, when it stays as it was.
    bool RenameSetting(const CString& oldName, const CString& newName);

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void FillSettingTree();
    void AddSettingFiles(const CString& folder, QTreeWidgetItem& root, int baseImage);
    // The text of the selected item's parent; empty for a root or no selection.
    CString SelectedRootLabel() const;
    static CString UserFolder();

    UINT m_mode;
    CTreeCtrlSequential* m_tree;
    std::unique_ptr<CFileTreeImages> m_images;
    CString m_group;
    CString m_name;
};
