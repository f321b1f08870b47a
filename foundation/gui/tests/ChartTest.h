#pragma once
// Shared pieces of the chart tests: the application object, a chart image to paint on, and a line
// graph over value pairs as the program's graphs build them.

#include "foundation/gui/LineGraph.h"
#include "platform/dc/tests/Pixels.h"
#include "platform/testing/QtTestApp.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

using ChartTest = platform::testing::WidgetsTest;

// Connects value pairs, with optional breaks; the pieces it draws are recorded as (first index, count).
class ValueLineGraph : public CLGrAbstractLineGraph {
public:
    void Paint(CDC& dc) override {
        std::vector<POINT> pixels;
        for (const auto& [x, y] : values)
            pixels.push_back(POINT{int32_t(m_transform->XToPixel(x)), int32_t(m_transform->YToPixel(y))});
        m_first = pixels.data();
        DrawPolyline(dc, pixels.data(), int(pixels.size()), breaks);
    }
    bool IsScaledBy(const CLScaleTransform* transform) const override { return transform == m_transform; }

    std::vector<std::pair<double, double>> values;
    std::list<int> breaks;
    std::vector<std::pair<int, int>> pieces;

protected:
    void DrawPiece(CDC& dc, const POINT* points, int count) override {
        pieces.emplace_back(int(points - m_first), count);
        CLGrAbstractLineGraph::DrawPiece(dc, points, count);
    }

private:
    const POINT* m_first = nullptr;
};
