/*
 * Hands the stored path to the scanner's bleach model, which is looked up on each Execute and not
 * at construction, so a command can be built or cloned without touching the scanner.
 */
#include "commands/cmd/BleachCommands.h"

#include "commands/cmd/ModelAccess.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "jobs/ModelBleach.h"
#include "jobs/ModelScanner.h"

namespace {

CModelBleach& BleachModel() {
    CModelBleach* bleach = command_models::ScannerModel().GetBleachModel();
    LLASSERT(bleach);
    return *bleach;
}

} // namespace

CCmdLoadBleach::CCmdLoadBleach(const CString& path) : m_path(path) {
    m_sDescription = L"CCmdLoadBleach";
}

void CCmdLoadBleach::Execute(bool) {
    BleachModel().LoadBleachFile(m_path);
}

CCmdSaveBleach::CCmdSaveBleach(const CString& path) : m_path(path) {
    m_sDescription = L"CCmdSaveBleach";
}

void CCmdSaveBleach::Execute(bool) {
    BleachModel().SaveBleachFile(m_path);
}
