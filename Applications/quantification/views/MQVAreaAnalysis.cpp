/*
 * Fills the grid of the area-based analysis from the regions and channel images of the image
 * window's context. FillTable first settles the table's size from the region and channel counts,
 * then gathers the statistics of one channel after another, and only then writes the rows, because
 * the areas need a common unit found from all regions. A missing statistic is kept as an empty
 * optional and leaves its cells blank. The pixel areas, cell styles and region statistics come
 * from the helpers in MQVAreaTables.
 */
#include "Applications/quantification/views/MQVAreaAnalysis.h"

#include "Applications/quantification/views/MQVAreaTables.h"
#include "foundation/TableQuantityText.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "render3d/core/MIVContext.h"
#include "roi/core/ROIs.h"

#include <vector>

IMPLEMENT_DYNCREATE(CMQVAreaAnalysis, CObject)

namespace {

// The statistics of one ROI in one channel; none for a channel that is no image.
using SChannelStatistics = std::optional<CROIStatistics::SMean>;

// The format must hold exactly one floating-point placeholder, since the value is passed through a
// variable argument list.
CString Formatted(const wchar_t* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

} // namespace

int32_t CMQVAreaAnalysis::GetROISetIndex() const {
    return e_ROISET_QUANTIFY_AREAANALYSIS;
}

// Ends in one of three ways: the grid stays untouched when the context, its first pane or enough
// input images are missing; it shows only a prompt when there are no regions to work on; otherwise
// it is filled completely.
void CMQVAreaAnalysis::FillTable(CGXGridWnd& grid) {
    CMIVContext* context = ContextOf(GetImageViewer());
    if (!context || !context->IsValidPaneIndex(0))
        return;
    CROIs* listed = ROIsOfSet(*context, context->GetPane(0).GetAuxiliaryViewKind());
    const uint32_t roiCount = listed ? uint32_t(listed->GetCount()) : 0;
    const CNDImageCollection* analysed = context->GetStage3Collection();
    const uint32_t channels = analysed ? uint32_t(analysed->GetCount()) : 0;
    CNDImageCollection* input = context->GetCurrentStageInput();
    // Every analysed channel is measured on the input image of the same index, so fewer input
    // images than channels cannot be tabulated.
    if (channels > 0 && (!input || uint32_t(input->GetCount()) < channels))
        return;

    // Column 1 holds the name, column 2 the area, then follow the means, the sums and one ratio
    // per channel pair. With 3 channels the means take columns 3 to 5, the sums 6 to 8 and the 3
    // ratios 9 to 11, so ratioColumn is 9 and columns is 11.
    const uint32_t ratioColumn = 2 * channels + 3;
    const uint32_t columns = 2 + 2 * channels + (channels > 0 ? channels * (channels - 1) / 2 : 0);
    grid.SetRowCount(std::max(roiCount + 1, 1u));
    grid.SetColCount(std::max(columns, 1u));
    // Read-only is lifted for the rewriting and set again once the table is complete.
    grid.SetStyleRange(grid.GetTableRange(), GridReadOnlyStyle(false));
    const bool wasLocked = grid.LockUpdate(true);
    grid.SetValueRange(grid.GetTableRange(), CString());

    CROIs* own = ROIsOfSet(*context, GetROISetIndex());
    if (!own || own->IsEmpty() || !listed) {
        grid.SetValueRange(1, 1, L"Please define ROIs");
    } else {
        // Indexed by region, then channel. Entries start empty and stay so for a null region, an
        // element that is no image or an image without statistics.
        std::vector<std::vector<SChannelStatistics>> records(roiCount,
                                                             std::vector<SChannelStatistics>(channels));
        for (uint32_t c = 0; c < channels; ++c) {
            CNDMultiDimImage* image = ImageElement(input, int32_t(c));
            if (!image)
                continue;
            // All regions are passed in one call, null ones included, so that the result has the
            // same indices as the list.
            const std::vector<CROI*> rois(listed->begin(), listed->end());
            const auto means = CROIStatistics(*image).MeansIn(rois);
            for (uint32_t r = 0; means && r < roiCount; ++r)
                if (rois[r])
                    records[r][c] = (*means)[r];
        }

        grid.SetStyleRange(SGXRange::Cells(1, 1, 1, columns), GridHeaderStyle());
        grid.SetValueRange(1, 2, L"Area");
        CString text;
        for (uint32_t k = 1; k <= channels; ++k) {
            text.Format(L"mean chan %d", int32_t(k));
            grid.SetValueRange(1, 2 + k, text);
            text.Format(L"Sum chan %d", int32_t(k));
            grid.SetValueRange(1, 2 + channels + k, text);
        }
        uint32_t column = ratioColumn;
        // Each channel is divided by those before it: 2/1, 3/1, 3/2 and so on. The loop that
        // writes the values must keep this order.
        for (uint32_t i = 2; i <= channels; ++i)
            for (uint32_t j = 1; j < i; ++j) {
                text.Format(L"chan %d / chan %d", int32_t(i), int32_t(j));
                grid.SetValueRange(1, column++, text);
            }

        CNDMultiDimImage* first = ImageElement(input, 0);
        const CQuantity pixelArea = first ? GetPixelArea(*first) : CQuantity();
        // The areas of all regions read in one unit.
        CTableQuantityText areas;
        // The unit depends on all areas, so each one is added before the first is formatted. Pixel
        // counts are taken from the first channel.
        for (const std::vector<SChannelStatistics>& record : records)
            if (channels > 0 && record[0])
                areas.Add(pixelArea.Multiply(record[0]->pixels));
        uint32_t row = 2;
        // The iterator moves in step with the records, which were built from the same list in the
        // same order.
        auto roi = listed->begin();
        for (const std::vector<SChannelStatistics>& record : records) {
            const COLORREF tint = MakeTintColour(*roi ? (*roi)->GetColour() : RGB(255, 255, 255));
            const CString name = *roi ? (*roi)->GetName() : CString();
            text.Format(L"%s:", name.GetString());
            grid.SetValueRange(row, 1, text);
            grid.SetStyleRange(SGXRange::Cell(row, 1), GridLabelStyle(tint));
            grid.SetStyleRange(SGXRange::Cells(row, 2, row, columns), GridValueStyle(tint));
            auto count = [&](uint32_t c) { return record[c] ? record[c]->pixels : 0.0; };
            auto mean = [&](uint32_t c) { return record[c] ? record[c]->mean : 0.0; };
            if (first && channels > 0 && record[0])
                grid.SetValueRange(row, 2, areas.Format(pixelArea.Multiply(count(0))));
            for (uint32_t c = 0; c < channels; ++c) {
                if (!record[c])
                    continue;
                grid.SetValueRange(row, 3 + c, Formatted(L"%.02f", mean(c)));
                // The sum is recovered from the mean: a mean of 12.50 over 40 pixels shows 500.00.
                grid.SetValueRange(row, 3 + channels + c, Formatted(L"%.02f", mean(c) * count(c)));
            }
            column = ratioColumn;
            // The column advances even when a ratio is left out, so that later ratios stay under
            // their headings.
            for (uint32_t i = 1; i < channels; ++i)
                for (uint32_t j = 0; j < i; ++j, ++column)
                    if (record[i] && record[j])
                        grid.SetValueRange(row, column, Formatted(L"%02f", mean(i) / mean(j)));
            ++row;
            ++roi;
        }
    }

    grid.ResizeColWidthsToFit();
    grid.ResizeRowHeightsToFit();
    // Row and column 0 are hidden after the fitting, so that their zero size is the last one set.
    grid.SetColWidth(0, 0, 0);
    grid.SetRowHeight(0, 0, 0);
    grid.SetStyleRange(grid.GetTableRange(), GridReadOnlyStyle(true));
    grid.LockUpdate(wasLocked);
    grid.Redraw();
}
