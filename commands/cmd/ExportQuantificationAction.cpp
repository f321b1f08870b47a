/*
 * Asks the operator for a text file and turns the answer into an export command. The action keeps
 * one command with an empty path just to answer the button's state queries, and makes a fresh one
 * for each confirmed dialog.
 */
#include "commands/cmd/ExportQuantificationAction.h"

#include "commands/cmd/ApplicationModels.h"
#include "platform/DialogHook.h"

namespace {

// With 100 names the counter stays within the two digits of the %02d format.
constexpr int kExportNames = 100;

int& ExportCounter() {
    static int counter = 0;
    return counter;
}

} // namespace

// The empty path is harmless for the state queries, since this object is never added to a command
// list.
CGUIActionExportQuantification::CGUIActionExportQuantification()
    : m_pCommand(new CCmdExportQuantification(CString())) {}

CGUIActionExportQuantification::~CGUIActionExportQuantification() {
    ReleaseCommand(m_pCommand);
}

bool CGUIActionExportQuantification::IsChecked(const NMHDR* context) {
    return m_pCommand->IsChecked(context);
}

bool CGUIActionExportQuantification::IsEnabled(const NMHDR* context) {
    return m_pCommand->CanExecute(context);
}

CString CGUIActionExportQuantification::ProposedFileName() {
    CString name;
    name.Format(L"quantification_%02d.txt", ExportCounter());
    // Asking for a name uses it up, so a cancelled dialog advances the counter too. After
    // "quantification_99.txt" the next name is "quantification_00.txt".
    ExportCounter() = (ExportCounter() + 1) % kExportNames;
    return name;
}

bool CGUIActionExportQuantification::FillCommands(CCommands* commands, UINT, const NMHDR*) {
    platform::FileDialogOptions options;
    options.open = false;
    options.title = L"Export Quantifications as Text File";
    options.filter = L"Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
    options.path = ProposedFileName().Str();
    options.folder = GetInitialDirectory().Str();
    options.overwritePrompt = true;
    std::wstring path = options.path;
    bool added = false;
    if (platform::DoFileDialog(options, path) == IDOK) {
        // The last path changes only on confirmation; a cancelled dialog keeps the earlier one.
        m_sLastExportPath = CString(path);
        commands->Add(new CCmdExportQuantification(m_sLastExportPath));
        added = true;
    }
    TheApplication().UpdateGUI();
    return added;
}
