#pragma once
// The isolines of a height grid at their heights in the grid's box, coloured by height: the segments
// of every level, or the contours chained from them, optionally as smooth curves. During a drag only
// every n-th segment is drawn when all of them would take too long.

#include "render3d/core/FrameGrid.h"

#include <cstdint>

class C3DIsolineBuilder;

class C3DFrameIsolines : public C3DFrameGrid {
public:
    using C3DFrameGrid::C3DFrameGrid;

    // Builds the builder's segments at the level spacing; false for null. The builder is not owned.
    bool SetBuilder(C3DIsolineBuilder* builder);
    C3DIsolineBuilder* GetBuilder() const { return m_builder; }
    // Taken for 0.02 <= spacing < 1 when it differs; the segments are built anew.
    void SetSpacing(float spacing);
    float GetSpacing() const { return m_spacing; }
    // Taken above 0 when it differs; contours are chained from the segments once it rounds above 1,
    // and only those with more points are drawn.
    void SetMinPointCount(float count);
    float GetMinPointCount() const { return m_minPointCount; }
    void SetSmooth(bool smooth) { m_smooth = smooth; }
    int32_t GetDragStep() const { return m_dragStep; }

    void Draw() override;
    // Chooses the drag step from the last picture's time; only while a drag is under way.
    void Update() override;

private:
    void DrawSegments(int32_t step, float maxSide) const;
    void DrawContours(float maxSide) const;

    C3DIsolineBuilder* m_builder = nullptr;
    bool m_smooth = false;
    int32_t m_dragStep = 1;
    float m_spacing = 0.1f;
    float m_minPointCount = -1.0f;
};
