#pragma once
// The isolines of a height grid by marching squares: line segments per level, chained on demand into
// contours. Points are in grid units (x the column, y the row), levels in the grid's heights 0..1.

#include <cstdint>
#include <memory>
#include <vector>

class C3DGridData;

struct CLineSegment {
    static constexpr uint8_t kFree = 0;
    static constexpr uint8_t kUsed = 1;
    static constexpr uint8_t kTraceStart = 2;

    float x0 = 0.0f, y0 = 0.0f, level0 = 0.0f;
    float x1 = 0.0f, y1 = 0.0f, level1 = 0.0f;
    // Which corners of the cell lie below the level, 1..7 (a saddle is 6).
    uint8_t code = 0;
    uint8_t state = kFree;
    int32_t levelIndex = 0;
};

// A polyline of (x, y) pairs at one level; its storage grows by the factor when full.
class CContour {
public:
    CContour(int32_t initialPoints, int32_t growth);
    virtual ~CContour() = default;

    void AddPoint(const float xy[2]);
    int32_t GetPointCount() const { return int32_t(m_points.size() / 2); }
    const std::vector<float>& GetPoints() const { return m_points; }
    // In floats.
    size_t GetCapacity() const { return m_points.capacity(); }
    float GetLevel() const { return m_level; }
    void SetLevel(float level) { m_level = level; }

private:
    std::vector<float> m_points;
    int32_t m_growth;
    float m_level = 0.0f;
};

class C3DIsolineBuilder {
public:
    enum EState { kEmpty = 0, kGridSet = 1, kSegmentsBuilt = 2, kContoursBuilt = 3 };

    virtual ~C3DIsolineBuilder() = default;

    // Ignored for null; the grid is not owned.
    void SetGridData(const C3DGridData* grid);
    // The segments of the levels first + k x spacing within low..high, one array per level; drops the
    // contours. False without grid heights, for spacing <= 0, a grid under 2 x 2 or high < low.
    bool BuildSegments(float spacing, float low, float high, float first);
    // Chains every segment into contours and lets the segments go; false unless segments are built.
    bool BuildContours();
    // The segments of the last build, also after contours were made from them.
    int32_t GetSegmentCount() const;

    EState GetState() const { return m_state; }
    const C3DGridData* GetGridData() const { return m_grid; }
    const std::vector<std::vector<CLineSegment>>& GetSegmentArrays() const { return m_segments; }
    const std::vector<std::unique_ptr<CContour>>& GetContours() const { return m_contours; }

private:
    void TraceContour(std::vector<CLineSegment>& segments, size_t start);

    const C3DGridData* m_grid = nullptr;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    std::vector<std::vector<CLineSegment>> m_segments;
    std::vector<std::unique_ptr<CContour>> m_contours;
    int32_t m_totalSegments = 0;
    EState m_state = kEmpty;
};
