#pragma once
// A picture on an annotation page, usually a snapshot of an image window: its pixel rows as the screen
// keeps them (32 or 24 bits per pixel, top row first), shown stretched into its display rectangle.

#include "render3d/core/annotation/DrawObject.h"
#include "render3d/core/annotation/ShapeTrack.h"

#include <QImage>
#include <vector>

// The bitmap header of the picture record, with the pixel buffer it describes.
struct SBitmapHeader {
    int32_t type = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t widthBytes = 0;
    uint16_t planes = 1;
    uint16_t bitsPixel = 32;
};

class CBitmapObject : public CDrawObject {
    DECLARE_SERIAL(CBitmapObject)
public:
    // Pictures larger than this are refused when loaded.
    static constexpr int64_t kMaxPixelBytes = int64_t(1) << 28;

    CBitmapObject() = default;
    // A picture of the image at 300 / 92 logical units per pixel, shrunk by its larger excess over the
    // maximum size in both directions.
    CBitmapObject(const QImage& image, int32_t maxWidth, int32_t maxHeight);

    // Version 1: display rectangle, natural-size rectangle, the bitmap header and the pixel rows;
    // version 0 has no natural-size rectangle and takes the display rectangle for it.
    void Serialize(CArchive& archive) override;
    void Draw(CDC& dc, const CPageMapping& mapping) override;
    bool SelectAt(POINT point, const CPageMapping& mapping) override;
    bool GetBoundRect(RECT& rect) const override;
    void Offset(SIZE delta) override;
    bool IsBitmapObject() const override { return true; }
    // The corner and side handles size the picture, a corner keeping its aspect ratio.
    int HitTestHandle(POINT point, const CPageMapping& mapping) const override;
    void BeginTrack(POINT point, const CPageMapping& mapping) override;
    void TrackMove(CDC* band, POINT point, int handle, const CPageMapping& mapping) override;
    void EndTrack() override;
    void AppendMenuItems(std::vector<platform::MenuItem>& items) const override {
        items.push_back({kOriginalSizeCommand, L"Original size"});
        items.push_back({kFitToPageCommand, L"Fit to page"});
    }
    void FitToPage() override;
    void NaturalSize() override;

    const SBitmapHeader& GetHeader() const { return m_header; }
    const std::vector<BYTE>& GetBits() const { return m_bits; }
    const RECT& GetRect() const { return m_rect; }
    const RECT& GetNaturalRect() const { return m_naturalRect; }
    // The picture as an image; null for a depth that cannot be shown without a colour table.
    QImage ToImage() const;

private:
    void ReadPixels(CArchive& archive);

    SBitmapHeader m_header;
    std::vector<BYTE> m_bits;
    RECT m_rect{};
    RECT m_naturalRect{};
    CShapeTrack m_track{CRectTracker::resizeOutside | CRectTracker::dottedLine, true};
};
