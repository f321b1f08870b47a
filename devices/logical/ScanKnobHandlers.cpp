/*
 * Turns knob counts into moves of the pinhole, the zoom, the two scan phases, the scan field
 * rotation and the panning, and fills the records that describe them. Attach looks the device up
 * and, except for panning, takes over its limits; a turn then reads the device value, steps it and
 * writes it back, while the conversion methods translate between device and physical units. No
 * handler stores a device pointer: it is fetched again on each use, and a missing device makes the
 * call do nothing or give 0. A turn has an effect only while m_bActive is set, so Attach has to
 * come first.
 */
#include "devices/logical/ScanKnobHandlers.h"

#include "automation/core/HardwareFace.h"
#include "automation/core/MicroscopeFace.h"
#include "automation/core/PinholeFace.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Rotator.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "jobs/core/ModelScannerFace.h"

namespace {

// A value in metres below 1 in the largest of mm, µm, nm and pm that makes it at least 1 (pm in any
// case), with the scale that gives it.
void AutoScaleMetres(double& value, CString& unit, double& scale) {
    if (unit != L"m" || value >= 1.0)
        return;
    // Runs from the largest unit to the smallest, because the loop stops at the first one that
    // brings the value to 1 or more; in another order a larger fitting unit would be passed over.
    static const std::pair<const wchar_t*, double> kUnits[] = {
        {L"mm", 1e3}, {L"µm", 1e6}, {L"nm", 1e9}, {L"pm", 1e12}};
    // Each factor applies to the original metres, not to the last product: 0.00005 m is tried as
    // 0.05 mm, then as 50 µm, where the loop ends with a scale of 1e6.
    const double metres = value;
    for (const auto& [name, factor] : kUnits) {
        value = metres * factor;
        unit = name;
        scale = factor;
        // A value of 0 or less never passes this test, so it leaves the loop in pm with a scale of
        // 1e12.
        if (value >= 1.0)
            return;
    }
}

CModelScannerFace* Scanner() {
    return CModelScannerFace::Get();
}

CModelHardwareFace* Hardware() {
    return CModelHardwareFace::Get();
}

// Treats a rotator that is not initialised like a missing one, so attaching, records and
// conversions need a single null test.
CRotator* InitializedRotator() {
    CRotator* rotator = GetRotator();
    return rotator && rotator->IsInitialized() ? rotator : nullptr;
}

} // namespace

CEvtH_Pinhole::CEvtH_Pinhole() : CSpanScaledHandler(L"CEvtH_Pinhole", L"Pinhole", 5, s_carry) {}

// Null when the hardware model or its pinhole model is missing. A model alone does not mean that
// there is a pinhole, which Attach and GetValueRecord ask separately through IsAvailable.
CPinholeFace* CEvtH_Pinhole::Pinhole() const {
    CModelHardwareFace* hardware = CModelHardwareFace::Get();
    return hardware ? hardware->GetPinhole() : nullptr;
}

bool CEvtH_Pinhole::Attach() {
    CPinholeFace* pinhole = Pinhole();
    if (!pinhole || !pinhole->IsAvailable())
        return Detach();
    return AttachLimits(pinhole->GetPinholeDevMin(), pinhole->GetPinholeDevMax(),
                        pinhole->GetPinholeDevSpan());
}

void CEvtH_Pinhole::OnKnobTurned(LONG count, LONG range, LONG) {
    CPinholeFace* pinhole = m_bActive ? Pinhole() : nullptr;
    if (!pinhole)
        return;
    // The signed step goes in with a reader and a writer for the position. Both lambdas hold the
    // local pointer by reference, so they are valid only until this method returns and must not be
    // stored.
    StepBy(
        m_nStep * count, range, [&] { return pinhole->GetPinholePosition(); },
        [&](LONG value) { pinhole->SetPinholePosition(value, true); });
}

void CEvtH_Pinhole::GetValueRecord(KnobValueRecord& record) {
    CPinholeFace* pinhole = Pinhole();
    if (!pinhole || !pinhole->IsAvailable())
        return;
    record.Unit = pinhole->GetUnitText();
    // The limits are the handler's own and are not read from the device again, as the zoom, phase
    // and rotation handlers do, so the record relies on an earlier Attach.
    record.LowLimit = m_nLow;
    record.HighLimit = m_nHigh;
    record.Span = m_nSpan;
    record.Current = pinhole->GetPinholePosition();
    // The plain device value without decimals stands for any unit other than the two handled
    // below.
    record.Physical = record.Current;
    record.ValueText = ValueText(record.Physical, 0);
    if (record.Unit == L"m") {
        record.Physical = pinhole->ToPhysical(record.Current);
        // Changes the unit text along with the value and leaves the scale in m_dScale, where
        // DeviceToPhysical and PhysicalToDevice pick it up.
        AutoScaleMetres(record.Physical, record.Unit, m_dScale);
        record.ValueText = ValueText(record.Physical, 2);
    }
    if (record.Unit == L"P AU") {
        CModelHardwareFace* hardware = CModelHardwareFace::Get();
        CMicroscopeFace* microscope = hardware ? hardware->GetMicroscope() : nullptr;
        // Any link of this chain may be missing. The physical value is then 0, and only the text
        // shows that it is not a real reading.
        const CObjective* objective = microscope ? microscope->GetCurrentObjective() : nullptr;
        record.Physical = objective ? pinhole->ToAiryUnits(record.Current, objective) : 0.0;
        record.ValueText = objective ? ValueText(record.Physical, 2) : CString(L"---");
    }
    FillShownRecord(record, kValueSliderControl);
}

// Takes only the device value; the physical value and the text in the record are ignored, as in
// the other handlers.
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
    // Undoes the display scale before the pinhole converts: 50 at a scale of 1e6 goes in as
    // 0.00005 m.
    return pinhole ? pinhole->FromPhysical(value / m_dScale) : 0;
}

CEvtH_Zoom::CEvtH_Zoom() : CSpanScaledHandler(L"CEvtH_Zoom", L"Zoom", 5, s_carry) {}

bool CEvtH_Zoom::Attach() {
    CModelScannerFace* scanner = Scanner();
    if (!scanner)
        return Detach();
    // The limits go in swapped because the device value falls as the zoom rises. The span counts
    // both ends: with 100 at the largest zoom and 4000 at the smallest it is 4000 - 100 + 1 =
    // 3901.
    return AttachLimits(scanner->GetZoomMax(), scanner->GetZoomMin(),
                        scanner->GetZoomMin() - scanner->GetZoomMax() + 1);
}

void CEvtH_Zoom::OnKnobTurned(LONG count, LONG range, LONG) {
    CModelScannerFace* scanner = m_bActive ? Scanner() : nullptr;
    if (!scanner)
        return;
    // The sign is turned round, so a step of 10 and a count of 3 ask for -30 device units before
    // StepBy applies the range.
    StepBy(
        -(m_nStep * count), range, [&] { return scanner->GetZoom(); },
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
    record.ValueText = ValueText(record.Physical, 2);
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

CEvtH_Phase::CEvtH_Phase() : CSpanScaledHandler(L"CEvtH_Phase", L"Phase", 5, s_carry) {}

bool CEvtH_Phase::Attach() {
    const CScanCtrlUnit* unit = GetScanCtrlUnit();
    if (!unit)
        return Detach();
    return AttachLimits(unit->GetPhaseDevMin(), unit->GetPhaseDevMax(), unit->GetPhaseRangeSize());
}

void CEvtH_Phase::OnKnobTurned(LONG count, LONG range, LONG) {
    // Attach asked only for the scan control unit, while the value is read and written through the
    // hardware model, which therefore needs its own null test.
    CModelHardwareFace* hardware = m_bActive ? Hardware() : nullptr;
    if (!hardware)
        return;
    StepBy(
        m_nStep * count, range, [&] { return hardware->GetPhaseDev(); },
        [&](LONG value) { hardware->SetPhaseDev(value, true); });
}

void CEvtH_Phase::GetValueRecord(KnobValueRecord& record) {
    const CModelHardwareFace* hardware = Hardware();
    if (!hardware)
        return;
    record.LowLimit = hardware->GetPhaseDevMin();
    record.HighLimit = hardware->GetPhaseDevMax();
    record.Span = hardware->GetPhaseStepCount();
    record.Current = hardware->GetPhaseDev();
    // Value, limits and unit text come from the hardware model here, whereas DeviceToPhysical and
    // PhysicalToDevice convert at the scan control unit. A change to how the phase is displayed
    // has to keep both in step.
    record.Physical = hardware->PhaseToUnits(record.Current);
    record.ValueText = ValueText(record.Physical, 2);
    record.Unit = hardware->GetPhaseUnit();
    FillShownRecord(record, kValueSliderControl);
}

void CEvtH_Phase::SetValueFromRecord(const KnobValueRecord& record) {
    if (CModelHardwareFace* hardware = Hardware())
        hardware->SetPhaseDev(record.Current, true);
}

double CEvtH_Phase::DeviceToPhysical(LONG value) const {
    const CScanCtrlUnit* unit = GetScanCtrlUnit();
    return unit ? unit->PhaseToDisplay(value) : 0.0;
}

LONG CEvtH_Phase::PhysicalToDevice(double value) const {
    const CScanCtrlUnit* unit = GetScanCtrlUnit();
    return unit ? unit->DisplayToPhase(value) : 0;
}

CEvtH_PhaseY::CEvtH_PhaseY() : CSpanScaledHandler(L"CEvtH_PhaseY", L"PhaseY", 5, s_carry) {}

bool CEvtH_PhaseY::Attach() {
    const CScanCtrlUnit* unit = GetScanCtrlUnit();
    if (!unit)
        return Detach();
    return AttachLimits(unit->GetPhaseYDevMin(), unit->GetPhaseYDevMax(), unit->GetPhaseYRangeSize());
}

void CEvtH_PhaseY::OnKnobTurned(LONG count, LONG range, LONG) {
    // Unlike the x phase, a turn works on the scan control unit directly and needs no hardware
    // model.
    CScanCtrlUnit* unit = m_bActive ? GetScanCtrlUnit() : nullptr;
    if (!unit)
        return;
    StepBy(
        m_nStep * count, range, [&] { return unit->GetPhaseY(); },
        [&](LONG value) { unit->SetPhaseY(value, true); });
}

void CEvtH_PhaseY::GetValueRecord(KnobValueRecord& record) {
    const CScanCtrlUnit* unit = GetScanCtrlUnit();
    if (!unit)
        return;
    record.LowLimit = unit->GetPhaseYDevMin();
    record.HighLimit = unit->GetPhaseYDevMax();
    record.Span = unit->GetPhaseYRangeSize();
    record.Current = unit->GetPhaseY();
    record.Physical = unit->PhaseYToDisplay(record.Current);
    record.ValueText = ValueText(record.Physical, 2);
    record.Unit = unit->GetPhaseYUnit();
    FillShownRecord(record, kValueSliderControl);
}

void CEvtH_PhaseY::SetValueFromRecord(const KnobValueRecord& record) {
    if (CModelHardwareFace* hardware = Hardware())
        hardware->SetPhaseYDev(record.Current, true);
}

double CEvtH_PhaseY::DeviceToPhysical(LONG value) const {
    const CScanCtrlUnit* unit = GetScanCtrlUnit();
    return unit ? unit->PhaseYToDisplay(value) : 0.0;
}

LONG CEvtH_PhaseY::PhysicalToDevice(double value) const {
    const CScanCtrlUnit* unit = GetScanCtrlUnit();
    return unit ? unit->DisplayToPhaseY(value) : 0;
}

CEvtH_Rotator::CEvtH_Rotator() : CSpanScaledHandler(L"CEvtH_Rotator", L"Scan Field Rotation", 50, s_carry) {}

bool CEvtH_Rotator::Attach() {
    const CRotator* rotator = InitializedRotator();
    if (!rotator)
        return Detach();
    return AttachLimits(rotator->GetDevMin(), rotator->GetDevMax(), rotator->GetDevRange());
}

void CEvtH_Rotator::OnKnobTurned(LONG count, LONG range, LONG) {
    // GetRotator does not test for initialisation; Attach did, and m_bActive stands for its
    // outcome.
    CRotator* rotator = m_bActive ? GetRotator() : nullptr;
    if (!rotator)
        return;
    StepBy(
        m_nStep * count, range, [&] { return rotator->GetDevPosition(); },
        [&](LONG value) { rotator->SetDevPosition(value, true); });
}

void CEvtH_Rotator::GetValueRecord(KnobValueRecord& record) {
    const CRotator* rotator = InitializedRotator();
    if (!rotator)
        return;
    record.LowLimit = rotator->GetDevMin();
    record.HighLimit = rotator->GetDevMax();
    record.Span = record.HighLimit - record.LowLimit;
    record.Current = rotator->GetDevPosition();
    record.Physical = rotator->DevToPhysicalAngle(record.Current);
    record.ValueText = ValueText(record.Physical, 1);
    record.Unit = rotator->GetAngleUnit();
    FillShownRecord(record, kValueSliderControl);
}

void CEvtH_Rotator::SetValueFromRecord(const KnobValueRecord& record) {
    // Goes through the hardware model, while a turn writes to the rotator itself.
    if (CModelHardwareFace* hardware = Hardware())
        hardware->SetRotationAngleDev(record.Current);
}

double CEvtH_Rotator::DeviceToPhysical(LONG value) const {
    const CRotator* rotator = InitializedRotator();
    return rotator ? rotator->DevToPhysicalAngle(value) : 0.0;
}

LONG CEvtH_Rotator::PhysicalToDevice(double value) const {
    const CRotator* rotator = InitializedRotator();
    return rotator ? rotator->PhysicalToDevAngle(value) : 0;
}

// The carry is a reference to the static member of the derived class, so it outlives the handler.
// All handlers of one direction share it, while horizontal and vertical panning keep separate
// remainders.
CEvtH_Panning::CEvtH_Panning(const wchar_t* className, const wchar_t* name, const SAxis& axis, double& carry)
    : CEventHandlerBase(className, name), m_axis(axis), m_carry(carry) {
    // An inherited member, so it can only be set in the body and not in the initialiser list.
    m_nStepIndex = 0;
}

bool CEvtH_Panning::Attach() {
    // Panning has no limits to take over, so the presence of a scanner model alone decides.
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
    // Keeps the division below from dividing by zero when the scan format is not known; one step
    // then counts as the full 100.
    if (pixels <= 0)
        pixels = 1;
    // One step is the share of a single pixel: with 512 pixels it is 0.1953125, and three steps
    // move by 0.5859375.
    const double amount = 100.0 / double(pixels);
    const LONG n = FractionalSteps(m_nStep, count, range, m_carry);
    // The direction code carries the sign and the distance stays positive, so n = -3 moves
    // backward by 3 * amount. With n at 0 nothing moves.
    if (n > 0)
        scanner->MoveInDirection(m_axis.forward, n * amount);
    else if (n < 0)
        scanner->MoveInDirection(m_axis.backward, -n * amount);
}

void CEvtH_Panning::GetValueRecord(KnobValueRecord& record) {
    // Panning has no value to show, so only the kind of control is passed on and this method sets
    // no limits, value or text.
    FillShownRecord(record, m_axis.controlKind);
}

// The braces fill SAxis in member order: pixels are taken from x, direction 1 serves a positive n
// and direction 2 a negative one.
CEvtH_PanningHorizontal::CEvtH_PanningHorizontal()
    : CEvtH_Panning(L"CEvtH_PanningHorizontal", L"Panning (horiz.)", {true, 1, 2, kHorizontalPanningControl},
                    s_carry) {}

// Pixels are taken from y, with direction 4 for a positive n and 8 for a negative one.
CEvtH_PanningVertical::CEvtH_PanningVertical()
    : CEvtH_Panning(L"CEvtH_PanningVertical", L"Panning (vert.)", {false, 4, 8, kVerticalPanningControl},
                    s_carry) {}
