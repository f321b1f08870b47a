/*
 * Writes the scan settings into the legend's rows by two paths. A constructor names the message
 * types its line listens to, and Receive writes from such a message or takes it as a signal to
 * read the scanner again. RefreshLegendRow reads the scanner inside Caught: its locals hold the
 * defaults beforehand and are written afterwards, so a failed read still fills the row. The
 * helpers at the top build the texts, and most are shared by both paths so that these agree.
 */
#include "panels/legend/ScanSettingEntries.h"

#include "commands/cmd/ModelAccess.h"
#include "devices/logical/DrvScanActuatorDevice.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "imagemodel/NDDegreeOfFreedom.h"

using command_models::ScannerModel;

namespace {

// The caller chooses the text for a direction other than 1 or 2: Receive passes an empty one, the
// refresh "-".
CString DirectionText(LONG direction, const wchar_t* other) {
    return direction == 2   ? CString(L"bidirectional")
           : direction == 1 ? CString(L"unidirectional")
                            : CString(other);
}

// Only the hour to millisecond fields are read, and without padding: ten periods of 2.5 seconds
// give "10 x 0:0:2:500".
CString PeriodText(const SYSTEMTIME& period, LONG count) {
    CString text;
    text.Format(L"%i x %i:%i:%i:%i", count, period.wHour, period.wMinute, period.wSecond,
                period.wMilliseconds);
    return text;
}

// The speed in force with its unit, as the speed panel lists it and the image's properties show it:
// a controller's names for its discrete speeds ("Speed 1") say nothing of the rate; "-" without one.
CString SpeedText(const CModelScanner& scanner, LONG speed) {
    if (speed <= 0)
        return L"-";
    CString text;
    text.Format(L"%i ", speed);
    return text + scanner.GetScanSpeedUnit();
}

// A mode has a stack where its sections can be set: y or z beyond the frame.
CString SectionsText(const CModelScanner& scanner) {
    CString text = L"-";
    // The stack is asked first, so a mode with both a stack and a lambda series shows the stack's
    // count.
    if (scanner.CanChangeSections())
        text.Format(L"%i", scanner.GetSections());
    else if (scanner.CanChangeLambdaSections())
        text.Format(L"%i", scanner.GetLambdaSections());
    return text;
}

// Extents beyond the third are ignored. Each is formatted with its own unit, so the line needs no
// text in the unit cell.
CString ImageSizeText(const std::vector<CQuantity>& extents) {
    if (extents.size() < 3)
        return L"-";
    CString text;
    text.Format(L"%s x %s x %s", extents[0].Format(0, 0, 5, 2).GetString(),
                extents[1].Format(0, 0, 5, 2).GetString(), extents[2].Format(0, 0, 5, 2).GetString());
    return text;
}

// The dimensions' names in the order of the extents, which leave the channels out.
std::vector<CString> ExtentNames(const SScanModes& mode) {
    // Leaving the channel out keeps names[i] beside extents[i]; counting it would shift the
    // captions of the dimensions after it by one.
    std::vector<CString> names;
    for (uint32_t kind : mode.m_dimensions)
        if (kind != NDKind::Channel)
            names.push_back(CNDDegreeOfFreedom(kind).GetCode());
    return names;
}

// Uses the same format numbers as ImageSizeText, so an extent reads the same in its own line as in
// the joined one.
void SplitQuantity(const CQuantity& quantity, CString& number, CString& unit) {
    quantity.FormatValue(number, unit, 0, 0, 5, 2);
}

} // namespace

CEntryObjScanMode::CEntryObjScanMode(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_SCN_ScanMode)}) {}

void CEntryObjScanMode::Receive(CLSubscriptive* message) {
    if (const auto* mode = dynamic_cast<const TM_SCN_ScanMode*>(message))
        WriteValue(mode->GetScanMode().m_name);
}

void CEntryObjScanMode::RefreshLegendRow() {
    // Stays empty after a failed read, where most other lines show "-".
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
    // The zeros are what a failed read shows: "0 * 0".
    LONG x = 0, y = 0;
    Caught([&] { ScannerModel().GetScanFormat(x, y); });
    WriteValue(Text(L"%i * %i", x, y));
}

void CEntryObjScanCount::Receive(CLSubscriptive* message) {
    LONG count = 0;
    // m_count is the CountOf instance for the message type given to the constructor; it returns
    // false for another message, and the row then keeps its text.
    if (m_count(message, count))
        WriteValue(Text(L"%i", count));
}

void CEntryObjScanCount::RefreshLegendRow() {
    CString value = L"-";
    // The text is assigned only after the read has succeeded, so an error leaves the "-".
    Caught([&] { value = Text(L"%i", (ScannerModel().*m_read)()); });
    WriteValue(value);
}

CEntryObjSections::CEntryObjSections(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_SCN_SectionsCount), &typeid(TM_SCN_ScanMode), &typeid(TM_SCN_Lambda)}) {}

// The scanner is read here without Caught: an error leaves the method before WriteValue, and the
// row keeps its text.
void CEntryObjSections::Receive(CLSubscriptive* message) {
    const CModelScanner& scanner = ScannerModel();
    // A stack's count counts only in a mode that scans the stack.
    const auto* stack = dynamic_cast<const TM_SCN_SectionsCount*>(message);
    // The count comes from the message, not from the scanner. In a lambda mode with 3 bands, a
    // stack message of 12 still gives "3", since CanChangeSections is false there.
    WriteValue(stack != nullptr && scanner.CanChangeSections() ? Text(L"%i", stack->GetValue())
                                                               : SectionsText(scanner));
}

void CEntryObjSections::RefreshLegendRow() {
    CString value = L"-";
    Caught([&] { value = SectionsText(ScannerModel()); });
    WriteValue(value);
}

CEntryObjTPeriode::CEntryObjTPeriode(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_SCN_TPeriode), &typeid(TM_SCN_ScanMode)}) {}

void CEntryObjTPeriode::Receive(CLSubscriptive* message) {
    const auto* period = dynamic_cast<const TM_SCN_TPeriode*>(message);
    // A new mode carries no period, so period, count and mode are all read from the scanner.
    if (period == nullptr) {
        ShowCurrentValue();
        return;
    }
    std::vector<double> extents;
    SScanModes mode;
    // Called only for the mode it fills in, which the period message does not carry; the extents
    // go unused.
    ScannerModel().GetImageSize(extents, mode);
    ShowPeriod(period->GetPeriod(), period->GetCount(), mode.ContainsT());
}

void CEntryObjTPeriode::ShowCurrentValue() {
    SYSTEMTIME period{}, complete{};
    LONG count = 0;
    // The third time is an output the call requires; the line does not show it.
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
        // Set last, so that a failed read shows "-" with an empty unit cell.
        unit = L"h:min:s:ms";
    });
    WriteValueAndUnit(value, unit);
}

void CEntryObjTPeriode::ShowPeriod(const SYSTEMTIME& period, LONG count, bool timeMode) const {
    if (!timeMode) {
        // The unit is cleared too, or "h:min:s:ms" from an earlier time mode would stay beside the
        // "-".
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
        // The message brings its factor ready to show; here GetZoomValue has to derive it from
        // what GetZoom returns.
        value = Text(L"%.2f", scanner.GetZoomValue(scanner.GetZoom()));
    });
    WriteValue(value);
}

CEntryObjSeriesMark::CEntryObjSeriesMark(const SLegendEntrySpec& spec, EMark mark)
    : CEntryObj(spec, {mark == EMark::Begin ? &typeid(TM_SCN_Begin) : &typeid(TM_SCN_End)}), m_mark(mark) {}

void CEntryObjSeriesMark::Receive(CLSubscriptive* message) {
    // The end message is a begin message as well: the type decides.
    const std::type_info& wanted = m_mark == EMark::Begin ? typeid(TM_SCN_Begin) : typeid(TM_SCN_End);
    // The null test must come first, because typeid of a dereferenced null pointer throws.
    // Comparing exact types keeps the begin line from taking an end message, which a dynamic_cast
    // to TM_SCN_Begin would accept.
    if (message == nullptr || typeid(*message) != wanted)
        return;
    CString value, unit;
    // The cast holds for both marks, as the end message derives from the begin message. The
    // position is in metres: 0.000125 becomes "125.00 " with the unit µm.
    MicrometreTexts(static_cast<const TM_SCN_Begin*>(message)->GetPosition(), L"m", value, unit);
    WriteValueAndUnit(value, unit);
}

void CEntryObjSeriesMark::RefreshLegendRow() {
    CString value = L"-", unit = L"-";
    Caught([&] {
        const CModelScanner& scanner = ScannerModel();
        const bool begin = m_mark == EMark::Begin;
        // This return leaves only the lambda; the write below still runs and puts "-" in both
        // cells for a mark that is not set.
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
    // The message only triggers a new reading of the z positioner, and a line that is not shown
    // skips that query.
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
    // A value such as 3 empties the cell instead of leaving the former direction there.
    if (const auto* direction = dynamic_cast<const TM_SCN_Bidirectional*>(message))
        WriteValue(DirectionText(direction->GetValue(), L""));
}

void CEntryObjBidirectional::RefreshLegendRow() {
    CString value = L"-";
    Caught([&] { value = DirectionText(ScannerModel().GetScanDirection(), L"-"); });
    WriteValue(value);
}

CEntryObjScanSpeed::CEntryObjScanSpeed(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_HW_Speed)}) {}

void CEntryObjScanSpeed::Receive(CLSubscriptive* message) {
    if (dynamic_cast<const TM_HW_Speed*>(message) == nullptr)
        return;
    const CModelScanner& scanner = ScannerModel();
    // The speed is read back from the scanner, not taken from the message; if the read fails,
    // nothing is written.
    WriteValue(SpeedText(scanner, scanner.GetScanSpeed()));
}

void CEntryObjScanSpeed::RefreshLegendRow() {
    CString value = L"-";
    Caught([&] {
        const CModelScanner& scanner = ScannerModel();
        value = SpeedText(scanner, scanner.GetScanSpeed());
    });
    WriteValue(value);
}

CEntryObjImageSize::CEntryObjImageSize(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_SCN_ImageSize)}) {}

void CEntryObjImageSize::Receive(CLSubscriptive* message) {
    if (dynamic_cast<const TM_SCN_ImageSize*>(message) == nullptr)
        return;
    // The message's numbers carry no units: the scanner gives them with theirs.
    RefreshLegendRow();
}

void CEntryObjImageSize::RefreshLegendRow() {
    CString value = L"-";
    Caught([&] {
        std::vector<CQuantity> extents;
        SScanModes mode;
        ScannerModel().GetImageSize(extents, mode);
        value = ImageSizeText(extents);
    });
    WriteValue(value);
}

// The extent is a zero-based index into the scanner's list, so 2 is the third dimension.
CEntryObjImageDimension::CEntryObjImageDimension(const SLegendEntrySpec& spec, size_t extent)
    : CEntryObj(spec, {&typeid(TM_SCN_ImageSize)}), m_extent(extent) {}

void CEntryObjImageDimension::Receive(CLSubscriptive* message) {
    if (dynamic_cast<const TM_SCN_ImageSize*>(message) != nullptr)
        RefreshLegendRow();
}

void CEntryObjImageDimension::RefreshLegendRow() {
    CString caption = L"-", value = L"-", unit = L"-";
    Caught([&] {
        std::vector<CQuantity> extents;
        SScanModes mode;
        ScannerModel().GetImageSize(extents, mode);
        // A mode with fewer extents, say two for index 2, keeps "-" in all three cells.
        if (m_extent >= extents.size())
            return;
        // Only the series' extent has a direction.
        SplitQuantity(m_extent == 2 ? extents[m_extent].Abs() : extents[m_extent], value, unit);
        const std::vector<CString> names = ExtentNames(mode);
        // Checked separately from the extents: with no name at this index, the number and unit are
        // still shown under the caption "-".
        if (m_extent < names.size())
            caption = L"Image Dim. " + names[m_extent];
    });
    // The caption is written as well because it changes with the mode: in xyzt the third extent is
    // headed "Image Dim. z".
    WriteCaptionValueAndUnit(caption, value, unit);
}

CEntryObj_VoxelSize::CEntryObj_VoxelSize(const SLegendEntrySpec& spec)
    : CEntryObj(spec, {&typeid(TM_SCN_VoxelSize)}) {}

void CEntryObj_VoxelSize::Receive(CLSubscriptive* message) {
    if (dynamic_cast<const TM_SCN_VoxelSize*>(message) != nullptr)
        RefreshLegendRow();
}

void CEntryObj_VoxelSize::RefreshLegendRow() {
    CString value = L"-", unit = L"-";
    Caught([&] {
        CQuantity sizes[3];
        if (!ScannerModel().GetVoxelSize(sizes[0], sizes[1], sizes[2]))
            return;
        // A third size of exactly zero means there is no z extent, and the voxel is shown with two
        // sizes.
        const size_t shown = sizes[2].GetValue() != 0.0 ? 3 : 2;
        for (size_t axis = 0; axis < shown; ++axis) {
            CString number, axisUnit;
            SplitQuantity(sizes[axis], number, axisUnit);
            // Sizes 0.23, 0.23 and 1.00 grow from "0.23" through "0.23 x0.23" to "0.23 x0.23
            // x1.00".
            value = axis == 0 ? number : value + L" x" + number;
            // An axis without a unit adds nothing, which avoids a dangling "x" in the unit cell.
            unit = axis == 0 ? axisUnit : axisUnit.IsEmpty() ? unit : unit + L"x" + axisUnit;
        }
    });
    // The caption is fixed, so it stays even when the sizes cannot be read.
    WriteCaptionValueAndUnit(L"Voxel-Size", value, unit);
}
