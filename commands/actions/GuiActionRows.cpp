#include "commands/actions/GuiActionRows.h"

#include "commands/actions/GuiActionSaveAll.h"
#include "commands/actions/PanelActions.h"
#include "commands/cmd/FileCommands.h"
#include "commands/cmd/PrintCommands.h"
#include "commands/cmd/QuantificationCommands.h"
#include "commands/cmd/SnapshotCommands.h"
#include "commands/cmd/WindowCommands.h"
#include "commands/core/GuiAction.h"

namespace {

// A generic row: each installation gets its own action with a fresh prototype.
template <class Command, class... Args> SGuiActionRow Generic(UINT id, int32_t eventFilter, Args... args) {
    return {id, eventFilter, [=] { return std::make_unique<CGUIActionGeneric>(new Command(args...)); }};
}

// A row of an action class of its own.
template <class ActionClass, class... Args> SGuiActionRow Own(UINT id, int32_t eventFilter, Args... args) {
    return {id, eventFilter, [=] { return std::make_unique<ActionClass>(args...); }};
}

} // namespace

std::vector<SGuiActionRow> GuiActionRows() {
    return {
        Generic<CCmdFileNew>(kGuiActionFileNew, kButtonLatched),
        Own<CGUIActionSaveAll>(kGuiActionSaveAll, kButtonLatched),
        Generic<CCmdAddExperimentWindow>(kGuiActionNewWindow, kButtonLatched),
        Generic<CCmdPrint>(kGuiActionPrint, kButtonDown),
        Generic<CCmdSnap>(kGuiActionSnap, kButtonDown),
        Generic<CCmdSnapQuantification>(kGuiActionSnapQuantification, kButtonDown),
        Generic<CCmdPrintQuantification>(kGuiActionPrintQuantification, kButtonDown),
        Own<CGUIActionSelectASlice>(kGuiActionSelectASlice, kAnyEvent),
        Own<CGUIActionPrintPreview>(kGuiActionPrintPreview, kAnyEvent),
        Own<CGUIActionPhase>(kGuiActionPhase, kAnyEvent),
        Own<CGUIActionViewerOptions>(kGuiActionViewerOptions, kAnyEvent, false),
        Own<CGUIActionViewerOptions>(kGuiActionViewerPreferences, kAnyEvent, true),
        Own<CGUIActionProgressView>(kGuiActionProgressView, kAnyEvent),
    };
}

void InstallGuiActionRows() {
    CCommandManager::SetTableRows(GuiActionRows());
}
