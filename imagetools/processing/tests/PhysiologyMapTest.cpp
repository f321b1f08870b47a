/*
 * Tests how the ratio of two channels becomes a colour, the settings that steer this and the
 * legend drawn for them. Map runs the tool on a pair of channels with a grey table and returns
 * blue, green, red triples, so a mapped pixel has three equal bytes and an excluded one shows the
 * error colour. The other tests call the angle function and the settings directly, for equality
 * and hashes, for the scaling of concentration profiles and for the places of marks and labels in
 * a painted image.
 */
#include "imagetools/processing/core/PhysiologyMap.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagetools/processing/core/ChannelCombinationTools.h"
#include "imagetools/processing/core/tests/ToolImages.h"
#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"

#include <QImage>

#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

using namespace tool_testing;

constexpr COLORREF kErrorColour = RGB(255, 0, 0);
const std::array<BYTE, 3> kError{0, 0, 255}; // written blue, green, red

class PhysiologyMapTest : public StoreTest {
protected:
    // The colour pixels of the map of the two channels through the grey table.
    std::vector<std::array<BYTE, 3>> Map(const CNDMultiDimImage& one, const CNDMultiDimImage& two,
                                         CPhysMapSettings* settings) {
        CNDImageCollection sources;
        sources.Add(const_cast<CNDMultiDimImage*>(&one));
        sources.Add(const_cast<CNDMultiDimImage*>(&two));
        const auto tool = CreateTool<CNDILToolCPPhysiology>(CNDILToolCPPhysiology::kClassName);
        // Leaves before the table reference is taken, so there is nothing to release yet.
        if (!tool)
            return {};
        CDBLookUpTables* luts = CDBLookUpTables::GetInstance();
        CNDLookUpTable* grey = luts->AddLUTReferenceByName(L"Gray", 256, false);
        tool->SetSource(&sources);
        tool->SetTargetBitsPerSample(8);
        tool->SetLUT(grey);
        tool->m_settings = settings;
        tool->m_errorColour = kErrorColour;
        EXPECT_TRUE(tool->Run(CNDILToolCP::kTargetCollection));
        // Given back only after Run, which maps through the table. The reference taken above needs
        // this one release, so no return may come between the two.
        luts->ReleaseLUTReference(grey);
        const auto target = TakeOnlyTarget(*tool);
        if (!target)
            return {};
        const std::vector<uint8_t> bytes = ReadAll<uint8_t>(*target);
        std::vector<std::array<BYTE, 3>> pixels(bytes.size() / 3);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
        return pixels;
    }
    // The Z axis is added only for more than one plane; the smoothing test relies on this to get
    // both a true plane and a stack.
    static std::unique_ptr<CNDMultiDimImage> Channel(std::vector<uint8_t> values, uint32_t width,
                                                     uint32_t height, uint32_t planes = 1) {
        std::vector<TestAxis> axes{{NDKind::X, width}, {NDKind::Y, height}};
        if (planes > 1)
            axes.push_back({NDKind::Z, planes});
        auto image = StoredImage(axes, 1, 8);
        WriteAll<uint8_t>(*image, values);
        return image;
    }
    static std::array<BYTE, 3> Grey(BYTE level) { return {level, level, level}; }
};

TEST(PhysiologyAngleTest, TheAngleFollowsTheRatioUpToSeventy) {
    // At 0.1 the ratio itself stands for its arctangent, at 0.3 the series r - r³ / 3 = 0.291
    // does, and at 70 it is std::atan. Just above 70 the answer jumps to π / 2, rounded to twelve
    // decimals.
    EXPECT_DOUBLE_EQ(PhysiologyAngle(0.1), 0.1);
    EXPECT_DOUBLE_EQ(PhysiologyAngle(0.3), 0.3 - 0.027 / 3);
    EXPECT_DOUBLE_EQ(PhysiologyAngle(70.0), std::atan(70.0));
    EXPECT_DOUBLE_EQ(PhysiologyAngle(70.0001), 1.570796326795);
}

TEST_F(PhysiologyMapTest, TheDefaultWedgeColoursPositivePixelsUpToRatioSeventy) {
    // (a, b): background in channel 1, ratio 1, ratio 100, ratio 0.025.
    const auto one = Channel({0, 10, 200, 5}, 4, 1);
    const auto two = Channel({5, 10, 2, 200}, 4, 1);
    const auto pixels = Map(*one, *two, nullptr);
    ASSERT_EQ(pixels.size(), 4u);
    // Levels spread the angle over atan(256), about 1.5669. Ratio 1 gives 0.7854 / 1.5669 * 256 =
    // 128.3 and so level 128. Ratio 5 / 200 = 0.025 is small enough to be its own angle and gives
    // 4.08, so level 4.
    const double span = std::atan(256.0);
    EXPECT_EQ(pixels[0], kError);
    EXPECT_EQ(pixels[1], Grey(BYTE(std::atan(1.0) / span * 256)));
    // 200 / 2 = 100 lies beyond the limit of 70, so the pixel is excluded although both channels
    // are positive.
    EXPECT_EQ(pixels[2], kError);
    EXPECT_EQ(pixels[3], Grey(BYTE(0.025 / span * 256)));
}

TEST_F(PhysiologyMapTest, OnlySinglePlanesAreSmoothed) {
    // Columns 0 to 3 are 20 and columns 4 to 7 are 200, which gives smoothing an edge to change.
    // In a flat pair it would leave no trace.
    std::vector<uint8_t> edge(8 * 8 * 2), flat(8 * 8 * 2, 50);
    for (size_t i = 0; i < edge.size(); ++i)
        edge[i] = (i % 8) < 4 ? 20 : 200;
    CPhysMapSettings plain, smoothed;
    smoothed.SetSmoothness(1);
    const auto stack1 = Channel(edge, 8, 8, 2), stack2 = Channel(flat, 8, 8, 2);
    EXPECT_EQ(Map(*stack1, *stack2, &smoothed), Map(*stack1, *stack2, &plain));
    const auto plane1 = Channel(edge, 8, 8), plane2 = Channel(flat, 8, 8);
    EXPECT_NE(Map(*plane1, *plane2, &smoothed), Map(*plane1, *plane2, &plain));
}

TEST(PhysMapSettingsTest, EqualSettingsHashAlikeAndEveryFieldCounts) {
    CPhysMapSettings a, b;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.GetHash(), b.GetHash());
    b.SetKd(2.0);
    EXPECT_FALSE(a == b);
    EXPECT_NE(a.GetHash(), b.GetHash());
    // Each copy starts equal to a, so a different hash comes from the one field changed after it.
    CPhysMapSettings c = a;
    c.SetText(L"fura");
    EXPECT_NE(a.GetHash(), c.GetHash());
    CPhysMapSettings d = a;
    CNDLUTDescription lut;
    lut.SetName(L"Fire");
    d.SetLUTDescription(lut);
    EXPECT_NE(a.GetHash(), d.GetHash());
    // Assigning a again must also undo the table description set before, or the hashes would still
    // differ.
    d = a;
    EXPECT_EQ(a.GetHash(), d.GetHash());
    // GetTriangle gives access to the settings' own triangle, so this changes d and leaves a as it
    // was.
    d.GetTriangle().SetPoint0({1, 0});
    EXPECT_NE(a.GetTriangle().GetHash(), d.GetTriangle().GetHash());
}

TEST_F(PhysiologyMapTest, ConcentrationProfilesAreScaledToTheirTopInMol) {
    CPhysMapSettings settings;
    settings.GetTriangle().SetPoint1({1, 10}); // Rmin 0.1
    settings.GetTriangle().SetPoint2({10, 1}); // Rmax 10
    settings.SetMode(CPhysMapSettings::kConcentration);
    const auto one = StoredImage({{NDKind::T, 3}}, 1, 8);
    const auto two = StoredImage({{NDKind::T, 3}}, 1, 8);
    WriteAll<uint8_t>(*one, {10, 20, 40});
    WriteAll<uint8_t>(*two, {10, 10, 10});
    const auto target = StoredImage({{NDKind::T, 3}}, 4, 32);
    settings.ComputeProfiles(target.get(), one.get(), two.get());
    // The ratios are 1, 2 and 4. A value is (R - Rmin) / (Rmax - R), so the top is 3.9 / 6 = 0.65
    // and the first is 0.9 / 9 = 0.1.
    const double top = (4.0 - 0.1) / (10.0 - 4.0);
    const CQuantityRange& range = target->GetDescription()->GetSampleDescription().GetRange();
    EXPECT_DOUBLE_EQ(range.GetMinimum().GetValue(), 0.0);
    // The samples are only fractions of the top; the range holds the real scale, here up to 0.65 *
    // 0.001 = 0.00065.
    EXPECT_DOUBLE_EQ(range.GetMaximum().GetValue(), top * 0.001);
    EXPECT_NE(range.GetMaximum().Format().Find(L"mol"), -1);
    const std::vector<uint32_t> values = ReadAll<uint32_t>(*target);
    // The top fills the 32-bit range, and the first sample gets 0.1 / 0.65, about 0.154 of it.
    EXPECT_EQ(values[2], 0xFFFFFFFFu);
    EXPECT_EQ(values[0], uint32_t((1.0 - 0.1) / 9.0 / top * 4294967295.0));
}

using PhysMapLegendTest = platform::testing::GuiTest;

TEST_F(PhysMapLegendTest, TheLegendShowsItsScalesAtTheirHeights) {
    QImage image(200, 300, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Leaves 20 rows free above and below, as the checks for the end labels look 8 rows beyond the
    // rectangle.
    const RECT rect{0, 20, 200, 280};
    {
        // The device context lives in a block of its own, so it is gone before the image is saved
        // and read.
        CDC dc(image);
        CPhysMapSettings settings;
        settings.GetTriangle().SetPoint1({1, 10});
        settings.GetTriangle().SetPoint2({10, 1});
        settings.SetMode(CPhysMapSettings::kConcentration);
        settings.DrawLegend(dc, rect);
    }
    std::filesystem::create_directories(PHYSIOLOGY_ARTIFACT_DIR);
    // The result of save is not checked, so a picture that cannot be written does not fail the
    // test.
    image.save(QString(PHYSIOLOGY_ARTIFACT_DIR) + "/physiology-legend.png");
    const auto lit = [&](int x, int y) { return image.pixelColor(x, y) != QColor(Qt::black); };
    // right and bottom are exclusive. Letters are sought in a box and not at one pixel, since
    // their exact shape depends on the font.
    const auto anyLit = [&](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (lit(x, y))
                    return true;
        return false;
    };
    const int line = 200 / 5, height = 260;
    for (const double r : {0.2, 0.5, 1.0, 2.0, 5.0}) {
        // The height grows with the angle, and 90° is the top. Ratio 1 is 45° and lies halfway, at
        // 280 - 130 = 150; 0.2 and 5 lie equally far below and above it.
        const int y = int(280 - height * std::atan(r) * 2 / std::numbers::pi);
        EXPECT_TRUE(lit(line + 3, y)) << r;
        EXPECT_TRUE(anyLit(line + 10, y - 6, line + 40, y + 6)) << r;
    }
    EXPECT_TRUE(anyLit(line + 10, 12, line + 25, 28));                    // "R"
    EXPECT_TRUE(anyLit(line + 10, 272, line + 25, 288));                  // "0"
    EXPECT_TRUE(anyLit(10, 20, 22, 34));                                  // "°"
    // 200 / 3 is 66 in whole numbers, so this box begins at x = 40 + 66 + 5 = 111.
    EXPECT_TRUE(anyLit(line + 200 / 3 + 5, 20, line + 200 / 3 + 25, 32)); // "Ca"
}

} // namespace
