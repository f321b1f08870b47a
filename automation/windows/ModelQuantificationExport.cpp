// The quantification view's export file: a header section, the table of every pane's curves against
// the ordinate, and the interval statistics of every pane, for spreadsheets and scripts.

#include "Applications/core/QuantificationViews.h"
#include "automation/documents/ModelDocument.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelQuantificationViewer.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "platform/classlib/Format.h"
#include "platform/profile/Profile.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVROISets.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/ROIs.h"
#include "viewer/ndtools/NDGraphs.h"
#include "workspace/core/MessageBox.h"

#include <ctime>
#include <filesystem>
#include <fstream>

namespace {

// Section of the descriptive keys, which are written before the data table.
constexpr const wchar_t* kHeaderSection = L"Sarvelin";
// Section that receives the mark of an aborted export, apart from the descriptive keys.
constexpr const wchar_t* kProblemSection = L"Sarvelin Data Header";

// Right-aligned in 13 characters, at most 12 of them taken from the text.
std::wstring Field(const std::wstring& text) {
    // Each field thus begins with at least one blank, which keeps neighbouring columns apart even
    // where a text is cut: "Intensity/[a.u.]" becomes a blank followed by "Intensity/[a".
    return platform::Format(L"%13.12s", text);
}

std::wstring Number(double value) {
    return Field(platform::Format(L"%8.5G", value));
}

// Methods 1 and 2 share one name, so the exported text does not tell them apart. A number without
// a case, such as 5, gives an empty text.
std::wstring MethodName(int32_t method) {
    switch (method) {
    case 0:
        return L"Profile";
    case 1:
    case 2:
        return L"Live Cell Analysis";
    case 3:
        return L"Profile through Stack/Series";
    case 4:
        return L"Histogram";
    default:
        return L"";
    }
}

std::wstring LocalTime(const wchar_t* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    wchar_t text[128] = {};
    std::wcsftime(text, std::size(text), format, &local);
    return text;
}

// "quantity/[unit]" of a curve's samples.
std::wstring SampleHeading(CNDMultiDimImage& curve) {
    const CNDSampleDescription& samples = curve.GetDescription()->GetSampleDescription();
    return platform::Format(L"%s/[%s]", samples.GetQuantityName().Str(),
                            samples.GetMaximum().GetUnitText().Str());
}

// A pane's curves: its single image, or each image of its collection of ROI curves.
std::vector<CNDMultiDimImage*> CurvesOf(CNDAImage* element) {
    // A single image wins over a collection. Collection entries that are no single image are left
    // out, so a position in the result counts the curves kept, not the collection's entries.
    if (CNDMultiDimImage* single = CMQVQuantificationChart::SingleImageOf(element))
        return {single};
    std::vector<CNDMultiDimImage*> curves;
    if (CNDImageCollection* collection = CMQVQuantificationChart::CurvesOf(element))
        for (int32_t j = 0; j < collection->GetCount(); ++j)
            if (CNDMultiDimImage* curve = CMQVQuantificationChart::SingleImageOf(collection->GetAt(j)))
                curves.push_back(curve);
    return curves;
}

// The lines of the file are written with CR LF ends, as a text-mode file has them.
class CExportWriter {
public:
    // Append mode keeps the header section already in the file, and binary mode leaves the line
    // ends to Write alone.
    explicit CExportWriter(const std::filesystem::path& path)
        : m_file(path, std::ios::binary | std::ios::app) {}
    bool IsOpen() const { return m_file.is_open(); }
    void Write(const std::wstring& text) {
        // The conversion to UTF-8 comes first. No byte of a multi-byte character can equal a line
        // feed, so testing byte by byte finds real line ends only.
        for (char c : CString(text).ToUtf8()) {
            if (c == '\n')
                m_file.put('\r');
            m_file.put(c);
        }
    }
    void Line(const std::wstring& text) { Write(text + L"\n"); }

private:
    std::ofstream m_file;
};

} // namespace

bool CModelQuantificationViewer::CanExportData() const {
    const CMQVQuantificationChart* chart = GetCurrentChart();
    return chart && chart->GetResult();
}

void CModelQuantificationViewer::ExportData(const CString& path) {
    if (!CanExportData()) {
        constexpr UINT kInformationStyle = 0x841;
        ShowMessageBox(L"No Data to export", L"Export", kInformationStyle);
        return;
    }
    CModelImageViewer* viewer = GetImageViewer();
    if (viewer)
        viewer->PrepareRendering();
    // The chart is fetched after PrepareRendering, so the export reads the state which that call
    // leaves behind.
    const CMQVQuantificationChart& chart = *GetCurrentChart();
    const std::filesystem::path file(path.Str());
    // With an error code the removal does not throw, and a file that does not exist yet is no
    // error. The old file has to go because the writer below only appends.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);

    const auto* document = dynamic_cast<const CModelDocument*>(GetDocument());
    CNDAImage* shown = viewer ? viewer->GetImage() : nullptr;
    // A document of another type, or a missing viewer or image, gives an empty value; the key is
    // still written, so a script finds the same keys each time.
    const std::pair<const wchar_t*, std::wstring> header[] = {
        {L"Description", L"Quantification"},
        {L"Method", MethodName(m_method)},
        {L"Experiment", document ? document->GetName().Str() : std::wstring()},
        {L"Image", shown ? shown->GetName().Str() : std::wstring()},
        {L"Date of Export", LocalTime(L"%A, %B %d, %Y")},
        {L"Time of Export", LocalTime(L"%H:%M")},
    };
    // The header must be written before the writer opens the file, because the table is appended
    // behind whatever is there by then.
    for (const auto& [key, value] : header)
        platform::WritePrivateProfileString(kHeaderSection, key, value.c_str(), file);

    CExportWriter writer(file);
    if (!writer.IsOpen()) {
        // The header has been attempted by now, so a reader can tell an aborted export from a
        // finished one by this key.
        platform::WritePrivateProfileString(kProblemSection, L"Problem!", L"aborted", file);
        return;
    }
    const int32_t panes = chart.GetPaneCount();
    // Without a viewer the panes are numbered from 1: pane 0 is "chan 1".
    const auto channelOf = [&](int32_t pane) {
        return viewer ? viewer->GetEnabledChannelNumber(pane) : pane + 1;
    };
    // Curves by pane. The unit headings and the sample rows both walk this list in the same order,
    // which keeps each value under its heading.
    std::vector<std::vector<CNDMultiDimImage*>> curves;
    bool anyROICurves = false;
    for (int32_t p = 0; p < panes; ++p) {
        curves.push_back(CurvesOf(chart.GetPaneResult(p)));
        // The class's own CurvesOf is asked here, not the helper above: it gives the collection
        // itself, which a pane with a single image does not need.
        anyROICurves = anyROICurves || CMQVQuantificationChart::CurvesOf(chart.GetPaneResult(p));
    }

    // The table goes through the writer, as its rows are columns of text and not keys with values.
    writer.Write(L"\n\n\n[Data]\n\n");
    std::wstring line = Field(L"Sample") + Field(L"Ordinate");
    for (int32_t p = 0; p < panes; ++p) {
        line += Field(platform::Format(L"chan %d", channelOf(p)));
        // The channel is named over its first curve only; blank fields cover the rest. A pane with
        // three curves gives "chan 1" and two blank fields.
        for (size_t k = 1; k < curves[size_t(p)].size(); ++k)
            line += Field(L" ");
    }
    writer.Line(line);
    if (anyROICurves) {
        line = Field(L"--") + Field(L"--");
        for (int32_t p = 0; p < panes; ++p) {
            CNDImageCollection* collection = CMQVQuantificationChart::CurvesOf(chart.GetPaneResult(p));
            // Regions count from 1. The prefix "ROI 1:" takes six of the 12 characters, so six
            // remain of the collection's name: "Intensity" shows as "ROI 1:Intens".
            for (size_t k = 0; collection && k < curves[size_t(p)].size(); ++k)
                line += Field(platform::Format(L"ROI %d:%s", int(k + 1), collection->GetName().Str()));
        }
        writer.Line(line);
    }

    // The first curve of the first pane supplies the ordinate for the whole table. The pane count
    // is tested first, since the list is empty without panes.
    CNDMultiDimImage* ordinateImage = panes > 0 && !curves[0].empty() ? curves[0][0] : nullptr;
    CNDDimensionSingle ordinate;
    const bool hasOrdinate = ordinateImage && ordinateImage->GetDimension(0, ordinate);
    line = Field(L"#");
    line += Field(hasOrdinate ? platform::Format(L"%s/[%s]", ordinate.GetDegreeOfFreedom().GetCode().Str(),
                                                 ordinate.GetRange().GetMaximum().GetUnitText().Str())
                              : std::wstring());
    for (const auto& paneCurves : curves)
        for (CNDMultiDimImage* curve : paneCurves)
            line += Field(SampleHeading(*curve));
    writer.Line(line);

    std::vector<std::vector<CNDGraphSamples>> samples(curves.size());
    for (size_t p = 0; p < curves.size(); ++p)
        for (CNDMultiDimImage* curve : curves[p])
            samples[p].emplace_back(curve);
    // The ordinate also sets the number of rows: longer curves in other panes end with it, and
    // without an ordinate only the headings are written. With 5 samples, row 2 lies at 2 / 4 = 0.5
    // of the range.
    const uint32_t count = hasOrdinate ? ordinate.GetSize() : 0;
    for (uint32_t s = 0; s < count; ++s) {
        // A single sample lies at the start of the ordinate.
        const double t = count > 1 ? double(s) / double(count - 1) : 0.0;
        line = Field(platform::Format(L"%d", int(s))) + Number(ordinate.GetRange().Interpolate(t).GetValue());
        for (const auto& paneSamples : samples)
            for (const CNDGraphSamples& curve : paneSamples)
                // A shorter curve leaves its field empty past its end.
                line += s < curve.GetCount() ? Number(curve.ValueOf(s)) : Field(L"");
        writer.Line(line);
    }

    writer.Write(L"\n\n\n[Statistics]\n\n");
    CString firstRegion;
    // The name of the region at index 0 is looked up once, for the first pane's kind of auxiliary
    // view, and then serves the headings of all panes. It stays empty if any step of the lookup
    // finds nothing.
    if (viewer && viewer->GetContext().IsValidPaneIndex(0))
        if (CMIVROISet* set =
                viewer->GetContext().GetROISet(viewer->GetContext().GetPane(0).GetAuxiliaryViewKind()))
            if (const auto region =
                    chart.GetPoolRegion(set->GetContainer() ? set->GetContainer()->GetROIs() : nullptr, 0))
                firstRegion = region->name;
    for (int32_t p = 0; p < panes; ++p) {
        // Written before the record is tested, so a pane without statistics still leaves its blank
        // line.
        writer.Line(L"");
        const PaneData* record = chart.GetPaneRecord(p);
        if (!record)
            continue;
        bool first = true;
        for (const CParameterPool& pool : record->statistics) {
            // The heading waits for the first pool, so a record without pools gets none, and later
            // pools of the pane follow without repeating it.
            if (first) {
                line = Field(platform::Format(L"chan %d", channelOf(p)));
                // Three blanks and the colon leave room for eight characters of the name; a longer
                // one loses the colon to the cut in Field.
                if (!firstRegion.IsEmpty())
                    line += Field(platform::Format(L"   %s:", firstRegion.Str()));
                writer.Line(line);
                first = false;
            }
            for (const CParameter& parameter : pool) {
                // A parameter's text takes precedence; its value is formatted only where there is
                // no text.
                const CString value = parameter.GetText()
                                          ? *parameter.GetText()
                                          : parameter.GetValue().Format(CQuantity::kModeAuto, 0, 5, 2);
                writer.Line(Field(parameter.GetName().Str()) + Field(L"=") + Field(value.Str()));
            }
            writer.Line(L"");
        }
    }
}
