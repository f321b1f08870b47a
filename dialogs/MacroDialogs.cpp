/*
 * Lets the operator name a macro to be recorded, or pick one to run or delete from a tree of two
 * projects. The run dialog's tree has three levels, root, module and macro, and SelectedProject
 * climbs from the current item to the root, whose caption tells it the project. OnOK only stores
 * the choice for the caller to fetch through the getters, whereas OnDelete changes the project at
 * once and rebuilds the tree.
 */
#include "dialogs/MacroDialogs.h"

#include "dialogs/FileTreeImages.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"
#include "shell/core/VBAProjectDoc.h"
#include "workspace/core/MessageBox.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr UINT kMessageStyle = 0x840;
// The tree code passes positions in this list, not ids: 0 and 1 are the root folders, 2 and 3 the
// module pages, 6 the macro page. Reordering the list changes the pictures.
const std::vector<UINT> kImageIds{541, 542, 543, 544, 595, 596, 851};
constexpr int kMacroImage = 6;

QString Text(const std::wstring& text) {
    return QString::fromStdWString(text);
}

CString ToCString(const QString& text) {
    return CString(text.toStdWString().c_str());
}

} // namespace

CDlgRecordMacro::CDlgRecordMacro(QWidget* parent) : CDialogWindow(kId, parent) {
    setWindowTitle(QStringLiteral("Record Macro"));
    AddLabel(0, QStringLiteral("Macro name :"), 0, 0);
    AddEdit(kItemName, 0, 1);
    AddLabel(0, QStringLiteral("Description :"), 1, 0);
    AddEdit(kItemDescription, 1, 1);
    AddButton(IDOK, QStringLiteral("OK"), 2, 0)->setDefault(true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 2, 1);
    resize(380, 120);
}

int CDlgRecordMacro::DoModal() {
    return RunDialog(*this, kId,
                     {{kItemName, m_strMacroName.Str()}, {kItemDescription, m_strDescription.Str()}});
}

void CDlgRecordMacro::OnInitDialog() {
    SetItemText(kItemName, Text(m_strMacroName.Str()));
    SetItemText(kItemDescription, Text(m_strDescription.Str()));
}

void CDlgRecordMacro::OnOK() {
    constexpr int kAnyLength = 1 << 20;
    // Both texts go into locals first, so that when the second is refused the members still hold
    // the old pair and the dialog stays open.
    CString name, description;
    if (!ExchangeText(kItemName, kAnyLength, name) ||
        !ExchangeText(kItemDescription, kAnyLength, description))
        return;
    m_strMacroName = name;
    m_strDescription = description;
    done(IDOK);
}

CDlgRunMacros::CDlgRunMacros(CVBAProjectDoc* company, CVBAProjectDoc* user, QWidget* parent)
    : CDialogWindow(kId, parent), m_company(company), m_user(user), m_tree(new QTreeWidget(this)),
      m_images(std::make_unique<CFileTreeImages>(kImageIds)) {
    setWindowTitle(QStringLiteral("Run Macro"));
    SetDlgCtrlID(*m_tree, kItemTree);
    m_tree->setHeaderHidden(true);
    m_tree->setIconSize(QSize(20, 20));
    Grid().addWidget(m_tree, 0, 0, 4, 1);
    AddButton(IDOK, QStringLiteral("Run"), 0, 1)->setDefault(true);
    AddButton(IDCANCEL, QStringLiteral("Close"), 1, 1);
    connect(AddButton(kItemDelete, QStringLiteral("Delete"), 2, 1), &QPushButton::clicked, this,
            [this] { Guarded([this] { OnDelete(); }); });
    Grid().setRowStretch(3, 1);
    resize(360, 300);
}

// Defined here, where CFileTreeImages is a complete type, because the unique_ptr must be able to
// delete it.
CDlgRunMacros::~CDlgRunMacros() = default;

void CDlgRunMacros::OnInitDialog() {
    FillMacroTree();
}

// Both roots are made even when a project is null. Clearing deletes the old items, so no item
// pointer may be kept across a call.
void CDlgRunMacros::FillMacroTree() {
    m_tree->clear();
    auto* company = new QTreeWidgetItem(m_tree, QStringList{Text(kCompanyRoot)});
    m_images->Set(*company, 0);
    AddProjectModules(m_company, *company, 2);
    auto* user = new QTreeWidgetItem(m_tree, QStringList{Text(kUserRoot)});
    m_images->Set(*user, 1);
    AddProjectModules(m_user, *user, 3);
    m_tree->expandAll();
}

void CDlgRunMacros::AddProjectModules(CVBAProjectDoc* project, QTreeWidgetItem& root, int moduleImage) {
    if (project == nullptr)
        return;
    auto* module = new QTreeWidgetItem(&root, QStringList{Text(project->GetModuleName())});
    m_images->Set(*module, moduleImage);
    // Every Sub of the project is a macro this dialog can run.
    for (const std::wstring& name : project->GetProject().MacroNames())
        m_images->Set(*new QTreeWidgetItem(module, QStringList{Text(name)}), kMacroImage);
}

CVBAProjectDoc* CDlgRunMacros::SelectedProject(const wchar_t* failure, CString& module,
                                               CString& macro) const {
    const QTreeWidgetItem* item = m_tree->currentItem();
    const QTreeWidgetItem* parent = item != nullptr ? item->parent() : nullptr;
    const QTreeWidgetItem* root = parent != nullptr ? parent->parent() : nullptr;
    // Only a macro item has a grandparent, so with a root, a module or nothing selected rootName
    // stays empty, matches neither caption and ends in the message.
    const QString rootName = root != nullptr ? root->text(0) : QString();
    CVBAProjectDoc* project = rootName == Text(kCompanyRoot) ? m_company
                              : rootName == Text(kUserRoot)  ? m_user
                                                             : nullptr;
    if (project != nullptr) {
        module = ToCString(parent->text(0));
        macro = ToCString(item->text(0));
    }
    if (project == nullptr || module.IsEmpty() || macro.IsEmpty()) {
        ShowMessageBox(failure, nullptr, kMessageStyle);
        return nullptr;
    }
    return project;
}

void CDlgRunMacros::OnOK() {
    CString module, macro;
    CVBAProjectDoc* project = SelectedProject(L"Can't run the selected macro.", module, macro);
    if (project == nullptr)
        return;
    // The three results are set together, and only for a valid selection; until then GetProject
    // returns null.
    m_project = project;
    m_moduleName = module;
    m_macroName = macro;
    done(IDOK);
}

void CDlgRunMacros::OnDelete() {
    constexpr const wchar_t* kFailure = L"Can't delete the selected macro.";
    CString module, macro;
    CVBAProjectDoc* project = SelectedProject(kFailure, module, macro);
    if (project == nullptr)
        return;
    // The module caption dates from the last filling of the tree. If it no longer matches the
    // project's module name, nothing is removed and the operator sees the same message as for a
    // failed removal.
    if (module.Str() != project->GetModuleName() || !project->RemoveMacro(macro.Str())) {
        ShowMessageBox(kFailure, nullptr, kMessageStyle);
        return;
    }
    FillMacroTree();
}
