// The records kept beside an image's samples: relative time stamps and graph pause frames in the
// description's XML document, and the points of a graph image.
#include "imagetools/processing/core/GraphPauseFrames.h"
#include "imagetools/processing/core/GraphPositionCalcHelper.h"
#include "imagetools/processing/core/NDRelativeTimeStamps.h"

#include "imagemodel/NDImageDescription.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include <gtest/gtest.h>

namespace {

using Stamp = CNDRelativeTimeStamps::STimeStamp;

TEST(RelativeTimeStampsTest, CountingMakesNoNodeAndAddingMakesIt) {
    CNDImageDescription description;
    // The accessor works on the description it is given. Reading must not add an empty node to the
    // document, so the count and the failed read both come before the check for the node.
    CNDRelativeTimeStamps stamps(&description);
    EXPECT_EQ(stamps.GetCount(), 0);
    Stamp read;
    EXPECT_FALSE(stamps.GetTimeStamp(0, read));
    EXPECT_FALSE(description.HasChildNode(u"RelativeTime"));

    EXPECT_TRUE(stamps.AddTimeStamp({0.25, 1}));
    EXPECT_TRUE(stamps.AddTimeStamp({1.5, 7}));
    EXPECT_TRUE(description.HasChildNode(u"RelativeTime"));
    // A second accessor finds what the first wrote.
    CNDRelativeTimeStamps reader(&description);
    ASSERT_EQ(reader.GetCount(), 2);
    ASSERT_TRUE(reader.GetTimeStamp(1, read));
    EXPECT_EQ(read.time, 1.5);
    EXPECT_EQ(read.frame, 7);
    // Two stamps have the positions 0 and 1; position 2 is refused rather than answered with a
    // default.
    EXPECT_FALSE(reader.GetTimeStamp(2, read));
}

TEST(RelativeTimeStampsTest, AnotherElementOrAMissingAttributeIsNoStamp) {
    CNDImageDescription description;
    // Asking for the child node creates it here, which lets the test put entries into the document
    // that AddTimeStamp would not write.
    KetraVessamo::CXML_DOMNode node = description.GetChildNode(u"RelativeTime");
    node.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Other").SetAttribute(u"Time", 1.0);
    node.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"RelTimeStamp").SetAttribute(u"Time", 2.0);
    CNDRelativeTimeStamps stamps(&description);
    // The count covers every child, stamp or not, so a position below GetCount can still fail to
    // read.
    EXPECT_EQ(stamps.GetCount(), 2);
    // The odd starting values show that a failed read does not clear the caller's stamp.
    Stamp read{9.0, 9};
    EXPECT_FALSE(stamps.GetTimeStamp(0, read));
    EXPECT_EQ(read.time, 9.0) << "left untouched";
    EXPECT_FALSE(stamps.GetTimeStamp(1, read)) << "no frame";

    // Read at once, every child keeps its position and one that is no stamp has no frame.
    node.CreateAndAppendComment(u"between");
    KetraVessamo::CXML_DOMNode last = node.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"RelTimeStamp");
    last.SetAttribute(u"Time", 3.5);
    last.SetAttribute(u"Frame", 12);
    const std::vector<Stamp> all = CNDRelativeTimeStamps(&description).GetTimeStamps();
    ASSERT_EQ(all.size(), 4u);
    // The accessor made before the comment and the last stamp were appended counts them too, so it
    // does not keep a count from its creation.
    ASSERT_EQ(stamps.GetCount(), 4);
    // Another element, a stamp without a frame and a comment take positions 0 to 2. Each is marked
    // by frame -1, so position 3 means the same stamp here as in GetTimeStamp.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(all[size_t(i)].frame, -1) << i;
    EXPECT_EQ(all[3].time, 3.5);
    EXPECT_EQ(all[3].frame, 12);
    ASSERT_TRUE(stamps.GetTimeStamp(3, read));
    EXPECT_EQ(read.frame, 12);

    // The cast picks the constructor that takes a description. Without one, adding fails and
    // reading finds nothing.
    CNDRelativeTimeStamps none(static_cast<CNDImageDescription*>(nullptr));
    EXPECT_FALSE(none.AddTimeStamp({1.0, 1}));
    EXPECT_EQ(none.GetCount(), 0);
    EXPECT_TRUE(none.GetTimeStamps().empty());
}

TEST(GraphPauseFramesTest, PausesRoundTripAndAnInvalidFrameEndsTheReading) {
    CNDImageDescription description;
    CGraphPauseFrames pauses(&description);
    // The 42 has to disappear: a document without pauses reads successfully as an empty set, not
    // as an unchanged one.
    std::set<int32_t> read{42};
    EXPECT_TRUE(pauses.GetPauses(read));
    EXPECT_TRUE(read.empty());
    pauses.RemoveAllPauses();
    EXPECT_FALSE(description.HasChildNode(u"GraphTimeDesc")) << "nothing made";

    EXPECT_TRUE(pauses.AddPauses({7, 3}));
    EXPECT_TRUE(CGraphPauseFrames(&description).GetPauses(read));
    EXPECT_EQ(read, (std::set<int32_t>{3, 7}));

    // Behind the stored pauses come a foreign element, a pause with the invalid frame -1 and a
    // valid pause 9. The reading gives up before it reaches 9, returns false and leaves 3 and 7 in
    // the set.
    KetraVessamo::CXML_DOMNode list =
        description.GetChildNode(u"GraphTimeDesc").GetChildNode(KetraVessamo::CVeskString(u"PauseFrames"));
    list.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Note");
    list.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Pause").SetAttribute(u"FrameNr", -1);
    list.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Pause").SetAttribute(u"FrameNr", 9);
    EXPECT_FALSE(pauses.GetPauses(read));
    EXPECT_EQ(read, (std::set<int32_t>{3, 7})) << "those before stay";

    // Removing takes the invalid entry away with the others, so the next reading succeeds again.
    pauses.RemoveAllPauses();
    EXPECT_TRUE(pauses.GetPauses(read));
    EXPECT_TRUE(read.empty());

    // Without an image even the reading reports failure, unlike the reading of a document that
    // merely has no pauses.
    CGraphPauseFrames none(static_cast<CNDAImage*>(nullptr));
    EXPECT_FALSE(none.AddPause(1));
    EXPECT_FALSE(none.AddPauses({1}));
    EXPECT_FALSE(none.GetPauses(read));
}

// Supplies one-line graph images whose axis and value range are known, so that the expected points
// follow from the raw samples.
class GraphPositionTest : public tool_testing::StoreTest {
protected:
    // A graph of the samples along an axis from 0 to the length; values 0 to 256.
    std::unique_ptr<CNDMultiDimImage> Graph(uint32_t points, double length, uint32_t channels = 1) {
        std::vector<TestAxis> axes{{NDKind::X, points, Q(0, L"s"), Q(length, L"s")}};
        // A channel dimension is added just for two or more channels, so a plain graph has the X
        // axis alone.
        if (channels > 1)
            axes.push_back({NDKind::Channel, channels});
        auto image = StoredImage(axes, 1, 8);
        // 256 units over the 256 steps of an 8-bit sample make one unit a step: the raw value 200
        // reads as 200.0.
        image->GetDescription()->GetSampleDescription().SetRange(CQuantityRange(Q(0, L""), Q(256, L"")));
        return image;
    }
};

TEST_F(GraphPositionTest, PointsRunAlongTheAxisWithTheRawValuesInAUnitRange) {
    // The first and last points sit on the two ends of the axis, so ten points over 9 s are 9 /
    // (10 - 1) = 1 s apart.
    auto graph = Graph(10, 9.0);
    tool_testing::WriteAll<uint8_t>(*graph, {5, 1, 200, 3, 4, 0, 255, 7, 8, 9});
    std::vector<SGraphPoint> points;
    EXPECT_TRUE(CGraphPositionCalcHelper::CalculateForImage(*graph, points));
    ASSERT_EQ(points.size(), 10u);
    const std::vector<double> values{5, 1, 200, 3, 4, 0, 255, 7, 8, 9};
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_DOUBLE_EQ(points[i].x, double(i)) << i;
        EXPECT_DOUBLE_EQ(points[i].y, values[i]) << i;
    }

    // With one point there is no spacing to divide the length by; the point goes to the start of
    // the axis, here 2 s. The vector still holds ten points from before and must shrink to one.
    auto single = Graph(1, 4.0);
    single->GetDescription()->GetDimension(0)->SetRange(CQuantityRange(Q(2, L"s"), Q(6, L"s")));
    tool_testing::WriteAll<uint8_t>(*single, {77});
    EXPECT_TRUE(CGraphPositionCalcHelper::CalculateForImage(*single, points));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_DOUBLE_EQ(points[0].x, 2.0);
    EXPECT_DOUBLE_EQ(points[0].y, 77.0);
}

TEST_F(GraphPositionTest, ASecondChannelGivesTheXPositions) {
    auto graph = Graph(3, 1024.0, 2);
    // Positions in units of the axis length over 2^30, here 2^-20 per count.
    tool_testing::WriteAll<uint8_t>(*graph, {10, 20, 30, 0, 64, 128});
    std::vector<SGraphPoint> points;
    CGraphPositionCalcHelper::CalculateForImage(*graph, points);
    ASSERT_EQ(points.size(), 3u);
    // The first three samples are the values and the next three the positions. A raw 64 becomes 64
    // * 2^-20 = 2^-14 s, and the evenly spaced positions of the axis are not used.
    EXPECT_DOUBLE_EQ(points[1].x, 64.0 * 1024.0 / double(1 << 30));
    EXPECT_DOUBLE_EQ(points[2].x, 128.0 * 1024.0 / double(1 << 30));
    EXPECT_DOUBLE_EQ(points[2].y, 30.0);
}

TEST_F(GraphPositionTest, AnUnsupportedDepthLeavesThePointsAlone) {
    auto graph = Graph(4, 3.0);
    // The call returns true for a depth of 10 bits although it calculates nothing, so a caller
    // cannot tell from the result that the points are still the old ones.
    graph->GetDescription()->SetBitsPerSample(10);
    std::vector<SGraphPoint> points(2, SGraphPoint{1.0, 2.0});
    EXPECT_TRUE(CGraphPositionCalcHelper::CalculateForImage(*graph, points));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].x, 1.0);
}

} // namespace
