/*
 * Holds pixel masks and hands them out as runs, each a length followed by the coordinates of its
 * first pixel. A walk starts with GetFirstRun, which returns a cookie that GetNextRun advances
 * until it is 0. For the run-length map, GetFirstRun also fixes the offset since rasterisation and
 * the last run that meets the raster, and GetNextRun relies on both. The walk's state and its
 * current run live in the map, so a second walk overwrites the run a first one returned. The plane
 * stores no runs and makes one per raster row.
 */
#include "roi/core/PSRepPointMap.h"

#include "roi/core/PointMapOutlines.h"

#include <algorithm>
#include <new>

TPSRepPtr<CPSRepresentation> CPSRepPointMap::Clone() const {
    return CloneInto(new CPSRepPointMap(GetDimension()));
}

bool CPSRepPointMap::CopyTo(CPSRepresentation& target) const {
    auto* map = dynamic_cast<CPSRepPointMap*>(&target);
    if (!map || !CPSRepresentation::CopyTo(target))
        return false;
    // Made anew for the dimension just copied.
    map->m_hasDescriptions = false;
    if (!map->GetRasterDescriptions())
        return false;
    // If this map never made its descriptions, the target keeps the default ones.
    if (m_hasDescriptions)
        map->m_descriptions = m_descriptions;
    return true;
}

const WORD* CPSRepPointMap::GetNextRun(PSRunCookie& cookie) {
    cookie = 0;
    return nullptr;
}

// Made on first use. A failed allocation leaves the flag unset, so the next call tries again.
CPSRasterDescription* CPSRepPointMap::GetRasterDescriptions() {
    if (!m_hasDescriptions) {
        try {
            m_descriptions.assign(size_t(std::max(GetDimension(), 0)), CPSRasterDescription());
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        m_hasDescriptions = true;
    }
    return m_descriptions.data();
}

bool CPSRepPointMap::SetRasterDescriptions(const CPSRasterDescription* descriptions) {
    if (!GetRasterDescriptions())
        return false;
    std::copy_n(descriptions, m_descriptions.size(), m_descriptions.begin());
    return true;
}

CPSRepPointMapRLE::CPSRepPointMapRLE(int32_t dimension, bool inverted)
    : CPSRepPointMap(dimension), m_rasterTransformation(dimension), m_inverted(inverted) {}

TPSRepPtr<CPSRepresentation> CPSRepPointMapRLE::Clone() const {
    return CloneInto(new CPSRepPointMapRLE(GetDimension(), m_inverted));
}

bool CPSRepPointMapRLE::CopyTo(CPSRepresentation& target) const {
    auto* map = dynamic_cast<CPSRepPointMapRLE*>(&target);
    // A map without runs refuses to copy, and does so before the base class has changed the
    // target.
    if (!map || m_runCount == 0 || !CPSRepPointMap::CopyTo(target))
        return false;
    map->m_runs = m_runs;
    map->m_runCount = m_runCount;
    map->m_inverted = m_inverted;
    // Without it the copy would be walked displaced by the translation it was rasterised at.
    map->m_rasterTransformation = m_rasterTransformation;
    return true;
}

bool CPSRepPointMapRLE::SetRuns(const WORD* runs, int32_t count) {
    // The old runs go first, so a failed allocation leaves an empty map whose count agrees with
    // its buffer. Null or a count of zero or less also empties the map, but counts as success.
    m_runs.clear();
    m_runCount = 0;
    if (!runs || count <= 0)
        return true;
    try {
        m_runs.assign(runs, runs + size_t(count) * RunValues());
    } catch (const std::bad_alloc&) {
        m_runs.clear();
        return false;
    }
    m_runCount = count;
    return true;
}

CPSTransformation& CPSRepPointMapRLE::GetRasterTransformation(CPSTransformation& transformation) const {
    transformation = m_rasterTransformation;
    return transformation;
}

// Leaves the moved and clipped run in m_currentRun, or returns false when nothing of it is on the
// raster. Needs the buffers sized by GetFirstRun. With an x offset of -8, a stored run of length
// 10 at x = 5 covers -3 to 6; a raster starting at 0 and reaching at least 6 keeps 0 to 6, length
// 7. The 64-bit sums keep the negative start from wrapping.
bool CPSRepPointMapRLE::ClipRun(size_t index) {
    const CPSRasterDescription* descriptions = RasterDescriptions();
    const WORD* stored = &m_runs[index * RunValues()];
    int64_t first = int64_t(stored[1]) + m_offset[0];
    int64_t last = first + int64_t(stored[0]) - 1;
    first = std::max<int64_t>(first, descriptions[0].GetFirst());
    last = std::min(last, descriptions[0].GetLast());
    if (first > last)
        return false;
    m_currentRun[0] = ClipRunValue(last - first + 1);
    m_currentRun[1] = ClipRunValue(first);
    for (int32_t k = 1; k < GetDimension(); ++k) {
        const int64_t coordinate = int64_t(stored[size_t(k) + 1]) + m_offset[size_t(k)];
        if (coordinate < descriptions[k].GetFirst() || coordinate > descriptions[k].GetLast())
            return false;
        m_currentRun[size_t(k) + 1] = ClipRunValue(coordinate);
    }
    return true;
}

PSRunCookie CPSRepPointMapRLE::GetFirstRun() {
    const size_t dimension = size_t(std::max(GetDimension(), 0));
    m_currentRun.resize(RunValues());
    m_offset.resize(dimension);
    const CLVectorD moved = Transformation().GetTranslation();
    const CLVectorD rasterised = m_rasterTransformation.GetTranslation();
    for (size_t k = 0; k < dimension; ++k)
        m_offset[k] = int64_t(k) < std::min(moved.GetCount(), rasterised.GetCount())
                          ? TruncateCoordinate(moved[int32_t(k)] - rasterised[int32_t(k)])
                          : 0;
    if (!RasterDescriptions() || dimension == 0)
        return 0;
    // Runs off the raster are trimmed from the end, so the walk knows where to stop.
    size_t last = size_t(m_runCount);
    while (last > 0 && !ClipRun(last - 1))
        --last;
    if (last == 0)
        return 0;
    m_lastRun = last - 1;
    size_t first = 0;
    // Needs no bound: the run at m_lastRun has just passed the same test and ends the loop at the
    // latest.
    while (!ClipRun(first))
        ++first;
    return first + 1;
}

const WORD* CPSRepPointMapRLE::GetNextRun(PSRunCookie& cookie) {
    while (cookie != 0) {
        const size_t index = cookie - 1;
        // The cookie moves on before the test, so runs clipped away between the first and the last
        // are skipped.
        cookie = index >= m_lastRun ? 0 : cookie + 1;
        if (ClipRun(index))
            return m_currentRun.data();
    }
    return nullptr;
}

int32_t CPSRepPointMapRLE::GetPointCount() {
    const PSRunCookie cookie = GetFirstRun();
    if (cookie == 0)
        return 0;
    // Summed in 64 bits and capped, so a huge map cannot give a negative count.
    int64_t count = 0;
    for (size_t index = cookie - 1; index <= m_lastRun; ++index)
        count += m_runs[index * RunValues()];
    return int32_t(std::min<int64_t>(count, INT32_MAX));
}

std::vector<TPSRepPtr<CPSRepContour>> CPSRepPointMapRLE::CreateContours() const {
    if (GetDimension() != 2)
        return {};
    return TraceRunOutlines(m_runs.data(), m_runCount);
}

bool CPSRepPointMapRLE::Union(CPSRepPointMapRLE& other) {
    if (GetDimension() != 2 || other.GetDimension() != 2)
        return false;
    // One bit row per y, lengthened as runs reach beyond it.
    std::vector<std::vector<bool>> rows;
    auto paint = [&rows](CPSRepPointMapRLE& map, bool pass) {
        // In the first pass mode a plain map sets pixels and an inverted one clears them; with
        // pass true it is the other way round.
        const bool value = map.m_inverted == pass;
        PSRunCookie cookie = map.GetFirstRun();
        while (const WORD* run = map.GetNextRun(cookie)) {
            const size_t length = run[0], x = run[1], y = run[2];
            if (y >= rows.size())
                rows.resize(y + 1);
            std::vector<bool>& row = rows[y];
            if (row.size() < x + length)
                row.resize(x + length, false);
            std::fill(row.begin() + ptrdiff_t(x), row.begin() + ptrdiff_t(x + length), value);
        }
    };
    if (!m_inverted) {
        paint(*this, false);
        paint(other, false);
    } else if (other.m_inverted) {
        paint(*this, true);
        paint(other, true);
    } else {
        // The plain map is painted first, since the inverted one can only clear what is already
        // there. The result is a plain map.
        paint(other, false);
        paint(*this, false);
        m_inverted = false;
    }

    // Rebuilds the runs by row and then by x, without overlaps: painted runs over x 2 to 5 and 4
    // to 8 in one row come out as a single run of length 7 at 2.
    std::vector<WORD> runs;
    for (size_t y = 0; y < rows.size(); ++y) {
        const std::vector<bool>& row = rows[y];
        for (size_t x = 0; x < row.size();) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const size_t start = x;
            while (x < row.size() && row[x])
                ++x;
            runs.insert(runs.end(), {ClipRunValue(int64_t(x - start)), ClipRunValue(int64_t(start)),
                                     ClipRunValue(int64_t(y))});
        }
    }
    // Counted before the move, which takes the values out of the local vector.
    m_runCount = int32_t(runs.size() / 3);
    m_runs = std::move(runs);
    return true;
}

TPSRepPtr<CPSRepresentation> CPSRepPlane::Clone() const {
    return CloneInto(new CPSRepPlane);
}

PSRunCookie CPSRepPlane::GetFirstRun() {
    const CPSRasterDescription* descriptions = RasterDescriptions();
    return descriptions && descriptions[0].GetCount() > 0 && descriptions[1].GetCount() > 0 ? 1 : 0;
}

// The cookie is the row plus one. On a raster of 4 by 3, cookies 1, 2 and 3 give runs of length 4
// at x = 0 in rows 0, 1 and 2, and the third sets the cookie to 0.
const WORD* CPSRepPlane::GetNextRun(PSRunCookie& cookie) {
    const CPSRasterDescription* descriptions = RasterDescriptions();
    if (cookie == 0 || !descriptions) {
        cookie = 0;
        return nullptr;
    }
    const int64_t row = int64_t(cookie);
    m_currentRun[0] = ClipRunValue(descriptions[0].GetCount());
    m_currentRun[1] = 0;
    m_currentRun[2] = ClipRunValue(row - 1);
    cookie = row >= descriptions[1].GetCount() ? 0 : cookie + 1;
    return m_currentRun;
}
