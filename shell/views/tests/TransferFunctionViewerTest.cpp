/*
 * Checks the curve list and the viewer that draws it: the spacing of grid lines, the making of
 * entries, which images are taken as curve data, and the painted pixels. Curve contents are read
 * back as raw bytes with Samples and held against Ramp, the identity that a fresh entry contains.
 * The drawing test grabs the widget into an image and looks for colours at computed positions.
 */
#include "shell/views/TransferFunctionViewer.h"

#include "imagemodel/NDMultiDimImage.h"
#include "viewer/display/tests/DisplayImages.h"

#include <QDir>
#include <QImage>

namespace {

TEST(ComputeAutoGridStepTest, GivesRoundSpacingsAndOneForAnEmptyRange) {
    struct Case {
        double low, high, step;
    };
    // A reversed range, 5 to -5, gets the step of its width, the same 2 as -5 to 5. The range 7 to
    // 7 has no width to divide, so its step is a plain 1.
    for (const Case& c : {Case{0, 255, 20}, Case{0, 100, 10}, Case{0, 1000, 100}, Case{0, 10, 2},
                          Case{-5, 5, 2}, Case{5, -5, 2}, Case{0, 1, 0.2}, Case{7, 7, 1}}) {
        // Compared with a tolerance because a step such as 0.2 has no exact binary form.
        EXPECT_NEAR(ComputeAutoGridStep(c.low, c.high), c.step, 1e-9) << c.low << ".." << c.high;
    }
}

// Curves live in the store; the view is a widget.
class TransferFunctionViewerTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    TransferFunctionViewerTest() : RealVessamoServiceTest(u"shell_views_tests") {}
    void SetUp() override {
        RealVessamoServiceTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
    }

    // The bytes are copied while the access object is held, so the result stays usable after it is
    // gone. An element equals a sample only in 8 bit images.
    static std::vector<uint8_t> Samples(const CNDMultiDimImage& image) {
        VeskHeld<KetraVessamo::CVeskMemoryAccess> access(image.GetDataPointer(KetraVessamo::VeskFlushSync));
        const uint8_t* bytes = access->GetMemoryPtr();
        return std::vector<uint8_t>(bytes, bytes + access->GetSize());
    }
    static std::vector<uint8_t> Ramp() {
        std::vector<uint8_t> ramp(256);
        // The counter is wider than a sample: a uint8_t would wrap from 255 to 0 and never reach
        // 256.
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp[i] = uint8_t(i);
        return ramp;
    }
};

TEST_F(TransferFunctionViewerTest, EntriesAreMadeOnDemandUpToTheLimit) {
    CTransFuncImageList list;
    ASSERT_NE(list.GetEntry(0), nullptr);
    EXPECT_EQ(list.GetCount(), 2);
    // Index 5 lies too far past the two entries to be made on demand: the answer is null and the
    // count stays.
    EXPECT_EQ(list.GetEntry(5), nullptr);
    EXPECT_EQ(list.GetEntry(-1), nullptr);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Samples(*list.GetImage(0)), Ramp());
    EXPECT_EQ(list.GetColor(1), RGB(255, 0, 0));

    // Index 19 fills the list to its 21 entries; 20 and beyond never add one.
    for (int32_t index = 2; index <= 19; ++index)
        list.GetEntry(index);
    EXPECT_EQ(list.GetCount(), CTransFuncImageList::kMaxEntries);
    EXPECT_NE(list.GetEntry(20), nullptr);
    EXPECT_EQ(list.GetEntry(21), nullptr);
    EXPECT_EQ(list.GetCount(), CTransFuncImageList::kMaxEntries);
    EXPECT_EQ(list.GetColor(18), GetCurveColor(3));
}

TEST_F(TransferFunctionViewerTest, OnlyAnEightBitCurveOfTheSameLengthIsCopied) {
    CTransferFunctionViewer view;
    std::vector<uint32_t> inverse(256);
    for (uint32_t i = 0; i < 256; ++i)
        inverse[i] = 255 - i;
    const auto fits = GreyImage(256, 1, 8, [&](uint32_t x, uint32_t) { return inverse[x]; });
    // Each image misses in one respect only: a sample short, a sample long, or 16 bits deep. Their
    // constant 7 would show at once in the ramp if one were copied.
    const std::unique_ptr<CNDMultiDimImage> misfits[] = {
        GreyImage(255, 1, 8, [](uint32_t, uint32_t) { return 7; }),
        GreyImage(257, 1, 8, [](uint32_t, uint32_t) { return 7; }),
        GreyImage(256, 1, 16, [](uint32_t, uint32_t) { return 7; }),
    };
    for (const auto& source : misfits) {
        view.SetCurveData(0, source.get());
        EXPECT_EQ(Samples(*view.GetCurves().GetImage(0)), Ramp());
    }
    EXPECT_EQ(view.GetCurveLength(0), 256u);
    view.SetCurveData(0, fits.get());
    // The falling curve swaps the ends of the ramp, so sample 0 goes from 0 to 255 and sample 255
    // to 0.
    EXPECT_EQ(Samples(*view.GetCurves().GetImage(0))[0], 255);
    EXPECT_EQ(Samples(*view.GetCurves().GetImage(0))[255], 0);
}

TEST_F(TransferFunctionViewerTest, FreshCurvesDrawGreenRedAndBlueDiagonals) {
    CTransferFunctionViewer view;
    view.resize(256, 256);
    // Fresh curves are identities lying on each other: the one added last shows along the diagonal.
    const QRgb colours[] = {qRgb(0, 255, 0), qRgb(255, 0, 0), qRgb(0, 0, 255)};
    QImage shown;
    for (int32_t count = 1; count <= 3; ++count) {
        view.SetCurveCount(count);
        shown = view.grab().toImage();
        // The columns whose diagonal point, give or take two pixels, has the colour.
        int onDiagonal = 0;
        // Level x belongs at row 255 - x, so column 20 is searched in rows 233 to 237 and column
        // 235 in rows 18 to 22, all inside the picture. More than 150 of the 216 columns must
        // match.
        for (int x = 20; x < 236; ++x) {
            bool found = false;
            for (int y = 253 - x; y <= 257 - x; ++y)
                found = found || shown.pixel(x, y) == colours[count - 1];
            onDiagonal += found;
        }
        EXPECT_GT(onDiagonal, 150) << count;
    }
    // The frame: white at the top left, black at the bottom right.
    EXPECT_EQ(shown.pixel(0, 100), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(255, 100), qRgb(0, 0, 0));
    // Grey grid lines every 20 levels.
    int grey = 0;
    for (int x = 1; x < 255; ++x)
        grey += shown.pixel(x, 100) == qRgb(150, 150, 150);
    // Levels 20 to 240 make twelve lines; asking for ten leaves room for some hidden by a curve.
    EXPECT_GE(grey, 10);
    QDir().mkpath(SHELL_VIEWS_ARTIFACT_DIR);
    EXPECT_TRUE(shown.save(QString(SHELL_VIEWS_ARTIFACT_DIR) + "/transfer-function.png"));
}

} // namespace
