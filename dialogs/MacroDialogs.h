#pragma once
// The dialogs of the macro commands: the name and description of a macro before recording starts, and
// the macros of the company's ("Varnok") and the user's ("User") project, one of which the operator
// runs or deletes. Each project shows one module, named after its file's title, holding its macros.

#include "dialogs/DialogWindow.h"

#include <memory>

class CFileTreeImages;
class CVBAProjectDoc;
class QTreeWidget;
class QTreeWidgetItem;

class CDlgRecordMacro : public CDialogWindow {
public:
    static constexpr UINT kId = 788, kItemName = 1290, kItemDescription = 1233;

    explicit CDlgRecordMacro(QWidget* parent = nullptr);

    // Shown when the dialog opens; after OK, what the operator left in the edits.
    void SetMacroName(const CString& name) { m_strMacroName = name; }
    void SetDescription(const CString& description) { m_strDescription = description; }
    const CString& GetMacroName() const { return m_strMacroName; }
    const CString& GetDescription() const { return m_strDescription; }

    // Runs the dialog with the two texts shown.
    int DoModal();

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    CString m_strMacroName;
    CString m_strDescription;
};

class CDlgRunMacros : public CDialogWindow {
public:
    static constexpr UINT kId = 831, kItemTree = 1444, kItemDelete = 1015;
    static constexpr const wchar_t* kCompanyRoot = L"Varnok";
    static constexpr const wchar_t* kUserRoot = L"User";

    // Either project may be missing; its root then stands alone.
    CDlgRunMacros(CVBAProjectDoc* company, CVBAProjectDoc* user, QWidget* parent = nullptr);
    ~CDlgRunMacros() override;

    // After OK: the chosen macro's project, module and name.
    CVBAProjectDoc* GetProject() const { return m_project; }
    const CString& GetModuleName() const { return m_moduleName; }
    const CString& GetMacroName() const { return m_macroName; }
    QTreeWidget& GetTree() const { return *m_tree; }

    void OnDelete();

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override { done(IDCANCEL); }

private:
    void FillMacroTree();
    void AddProjectModules(CVBAProjectDoc* project, QTreeWidgetItem& root, int moduleImage);
    // The selected macro's project, or null (after the message) for anything but a macro.
    CVBAProjectDoc* SelectedProject(const wchar_t* failure, CString& module, CString& macro) const;

    CVBAProjectDoc* m_company;
    CVBAProjectDoc* m_user;
    QTreeWidget* m_tree;
    std::unique_ptr<CFileTreeImages> m_images;
    CVBAProjectDoc* m_project = nullptr;
    CString m_moduleName;
    CString m_macroName;
};
