/*
 * Splits a rectangle into cells, either as a grid whose column and row counts are searched for the
 * largest fitted image, or as three views drawn to one scale. ComputeCellRect is the entry: it
 * reads the layout mode and the cell count, asks GetColumnsAndRows for a grid or OrthogonalView
 * for a section, and leaves the answer in m_result. The grid search keeps its last answer under
 * the image rectangle and the count, so asking for the cells of one gallery in turn searches only
 * once.
 */
#include "viewer/ndtools/GalleryPartition.h"

#include "platform/dc/DC.h"

#include <algorithm>

namespace {

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

POINT CentreOf(const RECT& r) {
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The size of an image of height-to-width ratio `aspect` fitted into a cell.
int64_t FittedArea(double aspect, int32_t cellWidth, int32_t cellHeight) {
    int32_t width = 0;
    int32_t height = 0;
    // The side that binds first is fixed and the other follows from it, truncated to whole pixels.
    // With aspect 0.5 in a 100 by 100 cell the height is min(50, 100) = 50 and the width 50 / 0.5
    // = 100, an area of 5000.
    if (aspect == 1.0) {
        width = height = std::min(cellWidth, cellHeight);
    } else if (aspect > 1.0) {
        width = std::min(int32_t(cellHeight / aspect), cellWidth);
        height = int32_t(width * aspect);
    } else {
        height = std::min(int32_t(cellWidth * aspect), cellHeight);
        width = int32_t(height / aspect);
    }
    return int64_t(width) * height;
}

} // namespace

RECT FitAspectCentered(const RECT& area, double sx, double sy) {
    // The negated comparisons also catch NaN, which a plain sx <= 0 would let through.
    if (!(sx > 0) || !(sy > 0))
        return area;
    // The smaller scale keeps both sides inside. For 2 : 1 in a 100 by 100 area the scales are 50
    // and 100, so the result is 100 by 50, from top 25 to bottom 75.
    const double scale = std::min((area.right - area.left) / sx, (area.bottom - area.top) / sy);
    const auto width = int32_t(sx * scale);
    const auto height = int32_t(sy * scale);
    const POINT centre = CentreOf(area);
    const int32_t left = centre.x - width / 2;
    const int32_t top = centre.y - height / 2;
    return RECT{left, top, left + width, top + height};
}

CNDVGalleryPartition::CNDVGalleryPartition() : CLRect(0, 0, 1000, 1000) {}

int32_t CNDVGalleryPartition::GetHorizontalExtent() const {
    // The product is formed in 64 bits and capped at INT32_MAX; an empty image rectangle gives 0
    // and so an extent of 1.
    const int64_t extent = int64_t(Width()) * (m_imageRect.right - m_imageRect.left);
    return extent < 2 ? 1 : int32_t(std::min<int64_t>(extent, INT32_MAX));
}

int32_t CNDVGalleryPartition::GetVerticalExtent() const {
    const int64_t extent = int64_t(Height()) * (m_imageRect.bottom - m_imageRect.top);
    return extent < 2 ? 1 : int32_t(std::min<int64_t>(extent, INT32_MAX));
}

void CNDVGalleryPartition::GetColumnsAndRows(int32_t count, int32_t& columns, int32_t& rows) {
    if (SameRect(m_imageRect, m_cachedImageRect) && count == m_cachedCount) {
        columns = m_cachedColumns;
        rows = m_cachedRows;
        return;
    }
    int32_t bestColumns = 1;
    int32_t bestRows = 1;
    if (count > 1) {
        const int32_t imageWidth = m_imageRect.right - m_imageRect.left;
        const int32_t imageHeight = m_imageRect.bottom - m_imageRect.top;
        // An empty image counts as square.
        const double aspect = imageWidth != 0 && imageHeight != 0 ? double(imageHeight) / imageWidth : 1.0;
        const int32_t width = Width();
        const int32_t height = Height();
        int64_t bestScore = -100;
        bestColumns = bestRows = count;
        const auto consider = [&](int32_t c, int32_t r) {
            // At least one pixel, even when there are more columns than pixels to share out.
            const int32_t cellWidth = std::max(width / c, 1);
            const int32_t cellHeight = std::max(height / r, 1);
            const int64_t score = FittedArea(aspect, cellWidth, cellHeight) * count;
            // A later candidate wins a tie.
            if (score >= bestScore) {
                bestScore = score;
                bestColumns = c;
                bestRows = r;
            }
        };
        // Each column count is paired only with row counts next to count / c, and pairs with too
        // few cells are dropped. For count 5 and c = 2, q is 3 and r runs over 2, 3 and 4, of
        // which 2 fails. The second loop does the same from the rows and so also reaches the
        // single column.
        for (int32_t c = 2; c <= count; ++c) {
            const int32_t q = (count + 1) / c;
            for (int32_t r = std::max(q - 1, 1); r <= q + 1; ++r)
                if (int64_t(r) * c >= count)
                    consider(c, r);
        }
        for (int32_t r = 2; r <= count; ++r) {
            const int32_t q = (count + 1) / r;
            for (int32_t c = std::max(q - 1, 1); c <= q + 1; ++c)
                if (int64_t(c) * r >= count)
                    consider(c, r);
        }
        // The winner may hold more cells than needed, so its longer side is cut back. For count 5,
        // 4 columns by 2 rows give whole = 5 and 5 / 2 = 2 columns; 2 * 2 is short of 5, which
        // makes it 3 columns.
        const int32_t whole = (bestRows * bestColumns) / count * count;
        if (bestRows < bestColumns) {
            bestColumns = whole / bestRows;
            if (bestRows * bestColumns < count)
                ++bestColumns;
            else if (bestRows * bestColumns > count)
                --bestColumns;
        } else {
            bestRows = whole / bestColumns;
            if (bestRows * bestColumns < count)
                ++bestRows;
            else if (bestRows * bestColumns > count)
                --bestRows;
        }
    }
    columns = m_cachedColumns = bestColumns;
    rows = m_cachedRows = bestRows;
    m_cachedImageRect = m_imageRect;
    m_cachedCount = count;
}

const RECT& CNDVGalleryPartition::ComputeCellRect(int32_t index) {
    const RECT area = NormalizedRect(*this);
    m_result = area;
    if (m_cellCount < 2)
        return m_result;
    if (m_layoutMode == kModeGallery) {
        int32_t columns = 1;
        int32_t rows = 1;
        GetColumnsAndRows(m_cellCount, columns, rows);
        const int32_t cellWidth = (area.right - area.left) / columns;
        const int32_t cellHeight = (area.bottom - area.top) / rows;
        // Cells run row by row. In a 1000 by 1000 area with 3 columns and 2 rows, index 4 is
        // column 1 of row 1, and the one-pixel inset gives (334, 501, 665, 999).
        const int32_t left = area.left + index % columns * cellWidth;
        const int32_t top = area.top + index / columns * cellHeight;
        m_result = RECT{left + 1, top + 1, left + cellWidth - 1, top + cellHeight - 1};
    } else if (m_layoutMode == kModeOrthogonal) {
        m_result = OrthogonalView(area, index);
    }
    return m_result;
}

RECT CNDVGalleryPartition::OrthogonalView(const RECT& area, int32_t index) const {
    const double a = m_extentX;
    const double b = m_extentY;
    const double c = m_extentZ;
    // Without an x extent there is no scale: every view is the area.
    if (m_extentX == 0 || index < 0 || index > 2)
        return area;
    const RECT fitted = FitAspectCentered(area, a + c, b + c);
    const RECT inner{fitted.left + 2, fitted.top + 2, fitted.right - 2, fitted.bottom - 2};
    const double width = inner.right - inner.left;
    // Equals width * a / (a + c), the share of the x axis, which leaves the z axis the rest. With
    // extents 200, 100, 100 in a 600 by 400 area, width is 596, side about 397.3 and rest about
    // 198.7; view 0 becomes (1, 1, 398, 199).
    const double side = width / (c / a + 1);
    const double rest = width - side;
    const double height = side * (b / a);
    const int32_t left = std::min(inner.left, inner.right);
    const int32_t top = std::min(inner.top, inner.bottom);
    const RECT view0{left - 1, top - 1, int32_t(left + side) - 1, int32_t(top + height) - 1};
    if (index == 0)
        return view0;
    if (index == 1)
        return RECT{view0.right + 1, inner.top - 1, int32_t(view0.right + rest) + 1,
                    int32_t(view0.top + height) - 1};
    return RECT{inner.left - 1, view0.bottom + 1, int32_t(inner.left + side) - 1,
                int32_t(view0.bottom + rest) + 1};
}
