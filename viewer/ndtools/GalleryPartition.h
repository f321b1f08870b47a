#pragma once
// The rectangle arithmetic every viewer tool shares: how an area is divided into a gallery of cells
// for several images of one size, or into the three views of an orthogonal section.

#include "foundation/LRect.h"

// The largest rectangle of proportions sx : sy inside the area, centred in it; the area itself for a
// proportion that is not positive.
RECT FitAspectCentered(const RECT& area, double sx, double sy);

class CNDVGalleryPartition : public CLRect {
public:
    static constexpr int32_t kModeGallery = 0;
    static constexpr int32_t kModeOrthogonal = 3;

    // The area (0, 0, 1000, 1000), one cell.
    CNDVGalleryPartition();
    ~CNDVGalleryPartition() override = default;

    // Width times the image rectangle's width, at least 1.
    virtual int32_t GetHorizontalExtent() const;
    virtual int32_t GetVerticalExtent() const;

    void SetCellCount(int32_t count) { m_cellCount = count; }
    int32_t GetCellCount() const { return m_cellCount; }
    // Every caller stores 0, under which the layout holds.
    void SetScaleDivisor(int32_t divisor) { m_scaleDivisor = divisor; }

    // The grid for count cells that best fits images of the image rectangle's proportions; kept for
    // the same image rectangle and count, whatever the area.
    void GetColumnsAndRows(int32_t count, int32_t& columns, int32_t& rows);
    // The rectangle of cell i; the reference holds until the next call.
    const RECT& ComputeCellRect(int32_t index);
    const RECT& GetCellRect(int32_t index) { return ComputeCellRect(index); }

    int32_t m_layoutMode = kModeGallery;
    RECT m_imageRect{0, 0, 0, 0};
    // Sizes of the x, y and z axes for the three-view layout.
    uint32_t m_extentX = 1;
    uint32_t m_extentY = 1;
    uint32_t m_extentZ = 1;

private:
    RECT OrthogonalView(const RECT& area, int32_t index) const;

    int32_t m_cachedColumns = 0;
    int32_t m_cachedRows = 0;
    RECT m_cachedImageRect{0, 0, 0, 0};
    int32_t m_cachedCount = 0;
    int32_t m_scaleDivisor = 0;
    int32_t m_cellCount = 1;
    RECT m_result{0, 0, 0, 0};
};
