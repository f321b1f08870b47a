/*
 * Turns the raw samples of an image's first dimension into physical values and positions, and
 * draws them as lines or bars. CNDGraphSamples checks the memory once, on construction, and
 * reports a count of 0 when it can't be read, so the loops of the graphs bounded by that count
 * touch no data. For a line graph, Paint calls DrawGraph, which gets device points from the
 * subclass's GetDevicePoints and strokes them; CNDGraph then adds the range mark on the same
 * points. The bar graph rebuilds its bar list on each Paint and leaves the drawing to its base
 * class.
 */
#include "viewer/ndtools/NDGraphs.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDTimeCourse.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr COLORREF kHaloColour = 0x808080;
constexpr COLORREF kIndexBarColour = 0xC0C0C0;
// Markers go on only where neighbouring points lie further apart than this.
constexpr int32_t kMarkerSpacing = 8;

} // namespace

CNDGraphSamples::CNDGraphSamples(CNDMultiDimImage* image) {
    CNDDimensionSingle axis;
    // Returning here leaves m_readable false, so GetCount answers 0.
    if (!CLValidObject<0>::IsValid(image) || !image->GetDescription() || !image->GetDimension(0, axis))
        return;
    const CNDSampleDescription& sample = image->GetDescription()->GetSampleDescription();
    m_count = axis.GetSize();
    m_stride = axis.GetStride();
    m_bytes = sample.GetBytesPerSample();
    m_bits = sample.GetBitsPerSample();
    m_positionMin = axis.GetRange().GetMinimum().GetValue();
    m_positionMax = axis.GetRange().GetMaximum().GetValue();
    m_valueMin = sample.GetRange().GetMinimum().GetValue();
    m_valueMax = sample.GetRange().GetMaximum().GetValue();
    m_data.reset(image->GetDataPointer(KetraVessamo::VeskFlushNone));
    const bool storable = m_bytes == 1 || m_bytes == 2 || m_bytes == 4;
    m_timeStride = TimeCourseTimeOffset(*image);
    // The last sample and its time must both lie inside the memory block. 100 two-byte samples
    // with stride 2 and a time offset of 1 need (99 * 2 + 1 + 1) * 2 = 400 bytes. The test for a
    // positive count comes first because m_count - 1 would wrap at 0.
    m_readable = storable && m_count > 0 && m_data && m_data->GetMemoryPtr() &&
                 ((m_count - 1) * uint64_t(m_stride) + uint64_t(m_timeStride) + 1) * uint64_t(m_bytes) <=
                     m_data->GetSize();
}

double CNDGraphSamples::PositionOf(uint32_t j) const {
    // The stored time is a fraction of kTimeCourseSpan, stretched over the axis range, so the
    // points need not be evenly spaced. The checks on m_readable and j guard the read in RawAt,
    // which has none of its own.
    if (m_timeStride != 0 && m_readable && j < m_count)
        return m_positionMin + RawAt(int64_t(j) * m_stride + m_timeStride) / kTimeCourseSpan *
                                   (m_positionMax - m_positionMin);
    // Keeps the division by m_count - 1 below away from zero.
    if (m_count < 2)
        return m_positionMin;
    return m_positionMin + j * (m_positionMax - m_positionMin) / (m_count - 1);
}

uint32_t CNDGraphSamples::RawSample(uint32_t j) const {
    return RawAt(int64_t(j) * m_stride);
}

uint32_t CNDGraphSamples::RawAt(int64_t index) const {
    // The index counts samples, not bytes. Callers must stay within GetCount, since the pointer is
    // used unchecked.
    const BYTE* at = m_data->GetMemoryPtr() + index * m_bytes;
    switch (m_bytes) {
    case 1:
        return *at;
    case 2: {
        uint16_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    // Only a width of 4 gets here, because the constructor marks other widths than 1, 2 and 4 as
    // unreadable. The memcpy makes the read valid at an address that is not aligned for the type.
    default: {
        uint32_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    }
}

double CNDGraphSamples::ValueOf(uint32_t j) const {
    // Dividing by 2^bits and not by the highest code keeps the top sample just below the maximum:
    // for 8 bits over 0 to 1, a sample of 255 gives about 0.996.
    return m_valueMin + RawSample(j) * (m_valueMax - m_valueMin) / std::ldexp(1.0, m_bits);
}

void CNDGraphSamples::GetValueRange(double& minimum, double& maximum) const {
    double low = 2147483648.0;
    double high = 0.0;
    for (uint32_t j = 0; j < GetCount(); ++j) {
        const double sample = RawSample(j);
        low = std::min(low, sample);
        high = std::max(high, sample);
    }
    const double full = std::ldexp(1.0, 8 * m_bytes);
    minimum = m_valueMin + low * (m_valueMax - m_valueMin) / full;
    maximum = m_valueMin + high * (m_valueMax - m_valueMin) / full;
    // A value range that runs downwards, with m_valueMax below m_valueMin, turns the two results
    // round.
    if (minimum > maximum)
        std::swap(minimum, maximum);
}

CNDLineGraphBase::CNDLineGraphBase(CNDMultiDimImage* image, COLORREF colour, bool markers, bool thin)
    : m_samples(image), m_colour(colour), m_markers(markers), m_thin(thin) {
    m_lineColor = colour;
}

std::vector<POINT> CNDLineGraphBase::DrawGraph(CDC& dc) {
    const uint32_t n = m_samples.GetCount();
    std::vector<POINT> points;
    GetDevicePoints(points, n, n);
    if (points.empty())
        return points;
    dc.SaveDC();
    // Kept so that markers set for this drawing don't stay on the object for the next one.
    const CLGraphMarker marker = m_marker;
    const int count = int(points.size());
    if (!m_thin) {
        m_lineColor = kHaloColour;
        m_penWidth = 3;
        DrawPolyline(dc, points.data(), count, {});
    }
    // Set after the halo pass, so the square markers belong to the coloured line only. Both
    // subclasses return n points here, so n > 1 is what makes points[1] exist.
    if (n > 1 && m_markers && !m_thin && std::abs(points[1].x - points[0].x) > kMarkerSpacing)
        m_marker = CLGraphMarker(CLGraphMarker::kSquare, m_colour, RGB(0, 0, 0), 2, 2);
    m_lineColor = m_colour;
    m_penWidth = m_thin ? 2 : 1;
    DrawPolyline(dc, points.data(), count, {});
    m_marker = marker;
    dc.RestoreDC(-1);
    return points;
}

CNDGraph::CNDGraph(CNDMultiDimImage* image, COLORREF colour, bool markers, bool thin)
    : CNDLineGraphBase(image, colour, markers, thin) {}

void CNDGraph::GetDevicePoints(std::vector<POINT>& points, uint32_t /*sampleCount*/,
                               uint32_t pointCount) const {
    points.clear();
    if (!m_transform)
        return;
    const uint32_t count = std::min(pointCount, m_samples.GetCount());
    for (uint32_t i = 0; i < count; ++i)
        points.push_back(POINT{int32_t(m_transform->XToPixel(m_samples.PositionOf(i))),
                               int32_t(m_transform->YToPixel(m_samples.ValueOf(i)))});
}

void CNDGraph::Paint(CDC& dc) {
    const std::vector<POINT> points = DrawGraph(dc);
    m_pointCount = uint32_t(points.size());
    if (m_rangeMark && !points.empty())
        DrawRangeMark(dc, points);
}

void CNDGraph::DrawRangeMark(CDC& dc, const std::vector<POINT>& points) {
    int32_t x1 = 0;
    int32_t x2 = 0;
    // Called for its effect on m_markedIndices, which it takes by reference; the snapped x values
    // and the result are not used. The initial -999 fails onData, so no square appears until an
    // end has been snapped.
    SnapRangeToData(x1, x2, m_markedIndices[0], m_markedIndices[1], false, false);
    const auto onData = [&](int32_t index) { return index >= 0 && index < int32_t(points.size()); };
    dc.SaveDC();
    dc.SelectBrush(LogBrush{true});
    dc.SelectPen(LogPen{PS_SOLID, 1, m_colour});
    for (const int32_t index : m_markedIndices)
        if (onData(index)) {
            const POINT p = points[size_t(index)];
            // GDI leaves out the right and bottom edges, so the square is 7 pixels wide with the
            // point in its middle.
            dc.Rectangle(RECT{p.x - 3, p.y - 3, p.x + 4, p.y + 4});
        }
    if (onData(m_markedIndices[0]) && onData(m_markedIndices[1])) {
        const POINT from = points[size_t(m_markedIndices[0])];
        const POINT to = points[size_t(m_markedIndices[1])];
        dc.SelectPen(LogPen{PS_DOT, 1, RGB(255, 255, 255)});
        dc.MoveTo(from.x, from.y);
        dc.LineTo(to.x, to.y);
    }
    dc.RestoreDC(-1);
}

bool CNDGraph::SnapRangeToData(int32_t& x1, int32_t& x2, int32_t& index1, int32_t& index2, bool moveMode,
                               bool resizeMode) const {
    const uint32_t n = m_samples.GetCount();
    // A single sample has no spacing to snap by.
    if (!m_rangeMark || !m_transform || n < 2)
        return false;
    std::vector<POINT> points;
    GetDevicePoints(points, n, n);
    // The mean spacing in pixels; the test for n < 2 above keeps the divisor from being 0.
    const double spacing = double(points.back().x - points.front().x) / (n - 1);
    const auto half = int32_t(spacing / 2);
    const auto onData = [&](int32_t index) { return index >= 0 && index < int32_t(n); };
    // The first data point whose x plus half a spacing reaches the device x.
    const auto reaching = [&](int32_t x) {
        // Half a spacing of tolerance picks the nearest of evenly spaced points. With points at 0,
        // 10, 20 and half = 5, x = 14 gives index 1 and x = 16 gives index 2. An x beyond the last
        // point plus half gives -1.
        for (uint32_t i = 0; i < n; ++i)
            if (points[i].x + half >= x)
                return int32_t(i);
        return -1;
    };
    int32_t left = 0;
    int32_t right = 0;
    m_rangeMark->GetEdges(left, right);
    if (moveMode) {
        if (spacing <= 0)
            return false;
        const int32_t first = reaching(left);
        // Moving keeps the number of intervals, where snapping each end by itself could change it.
        // With points 10 apart from 0, edges 14 and 37 give first = 1 and last = 1 + 2 = 3,
        // although 37 alone would snap to 4.
        const int32_t last = first + int32_t(std::lround((right - left) / spacing));
        if (!onData(first) || !onData(last))
            return false;
        index1 = first;
        index2 = last;
    } else if (!resizeMode && (m_rangeMark->LeftGrabbed() || m_rangeMark->RightGrabbed())) {
        // Either index may become -1 here, which makes the result false. While resizing, or with
        // no end grabbed, the caller's indices stay and only their x positions are worked out
        // again.
        index1 = reaching(left);
        index2 = reaching(right);
    }
    if (onData(index1))
        x1 = points[size_t(index1)].x;
    if (onData(index2))
        x2 = points[size_t(index2)].x;
    const RECT& device = m_transform->m_deviceRect;
    const auto inside = [&](int32_t x) { return x >= device.left && x <= device.right; };
    return onData(index1) && onData(index2) && inside(x1) && inside(x2);
}

CNDGraphXY::CNDGraphXY(CNDMultiDimImage* image, COLORREF colour, bool markers, bool thin)
    : CNDLineGraphBase(image, colour, markers, thin) {}

void CNDGraphXY::GetDevicePoints(std::vector<POINT>& points, uint32_t sampleCount,
                                 uint32_t pointCount) const {
    points.clear();
    const uint32_t n = m_samples.GetCount();
    if (!m_transform || n == 0)
        return;
    // Subtracting a position from this sum flips the axis: over 0 to 10, position 0 maps to 10 and
    // 10 to 0.
    const double mirror = m_samples.GetMinimumPosition() + m_samples.GetMaximumPosition();
    for (uint32_t i = 0; i < pointCount; ++i) {
        // Picks evenly spread samples; 1000 samples in 250 points take sample 12 for i = 3. The
        // product needs 64 bits, and the cap at n - 1 protects the read when sampleCount exceeds
        // the real count.
        const auto j = uint32_t(std::min<uint64_t>(uint64_t(i) * sampleCount / pointCount, n - 1));
        points.push_back(POINT{int32_t(m_transform->XToPixel(m_samples.ValueOf(j))),
                               int32_t(m_transform->YToPixel(mirror - m_samples.PositionOf(j)))});
    }
}

void CNDGraphXY::Paint(CDC& dc) {
    DrawGraph(dc);
}

CNDBarGraph::CNDBarGraph(CNDMultiDimImage* image, COLORREF colour, BYTE /*option1*/, BYTE /*option2*/)
    : m_samples(image), m_colour(colour) {}

void CNDBarGraph::BuildBars(uint32_t sampleCount, uint32_t barCount) {
    DeleteAllBars();
    const uint32_t n = m_samples.GetCount();
    if (n == 0 || barCount == 0)
        return;
    // A single sample has no spacing, so outside index mode its bar has no width.
    const double step = sampleCount < 2 ? 0.0
                                        : (m_samples.GetMaximumPosition() - m_samples.GetMinimumPosition()) /
                                              (sampleCount - 1);
    for (uint32_t i = 0; i < barCount; ++i) {
        const auto j = uint32_t(std::min<uint64_t>(uint64_t(i) * sampleCount / barCount, n - 1));
        const double top = m_samples.ValueOf(j);
        const double bottom = m_samples.GetMinimumValue();
        if (m_indexMode) {
            const double k = i + 1;
            AddBar(CLSingleBar(k - 0.25, k + 0.25, top, bottom, kIndexBarColour), GetOwnerWindow());
        } else {
            const double position = m_samples.PositionOf(j);
            // A quarter step on both sides makes a bar half as wide as the sample spacing,
            // measured between samples and not between the bars kept.
            AddBar(CLSingleBar(position - step / 4, position + step / 4, top, bottom, m_colour),
                   GetOwnerWindow());
        }
    }
}

void CNDBarGraph::Paint(CDC& dc) {
    const uint32_t n = m_samples.GetCount();
    // Above kMaxBars samples are skipped, not averaged: with 2500 samples, bar 3 shows sample 7.
    BuildBars(n, std::min(n, kMaxBars));
    CLBarGraph::Paint(dc);
}
