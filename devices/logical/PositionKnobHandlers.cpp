#include "devices/logical/PositionKnobHandlers.h"

#include "automation/core/HardwareFace.h"
#include "automation/core/MicroscopeFace.h"
#include "automation/core/StageFace.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/DrvStageDevices.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/XYZStage.h"
#include "devices/logical/ZDriveActuator.h"
#include "jobs/core/ModelScannerFace.h"

namespace {

constexpr LONG kGalvoMode = 1;
constexpr LONG kZWideMode = 2;
constexpr double kMicrometresPerMetre = 1000000.0;

CMicroscopeStand* InitializedStand() {
    CMicroscopeStand* stand = GetMicroscopeStand();
    return stand && stand->IsInitialized() ? stand : nullptr;
}

CZDriveActuator* ZWideDrive() {
    CMicroscopeStand* stand = InitializedStand();
    return stand ? stand->GetZDrive() : nullptr;
}

CXYZStage* Stage() {
    CMicroscopeStand* stand = InitializedStand();
    return stand ? stand->GetStage() : nullptr;
}

// A device value for a physical one, one lower below 0.
LONG RoundedDown(LONG device) {
    return device < 0 ? device - 1 : device;
}

} // namespace

CEvtH_ZPosition::CEvtH_ZPosition() : CEventHandlerBase(L"CEvtH_ZPosition", L"Z Position") {}

CModelScannerFace* CEvtH_ZPosition::Scanner() const {
    return CModelScannerFace::Get();
}

bool CEvtH_ZPosition::Attach() {
    m_bActive = true;
    CModelScannerFace* scanner = Scanner();
    if (!scanner || !scanner->IsZPositioningAvailable())
        return true;
    m_nZLow = scanner->GetZDevMin();
    m_nZHigh = scanner->GetZDevMax();
    m_nZSpan = scanner->GetZDevSpan();
    LONG mode = scanner->GetZUseMode();
    if (scanner->IsXTScan() && mode == kZWideMode)
        mode = kGalvoMode;
    if (mode == kZWideMode && m_nZUseMode == kGalvoMode)
        m_nStepMode1 = m_nStep;
    if (mode == kGalvoMode && m_nZUseMode == kZWideMode)
        m_nStepMode2 = m_nStep;
    m_nZUseMode = mode;

    const CPanelBoxSelectivityArray* source = scanner->GetZStepTable();
    if (!source)
        return true;
    CopyTable(*source);
    m_nStep = source->GetDefaultSteps();
    const LONG remembered = m_nZUseMode == kZWideMode ? m_nStepMode2 : m_nStepMode1;
    if (remembered > 0) {
        m_nStep = remembered;
        m_nStepIndex = -1;
    }
    LONG others = -1;
    for (LONG index = 0; index < m_table.GetSize(); ++index) {
        const StructSelectivity& entry = m_table.GetAt(index);
        if (entry.steps == m_nStep) {
            m_nStepIndex = index;
            return true;
        }
        if (CPanelBoxSelectivityArray::IsOthers(entry.text))
            others = index;
    }
    if (m_nStepIndex < 0 && others > 0) {
        m_nStepIndex = others;
        m_table.SetAt(others, {m_table.OthersText(m_nStep), m_nStep});
    }
    return true;
}

void CEvtH_ZPosition::CopyTable(const CPanelBoxSelectivityArray& source) {
    m_table.RemoveAll();
    m_table.SetUnit(source.GetUnit());
    m_table.SetValuePerStep(source.GetValuePerStep());
    m_table.SetMinSteps(source.GetMinSteps());
    m_table.SetMaxSteps(source.GetMaxSteps());
    for (LONG index = 0; index < source.GetSize(); ++index)
        if (!CPanelBoxSelectivityArray::IsAutomatic(source.GetAt(index).text))
            m_table.AddSelectivity(source.GetAt(index));
}

void CEvtH_ZPosition::TakeEntry(LONG index, LONG steps) {
    m_nStepIndex = index;
    const StructSelectivity entry = m_table.GetAt(index);
    if (CPanelBoxSelectivityArray::IsOthers(entry.text) && steps >= m_table.GetMinSteps() &&
        steps <= m_table.GetMaxSteps()) {
        m_nStep = steps;
        if (steps != entry.steps)
            m_table.SetAt(index, {m_table.OthersText(steps), steps});
    } else {
        m_nStep = entry.steps;
    }
}

bool CEvtH_ZPosition::SelectStep(LONG index, LONG steps) {
    if (index < 0 || index >= m_table.GetSize())
        return false;
    TakeEntry(index, steps);
    if (m_nZUseMode == kGalvoMode) {
        m_nIndexMode1 = m_nStepIndex;
        m_nStepMode1 = m_nStep;
    } else if (m_nZUseMode == kZWideMode) {
        m_nIndexMode2 = m_nStepIndex;
        m_nStepMode2 = m_nStep;
    }
    return true;
}

bool CEvtH_ZPosition::GetStepSetting(LONG setting, LONG& index, LONG& steps) const {
    if (setting != 1 && setting != 2)
        return false;
    index = setting == 1 ? m_nIndexMode1 : m_nIndexMode2;
    steps = setting == 1 ? m_nStepMode1 : m_nStepMode2;
    return true;
}

bool CEvtH_ZPosition::SetStepSetting(LONG setting, LONG index, LONG steps) {
    if (setting != 1 && setting != 2)
        return false;
    (setting == 1 ? m_nIndexMode1 : m_nIndexMode2) = index;
    (setting == 1 ? m_nStepMode1 : m_nStepMode2) = steps;
    if (m_nZUseMode == setting)
        SelectStep(index, steps);
    return true;
}

void CEvtH_ZPosition::OnKnobTurned(LONG count, LONG range, LONG) {
    CModelScannerFace* scanner = m_bActive ? Scanner() : nullptr;
    if (!scanner || !scanner->IsZPositioningAvailable())
        return;
    LONG n = FractionalSteps(m_nStep, count, range, s_carry);
    if (n == 0)
        return;
    if (m_nZUseMode != kGalvoMode) {
        scanner->MoveZ(n, 0);
        return;
    }
    const LONG current = scanner->QueryZPositioner();
    LONG target = current + n;
    if (target > m_nZHigh) {
        n = m_nZHigh - current;
        target = m_nZHigh;
    }
    if (target < m_nZLow) {
        n = m_nZLow - current;
        target = m_nZLow;
    }
    scanner->MoveZ(n, 1);
    m_nLastTarget = target;
    SignalLimits(target, m_nZLow, m_nZHigh);
}

void CEvtH_ZPosition::GetValueRecord(KnobValueRecord& record) {
    CModelScannerFace* scanner = Scanner();
    if (!scanner)
        return;
    record.LowLimit = scanner->GetZDevMin();
    record.HighLimit = scanner->GetZDevMax();
    record.Span = scanner->GetZDevSpan();
    record.Current = scanner->QueryZPositioner();
    record.Physical = scanner->GetZPosition(record.Current) * kMicrometresPerMetre;
    record.ValueText = ValueText(record.Physical, 2);
    record.Unit = L"µm";
    FillShownRecord(record, m_nZUseMode == kGalvoMode ? kValueSliderControl : kZWideControl);
}

void CEvtH_ZPosition::SetValueFromRecord(const KnobValueRecord& record) {
    if (CModelScannerFace* scanner = Scanner())
        scanner->SetPosition(record.Current);
}

double CEvtH_ZPosition::DeviceToPhysical(LONG value) const {
    CModelScannerFace* scanner = Scanner();
    return scanner ? scanner->GetZPosition(value) * kMicrometresPerMetre : 0.0;
}

LONG CEvtH_ZPosition::PhysicalToDevice(double value) const {
    CModelScannerFace* scanner = Scanner();
    if (!scanner)
        return 0;
    const LONG device = scanner->SetZPosition(value / kMicrometresPerMetre);
    return m_nZUseMode == kZWideMode ? RoundedDown(device) : device;
}

void CEvtH_ZPosition::MoveBy(LONG value) {
    if (CModelScannerFace* scanner = Scanner())
        scanner->MoveZ(value, 0);
}

CEvtH_ZDrive::CEvtH_ZDrive() : CEventHandlerBase(L"CEvtH_ZDrive", L"Z Wide Position") {
    m_nThreshold = 100;
}

bool CEvtH_ZDrive::Attach() {
    m_bActive = ZWideDrive() != nullptr;
    if (!m_bActive)
        return false;
    const CPanelBoxSelectivityArray* table = GetStepTable();
    for (LONG index = table->GetSize() - 1; index > 0; --index)
        if (CPanelBoxSelectivityArray::IsAutomatic(table->GetAt(index).text)) {
            m_bAutomatic = true;
            m_nStepIndex = index;
            GetStepTable();
            break;
        }
    return true;
}

CPanelBoxSelectivityArray* CEvtH_ZDrive::GetStepTable() {
    CZDriveActuator* drive = m_bActive ? ZWideDrive() : nullptr;
    if (!drive)
        return nullptr;
    CPanelBoxSelectivityArray* table = drive->GetStepTable();
    if (m_bAutomatic && m_nStepIndex >= 0 && m_nStepIndex < table->GetSize())
        m_nStep = table->GetAt(m_nStepIndex).steps;
    return table;
}

bool CEvtH_ZDrive::SelectStep(LONG index, LONG steps) {
    const CPanelBoxSelectivityArray* table = GetStepTable();
    if (!SelectTableEntry(table, index, steps))
        return false;
    m_bAutomatic = CPanelBoxSelectivityArray::IsAutomatic(table->GetAt(index).text);
    return true;
}

void CEvtH_ZDrive::OnKnobTurned(LONG count, LONG range, LONG) {
    CZDriveActuator* drive = m_bActive ? ZWideDrive() : nullptr;
    if (!drive)
        return;
    const LONG n = FractionalSteps(m_nStep, count, range, s_carry);
    if (n != 0)
        drive->MoveRelative(n, false);
}

void CEvtH_ZDrive::GetValueRecord(KnobValueRecord& record) {
    const CZDriveActuator* drive = ZWideDrive();
    if (!drive)
        return;
    record.LowLimit = drive->GetMinPosition();
    record.HighLimit = drive->GetMaxPosition();
    record.Span = drive->GetRange();
    record.Current = ClampToLimits(drive->GetPosition(), record.LowLimit, record.HighLimit);
    record.Physical = DeviceToPhysical(record.Current);
    record.ValueText = ValueText(record.Physical, 2);
    record.Unit = L"µm";
    FillShownRecord(record, kZWideControl);
}

void CEvtH_ZDrive::SetValueFromRecord(const KnobValueRecord& record) {
    if (CZDriveActuator* drive = ZWideDrive())
        drive->SetPosition(record.Current, true, false, true);
}

double CEvtH_ZDrive::DeviceToPhysical(LONG value) const {
    const CZDriveActuator* drive = ZWideDrive();
    return drive ? drive->ControlToMicrons(value, true) * kMicrometresPerMetre : 0.0;
}

LONG CEvtH_ZDrive::PhysicalToDevice(double value) const {
    const CZDriveActuator* drive = ZWideDrive();
    return drive ? RoundedDown(drive->MicronsToControl(value / kMicrometresPerMetre)) : 0;
}

void CEvtH_ZDrive::MoveBy(LONG value) {
    if (CZDriveActuator* drive = ZWideDrive())
        drive->MoveRelative(value, false);
}

CEvtH_Stage::CEvtH_Stage(const wchar_t* className, const wchar_t* name, LONG axis, LONG& carry)
    : CSpanScaledHandler(className, name, 500, carry), m_nAxis(axis) {}

LONG& CEvtH_Stage::Component(LONG& x, LONG& y) const {
    return m_nAxis == kStageAxisX ? x : y;
}

bool CEvtH_Stage::Attach() {
    const CXYZStage* stage = Stage();
    if (!stage)
        return Detach();
    LONG low[3] = {};
    LONG high[3] = {};
    LONG span[3] = {};
    stage->GetMinPositionXYZ(low[0], low[1], low[2]);
    stage->GetMaxPositionXYZ(high[0], high[1], high[2]);
    stage->GetRangeXYZ(span[0], span[1], span[2]);
    return AttachLimits(Component(low[0], low[1]), Component(high[0], high[1]), Component(span[0], span[1]));
}

void CEvtH_Stage::MoveAxisTo(CXYZStage& stage, LONG value) const {
    LONG x = 0;
    LONG y = 0;
    LONG z = 0;
    stage.GetPositionXYZ(x, y, z);
    Component(x, y) = value;
    stage.SetPositionXYZ(x, y, z, 0);
}

void CEvtH_Stage::OnKnobTurned(LONG count, LONG range, LONG) {
    CXYZStage* stage = m_bActive ? Stage() : nullptr;
    if (!stage)
        return;
    StepBy(
        m_nStep * count, range,
        [&] {
            LONG x = 0;
            LONG y = 0;
            LONG z = 0;
            stage->GetPositionXYZ(x, y, z);
            return Component(x, y);
        },
        [&](LONG value) { MoveAxisTo(*stage, value); });
}

void CEvtH_Stage::GetValueRecord(KnobValueRecord& record) {
    const CXYZStage* stage = Stage();
    if (!stage)
        return;
    LONG x = 0;
    LONG y = 0;
    LONG z = 0;
    stage->GetMinPositionXYZ(x, y, z);
    record.LowLimit = Component(x, y);
    stage->GetMaxPositionXYZ(x, y, z);
    record.HighLimit = Component(x, y);
    stage->GetPositionXYZ(x, y, z);
    record.Current = Component(x, y);
    record.Unit = L"mm";
    const CModelHardwareFace* hardware = CModelHardwareFace::Get();
    const CMicroscopeFace* microscope = hardware ? hardware->GetMicroscope() : nullptr;
    if (const CStageFace* model = microscope ? microscope->GetStage() : nullptr) {
        record.Unit = model->GetUnitText();
        m_dUnitFactor = model->GetUnitFactor();
    }
    record.Physical = stage->ToPhysical(record.Current, m_nAxis) * m_dUnitFactor;
    static const std::pair<double, int> kDecimalsByFactor[] = {
        {1.0, 4}, {100.0, 2}, {1000.0, 1}, {1000000.0, 0}, {1000000000.0, 0}};
    record.ValueText = CString();
    for (const auto& [factor, decimals] : kDecimalsByFactor)
        if (m_dUnitFactor == factor)
            record.ValueText = ValueText(record.Physical, decimals);
    FillShownRecord(record, kValueSliderControl);
}

void CEvtH_Stage::SetValueFromRecord(const KnobValueRecord& record) {
    if (CXYZStage* stage = Stage())
        MoveAxisTo(*stage, record.Current);
}

double CEvtH_Stage::DeviceToPhysical(LONG value) const {
    const CXYZStage* stage = Stage();
    return stage ? stage->ToPhysical(value, m_nAxis) * m_dUnitFactor : 0.0;
}

LONG CEvtH_Stage::PhysicalToDevice(double value) const {
    const CXYZStage* stage = Stage();
    return stage ? stage->ToDevice(value / m_dUnitFactor, m_nAxis) : 0;
}

CEvtH_StageX::CEvtH_StageX() : CEvtH_Stage(L"CEvtH_StageX", L"X Position (Stage)", kStageAxisX, s_carry) {}

CEvtH_StageY::CEvtH_StageY() : CEvtH_Stage(L"CEvtH_StageY", L"Y Position (Stage)", kStageAxisY, s_carry) {}
