/*
 * Checks a slider that reports user actions as scroll codes with a position, the way a trackbar
 * does. Drags, keys and clicks reach the handler installed by the fixture, which collects them in
 * order, and each finished action closes with an end report. Changes made by the program itself
 * must stay silent.
 */
#include "controls/ScrollSlider.h"
#include "controls/exchange/ExchangeNotifications.h"
#include "controls/tests/ControlsTest.h"

#include <QTest>
#include <utility>

namespace {

using Reports = std::vector<std::pair<UINT, int>>;

class ScrollSliderTest : public ControlsTest {
protected:
    // Starts at 50 in a range of 0 to 100 with a page of 10, the base for the numbers in the
    // tests. It is 200 pixels long, and it takes the focus for the key tests.
    void Make(Qt::Orientation orientation) {
        m_slider = std::make_unique<CScrollSlider>(orientation);
        m_slider->SetTrackbarRange(0, 100, 10);
        m_slider->setValue(50);
        m_slider->SetScrollHandler(
            [this](UINT code, int position) { m_reports.emplace_back(code, position); });
        m_slider->resize(orientation == Qt::Vertical ? QSize(40, 200) : QSize(200, 40));
        m_slider->show();
        m_slider->setFocus();
    }

    std::unique_ptr<CScrollSlider> m_slider;
    Reports m_reports;
};

TEST_F(ScrollSliderTest, ADragTracksEveryMoveAndEndsWithThePositionAndTheEnd) {
    Make(Qt::Horizontal);
    // Plays a drag without mouse events: thumb down, two moves, thumb up. Each move is tracked,
    // and letting go repeats the last position, 70, before the end report.
    m_slider->setSliderDown(true);
    m_slider->setSliderPosition(60);
    m_slider->setSliderPosition(70);
    m_slider->setSliderDown(false);
    EXPECT_EQ(
        m_reports,
        (Reports{{SB_THUMBTRACK, 60}, {SB_THUMBTRACK, 70}, {SB_THUMBPOSITION, 70}, {SB_ENDSCROLL, 70}}));
    EXPECT_EQ(m_slider->value(), 70);
}

TEST_F(ScrollSliderTest, KeysReportTheirCodeThenTheEndAndAProgramsMoveReportsNothing) {
    Make(Qt::Horizontal);
    QTest::keyClick(m_slider.get(), Qt::Key_Right);
    QTest::keyClick(m_slider.get(), Qt::Key_End);
    QTest::keyClick(m_slider.get(), Qt::Key_Home);
    // A move by the program; the expected list ends with the Home key's reports, so this adds
    // none.
    m_slider->setValue(30);
    EXPECT_EQ(m_reports, (Reports{{SB_LINEDOWN, 51},
                                  {SB_ENDSCROLL, 51},
                                  {SB_BOTTOM, 100},
                                  {SB_ENDSCROLL, 100},
                                  {SB_TOP, 0},
                                  {SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollSliderTest, AVerticalSliderHasItsMinimumAtTheTopAndTheDownKeyCountsUp) {
    Make(Qt::Vertical);
    QTest::keyClick(m_slider.get(), Qt::Key_Down);
    EXPECT_EQ(m_reports, (Reports{{SB_LINEDOWN, 51}, {SB_ENDSCROLL, 51}}));
    // Qt puts the minimum of a vertical slider at the bottom unless its appearance is inverted.
    EXPECT_TRUE(m_slider->invertedAppearance());
}

TEST_F(ScrollSliderTest, AClickBesideTheThumbMovesItOnePageTowardsTheClick) {
    Make(Qt::Vertical);
    // Near the left edge, beside the groove: a vertical slider has its minimum at the top.
    QTest::mouseClick(m_slider.get(), Qt::LeftButton, {}, QPoint(2, m_slider->height() - 5));
    // The first click, near the bottom, paged from 50 to 60. Two clicks near the top go back by 10
    // each, so the thumb pages and does not jump to the mouse.
    QTest::mouseClick(m_slider.get(), Qt::LeftButton, {}, QPoint(m_slider->width() / 2, 5));
    QTest::mouseClick(m_slider.get(), Qt::LeftButton, {}, QPoint(m_slider->width() / 2, 5));
    EXPECT_EQ(m_reports, (Reports{{SB_PAGEDOWN, 60},
                                  {SB_ENDSCROLL, 60},
                                  {SB_PAGEUP, 50},
                                  {SB_ENDSCROLL, 50},
                                  {SB_PAGEUP, 40},
                                  {SB_ENDSCROLL, 40}}));
    EXPECT_EQ(m_slider->value(), 40);
}

TEST(ScrollSliderTenthTest, ATenthOfTheRangeIsRoundedHalfUpInEitherOrder) {
    // 4095 gives 409.5 and so 410, 255 gives 25.5 and so 26, while 1 gives 0.1 and so 0. Swapped
    // ends give the same step, and -50 to 50 counts as a range of 100.
    const std::pair<std::pair<LONG, LONG>, int> cases[] = {
        {{0, 4095}, 410}, {{0, 255}, 26}, {{0, 100}, 10}, {{0, 1}, 0}, {{4095, 0}, 410}, {{-50, 50}, 10}};
    for (const auto& [range, step] : cases)
        EXPECT_EQ(CScrollSlider::TenthOf(range.first, range.second), step) << range.second;
}

TEST_F(ScrollSliderTest, PagingByTenthsMovesATenthOfTheRangeAndAtLeastOne) {
    Make(Qt::Vertical);
    m_slider->setRange(0, 4095);
    m_slider->PageByTenths();
    // Starts from the minimum, so the value after one page is the page size itself, 410.
    m_slider->setValue(0);
    QTest::mouseClick(m_slider.get(), Qt::LeftButton, {},
                      QPoint(m_slider->width() / 2, m_slider->height() - 5));
    EXPECT_EQ(m_slider->value(), 410);
    // A tenth of this range rounds to 0, which would leave paging stuck; the page is kept at 1.
    m_slider->setRange(0, 1);
    m_slider->PageByTenths();
    EXPECT_EQ(m_slider->pageStep(), 1);
}

TEST_F(ScrollSliderTest, AHandlerThatMovesTheThumbOnKeepsItThere) {
    Make(Qt::Horizontal);
    // Pushes the thumb up to the next multiple of 8. The key moves 50 to 51, and (51 / 8 + 1) * 8
    // is 56. The slider must keep that value after the handler returns, and a further call with 56
    // changes nothing.
    m_slider->SetScrollHandler([this](UINT, int position) {
        if (position % 8 != 0)
            m_slider->setValue((position / 8 + 1) * 8);
    });
    QTest::keyClick(m_slider.get(), Qt::Key_Right);
    EXPECT_EQ(m_slider->value(), 56);
}

} // namespace
