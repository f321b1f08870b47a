/*
 * Draws the context's current data by recursion. Draw and DrawRegion check that there is a context
 * and a visible rectangle, then choose between an image, a collection and, in Draw, plain
 * background. An image goes to the tool that the context finds for its dimension count; without
 * one it is cut along its outermost dimension, and each part is pushed as a context level and
 * rendered by a fresh gallery, which makes the same choice with one dimension fewer. The context
 * is shared by all these galleries, so a pushed level must be popped and a changed label put back
 * before the caller goes on.
 */
#include "roi/interaction/NDVToolGalleryViewer.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/processing/core/NDILSubSpaceIterator.h"
#include "platform/dc/DC.h"

#include <algorithm>
#include <stdexcept>

namespace {

// An image without a description counts as 0 dimensions, so callers test the count before they
// subtract one from it.
int32_t DimensionCount(CNDMultiDimImage& image) {
    const CNDImageDescription* description = image.GetDescription();
    return description ? description->GetDimensionCount() : 0;
}

// The iterator over the sub-images of one dimension fewer than the image.
bool AttachOuterSplit(CNDILSubSpaceIterator& iterator, CNDMultiDimImage& image) {
    // A 3-dimensional image gives 2-dimensional parts. Callers rule out counts below 2 first,
    // since 0 would ask for parts of -1 dimensions.
    return iterator.Attach(&image) && iterator.AttachWithDescription(DimensionCount(image) - 1);
}

// A sub-progress for one of n tiles, or none without a progress.
CIToolCtrl_Progress* TileProgress(CIToolCtrl_Progress* progress, int32_t n) {
    // Each tile gets an equal share, so 4 tiles get 0.25 each. The callers' loops do not run for n
    // = 0, which keeps the division away from zero.
    return CLValidObject<0>::IsValid(progress) ? progress->CreateSubProgress(1.0 / n, false) : nullptr;
}

void CompleteTile(CIToolCtrl_Progress* tile) {
    if (CLValidObject<0>::IsValid(tile))
        tile->Complete();
}

} // namespace

int32_t CNDVToolGalleryViewer::GetHorizontalExtent() const {
    // A single cell reports an extent of 1 whatever the partition would compute from its
    // rectangles.
    return GetCellCount() == 1 ? 1 : CNDVGalleryPartition::GetHorizontalExtent();
}

int32_t CNDVToolGalleryViewer::GetVerticalExtent() const {
    return GetCellCount() == 1 ? 1 : CNDVGalleryPartition::GetVerticalExtent();
}

CNDVGalleryPartition CNDVToolGalleryViewer::SplitLayout(CNDMultiDimImage& image, int32_t count) const {
    // The layout is a separate partition, so splitting an image leaves this viewer's own cell
    // count and image rectangle as they were.
    CNDVGalleryPartition layout;
    layout.SetRect(Rect());
    layout.m_imageRect = image.GetImageRect();
    layout.SetCellCount(count);
    return layout;
}

void CNDVToolGalleryViewer::DrawTile(CDC& dc, const CNDVChangedRegion* region,
                                     CIToolCtrl_Progress* progress) {
    // A new viewer per tile keeps the tile's rectangle and cell count apart from those of the
    // gallery that is still looping. The tile's level must already be pushed on the context,
    // because the context is all that the new viewer is given.
    CNDVToolGalleryViewer tile;
    tile.SetContext(m_context);
    tile.Render(dc, region, progress);
}

CNDVToolBase* CNDVToolGalleryViewer::AttachedTool(int32_t dimensions) const {
    // The context is used unchecked here; Draw and DrawRegion have tested it before they reach
    // this call.
    CNDVToolBase* tool = m_context->FindToolForDimensionCount(dimensions);
    if (tool)
        tool->SetContext(m_context);
    return tool;
}

void CNDVToolGalleryViewer::DrawPart(CDC& dc, CNDILSubSpaceIterator& iterator,
                                     CNDVToolAttachmentDataImage& source, const RECT& tile,
                                     const CNDVChangedRegion* region, CIToolCtrl_Progress* progress) {
    // The order matters: the attachment holds a bare pointer to the part, and the context is given
    // a pointer to this local attachment. The level is therefore popped before the part goes back
    // to the iterator and before the attachment leaves scope.
    std::unique_ptr<CNDMultiDimImage> part = iterator.CreateSubImage();
    CNDVToolAttachmentDataImage partAttachment(part.get(), source.GetLUT());
    m_context->PushLevel(&partAttachment, tile);
    DrawTile(dc, region, progress);
    m_context->PopLevel();
    iterator.ReleaseSubImage(std::move(part));
}

void CNDVToolGalleryViewer::Draw(CDC& dc, CIToolCtrl_Progress* progress) {
    if (m_context && dc.RectVisible(Rect())) {
        if (CNDVToolAttachmentDataImage* image = GetFirstImageAttachment()) {
            DrawImage(dc, *image, progress);
        } else if (GetCollectionAttachments()) {
            DrawCollection(dc, progress);
        } else {
            SetRect(m_context->GetLevelRect());
            FillBackground(dc);
        }
    }
    // Reached also when nothing was visible or no context is set, so the progress is completed on
    // every normal return.
    Complete(progress);
}

void CNDVToolGalleryViewer::DrawImage(CDC& dc, CNDVToolAttachmentDataImage& attachment,
                                      CIToolCtrl_Progress* progress) {
    CNDMultiDimImage* image = attachment.GetImage();
    if (!image)
        return;
    const int32_t dimensions = DimensionCount(*image);
    if (CNDVToolBase* tool = AttachedTool(dimensions)) {
        // The tool gets no progress of its own; Draw completes the whole amount after this
        // returns.
        tool->Draw(dc, nullptr);
        FillBackground(dc);
        return;
    }
    CNDILSubSpaceIterator iterator;
    // The dimension test comes first so that an image of 0 or 1 dimensions is never attached to
    // the iterator. Such an image, or one that cannot be split, gets only the background.
    if (dimensions > 1 && AttachOuterSplit(iterator, *image)) {
        const int32_t n = iterator.GetCount();
        CNDVGalleryPartition layout = SplitLayout(*image, n);
        // Kept because every tile overwrites the shared label. Each caption is built from this
        // copy, so positions do not pile up from tile to tile, while nested splits extend the
        // caption they find.
        const std::wstring caption = m_context->m_label;
        for (int32_t i = 0; i < n; ++i) {
            CIToolCtrl_Progress* tileProgress = TileProgress(progress, n);
            const RECT tile = layout.GetCellRect(i);
            if (dc.RectVisible(tile) && iterator.SetPosition(i)) {
                const std::wstring position = iterator.DescribePosition();
                // The separator appears only between two non-empty texts: "A" and "z 3" give "A ;
                // z 3", while an empty caption gives just "z 3".
                m_context->m_label =
                    caption + (!caption.empty() && !position.empty() ? L" ; " : L"") + position;
                DrawPart(dc, iterator, attachment, tile, nullptr, tileProgress);
            }
            // Tiles that were skipped as invisible are completed too, so that the shares still add
            // up to the whole.
            CompleteTile(tileProgress);
        }
        m_context->m_label = caption;
    }
    FillBackground(dc);
}

void CNDVToolGalleryViewer::DrawCollection(CDC& dc, CIToolCtrl_Progress* progress) {
    // The cast relies on the caller having found collection attachments and no image attachment.
    auto* collection = static_cast<CNDVToolAttachmentDataCollection*>(GetFirstAttachment());
    const int32_t n = collection->GetCollection() ? collection->GetCollection()->GetCount() : 0;
    // An empty collection still gets one cell, and the loop below then draws nothing into it.
    SetCellCount(std::max(n, 1));
    for (int32_t i = 0; i < n; ++i) {
        CIToolCtrl_Progress* tileProgress = TileProgress(progress, n);
        const RECT tile = GetCellRect(i);
        if (dc.RectVisible(tile)) {
            m_context->DescendIntoCollection(i, tile);
            DrawTile(dc, nullptr, tileProgress);
            m_context->PopLevel();
        }
        CompleteTile(tileProgress);
        // Taking the tile out of the clip region keeps the final background fill from painting
        // over it.
        dc.ExcludeClipRect(tile);
    }
    FillBackground(dc);
}

void CNDVToolGalleryViewer::DrawRegion(CDC& dc, const CNDVChangedRegion& region) {
    if (!m_context || !dc.RectVisible(Rect()))
        return;
    // The sizes must agree because later steps index both vectors with the same dimension.
    if (region.first.empty() || region.first.size() != region.last.size())
        throw std::invalid_argument("a changed region needs its first and last position in every dimension");
    if (CNDVToolAttachmentDataImage* image = GetFirstImageAttachment()) {
        DrawImageRegion(dc, *image, region);
    } else if (GetCollectionAttachments()) {
        auto* collection = static_cast<CNDVToolAttachmentDataCollection*>(GetFirstAttachment());
        const int32_t n = collection->GetCollection() ? collection->GetCollection()->GetCount() : 0;
        for (int32_t i = 0; i < n; ++i) {
            // The cell count is not set here, so the rectangles follow the layout already in
            // place, as DrawCollection sets it.
            const RECT tile = GetCellRect(i);
            if (!dc.RectVisible(tile))
                continue;
            m_context->DescendIntoCollection(i, tile);
            // Every image of the collection receives the same region; its positions do not include
            // the index within the collection.
            DrawTile(dc, &region, nullptr);
            m_context->PopLevel();
        }
    }
}

void CNDVToolGalleryViewer::DrawImageRegion(CDC& dc, CNDVToolAttachmentDataImage& attachment,
                                            const CNDVChangedRegion& region) {
    CNDMultiDimImage* image = attachment.GetImage();
    if (!image)
        return;
    const int32_t dimensions = DimensionCount(*image);
    if (CNDVToolBase* tool = AttachedTool(dimensions)) {
        tool->DrawRegion(dc, region);
        return;
    }
    // Checked only when the image must be split, since a tool found above receives the region
    // unchanged. Surplus dimensions are accepted and ignored.
    if (int32_t(region.first.size()) < dimensions)
        throw std::invalid_argument("a changed region needs a position in every dimension of the image");
    CNDILSubSpaceIterator iterator;
    if (dimensions < 2 || !AttachOuterSplit(iterator, *image))
        return;
    const int32_t n = iterator.GetCount();
    const size_t outer = size_t(dimensions - 1);
    // The outermost position selects the tiles and the others pass down. For 3 dimensions, first
    // {10, 20, 2} and last {50, 60, 9}, the inner region is {10, 20} to {50, 60}.
    CNDVChangedRegion inner{
        std::vector<int32_t>(region.first.begin(), region.first.begin() + ptrdiff_t(outer)),
        std::vector<int32_t>(region.last.begin(), region.last.begin() + ptrdiff_t(outer))};
    // Clamped to the existing tiles: with 5 tiles, positions 2 to 9 redraw tiles 2, 3 and 4. A
    // range wholly outside, or with first above last, redraws none.
    const int32_t from = std::max(region.first[outer], 0), to = std::min(region.last[outer], n - 1);
    for (int32_t i = from; i <= to; ++i) {
        CNDVGalleryPartition layout = SplitLayout(*image, n);
        const RECT tile = layout.GetCellRect(i);
        if (!dc.RectVisible(tile) || !iterator.SetPosition(i))
            continue;
        DrawPart(dc, iterator, attachment, tile, &inner, nullptr);
    }
}
