/*
 * Hands a settings-group switch to the scanner model, through the setter given at construction or,
 * for a sequential mode, through a mask looked up on execution.
 */
#include "commands/cmd/SettingsMaskCommands.h"

#include "commands/cmd/ModelAccess.h"

CCmdSetInstrumentSettingsMask::CCmdSetInstrumentSettingsMask(const wchar_t* name, DWORD group, BYTE enable,
                                                             MaskSetter setter)
    : m_dwGroup(group), m_bEnable(enable), m_setter(setter) {
    m_sDescription.Format(L"%s:m_dwData->%i m_bEnable->%i", name, int32_t(group), int32_t(enable));
}

void CCmdSetInstrumentSettingsMask::Execute(bool) {
    (command_models::ScannerModel().*m_setter)(int(m_dwGroup), m_bEnable != 0);
}

// Must replace the base version: this class passes a null m_setter, which the base would call
// through.
void CCmdSetInstrumentSettingsMaskSequential::Execute(bool) {
    CModelScanner& scanner = command_models::ScannerModel();
    if (CInstrumentSettingsMask* mask = scanner.GetSequentialMask(m_nMode))
        scanner.SetMaskGroup(*mask, int(m_dwGroup), m_bEnable != 0);
}
