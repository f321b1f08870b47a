#pragma once
// The viewer tool that makes every image of two or more dimensions and every image collection
// showable: it divides its rectangle into tiles and lets another tool draw one part of the data into
// each. An image that no tool of the context shows is split along its outermost dimension, one tile per
// index, each captioned with its position; a collection gets one tile per image.

#include "viewer/ndtools/NDVTools.h"

class CNDILSubSpaceIterator;

class CNDVToolGalleryViewer : public CNDVToolBase {
public:
    // 1 for a single tile.
    int32_t GetHorizontalExtent() const override;
    int32_t GetVerticalExtent() const override;

    // Redraws what lies in the region; raises std::invalid_argument for a region without positions or
    // with fewer than the image's dimensions.
    void DrawRegion(CDC& dc, const CNDVChangedRegion& region) override;
    void Draw(CDC& dc, CIToolCtrl_Progress* progress) override;
    bool AcceptsDimensionCount(int32_t count) const override { return count >= 2; }

private:
    void DrawImage(CDC& dc, CNDVToolAttachmentDataImage& attachment, CIToolCtrl_Progress* progress);
    void DrawCollection(CDC& dc, CIToolCtrl_Progress* progress);
    void DrawImageRegion(CDC& dc, CNDVToolAttachmentDataImage& attachment, const CNDVChangedRegion& region);
    // The context's tool for images of the dimension count, given the context; null for none.
    CNDVToolBase* AttachedTool(int32_t dimensions) const;
    // Draws the iterator's current sub-image of the source into the tile.
    void DrawPart(CDC& dc, CNDILSubSpaceIterator& iterator, CNDVToolAttachmentDataImage& source,
                  const RECT& tile, const CNDVChangedRegion* region, CIToolCtrl_Progress* progress);
    // Draws the tile's part of the data with a gallery of its own, the level pushed for the tile.
    void DrawTile(CDC& dc, const CNDVChangedRegion* region, CIToolCtrl_Progress* progress);
    // The layout of one tile per index of the image's outermost dimension.
    CNDVGalleryPartition SplitLayout(CNDMultiDimImage& image, int32_t count) const;
};
