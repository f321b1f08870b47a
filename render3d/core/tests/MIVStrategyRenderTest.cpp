/*
 * Runs CMIVStrategy::RenderSerialized against a recorder that counts, in two atomics shared
 * between strategies, how many paintings are in progress and the highest number reached. One test
 * renders from two threads and expects that peak to stay at one. The other renders a strategy
 * inside another on a single thread and checks the device context afterwards.
 */
#include "render3d/core/MIVStrategy.h"

#include "imagemodel/NDGenericCoordinate.h"
#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// Notes how many strategies paint at the same moment; each painting lingers a little so that an
// unserialised one would overlap.
class COverlapRecorder : public CMIVStrategy {
public:
    COverlapRecorder(std::atomic<int>& inside, std::atomic<int>& most) : m_inside(inside), m_most(most) {}
    void UpdateLayout(const RECT*) override {}
    bool Paint(HWND, CDC& dc, const RECT& rect, const CNDGenericRange*) override {
        const int now = ++m_inside;
        int most = m_most.load();
        // A failed exchange reloads most, so the loop ends once this thread stores its count or
        // another has stored one as high.
        while (now > most && !m_most.compare_exchange_weak(most, now)) {
        }
        for (int i = 0; i < 200; ++i)
            std::this_thread::yield();
        dc.SelectBrush(LogBrush{false, RGB(1, 2, 3)});
        dc.FillSolidRect(rect, RGB(9, 9, 9));
        // Runs while the outer painting is still counted, so a lock that one thread could not take
        // twice would hang here.
        if (m_nested)
            m_nested->RenderSerialized(HWND{}, dc, rect, nullptr);
        --m_inside;
        ++paints;
        return true;
    }
    void UpdateRange(const CNDGenericRange&, HWND) override {}
    std::unique_ptr<CNDGenericRange> GetDisplayRange(CNDGenericRange&) override { return nullptr; }
    void ReleasePanes() override {}
    void ClearCache() override {}

    COverlapRecorder* m_nested = nullptr;
    int paints = 0;

private:
    std::atomic<int>& m_inside;
    std::atomic<int>& m_most;
};

class MIVStrategyRenderTest : public platform::testing::GuiTest {};

TEST_F(MIVStrategyRenderTest, TwoWindowsPrintedFromTwoThreadsNeverRenderAtTheSameTime) {
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    COverlapRecorder first(inside, most);
    COverlapRecorder second(inside, most);
    // Each thread has its own image and context, leaving the atomics as the only test data both
    // touch; paints is a plain int, read only after the joins.
    const auto print = [](COverlapRecorder& strategy) {
        QImage page(8, 8, QImage::Format_RGB32);
        CDC dc(page);
        for (int i = 0; i < 100; ++i)
            strategy.RenderSerialized(HWND{}, dc, RECT{0, 0, 8, 8}, nullptr);
    };
    std::thread one(print, std::ref(first));
    std::thread two(print, std::ref(second));
    one.join();
    two.join();
    EXPECT_EQ(first.paints + second.paints, 200);
    EXPECT_EQ(most.load(), 1);
}

TEST_F(MIVStrategyRenderTest, ASerialisedRenderRestoresTheContextAndMayNest) {
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    COverlapRecorder outer(inside, most);
    COverlapRecorder inner(inside, most);
    outer.m_nested = &inner;
    QImage page(8, 8, QImage::Format_RGB32);
    CDC dc(page);
    const LogBrush brush{false, RGB(200, 100, 50)};
    dc.SelectBrush(brush);
    EXPECT_TRUE(outer.RenderSerialized(HWND{}, dc, RECT{0, 0, 8, 8}, nullptr));
    EXPECT_EQ(inner.paints, 1);
    // SelectBrush returns the brush it replaces, which must be the caller's and not the one Paint
    // selected.
    EXPECT_EQ(dc.SelectBrush(brush).color, brush.color);
    // Fails because no saved state is left over from the render.
    EXPECT_FALSE(dc.RestoreDC(-1));
}

} // namespace
