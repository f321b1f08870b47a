#include "devices/logical/tests/TestStandDevices.h"

#include "devices/logical/Objective.h"

IMPLEMENT_SERIAL(CTestStandDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestTurretDriver, CPhysicalDevice, 0)
IMPLEMENT_SERIAL(CTestPositionedTubeDriver, CTestTubeDriver, 0)
IMPLEMENT_SERIAL(CTestPositionedOpticDriver, CTestTubeOpticDriver, 0)
IMPLEMENT_SERIAL(CTestPositionedFluorescenceDriver, CTestFluorescenceDriver, 0)
IMPLEMENT_SERIAL(CTestPrismDICDriver, CTestDICDriver, 0)
IMPLEMENT_SERIAL(CTestWatchedZDriveDriver, CTestZDriveDriver, 0)

// Stand: the sub-modes of a scanning stand's tables.
CTestStandDriver::CTestStandDriver()
    : m_transmitted({{0, L"Undefined", L"", 0, 0, 0, 0, 0},
                     {100, L"Scan-BF", L"", 1, 1, 1, 0, 1},
                     {110, L"Scan-DIC", L"", 2, 4, 5, 1, 1},
                     {120, L"Scan-PH", L"", 3, 1, 6, 0, 1},
                     {1000, L"TLD/RLD", L"", 4, 1, 1, 0, 2}}),
      m_reflected({{0, L"Undefined", L"", 0, 0, 0, 0, 0},
                   {500, L"BS RLD", L"", 6, 1, 1, 0, 2},
                   {1000, L"TLD/RLD", L"", 7, 1, 1, 0, 2}}) {}

bool CTestStandDriver::GetStandModeFlag() {
    Record("GetStandModeFlag");
    return m_inverted;
}
bool CTestStandDriver::CanTurnTurret() {
    Record("CanTurnTurret");
    return m_canTurnTurret;
}
LONG CTestStandDriver::GetStandType() {
    Record("GetStandType");
    return m_standType;
}
double CTestStandDriver::GetMagnificationFactor() {
    Record("GetMagnificationFactor");
    return 1.25;
}
CMicLensSdkDB* CTestStandDriver::GetLensDatabase() {
    Record("GetLensDatabase");
    return nullptr;
}
void CTestStandDriver::FillObjectives(CObjectiveArray* objectives) {
    Record("FillObjectives");
    for (const CObjective* objective : *objectives)
        m_filledObjectives.push_back(objective->GetName().ToUtf8());
}
bool CTestStandDriver::HasAutofocus() {
    Record("HasAutofocus");
    return m_autofocus;
}
void CTestStandDriver::StartAutofocus(LONG samples) {
    Record("StartAutofocus", samples);
}
bool CTestStandDriver::IsTurretMover() {
    Record("IsTurretMover");
    return false;
}
bool CTestStandDriver::HasStandError() {
    return m_standError;
}
void CTestStandDriver::SetStopOnStandError(bool stop) {
    Record("SetStopOnStandError", stop);
}
void CTestStandDriver::SetComponentsOffline(bool offline) {
    Record("SetComponentsOffline", offline);
}
void CTestStandDriver::PrepareForScan() {
    Record("PrepareForScan");
}
bool CTestStandDriver::HasContrastSubModes() {
    return m_subModes;
}
void CTestStandDriver::RefreshState() {
    Record("RefreshState");
}
bool CTestStandDriver::IsInScanState() {
    return m_inScanState;
}
bool CTestStandDriver::GetContrastSubModes(CMicCS_SubModesArray* modes, bool transmitted) {
    *modes = transmitted ? m_transmitted : m_reflected;
    return m_subModes;
}

// Turret.
LONG CTestTurretDriver::GetHoleCount() {
    return m_holes;
}
void CTestTurretDriver::SetPosition(LONG hole) {
    Record("SetPosition", hole);
    m_position = hole;
}
LONG CTestTurretDriver::GetPosition() {
    return m_position;
}
bool CTestTurretDriver::IsManual() {
    return m_manual;
}
LONG CTestTurretDriver::GetTurretId() {
    return m_identity;
}
void CTestTurretDriver::SetHoleObjective(LONG hole, CObjective* objective) {
    Record("SetHoleObjective", hole, objective ? objective->GetName() : CString(L"none"));
}
LONG CTestTurretDriver::GetParfocality(LONG hole) {
    Record("GetParfocality", hole);
    return -1;
}
void CTestTurretDriver::SetParfocality(LONG value, LONG hole) {
    Record("SetParfocality", value, hole);
}
LONG CTestTurretDriver::GetFocusLowering(LONG hole) {
    Record("GetFocusLowering", hole);
    return -1;
}
void CTestTurretDriver::SetFocusLowering(LONG value, LONG hole) {
    Record("SetFocusLowering", value, hole);
}
bool CTestTurretDriver::HasHomePosition() {
    return false;
}
void CTestTurretDriver::SetLampManagement(bool on) {
    Record("SetLampManagement", on);
    m_lamp = on;
}
bool CTestTurretDriver::GetLampManagement() {
    return m_lamp;
}
bool CTestTurretDriver::HasLampManagement() {
    return true;
}
bool CTestTurretDriver::SetLampAdjustOnMove(bool on) {
    Record("SetLampAdjustOnMove", on);
    return true;
}
bool CTestTurretDriver::HasDipIn() {
    return true;
}
bool CTestTurretDriver::SetDipIn(LONG hole, LONG value) {
    Record("SetDipIn", hole, value);
    return true;
}
LONG CTestTurretDriver::GetDipIn(LONG hole) {
    Record("GetDipIn", hole);
    return 5;
}

// Components that keep their positions.
LONG CTestPositionedTubeDriver::GetPosition(LONG /*prism*/) {
    return m_port;
}
LONG CTestPositionedTubeDriver::SetPosition(LONG position, LONG prism) {
    Record("Tube SetPosition", position, prism);
    m_port = position;
    return position;
}

LONG CTestPositionedOpticDriver::GetPosition() {
    return m_position;
}
LONG CTestPositionedOpticDriver::SetPosition(LONG position) {
    Record("Optic SetPosition", position);
    m_position = position;
    return position;
}
double CTestPositionedOpticDriver::GetMagnification(LONG position) {
    return position >= 1 && position <= 3 ? m_magnifications[position - 1] : 0.0;
}
LONG CTestPositionedOpticDriver::GetPositionType(LONG position) {
    return position >= 1 && position <= 3 ? m_types[position - 1] : -1;
}
LONG CTestPositionedOpticDriver::GetScanPosition() {
    return m_scanPosition;
}

LONG CTestPositionedFluorescenceDriver::GetShutterPosition() {
    return m_shutter;
}
LONG CTestPositionedFluorescenceDriver::SetShutterPosition(LONG position) {
    Record("Shutter", position);
    m_shutter = position;
    return position;
}
LONG CTestPositionedFluorescenceDriver::GetPosition() {
    return m_cube;
}
LONG CTestPositionedFluorescenceDriver::SetPosition(LONG position) {
    Record("Cube", position);
    m_cube = position;
    return position;
}

LONG CTestPrismDICDriver::GetPositionFromName(const CString& name) {
    Record("GetPositionFromName", name);
    const auto found = m_prisms.find(name.Str());
    return found == m_prisms.end() ? -1 : found->second;
}

LONG CTestWatchedZDriveDriver::GetPosition() {
    {
        std::lock_guard lock(m_lock);
        ++m_reads;
    }
    m_read.notify_all();
    return m_position;
}

LONG CTestWatchedZDriveDriver::MoveFocusLowering(bool lower) {
    Record("MoveFocusLowering", lower);
    return lower ? m_lowering : 1;
}

bool CTestWatchedZDriveDriver::WaitForReads(int reads, std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_lock);
    return m_read.wait_for(lock, timeout, [&] { return m_reads >= reads; });
}

int CTestWatchedZDriveDriver::Reads() {
    std::lock_guard lock(m_lock);
    return m_reads;
}
