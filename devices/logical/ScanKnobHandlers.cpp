#include "devices/logical/ScanKnobHandlers.h"

#include "automation/core/HardwareFace.h"
#include "automation/core/MicroscopeFace.h"
#include "automation/core/PinholeFace.h"
#include "jobs/core/ModelScannerFace.h"

#include <fmt/format.h>

namespace {

CString Formatted(double value, int decimals) {
    return CString(fmt::format("{:.{}f} ", value, decimals).c_str());
}

// A value in metres below 1 in the largest of mm, µm, nm and pm that makes it at least 1 (pm in any
// case), with the scale that gives it.
void AutoScaleMetres(double& value, CString& unit, double& scale) {
    if (unit != L"m" || value >= 1.0)
        return;
    static const std::pair<const wchar_t*, double> kUnits[] = {
        {L"mm", 1e3}, {L"µm", 1e6}, {L"nm", 1e9}, {L"pm", 1e12}};
    const double metres = value;
    for (const auto& [name, factor] : kUnits) {
        value = metres * factor;
        unit = name;
        scale = factor;
        if (value >= 1.0)
            return;
    }
}

CModelScannerFace* Scanner() {
    return CModelScannerFace::Get();
}

} // namespace

CEvtH_Pinhole::CEvtH_Pinhole() : CEventHandlerBase(L"CEvtH_Pinhole", L"Pinhole") {}

CPinholeFace* CEvtH_Pinhole::Pinhole() const {
    CModelHardwareFace* hardware = CModelHardwareFace::Get();
    return hardware ? hardware->GetPinhole() : nullptr;
}

bool CEvtH_Pinhole::Attach() {
    CPinholeFace* pinhole = Pinhole();
    m_bActive = pinhole && pinhole->IsAvailable();
    if (!m_bActive)
        return false;
    m_nLow = pinhole->GetPinholeDevMin();
    m_nHigh = pinhole->GetPinholeDevMax();
    m_nSpan = pinhole->GetPinholeDevSpan();
    AttachToTable(m_ownTable);
    return true;
}

void CEvtH_Pinhole::OnKnobTurned(LONG count, LONG range, LONG) {
    CPinholeFace* pinhole = m_bActive ? Pinhole() : nullptr;
    if (!pinhole)
        return;
    StepSpanScaled(
        m_nStep * count, range, m_nSpan, s_carry, m_nLow, m_nHigh,
        [&] { return pinhole->GetPinholePosition(); },
        [&](LONG value) { pinhole->SetPinholePosition(value, true); });
}

void CEvtH_Pinhole::GetValueRecord(KnobValueRecord& record) {
    CPinholeFace* pinhole = Pinhole();
    if (!pinhole || !pinhole->IsAvailable())
        return;
    record.Unit = pinhole->GetUnitText();
    record.LowLimit = m_nLow;
    record.HighLimit = m_nHigh;
    record.Span = m_nSpan;
    record.Current = pinhole->GetPinholePosition();
    record.Physical = record.Current;
    record.ValueText = Formatted(record.Physical, 0);
    if (record.Unit == L"m") {
        record.Physical = pinhole->ToPhysical(record.Current);
        AutoScaleMetres(record.Physical, record.Unit, m_dScale);
        record.ValueText = Formatted(record.Physical, 2);
    }
    if (record.Unit == L"P AU") {
        CModelHardwareFace* hardware = CModelHardwareFace::Get();
        CMicroscopeFace* microscope = hardware ? hardware->GetMicroscope() : nullptr;
        const CObjective* objective = microscope ? microscope->GetCurrentObjective() : nullptr;
        record.Physical = objective ? pinhole->ToAiryUnits(record.Current, objective) : 0.0;
        record.ValueText = objective ? Formatted(record.Physical, 2) : CString(L"---");
    }
    FillShownRecord(record, kValueSliderControl);
}

void CEvtH_Pinhole::SetValueFromRecord(const KnobValueRecord& record) {
    if (CPinholeFace* pinhole = Pinhole())
        pinhole->SetPosition(record.Current);
}

double CEvtH_Pinhole::DeviceToPhysical(LONG value) const {
    CPinholeFace* pinhole = Pinhole();
    return pinhole ? pinhole->ToPhysical(value) * m_dScale : 0.0;
}

LONG CEvtH_Pinhole::PhysicalToDevice(double value) const {
    CPinholeFace* pinhole = Pinhole();
    return pinhole ? pinhole->FromPhysical(value / m_dScale) : 0;
}

CEvtH_Zoom::CEvtH_Zoom() : CEventHandlerBase(L"CEvtH_Zoom", L"Zoom") {}

bool CEvtH_Zoom::Attach() {
    CModelScannerFace* scanner = Scanner();
    m_bActive = scanner != nullptr;
    if (!m_bActive)
        return false;
    m_nLow = scanner->GetZoomMax();
    m_nHigh = scanner->GetZoomMin();
    m_nSpan = m_nHigh - m_nLow + 1;
    AttachToTable(m_ownTable);
    return true;
}

void CEvtH_Zoom::OnKnobTurned(LONG count, LONG range, LONG) {
    CModelScannerFace* scanner = m_bActive ? Scanner() : nullptr;
    if (!scanner)
        return;
    StepSpanScaled(
        -(m_nStep * count), range, m_nSpan, s_carry, m_nLow, m_nHigh, [&] { return scanner->GetZoom(); },
        [&](LONG value) { scanner->SetZoom(value); });
}

void CEvtH_Zoom::GetValueRecord(KnobValueRecord& record) {
    CModelScannerFace* scanner = Scanner();
    if (!scanner)
        return;
    record.LowLimit = scanner->GetZoomMin();
    record.HighLimit = scanner->GetZoomMax();
    record.Span = record.HighLimit - record.LowLimit + 1;
    record.Current = scanner->GetZoom();
    record.Physical = scanner->ZoomToFactor(record.Current);
    record.ValueText = Formatted(record.Physical, 2);
    record.Unit = CString();
    FillShownRecord(record, kZoomControl);
}

void CEvtH_Zoom::SetValueFromRecord(const KnobValueRecord& record) {
    if (CModelScannerFace* scanner = Scanner())
        scanner->SetZoom(record.Current);
}

double CEvtH_Zoom::DeviceToPhysical(LONG value) const {
    CModelScannerFace* scanner = Scanner();
    return scanner ? scanner->ZoomToFactor(value) : 0.0;
}

LONG CEvtH_Zoom::PhysicalToDevice(double value) const {
    CModelScannerFace* scanner = Scanner();
    return scanner ? scanner->FactorToZoom(value) : 0;
}

CEvtH_Panning::CEvtH_Panning(const wchar_t* className, const wchar_t* name, const SAxis& axis, double& carry)
    : CEventHandlerBase(className, name), m_axis(axis), m_carry(carry) {
    m_nStepIndex = 0;
}

bool CEvtH_Panning::Attach() {
    m_bActive = Scanner() != nullptr;
    return m_bActive;
}

void CEvtH_Panning::OnKnobTurned(LONG count, LONG range, LONG) {
    CModelScannerFace* scanner = m_bActive ? Scanner() : nullptr;
    if (!scanner)
        return;
    LONG x = 0;
    LONG y = 0;
    scanner->GetScanFormat(x, y);
    LONG pixels = m_axis.horizontal ? x : y;
    if (pixels <= 0)
        pixels = 1;
    const double amount = 100.0 / double(pixels);
    const LONG n = FractionalSteps(m_nStep, count, range, m_carry);
    if (n > 0)
        scanner->MoveInDirection(m_axis.forward, n * amount);
    else if (n < 0)
        scanner->MoveInDirection(m_axis.backward, -n * amount);
}

void CEvtH_Panning::GetValueRecord(KnobValueRecord& record) {
    FillShownRecord(record, m_axis.controlKind);
}

CEvtH_PanningHorizontal::CEvtH_PanningHorizontal()
    : CEvtH_Panning(L"CEvtH_PanningHorizontal", L"Panning (horiz.)", {true, 1, 2, kHorizontalPanningControl},
                    s_carry) {}

CEvtH_PanningVertical::CEvtH_PanningVertical()
    : CEvtH_Panning(L"CEvtH_PanningVertical", L"Panning (vert.)", {false, 4, 8, kVerticalPanningControl},
                    s_carry) {}
