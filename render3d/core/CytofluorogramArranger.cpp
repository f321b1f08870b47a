/*
 * Places the tiles of a cytofluorogram and paints them through a device context. Layout turns the
 * square, the channel count and the visible elements into rectangles kept per tile, and Draw later
 * walks those rectangles and fetches images by tile, look-up tables and histograms by channel.
 * Both take the axis directions from GetTileChannels, so strips, colour order and curves agree. An
 * empty rectangle is the signal from Layout to Draw that a strip is left out. Changes to the
 * public fields move nothing until Layout runs again.
 */
#include "render3d/core/CytofluorogramArranger.h"

#include "foundation/gui/Axis2D.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "platform/dc/DC.h"
#include "viewer/display/FastDIB.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace {

using Access = VeskHeld<KetraVessamo::CVeskMemoryAccess>;

int32_t Width(const RECT& rect) {
    return rect.right - rect.left;
}

int32_t Height(const RECT& rect) {
    return rect.bottom - rect.top;
}

RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Null stands for a missing collection, an index outside it or an empty slot, so callers simply
// skip that element.
CNDMultiDimImage* ImageAt(CNDImageCollection* collection, int32_t index) {
    if (!collection || index < 0 || index >= collection->GetCount() || !collection->GetAt(index))
        return nullptr;
    return collection->GetAt(index)->AsMultiDimImage();
}

uint32_t DimensionSize(const CNDMultiDimImage& image, int32_t index) {
    CNDDimensionSingle dimension;
    return image.GetDimension(index, dimension) ? uint32_t(dimension.GetSize()) : 0;
}

} // namespace

// A rectangle of 200 x 100 at the origin gives side 100 and left 50, hence 50, 0, 150, 100.
RECT CCytofluorogramArranger::CentredSquare(const RECT& rect) {
    const int32_t side = std::min(Width(rect), Height(rect));
    const int32_t left = rect.left + (Width(rect) - side) / 2;
    const int32_t top = rect.top + (Height(rect) - side) / 2;
    return RECT{left, top, left + side, top + side};
}

CCytofluorogramChannels& CCytofluorogramArranger::GetTileChannels(int32_t tile,
                                                                  CCytofluorogramChannels& record) const {
    // Writes only the first two entries; the third is set for three channels alone.
    const auto set = [&](int32_t x, int32_t y, bool leftwards, bool upwards) {
        record.channels[0] = x;
        record.channels[1] = y;
        record.flags[0] = leftwards;
        record.flags[1] = upwards;
    };
    // One channel is shown against itself as 0 and 0, two as 0 and 1, with x running right and y
    // running up.
    if (m_channelCount == 1 || m_channelCount == 2) {
        set(0, m_channelCount - 1, false, true);
        return record;
    }
    if (m_channelCount != 3)
        return record;
    // The three tiles share their origin corner: 0 and 1 the y channel, 0 and 2 the x channel.
    static constexpr std::array<std::array<int32_t, 3>, 3> kChannels{{{2, 1, 0}, {0, 1, 2}, {2, 0, 1}}};
    // Tile 0 runs left and up, tile 1 right and up, tile 2 left and down. Placed top left, top
    // right and bottom left, all three start at the middle of the grid.
    static constexpr std::array<std::array<bool, 2>, 3> kFlags{{{true, true}, {false, true}, {true, false}}};
    if (tile < 0 || tile > 2)
        return record;
    const auto& channels = kChannels[size_t(tile)];
    set(channels[0], channels[1], kFlags[size_t(tile)][0], kFlags[size_t(tile)][1]);
    record.channels[2] = channels[2];
    record.flags[2] = false;
    return record;
}

// The reference lasts only until the next Layout, which rebuilds the vector.
const CCytofluorogramArranger::CTile& CCytofluorogramArranger::Tile(int32_t tile) const {
    if (tile < 0 || size_t(tile) >= m_tiles.size())
        throw std::invalid_argument("cytofluorogram tile outside the layout");
    return m_tiles[size_t(tile)];
}

// Only the edges across the strip change; along the axis it keeps the base's extent. For a base of
// 0 to 100 with thickness 5 and offset 2, the strip spans 102 to 107 beyond the far edge, or -7 to
// -2 before the near one.
RECT CCytofluorogramArranger::GetSideRect(const RECT& base, int32_t axis,
                                          const CCytofluorogramChannels& record, int32_t thickness,
                                          int32_t offset) {
    RECT strip = base;
    // The strip's edges across the axis: beyond the base's far edge, or before its near one.
    const auto place = [&](auto& low, auto& high, auto baseLow, auto baseHigh, bool beyond) {
        if (beyond) {
            low = baseHigh + offset;
            high = low + thickness;
        } else {
            high = baseLow - offset;
            low = high - thickness;
        }
    };
    // The side depends on the other axis's flag: an x strip lies below the base when y runs
    // upwards, next to where y starts.
    if (axis == 0)
        place(strip.top, strip.bottom, base.top, base.bottom, record.flags[1]);
    else
        place(strip.left, strip.right, base.left, base.right, record.flags[0]);
    return NormalizedRect(strip);
}

void CCytofluorogramArranger::LayoutInPane(const RECT& inner, int32_t channels, uint32_t visibleElements) {
    m_paneRect = inner;
    m_layoutSquare = CentredSquare(inner);
    m_channelCount = channels;
    m_visibleElements = visibleElements;
    Layout();
}

// Sizes are fractions of the square's height with lower limits for small panes. With one channel,
// height 400 and everything shown, ticks take 11, labels 14, gap and bar 2 + 8 and the histogram
// 40, so the margin is 75 and the image side 325, cut to 324.
void CCytofluorogramArranger::Layout() {
    const double h = Height(m_layoutSquare);
    const bool three = m_channelCount == 3;
    const int32_t tiles = GetTileCount();
    // Setting the lowest bit makes the length odd, so a centred axis line has equally many pixels
    // on both sides.
    const int32_t tickLength = std::max(int32_t(0.025 * h) | 1, 3);
    const int32_t labelSpace = std::max(int32_t(0.035 * h), 5);
    const int32_t barWidth = std::max(int32_t(h * (three ? 0.015 : 0.02)), 1);
    const int32_t gap = std::max(int32_t(0.007 * h), 1);
    const int32_t histogramDepth = std::max(int32_t(h * (three ? 0.07 : 0.1)), 1);

    // Offsets grow outwards from the image: histogram at 0, then gap and colour bar, then axis,
    // then labels. Each inner element that is shown pushes the outer ones further away.
    int32_t margin = 0, barOffset = 0, axisOffset = 0, labelOffset = 0;
    // Between two of three tiles, the first element counts once and later ones lie on both sides
    // of it. At height 400 that makes 11 + 2 * 8 + 2 * 28 = 83, with the shared axis 36 pixels
    // from either image.
    const auto widenMargin = [&](int32_t by) { margin += margin == 0 || tiles == 1 ? by : 2 * by; };
    if (Shows(kAxes)) {
        // Three tiles reserve no label space, since their labels go into the empty fourth cell of
        // the grid.
        if (!three)
            margin = labelSpace;
        labelOffset = tickLength;
        margin += tickLength;
    }
    if (Shows(kColourBars)) {
        barOffset = gap;
        axisOffset = gap + barWidth;
        labelOffset += gap + barWidth;
        widenMargin(gap + barWidth);
    }
    if (Shows(kHistograms | kMaskedHistograms)) {
        barOffset += histogramDepth;
        axisOffset += histogramDepth;
        labelOffset += histogramDepth;
        widenMargin(histogramDepth);
    }

    // One tile gives a grid of 1. For three the root truncates to 1, which holds too few, so the
    // grid becomes 2 x 2.
    int32_t grid = int32_t(std::sqrt(double(tiles)));
    if (grid * grid < tiles)
        ++grid;
    // One margin is enough for either grid: beside a single tile, or between two tiles in a row.
    int32_t side = (m_layoutSquare.right - margin - m_layoutSquare.left) / grid;
    side -= side % 4;

    CCytofluorogramChannels first;
    GetTileChannels(0, first);
    int32_t x0 = m_layoutSquare.left, y0 = m_layoutSquare.top;
    // Room is needed at the left or top only if the strips lie there. A single channel draws no y
    // strips, so half the margin roughly centres its image.
    if (!first.flags[0])
        x0 += m_channelCount > 1 ? margin : margin / 2;
    if (!first.flags[1])
        y0 += margin;

    m_tiles.clear();
    for (int32_t i = 0; i < tiles; ++i) {
        CCytofluorogramChannels record;
        GetTileChannels(i, record);
        CTile tile;
        const int32_t left = x0 + (side + margin) * (i % 2), top = y0 + (side + margin) * (i / 2);
        tile.imageRect = RECT{left, top, left + side, top + side};
        for (int32_t a = 0; a < 2; ++a) {
            tile.colourBarRects[size_t(a)] = GetSideRect(tile.imageRect, a, record, barWidth, barOffset);
            tile.axisRects[size_t(a)] = GetSideRect(tile.imageRect, a, record, tickLength, axisOffset);
            // Measured from the pane, not the tile, so that DrawAxis, joining it with the axis
            // strip, gets an area reaching from the axis past the pane's edge.
            tile.axes[size_t(a)].labelBounds = GetSideRect(m_paneRect, a, record, labelSpace, labelOffset);
            tile.histogramRects[size_t(a)] = GetSideRect(tile.imageRect, a, record, histogramDepth, 0);
        }
        // With three channels neighbouring tiles share an axis, drawn once.
        const bool framed = Shows(kAxes | kColourBars);
        // Tile 1's y axis falls exactly on that of tile 0, so it is emptied here.
        if (three && i == 1) {
            if (axisOffset == 0)
                tile.axes[0].labelBounds.left = tile.imageRect.left;
            tile.axisRects[1] = RECT{0, 0, 0, 0};
            // With neither axes nor bars, the margin is a single histogram depth and both tiles'
            // strips would coincide. Otherwise each tile keeps its own.
            if (!framed)
                tile.histogramRects[1] = RECT{0, 0, 0, 0};
        }
        // The same for the x axis, which tile 2 shares with tile 0.
        if (three && i == 2) {
            tile.axisRects[0] = RECT{0, 0, 0, 0};
            if (!framed)
                tile.histogramRects[0] = RECT{0, 0, 0, 0};
        }
        SAxis& x = tile.axes[0];
        x.centredTicks = three;
        x.labelsShown = x.firstTickLabelled = !three || i == 1;
        x.labelDirection = POINT{0, 1};
        SAxis& y = tile.axes[1];
        y.centredTicks = three;
        y.labelsShown = !three || i == 2;
        // With three channels the y axis leaves out its first label, because tile 1's x axis
        // already labels the common corner.
        y.firstTickLabelled = !three;
        y.labelDirection = three ? POINT{1, 0} : POINT{-1, 0};
        m_tiles.push_back(tile);
    }
}

void CCytofluorogramArranger::Draw(CDC& dc) {
    const int saved = dc.SaveDC();
    // The channel count is public and can change after a layout, so the loop is also bounded by
    // the tiles that exist.
    const int32_t tiles = std::min(GetTileCount(), int32_t(m_tiles.size()));
    for (int32_t i = 0; i < tiles; ++i) {
        const CTile& tile = m_tiles[size_t(i)];
        CCytofluorogramChannels record;
        GetTileChannels(i, record);
        CNDMultiDimImage* image = ImageAt(m_images, i);
        if (Shows(kImages) && image)
            DrawImage(dc, *image, tile.imageRect);
        // The strips are drawn even if the tile has no image; the axis then gets length 0.
        for (int32_t a = 0; a < AxisCount(); ++a) {
            const size_t axis = size_t(a);
            const int32_t channel = record.channels[axis];
            if (Shows(kColourBars) && !IsRectEmpty(tile.colourBarRects[axis]))
                if (const auto* table = dynamic_cast<const CNDLookUpTable*>(ImageAt(m_luts, channel)))
                    DrawColorBar(dc, *table, tile.colourBarRects[axis], record.flags[axis]);
            if (Shows(kAxes) && !IsRectEmpty(tile.axisRects[axis]))
                DrawAxis(dc, tile.axisRects[axis], image ? DimensionSize(*image, a) : 0, record.flags[axis],
                         tile.axes[axis]);
            if (Shows(kHistograms | kMaskedHistograms) && !IsRectEmpty(tile.histogramRects[axis]))
                if (CNDMultiDimImage* histogram = ImageAt(m_histograms, channel))
                    DrawHistogram(dc, tile.histogramRects[axis], a, record, *histogram);
        }
    }
    dc.RestoreDC(saved);
}

void CCytofluorogramArranger::DrawImage(CDC& dc, CNDMultiDimImage& image, const RECT& destination) {
    const int32_t width = int32_t(DimensionSize(image, 0)), height = int32_t(DimensionSize(image, 1));
    const CNDImageDescription* description = image.GetDescription();
    if (width <= 0 || height <= 0 || !description)
        return;
    // Colour images are taken as 24 or 32 bits per pixel by their kind; other kinds use their own
    // sample depth.
    const int32_t kind = description->GetSampleDescription().GetKind();
    const int32_t bits = kind == NDSampleKind::Rgb    ? 24
                         : kind == NDSampleKind::Rgba ? 32
                                                      : image.GetBitsPerSample();
    // Other depths have no device-independent form.
    if (bits != 8 && bits != 24 && bits != 32)
        return;
    Access access(image.GetDataPointer(KetraVessamo::VeskFlushSync));
    const size_t row = size_t(width) * size_t(bits / 8);
    // The whole image must fit in the buffer before any row is copied.
    if (!access || access->GetSize() < row * size_t(height))
        return;
    const int saved = dc.SaveDC();
    CFastDIB dib(true);
    if (dib.Create(width, height, bits)) {
        // Image rows are packed while bitmap rows are padded to 4 bytes, hence the copy row by
        // row: 5 pixels of 24 bits take 15 bytes but a stride of 16.
        const size_t stride = CFastDIB::GetDIBImageSize(width, 1, bits);
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(dib.GetBits() + size_t(y) * stride, access->GetMemoryPtr() + size_t(y) * row, row);
        dib.Draw(dc, destination, destination, RECT{0, 0, width, height});
    }
    dc.RestoreDC(saved);
}

// Builds a bitmap with one pixel per table entry and lets the drawing stretch it over the strip.
// Reversed, a table of 256 entries starts with entry 255.
void CCytofluorogramArranger::DrawColorBar(CDC& dc, const CNDLookUpTable& table, const RECT& rect,
                                           bool reversed) {
    const int32_t entries = int32_t(table.GetEntryCount());
    if (entries <= 0)
        return;
    const bool horizontal = Width(rect) > Height(rect);
    const int32_t width = horizontal ? entries : 1, height = horizontal ? 1 : entries;
    const int saved = dc.SaveDC();
    CFastDIB dib(true);
    if (dib.Create(width, height, 24)) {
        const size_t stride = CFastDIB::GetDIBImageSize(width, 1, 24);
        for (int32_t j = 0; j < entries; ++j) {
            BYTE red = 0, green = 0, blue = 0;
            table.GetEntryRGB(uint32_t(reversed ? entries - 1 - j : j), red, green, blue);
            // In a vertical bar each entry is a row of its own, so the step is the padded stride,
            // not 3 bytes.
            BYTE* pixel = dib.GetBits() + (horizontal ? size_t(j) * 3 : size_t(j) * stride);
            pixel[0] = blue;
            pixel[1] = green;
            pixel[2] = red;
        }
        dib.Draw(dc, rect, rect, RECT{0, 0, width, height});
    }
    dc.RestoreDC(saved);
}

void CCytofluorogramArranger::DrawAxis(CDC& dc, const RECT& rect, uint32_t length, bool reversed,
                                       const SAxis& record) const {
    const int saved = dc.SaveDC();
    C2DAxis axis;
    const bool vertical = Width(rect) <= Height(rect);
    if (vertical) {
        // An uncentred axis line runs along the strip edge nearest the image; right and bottom are
        // exclusive, hence the - 1.
        const int32_t x = record.centredTicks ? rect.left + Width(rect) / 2 : rect.right - 1;
        axis.m_tickLength = record.centredTicks ? Width(rect) : (2 * Width(rect)) / 3;
        axis.m_tickDirection = POINT{-1, 0};
        axis.m_start = POINT{x, rect.top};
        axis.m_end = POINT{x, rect.bottom - 1};
    } else {
        const int32_t y = record.centredTicks ? rect.top + Height(rect) / 2 : rect.top;
        axis.m_tickLength = record.centredTicks ? Height(rect) : (2 * Height(rect)) / 3;
        axis.m_tickDirection = POINT{0, 1};
        axis.m_start = POINT{rect.left, y};
        axis.m_end = POINT{rect.right - 1, y};
    }
    // The axis counts from its start point, so swapping the ends turns its direction without
    // changing the values.
    if (reversed)
        std::swap(axis.m_start, axis.m_end);
    // The last sample's index: 256 samples end at 255. Converting before subtracting keeps a
    // length of 0 from wrapping.
    axis.SetMax(double(length) - 1);
    axis.m_centredTicks = record.centredTicks;
    axis.m_color = dc.IsPrinting() ? 0x000000 : 0xFFFFFF;
    const double squareWidth = Width(m_layoutSquare);
    axis.m_fontHeight = std::max(int32_t(squareWidth * (m_channelCount == 3 ? 0.02 : 0.025)), 7);
    axis.m_drawLabels = record.labelsShown;
    axis.m_drawFirstLabel = record.firstTickLabelled;
    axis.m_labelDirection = record.labelDirection;
    axis.m_labelArea = Union(record.labelBounds, rect);
    axis.Draw(dc);
    dc.RestoreDC(saved);
}

// Plots one point per bin, with peaks pointing towards the image. Values are thousandths of the
// strip's depth: 500 in a strip 40 high gives 500 * 39 / 1000 = 19. Products are 64-bit, so large
// counts do not overflow.
void CCytofluorogramArranger::DrawHistogram(CDC& dc, const RECT& rect, int32_t axis,
                                            const CCytofluorogramChannels& record,
                                            CNDMultiDimImage& histogram) {
    const uint32_t bins = DimensionSize(histogram, 0);
    Access access(histogram.GetDataPointer(KetraVessamo::VeskFlushSync));
    if (bins == 0 || !access || access->GetSize() < size_t(bins) * 4)
        return;
    const auto* values = reinterpret_cast<const uint32_t*>(access->GetMemoryPtr());
    // One less than the size, so that the outermost points still fall inside the rectangle.
    const int64_t w = Width(rect) - 1, h = Height(rect) - 1;
    std::vector<POINT> points(bins);
    for (uint32_t j = 0; j < bins; ++j) {
        POINT& point = points[j];
        if (axis == 0) {
            const int64_t along = w * j / bins;
            const int64_t depth = std::min<int64_t>(int64_t(values[j]) * h / 1000, h);
            point.x = int32_t(record.flags[0] ? rect.left + w - along : rect.left + along);
            point.y = int32_t(record.flags[1] ? rect.top + h - depth : rect.top + depth);
        } else {
            int64_t depth = int64_t(values[j]) * w / 1000;
            if (depth > w)
                depth = w - 1;
            const int64_t along = h * j / bins;
            point.x = int32_t(record.flags[0] ? rect.left + w - depth : rect.left + depth);
            point.y = int32_t(record.flags[1] ? rect.top + h - along : rect.top + along);
        }
    }
    const int saved = dc.SaveDC();
    dc.SelectPen(LogPen{PS_SOLID, 0, 0xFFFFFF});
    LogBrush hollow;
    // The frame is drawn without a fill, which leaves the background visible behind the curve.
    hollow.hollow = true;
    dc.SelectBrush(hollow);
    dc.Rectangle(rect);
    dc.Polyline(points.data(), int(points.size()));
    dc.RestoreDC(saved);
}
