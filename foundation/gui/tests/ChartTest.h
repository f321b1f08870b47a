#pragma once
// Shared pieces of the chart tests: the application object, a chart image to paint on, and a line
// graph over value pairs as the program's graphs build them.

#include "foundation/gui/LineGraph.h"
#include "platform/dc/tests/Pixels.h"
#include "platform/testing/HermeticTest.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

inline void EnsureApplication() {
    static int argc = 1;
    static char name[] = "foundation_gui_tests";
    static char* argv[] = {name, nullptr};
    // The test environment may not reach the program (ctest keeps only the first of a list of variables).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Destroyed when the tests end, before the exit handlers: Qt's own statics go with it.
    class Application : public ::testing::Environment {
    public:
        void TearDown() override { m_application.reset(); }
        std::unique_ptr<QApplication> m_application = std::make_unique<QApplication>(argc, argv);
    };
    static const bool made = (::testing::AddGlobalTestEnvironment(new Application), true);
    (void)made;
}

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class ChartTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        EnsureApplication();
    }
};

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
