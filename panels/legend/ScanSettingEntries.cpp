#include "panels/legend/ScanSettingEntries.h"

#include "commands/cmd/ModelAccess.h"
#include "devices/logical/DrvScanActuatorDevice.h"

using command_models::ScannerModel;

namespace {

CString DirectionText(LONG direction, const wchar_t* other) {
    return direction == 2   ? CString(L"bidirectional")
           : direction == 1 ? CString(L"unidirectional")
                            : CString(other);
}

CString PeriodText(const SYSTEMTIME& period, LONG count) {
    CString text;
    text.Format(L"%i x %i:%i:%i:%i", count, period.wHour, period.wMinute, period.wSecond,
                period.wMilliseconds);
    return text;
}

} // namespace

CEntryObjScanMode::CEntryObjScanMode(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_SCN_ScanMode)}) {}

void CEntryObjScanMode::Receive(CLSubscriptive* message) {
    if (const auto* mode = dynamic_cast<const TM_SCN_ScanMode*>(message))
        WriteValue(mode->GetScanMode().m_name);
}

void CEntryObjScanMode::RefreshLegendRow() {
    CString name;
    Caught([&] { name = ScannerModel().GetScanMode(); });
    WriteValue(name);
}

CEntryObjScanSize::CEntryObjScanSize(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_SCN_ScanFormat)}) {}

void CEntryObjScanSize::Receive(CLSubscriptive* message) {
    if (const auto* format = dynamic_cast<const TM_SCN_ScanFormat*>(message))
        WriteValue(Text(L"%i * %i", format->GetWidth(), format->GetHeight()));
}

void CEntryObjScanSize::RefreshLegendRow() {
    LONG x = 0, y = 0;
    Caught([&] { ScannerModel().GetScanFormat(x, y); });
    WriteValue(Text(L"%i * %i", x, y));
}

void CEntryObjScanCount::Receive(CLSubscriptive* message) {
    LONG count = 0;
    if (m_count(message, count))
        WriteValue(Text(L"%i", count));
}

void CEntryObjScanCount::RefreshLegendRow() {
    CString value = L"-";
    Caught([&] { value = Text(L"%i", (ScannerModel().*m_read)()); });
    WriteValue(value);
}

CEntryObjTPeriode::CEntryObjTPeriode(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_SCN_TPeriode), &typeid(TM_SCN_ScanMode)}) {}

void CEntryObjTPeriode::Receive(CLSubscriptive* message) {
    const auto* period = dynamic_cast<const TM_SCN_TPeriode*>(message);
    if (period == nullptr) {
        ShowCurrentValue();
        return;
    }
    std::vector<double> extents;
    SScanModes mode;
    ScannerModel().GetImageSize(extents, mode);
    ShowPeriod(period->GetPeriod(), period->GetCount(), mode.ContainsT());
}

void CEntryObjTPeriode::ShowCurrentValue() {
    SYSTEMTIME period{}, complete{};
    LONG count = 0;
    ScannerModel().GetTimePeriod(period, count, complete);
    std::vector<double> extents;
    SScanModes mode;
    ScannerModel().GetImageSize(extents, mode);
    ShowPeriod(period, count, mode.ContainsT());
}

void CEntryObjTPeriode::RefreshLegendRow() {
    CString value = L"-", unit;
    Caught([&] {
        SYSTEMTIME period{}, complete{};
        LONG count = 0;
        ScannerModel().GetTimePeriod(period, count, complete);
        value = PeriodText(period, count);
        unit = L"h:min:s:ms";
    });
    WriteValueAndUnit(value, unit);
}

void CEntryObjTPeriode::ShowPeriod(const SYSTEMTIME& period, LONG count, bool timeMode) const {
    if (!timeMode) {
        WriteValueAndUnit(L"-", CString());
        return;
    }
    WriteValueAndUnit(PeriodText(period, count), L"h:min:s:ms");
}

CEntryObjZoom::CEntryObjZoom(const SLegendEntrySpec& spec) : CEntryObj(spec, {&typeid(TM_SCN_ZoomDev)}) {}

void CEntryObjZoom::Receive(CLSubscriptive* message) {
    if (const auto* zoom = dynamic_cast<const TM_SCN_ZoomDev*>(message))
        WriteValue(Text(L"%.2f", zoom->GetFactor()));
}

void CEntryObjZoom::RefreshLegendRow() {
    CString value = L"-";
    Caught([&] {
        const CModelScanner& scanner = ScannerModel();
        value = Text(L"%.2f", scanner.GetZoomValue(scanner.GetZoom()));
    });
    WriteValue(value);
}

CEntryObjSeriesMark::CEntryObjSeriesMark(const SLegendEntrySpec& spec, EMark mark)
    : CEntryObj(spec, {mark == EMark::Begin ? &typeid(TM_SCN_Begin) : &typeid(TM_SCN_End)}), m_mark(mark) {}

void CEntryObjSeriesMark::Receive(CLSubscriptive* message) {
    // The end message is a begin message as well: the type decides.
    const std::type_info& wanted = m_mark == EMark::Begin ? typeid(TM_SCN_Begin) : typeid(TM_SCN_End);
    if (message == nullptr || typeid(*message) != wanted)
        return;
    CString value, unit;
    MicrometreTexts(static_cast<const TM_SCN_Begin*>(message)->GetPosition(), L"m", value, unit);
    WriteValueAndUnit(value, unit);
}

void CEntryObjSeriesMark::RefreshLegendRow() {
    CString value = L"-", unit = L"-";
    Caught([&] {
        const CModelScanner& scanner = ScannerModel();
        const bool begin = m_mark == EMark::Begin;
        if (!(begin ? scanner.IsBeginSet() : scanner.IsEndSet()))
            return;
        MicrometreTexts(scanner.GetZPosition(begin ? scanner.GetBeginMark() : scanner.GetEndMark()),
                        scanner.GetZPositionUnit(), value, unit);
    });
    WriteValueAndUnit(value, unit);
}

CEntryObjPos3Dim::CEntryObjPos3Dim(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_HW_ActuatorPosition)}) {}

void CEntryObjPos3Dim::Receive(CLSubscriptive* message) {
    if (dynamic_cast<const TM_HW_ActuatorPosition*>(message) != nullptr && IsShown())
        RefreshLegendRow();
}

void CEntryObjPos3Dim::RefreshLegendRow() {
    CString value = L"-", unit = L"-";
    Caught([&] {
        const CModelScanner& scanner = ScannerModel();
        MicrometreTexts(scanner.GetZPosition(scanner.QueryZPositioner()), scanner.GetZPositionUnit(), value,
                        unit);
    });
    WriteValueAndUnit(value, unit);
}

CEntryObjBidirectional::CEntryObjBidirectional(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_SCN_Bidirectional)}) {}

void CEntryObjBidirectional::Receive(CLSubscriptive* message) {
    if (const auto* direction = dynamic_cast<const TM_SCN_Bidirectional*>(message))
        WriteValue(DirectionText(direction->GetValue(), L""));
}

void CEntryObjBidirectional::RefreshLegendRow() {
    CString value = L"-";
    Caught([&] { value = DirectionText(ScannerModel().GetScanDirection(), L"-"); });
    WriteValue(value);
}
