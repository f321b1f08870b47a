/*
 * Fills a grid with roughness blocks, one per ROI and channel, each three columns wide. Two ROI
 * lists are paired by position: the set shown in pane 0 gives names and colours, the surface-area
 * set gives the regions to measure. The grid is sized first, then the captions are written block
 * by block while the values are collected for a last pass. ROIs form the outer loop, because a
 * height step needs the means that earlier ROIs left for the same channel.
 */
#include "Applications/quantification/views/MQVSurfaceArea.h"

#include "Applications/quantification/views/MQVAreaTables.h"
#include "foundation/TableQuantityText.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "render3d/core/MIVContext.h"
#include "roi/core/ROIs.h"

#include <vector>

IMPLEMENT_DYNCREATE(CMQVSurfaceArea, CObject)

namespace {

// The rows of a block before the height steps.
constexpr uint32_t kFirstStepRow = 10;

// Positions in a ROI's statistics. They differ from those of the profile statistics in the stack
// profile, where the highest value is at 5, not 8.
enum EStatistic {
    kCount = 0,
    kMean = 1,
    kStandardDeviation = 3,
    kAverageDeviation = 4,
    kMaximum = 8,
    kMinimum = 9
};

} // namespace

int32_t CMQVSurfaceArea::GetROISetIndex() const {
    return e_ROISET_QUANTIFY_SURFACEAREA;
}

void CMQVSurfaceArea::FillTable(CGXGridWnd& grid) {
    CMIVContext* context = ContextOf(GetImageViewer());
    // Without a context or a first pane the grid keeps whatever the caller left in it.
    if (!context || !context->IsValidPaneIndex(0))
        return;
    CROIs* listed = ROIsOfSet(*context, context->GetPane(0).GetAuxiliaryViewKind());
    std::vector<CROI*> named;
    if (listed)
        named.assign(listed->begin(), listed->end());
    const uint32_t roiCount = uint32_t(named.size());
    CNDImageCollection* input = context->GetCurrentStageInput();
    const uint32_t channels = input ? uint32_t(input->GetCount()) : 0;

    // The analysed ROIs, as far as the named list reaches.
    std::vector<CROI*> analysed;
    if (CROIs* own = ROIsOfSet(*context, GetROISetIndex()))
        for (CROI* roi : *own)
            if (analysed.size() < named.size())
                analysed.push_back(roi);

    // Two heading rows and seven value rows make 9, and the last of n ROIs adds n - 1 steps, so 2
    // ROIs give 10 rows. One more fixed line in a block needs kFirstStepRow raised by one.
    const uint32_t rows = analysed.empty() ? 1 : kFirstStepRow - 1 + uint32_t(analysed.size()) - 1;
    grid.SetRowCount(rows);
    // The blocks fill three of every five columns: 2 channels and 2 ROIs give 20 columns, of which
    // the first 12 are used. At least one column is kept for the message.
    grid.SetColCount(std::max(5 * channels * roiCount, 1u));
    grid.SetStyleRange(grid.GetTableRange(), GridReadOnlyStyle(false));
    const bool wasLocked = grid.LockUpdate(true);
    grid.SetValueRange(grid.GetTableRange(), CString());

    if (analysed.empty()) {
        grid.SetValueRange(1, 1, L"Please define ROIs");
    } else {
        std::vector<CQuantity> averages(size_t(channels) * roiCount);
        // One statistics object per channel serves all ROIs. It stays empty for an element that is
        // no image, whose blocks then get headings only.
        std::vector<std::optional<CROIStatistics>> statistics(channels);
        for (uint32_t c = 0; c < channels; ++c)
            if (CNDMultiDimImage* image = ImageElement(input, int32_t(c)))
                statistics[c].emplace(*image);
        CString text;
        // The values are written once every block is known, so that each unit reads with one prefix.
        struct SValueCell {
            uint32_t row, column;
            CQuantity value;
        };
        std::vector<SValueCell> valueCells;
        CTableQuantityText texts;
        for (uint32_t k = 0; k < analysed.size(); ++k) {
            CROI* roi = analysed[k];
            const CString name = named[k] ? named[k]->GetName() : CString();
            const COLORREF colour = named[k] ? named[k]->GetColour() : RGB(255, 255, 255);
            const COLORREF tint = MakeTintColour(colour);
            for (uint32_t c = 0; c < channels; ++c) {
                CNDMultiDimImage* image = ImageElement(input, int32_t(c));
                const std::optional<SStatisticValues> values =
                    statistics[c] && roi ? statistics[c]->In(*roi) : std::nullopt;
                // The stride is the number of named ROIs, even when fewer are analysed: channel 1,
                // ROI 0 of 2 starts at 3 * 2 + 1 = 7.
                const uint32_t label = 3 * (c * roiCount + k) + 1;
                text.Format(L"chan %d", ShownChannelNumber(GetImageViewer(), int32_t(c)));
                grid.SetValueRange(1, label, text);
                text.Format(L"%s:", name.GetString());
                grid.SetValueRange(2, label, text);
                grid.SetStyleRange(SGXRange::Cells(2, label, 2, label + 2),
                                   GridHeadingStyle(HeadingColour(colour)));
                if (!values)
                    continue;
                // Values exist only where the channel's statistics were made from an image, so
                // image is not null from here on.
                const SStatisticValues& v = *values;
                const CQuantity mean = v[kMean];
                averages[size_t(c) * roiCount + k] = mean;
                // Pv and Pp are distances from the mean: heights 1, 2 and 6 have the mean 3, so Pv
                // is 3 - 1 = 2 and Pp is 6 - 3 = 3.
                std::vector<std::pair<CString, CQuantity>> lines = {
                    {L"# Pixel", CQuantity(v[kCount].GetValue(), CUnit())},
                    {L"Area", GetPixelArea(*image).Multiply(v[kCount].GetValue())},
                    {L"Avg. Height", mean},
                    {L"Pa", v[kAverageDeviation]},
                    {L"RMS(Pq)", v[kStandardDeviation]},
                    {L"Min Valley (Pv)", mean - v[kMinimum]},
                    {L"Max Peak (Pp)", v[kMaximum] - mean},
                };
                for (uint32_t j = 0; j < k; ++j) {
                    const CString earlier = named[j] ? named[j]->GetName() : CString();
                    text.Format(L"dh%d (to %s)", int32_t(j + 1), earlier.GetString());
                    lines.emplace_back(text, (mean - averages[size_t(c) * roiCount + j]).Abs());
                }
                uint32_t row = 3;
                for (const auto& [caption, value] : lines) {
                    grid.SetValueRange(row, label, caption);
                    grid.SetStyleRange(SGXRange::Cell(row, label), GridLabelStyle(tint));
                    grid.SetValueRange(row, label + 1, L"=");
                    grid.SetStyleRange(SGXRange::Cell(row, label + 1), GridEqualsStyle(tint));
                    texts.Add(value);
                    valueCells.push_back({row, label + 2, value});
                    grid.SetStyleRange(SGXRange::Cell(row, label + 2), GridValueStyle(tint));
                    ++row;
                }
            }
        }
        for (const SValueCell& cell : valueCells)
            grid.SetValueRange(cell.row, cell.column, texts.Format(cell.value));
    }

    grid.ResizeColWidthsToFit();
    grid.ResizeRowHeightsToFit();
    grid.SetColWidth(0, 0, 0);
    grid.SetRowHeight(0, 0, 0);
    grid.SetStyleRange(grid.GetTableRange(), GridReadOnlyStyle(true));
    grid.LockUpdate(wasLocked);
    grid.Redraw();
}
