/*
 * Tabulates how the regions of an image overlap with a mask, with one column per analysis record
 * and one block of rows per channel. FillTable has RunCFMaskAnalysis collect the channels, the
 * mask and the regions and run the analyser on them, then lays out the geometric rows followed by
 * the densitometric ones. Its row lambda writes a label and one number per record, so each line of
 * the table is a single call with a small accessor. If the analysis cannot run, the grid only gets
 * a small default size.
 */
#include "Applications/quantification/views/MQVCFMaskAnalysis.h"

#include "Applications/core/BLOBCache.h"
#include "Applications/quantification/views/MQVAreaTables.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "render3d/core/MIVContext.h"
#include "roi/core/PointSet.h"
#include "roi/core/ROIs.h"

#include <cmath>

IMPLEMENT_DYNCREATE(CMQVCFMaskAnalysis, CObject)

namespace {

constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr COLORREF kTableGrey = RGB(220, 220, 220);
// A channel block is a heading and five value rows, followed by one spare row. Channel 0 takes
// rows 13 to 18, channel 1 rows 20 to 25.
constexpr uint32_t kFirstChannelRow = 13;
constexpr uint32_t kRowsPerChannel = 7;

SGXStyle Number(EGXNumberFormat format, int32_t decimals) {
    SGXStyle style;
    style.alignment = EGXHorizontalAlignment::kRight;
    style.numberFormat = format;
    style.decimals = decimals;
    return style;
}

SGXStyle Bold() {
    SGXStyle style;
    style.bold = true;
    return style;
}

// The measure of a region of d dimensions and its unit, always from micrometres.
void MeasureOf(int32_t dimensions, CString& label, CString& unit) {
    // Zero or one dimension counts as a range in µm. Above three the label stays Volume and the
    // unit carries the number, as in µm4 for four dimensions.
    label = dimensions <= 1 ? L"Range" : dimensions == 2 ? L"Area" : L"Volume";
    if (dimensions <= 1)
        unit = L"µm";
    else if (dimensions == 2)
        unit = L"µm²";
    else if (dimensions == 3)
        unit = L"µm³";
    else
        unit.Format(L"µm%d", dimensions);
}

CString Lower(const CString& text) {
    // Works on a copy, so the measure's label keeps its capital for the other rows.
    std::wstring lower = text.GetString();
    for (wchar_t& c : lower)
        c = wchar_t(std::towlower(c));
    return CString(lower.c_str());
}

// The number the stage-1 image of the channel gives its channel dimension, 0 without one.
int32_t ChannelNumber(CMIVContext& context, int32_t channel) {
    CNDImageCollection* stage1 = context.GetStage1Collection();
    // Only the upper end is checked, so the channel must not be negative; FillTable counts from 0.
    CNDAImage* element = stage1 && channel < stage1->GetCount() ? stage1->GetAt(channel) : nullptr;
    CNDMultiDimImage* image = element ? element->AsMultiDimImage() : nullptr;
    CNDDimensionSingle dimension;
    if (!image || !image->GetDimensionByKind(NDKind::Channel, dimension))
        return 0;
    // The origin of the channel dimension is the number shown, cut to a whole number. An image
    // whose channel dimension starts at 2 is headed Channel 2, whatever its index.
    return int32_t(dimension.GetOrigin().GetValue());
}

} // namespace

int32_t CMQVCFMaskAnalysis::GetROISetIndex() const {
    return e_ROISET_CFMASK;
}

// Derives a heading colour from the channel's lookup table by averaging its entries. Grey stands
// in whenever there is no table, no entries or too little data.
COLORREF CMQVCFMaskAnalysis::GetChannelColour(CMIVContext& context, int32_t channel) {
    CNDMultiDimImage* table = ImageElement(context.GetLUTCollection(), channel);
    CNDDimensionSingle entries;
    if (!table || !table->GetDimension(0, entries) || entries.GetSize() == 0)
        return kGrey;
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(table->GetDataPointer(KetraVessamo::VeskFlushNone));
    const uint32_t n = entries.GetSize();
    // The loop reads four bytes per entry, so a smaller block must be refused before it starts.
    if (!access || access->GetSize() < size_t(n) * 4)
        return kGrey;
    const BYTE* bytes = access->GetMemoryPtr();
    uint64_t blue = 0, green = 0, red = 0;
    // Each entry holds blue, green and red in this order; its fourth byte is not used.
    for (uint32_t i = 0; i < n; ++i) {
        blue += bytes[4 * i];
        green += bytes[4 * i + 1];
        red += bytes[4 * i + 2];
    }
    // The average is lifted by 64 and capped at 255, so that even a dark table gives a visible
    // colour. A green ramp from 0 to 255 averages 127 and becomes 191, while its empty red and
    // blue become 64, giving RGB(64, 191, 64). The division needs n above 0, which the size test
    // at the top ensures.
    auto brightened = [n](uint64_t sum) { return BYTE(std::min<uint64_t>(sum / n + 64, 255)); };
    return RGB(brightened(red), brightened(green), brightened(blue));
}

// Returns false when the region set, the analysed channels or a usable mask image is missing, or
// when the analyser throws. The results count only after true.
bool CMQVCFMaskAnalysis::RunCFMaskAnalysis(CMIVContext& context, CCFMaskAnalyserResults& results) const {
    CMIVROISet* set = context.GetROISet(GetROISetIndex());
    CNDImageCollection* analysed = context.GetStage3Collection();
    CNDAImage* mask = context.GetBLOBCache().GetMaskImage();
    if (!set || !analysed || !CLValidObject<0>::IsValid(analysed) || !mask || !mask->AsMultiDimImage())
        return false;
    // The set's regions in list order, borrowed from its ROIs.
    CPointSets regions(false);
    // Null regions and regions without a point set are passed over, so a position in this list can
    // differ from the one in the region list. No regions at all is not an error here.
    if (CROIs* rois = ROIsOfSet(context, GetROISetIndex()))
        for (CROI* roi : *rois)
            if (roi && roi->GetPointSet())
                regions.AddTail(roi->GetPointSet());
    // The analyser is given plain pointers to local and borrowed objects, all of which stay alive
    // until Run returns.
    CNDILToolCFMaskAnalyser analyser;
    analyser.channels = analysed;
    analyser.mask = mask->AsMultiDimImage();
    analyser.pointSets = &regions;
    analyser.results = &results;
    // Any exception is turned into false, so a failed analysis ends in the small default grid
    // instead of leaving FillTable.
    try {
        analyser.Run();
    } catch (...) {
        return false;
    }
    return true;
}

void CMQVCFMaskAnalysis::FillTable(CGXGridWnd& grid) {
    CMIVContext* context = ContextOf(GetImageViewer());
    CCFMaskAnalyserResults results;
    // This return comes before LockUpdate, so there is no lock state to restore.
    if (!context || !RunCFMaskAnalysis(*context, results)) {
        grid.SetRowCount(2);
        grid.SetColCount(5);
        return;
    }
    const uint32_t records = uint32_t(results.size());
    // The first record decides the number of channel blocks and the unit for the whole table.
    const uint32_t channels = records > 0 ? uint32_t(results[0].channels.size()) : 0;
    const int32_t dimensions = records > 0 ? results[0].dimensionCount : 0;

    const bool wasLocked = grid.LockUpdate(true);
    // Leaves room for every block: two channels give 26 rows, and the last one written is 25. The
    // extra column holds the labels.
    grid.SetRowCount(8 * channels + 10);
    grid.SetColCount(records + 1);
    SGXStyle table;
    table.fontName = CString(L"Arial");
    table.fontSize = 10;
    table.background = kTableGrey;
    table.borderColour = kTableGrey;
    table.readOnly = false;
    // Old values are cleared and the base style is set first; the styles of single cells are
    // applied on top later.
    grid.SetValueRange(grid.GetTableRange(), CString());
    grid.SetStyleRange(grid.GetTableRange(), table);
    SGXStyle section;
    section.bottomBorder = RGB(0, 0, 0);
    const SGXStyle count = Number(EGXNumberFormat::kThousands, 0);
    const SGXStyle decimal = Number(EGXNumberFormat::kThousands, 2);
    const SGXStyle rate = Number(EGXNumberFormat::kPercent, 2);

    // One value per record, in the column after the labels.
    auto row = [&](uint32_t at, const CString& label, const SGXStyle& style, auto value) {
        // The accessor is called once per record, and record i goes to column i + 2. The style is
        // applied to the number cells, not to the label.
        grid.SetValueRange(at, 1, label);
        for (uint32_t i = 0; i < records; ++i) {
            grid.SetNumberRowCol(at, i + 2, value(results[i]));
            grid.SetStyleRange(SGXRange::Cell(at, i + 2), style);
        }
    };

    for (uint32_t i = 0; i < records; ++i) {
        grid.SetValueRange(2, i + 2, results[i].name);
        SGXStyle heading = Bold();
        heading.alignment = EGXHorizontalAlignment::kCentre;
        // The first record keeps the table's background; the later ones are headed in their own
        // colour.
        if (i >= 1)
            heading.background = results[i].colour;
        grid.SetStyleRange(SGXRange::Cell(2, i + 2), heading);
    }

    grid.SetValueRange(3, 1, L"Geometric Analysis");
    grid.SetStyleRange(SGXRange::Cell(3, 1), Bold());
    grid.SetStyleRange(SGXRange::Cells(3, 0, 3, records + 1), section);
    CString measure, unit;
    MeasureOf(dimensions, measure, unit);
    // Converts sizes from powers of a metre to powers of a micrometre. In two dimensions the
    // factor is 1e12, so 2.5e-11 m² reads 25 µm². A negative dimension count is treated as 0,
    // giving a factor of 1.
    const double scale = std::pow(1e6, double(std::max(dimensions, 0)));
    using SRecord = CNDILToolCFMaskAnalyser::CROIAnalysis;
    row(5, L"#Pixels", count, [](const SRecord& r) { return r.pixelCount; });
    row(6, L"#Pixels, mask", count, [](const SRecord& r) { return r.maskedCount; });
    row(7, measure + L" [" + unit + L"]", decimal, [scale](const SRecord& r) { return r.size * scale; });
    row(8, measure + L", mask [" + unit + L"]", decimal,
        [scale](const SRecord& r) { return r.maskedSize * scale; });
    // Rates are handed over as plain fractions, without a factor of 100, because the cell's number
    // format is a percentage.
    row(9, L"Mask " + Lower(measure) + L" rate", rate, [](const SRecord& r) { return r.maskedFraction; });

    grid.SetValueRange(11, 1, L"Densitometric Analysis:");
    grid.SetStyleRange(SGXRange::Cell(11, 1), Bold());
    grid.SetStyleRange(SGXRange::Cells(11, 0, 11, records + 1), section);
    using SChannel = CNDILToolCFMaskAnalyser::CROIChannelAnalysis;
    for (uint32_t c = 0; c < channels; ++c) {
        // Must agree with the row offsets first + 1 to first + 5 used below; another value row per
        // channel needs a larger kRowsPerChannel and a new look at the row count.
        const uint32_t first = kFirstChannelRow + kRowsPerChannel * c;
        CString label;
        label.Format(L"Channel %d", ChannelNumber(*context, int32_t(c)));
        grid.SetValueRange(first, 1, label);
        SGXStyle heading = Bold();
        heading.background = GetChannelColour(*context, int32_t(c));
        grid.SetStyleRange(SGXRange::Cell(first, 1), heading);
        // Every record of one analysis has the same channels; a shorter one shows nothing.
        auto of = [c](const SRecord& r, double SChannel::*member) {
            // The member pointer picks the field, so one bounds check serves all five rows.
            return c < r.channels.size() ? r.channels[c].*member : 0.0;
        };
        row(first + 1, L"Intensity sum", count, [&](const SRecord& r) { return of(r, &SChannel::sum); });
        row(first + 2, L"Intensity sum, mask", count,
            [&](const SRecord& r) { return of(r, &SChannel::maskedSum); });
        row(first + 3, L"Mean intensity", decimal, [&](const SRecord& r) { return of(r, &SChannel::mean); });
        row(first + 4, L"Mean intensity, mask", decimal,
            [&](const SRecord& r) { return of(r, &SChannel::maskedMean); });
        row(first + 5, L"Mask intensity rate", rate,
            [&](const SRecord& r) { return of(r, &SChannel::intensityFraction); });
    }

    grid.ResizeColWidthsToFit();
    grid.ResizeRowHeightsToFit();
    // Fixed widths replace the fitted ones for labels and values. With no records there is no
    // value column to size.
    grid.SetColWidth(1, 1, 165);
    if (records > 0)
        grid.SetColWidth(2, records + 1, 90);
    grid.SetColWidth(0, 0, 0);
    grid.SetRowHeight(0, 0, 0);
    // Locked against editing only now, after the last cell has been written.
    grid.SetStyleRange(grid.GetTableRange(), GridReadOnlyStyle(true));
    grid.LockUpdate(wasLocked);
    grid.Redraw();
}
