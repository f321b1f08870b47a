/*
 * Sets a band's limits or its stain on the spectrophotometer model; the constructors fix the log
 * and macro texts, and execution passes on the stored arguments.
 */
#include "commands/cmd/SpectrophotometerCommands.h"

#include "automation/hardware/ModelSpectrophotometer.h"
#include "commands/cmd/ModelAccess.h"
#include "commands/core/MacroText.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"

using command_models::SpectrophotometerModel;

CCmdSetMultiBandRange::CCmdSetMultiBandRange(LONG channel, double begin, double end)
    : m_nChannel(channel), m_dBegin(begin), m_dEnd(end) {
    // Both texts round the limits to whole numbers, but execution sends them unrounded: 500.6 is
    // recorded as 501 and set as 500.6.
    m_sDescription.Format(L"CCmdSetMultiBandRange:%i %.0f-%.0f", channel, begin, end);
    m_sMacro.Format(L"Hardware.Spectrophotometer.SetRange %i, %.0f, %.0f", channel, begin, end);
}

void CCmdSetMultiBandRange::Execute(bool) {
    // Any result but S_OK throws, even another success code such as S_FALSE.
    if (SpectrophotometerModel().SetRange(EChannel(m_nChannel), m_dBegin, m_dEnd) != S_OK)
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(
            E_UNSPECIFIC, L"SpectrophotometerCommands.cpp", __LINE__));
}

CCmdSetStain::CCmdSetStain(LONG channel, const CString& stain) : m_nChannel(channel), m_sStain(stain) {
    m_sDescription.Format(L"CCmdSetStain:%i %s", channel, QuoteMacroText(stain).GetString());
    // GetString gives the variadic Format a plain pointer.
    m_sMacro.Format(L"Hardware.Spectrophotometer.SetStain %i, \"%s\"", channel,
                    QuoteMacroText(stain).GetString());
}

void CCmdSetStain::Execute(bool) {
    SpectrophotometerModel().ChangeStain(m_nChannel, m_sStain);
}
