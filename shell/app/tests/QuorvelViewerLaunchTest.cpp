// The real program on the simulated instrument: a single scan opens a viewer frame in the main
// window's document area that shows the scanned image through the channels' LUTs, under a title that
// names the image.

#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelProgram.h"

#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace quorvel_testing;

// The LUT strip at the frame's right: a slider for each of the two channels and the axis.
constexpr int kLUTStripWidth = 3 * 20;

// Where a channel's image lies in the image view: the box of the pixels of its LUT's pure hue, as the
// channels' default LUTs are green and red.
std::optional<QRect> HueBox(const QImage& picture, int channel) {
    std::optional<QRect> box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width() - kLUTStripWidth; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            const bool pure = channel == 0 ? qGreen(pixel) > 0 && qRed(pixel) == 0 && qBlue(pixel) == 0
                                           : qRed(pixel) > 0 && qGreen(pixel) == 0 && qBlue(pixel) == 0;
            if (pure)
                box = box ? box->united(QRect(x, y, 1, 1)) : QRect(x, y, 1, 1);
        }
    return box;
}

class QuorvelViewerLaunchTest : public QuorvelLaunchTest {
protected:
    void TearDown() override {
        unsetenv("VARNOK_TEST_VIEWER_SCREENSHOT");
        QuorvelLaunchTest::TearDown();
    }
};

TEST_F(QuorvelViewerLaunchTest, ASingleScanOpensAViewerFrameShowingTheScannedImage) {
    const fs::path picture = fs::path(QUORVEL_ARTIFACT_DIR) / "viewer-frame.png";
    fs::create_directories(picture.parent_path());
    fs::remove(picture);
    fs::remove(picture.string() + ".title");
    setenv("VARNOK_TEST_VIEWER_SCREENSHOT", picture.c_str(), 1);
    InstallStore();
    Program program("viewer", Root(), {});
    ASSERT_TRUE(program.WaitUntilShown());
    {
        const Object root = CreateRoot();
        ASSERT_NE(root.get(), nullptr);
        const Object experiments = root[u"Experiments"];
        ASSERT_EQ(CallByName(experiments.get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
        const Object scanner = root[u"Scanner"];
        const Outcome scanned =
            CallByName(scanner.get(), u"StartSingleScan", DISPATCH_METHOD, {COleVariant(LONG(-1))});
        ASSERT_EQ(scanned.hr, S_OK) << Narrow(scanned.description);
    }
    // The picture is taken each time the scanner reports its idle state; the last one shows the
    // frame laid out for the scanned image's channels.
    QImage shown;
    const auto laidOut = [&] {
        if (!shown.load(QString::fromStdString(picture.string())))
            return false;
        shown = shown.convertToFormat(QImage::Format_RGB32);
        const std::optional<QRect> green = HueBox(shown, 0);
        const std::optional<QRect> red = HueBox(shown, 1);
        return green && red && green->size() == red->size() &&
               std::abs(green->width() - green->height()) <= 2;
    };
    ASSERT_TRUE(Eventually(laidOut));

    for (int channel : {0, 1}) {
        SCOPED_TRACE(channel);
        const std::optional<QRect> box = HueBox(shown, channel);
        ASSERT_TRUE(box.has_value());
        ASSERT_GT(box->width(), 100);
        const double scale = 512.0 / box->width();
        for (const auto& [x, y] : {std::pair{60, 40}, std::pair{200, 30}, std::pair{300, 150},
                                   std::pair{100, 380}, std::pair{400, 300}}) {
            const int sx = box->left() + int((x + 0.5) / scale);
            const int sy = box->top() + int((y + 0.5) / scale);
            const QRgb pixel = shown.pixel(sx, sy);
            // One screen pixel covers two to three image pixels along each axis: it is compared with the
            // image pixel at its middle. The channel's mark sets bits of its own.
            const auto middle = [&](int screen, int start) { return size_t((screen - start + 0.5) * scale); };
            const int value = PatternSample(middle(sx, box->left()), middle(sy, box->top()), 512, 512,
                                            size_t(channel), true);
            EXPECT_NEAR(channel == 0 ? qGreen(pixel) : qRed(pixel), value, 10) << x << "," << y;
        }
    }
    // The frame's title, written beside the picture, names the image that arrived.
    const fs::path title = picture.string() + ".title";
    ASSERT_TRUE(Eventually([&] { return fs::exists(title) && !ReadText(title).empty(); }));
    // The first experiment is the one the start opened.
    EXPECT_EQ(ReadText(title), "Experiment: Experiment2.xvk  (Image001)");
    ASSERT_EQ(CloseActiveExperiment(), S_OK);
    program.Terminate();
    EXPECT_EQ(program.ExitCode(), 0);
}

} // namespace
