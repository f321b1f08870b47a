/*
 * Turns knob counts into steps of a value and supplies the defaults that concrete handlers
 * override. A handler is constructed with a filled step table and registered through
 * CEventHandlerMap::AddAttached, which attaches it first. A span-scaled handler takes its limits
 * and initial step in AttachLimits; its knob events then pass through SpanScaledSteps,
 * ClampToLimits and SignalLimits. Counts too few for a whole step stay in a carry that the caller
 * supplies, so slow turning still adds up.
 */
#include "devices/logical/EventHandlerBase.h"

#include "platform/UiHooks.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr DWORD kLimitBeepFrequency = 2000;
constexpr DWORD kLimitBeepDuration = 100;

} // namespace

CEventHandlerBase::CEventHandlerBase(const wchar_t* className, const wchar_t* name)
    : m_name(name), m_identity(CString(L"class ") + className) {
    m_ownTable.FillStandard();
}

void CEventHandlerBase::OnKnobTurned(LONG, LONG, LONG) {}

// The default answer lets a handler without a device be registered, but m_bActive stays false.
bool CEventHandlerBase::Attach() {
    return true;
}

bool CEventHandlerBase::SelectStep(LONG, LONG) {
    return false;
}

LONG CEventHandlerBase::GetStep(LONG& index) const {
    index = m_nStepIndex;
    return m_nStep;
}

CPanelBoxSelectivityArray* CEventHandlerBase::GetStepTable() {
    return &m_ownTable;
}

LONG CEventHandlerBase::GetStepSettingCount() const {
    return 1;
}

bool CEventHandlerBase::GetStepSetting(LONG setting, LONG& index, LONG& steps) const {
    if (setting != 1)
        return false;
    steps = GetStep(index);
    return true;
}

bool CEventHandlerBase::SetStepSetting(LONG setting, LONG index, LONG steps) {
    return setting == 1 && SelectStep(index, steps);
}

void CEventHandlerBase::GetValueRecord(KnobValueRecord&) {}

void CEventHandlerBase::SetValueFromRecord(const KnobValueRecord&) {}

double CEventHandlerBase::DeviceToPhysical(LONG) const {
    return 0.0;
}

LONG CEventHandlerBase::PhysicalToDevice(double) const {
    return 0;
}

void CEventHandlerBase::SetScale(double) {}

double CEventHandlerBase::GetScale() const {
    return 1.0;
}

void CEventHandlerBase::MoveBy(LONG) {}

void CEventHandlerBase::GetKnobInfo(SKnobInfo& info) {
    KnobValueRecord record;
    // Set before GetValueRecord runs, so a handler that leaves the record untouched still reports
    // its name, with showValue and rangeValid false.
    record.HandlerName = m_name;
    GetValueRecord(record);
    info.rangeMin = record.LowLimit;
    info.rangeMax = record.HighLimit;
    info.current = record.Current;
    info.valueText = record.ValueText;
    info.unitText = record.Unit;
    info.nameText = record.HandlerName;
    info.showValue = record.Shown;
    info.rangeValid = record.Shown;
    info.controlKind = record.ControlKind;
}

LONG CEventHandlerBase::FractionalSteps(LONG step, LONG count, LONG range, double& carry) {
    LONG divisor = range / 10;
    if (divisor == 0)
        divisor = 1;
    // With step 3, count 2, range 40 and no carry, 6 / 4 gives 1.5: 1 is applied and 0.5 carried,
    // so the same turn again gives 2. Truncating toward zero treats both directions alike.
    const double x = double(step) * double(count) / double(divisor) + carry;
    const double n = std::trunc(x);
    carry = x - n;
    return LONG(n);
}

std::optional<LONG> CEventHandlerBase::SpanScaledSteps(LONG stepCount, LONG range, LONG span, LONG threshold,
                                                       LONG& carry) {
    if (range <= 0 || span <= 0)
        return std::nullopt;
    // Passing this test means span is below threshold * range, so the divisor d is at least 10 and
    // cannot be zero.
    if (span / range < threshold) {
        carry += stepCount;
        const LONG limit = threshold * range / span;
        if (std::abs(carry) <= limit)
            return std::nullopt;
        // With threshold 5, range 100 and span 200, the limit is 2 and one unit costs d = 25
        // counts. A carry of 3 passes the limit but yields 0 units; a carry of 30 yields 1 and
        // leaves 5.
        const LONG d = threshold * range * 10 / span;
        const LONG n = carry / d;
        carry -= n * d;
        return n;
    }
    const LONG sum = carry + stepCount;
    const LONG n = sum / 10;
    carry = sum - n * 10;
    return n;
}

CString CEventHandlerBase::ValueText(double value, int decimals) {
    return CString(fmt::format("{:.{}f} ", value, decimals).c_str());
}

LONG CEventHandlerBase::ClampToLimits(LONG value, LONG low, LONG high) {
    // The low limit is applied second and so wins when the limits are reversed: low 10 and high 0
    // turn 5 into 10.
    if (value >= high)
        value = high;
    if (value <= low)
        value = low;
    return value;
}

void CEventHandlerBase::SignalLimits(LONG value, LONG low, LONG high) {
    if (value == high)
        platform::Beep(kLimitBeepFrequency, kLimitBeepDuration);
    if (value == low)
        platform::Beep(kLimitBeepFrequency, kLimitBeepDuration);
}

bool CEventHandlerBase::SelectTableEntry(const CPanelBoxSelectivityArray* table, LONG index, LONG steps) {
    LONG chosen = 0;
    if (!table || !table->SelectSteps(index, steps, chosen))
        return false;
    // Index and step change together and only after the table has accepted the entry, so a refused
    // selection keeps the previous one.
    m_nStepIndex = index;
    m_nStep = chosen;
    return true;
}

void CEventHandlerBase::AttachToTable(CPanelBoxSelectivityArray& table) {
    m_nStep = table.GetDefaultSteps();
    for (LONG index = 0; index < table.GetSize(); ++index)
        if (table.GetAt(index).steps == m_nStep) {
            m_nStepIndex = index;
            return;
        }
    table.LookUpSteps(m_nStep, false);
}

void CEventHandlerBase::FillShownRecord(KnobValueRecord& record, LONG controlKind) const {
    record.HandlerName = m_name;
    record.Shown = true;
    record.ControlKind = controlKind;
    record.Flag = false;
}

CSpanScaledHandler::CSpanScaledHandler(const wchar_t* className, const wchar_t* name, LONG threshold,
                                       LONG& carry)
    : CEventHandlerBase(className, name), m_carry(carry) {
    m_nThreshold = threshold;
}

bool CSpanScaledHandler::AttachLimits(LONG low, LONG high, LONG span) {
    m_nLow = low;
    m_nHigh = high;
    m_nSpan = span;
    m_bActive = true;
    AttachToTable(m_ownTable);
    return true;
}

bool CSpanScaledHandler::Detach() {
    // The limits and the chosen step stay as they were. An Attach that returns this false makes
    // AddAttached discard the handler.
    m_bActive = false;
    return false;
}

bool CEventHandlerMap::AddAttached(std::unique_ptr<CEventHandlerBase> handler) {
    if (!handler || !handler->Attach())
        return false;
    const CString identity = handler->GetIdentity();
    // A handler already registered under this identity is destroyed here, which leaves pointers to
    // it from Lookup or GetHandlers dangling.
    m_handlers[identity] = std::move(handler);
    return true;
}

CEventHandlerBase* CEventHandlerMap::Lookup(const CString& identity) const {
    const auto found = m_handlers.find(identity);
    return found == m_handlers.end() ? nullptr : found->second.get();
}

bool CEventHandlerMap::Remove(const CString& identity) {
    return m_handlers.erase(identity) > 0;
}

std::vector<CEventHandlerBase*> CEventHandlerMap::GetHandlers() const {
    std::vector<CEventHandlerBase*> handlers;
    for (const auto& [identity, handler] : m_handlers)
        handlers.push_back(handler.get());
    return handlers;
}
