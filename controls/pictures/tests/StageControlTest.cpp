/*
 * Drives a real stage control through its public calls and simulated mouse, key and timer input,
 * then checks its rectangles, scale labels, rendered pixels and the notifications its parent
 * records. The fixture gives each test the same start: a travel of 0.1 by 0.075 m shown on 400 by
 * 300 pixels, so one metre is 4000 pixels on both axes, and the pixel numbers follow from that
 * unless a test sets its own travel or size. Limits, field sizes and positions are passed in
 * metres whatever the display unit. Where earlier steps have already posted notifications, the
 * recorder is cleared before the step under test.
 */
#include "controls/pictures/StageControl.h"
#include "controls/lists/tests/MessageRecorder.h"
#include "controls/pictures/tests/PictureTest.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/RectHelpers.h"
#include "platform/texts/CutTexts.h"

#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <tuple>

namespace {

constexpr UINT kStageId = 7;
constexpr UINT kChanged = CLStageControl::kPositionChanged;
constexpr UINT kCommitted = CLStageControl::kPositionCommitted;

class StageControlTest : public platform::testing::WidgetsTest {
protected:
    // The base SetUp runs first and the widgets are created after it, because Qt allows no widget
    // before its application object exists. Limits, field size and position are set before
    // ApplyZoom, and a refused start view ends the test here instead of failing later on
    // misleading numbers.
    void SetUp() override {
        WidgetsTest::SetUp();
        parent.emplace();
        // The recorder is the control's Qt parent, so it receives the notifications and also
        // deletes the control. The raw pointer must not be deleted here and is valid only as long
        // as the recorder lives.
        stage = new CLStageControl(&*parent);
        SetDlgCtrlID(*stage, kStageId);
        stage->setGeometry(0, 0, 460, 360); // a usable 400 x 300 pixels
        stage->show();
        stage->SetUnit(2); // the panel's millimetres
        stage->SetTravelLimits(0, 0.1, 0, 0.075);
        stage->SetFieldOfViewSize(0.01, 0.01);
        stage->SetPosition(0.05, 0.03, false);
        ASSERT_TRUE(stage->ApplyZoom(false, false));
    }

    // Reads the rectangle anew on each call, so after a move it gives the new centre. The drag
    // tests rely on this when they aim relative to a field that has already moved.
    QPoint FieldCentre() const {
        const POINT c = CenterPoint(stage->GetFieldOfViewRect());
        return QPoint(c.x, c.y);
    }
    double X() const {
        double x = 0, y = 0;
        stage->GetPosition(x, y);
        return x;
    }

    // Optional so that the recorder is built in SetUp, not together with the fixture object.
    std::optional<MessageRecorder> parent;
    CLStageControl* stage = nullptr;
};

TEST_F(StageControlTest, TravelAreaIsScaledIntoTheUsableRectangle) {
    const RECT area = stage->GetAreaRect();
    // A margin of 30 pixels on each side leaves 400 by 300 of the 460 by 360 control.
    EXPECT_EQ(area, (RECT{30, 30, 430, 330}));
    // The position is the field's left top corner: 0.05 m is 200 pixels, plus the margin of 30
    // gives 230, and 0.03 m gives 120 + 30 = 150. The field's 0.01 m makes it 40 pixels square.
    EXPECT_EQ(stage->GetFieldOfViewRect(), (RECT{230, 150, 270, 190}));
    EXPECT_TRUE(stage->FitsArea());
    EXPECT_DOUBLE_EQ(stage->GetDrawing().GetXScale().maximum, 0.1 * 1e3);
    EXPECT_EQ(stage->GetDrawing().GetXScale().colour, 0u);
}

// In every display unit the scales' labels stand whole inside the map of the stage panel, beyond their
// scales' lines, and none runs into another, the two scales' first labels at the corner they share
// included: the long numbers of the smaller units take the room they need from the map.
TEST_F(StageControlTest, TheScalesLabelsStandWholeBeyondTheirLinesAndClearOfEachOther) {
    // The parent gets the same size because the search for cut texts below starts at the parent,
    // and a smaller parent would clip the control itself.
    parent->resize(305, 305);
    stage->setGeometry(0, 0, 305, 305);
    stage->SetTravelLimits(-0.0025, 0.0035, -0.0025, 0.0035);
    stage->SetFieldOfViewSize(0.0005, 0.0005);
    stage->SetPosition(0.0005, 0.0005, false);
    ASSERT_TRUE(stage->ApplyZoom(false, false));
    for (const int32_t unit : {0, 1, 2, 3, 4}) {
        stage->SetUnit(unit);
        SCOPED_TRACE(stage->GetUnitText());
        // Grabbing paints the control in the unit just set, before its scales and labels are read.
        // No ApplyZoom follows SetUnit here, so the scale's minimum must follow the unit without
        // one.
        ASSERT_FALSE(stage->grab().isNull());
        EXPECT_DOUBLE_EQ(stage->GetDrawing().GetYScale().minimum, stage->ToDisplayUnit(-0.0025));
        const QStringList cut = platform::CutTexts(*parent);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        const RECT area = stage->GetAreaRect();
        const std::vector<C2DAxis::SLabel>& labels = stage->GetDrawing().GetScaleLabels();
        // Keeps the loop below from passing merely because there are few or no labels to check.
        EXPECT_GE(labels.size(), 8u);
        for (const C2DAxis::SLabel& label : labels) {
            const RECT& box = label.box;
            const std::string text(label.text.begin(), label.text.end());
            EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= 305 && box.bottom <= 305) << text;
            // The scales' lines run 3 pixels outside the area. Boxes exclude their right and
            // bottom edges: with the area's top at 30 the line is row 27, so a box with bottom 27
            // just clears it and one with bottom 28 covers it. A box wholly beside the area's span
            // cannot touch that line and passes.
            const bool acrossX = box.top <= area.top - 3 && area.top - 3 < box.bottom &&
                                 box.left < area.right && area.left < box.right;
            const bool acrossY = box.left <= area.left - 3 && area.left - 3 < box.right &&
                                 box.top < area.bottom && area.top < box.bottom;
            EXPECT_FALSE(acrossX || acrossY) << text;
        }
    }
}

// Each scale's labels read as many decimals as the step between its ticks needs: every label says
// something its neighbours do not, each tick's label reads its value to a tenth of the step and carries
// no digit much finer (no -0.99, 0.01, 0.51 on a scale of half-millimetre steps, no -0, 0, 0 for a few
// millimetres in metres), and all stand whole in the map.
TEST_F(StageControlTest, TheScalesLabelsReadDistinctValuesWithTheDecimalsTheirStepNeeds) {
    struct STravel {
        double minimum, maximum; // metres, both axes
        int32_t zoom;
    };
    // The travels include ends that are not round numbers, negative starts and zoomed views, since
    // each of these changes which step the ticks take and whether the last label falls on a whole
    // step.
    const STravel travels[] = {{-0.0025, 0.0035, 1}, {-0.00099, 0.00145, 1},
                               {0, 0.1, 1},          {-0.0025, 0.0035, 4},
                               {0, 0.1, 4},          {-0.05, 0.05, 8}};
    // Counts the characters after the decimal mark, point or comma: "12.50" has length 5 and its
    // mark at index 2, so 5 - 2 - 1 = 2. A text without a mark has no decimals.
    const auto decimalsOf = [](const std::wstring& text) {
        const size_t point = text.find_first_of(L".,");
        return point == std::wstring::npos ? 0 : int32_t(text.size() - point - 1);
    };
    for (const STravel& travel : travels) {
        for (const int32_t unit : {0, 1, 2, 3, 4}) {
            stage->SetUnit(unit);
            stage->SetTravelLimits(travel.minimum, travel.maximum, travel.minimum, travel.maximum);
            const double extent = travel.maximum - travel.minimum;
            // A fiftieth of the travel, placed at its middle, still fits the view at the highest
            // zoom here, 8, which shows an eighth of the travel. ApplyZoom therefore has no reason
            // to refuse any of the combinations.
            stage->SetFieldOfViewSize(extent / 50, extent / 50);
            stage->SetPosition(travel.minimum + extent / 2, travel.minimum + extent / 2, false);
            stage->SetZoom(travel.zoom);
            ASSERT_TRUE(stage->ApplyZoom(true, false));
            SCOPED_TRACE(testing::Message() << travel.minimum << " to " << travel.maximum << " m, zoom "
                                            << travel.zoom << ", " << stage->GetUnitText());
            ASSERT_FALSE(stage->grab().isNull());
            const QStringList cut = platform::CutTexts(*parent);
            EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
            const RECT area = stage->GetAreaRect();
            std::vector<C2DAxis::SLabel> scales[2]; // the x scale's labels stand above the area
            for (const C2DAxis::SLabel& label : stage->GetDrawing().GetScaleLabels())
                scales[label.box.bottom <= area.top ? 0 : 1].push_back(label);
            for (const std::vector<C2DAxis::SLabel>& labels : scales) {
                // Two labels would not do: the step is taken from the first two, and the last may
                // be the range's end.
                ASSERT_GE(labels.size(), 3u);
                std::string texts;
                for (const C2DAxis::SLabel& label : labels)
                    texts += std::string(label.text.begin(), label.text.end()) + " ";
                SCOPED_TRACE(texts);
                // The last label names the range's end, which need not lie a whole step on.
                double step = labels[1].value - labels[0].value;
                // Takes the smallest gap between neighbouring ticks and leaves out the gap before
                // the last label. With three labels the loop does not run and the first gap
                // stands.
                for (size_t i = 2; i + 1 < labels.size(); ++i)
                    step = std::min(step, labels[i].value - labels[i - 1].value);
                for (size_t i = 0; i < labels.size(); ++i) {
                    // For a step of 0.5, one decimal passes the test on digits because 0.1 * 50 =
                    // 5 is more than 0.5. Two decimals fail, because 0.01 * 50 only equals 0.5,
                    // and the small factor on the step keeps rounding from letting that tie
                    // through.
                    const std::wstring& text = labels[i].text;
                    EXPECT_NE(text, L"-0");
                    // Compares each label with all later ones, not just its neighbour, so two
                    // equal texts anywhere on one scale are caught.
                    for (size_t j = i + 1; j < labels.size(); ++j)
                        EXPECT_NE(text, labels[j].text);
                    // No digit finer than a fiftieth of the step, and each tick read to a tenth of it.
                    EXPECT_TRUE(decimalsOf(text) == 0 ||
                                std::pow(10.0, -decimalsOf(text)) * 50 > step * (1 + 1e-9))
                        << labels[i].value;
                    // The last label is exempt from the accuracy check only, as it names the
                    // range's end and not a tick; it must still be distinct and free of needless
                    // digits. For a step of 0.5 a tick's text may be off by 0.05.
                    if (i + 1 < labels.size()) {
                        EXPECT_LE(std::abs(std::stod(text) - labels[i].value), step * (0.1 + 1e-9))
                            << labels[i].value;
                    }
                }
            }
        }
    }
}

TEST_F(StageControlTest, TileOrderMeandersAndEachCountDrawsOneTileMore) {
    stage->SetTileGrid(3, 2);
    // Three fields of 40 pixels across and two down, starting at the field's own corner: 230 + 120
    // = 350 and 150 + 80 = 230.
    EXPECT_EQ(stage->GetRegionRect(), (RECT{230, 150, 350, 230}));
    stage->BuildTileOrder(3, 2, 1);
    // Column and row of each tile in order: down the first column, up the second, down the third,
    // so each tile touches the one before it.
    const std::vector<POINT> expected{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {2, 0}, {2, 1}};
    ASSERT_EQ(stage->GetTiles().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const RECT& tile = stage->GetTiles()[i];
        EXPECT_EQ(tile.left, 230 + expected[i].x * 40) << i;
        EXPECT_EQ(tile.top, 150 + expected[i].y * 40) << i;
        EXPECT_EQ(Height(tile), 40);
    }
    // Samples one pixel at the tile's centre, away from edges shared with neighbouring tiles.
    const auto tileColourAt = [this](const QImage& image, size_t index) {
        const POINT c = CenterPoint(stage->GetTiles()[index]);
        return FromQColor(image.pixelColor(c.x, c.y)) == CLStageControl::kTileColour;
    };
    QImage image = Render(*stage);
    EXPECT_TRUE(tileColourAt(image, 0));
    EXPECT_FALSE(tileColourAt(image, 1));
    const POINT regionPoint = CenterPoint(stage->GetTiles()[1]);
    EXPECT_EQ(FromQColor(image.pixelColor(regionPoint.x, regionPoint.y)), CLStageControl::kRegionColour);

    const RECT* first = stage->GetTiles().data();
    // Raising only the count must keep the stored tiles, which the unchanged data pointer shows.
    // Exactly the first count tiles in meander order then have the tile colour.
    for (int32_t count = 2; count <= 6; ++count) {
        stage->BuildTileOrder(3, 2, count);
        EXPECT_EQ(stage->GetTiles().data(), first); // not rebuilt
        image = Render(*stage);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(tileColourAt(image, i), int32_t(i) < count) << count << " " << i;
    }
    // A grid without columns has no region, and the tiles built for the former grid must go with
    // it.
    stage->SetTileGrid(0, 2);
    EXPECT_TRUE(IsRectEmpty(stage->GetRegionRect()));
    EXPECT_TRUE(stage->GetTiles().empty());
}

TEST_F(StageControlTest, TileHeightOfOneMakesTheRegionOnePixelTaller) {
    // At 4000 pixels a metre, 0.0002 m is 0.8 pixel, which the region counts as one pixel per row:
    // four rows and the extra pixel make 5. The tile rectangles themselves have height 0, so the
    // final Render checks that painting copes with empty tiles.
    stage->SetFieldOfViewSize(0.01, 0.0002);
    stage->SetTileGrid(3, 4);
    EXPECT_EQ(Height(stage->GetRegionRect()), 4 * 1 + 1);
    stage->BuildTileOrder(3, 4, 1);
    EXPECT_EQ(Height(stage->GetTiles()[0]), 0);
    Render(*stage);
}

TEST_F(StageControlTest, ZoomThatPushesTheFieldOfViewOutIsRefused) {
    // A field of 0.01 m starting at 0.095 m would end at 0.105 m, past the travel's end at 0.1 m.
    // The refused zoom must leave the view, the area and the parent untouched: the whole travel
    // stays visible and nothing is posted.
    stage->SetPosition(0.095, 0.03, false);
    stage->SetZoom(4);
    double width = 0, height = 0;
    EXPECT_FALSE(stage->ApplyZoom(true, true));
    stage->GetVisibleExtent(width, height);
    EXPECT_DOUBLE_EQ(width, 0.1);
    EXPECT_DOUBLE_EQ(height, 0.075);
    EXPECT_EQ(stage->GetAreaRect(), (RECT{30, 30, 430, 330}));
    EXPECT_TRUE(parent->messages.empty());
}

TEST_F(StageControlTest, UnitSevenShowsNoUnitAndUnscaledValues) {
    const std::vector<std::pair<int32_t, std::wstring>> units{{0, L"nm"}, {1, L"\u00B5m"}, {2, L"mm"},
                                                              {3, L"cm"}, {4, L"m"},       {7, L"no Unit"}};
    // The order of the table matters: code 7 comes last and is still set when the scale is checked
    // after the loop.
    for (const auto& [code, text] : units) {
        stage->SetUnit(code);
        EXPECT_EQ(stage->GetUnitText(), text);
    }
    ASSERT_TRUE(stage->ApplyZoom(false, false));
    EXPECT_DOUBLE_EQ(stage->GetDrawing().GetXScale().maximum, 0.1);
    EXPECT_DOUBLE_EQ(stage->ToDisplayUnit(0.25), 0.25);
    stage->SetUnit(2);
    EXPECT_DOUBLE_EQ(stage->ToDisplayUnit(0.25), 250);
    EXPECT_DOUBLE_EQ(stage->FromDisplayUnit(250), 0.25);
}

TEST_F(StageControlTest, DragThatLeavesTheWindowFollowsAgainOnlyNearTheFieldOfView) {
    const QPoint start = FieldCentre();
    Press(*stage, start);
    EXPECT_TRUE(stage->IsDragging());
    Drag(*stage, start + QPoint(10, 0));
    EXPECT_EQ(stage->GetFieldOfViewRect().left, 240);
    EXPECT_DOUBLE_EQ(X(), 0.0525);
    // Leaving the window lets go of the field, and a pointer that comes back far from it moves
    // nothing.
    Drag(*stage, QPoint(-5, 170));
    Drag(*stage, QPoint(60, 60)); // inside, but far from the field of view
    EXPECT_EQ(stage->GetFieldOfViewRect().left, 240);
    // This move only takes hold of the field again, 3 pixels from its centre. The next one is 10
    // pixels further on, so the left edge goes from 240 to 250, not to 253.
    Drag(*stage, FieldCentre() + QPoint(3, 0));
    Drag(*stage, FieldCentre() + QPoint(13, 0));
    EXPECT_EQ(stage->GetFieldOfViewRect().left, 250);
    Drag(*stage, QPoint(5000, 170)); // outside on the right: the rectangle stays inside the area
    EXPECT_LE(stage->GetFieldOfViewRect().right, 430);
    // Three moves out of six changed the position: the first, the one after the field was taken
    // hold of again and the last. The others must post nothing.
    EXPECT_EQ(parent->Codes(), (std::vector<UINT>{kChanged, kChanged, kChanged}));
    EXPECT_EQ(parent->messages[0].wParam, MAKEWPARAM(kStageId, kChanged));
    EXPECT_EQ(parent->messages[0].lParam, PointerParam(stage));
}

TEST_F(StageControlTest, ReleaseCommitsAfterTheReleaseDelay) {
    stage->SetReleaseDelay(1);
    Press(*stage, FieldCentre());
    Drag(*stage, FieldCentre() + QPoint(0, 8));
    Release(*stage, FieldCentre());
    EXPECT_TRUE(stage->IsTimerRunning());
    // Drops what the drag itself posted, so that what follows comes from the timer alone.
    parent->messages.clear();
    // A delay of 1 lets one tick pass silently and commits on the second. The commit comes first,
    // followed by a change notification, and the timer then stops.
    stage->TimerTick();
    EXPECT_TRUE(parent->messages.empty());
    stage->TimerTick();
    EXPECT_EQ(parent->Codes(), (std::vector<UINT>{kCommitted, kChanged}));
    EXPECT_FALSE(stage->IsDragging());
    EXPECT_FALSE(stage->IsTimerRunning());
}

TEST_F(StageControlTest, ArrowKeysMoveByTheFieldSizeAndCommitAfterTheKeyDelay) {
    stage->SetKeyDelay(2);
    QTest::keyClick(stage, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(X(), 0.06);
    // y grows downwards, so the up key takes one field height off: 0.03 - 0.01 = 0.02.
    QTest::keyClick(stage, Qt::Key_Up);
    double x = 0, y = 0;
    stage->GetPosition(x, y);
    EXPECT_DOUBLE_EQ(y, 0.02);
    EXPECT_EQ(parent->Codes(), (std::vector<UINT>{kChanged, kChanged}));
    parent->messages.clear();
    // As with the release delay, a delay of n commits on tick n + 1: two silent ticks, then the
    // commit on the third.
    stage->TimerTick();
    stage->TimerTick();
    EXPECT_TRUE(parent->messages.empty());
    stage->TimerTick();
    EXPECT_EQ(parent->Codes(), (std::vector<UINT>{kCommitted, kChanged}));
    stage->SetPosition(0.095, 0.03, false);
    QTest::keyClick(stage, Qt::Key_Right); // held at the edge of the travel
    // The largest position that keeps the field inside the travel is 0.1 - 0.01 = 0.09, so the key
    // pulls the field back from 0.095 instead of moving it on.
    EXPECT_DOUBLE_EQ(X(), 0.09);
}

TEST_F(StageControlTest, RecentringHappensOnlyStrictlyBeyondHalfAWindow) {
    stage->SetTravelLimits(0, 1, 0, 1);
    stage->SetPosition(0.5, 0.5, false);
    stage->SetZoom(4);
    ASSERT_TRUE(stage->ApplyZoom(true, true));
    EXPECT_EQ(stage->GetDrawing().GetXScale().colour, CLStageControl::kRecentredScale);
    const double left = stage->GetDrawing().GetXScale().minimum;
    // Zoom 4 shows a quarter of the 1 m travel, centred on the position: 0.5 - 0.125 = 0.375 m, or
    // 375 in millimetres.
    EXPECT_DOUBLE_EQ(left, 0.375 * 1e3);
    parent->messages.clear();
    // Exactly half a window from the centre, 0.5 + 0.125, and still no recentring. These values
    // are exact in binary, so rounding cannot blur the boundary; the 0.6251 below lies just beyond
    // it.
    stage->SetPosition(0.625, 0.5, false);
    EXPECT_TRUE(stage->ApplyZoom(false, true));
    EXPECT_TRUE(parent->messages.empty());
    EXPECT_DOUBLE_EQ(stage->GetDrawing().GetXScale().minimum, left);
    stage->SetPosition(0.6251, 0.5, false);
    EXPECT_TRUE(stage->Recentre(false));
    EXPECT_EQ(parent->Codes(), std::vector<UINT>{kChanged});
    EXPECT_DOUBLE_EQ(stage->GetDrawing().GetXScale().minimum, (0.6251 - 0.125) * 1e3);
}

TEST_F(StageControlTest, FitZoomForTwoByTwoTilesTakesTheLargestZoomThatHoldsThem) {
    // The height decides: zoom 3 shows 0.075 / 3 = 0.025 m, enough for two fields of 0.01 m, while
    // zoom 4 would show only 0.01875 m.
    EXPECT_EQ(stage->FitZoomForTiles(1, 1), 3);
    EXPECT_EQ(stage->GetZoom(), 3);
    double width = 0, height = 0;
    stage->GetVisibleExtent(width, height);
    EXPECT_GE(width, 2 * 0.01);
    EXPECT_GE(height, 2 * 0.01);
    EXPECT_EQ(parent->Codes(), std::vector<UINT>{kChanged});
}

TEST_F(StageControlTest, NudgesMoveByOnePixelAndHoverMarksTheFieldOfView) {
    stage->NudgePixel(CLStageControl::kNudgeRight);
    stage->NudgePixel(CLStageControl::kNudgeDown);
    EXPECT_EQ(stage->GetFieldOfViewRect(), (RECT{231, 151, 271, 191}));
    EXPECT_EQ(parent->Codes(), (std::vector<UINT>{kChanged, kChanged}));
    stage->SetDragging(false);
    // The point is 6 pixels left of the field and one above it, so the field counts as hovered
    // from slightly outside its rectangle, and the mark is drawn outside it too.
    Hover(*stage, QPoint(225, 150));
    EXPECT_TRUE(stage->IsHovering());
    const QImage image = Render(*stage);
    EXPECT_EQ(FromQColor(image.pixelColor(231 - 5 - 2, 151 - 5 - 1)), RGB(255, 255, 255));
    Hover(*stage, QPoint(100, 60));
    EXPECT_FALSE(stage->IsHovering());
}

TEST_F(StageControlTest, ANudgeMovesOnlyItsOwnAxisByAPixelFromAPositionBetweenPixels) {
    // 0.0001 m is two fifths of a view pixel: the position lies between two pixels on both axes.
    constexpr double x0 = 0.0501, y0 = 0.0301, pixel = 0.1 / 400;
    const struct {
        int32_t arrow;
        int xSign, ySign;
    } cases[] = {{CLStageControl::kNudgeRight, 1, 0},
                 {CLStageControl::kNudgeLeft, -1, 0},
                 {CLStageControl::kNudgeDown, 0, 1},
                 {CLStageControl::kNudgeUp, 0, -1}};
    for (const auto& nudge : cases) {
        stage->SetDragging(false);
        stage->SetPosition(x0, y0, false);
        stage->NudgePixel(nudge.arrow);
        double x = 0, y = 0;
        stage->GetPosition(x, y);
        for (const auto& [value, start, sign] : {std::tuple{x, x0, nudge.xSign}, {y, y0, nudge.ySign}}) {
            if (sign == 0) {
                // Compared exactly on purpose: taking the other axis through whole pixels and back
                // would shift it by the two fifths of a pixel it lies off the grid.
                EXPECT_EQ(value, start) << nudge.arrow;
            } else {
                EXPECT_NEAR(value - start, sign * pixel, 1e-12) << nudge.arrow;
            }
        }
    }
}

TEST_F(StageControlTest, EmptyTravelRangeMapsToTheStartAndStaysUsable) {
    // With both extents zero, a scale factor found by dividing by the extent would be infinite or
    // not a number. The field must sit at the area's start, and a nudge must leave a finite
    // position.
    stage->SetTravelLimits(0.05, 0.05, 0.02, 0.02);
    EXPECT_TRUE(stage->ApplyZoom(false, false));
    EXPECT_EQ(stage->GetFieldOfViewRect().left, stage->GetAreaRect().left);
    stage->NudgePixel(CLStageControl::kNudgeRight);
    double x = 0, y = 0;
    stage->GetPosition(x, y);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    Render(*stage);
}

} // namespace
