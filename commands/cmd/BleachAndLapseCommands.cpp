/*
 * Passes bleach point files to the scanner's bleach model and starts lapses through the jobs
 * model. The constructors store the path or job number, and Execute looks the model up afresh. The
 * lapse command also asks the jobs model during construction, for its macro line.
 */
#include "commands/cmd/BleachAndLapseCommands.h"

#include "commands/cmd/ModelAccess.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"
#include "jobs/ModelBleach.h"
#include "jobs/ModelJobs.h"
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

CCmdStartLapse::CCmdStartLapse(LONG jobNumber) : m_jobNumber(jobNumber) {
    m_sDescription = L"CCmdStartLapse";
    const CModelScanner* scanner = command_models::FindScanner();
    // The index serves the macro text alone, while Execute starts by job number. Without a scanner
    // the text becomes "TimeLapse.Start(-1)".
    const LONG lapse = scanner ? command_models::JobsModel().GetLapseIndex(jobNumber) : -1;
    m_sMacro.Format(L"TimeLapse.Start(%d)", int(lapse));
}

void CCmdStartLapse::Execute(bool) {
    command_models::JobsModel().StartJobByNumber(m_jobNumber);
}
