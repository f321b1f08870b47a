/*
 * Turns the filter and scanner records of an image into texts for the operator. The base analysis
 * rejects records without description or value text and fills m_text with the stored texts; a
 * converter builds on it, then replaces single fields of m_text or returns false to hide the
 * record. So m_text describes a record only after a call that returned true. Numbers are read
 * through NumberOf, and lengths in metres go through FormatLength. CConvertSequential and
 * CConvertDelay also carry state from record to record, so one object has to see the records of
 * one image. The free functions at the end need no converter object.
 */
#include "proppages/PropertyAnalyzer.h"
#include "automation/core/HardwareFace.h"
#include "automation/core/SignalFace.h"

#include "foundation/Quantity.h"
#include "imagemodel/NDTimeStamp.h"
#include "imagetools/framework/core/ImageAnalyser.h"

#include <cmath>
#include <cwchar>
#include <optional>

namespace {

bool Contains(const CString& text, const wchar_t* part) {
    // Find gives the position of the match, so a hit at the very start is 0 and has to count as
    // found; only a negative result means absent.
    return text.Find(part) >= 0;
}

// Tries the variant as a double, then as a 32 or 16 bit integer, and last parses its text. The
// type each getter returns decides which attempt counts, not the number it delivers. Parsing stops
// at the first character that does not fit: "12 nm" gives 12, and a text that starts with no
// number gives 0.
double NumberOf(const CLVariant& value) {
    double number = 0.0;
    if (value.GetAsDouble(number) == VT_R8)
        return number;
    LONG integer = 0;
    if (const VARTYPE type = value.GetLong(integer); type == VT_I4 || type == VT_I2)
        return double(integer);
    return std::wcstod(value.GetAsString().GetString(), nullptr);
}

int32_t AsInteger(const CLVariant& value) {
    // The cast drops the fraction towards zero: 2.9 becomes 2 and -2.9 becomes -2.
    return int32_t(NumberOf(value));
}

// The format must hold exactly one floating-point conversion, because the value is passed on as a
// double; a literal percent sign has to be doubled.
CString Formatted(const wchar_t* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

// A zero reads in the unit of the scale beside it.
CString FormatQuantity(double value, const CString& unit, double scale = 0.0) {
    // Both quantities get the same unit text, so they differ only in magnitude. FormatDimension
    // passes the length as scale to have an origin of 0 shown in the unit of that length.
    CQuantity quantity, beside;
    quantity.SetValue(value);
    quantity.SetUnitFromText(unit);
    beside.SetValue(scale);
    beside.SetUnitFromText(unit);
    return quantity.FormatBeside(beside, 5, 2);
}

} // namespace

bool CPropertyAnalyzer::PassesCommonTest(const CString& description, const CLVariant& value) {
    // The value is judged by its text, not its number: one that reads "0" passes, an empty one
    // does not.
    return !description.IsEmpty() && !value.GetAsString().IsEmpty();
}

void CPropertyAnalyzer::SetDefaults(const CString& description, const CString& key, const CLVariant& value,
                                    const CString& unit) {
    // All four fields are replaced at once, so nothing of the previous record survives when a
    // converter is used again.
    m_text = {description, key, value.GetAsString(), unit};
}

CString CPropertyAnalyzer::FormatLength(const CLVariant& value) {
    // A length of 0 has no prefix of its own: it reads in micrometres, as the image's other lengths do,
    // not in metres.
    const double metres = AsDouble(value);
    // The width of 5 pads the four characters of "0.00" with one leading blank. A value whose text
    // holds no number reads as 0 in AsDouble and takes this way too.
    return metres == 0.0 ? Formatted(L"%5.2f \u00B5m", 0.0) : FormatQuantity(metres, L"m");
}

double CPropertyAnalyzer::AsDouble(const CLVariant& value) {
    return NumberOf(value);
}

bool CPropertyAnalyzer::AnalyseFilterRecord(const CFilterSettingRecord& record) {
    // Records described as "unnamed" are hidden here for filter settings; the scanner variant has
    // no such test.
    if (!PassesCommonTest(record.m_csDescription, record.m_Variant) || record.m_csDescription == L"unnamed")
        return false;
    // The unit is left empty for filter records, so a converter that wants one in m_text.Unit has
    // to set it after this call.
    SetDefaults(record.m_csDescription, record.m_csAttribute, record.m_Variant, CString());
    return true;
}

bool CPropertyAnalyzer::AnalyseScannerRecord(const CScannerSettingRecord& record) {
    if (!PassesCommonTest(record.m_csDescription, record.m_Variant))
        return false;
    // A scanner record brings its own unit, which stays in the texts unless a converter replaces
    // it.
    SetDefaults(record.m_csDescription, record.m_csIdentifier, record.m_Variant, record.m_csUnit);
    return true;
}

bool CConvertPinhole::AnalyseScannerRecord(const CScannerSettingRecord& record) {
    if (!CPropertyAnalyzer::AnalyseScannerRecord(record))
        return false;
    // Both tests look at the record's description rather than m_text.Name, which the first branch
    // has already overwritten. A description with neither tag keeps its stored texts and is still
    // shown.
    if (Contains(record.m_csDescription, L"[airy]")) {
        m_text.Name = L"Pinhole [AU]";
        m_text.Value = Formatted(L"%.2f airy", AsDouble(record.m_Variant));
    }
    if (Contains(record.m_csDescription, L"[m]")) {
        // The length names its own unit, which need not be metres.
        m_text.Name = L"Pinhole";
        m_text.Value = FormatLength(record.m_Variant);
        m_text.Unit = L"m";
    }
    return true;
}

bool CConvertVoxelSize::AnalyseScannerRecord(const CScannerSettingRecord& record) {
    if (!CPropertyAnalyzer::AnalyseScannerRecord(record))
        return false;
    // A description containing "Width" becomes "Voxel-Width". One that names no axis keeps its
    // stored name, yet its value is formatted as a length all the same.
    for (const auto* axis : {L"Width", L"Height", L"Depth"})
        if (Contains(record.m_csDescription, axis))
            m_text.Name = CString(L"Voxel-") + axis;
    m_text.Value = FormatLength(record.m_Variant);
    // Unit holds the base unit even when the value text carries a prefixed one, and it replaces
    // the unit of the record.
    m_text.Unit = L"m";
    return true;
}

bool CConvertZoom::AnalyseScannerRecord(const CScannerSettingRecord& record) {
    if (!CPropertyAnalyzer::AnalyseScannerRecord(record))
        return false;
    m_text.Value = Formatted(L"%.2f", AsDouble(record.m_Variant));
    return true;
}

bool CConvertScanDirection::AnalyseScannerRecord(const CScannerSettingRecord& record) {
    if (!CPropertyAnalyzer::AnalyseScannerRecord(record))
        return false;
    const int32_t direction = AsInteger(record.m_Variant);
    // A code other than 1 or 2, such as 0 or a text without a number, is still shown, as
    // "Unknown".
    m_text.Value = direction == 1 ? L"Uni" : direction == 2 ? L"Bi" : L"Unknown";
    return true;
}

bool CConvertStepSize::AnalyseScannerRecord(const CScannerSettingRecord& record) {
    if (!CPropertyAnalyzer::AnalyseScannerRecord(record))
        return false;
    m_text.Value = FormatLength(record.m_Variant);
    m_text.Unit = L"m";
    return true;
}

bool CConvertSections::AnalyseScannerRecord(const CScannerSettingRecord& record) {
    // The lambda record is refused before the base analysis runs, so m_text stays untouched. Every
    // other record that passes is renamed to "Section Z"; the caller therefore must hand over
    // section records only.
    if (record.m_csDescription == L"Lambda-Sections" || !CPropertyAnalyzer::AnalyseScannerRecord(record))
        return false;
    m_text.Name = L"Section Z";
    return true;
}

// Depends on the order of calls: the "IsSequential" record has to come before "SequentialMode" on
// the same object, or the mode reads "None". The flag is set but never cleared, so the next image
// needs a new object.
bool CConvertSequential::AnalyseScannerRecord(const CScannerSettingRecord& record) {
    if (!CPropertyAnalyzer::AnalyseScannerRecord(record))
        return false;
    if (record.m_csDescription == L"IsSequential") {
        // Both spellings count as true, since a VARIANT_BOOL true is -1 as a number.
        if (m_text.Value == L"1" || m_text.Value == L"-1")
            m_sequential = true;
        // This record only feeds the flag and gets no line of its own.
        return false;
    }
    if (record.m_csDescription == L"SequentialMode") {
        // The mode is copied first because Value is overwritten with "None" just below. With the
        // flag set, mode "1" ends as "Between Frames"; without the flag, or with a mode such as
        // "3", "None" remains.
        const CString mode = m_text.Value;
        m_text.Name = L"Sequential Scan Mode";
        m_text.Value = L"None";
        if (m_sequential && mode == L"0")
            m_text.Value = L"Between Lines";
        else if (m_sequential && mode == L"1")
            m_text.Value = L"Between Frames";
        else if (m_sequential && mode == L"2")
            m_text.Value = L"Between Stacks";
    }
    return true;
}

bool CConvertDelay::AnalyseScannerRecord(const CScannerSettingRecord& record) {
    // The first usable delay record stands for all of them. Its own value is dropped, because the
    // line is gathered from the whole scanner setting of the image; only its key and unit stay in
    // m_text.
    if (m_done || !CPropertyAnalyzer::AnalyseScannerRecord(record))
        return false;
    // Set before the image is looked at: without a valid image the line still appears once, with
    // an empty value, and later records stay hidden.
    m_done = true;
    m_text.Name = L"Cycle Time";
    m_text.Value = CString();
    const CNDImageDescription* description = m_image.IsImageValid() ? m_image.GetImageDescription() : nullptr;
    if (!description || !description->GetScannerSetting())
        return true;
    // The row number is also the index into parts, so the order of the rows fixes the order of the
    // output.
    static constexpr const wchar_t* kDelays[][2] = {
        {L"Delay[h]", L" h "}, {L"Delay[min]", L" min "}, {L"Delay[s]", L" s "}, {L"Delay[ms]", L" ms"}};
    // The parts are collected by unit first and joined afterwards, which makes the text
    // independent of the order in which the setting holds its records. With "5" for seconds met
    // before "2" for minutes the result is still "2 min 5 s ". If a description occurs twice, the
    // later record wins.
    CString parts[4];
    for (const auto& [key, delay] : *description->GetScannerSetting())
        for (int i = 0; i < 4; ++i)
            if (delay.m_csDescription == kDelays[i][0])
                parts[i] = delay.m_Variant.GetAsString() + kDelays[i][1];
    for (const CString& part : parts)
        if (!part.IsEmpty())
            m_text.Value += part;
    return true;
}

bool CConvertStage::AnalyseFilterRecord(const CFilterSettingRecord& record) {
    if (!CPropertyAnalyzer::AnalyseFilterRecord(record))
        return false;
    static constexpr const wchar_t* kNames[][2] = {
        {L"x Origin", L"XYZ-Stage x-Origin"}, {L"y Origin", L"XYZ-Stage y-Origin"},
        {L"z Origin", L"XYZ-Stage z-Origin"}, {L"Pos x", L"XYZ-Stage x-Position"},
        {L"Pos y", L"XYZ-Stage y-Position"},  {L"Pos z", L"XYZ-Stage z-Position"}};
    // A description that matches no pattern keeps its stored name, but its value is still read as
    // a length in metres.
    for (const auto& [pattern, name] : kNames)
        if (Contains(record.m_csDescription, pattern))
            m_text.Name = name;
    m_text.Value = FormatLength(record.m_Variant);
    m_text.Unit = L"m";
    return true;
}

bool CConvertScanFieldRotation::AnalyseFilterRecord(const CFilterSettingRecord& record) {
    if (!CPropertyAnalyzer::AnalyseFilterRecord(record))
        return false;
    m_text.Value = Formatted(L"%.2f °", AsDouble(record.m_Variant));
    m_text.Unit = L"°";
    return true;
}

bool CConvertAOTF::AnalyseFilterRecord(const CFilterSettingRecord& record) {
    if (!CPropertyAnalyzer::AnalyseFilterRecord(record))
        return false;
    const double intensity = AsDouble(record.m_Variant);
    // Written as a negated comparison so that a NaN is hidden along with 0 and negative values;
    // "intensity <= 0.0" would let it through.
    if (!(intensity > 0.0))
        return false;
    CString prefix;
    // The patterns are looked for in the object name, and the last one that matches supplies the
    // prefix. Only the first entry is spelled as a pair: it settles the element type to which the
    // bare braces then convert.
    for (const auto& [pattern, text] :
         {std::pair{L"Visible", L"Visible "}, {L"UV", L"UV "}, {L"MP", L"MP EOM "}})
        if (Contains(record.m_csObjectName, pattern))
            prefix = text;
    const CString suffix = Contains(record.m_csObjectName, L"Low") ? CString(L" - Low") : CString();
    // With "Visible" and "Low" in the object name and the description "488", the name becomes
    // "Visible 488 - Low".
    m_text.Name = prefix + record.m_csDescription + suffix;
    // The percent sign goes in as an argument, since on its own in the format it would start a
    // conversion.
    m_text.Value.Format(L"%.2f %s", intensity, L"%");
    m_text.Unit = L"%";
    return true;
}

namespace {

// The recorded offset, a physical value, in percent of its detector's device range, as the instrument's panel
// shows it, where the instrument has the detector that made the record (the record names it and its channel);
// the file keeps the driver's value.
std::optional<double> OffsetPercent(const CFilterSettingRecord& record, double physical) {
    const CModelHardwareFace* hardware = CModelHardwareFace::Get();
    const CSignalFace* signal = hardware != nullptr ? hardware->GetSignal() : nullptr;
    const LONG channel = LONG(record.m_dwData);
    // The null test has to stay first, as the later ones call through the pointer. An empty object
    // name is refused separately, because it would otherwise equal the name of a unit that has
    // none.
    if (signal == nullptr || record.m_csObjectName.IsEmpty() ||
        signal->GetDetectionUnitName(channel) != record.m_csObjectName ||
        !signal->IsDetectionUnitInitialized(channel))
        return std::nullopt;
    // The physical value is converted to the video offset first, so that it is compared with the
    // device minimum and maximum on their own scale.
    return OffsetPercentOfRange(signal->PhysicalToVideoOffset(physical, channel),
                                signal->GetVideoOffsetDevMin(channel), signal->GetVideoOffsetDevMax(channel));
}

} // namespace

bool CConvertPMT::AnalyseFilterRecord(const CFilterSettingRecord& record) {
    // The state gets no line here; IsDetectorActive reads those records straight from the image
    // instead.
    if (record.m_csAttribute == L"State" || !CPropertyAnalyzer::AnalyseFilterRecord(record))
        return false;
    if (record.m_csAttribute == L"VideoOffset") {
        m_text.Name.Replace(L"Offs.", L"Offset");
        m_text.Value = Formatted(L"%.2f", AsDouble(record.m_Variant));
        // The percentage is an addition only: without a matching detector the physical value
        // stands alone. An offset of 3.5 at 42 percent reads "3.50 (42.0 %)".
        if (const std::optional<double> percent = OffsetPercent(record, AsDouble(record.m_Variant)))
            m_text.Value += Formatted(L" (%.1f %%)", *percent);
    } else if (record.m_csAttribute == L"HighVoltage") {
        m_text.Name.Replace(L"HV", L"Voltage");
        m_text.Value = Formatted(L"%.1f V", AsDouble(record.m_Variant));
    }
    return true;
}

bool CConvertFW::AnalyseFilterRecord(const CFilterSettingRecord& record) {
    // The second test relies on the base analysis having filled m_text.Value, so the two cannot be
    // swapped.
    if (!CPropertyAnalyzer::AnalyseFilterRecord(record) || Contains(m_text.Value, L"--"))
        return false;
    if (record.m_csDescription == L"UV Lens FW")
        m_text.Name = L"UV Lens Wheel";
    return true;
}

bool CConvertScanActuator::AnalyseFilterRecord(const CFilterSettingRecord& record) {
    const CString& attribute = record.m_csAttribute;
    if (attribute == L"ScanPlane" || attribute == L"Gain" || attribute == L"Offset" ||
        !CPropertyAnalyzer::AnalyseFilterRecord(record))
        return false;
    if (attribute == L"Position") {
        // Replace changes only the matching part, so a name without it stays as stored. The unit
        // appears in the value text alone; m_text.Unit stays empty.
        m_text.Name.Replace(L"Scan Actuator (POS)", L"Position");
        m_text.Value = FormatLength(record.m_Variant);
    }
    return true;
}

bool CConvertWithUnit::AnalyseFilterRecord(const CFilterSettingRecord& record) {
    if (!CPropertyAnalyzer::AnalyseFilterRecord(record))
        return false;
    // The stored text is extended, not parsed and rounded: "400" with the unit Hz becomes "400
    // Hz".
    m_text.Value += L" " + m_unit;
    m_text.Unit = m_unit;
    return true;
}

bool CConvertSPMirror::AnalyseFilterRecord(const CFilterSettingRecord& record) {
    if (!CPropertyAnalyzer::AnalyseFilterRecord(record) || !IsDetectorActive(m_image, record.m_csDescription))
        return false;
    const bool stain = record.m_csAttribute == L"Stain";
    // Either format takes the one double and shows no decimals: 500.4 gives "500 nm", or "500" for
    // a stain, which has no unit.
    m_text.Value = Formatted(stain ? L"%.0f" : L"%.0f nm", AsDouble(record.m_Variant));
    m_text.Unit = stain ? L"" : L"nm";
    return true;
}

bool AnalyseBitDepthRecord(const CScannerSettingRecord& record, SPropertyText& result) {
    // The same condition as PassesCommonTest, which is protected and out of reach for a free
    // function. On false the result keeps its old content.
    if (record.m_csDescription.IsEmpty() || record.m_Variant.GetAsString().IsEmpty())
        return false;
    result = {record.m_csDescription, record.m_csIdentifier, CString(), record.m_csUnit};
    result.Value.Format(L"%d Bit", AsInteger(record.m_Variant));
    return true;
}

CString FormatDataSize(uint32_t bytes) {
    CString text;
    if (bytes == 0) {
        text.Format(L"%d Byte", 0);
        return text;
    }
    constexpr uint32_t kMebibyte = 1048576;
    // The unit changes at exactly 1048576 bytes. One byte less is still counted in KB and rounds
    // to "1024 KB".
    const bool kilobytes = bytes < kMebibyte;
    CString number;
    number.Format(L"%0.2f", kilobytes ? double(bytes) / 1024.0 : double(bytes) / double(kMebibyte));
    // The number ends in a point and two digits here, so two zeros are cut together with the point
    // and a single one alone: 2097152 bytes give "2.00" and then "2 MB", 1536 bytes give "1.50"
    // and then "1.5 KB". Zeros before the point are never touched.
    if (number.Right(2) == L"00")
        number = number.Left(number.GetLength() - 3);
    else if (number.Right(1) == L"0")
        number = number.Left(number.GetLength() - 1);
    text.Format(kilobytes ? L"%s KB" : L"%s MB", number.GetString());
    return text;
}

CString FormatFirstTimeStamp(const CImageAnalyser& image) {
    const CNDTimeStamp* stamp = image.GetFirstTimeStamp();
    SYSTEMTIME time{};
    if (!stamp || !stamp->GetAsSystemTime(time))
        return L"No Time";
    CString text;
    // The members of SYSTEMTIME are 16 bit wide, which %hu expects; the year is widened because
    // %4u takes a full unsigned.
    text.Format(L"%02hu:%02hu:%02hu (%4u/%02hu/%02hu)", time.wHour, time.wMinute, time.wSecond,
                unsigned(time.wYear), time.wMonth, time.wDay);
    return text;
}

bool FormatDimension(const CImageAnalyser& image, const CString& code, int32_t elements, double length,
                     double origin, const CString& unit, SDimensionText& result) {
    if (code == L"ch")
        return false;
    // A dimension that runs against its axis (a stack marked from the top down) has a negative length;
    // the origin tells where it starts, the length how far it reaches.
    length = std::abs(length);
    // Clears what an earlier dimension left behind. For the known codes Unit then stays empty,
    // since their length text already names its unit.
    result = SDimensionText();
    const bool spatial = code == L"x" || code == L"y" || code == L"z";
    if (spatial || code == L"la" || code == L"t") {
        // 512 elements along "x" read "X" and "512 Pixel", 20 along "t" read "Iterations" and "20
        // Times", and 32 along "la" read "Lambda" and a bare "32". MakeUpper works on a copy, as
        // the code is const.
        result.Name = spatial         ? CString(code).MakeUpper()
                      : code == L"la" ? CString(L"Lambda")
                                      : CString(L"Iterations");
        // The report counts the elements of every spatial axis in pixels, a stack's sections along z too.
        result.LogicalSize.Format(spatial ? L"%d Pixel" : code == L"la" ? L"%d" : L"%d Times", elements);
        result.PhysicalLength = FormatQuantity(length, unit);
        // Time starts at the stamp of the first frame rather than at a number. The other origins
        // take the length, already made positive, as their scale.
        result.PhysicalOrigin =
            code == L"t" ? FormatFirstTimeStamp(image) : FormatQuantity(origin, unit, length);
        return true;
    }
    // An unknown code is shown with raw numbers, 1.5 as "1.500000", and its unit goes into the
    // separate field.
    result.Name = code;
    result.LogicalSize.Format(L"%d Pixel", elements);
    result.PhysicalLength.Format(L"%f", length);
    result.PhysicalOrigin.Format(L"%f", origin);
    result.Unit = unit;
    return true;
}

bool IsDetectorActive(const CImageAnalyser& image, const CString& text) {
    // Without a valid image or filter setting no detector counts as active, so CConvertSPMirror
    // hides its lines.
    const CNDImageDescription* description = image.IsImageValid() ? image.GetImageDescription() : nullptr;
    if (!description || !description->GetFilterSetting())
        return false;
    for (const auto& [key, record] : *description->GetFilterSetting()) {
        const CString& name = record.m_csDescription;
        // The detector's number stands fifth, as in "PMT 2"; shorter descriptions name none.
        if (name.GetLength() < 5 || !Contains(name, L"PMT") || record.m_csAttribute != L"State" ||
            record.m_Variant.GetAsString() != L"Active")
            continue;
        // Only that one character is searched for, anywhere in the text. An active "PMT 2" has '2'
        // at index 4, so a text containing a 2 matches.
        if (text.Find(name.GetString()[4]) >= 0)
            return true;
    }
    return false;
}
