/*
 * Lets a panel knob change the gain or offset of detector channels through the signal model.
 * Attach fetches that model and the limits, step selection sets how much a turn counts, and a turn
 * adds the resulting steps to the current device value, clamps and writes it. The smart variant
 * reuses the single-channel code by pointing the current channel at each shown channel in turn.
 * The current channel is therefore working state that must be set before the base methods run.
 */
#include "devices/logical/DetectorEventHandlers.h"

#include "automation/core/HardwareFace.h"
#include "automation/core/KnobChannelsFace.h"
#include "automation/core/SignalFace.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/ScanPath.h"

namespace {

constexpr LONG kMaskBits = 32;

} // namespace

CEvtH_PMTn::CEvtH_PMTn(const wchar_t* className, const wchar_t* name, LONG channel, EQuantity quantity)
    : CEventHandlerBase(className, name), m_nClassChannel(channel), m_quantity(quantity) {}

bool CEvtH_PMTn::Attach() {
    CModelHardwareFace* hardware = CModelHardwareFace::Get();
    m_signal = hardware ? hardware->GetSignal() : nullptr;
    // Goes back to the channel given at construction. For a smart handler that is channel 1, which
    // holds until its first search replaces it.
    m_nChannel = m_nClassChannel;
    if (!m_signal) {
        m_bActive = false;
        return false;
    }
    // Needs both the signal model and the channel, so it comes after the null test. TurnChannel
    // later clamps to these stored figures and does not query them again.
    ReadLimits();
    m_bActive = true;
    if (CPanelBoxSelectivityArray* table = TableOf(m_quantity))
        AttachToTable(*table);
    return true;
}

void CEvtH_PMTn::ReadLimits() {
    m_nHighVoltageLow = m_signal->GetHighVoltageDevMin(m_nChannel);
    m_nHighVoltageHigh = m_signal->GetHighVoltageDevMax(m_nChannel);
    m_nHighVoltageSpan = m_signal->GetHighVoltageStepCount(m_nChannel);
    m_nOffsetLow = m_signal->GetVideoOffsetDevMin(m_nChannel);
    m_nOffsetHigh = m_signal->GetVideoOffsetDevMax(m_nChannel);
    m_nOffsetSpan = m_signal->GetVideoOffsetStepCount(m_nChannel);
}

CPanelBoxSelectivityArray* CEvtH_PMTn::TableOf(LONG table) const {
    return m_signal ? m_signal->GetDetectionUnitKnobData(table, m_nChannel) : nullptr;
}

CPanelBoxSelectivityArray* CEvtH_PMTn::GetStepTable() {
    return m_bActive ? TableOf(m_quantity) : nullptr;
}

// An index outside the table changes nothing and returns false. The given step count matters only
// for an "others" entry and within the table's minimum and maximum. With an "others" entry of 20
// and limits 1 to 100, 30 selects 30 and rewrites the entry, while 500 falls back to 20 and still
// returns true.
bool CEvtH_PMTn::SelectTableStep(LONG index, LONG steps, LONG table) {
    CPanelBoxSelectivityArray* entries = m_bActive ? TableOf(table) : nullptr;
    if (!entries || index < 0 || index >= entries->GetSize())
        return false;
    m_nStepIndex = index;
    const StructSelectivity entry = entries->GetAt(index);
    if (CPanelBoxSelectivityArray::IsOthers(entry.text) && steps >= entries->GetMinSteps() &&
        steps <= entries->GetMaxSteps()) {
        m_nStep = steps;
        if (steps != entry.steps)
            entries->SetAt(index, {entries->OthersText(steps), steps});
    } else {
        m_nStep = entry.steps;
    }
    return true;
}

LONG CEvtH_PMTn::Value() const {
    return m_quantity == kHighVoltage ? m_signal->GetDetectorGain(m_nChannel)
                                      : m_signal->GetDetectorOffset(m_nChannel);
}

void CEvtH_PMTn::SetValue(LONG value, bool publish) {
    if (m_quantity == kHighVoltage)
        m_signal->SetDetectorGain(value, m_nChannel, publish);
    else
        m_signal->SetDetectorOffset(value, m_nChannel, publish);
}

void CEvtH_PMTn::GetValueRecord(KnobValueRecord& record) {
    // With no signal model or channel 0 the record stays as the caller passed it. Channel 0 is
    // what a smart handler has when no channel is shown.
    if (!m_signal || m_nChannel == 0)
        return;
    const bool gain = m_quantity == kHighVoltage;
    // The limits are asked from the signal model instead of taken from the stored fields, so the
    // record fits the current channel even when FindChannels has just changed it without
    // ReadLimits.
    record.LowLimit =
        gain ? m_signal->GetHighVoltageDevMin(m_nChannel) : m_signal->GetVideoOffsetDevMin(m_nChannel);
    record.HighLimit =
        gain ? m_signal->GetHighVoltageDevMax(m_nChannel) : m_signal->GetVideoOffsetDevMax(m_nChannel);
    record.Span =
        gain ? m_signal->GetHighVoltageStepCount(m_nChannel) : m_signal->GetVideoOffsetStepCount(m_nChannel);
    record.Current = Value();
    record.Physical = DeviceToPhysical(record.Current);
    record.ValueText = ValueText(record.Physical, 0);
    record.Unit =
        gain ? m_signal->GetHighVoltageUnit(m_nChannel) : m_signal->GetDetectorOffsetUnit(m_nChannel);
    FillShownRecord(record, kValueSliderControl);
}

void CEvtH_PMTn::SetValueFromRecord(const KnobValueRecord& record) {
    // The value goes out as it stands in the record, without clamping and with publish off, unlike
    // a knob turn.
    if (m_signal && m_nChannel != 0)
        SetValue(record.Current, false);
}

double CEvtH_PMTn::DeviceToPhysical(LONG value) const {
    if (!m_signal)
        return 0.0;
    if (m_quantity == kHighVoltage)
        return m_signal->HighVoltageToPhysical(value, m_nChannel);
    return m_nChannel == 0 ? 0.0 : m_signal->VideoOffsetToPhysical(value, m_nChannel);
}

LONG CEvtH_PMTn::PhysicalToDevice(double value) const {
    if (!m_signal)
        return 0;
    if (m_quantity == kHighVoltage)
        return m_signal->PhysicalToHighVoltage(value, m_nChannel);
    return m_nChannel == 0 ? 0 : m_signal->PhysicalToVideoOffset(value, m_nChannel);
}

void CEvtH_PMTn::OnKnobTurned(LONG count, LONG range, LONG) {
    if (m_bActive)
        TurnChannel(count, range);
}

void CEvtH_PMTn::TurnChannel(LONG count, LONG range) {
    const LONG n = FractionalSteps(m_nStep, count, range, Carry());
    // A turn that yields no whole step ends here, so nothing is written and no limit is signalled.
    if (n == 0)
        return;
    // The sum starts from the value the signal model reports now, so changes made elsewhere are
    // kept. With a value of 95, 10 steps and a high limit of 100, 100 is written.
    const LONG value = ClampToLimits(Value() + n, Low(), High());
    SetValue(value, true);
    SignalLimits(value, Low(), High());
}

CEvtH_SmartDetector::CEvtH_SmartDetector(const wchar_t* className, const wchar_t* name, EQuantity quantity)
    : CEvtH_PMTn(className, name, 1, quantity) {}

std::vector<LONG> CEvtH_SmartDetector::FindChannels() {
    // Reset first so that each early return leaves channel 0, which makes the base record methods
    // do nothing.
    m_nChannel = 0;
    std::vector<LONG> channels;
    const CKnobChannelsFace* face = CKnobChannelsFace::Get();
    DWORD mask = 0;
    if (!face || !face->GetShownChannelMask(mask))
        return channels;
    const bool sequential = face->IsSequentialScan();
    const std::vector<LONG> sequence =
        sequential ? face->GetSequentialDetectorChannels() : std::vector<LONG>{};
    // Only one of the two sources is filled, the one the loop below reads in the current scan
    // mode.
    const CDetectionUnitArray units = sequential ? CDetectionUnitArray() : GetDetectionUnits();
    for (LONG bit = 0; bit < kMaskBits; ++bit) {
        // Bit 0 stands for the first unit or sequence entry. A mask of 5 has bits 0 and 2 set and
        // so asks for numbers 1 and 3. The shifted one is unsigned, which keeps bit 31 well
        // defined. Bits without an active unit or with a zero sequence entry are skipped.
        if (!(mask & (DWORD(1) << bit)))
            continue;
        if (!sequential) {
            if (const CDetectionUnit* unit = units.GetActiveUnit(bit + 1))
                channels.push_back(unit->GetChannel());
        } else if (size_t(bit) < sequence.size() && sequence[size_t(bit)] != 0) {
            channels.push_back(sequence[size_t(bit)]);
        }
    }
    if (!channels.empty())
        m_nChannel = channels.back();
    return channels;
}

void CEvtH_SmartDetector::GetValueRecord(KnobValueRecord& record) {
    FindChannels();
    CEvtH_PMTn::GetValueRecord(record);
}

void CEvtH_SmartDetector::SetValueFromRecord(const KnobValueRecord& record) {
    FindChannels();
    CEvtH_PMTn::SetValueFromRecord(record);
}

void CEvtH_SmartDetector::OnKnobTurned(LONG count, LONG range, LONG) {
    if (!m_bActive)
        return;
    for (LONG channel : FindChannels()) {
        // ReadLimits and TurnChannel both work on the current channel, so it is set before them.
        // After the loop it stays at the last channel shown, whose step table GetStepTable then
        // returns.
        m_nChannel = channel;
        // Each shown channel is clamped to its own limits.
        ReadLimits();
        TurnChannel(count, range);
    }
}
