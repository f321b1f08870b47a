/*
 * Writes a quantification to a text file in three steps: a fresh header through the profile
 * writer, then the data and the statistics as appended text. WriteHeader deletes the old file and
 * the other two append, so the header has to come first. MakeBlocks turns ROIs, channels and graph
 * elements into titled blocks of columns, and both sections walk the same blocks, which keeps
 * their titles and order alike. For the data, ReadCurves finds an element's result images and
 * CCurve turns their raw samples into physical values. The clock and the source names are static
 * settings shared by all exports.
 */
#include "Applications/core/App_QuantTextExport.h"

#include "Applications/core/App_QuantiCalculation.h"
#include "Applications/core/QuantificationManager.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDTimeCourse.h"
#include "imagemodel/VeskReleasing.h"
#include "platform/UiHooks.h"
#include "platform/profile/Profile.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iomanip>
#include <locale>
#include <optional>
#include <sstream>

namespace {

constexpr const wchar_t* kHeaderSection = L"Quorvel";
constexpr const wchar_t* kProblemSection = L"Quorvel Data Header";

CApp_QuantTextExport::Clock& ExportClock() {
    static CApp_QuantTextExport::Clock clock;
    return clock;
}

CApp_QuantTextExport::SourceNames& ExportSourceNames() {
    static CApp_QuantTextExport::SourceNames names;
    return names;
}

// The text right-aligned in width characters after cutting it to cut characters.
CString Field(const CString& text, int width, int cut) {
    std::wstring field = text.GetString();
    if (int(field.size()) > cut)
        field.resize(size_t(cut));
    if (int(field.size()) < width)
        field.insert(0, size_t(width) - field.size(), L' ');
    return CString(field.c_str());
}

// Cutting to 12 in a field of 13 leaves at least one leading blank and makes every data field
// exactly 13 wide: a 15-character label keeps its first 12.
CString DataField(const CString& text) {
    return Field(text, 13, 12);
}

// The cut is wider than the field here: a name of 21 to 25 characters stays whole and pushes its
// row out, a longer one stops at 25.
CString StatisticsField(const CString& text) {
    return Field(text, 20, 25);
}

CString Number(double value) {
    CString text;
    // Five significant digits: 1234.567 becomes 1234.6. Even -1.2346E+100 has just 12 characters,
    // so DataField does not cut a finite value.
    text.Format(L"%8.5G", value);
    return text;
}

// The samples of a one-dimensional result image as (abscissa, ordinate) pairs in its physical units.
class CCurve {
public:
    explicit CCurve(const CNDMultiDimImage* image) {
        CNDDimensionSingle axis;
        // This and the next early return leave a curve with no points and empty labels, which
        // prints as blank fields.
        if (!image || !image->GetDescription() || !image->GetDimension(0, axis))
            return;
        const CNDImageDescription& description = *image->GetDescription();
        const int32_t bytes = description.GetBytesPerSample();
        VeskHeld<KetraVessamo::CVeskMemoryAccess> data(image->GetDataPointer(KetraVessamo::VeskFlushNone));
        if (!data || (bytes != 1 && bytes != 2 && bytes != 4))
            return;
        // A time course holds each sample's time after its values.
        const int64_t timeOffset = TimeCourseTimeOffset(*image);
        const uint64_t stored = data->GetSize() / uint64_t(bytes);
        // The count is limited so that both a sample and its time lie inside the buffer. With 360
        // bytes of 2-byte samples, an axis of 100 and a time offset of 100, 180 values are stored
        // and 80 points are read. The comparison first keeps the unsigned subtraction from
        // wrapping.
        const uint32_t count =
            stored > uint64_t(timeOffset)
                ? uint32_t(std::min<uint64_t>(axis.GetSize(), stored - uint64_t(timeOffset)))
                : 0;
        const CQuantityRange& range = description.GetSampleDescription().GetRange();
        // The largest raw value, 4095 for 12 bits, maps to position 1.0 of the quantity range.
        // Zero bits give a top of 0, which the loop tests before dividing.
        const double top = std::ldexp(1.0, description.GetBitsPerSample()) - 1.0;
        const auto* samples = static_cast<const uint8_t*>(data->GetMemoryPtr());
        const auto raw = [&](uint64_t index) {
            // Copying into a zeroed 32-bit value serves all three sample widths and needs no
            // alignment; it relies on little-endian byte order.
            uint32_t value = 0;
            std::memcpy(&value, samples + index * uint64_t(bytes), size_t(bytes));
            return value;
        };
        for (uint32_t s = 0; s < count; ++s) {
            // A time course takes the position from the stored time. Otherwise the samples are
            // spread evenly, so five of them sit at 0, 0.25, 0.5, 0.75 and 1; a single sample sits
            // at 0, as count - 1 would divide by zero.
            const double position = timeOffset != 0 ? raw(s + uint64_t(timeOffset)) / kTimeCourseSpan
                                    : count > 1     ? double(s) / double(count - 1)
                                                    : 0.0;
            m_points.emplace_back(axis.GetRange().InterpolateValue(position),
                                  range.InterpolateValue(top > 0 ? raw(s) / top : 0.0));
        }
        CString label;
        label.Format(L"%s/[%s]", axis.GetDegreeOfFreedom().GetCode().GetString(),
                     axis.GetRange().GetMaximum().GetUnitText().GetString());
        m_abscissaLabel = label;
        label.Format(L"%s/[%s]", description.GetSampleDescription().GetQuantityName().GetString(),
                     range.GetMaximum().GetUnitText().GetString());
        m_ordinateLabel = label;
    }
    size_t GetCount() const { return m_points.size(); }
    std::optional<std::pair<double, double>> GetPoint(size_t s) const {
        // No value past the end lets a table print a blank where this curve is shorter than the
        // others.
        return s < m_points.size() ? std::optional(m_points[s]) : std::nullopt;
    }
    CString GetAbscissaLabel() const { return m_abscissaLabel; }
    CString GetOrdinateLabel() const { return m_ordinateLabel; }

private:
    std::vector<std::pair<double, double>> m_points;
    CString m_abscissaLabel;
    CString m_ordinateLabel;
};

// The result images of the element; none for an element that no longer exists.
std::vector<CCurve> ReadCurves(const CApp_Quantification& quantification, uint32_t element) {
    std::vector<CCurve> curves;
    const CApp_Quantification::CElementInfo* info = quantification.GetElementInfo(element);
    if (!info)
        return curves;
    // An image that cannot be read still adds an empty curve, so the last curve belongs to the
    // last image.
    for (LONG i = 0; i < info->GetResultImages().GetCount(); ++i)
        curves.emplace_back(info->GetResultImages().GetImage(i));
    return curves;
}

CString FormatNow(const char* pattern) {
    const auto& clock = ExportClock();
    const std::time_t now =
        std::chrono::system_clock::to_time_t(clock ? clock() : std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    std::ostringstream text;
    // The classic locale keeps day and month names in English whatever the user's settings.
    text.imbue(std::locale::classic());
    text << std::put_time(&local, pattern);
    return CString::FromUtf8(text.str().c_str());
}

} // namespace

void CApp_QuantTextExport::SetClock(Clock clock) {
    ExportClock() = std::move(clock);
}

void CApp_QuantTextExport::SetSourceNames(SourceNames names) {
    ExportSourceNames() = std::move(names);
}

bool CApp_QuantTextExport::Export(const std::filesystem::path& file, const std::vector<uint32_t>& rois,
                                  const std::vector<uint32_t>& channels,
                                  const std::vector<uint32_t>& graphElements) const {
    // Graph elements alone are not exported: without a ROI or a channel this counts as success and
    // an existing file stays untouched.
    if (channels.empty() || rois.empty())
        return true;
    const std::vector<SExportBlock> blocks = MakeBlocks(rois, channels, graphElements);
    bool written = WriteHeader(file);
    // The call stands left of && so that it runs even after a failed step; the other way round, a
    // failed header would skip the data.
    written = WriteData(file, blocks) && written;
    written = WriteStatistics(file, blocks) && written;
    return written;
}

bool CApp_QuantTextExport::WriteData(const std::filesystem::path& file,
                                     const std::vector<SExportBlock>& blocks) const {
    return Append(file, DataSection(blocks));
}

bool CApp_QuantTextExport::WriteStatistics(const std::filesystem::path& file,
                                           const std::vector<SExportBlock>& blocks) const {
    return Append(file, StatisticsSection(blocks));
}

std::vector<CApp_QuantTextExport::SExportBlock>
CApp_QuantTextExport::MakeBlocks(const std::vector<uint32_t>& rois, const std::vector<uint32_t>& channels,
                                 const std::vector<uint32_t>& graphElements) const {
    std::vector<SExportBlock> blocks;
    for (const uint32_t roi : rois) {
        SExportBlock block{m_quantification.GetROIName(roi), {}};
        for (const uint32_t channel : channels) {
            CString label;
            // Channels count from 0 in the code and from 1 in the file: channel 0 is "chan 1".
            label.Format(L"chan %d", int(channel + 1));
            block.columns.push_back({label, m_quantification.FindElementInfo(int(channel), int(roi))});
        }
        blocks.push_back(std::move(block));
    }
    int number = 0;
    for (const uint32_t tool : graphElements) {
        CString title;
        // The number is the position in the list, not the element's id: elements 7 and 9 become
        // "Calculation 1" and "Calculation 2".
        title.Format(L"Calculation %d", ++number);
        blocks.push_back({title, {{L"Graph", tool}}});
    }
    return blocks;
}

bool CApp_QuantTextExport::WriteHeader(const std::filesystem::path& file) const {
    std::error_code ignored;
    // The profile writer changes keys inside an existing file, so without the removal the old data
    // and statistics would stay below the new header. A file that does not exist yet is no error.
    std::filesystem::remove(file, ignored);
    const CApp_QuantiCalculation* calculation = m_quantification.GetCalculation();
    CString experiment, image;
    if (const auto& names = ExportSourceNames())
        names(experiment, image);
    const std::pair<const wchar_t*, CString> keys[] = {
        {L"Description", L"Quantification"},
        {L"Method", calculation ? calculation->GetName() : CString()},
        {L"Experiment", experiment},
        {L"Image", image},
        {L"Date of Export", FormatNow("%A, %B %d, %Y")},
        {L"Time of Export", FormatNow("%H:%M")},
    };
    for (const auto& [key, value] : keys)
        if (!platform::WritePrivateProfileString(kHeaderSection, key, value.GetString(), file)) {
            // The first key that fails ends the header, so one failure is reported instead of one
            // per key.
            ReportProblem(file);
            return false;
        }
    return true;
}

CString CApp_QuantTextExport::DataSection(const std::vector<SExportBlock>& blocks) const {
    CString text = L"\n\n\n[Data]\n\n";
    for (const SExportBlock& block : blocks) {
        std::vector<std::vector<CCurve>> columns;
        for (const SExportColumn& column : block.columns)
            columns.push_back(ReadCurves(m_quantification, column.element));
        CString heading = DataField(L"Sample") + L"\t" + DataField(L"Ordinate") + L"\t";
        for (const SExportColumn& column : block.columns)
            heading += DataField(column.label) + L"\t";
        CString units = DataField(L"#") + L"\t";
        if (!columns.empty())
            for (const CCurve& curve : columns.front())
                units += DataField(curve.GetAbscissaLabel()) + L"\t";
        // Each column's last result image is the one its rows show.
        size_t rows = 0;
        // These pointers reach into columns, which must not change from here on. A column without
        // curves gets a null entry, so positions still match the block's columns.
        std::vector<const CCurve*> shown;
        for (const std::vector<CCurve>& curves : columns) {
            for (const CCurve& curve : curves)
                units += DataField(curve.GetOrdinateLabel()) + L"\t";
            shown.push_back(curves.empty() ? nullptr : &curves.back());
            if (!curves.empty())
                rows = curves.back().GetCount();
        }
        text += block.title + L"\n" + heading + L"\n" + units + L"\n";
        // The rule is as long as the heading, each tab counted as one character: two channels make
        // four fields of 14, so 56 dashes.
        text += CString(std::wstring(size_t(heading.GetLength()), L'-').c_str()) + L"\n";
        for (size_t s = 0; s < rows; ++s) {
            CString row;
            row.Format(L"%d", int(s));
            CString line = DataField(row) + L"\t";
            // All columns share one abscissa, taken from the first column; if that has no point
            // here, its field stays blank while the others still print.
            const auto first = shown.empty() || !shown.front() ? std::nullopt : shown.front()->GetPoint(s);
            line += (first ? DataField(Number(first->first)) : DataField(L"")) + L"\t";
            for (const CCurve* curve : shown) {
                const auto point = curve ? curve->GetPoint(s) : std::nullopt;
                line += (point ? DataField(Number(point->second)) : DataField(L"")) + L"\t";
            }
            text += line + L"\n";
        }
        text += L"\n";
    }
    return text;
}

CString CApp_QuantTextExport::StatisticsSection(const std::vector<SExportBlock>& blocks) const {
    CString text = L"\n\n\n[Statistics]\n\n";
    for (const SExportBlock& block : blocks) {
        text += L"\n";
        for (const SExportColumn& column : block.columns) {
            text += StatisticsField(column.label) + L"\t" + StatisticsField(block.title) + L"\t\n";
            const CApp_Quantification::CElementInfo* element =
                m_quantification.GetElementInfo(column.element);
            // A column whose element is missing keeps its title line and has no values below it.
            if (!element)
                continue;
            const CLSubject& results = element->GetResults();
            for (int i = 0; i < results.GetParamCount(); ++i) {
                const CLParam* param = results.GetParam(i);
                // A bool parameter acts as a separator: it prints an empty line, not its name and
                // value.
                if (param->IsOfType(typeid(bool))) {
                    text += L"\n";
                    continue;
                }
                CString value;
                param->GetValue(value);
                text += StatisticsField(param->GetName()) + L"\t" + StatisticsField(L"=") + L"\t" +
                        StatisticsField(value) + L"\n";
            }
            text += L"\n";
        }
    }
    return text;
}

bool CApp_QuantTextExport::Append(const std::filesystem::path& file, const CString& text) {
    // Binary mode keeps the stream from translating line ends, as the loop below adds each CR
    // itself. The text must therefore hold bare LFs: "a\nb" becomes "a\r\nb", but an existing CR
    // LF would get a second CR.
    std::ofstream out(file, std::ios::binary | std::ios::app);
    if (out) {
        std::string lines;
        for (const char c : text.ToUtf8()) {
            if (c == '\n')
                lines += '\r';
            lines += c;
        }
        out << lines;
        // Closing flushes the buffer, so a write that fails only then, as on a full disk, still
        // shows in the test below.
        out.close();
        if (out)
            return true;
    }
    ReportProblem(file);
    return false;
}

void CApp_QuantTextExport::ReportProblem(const std::filesystem::path& file) {
    // The result is ignored because the file that could not be written may refuse the note as
    // well; the log entry and the message box do not depend on it. Each failed step reports for
    // itself, so one export can show several boxes.
    platform::WritePrivateProfileString(kProblemSection, L"Problem!", L"aborted", file);
    const CString message =
        L"The quantification could not be exported to " + CString::FromUtf8(file.string().c_str());
    CLMessageManager::GetInstance()->AddGenericError(message, L"App_QuantTextExport", __LINE__);
    platform::ShowMessageBox(message.GetString(), L"Export Quantifications as Text File",
                             MB_OK | MB_ICONERROR);
}
