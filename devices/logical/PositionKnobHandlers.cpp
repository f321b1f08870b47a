#include "devices/logical/PositionKnobHandlers.h"

#include "jobs/core/ModelScannerFace.h"

#include <fmt/format.h>

namespace {

constexpr LONG kGalvoMode = 1;
constexpr LONG kZWideMode = 2;
constexpr double kMicrometresPerMetre = 1000000.0;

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
    record.ValueText = CString(fmt::format("{:.2f} ", record.Physical).c_str());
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
    LONG device = scanner->SetZPosition(value / kMicrometresPerMetre);
    if (m_nZUseMode == kZWideMode && device < 0)
        --device;
    return device;
}

void CEvtH_ZPosition::MoveBy(LONG value) {
    if (CModelScannerFace* scanner = Scanner())
        scanner->MoveZ(value, 0);
}
