/*
 * Answers a button's state from the prototype command and turns a press into a list holding a
 * clone of it, so running a press leaves the prototype as it was.
 */
#include "commands/core/GuiAction.h"

#include "commands/core/Command.h"
#include "commands/core/ErrorBox.h"
#include "foundation/LErrorPtr.h"
#include "workspace/core/DescriptorSurface.h"

#include <memory>

bool CGUIAAction::IsChecked(const NMHDR* context) {
    return m_pPrototype && m_pPrototype->IsChecked(context);
}

bool CGUIAAction::IsEnabled(const NMHDR* context) {
    if (!m_pPrototype)
        return false;
    // Only a CLErrorPtr is caught here; an exception of another type goes on to the caller.
    try {
        return m_pPrototype->CanExecute(context);
    } catch (CLErrorPtr& error) {
        ShowErrorBox(error);
        return false;
    }
}

bool CGUIAAction::FillCommands(CCommands*, UINT, const NMHDR*) {
    return false;
}

CCommands* CGUIAAction::BuildCommands(UINT id, const NMHDR* context) {
    // The unique_ptr frees the list when FillCommands returns false or throws; after release() the
    // caller owns it.
    auto commands = std::make_unique<CCommands>();
    if (!FillCommands(commands.get(), id, context))
        return nullptr;
    return commands.release();
}

void CGUIAAction::UpdateButtonWindows() {
    if (CDescriptorSurface* surface = CDescriptorSurface::Get())
        surface->UpdateDescriptorWindows();
}

CGUIActionGeneric::CGUIActionGeneric(CCommand* prototype) {
    m_pPrototype = prototype;
}

// The base class only stores the pointer, so the reference is given back here.
CGUIActionGeneric::~CGUIActionGeneric() {
    ReleaseCommand(m_pPrototype);
    m_pPrototype = nullptr;
}

bool CGUIActionGeneric::FillCommands(CCommands* commands, UINT, const NMHDR*) {
    if (!m_pPrototype)
        return false;
    commands->Add(m_pPrototype->Clone());
    return true;
}
