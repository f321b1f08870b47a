/*
 * Recognizes a filter pop-up choice among a view's events and turns it into a CCmdSetFilter for
 * the wheel kind the view has stored. ApplyFilterItem expects an id that TakeFilterItem returned,
 * since it subtracts the first item's id to get the slot.
 */
#include "panels/ips/FilterMenuItems.h"

#include "automation/ModelApplication.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelSettings.h"
#include "commands/cmd/OpticsCommands.h"
#include "foundation/gui/WindowMessage.h"
#include "panels/core/IPSBase.h"
#include "panels/core/PanelView.h"
#include "platform/UiHooks.h"
#include "shell/views/GuardedHandler.h"

namespace {

constexpr UINT kLastFilterItem = CIPSBase::kFirstFilterItem + 19;

} // namespace

std::optional<UINT> TakeFilterItem(QEvent* event) {
    if (event->type() != CWindowMessageEvent::EventType())
        return std::nullopt;
    auto& message = static_cast<CWindowMessageEvent&>(*event);
    // WM_COMMAND carries the id in the low word, so the high word is masked off before the range
    // test.
    const UINT id = UINT(message.WParam()) & 0xFFFF;
    if (message.Message() != WM_COMMAND || id < CIPSBase::kFirstFilterItem || id > kLastFilterItem)
        return std::nullopt;
    message.SetResult(0);
    return id;
}

void ApplyFilterItem(CIPSBase& view, UINT item) {
    const CModelApplication* app = CModelApplication::GetInstance();
    const CModelSettings* settings =
        app != nullptr && app->GetHardware() != nullptr ? app->GetHardware()->GetSettings() : nullptr;
    const LONG kind = view.GetFilterKind();
    if (settings != nullptr && settings->HasFilterWheel(kind))
        Guarded([&] {
            platform::WaitCursor wait;
            CPanelView::ExecuteCommand(new CCmdSetFilter(kind, LONG(item - CIPSBase::kFirstFilterItem)));
        });
    // Runs whether or not a command was issued, so an old kind can't be paired with a later item.
    view.ResetFilterKind();
}
