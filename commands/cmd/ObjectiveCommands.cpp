/*
 * Carries out changes of the objective slot and of parfocality by forwarding stored arguments to
 * the microscope model. The constructors only store the arguments and format the description and
 * macro line; the stand is touched in Execute, through MicroscopeModel(), which raises the
 * internal error when no microscope is there.
 */
#include "commands/cmd/ObjectiveCommands.h"

#include "automation/hardware/ModelHardware.h"
#include "commands/cmd/ApplicationModels.h"
#include "commands/cmd/ModelAccess.h"
#include "platform/UiHooks.h"

using namespace command_models;

CCmdSetActiveObjectiveSlot::CCmdSetActiveObjectiveSlot(LONG slot, bool turn) : m_nSlot(slot), m_bTurn(turn) {
    m_sDescription.Format(L"CCmdSetActiveObjectiveSlot:%i", slot);
    // Slot 0 with turn set is recorded as "SetActiveSlot 1, true", while the description keeps the
    // 0.
    m_sMacro.Format(L"Hardware.Microscope.SetActiveSlot %i, %s", slot + 1, turn ? L"true" : L"false");
}

void CCmdSetActiveObjectiveSlot::Execute(bool) {
    const platform::WaitCursor waitCursor;
    MicroscopeModel().SelectObjectiveSlot(m_nSlot, m_bTurn);
}

CCmdSetParfocality::CCmdSetParfocality(LONG first, LONG second, bool onCurrentPosition)
    : m_nFirst(first), m_nSecond(second), m_bOnCurrentPosition(onCurrentPosition) {
    m_sDescription = L"CCmdSetParfocality";
    if (onCurrentPosition)
        m_sMacro.Format(L"'Hardware.Microscope.SetParfocalityOnCurrentPos %d", first);
    else
        m_sMacro.Format(L"'Hardware.Microscope.SetParfocality %d %d", first, second);
}

// Walks by pointer instead of through MicroscopeModel(), so missing hardware makes the command
// unavailable and raises no error.
bool CCmdSetParfocality::CanExecute(const NMHDR*) {
    CModelHardware* hardware = TheApplication().GetHardware();
    const CModelMicroscope* microscope = hardware ? hardware->GetMicroscope() : nullptr;
    return microscope && microscope->CanSetParfocality();
}

void CCmdSetParfocality::Execute(bool) {
    if (m_bOnCurrentPosition)
        MicroscopeModel().SetParfocalityOnCurrentPos(m_nFirst);
    else
        MicroscopeModel().SetParfocality(m_nFirst, m_nSecond);
}
