/*
 * Turns knob movement into published messages instead of device moves. The macro handler scales
 * the count by its step and publishes whole increments; the empty one publishes its notice whether
 * or not Attach has run.
 */
#include "devices/logical/MacroEventHandlers.h"

#include "automation/core/KnobMessages.h"
#include "foundation/LPublisher.h"

#include <cmath>

CEvtH_Macro::CEvtH_Macro() : CEventHandlerBase(L"CEvtH_Macro", L"Macro") {
    m_singleStepTable.FillSingleStep();
    m_nThreshold = -1;
    m_nStep = 1;
    m_nStepIndex = 0;
}

bool CEvtH_Macro::Attach() {
    m_bActive = true;
    if (m_singleStepTable.GetSize() >= 2) {
        m_nStep = m_singleStepTable.GetAt(1).steps;
        m_nStepIndex = 1;
    }
    return true;
}

void CEvtH_Macro::OnKnobTurned(LONG count, LONG range, LONG panel) {
    if (!m_bActive)
        return;
    // From a carry of 0, step 3 and count 4 give 1.2: 1 is published and 0.2 carried. Truncation
    // is towards zero, so -1.2 gives -1 and -0.2. The carry is static, shared by all macro
    // handlers.
    const double x = double(m_nStep) * double(count) * 0.1 + s_carry;
    const double n = std::trunc(x);
    s_carry = x - n;
    if (n == 0.0)
        return;
    auto* message = new TM_APPLOGIC_PanelBox;
    message->m_nIncrement = LONG(n);
    message->m_nRange = range;
    message->m_nPanel = panel;
    CLPublisher::PublishNew(message);
}

CEvtH_Empty::CEvtH_Empty() : CEventHandlerBase(L"CEvtH_Empty", L"") {
    m_singleStepTable.FillSingleStep();
    m_nStep = 1;
    m_nStepIndex = 0;
}

bool CEvtH_Empty::Attach() {
    m_bActive = true;
    return true;
}

void CEvtH_Empty::OnKnobTurned(LONG, LONG, LONG) {
    auto* message = new TM_APP_PanelBoxExecutionPrevented;
    message->m_nReason = TM_APP_PanelBoxExecutionPrevented::kNoHandler;
    CLPublisher::PublishNew(message);
}
