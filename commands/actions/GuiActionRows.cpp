#include "commands/actions/GuiActionRows.h"

#include "commands/cmd/FileCommands.h"
#include "commands/core/GuiAction.h"

namespace {

// A generic row: each installation gets its own action with a fresh prototype.
template <class Command, class... Args> SGuiActionRow Generic(UINT id, int32_t eventFilter, Args... args) {
    return {id, eventFilter, [=] { return std::make_unique<CGUIActionGeneric>(new Command(args...)); }};
}

} // namespace

std::vector<SGuiActionRow> GuiActionRows() {
    return {
        Generic<CCmdFileNew>(kGuiActionFileNew, kButtonLatched),
    };
}

void InstallGuiActionRows() {
    CCommandManager::SetTableRows(GuiActionRows());
}
