#pragma once
// The panel-box templates of the program's folder ("Varnok") and of the user's ("User") as a two-group
// tree: the operator loads one into the panel box, chooses or clears the default template, and renames
// or deletes his own. Every way out closes it alike; all its effects happen while it is open.

#include "controls/PanelBoxTemplateMenu.h"
#include "dialogs/DialogWindow.h"

#include <memory>

class CFileTreeImages;
class CPanelBoxBar;
class QTreeWidget;
class QTreeWidgetItem;

class CDlgEditPanelBoxTemplates : public CDialogWindow, public CPanelBoxTemplateMenu {
public:
    static constexpr UINT kId = 603, kItemTree = 1267;
    static constexpr UINT kMenuSetDefault = 35233, kMenuRename = 35234, kMenuDelete = 35235,
                          kMenuRemoveDefault = 35236, kMenuLoad = 35237;
    static constexpr const wchar_t* kCompanyGroup = L"Varnok";
    static constexpr const wchar_t* kUserGroup = L"User";

    // The bar whose knob texts follow a loaded template; none leaves them.
    explicit CDlgEditPanelBoxTemplates(CPanelBoxBar* bar = nullptr, QWidget* parent = nullptr);
    ~CDlgEditPanelBoxTemplates() override;

    QTreeWidget& GetTree() const { return *m_tree; }

    void OnContextMenu(int screenX, int screenY) override;
    void LoadSelectedTemplate();
    void OnSetDefaultTemplate();
    void OnRemoveDefaultSetting();
    void OnRenameTemplate();
    void DeleteSelectedTemplate();

protected:
    void OnInitDialog() override;
    void OnCancel() override { OnOK(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Empties the tree and fills it again.
    void FillTemplateTree();
    void AddTemplatesOfFolder(QTreeWidgetItem& group, const CString& folder, int baseImage);
    // The text of the selected item's group; empty for a group item or no selection.
    CString SelectedGroup() const;
    CString SelectedPath() const;
    void StoreDefault(const CString& name);
    void OnItemChanged(QTreeWidgetItem* item);

    CPanelBoxBar* m_bar;
    QTreeWidget* m_tree;
    std::unique_ptr<CFileTreeImages> m_images;
};
