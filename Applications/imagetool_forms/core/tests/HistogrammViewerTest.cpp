/*
 * Tests the histogram viewer through the images it builds and the pixels it paints. The fixture
 * holds a viewer of fixed size, renders it into an off-screen image and counts pixels of an exact
 * colour, so no window has to be shown. SetImage decides whether histograms are built, kept or
 * dropped, while interval marks come from a queue that the tests fill directly.
 */
#include "Applications/imagetool_forms/core/HistogrammViewer.h"
#include "Applications/imagetool_forms/core/tests/PreViewFixture.h"
#include "platform/testing/QtTestApp.h"

#include <QImage>

#include <cmath>

namespace {

class HistogrammViewerTest : public PreViewTest {
protected:
    void SetUp() override {
        PreViewTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        m_viewer = std::make_unique<CHistogrammViewer>();
        m_viewer->resize(300, 200);
    }
    void TearDown() override {
        // The viewer goes before the base fixture, whose images it may still be showing.
        m_viewer.reset();
        PreViewTest::TearDown();
    }
    // Pixels of the colour inside the frame, in the columns from first to last (the whole width when
    // not given).
    int CountColour(QRgb colour, int first = 1, int last = -1) {
        QImage shot(m_viewer->size(), QImage::Format_RGB32);
        m_viewer->render(&shot);
        int count = 0;
        for (int y = 1; y < shot.height() - 1; ++y)
            for (int x = first; x <= (last < 0 ? shot.width() - 2 : last); ++x)
                count += shot.pixel(x, y) == colour ? 1 : 0;
        return count;
    }
    // The columns about the first line of the interval mark of the channel.
    int MarkGrey(uint32_t channel) {
        // Must use the same lower bound as SetIntervals. For channel 3 that is 0.55 x 255/256 x
        // 300 = 164.36, so columns 163 to 165 are searched, one to each side for rounding.
        const int x = int((0.1 + 0.15 * channel) * 255.0 / 256.0 * m_viewer->width());
        return CountColour(qRgb(128, 128, 128), x - 1, x + 1);
    }
    // Lower bounds step by 0.15 from 0.1, which keeps the marks in separate columns; all share the
    // upper bound 0.9.
    void SetIntervals(uint32_t count) {
        m_viewer->GetIntervals().clear();
        for (uint32_t channel = 0; channel < count; ++channel) {
            SThresholdRange interval;
            interval.Set(channel, 0.1 + 0.15 * channel, 0.9);
            m_viewer->GetIntervals().push_back(interval);
        }
    }

    std::unique_ptr<CHistogrammViewer> m_viewer;
};

TEST_F(HistogrammViewerTest, OnlyGreyRawDataHasHistograms) {
    std::unique_ptr<CNDMultiDimImage> colour =
        StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}}, 3, 8, NDSampleKind::Rgb);
    m_viewer->SetImage(colour.get(), false);
    EXPECT_TRUE(m_viewer->GetHistogramImages().empty());
    m_viewer->SetImage(&MakeImage(16, 8, 2, 8), false);
    EXPECT_EQ(m_viewer->GetHistogramImages().size(), 2u);
    // Going back to a colour image has to drop the two histograms of the grey one.
    m_viewer->SetImage(colour.get(), false);
    EXPECT_TRUE(m_viewer->GetHistogramImages().empty());
}

TEST_F(HistogrammViewerTest, TheSameImageAndFlagKeepTheHistogramsAndTheOtherFlagRebuildsThem) {
    CNDMultiDimImage& image = MakeImage(16, 8, 1, 8);
    m_viewer->SetImage(&image, false);
    ASSERT_EQ(m_viewer->GetHistogramImages().size(), 1u);
    // Kept to compare identity: the same address after the second call means that nothing was
    // rebuilt.
    const CNDMultiDimImage* counts = m_viewer->GetHistogramImages().front().get();
    m_viewer->SetImage(&image, false);
    EXPECT_EQ(m_viewer->GetHistogramImages().front().get(), counts);

    m_viewer->SetImage(&image, true);
    ASSERT_EQ(m_viewer->GetHistogramImages().size(), 1u);
    const CNDMultiDimImage& logarithmic = *m_viewer->GetHistogramImages().front();
    EXPECT_NE(&logarithmic, counts);
    // Bin 0 holds the one sample 0: 1000 x log10(2), truncated.
    VeskHeld<KetraVessamo::CVeskMemoryAccess> data(logarithmic.GetDataPointer(KetraVessamo::VeskFlushNone));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(reinterpret_cast<const uint32_t*>(data->GetMemoryPtr())[0], uint32_t(1000 * std::log10(2.0)));
}

TEST_F(HistogrammViewerTest, SamplesWrittenIntoTheShownImageInPlaceAreCountedAnew) {
    // Fetches the histogram anew at each call, as SetImage may have replaced it, and yields 0 when
    // there is none.
    const auto firstBin = [&] {
        const auto& graphs = m_viewer->GetHistogramImages();
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> data(
            graphs.empty() ? nullptr : graphs.front()->GetDataPointer(KetraVessamo::VeskFlushNone));
        return data ? reinterpret_cast<const uint32_t*>(data->GetMemoryPtr())[0] : 0u;
    };
    CNDMultiDimImage& image = MakeImage(16, 8, 1, 8);
    m_viewer->SetImage(&image, false);
    const uint32_t before = firstBin();
    // All 16 x 8 samples become 0, so bin 0 must hold 128. Image and flag are the same as before,
    // so the recount can only come from noticing the changed samples.
    WriteIntegerSamples(image, 1, [](size_t) { return 0; });
    m_viewer->SetImage(&image, false);
    EXPECT_EQ(firstBin(), 16u * 8u) << "was " << before;
}

TEST_F(HistogrammViewerTest, GraphsCycleFourColoursAndMarksBeyondBlueAreGrey) {
    // Five channels are one more than the four graph colours, so the last graph has to reuse one.
    m_viewer->SetImage(&MakeImage(64, 32, 5, 8), false);
    ASSERT_EQ(m_viewer->GetHistogramImages().size(), 5u);
    // An empty queue: graphs, no marks.
    const int greyWithout[] = {MarkGrey(3), MarkGrey(4)};
    const int greenWithout = CountColour(qRgb(0, 255, 0), 29, 31);

    SetIntervals(5);
    for (const QRgb colour : {qRgb(0, 255, 0), qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 0, 0)})
        EXPECT_GT(CountColour(colour), 0) << std::hex << colour;
    // A mark runs down most of the 200 pixel height, hence more than 100 extra pixels.
    EXPECT_GT(MarkGrey(3), greyWithout[0] + 100);
    EXPECT_GT(MarkGrey(4), greyWithout[1] + 100);
    EXPECT_GT(CountColour(qRgb(0, 255, 0), 29, 31), greenWithout + 100);
    QImage shot(m_viewer->size(), QImage::Format_RGB32);
    m_viewer->render(&shot);
    shot.save(QString(APPLICATIONS_IMAGETOOL_FORMS_CORE_ARTIFACT_DIR) + "/histogram-viewer.png");

    // Fewer intervals than histograms: marks only for what both hold.
    SetIntervals(3);
    // Channels 3 and 4 still have histograms but no interval, so their columns must return exactly
    // to the baseline.
    EXPECT_EQ(MarkGrey(3), greyWithout[0]);
    EXPECT_EQ(MarkGrey(4), greyWithout[1]);
}

} // namespace
