#include "platform/dc/DC.h"
#include "platform/testing/ColourContrast.h"
#include "platform/testing/QtTestApp.h"
#include "roi/core/ROIs.h"
#include "roi/core/tests/ROIFixtures.h"

#include <QImage>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

namespace {

using namespace roi_testing;
using platform::testing::ContrastRatio;
using platform::testing::kReadableContrast;

constexpr COLORREF kWhite = RGB(255, 255, 255);

class ROIDrawTest : public platform::testing::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        m_image = QImage(100, 100, QImage::Format_RGB32);
        m_image.fill(Qt::black);
    }

    void Draw(CROI& roi) {
        CDC dc(m_image);
        roi.Draw(dc);
    }
    COLORREF Pixel(int x, int y) const { return FromQColor(m_image.pixelColor(x, y)); }
    bool Lit(int x, int y) const { return Pixel(x, y) != RGB(0, 0, 0); }
    // '#' for a lit pixel, '.' for a black one, from first to last.
    std::string Row(int y, int first, int last) const {
        std::string row;
        for (int x = first; x <= last; ++x)
            row += Lit(x, y) ? '#' : '.';
        return row;
    }
    std::string Column(int x, int first, int last) const {
        std::string column;
        for (int y = first; y <= last; ++y)
            column += Lit(x, y) ? '#' : '.';
        return column;
    }

    QImage m_image;
};

TEST_F(ROIDrawTest, APointIsACrossWithASmallSquare) {
    auto point = ShapeROI<CPSRepPoint>(1, 1, 49.5, 49.5);
    point->SetContext(Context(100, 100), true);
    Draw(*point);
    // A dotted cross from 15 right to 5 left and 5 down to 5 up, its far ends left out by the line rule;
    // the square's border from 2 left and above to 2 right and below.
    EXPECT_EQ(Row(50, 43, 67), "...###..###...###...###..");
    EXPECT_EQ(Column(50, 43, 57), "....###..####..");
    EXPECT_EQ(Row(48, 46, 54), "..#####..");
    EXPECT_EQ(Row(52, 46, 54), "..#####..");
    EXPECT_EQ(Pixel(48, 48), kWhite);
}

TEST_F(ROIDrawTest, ASmallROIIsOutlinedOnePixelWideWhateverItsLineWidth) {
    struct Case {
        double size;
        int outlineRows;
    };
    for (const Case& c : {Case{4, 1}, Case{60, 5}}) {
        m_image.fill(Qt::black);
        auto square = ShapeROI<CPSRepSquare>(c.size, c.size, 50, 50);
        square->m_lineWidth = 5;
        square->SetContext(Context(100, 100), true);
        Draw(*square);
        int rows = 0;
        const int top = int(50 - c.size / 2);
        for (int y = top - 3; y <= top + 3; ++y)
            rows += Lit(50, y);
        EXPECT_EQ(rows, c.outlineRows) << c.size;
    }
}

TEST_F(ROIDrawTest, FarPointsAreDrawnAtMostTenPixelsBeyondTheView) {
    auto far = PolygonROI(Square(50, 40, 1000, 60));
    far->m_lineWidth = 1;
    CROIContext context = Context(100, 100);
    context.displayRect = {20, 20, 60, 60};
    far->SetContext(context, true);
    Draw(*far);
    int rightmost = -1;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y)
            if (Lit(x, y))
                rightmost = std::max(rightmost, x);
    EXPECT_EQ(rightmost, 70);
}

TEST_F(ROIDrawTest, AHatchedFillShowsTheHatchOverTheFillColour) {
    auto square = ShapeROI<CPSRepSquare>(40, 40, 50, 50);
    square->m_fillMode = CROI::kFillHatched;
    square->SetContext(Context(100, 100), true);
    Draw(*square);
    int hatch = 0, fill = 0;
    for (int x = 35; x < 65; ++x)
        for (int y = 35; y < 65; ++y) {
            hatch += Pixel(x, y) == square->m_hatchColour;
            fill += Pixel(x, y) == square->m_fillColour;
        }
    EXPECT_GT(hatch, 30 * 2 * 3) << "crossing lines every 8 pixels";
    EXPECT_GT(fill, 30 * 20);
}

// A region in the colour its number gives, the deep violet of the second among them, reads on a black
// image: its outline and its label each show pixels that stand off from the image as far as text needs.
// On a white image its outline does; a label in a red or mid blue, edged in white for dark images, reads
// there by its own colour.
TEST_F(ROIDrawTest, EveryNumbersColourReadsOnABlackImageItsOutlineAndLabelAndOnAWhiteOneItsOutline) {
    for (int number = 1; number <= 10; ++number)
        for (const QColor& image : {QColor(Qt::black), QColor(Qt::white)}) {
            SCOPED_TRACE(testing::Message() << "ROI " << number << " on " << image.name().toStdString());
            auto square = ShapeROI<CPSRepSquare>(30, 30, 30, 40);
            square->SetColour(ROIColourOfNumber(number));
            square->SetName(CString(L"ROI ") + CString(std::to_wstring(number).c_str()));
            square->m_labelFlag = true;
            square->SetContext(Context(100, 100), true);
            m_image.fill(image);
            Draw(*square);
            // The outline runs round x 15 to 45, the label stands beyond it.
            const auto clearest = [&](int left, int right) {
                double ratio = 1.0;
                for (int x = left; x < right; ++x)
                    for (int y = 0; y < 100; ++y)
                        ratio = std::max(ratio, ContrastRatio(m_image.pixelColor(x, y), image));
                return ratio;
            };
            EXPECT_GE(clearest(0, 50), kReadableContrast) << "the outline";
            if (image == Qt::black) {
                EXPECT_GE(clearest(52, 100), kReadableContrast) << "the label";
            }
            // The region keeps its colour.
            bool coloured = false;
            for (int y = 0; y < 100; ++y)
                coloured = coloured || FromQColor(m_image.pixelColor(15, y)) == ROIColourOfNumber(number);
            EXPECT_TRUE(coloured);
        }
}

TEST_F(ROIDrawTest, TheRubberBandOutlineInvertsAndASecondDrawingTakesItAway) {
    m_image.fill(QColor(10, 200, 30));
    const QImage before = m_image.copy();
    auto square = ShapeROI<CPSRepSquare>(40, 40, 50, 50);
    square->SetContext(Context(100, 100), true);
    CDC dc(m_image);
    square->DrawOutlineInverted(dc);
    EXPECT_EQ(Pixel(30, 30), RGB(245, 55, 225));
    EXPECT_NE(m_image, before);
    square->DrawOutlineInverted(dc);
    EXPECT_EQ(m_image, before);
}

TEST_F(ROIDrawTest, HandlesAndTheSelectionAreDrawnOnlyForSelectedROIs) {
    auto square = ShapeROI<CPSRepSquare>(40, 40, 50, 50);
    square->SetContext(Context(100, 100), true);
    CROISelection selection;
    selection.AddTail(square.get());
    {
        CDC dc(m_image);
        selection.Draw(dc);
    }
    EXPECT_EQ(Pixel(30, 26), kWhite) << "the white frame handle about the corner";
    EXPECT_EQ(Pixel(25, 25), RGB(0, 0, 0)) << "its black border";
    selection.RemoveAll();
}

TEST_F(ROIDrawTest, TheTrackerFramesTheROIAndKeepsItsBox) {
    // The tracker is black: on white.
    m_image.fill(Qt::white);
    auto square = ShapeROI<CPSRepSquare>(40, 20, 50, 50);
    square->SetContext(Context(100, 100), true);
    {
        CDC dc(m_image);
        square->DrawTracker(dc);
    }
    SROIRect box;
    square->GetLastBoundingBox(box);
    EXPECT_EQ(box, (SROIRect{30, 40, 70, 60}));
    EXPECT_EQ(Pixel(30, 40), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(69, 59), RGB(0, 0, 0));
    EXPECT_EQ(Pixel(50, 50), kWhite);

    m_image.fill(Qt::white);
    auto line = ShapeROI<CPSRepLine>(40, 1, 50, 50);
    line->SetContext(Context(100, 100), true);
    {
        CDC dc(m_image);
        line->DrawTracker(dc);
    }
    EXPECT_EQ(Pixel(31, 48), RGB(0, 0, 0)) << "a handle at the line's end";
    EXPECT_EQ(Pixel(50, 40), kWhite);
}

TEST_F(ROIDrawTest, TheLabelShowsAsManyDecimalsAsTheValueNeeds) {
    struct Case {
        double value;
        int decimals;
    };
    for (const Case& c : {Case{0.25, 0}, Case{3.0, 0}, Case{12.34, 0}, Case{0.0005, 0}, Case{0, 0},
                          Case{0.1234, 1}, Case{0.12345, 2}, Case{-0.1234, 1}})
        EXPECT_EQ(CROI::LabelDecimals(c.value), c.decimals) << c.value;
}

TEST_F(ROIDrawTest, ALineMeasuresItsLengthOrInMixedAxesItsLongerExtent) {
    auto line = ShapeROI<CPSRepLine>(30, 40, 50, 50);
    line->SetContext(Context(100, 100, 200, 200), true);
    const CQuantity length = line->GetMeasure();
    EXPECT_DOUBLE_EQ(length.GetValue(), 100);
    EXPECT_EQ(length.GetUnitText(), CString(L"m"));

    CROIContext mixed = Context(100, 100, 200, 10);
    mixed.yRange.Set(0, 10, L"s");
    line->SetContext(mixed, true);
    const CQuantity extent = line->GetMeasure();
    EXPECT_DOUBLE_EQ(extent.GetValue(), 4);
    EXPECT_EQ(extent.GetUnitText(), CString(L"s"));
    EXPECT_DOUBLE_EQ(line->GetRealWorldSize().x, 60) << "the extent is kept as the real-world size";
}

// A line reaching beyond its image, as one kept from an image of a larger field does, is labelled with the
// length of its part on the image, which its profile measures; a scale bar so placed with the length it
// was set to. The label drawn is kept with its place on the picture.
TEST_F(ROIDrawTest, ALineBeyondItsImageIsLabelledWithItsPartOnTheImageAScaleBarWithItsLength) {
    // From -10, 5 to 110, 95: 150 pixels, of which 99 / 120 lie on the image of 100 x 100, 2 m a pixel.
    for (const bool scaleBar : {false, true}) {
        SCOPED_TRACE(scaleBar ? "a scale bar" : "a line");
        auto line = ShapeROI<CPSRepLine>(120, 90, 50, 50);
        line->m_lineFlag = line->m_labelFlag = true;
        line->m_scaleBar = scaleBar;
        line->SetContext(Context(100, 100, 200, 200), true);
        EXPECT_DOUBLE_EQ(line->GetMeasure().GetValue(), 300);
        EXPECT_DOUBLE_EQ(line->GetMeasureOnImage().GetValue(), 150 * 99.0 / 120 * 2);
        Draw(*line);
        const SROILabel& label = line->GetDrawnLabel();
        EXPECT_EQ(label.text, scaleBar ? L"  300 m" : L"  248 m") << "five figures wide";
        EXPECT_GT(label.place.right, label.place.left);
        EXPECT_GE(label.place.left, 0);
        EXPECT_LE(label.place.right, 100);
    }
}

TEST_F(ROIDrawTest, EachShapeMeasuresTheAreaItEnclosesInSquareMicrometres) {
    const auto bagel = [] {
        auto roi = PolygonROI(Square(0, 0, 40, 40));
        auto hole = Polygon(Square(10, 10, 20, 20), true);
        hole->SetInverted(true);
        roi->GetPointSet()->AddRepresentation(std::move(hole));
        return roi;
    };
    struct Case {
        const char* shape;
        std::unique_ptr<CROI> roi;
        double squareMicrometres;
    };
    // Pixels of 1 x 0.5 micrometres.
    Case cases[] = {
        {"square", ShapeROI<CPSRepSquare>(20, 10, 50, 50), 100.0},
        {"circle", ShapeROI<CPSRepCircle>(20, 20, 50, 50), 50.0 * std::numbers::pi},
        {"stretched circle", ShapeROI<CPSRepCircle>(40, 10, 50, 50), 50.0 * std::numbers::pi},
        {"polygon", PolygonROI({0, 0, 40, 0, 0, 20}), 200.0},
        {"ring", bagel(), 750.0},
        {"polyline", PolygonROI({0, 0, 40, 0, 0, 20}, false), 0.0},
        {"line", ShapeROI<CPSRepLine>(30, 40, 50, 50), 0.0},
        {"point", ShapeROI<CPSRepPoint>(1, 1, 49.5, 49.5), 0.0},
    };
    for (Case& c : cases) {
        c.roi->SetContext(Context(100, 100, 100e-6, 50e-6), true);
        EXPECT_NEAR(c.roi->GetArea(), c.squareMicrometres, 1e-9) << c.shape;
        EXPECT_NEAR(c.roi->GetAreaInPixels(1.0, 0.5), c.squareMicrometres, 1e-9) << c.shape;
    }
    // Over a time axis there is no area.
    CROIContext mixed = Context(100, 100, 100e-6, 10);
    mixed.yRange.Set(0, 10, L"s");
    cases[0].roi->SetContext(mixed, true);
    EXPECT_DOUBLE_EQ(cases[0].roi->GetArea(), 0.0);
}

TEST_F(ROIDrawTest, AnUnknownROIWithALabelDrawsOnlyTheLabelAtTheOrigin) {
    CROI unknown;
    unknown.SetPointSet(std::make_unique<CPointSet>());
    unknown.m_labelFlag = true;
    unknown.SetContext(Context(100, 100), true);
    Draw(unknown);
    int lit = 0, beyond = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y) {
            lit += Lit(x, y);
            beyond += Lit(x, y) && (x > 60 || y > 30);
        }
    EXPECT_GT(lit, 0);
    EXPECT_EQ(beyond, 0);
}

// A region near the picture's right or bottom edge, or a scale bar near its corner, has its label beside
// it where the picture ends: the whole label lies on the picture, none of it beyond the edge.
TEST_F(ROIDrawTest, ARegionsLabelNearThePicturesEdgeStaysWholeOnThePicture) {
    struct Case {
        const char* name;
        std::unique_ptr<CROI> roi;
        bool line;
    };
    Case cases[] = {
        {"a line to the right edge", ShapeROI<CPSRepLine>(20, 0, 80, 60), true},
        {"a scale bar", ShapeROI<CPSRepLine>(20, 0, 80, 60), true},
        {"a rectangle in the bottom right corner", ShapeROI<CPSRepSquare>(30, 20, 70, 78), false},
        {"an ellipse at the bottom edge", ShapeROI<CPSRepCircle>(30, 12, 40, 84), false},
    };
    cases[1].roi->m_scaleBar = true;
    for (Case& c : cases) {
        c.roi->m_lineFlag = c.line;
        CROIContext context = Context(100, 100);
        context.displayRect = {0, 0, 90, 90};
        c.roi->SetContext(context, true);
        const auto lit = [&](bool label) {
            m_image.fill(Qt::black);
            c.roi->m_labelFlag = label;
            Draw(*c.roi);
            int shown = 0, beyond = 0;
            for (int x = 0; x < 100; ++x)
                for (int y = 0; y < 100; ++y) {
                    shown += Lit(x, y);
                    beyond += Lit(x, y) && (x > 90 || y > 90);
                }
            return std::pair{shown, beyond};
        };
        const auto [outline, outlineBeyond] = lit(false);
        const auto [labelled, beyond] = lit(true);
        EXPECT_GT(labelled, outline + 20) << c.name << ": no label drawn";
        EXPECT_EQ(beyond, outlineBeyond) << c.name << ": the label passes the edge";
    }
}

// A horizontal scale bar of the length in image pixels about the point, labelled in the 16-pixel font
// the image window gives its bars, drawn white over a grey image on the picture's place in the pane.
class ScaleBarLabelTest : public ROIDrawTest {
protected:
    static constexpr QRgb kGrey = qRgb(64, 64, 64);
    struct Scene {
        uint32_t imageWidth, imageHeight;
        SROIRect picture;
        RECT pane;
    };
    // The pixels the labels alone change, and the box of what each bar with its end markers changes.
    struct Label {
        std::vector<QPoint> pixels;
        std::vector<QRect> bars;
        QRect Box() const {
            QRect box;
            for (const QPoint& pixel : pixels)
                box |= QRect(pixel, QSize(1, 1));
            return box;
        }
        // The box of its pixels lighter than the grey, in the picture drawn with it: its glyphs without
        // their dark edge.
        QRect Glyphs(const QImage& drawn) const {
            QRect box;
            for (const QPoint& pixel : pixels)
                if (qGray(drawn.pixel(pixel)) > qGray(kGrey))
                    box |= QRect(pixel, QSize(1, 1));
            return box;
        }
    };
    struct Bar {
        double length, x, y;
    };
    // The bars drawn together, as the image window draws its set of them.
    Label DrawnLabels(const Scene& scene, const std::vector<Bar>& places) {
        m_image = QImage(240, 160, QImage::Format_RGB32);
        CROIContext context = Context(scene.imageWidth, scene.imageHeight);
        context.displayRect = scene.picture;
        std::vector<std::unique_ptr<CROI>> bars;
        for (const Bar& place : places) {
            bars.push_back(ShapeROI<CPSRepLine>(place.length, 0, place.x, place.y));
            CROI& bar = *bars.back();
            bar.m_scaleBar = bar.m_lineFlag = true;
            bar.SetColour(kWhite);
            LOGFONTW font{};
            font.lfHeight = -16;
            const char16_t face[] = u"ARIAL";
            std::copy(std::begin(face), std::end(face), font.lfFaceName);
            bar.SetFont(font);
            bar.SetContext(context, true);
        }
        const auto drawn = [&](const std::vector<CROI*>& shown, bool labelled) {
            m_image.fill(kGrey);
            CROIs list;
            for (CROI* bar : shown) {
                bar->m_labelFlag = labelled;
                list.AddTail(bar);
            }
            CDC dc(m_image);
            dc.IntersectClipRect(scene.pane);
            list.Draw(dc);
            list.RemoveAll();
            return m_image.copy();
        };
        const QImage empty = drawn({}, false);
        Label label;
        std::vector<CROI*> all;
        for (const auto& bar : bars) {
            all.push_back(bar.get());
            const QImage alone = drawn({bar.get()}, false);
            QRect box;
            for (int row = 0; row < m_image.height(); ++row)
                for (int column = 0; column < m_image.width(); ++column)
                    if (alone.pixel(column, row) != empty.pixel(column, row))
                        box |= QRect(column, row, 1, 1);
            label.bars.push_back(box);
        }
        const QImage plain = drawn(all, false), labelled = drawn(all, true);
        for (int row = 0; row < m_image.height(); ++row)
            for (int column = 0; column < m_image.width(); ++column)
                if (plain.pixel(column, row) != labelled.pixel(column, row))
                    label.pixels.emplace_back(column, row);
        return label;
    }
    Label DrawnLabel(const Scene& scene, double length, double x, double y) {
        return DrawnLabels(scene, {{length, x, y}});
    }
};

// Whatever the picture's aspect, a scale bar's label lies whole in the pane and clear of the bar's line and
// end markers: under the bar where there is room, else over it or beside it; on the pane about a picture
// too low for any of them.
TEST_F(ScaleBarLabelTest, TheLabelKeepsClearOfItsBarWhateverThePicturesAspect) {
    struct Case {
        const char* name;
        Scene scene;
        double length, barX, barY;
    };
    const Case cases[] = {
        {"a square picture", {100, 100, {0, 0, 100, 100}, {0, 0, 100, 100}}, 20, 60, 50},
        {"a flat picture, its bar near the bottom",
         {512, 64, {0, 0, 240, 60}, {0, 0, 240, 60}},
         100,
         400,
         58},
        {"a flat picture too low for the label over the bar",
         {512, 64, {0, 0, 240, 25}, {0, 0, 240, 25}},
         100,
         400,
         58},
        {"a flat picture lower than the label in a higher pane",
         {512, 64, {0, 50, 240, 70}, {0, 0, 240, 120}},
         100,
         400,
         58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Label label = DrawnLabel(c.scene, c.length, c.barX, c.barY);
        const QRect pane(QPoint(c.scene.pane.left, c.scene.pane.top),
                         QPoint(c.scene.pane.right - 1, c.scene.pane.bottom - 1));
        ASSERT_GT(label.pixels.size(), 50u) << "no label drawn";
        ASSERT_FALSE(label.bars.front().isEmpty()) << "no bar drawn";
        const QRect box = label.Box();
        EXPECT_TRUE(pane.contains(box))
            << box.x() << "," << box.y() << " " << box.width() << " x " << box.height();
        const QRect bar = label.bars.front();
        EXPECT_FALSE(box.intersects(bar))
            << "the label at " << box.x() << "," << box.y() << " " << box.width() << " x " << box.height()
            << " crosses the bar at " << bar.x() << "," << bar.y() << " " << bar.width() << " x "
            << bar.height();
    }
}

// Of two bars stacked a row apart near the bottom of a small picture, the lower one's label goes over it
// for want of room under it; the upper one's then goes over that one, not onto the first label: the two
// labels lie apart, clear of both bars.
TEST_F(ScaleBarLabelTest, TheLabelsOfStackedBarsLieApartAndClearOfBothBars) {
    const Scene scene{100, 100, {0, 0, 100, 100}, {0, 0, 100, 100}};
    const size_t one = DrawnLabel(scene, 60, 60, 50).pixels.size();
    ASSERT_GT(one, 50u);
    const Label stacked = DrawnLabels(scene, {{60, 60, 95}, {60, 60, 60}});
    EXPECT_EQ(stacked.pixels.size(), 2 * one) << "the labels lie over one another";
    for (const QRect& bar : stacked.bars)
        for (const QPoint& pixel : stacked.pixels)
            ASSERT_FALSE(bar.contains(pixel)) << "a label crosses the bar at " << bar.y();
}

// A label wider than the picture lies whole in the pane about it; one wider than the pane is set smaller
// until it reads whole there.
TEST_F(ScaleBarLabelTest, ALabelWiderThanThePictureOrThePaneStaysWhole) {
    const Label roomy = DrawnLabel({100, 100, {0, 0, 200, 100}, {0, 0, 200, 100}}, 20, 50, 50);
    ASSERT_GT(roomy.pixels.size(), 50u);
    const int width = roomy.Box().width();

    // The picture narrower than the label, the pane about it wide enough.
    const Label beside = DrawnLabel({100, 100, {100, 0, 130, 30}, {60, 0, 200, 100}}, 20, 50, 50);
    EXPECT_EQ(beside.pixels.size(), roomy.pixels.size()) << "the label is cut";
    EXPECT_TRUE(QRect(60, 0, 140, 100).contains(beside.Box()));

    // A pane narrower than the label.
    const int paneWidth = width * 3 / 4;
    const Label smaller =
        DrawnLabel({100, 100, {0, 0, double(paneWidth), 100}, {0, 0, paneWidth, 100}}, 20, 50, 50);
    ASSERT_GT(smaller.pixels.size(), 20u) << "no label drawn";
    // Whole, its glyphs stop short of the pane's edges, inside the label's own edge.
    const QRect glyphs = smaller.Glyphs(m_image);
    EXPECT_GT(glyphs.left(), 0);
    EXPECT_LT(glyphs.right(), paneWidth - 1) << "the label's glyphs reach the pane's edge, cut there";
}

// A region whose place lies out of sight, scrolled away, keeps its label beside it.
TEST_F(ROIDrawTest, ARegionOutOfSightKeepsItsLabelOutOfSight) {
    auto region = ShapeROI<CPSRepSquare>(20, 20, 150, 50);
    region->m_labelFlag = true;
    region->SetContext(Context(200, 100), true);
    Draw(*region);
    int lit = 0;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 100; ++y)
            lit += Lit(x, y);
    EXPECT_EQ(lit, 0);
}

} // namespace
