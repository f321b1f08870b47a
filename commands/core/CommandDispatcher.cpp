#include "commands/core/CommandDispatcher.h"

#include "commands/core/CommandLogic.h"
#include "commands/core/CommandManager.h"
#include "commands/core/ErrorBox.h"
#include "foundation/LErrorPtr.h"
#include "workspace/core/ButtonPool.h"
#include "workspace/core/DescriptorControl.h"

namespace {

CCommandDispatcher*& Registered() {
    static CCommandDispatcher* dispatcher = nullptr;
    return dispatcher;
}

} // namespace

CCommandDispatcher::CCommandDispatcher() = default;

CCommandDispatcher::~CCommandDispatcher() {
    if (Registered() == this)
        Register(nullptr);
    m_pManager.reset();
    CCommandLogic::DestroyInstance();
}

void CCommandDispatcher::Register(CCommandDispatcher* dispatcher) {
    Registered() = dispatcher;
    // The bar buttons ask the registered dispatcher for the states of the commands its actions run; a
    // pool button whose id no action answers runs nothing and shows so, greyed. The buttons of commands
    // the frames and panels run themselves keep theirs, unless the frame answers for them.
    if (dispatcher == nullptr)
        CDescriptorControl::SetStateSource(nullptr);
    else
        CDescriptorControl::SetStateSource([dispatcher](UINT id, const NMHDR* context, bool* checked,
                                                        bool* enabled) {
            if (dispatcher->m_ownStates && dispatcher->m_ownStates(id, checked, enabled))
                return true;
            if (id <= kLastNonGuiActionId ||
                (dispatcher->GetCommandManager()->FindAnyAction(id) == nullptr && !CButtonPool::Lists(id)))
                return false;
            dispatcher->GetUIState(id, context, checked, enabled);
            return true;
        });
}

CCommandDispatcher* CCommandDispatcher::GetRegistered() {
    return Registered();
}

CCommandManager* CCommandDispatcher::GetCommandManager() {
    if (!m_pManager)
        m_pManager = std::make_unique<CCommandManager>();
    return m_pManager.get();
}

bool CCommandDispatcher::Execute(UINT id, const NMHDR* context) {
    if (id <= kLastNonGuiActionId)
        return false;
    try {
        CCommands* commands = GetCommandManager()->Execute(id, context);
        if (commands)
            CCommandLogic::GetInstance()->ExecuteList(commands);
        return true;
    } catch (CLErrorPtr& error) {
        if (error.GetMessage())
            error->Show();
        return false;
    } catch (...) {
        // Nothing crosses into the frame's message handling, and a failure is not reported as success.
        ShowUnspecificError(__FILE__, __LINE__);
        return false;
    }
}

bool CCommandDispatcher::IsChecked(UINT id, const NMHDR* context) {
    return id > kLastNonGuiActionId && GetCommandManager()->IsChecked(id, context);
}

bool CCommandDispatcher::IsEnabled(UINT id, const NMHDR* context) {
    return id > kLastNonGuiActionId && GetCommandManager()->IsEnabled(id, context);
}

void CCommandDispatcher::GetUIState(UINT id, const NMHDR* context, bool* checked, bool* enabled) {
    *checked = false;
    *enabled = false;
    if (id > kLastNonGuiActionId)
        GetCommandManager()->GetUIState(id, context, checked, enabled);
}
