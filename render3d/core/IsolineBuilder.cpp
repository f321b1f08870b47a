/*
 * Turns a height grid into line segments, cell by cell, and then links each level's segments into
 * polylines. The builder moves through states: a grid is set, segments are built from it, and
 * contours are built from the segments, which uses them up. Each level's segments are stored in
 * the order the cells are scanned, row by row. Tracing depends on that order, since it looks for
 * the next segment only a limited distance before or after the last one.
 */
#include "render3d/core/IsolineBuilder.h"

#include "render3d/core/GridData.h"

#include <algorithm>
#include <cmath>

namespace {

struct SPoint {
    float x;
    float y;
    // Exact comparison is enough to join segments: two cells that share an edge compute its
    // crossing from the same corner values in the same order, so one level gives both the same
    // point.
    bool operator==(const SPoint&) const = default;
};

// The crossing of the level on the edge from corner value p to q, as a fraction of the edge.
float Crossing(float level, float p, float q) {
    // Nearly equal corners would divide by almost zero, so the crossing is put at p. Otherwise
    // level 0.5 between 0.2 and 0.8 gives 0.5, the middle of the edge.
    return std::fabs(q - p) < 1e-7f ? 0.0f : (level - p) / (q - p);
}

// One cell's corners: a top left, b top right, d bottom left, e bottom right.
struct SCell {
    float c;
    float r;
    float a, b, d, e;

    SPoint Left(float level) const { return {c, r + Crossing(level, a, d)}; }
    SPoint Top(float level) const { return {c + Crossing(level, a, b), r}; }
    SPoint Right(float level) const { return {c + 1, r + Crossing(level, b, e)}; }
    SPoint Bottom(float level) const { return {c + Crossing(level, d, e), r + 1}; }
};

CLineSegment MakeSegment(SPoint from, SPoint to, float level, uint8_t code, int32_t levelIndex) {
    CLineSegment segment;
    segment.x0 = from.x;
    segment.y0 = from.y;
    segment.level0 = level;
    segment.x1 = to.x;
    segment.y1 = to.y;
    segment.level1 = level;
    segment.code = code;
    segment.levelIndex = levelIndex;
    return segment;
}

void AddCellSegments(const SCell& cell, float level, int32_t levelIndex, std::vector<CLineSegment>& out) {
    // Bits 1, 2, 4 and 8 stand for a, d, b and e below the level; a corner exactly on it counts as
    // not below. A pattern and its complement have the same lines, so 8 (only e below) folds to 7,
    // and 15 to 0, which draws nothing.
    int code = (level > cell.a) + 2 * (level > cell.d) + 4 * (level > cell.b) + 8 * (level > cell.e);
    if (code > 7)
        code = 15 - code;
    const auto add = [&](SPoint from, SPoint to, int segmentCode) {
        out.push_back(MakeSegment(from, to, level, uint8_t(segmentCode), levelIndex));
    };
    switch (code) {
    case 1:
        add(cell.Left(level), cell.Top(level), 1);
        break;
    case 2:
        add(cell.Left(level), cell.Bottom(level), 2);
        break;
    case 3:
        add(cell.Top(level), cell.Bottom(level), 3);
        break;
    case 4:
        add(cell.Top(level), cell.Right(level), 4);
        break;
    case 5:
        add(cell.Left(level), cell.Right(level), 5);
        break;
    case 7:
        add(cell.Bottom(level), cell.Right(level), 7);
        break;
    case 6: {
        // The centre value decides which opposite corners the lines separate.
        const float centre = (cell.a + cell.b + cell.d + cell.e) / 4.0f;
        // With a and e at 1, b and d at 0 and level 0.6, the centre 0.5 is below the level and
        // joins the low corners, so the lines cut off a and e. At level 0.4 they cut off b and d
        // instead.
        if ((cell.a < cell.d) != (level > centre)) {
            add(cell.Left(level), cell.Top(level), 6);
            add(cell.Bottom(level), cell.Right(level), 6);
        } else {
            add(cell.Left(level), cell.Bottom(level), 6);
            add(cell.Top(level), cell.Right(level), 6);
        }
        break;
    }
    default:
        break;
    }
}

double Nearest(double value) {
    return std::round(value);
}

// Whether the search for the next segment runs towards the array's start: the neighbour cell
// across the edge of the point the contour continues from lies before or after in scan order.
bool SearchesBackward(uint8_t code, bool fromStartPoint, bool previous) {
    // Code 6 stands for four different edge pairs, so it can't tell which way the line leaves; the
    // direction so far is kept.
    if (code == 6)
        return previous;
    // Except for code 7, start points lie on the left or top edge, whose neighbour cell was
    // scanned earlier. End points lie on the bottom or right edge, except for code 1, which ends
    // on top.
    if (fromStartPoint)
        return code != 7;
    return code == 1;
}

} // namespace

CContour::CContour(int32_t initialPoints, int32_t growth) : m_growth(std::max(growth, 2)) {
    m_points.reserve(size_t(std::max(initialPoints, 1)) * 2);
}

void CContour::AddPoint(const float xy[2]) {
    // Capacity counts floats, two per point: begun with 5 points and growth 3, room for 10 floats
    // is raised to 30 when the sixth point comes.
    if (m_points.size() + 2 > m_points.capacity())
        m_points.reserve(m_points.capacity() * size_t(m_growth));
    m_points.push_back(xy[0]);
    m_points.push_back(xy[1]);
}

void C3DIsolineBuilder::SetGridData(const C3DGridData* grid) {
    if (!grid)
        return;
    // The size is copied here, so a grid that changes its size has to be set again before
    // building.
    m_grid = grid;
    m_width = grid->GetWidth();
    m_height = grid->GetHeight();
    m_state = kGridSet;
}

bool C3DIsolineBuilder::BuildSegments(float spacing, float low, float high, float first) {
    // Written as a negation, the spacing test also turns away NaN. A refused build leaves earlier
    // results and the state as they were.
    if (!m_grid || m_grid->GetHeights().empty() || !(spacing > 0) || m_width < 2 || m_height < 2 ||
        high < low)
        return false;
    m_contours.clear();
    m_segments.clear();
    m_totalSegments = 0;

    // Array i holds the level first + i x spacing; one more than the count, as the running sum may
    // stop just short of high.
    size_t levelCount = 1;
    for (double level = first; level <= high; level += spacing)
        ++levelCount;

    // Each level's array in cell scan order.
    m_segments.assign(levelCount, {});
    const float* heights = m_grid->GetHeights().data();
    // Index units by which the quick test below stays on the safe side of the levels' running sums.
    constexpr double kMargin = 1e-6;
    for (uint32_t r = 0; r + 1 < m_height; ++r) {
        const float* upper = heights + size_t(r) * m_width;
        const float* lower = upper + m_width;
        for (uint32_t c = 0; c + 1 < m_width; ++c) {
            const SCell cell{float(c), float(r), upper[c], upper[c + 1], lower[c], lower[c + 1]};
            const double lo = std::min({cell.a, cell.b, cell.d, cell.e});
            const double hi = std::max({cell.a, cell.b, cell.d, cell.e});
            // Most cells lie between two levels.
            if (std::floor((hi - first) / spacing + kMargin) < std::ceil((lo - first) / spacing - kMargin))
                continue;
            // Starts about one level too low and steps up to the first level not below lo; last
            // comes down from above in the same way. For lo 0.3, hi 0.8, spacing 0.25 and first 0,
            // level goes 0, 0.25, 0.5 and last goes 1, 0.75, which gives a count of 2.
            double level = (Nearest((lo - first) / spacing) - 1) * spacing + first;
            while (level < lo)
                level += spacing;
            double last = (Nearest((hi - first) / spacing) + 1) * spacing + first;
            while (last > hi)
                last -= spacing;
            const int32_t count = int32_t(Nearest((last - level) / spacing)) + 1;
            for (int32_t k = 0; k < count; ++k, level += spacing) {
                // The level's array; levels off the table have none.
                const double levelIndex = Nearest((level - first) / spacing);
                if (level < lo || level < low || levelIndex < 0)
                    continue;
                if (level > hi || level > high || levelIndex >= double(levelCount))
                    break;
                AddCellSegments(cell, float(level), int32_t(levelIndex), m_segments[size_t(levelIndex)]);
            }
        }
    }
    m_totalSegments = 0;
    for (const std::vector<CLineSegment>& level : m_segments)
        m_totalSegments += int32_t(level.size());
    m_state = kSegmentsBuilt;
    return true;
}

bool C3DIsolineBuilder::BuildContours() {
    if (m_state != kSegmentsBuilt)
        return false;
    for (std::vector<CLineSegment>& segments : m_segments) {
        for (size_t i = 0; i < segments.size(); ++i) {
            if (segments[i].state == CLineSegment::kFree)
                TraceContour(segments, i);
        }
    }
    m_segments.clear();
    m_state = kContoursBuilt;
    return true;
}

int32_t C3DIsolineBuilder::GetSegmentCount() const {
    return m_state == kSegmentsBuilt || m_state == kContoursBuilt ? m_totalSegments : 0;
}

void C3DIsolineBuilder::TraceContour(std::vector<CLineSegment>& segments, size_t start) {
    CLineSegment& first = segments[start];
    auto contour = std::make_unique<CContour>(5, 3);
    const float startPoint[2] = {first.x0, first.y0};
    contour->AddPoint(startPoint);
    contour->SetLevel(first.level0);
    // A mark of its own lets the search recognise the return to the start, where a used segment
    // would be passed over.
    first.state = CLineSegment::kTraceStart;

    // The next piece lies in an adjoining cell, at most one row away in scan order, and a cell
    // adds at most two segments per level, so two row widths of entries reach it.
    const size_t window = size_t(m_width) * 2;
    SPoint current{first.x1, first.y1};
    size_t position = start;
    bool backward = false;
    for (;;) {
        const float xy[2] = {current.x, current.y};
        contour->AddPoint(xy);
        const size_t reach =
            backward ? std::min(window, position) : std::min(window, segments.size() - 1 - position);
        bool found = false;
        bool closed = false;
        for (size_t step = 1; step <= reach && !found; ++step) {
            const size_t index = backward ? position - step : position + step;
            CLineSegment& candidate = segments[index];
            if (candidate.state == CLineSegment::kUsed)
                continue;
            // Segments have no common direction along the line, so either end may join; the line
            // goes on from the other one.
            const bool byEnd = SPoint{candidate.x1, candidate.y1} == current;
            if (!byEnd && !(SPoint{candidate.x0, candidate.y0} == current))
                continue;
            found = true;
            // The current point was already added, so a closed contour repeats its first point: a
            // ring of 4 segments has 5 points.
            if (candidate.state == CLineSegment::kTraceStart) {
                closed = true;
                break;
            }
            candidate.state = CLineSegment::kUsed;
            position = index;
            current = byEnd ? SPoint{candidate.x0, candidate.y0} : SPoint{candidate.x1, candidate.y1};
            backward = SearchesBackward(candidate.code, byEnd, backward);
        }
        if (!found || closed)
            break;
    }
    m_contours.push_back(std::move(contour));
    first.state = CLineSegment::kUsed;
}
