/*
 * Paints the section panes through an off-screen buffer, so the window receives a finished
 * picture. Both drawing methods first ask the base pane whether its sub-images are usable, then
 * work between BeginBuffer and EndBuffer and put the cursor cross on top. The slice view chains
 * two tools that share its preview context: slicing yields one section per channel, and the
 * overlay mixes them into one picture. The chart runs no tool; it reads each channel's samples
 * directly and hands them to a graph chosen by bit depth.
 */
#include "viewer/sectioning/Wnd_Sectioning_SliceView.h"

#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/core/ChannelCombinationTools.h"
#include "store/client/VeskMemoryAccess.h"
#include "viewer/display/FastImageDisplay.h"
#include "viewer/sectioning/Sectioning_Graph.h"

#include <algorithm>

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// The table's last entry brightened to full scale; white for a black or missing entry.
COLORREF ProfileColour(const CNDLookUpTable* table) {
    BYTE red = 0, green = 0, blue = 0;
    if (!table || table->GetEntryCount() == 0 ||
        !table->GetEntryRGB(table->GetEntryCount() - 1, red, green, blue))
        return kWhite;
    // The largest component becomes 255 and the others keep their ratio to it: (0, 128, 64) turns
    // into (0, 255, 127), since 64 * 255 / 128 is cut to 127. The zero test below also keeps the
    // division defined.
    const int32_t brightest = std::max({red, green, blue});
    if (brightest <= 0)
        return kWhite;
    const auto scale = [brightest](BYTE value) { return BYTE(value * 255 / brightest); };
    return RGB(scale(red), scale(green), scale(blue));
}

// Picks the smallest sample type that holds the depth, so 12 bits are read as uint16_t. A negative
// depth is raised to 0 before the cast, which would otherwise wrap to a huge unsigned number.
// Above 32 bits the result is null and the chart skips the channel.
std::unique_ptr<CSectioning_Graph> CreateGraph(int32_t bitsPerSample) {
    if (bitsPerSample <= 8)
        return std::make_unique<TCSectioning_Graph<uint8_t>>(uint32_t(std::max(bitsPerSample, 0)));
    if (bitsPerSample <= 16)
        return std::make_unique<TCSectioning_Graph<uint16_t>>(uint32_t(bitsPerSample));
    if (bitsPerSample <= 32)
        return std::make_unique<TCSectioning_Graph<uint32_t>>(uint32_t(bitsPerSample));
    return nullptr;
}

} // namespace

CWnd_Sectioning_SliceView::CWnd_Sectioning_SliceView(QWidget* parent)
    : CWnd_Sectioning_Pane(parent), m_preview(std::make_unique<CPreviewContext>()) {
    m_settings.depthOffset = 10.0;
}

CWnd_Sectioning_SliceView::~CWnd_Sectioning_SliceView() {
    // The picture was made with the preview context, so it is released before the context is
    // emptied.
    m_drawn.reset();
    m_preview->RemoveAll();
}

OwnedImage CWnd_Sectioning_SliceView::CutSections(bool stack) {
    const std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPOrthoSlicing::kClassName);
    auto* slicing = dynamic_cast<CNDILToolCPOrthoSlicing*>(tool.get());
    if (!slicing)
        return nullptr;
    m_settings.section = m_orientation;
    // A stack is cut at the cursor's place along the axis normal to the pane; a single plane has
    // no depth to choose and is cut at 0.
    m_settings.depthOffset = stack ? m_position[size_t(m_normal)] : 0.0;
    // No more samples are asked for than the image has: a pane 340 pixels wide over 40 voxels
    // requests 40, and DrawImageFast stretches the result to the client area.
    m_settings.width = std::min(width(), m_counts[size_t(m_horizontal)]);
    m_settings.height = std::min(height(), m_counts[size_t(m_vertical)]);
    slicing->SetSource(&m_subImages);
    slicing->SetPreviewContext(m_preview.get());
    slicing->SetParameters(m_settings);
    if (!slicing->Run(CNDILToolCP::kTargetCollection) || !slicing->HasTarget() ||
        slicing->GetTarget()->GetCount() == 0)
        return nullptr;
    return slicing->TakeTarget();
}

void CWnd_Sectioning_SliceView::OnDraw(CDC& dc) {
    SectioningRanges ranges{};
    bool stack = false;
    if (!IsSubImageListValid(ranges, stack)) {
        DrawNoImage(dc, L"No Image");
        return;
    }
    const RECT client = ClientRect();
    CDC* buffer = width() > 0 && height() > 0 ? BeginBuffer(dc, kBlack) : nullptr;
    if (!buffer)
        return;
    // This owner must live until the overlay has run, because sources can point into it.
    const OwnedImage sections = CutSections(stack);
    CNDImageCollection* sources = sections ? sections->AsImageCollection() : &m_subImages;

    const std::unique_ptr<CNDILToolCP> tool = CNDILToolCP::Create(CNDILToolCPOverlay::kClassName);
    auto* overlay = dynamic_cast<CNDILToolCPOverlay*>(tool.get());
    m_drawn.reset();
    if (overlay) {
        overlay->SetPreviewContext(m_preview.get());
        overlay->SetSource(sources);
        overlay->m_bitsPerComponent = 8;
        overlay->m_keepTargetLUT = false;
        overlay->m_useSourceLUT = true;
        overlay->m_channelColours = &m_tables;
        if (overlay->Run(CNDILToolCP::kTargetCollection))
            m_drawn = overlay->TakeTarget();
    }
    CNDImageCollection* drawn = m_drawn ? m_drawn->AsImageCollection() : nullptr;
    CNDMultiDimImage* picture =
        drawn && drawn->GetCount() > 0 && drawn->GetAt(0) ? drawn->GetAt(0)->AsMultiDimImage() : nullptr;
    // If the overlay gave nothing the buffer stays black, but the cross and EndBuffer still
    // follow.
    if (picture)
        DrawImageFast(*buffer, picture, nullptr, client, client);

    const POINT at = PositionToPixel(m_position);
    Cross().SetRect(client);
    Cross().Draw(*buffer, at.x, at.y);
    EndBuffer(dc);
}

CWnd_Sectioning_Chart::CWnd_Sectioning_Chart(QWidget* parent) : CWnd_Sectioning_Pane(parent) {
    SetOrientation(1);
}

void CWnd_Sectioning_Chart::OnDraw(CDC& dc) {
    SectioningRanges ranges{};
    bool stack = false;
    if (!IsSubImageListValid(ranges, stack)) {
        DrawNoImage(dc, L"No Image");
        return;
    }
    if (m_orientation != 1 && m_orientation != 2)
        SetOrientation(1);
    // Orientation 1 shows the horizontal cursor line and 2 the vertical one; with 2 the profile
    // runs along the row under the cursor.
    Cross().Show(m_orientation == 1, m_orientation == 2);
    const RECT client = ClientRect();
    CDC* buffer = width() > 0 && height() > 0 ? BeginBuffer(dc, kBlack) : nullptr;
    if (!buffer)
        return;
    for (const auto& record : *m_queue) {
        const CImageAnalyser analyser(record->subImage.get());
        SectioningRanges own{};
        // The second number of a range is its count, so a channel with more than one plane is left
        // out while the others are still drawn.
        if (!analyser.GetXYZRanges(own, 2) || own[2].second > 1)
            continue;
        const std::unique_ptr<CSectioning_Graph> graph = CreateGraph(record->subImage->GetBitsPerSample());
        VeskHeld<KetraVessamo::CVeskMemoryAccess> access(
            record->subImage->GetDataPointer(KetraVessamo::VeskFlushNone));
        if (!graph || !access)
            continue;
        graph->m_chart = client;
        graph->m_x = {own[0].first, own[0].second};
        graph->m_y = {own[1].first, own[1].second};
        graph->m_z = {own[2].first, own[2].second};
        // Positions count from the image centre and the graph wants them from the corner: an
        // extent of 64 and a position of -10 give 32 - 10 = 22.
        graph->m_cursorX = int32_t(m_extents[0] * 0.5 + m_position[0]);
        graph->m_cursorY = int32_t(m_extents[1] * 0.5 + m_position[1]);
        // The saved state brings the former pen back after each channel, so no channel's colour
        // stays selected in the buffer.
        buffer->SaveDC();
        buffer->SelectPen(LogPen{PS_SOLID, 1, ProfileColour(record->table)});
        graph->DrawProfile(access->GetMemoryPtr(), *buffer, m_orientation == 2);
        buffer->RestoreDC(-1);
    }
    const POINT at = PositionToPixel(m_position);
    Cross().SetRect(client);
    Cross().Draw(*buffer, at.x, at.y);
    EndBuffer(dc);
}
