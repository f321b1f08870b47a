/*
 * Supplies the base command's inert defaults, its lazily made helper and the reference handling
 * that command lists build on. A list owns one reference per entry: RemoveAt leaves that reference
 * to the caller, while RemoveAll gives it back through ReleaseCommand.
 */
#include "commands/core/Command.h"

#include "automation/core/ApplicationFace.h"

void CCommandHelper::CaptureActiveDocument() {
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    m_pActiveDocument = application ? application->GetActiveDocument() : nullptr;
}

bool CCommand::CanExecute(const NMHDR*) {
    return false;
}

void CCommand::Execute(bool) {}

bool CCommand::IsChecked(const NMHDR*) {
    return false;
}

CCommandHelper* CCommand::GetOwnedHelper() {
    if (!m_pHelper)
        m_pHelper = std::make_unique<CCommandHelper>();
    return m_pHelper.get();
}

void AddCommandRef(CCommand* command) {
    if (command)
        command->AddRef();
}

void ReleaseCommand(CCommand* command) {
    if (command)
        command->Release();
}

void CCommands::RemoveAt(int index) {
    // An index out of range is ignored here, whereas GetAt throws for it through vector::at.
    if (index < 0 || index >= GetCount())
        return;
    m_commands.erase(m_commands.begin() + index);
}

void CCommands::RemoveAll() {
    // Emptied first, so that a command whose destruction reaches this list sees it empty.
    std::vector<CCommand*> commands;
    commands.swap(m_commands);
    for (CCommand* command : commands)
        ReleaseCommand(command);
}
