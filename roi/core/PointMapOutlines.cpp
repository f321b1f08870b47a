#include "roi/core/PointMapOutlines.h"

#include <algorithm>

namespace {

struct SRun {
    int32_t first;
    int32_t last;
    int32_t y;
    bool leftVisited = false;
    bool rightVisited = false;
};

struct SEnd {
    size_t run;
    bool right;
};

// The runs sorted by row and x, and for every y from the first row to the last the runs that lie in it,
// so that the row below a row is the next y, empty where no run lies.
class CRunRows {
public:
    CRunRows(const WORD* runs, int32_t count) {
        for (int32_t i = 0; i < count; ++i) {
            const WORD* run = runs + 3 * size_t(i);
            if (run[0] > 0)
                m_runs.push_back({run[1], int32_t(run[1]) + run[0] - 1, run[2]});
        }
        std::sort(m_runs.begin(), m_runs.end(),
                  [](const SRun& l, const SRun& r) { return l.y != r.y ? l.y < r.y : l.first < r.first; });
        if (m_runs.empty())
            return;
        m_firstY = m_runs.front().y;
        m_rowBegin.assign(size_t(m_runs.back().y - m_firstY) + 2, 0);
        for (size_t i = 0, row = 0; row + 1 < m_rowBegin.size(); ++row) {
            m_rowBegin[row] = i;
            while (i < m_runs.size() && m_runs[i].y == m_firstY + int32_t(row))
                ++i;
        }
        m_rowBegin.back() = m_runs.size();
    }

    std::vector<SRun>& Runs() { return m_runs; }
    SRun& operator[](size_t run) { return m_runs[run]; }
    // The runs of the row at y as [begin, end); empty outside the mask.
    std::pair<size_t, size_t> Row(int64_t y) const {
        const int64_t row = y - m_firstY;
        if (m_runs.empty() || row < 0 || row + 1 >= int64_t(m_rowBegin.size()))
            return {0, 0};
        return {m_rowBegin[size_t(row)], m_rowBegin[size_t(row) + 1]};
    }
    bool HasLeftNeighbour(size_t run) const { return run > 0 && m_runs[run - 1].y == m_runs[run].y; }
    bool HasRightNeighbour(size_t run) const {
        return run + 1 < m_runs.size() && m_runs[run + 1].y == m_runs[run].y;
    }

private:
    std::vector<SRun> m_runs;
    std::vector<size_t> m_rowBegin;
    int32_t m_firstY = 0;
};

bool Covers(const SRun& run, int32_t x) {
    return run.first <= x && x <= run.last;
}

class COutlineTracer {
public:
    explicit COutlineTracer(CRunRows& rows) : m_rows(rows) {}

    // The corners of the boundary through the end, from that end around and back to it.
    std::vector<double> Trace(SEnd start) {
        m_points.clear();
        Arrive(start);
        const SRun& origin = m_rows[start.run];
        const int32_t originX = start.right ? origin.last : origin.first;
        // Each end lies on one boundary, so a trace never takes more steps than there are ends.
        for (size_t steps = 0, limit = 2 * m_rows.Runs().size() + 2; steps < limit; ++steps) {
            const SEnd end = start.right ? StepUp(start.run) : StepDown(start.run);
            Arrive(end);
            const SRun& reached = m_rows[end.run];
            if (reached.y == origin.y && (end.right ? reached.last : reached.first) == originX &&
                m_points.size() > 4)
                break;
            start = end;
        }
        return m_points;
    }

private:
    void Emit(double x, double y) {
        if (m_points.size() >= 2 && m_points[m_points.size() - 2] == x && m_points.back() == y)
            return;
        m_points.push_back(x);
        m_points.push_back(y);
    }

    void Arrive(SEnd end) {
        SRun& run = m_rows[end.run];
        if (end.right) {
            run.rightVisited = true;
            Emit(run.last + 1.0, run.y + 1.0);
            m_points.push_back(run.last + 1.0);
            m_points.push_back(run.y);
        } else {
            run.leftVisited = true;
            Emit(run.first, run.y);
            m_points.push_back(run.first);
            m_points.push_back(run.y + 1.0);
        }
    }

    // Down the left side of the run.
    SEnd StepDown(size_t index) {
        const SRun& run = m_rows[index];
        const auto [begin, end] = m_rows.Row(int64_t(run.y) + 1);
        for (size_t below = begin; below < end; ++below)
            if (Covers(m_rows[below], run.first)) {
                if (m_rows.HasLeftNeighbour(index) && Covers(m_rows[below], m_rows[index - 1].last))
                    return {index - 1, true};
                return {below, false};
            }
        for (size_t below = begin; below < end; ++below)
            if (Covers(run, m_rows[below].first))
                return {below, false};
        return {index, true};
    }

    // Up the right side of the run.
    SEnd StepUp(size_t index) {
        const SRun& run = m_rows[index];
        const auto [begin, end] = m_rows.Row(int64_t(run.y) - 1);
        for (size_t above = begin; above < end; ++above)
            if (Covers(m_rows[above], run.last)) {
                if (m_rows.HasRightNeighbour(index) && Covers(m_rows[above], m_rows[index + 1].first))
                    return {index + 1, false};
                return {above, true};
            }
        for (size_t above = end; above > begin; --above)
            if (Covers(run, m_rows[above - 1].last))
                return {above - 1, true};
        return {index, false};
    }

    CRunRows& m_rows;
    std::vector<double> m_points;
};

// Twice the signed area; the tracer keeps the mask on the same side of its way, so outer boundaries
// and holes come out with opposite signs (outer ones negative with y downwards).
double SignedArea(const std::vector<double>& points) {
    double area = 0;
    for (size_t i = 0; i < points.size(); i += 2) {
        const size_t j = (i + 2) % points.size();
        area += points[i] * points[j + 1] - points[j] * points[i + 1];
    }
    return area;
}

// A trace that came back to its starting end repeats its first two corners at its end. They stay as
// vertices, but the outline closes at its first vertex: an edge walked twice would add a crossing and
// break the even-odd rule of the hit test and the rasteriser.
TPSRepPtr<CPSRepContour> MakeOutline(const std::vector<double>& points) {
    auto contour = MakeRepresentation<CPSRepContour2D>(SignedArea(points) > 0);
    const int32_t count = int32_t(points.size() / 2);
    for (int32_t i = 0; i < count; ++i)
        contour->AddVertex(&points[2 * size_t(i)]);
    const bool repeated = count > 4 && std::equal(points.begin(), points.begin() + 4, points.end() - 4);
    const int32_t closing = repeated ? count - 2 : count;
    for (int32_t i = 0; i < closing; ++i) {
        const int32_t segment[2] = {i, (i + 1) % closing};
        contour->AddSegment(segment, 2);
    }
    contour->Update();
    return contour;
}

} // namespace

std::vector<TPSRepPtr<CPSRepContour>> TraceRunOutlines(const WORD* runs, int32_t count) {
    std::vector<TPSRepPtr<CPSRepContour>> outlines;
    if (!runs || count <= 0)
        return outlines;
    CRunRows rows(runs, count);
    COutlineTracer tracer(rows);
    for (size_t next = 0; next < rows.Runs().size();) {
        const SRun& run = rows[next];
        if (run.leftVisited && run.rightVisited) {
            ++next;
            continue;
        }
        outlines.push_back(MakeOutline(tracer.Trace({next, run.leftVisited})));
    }
    return outlines;
}
