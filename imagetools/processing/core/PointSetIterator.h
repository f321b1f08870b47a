#pragma once
// Walks the runs (start x, y and a length along x) of the raster masks of a list of two-dimensional
// regions, in list order, clipped to a 10000 x 10000 raster. Users check the runs against their image.

#include "roi/core/PSRasterDescription.h"
#include "roi/core/PSRepPointMap.h"

#include <array>
#include <cstdint>
#include <memory>

class CPointSet;
class CPointSets;

class CPointSetIterator {
public:
    CPointSetIterator();
    CPointSetIterator(const CPointSetIterator&) = delete;
    CPointSetIterator& operator=(const CPointSetIterator&) = delete;
    virtual ~CPointSetIterator();

    // Borrowed; the set's raster descriptions become the iterator's when the walk reaches it.
    void AddPointSet(CPointSet* pointSet);
    // On the first run; true when there is one.
    bool Begin();
    // On the next run; false when none is left. A mask's remaining runs may all lie outside the
    // raster: then the answer is true once and GetRun answers false.
    bool Next();
    // The current run; false, writing nothing, without one or for a set that is not two-dimensional.
    bool GetRun(int32_t& x, int32_t& y, int32_t& length);
    // On the next raster mask that has a run; false at the end of the list.
    bool NextPointMap();

private:
    CPointSets* m_pointSets = nullptr;
    std::array<CPSRasterDescription, 2> m_rasters;
    CPointSet* m_pointSet = nullptr;
    int32_t m_pointSetIndex = -1;
    CPSRepPointMap* m_pointMap = nullptr;
    int32_t m_pointMapIndex = -1;
    std::unique_ptr<CPointSets> m_ownList;
    const WORD* m_run = nullptr;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_length = 0;
    PSRunCookie m_next = 0;
};
