#pragma once
// Raster masks: the set of image pixels of a region, walked run by run within the raster that the raster
// descriptions give. CPSRepPointMapRLE stores its runs (RunFormat.h) with the transformation under which
// they were rasterised, so that a map that was only moved is walked at its new place by an integer
// offset; CPSRepPlane is every pixel of the image plane. One walker at a time: the walk's state lives in
// the map.

#include "platform/wintypes.h"
#include "roi/core/PSRasterDescription.h"
#include "roi/core/PSRepContour.h"
#include "roi/core/PSRepresentation.h"
#include "roi/core/RunFormat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// 0 ends a walk.
using PSRunCookie = size_t;

class CPSRepPointMap : public CPSRepresentation {
public:
    CPSRepPointMap() : CPSRepPointMap(0) {}
    explicit CPSRepPointMap(int32_t dimension) : CPSRepresentation(dimension) {}

    TPSRepPtr<CPSRepresentation> Clone() const override;
    // The transformation and the raster descriptions.
    bool CopyTo(CPSRepresentation& target) const override;

    // The walk: a cookie of 0 means no run lies in the raster; each run (length, then the coordinates)
    // stays valid until the next call.
    virtual PSRunCookie GetFirstRun() { return 0; }
    virtual const WORD* GetNextRun(PSRunCookie& cookie);
    virtual int32_t GetPointCount() { return 0; }
    // The outlines of the mask.
    virtual std::vector<TPSRepPtr<CPSRepContour>> CreateContours() const { return {}; }

    // One per dimension, start 0 and count 0 until set.
    CPSRasterDescription* GetRasterDescriptions();
    bool SetRasterDescriptions(const CPSRasterDescription* descriptions);

protected:
    // Null until created.
    const CPSRasterDescription* RasterDescriptions() const {
        return m_hasDescriptions ? m_descriptions.data() : nullptr;
    }

private:
    std::vector<CPSRasterDescription> m_descriptions;
    bool m_hasDescriptions = false;
};

class CPSRepPointMapRLE : public CPSRepPointMap {
public:
    CPSRepPointMapRLE() : CPSRepPointMapRLE(0, false) {}
    CPSRepPointMapRLE(int32_t dimension, bool inverted);

    TPSRepPtr<CPSRepresentation> Clone() const override;
    // Also the runs, the inverted flag and the raster transformation; false for a map without runs.
    bool CopyTo(CPSRepresentation& target) const override;

    PSRunCookie GetFirstRun() override;
    const WORD* GetNextRun(PSRunCookie& cookie) override;
    // The stored lengths from the first run in the raster to the last one, unclipped.
    int32_t GetPointCount() override;
    // Outer outlines and holes (inverted), traced along the pixel edges of the stored runs; pixels that
    // touch only at a corner lie on different outlines. 2-D only.
    std::vector<TPSRepPtr<CPSRepContour>> CreateContours() const override;

    // Copies count runs; no runs empties the map.
    bool SetRuns(const WORD* runs, int32_t count);
    int32_t GetRunCount() const { return m_runCount; }
    const WORD* GetRuns() const { return m_runs.data(); }
    void SetRasterTransformation(const CPSTransformation& transformation) {
        m_rasterTransformation = transformation;
    }
    CPSTransformation& GetRasterTransformation(CPSTransformation& transformation) const;
    bool IsInverted() const { return m_inverted; }
    void SetInverted(bool inverted) { m_inverted = inverted; }

    // Combines the other map into this one as both are walked: the union, this minus an inverted other,
    // the other minus this when only this is inverted, or the union of two holes, which stays one. 2-D only.
    bool Union(CPSRepPointMapRLE& other);

private:
    size_t RunValues() const { return size_t(RunValueCount(GetDimension())); }
    // The stored run moved by the walk's offset and cut to the raster, into the current run.
    bool ClipRun(size_t index);

    std::vector<WORD> m_runs;
    int32_t m_runCount = 0;
    std::vector<int64_t> m_offset;
    CPSTransformation m_rasterTransformation;
    std::vector<WORD> m_currentRun;
    size_t m_lastRun = 0;
    bool m_inverted;
};

// Every pixel of the image plane, one full-width run per row, whatever the descriptions' starts.
class CPSRepPlane : public CPSRepPointMap {
public:
    CPSRepPlane() : CPSRepPointMap(2) {}

    TPSRepPtr<CPSRepresentation> Clone() const override;
    PSRunCookie GetFirstRun() override;
    const WORD* GetNextRun(PSRunCookie& cookie) override;

private:
    WORD m_currentRun[3] = {0, 0, 0};
};
