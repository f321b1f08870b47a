/*
 * Presents the runs of several point sets as one sequence, passing over null sets and maps without
 * runs. It works one step ahead: m_next marks the run to fetch, m_run is the current one. Begin
 * already makes the first run current, so call GetRun before Next.
 */
#include "imagetools/processing/core/PointSetIterator.h"

#include "roi/core/PointSet.h"

namespace {
constexpr int32_t kRasterSize = 10000;
}

CPointSetIterator::CPointSetIterator() {
    for (CPSRasterDescription& raster : m_rasters)
        raster.SetCount(kRasterSize);
}

CPointSetIterator::~CPointSetIterator() = default;

void CPointSetIterator::AddPointSet(CPointSet* pointSet) {
    if (!m_ownList)
        m_ownList = std::make_unique<CPointSets>(false);
    m_pointSets = m_ownList.get();
    m_pointSets->AddTail(pointSet);
}

bool CPointSetIterator::NextPointMap() {
    for (;;) {
        ++m_pointMapIndex;
        if (m_pointSet && m_pointMapIndex < m_pointSet->GetPointMapCount()) {
            m_pointMap = m_pointSet->GetPointMap(m_pointMapIndex);
            if (m_pointMap && m_pointMap->GetFirstRun() != 0)
                return true;
            continue;
        }
        if (++m_pointSetIndex >= m_pointSets->GetCount())
            return false;
        m_pointSet = m_pointSets->GetAt(m_pointSetIndex);
        if (m_pointSet)
            m_pointSet->SetRasterDescriptions(m_rasters.data());
        // The increment at the top of the loop then lands on map 0 of the new set.
        m_pointMapIndex = -1;
    }
}

bool CPointSetIterator::Begin() {
    m_run = nullptr;
    m_next = 0;
    if (!m_pointSets || m_pointSets->GetCount() == 0)
        return false;
    m_pointSetIndex = -1;
    m_pointMapIndex = -1;
    m_pointSet = nullptr;
    if (NextPointMap())
        m_next = m_pointMap->GetFirstRun();
    const bool found = m_next != 0;
    Next();
    return found;
}

bool CPointSetIterator::Next() {
    m_run = nullptr;
    if (m_next == 0)
        return false;
    m_run = m_pointMap->GetNextRun(m_next);
    // A zero m_next marks the end of a map, so the next one with runs is looked up now.
    if (m_next == 0 && NextPointMap())
        m_next = m_pointMap->GetFirstRun();
    return true;
}

bool CPointSetIterator::GetRun(int32_t& x, int32_t& y, int32_t& length) {
    if (!m_run || !m_pointSet || m_pointSet->GetDimension() != 2)
        return false;
    // A run is stored as length, x, y: {5, 10, 3} is five long at (10, 3).
    m_length = m_run[0];
    m_x = m_run[1];
    m_y = m_run[2];
    x = m_x;
    y = m_y;
    length = m_length;
    return true;
}
