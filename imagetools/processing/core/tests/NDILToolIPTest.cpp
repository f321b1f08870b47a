/*
 * Checks how a tool cuts its work into blocks and what it hands to each of them. A recording
 * subclass sets the number of block dimensions and notes ranges, weight and source offset for each
 * call, without touching a sample. A test sets images, descriptions and, where needed, ranges and
 * progress, then calls Execute and compares the recorded calls. The later tests cover refused
 * ranges, the static counting helpers and the setters.
 */
#include "imagetools/processing/core/NDILToolIP.h"
#include "imagetools/processing/core/tests/ToolImages.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/NDGenericCoordinate.h"

#include <stdexcept>
#include <vector>

namespace {

using tool_testing::StoreTest;

// What one call of ProcessBlock was given. The ranges are kept as copied entries, because the
// block arguments hold only pointers to them; an empty vector stands for a missing range as well
// as for one without entries.
struct SBlockCall {
    std::vector<int32_t> sourceBegin, sourceEnd, targetBegin;
    double weight = 0;
    uint64_t sourceOffset = 0;
    bool operator==(const SBlockCall&) const = default;
};

// Records every block it is handed.
template <class Base> class TRecordingTool : public Base {
public:
    explicit TRecordingTool(int32_t blockDimensions) : m_blockDimensions(blockDimensions) {}
    int32_t GetBlockDimensionCount(const SNDILToolIPBlockArgs&) override { return m_blockDimensions; }
    void ProcessBlock(const SNDILToolIPBlockArgs& block) override {
        SBlockCall call;
        if (block.sourceRange) {
            call.sourceBegin = block.sourceRange->Begin().Entries();
            call.sourceEnd = block.sourceRange->End().Entries();
        }
        if (block.targetRange)
            call.targetBegin = block.targetRange->Begin().Entries();
        // -1 marks a block that came without a progress, which no real share of the work can be
        // mistaken for.
        call.weight = block.progress ? block.progress->GetWeight() : -1;
        call.sourceOffset = CNDILToolIP::GetSourceOffset(block);
        calls.push_back(call);
        progresses.push_back(block.progress);
    }

    std::vector<SBlockCall> calls;
    std::vector<CIToolCtrl_Progress*> progresses;

private:
    int32_t m_blockDimensions;
};

class NDILToolIPTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        source = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 2}}, 1, 8);
        target = StoredImage({{NDKind::X, 4}, {NDKind::Y, 3}, {NDKind::Z, 2}}, 1, 8);
        source->SetNameAndComment(L"Source", L"Its comment");
        target->SetNameAndComment(L"Target", L"");
    }
    // The images are released before the base class tears down what its SetUp prepared.
    void TearDown() override {
        source.reset();
        target.reset();
        StoreTest::TearDown();
    }

    // Both descriptions cover all three dimensions, so a tool needs no ranges unless a test
    // replaces the descriptions. A failed ASSERT here leaves only this helper, not the calling
    // test.
    template <class Tool> void SetUpTool(Tool& tool) {
        ASSERT_TRUE(tool.SetSourceImage(source.get()));
        ASSERT_TRUE(tool.SetTargetImage(target.get()));
        tool.SetSourceDescription(source->GetDescription());
        tool.SetTargetDescription(target->GetDescription());
    }

    std::unique_ptr<CNDMultiDimImage> source, target;
    CIToolCtrl_ProgressCreater creator;
};

TEST_F(NDILToolIPTest, LineBlocksWalkZOutermostEachPositionAShareOfTheProgress) {
    TRecordingTool<CNDILToolIP> tool(1);
    SetUpTool(tool);
    tool.SetProgress(creator.GetRootProgress());
    tool.Execute();

    std::vector<SBlockCall> expected;
    // y varies fastest. Each of the 2 * 3 lines gets a sixth of the progress, and its offset
    // counts samples: y = 2, z = 1 gives 8 + 12 = 20.
    for (int32_t z = 0; z < 2; ++z)
        for (int32_t y = 0; y < 3; ++y)
            expected.push_back({{y, z}, {y, z}, {y, z}, 1.0 / 2 / 3, uint64_t(4 * y + 12 * z)});
    ASSERT_EQ(tool.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(tool.calls[i].sourceBegin, expected[i].sourceBegin) << i;
        EXPECT_EQ(tool.calls[i].sourceEnd, expected[i].sourceEnd) << i;
        EXPECT_EQ(tool.calls[i].targetBegin, expected[i].targetBegin) << i;
        EXPECT_DOUBLE_EQ(tool.calls[i].weight, expected[i].weight) << i;
        EXPECT_EQ(tool.calls[i].sourceOffset, expected[i].sourceOffset) << i;
    }
    // The recorder never advances its progress, so the walk itself must complete each share.
    EXPECT_DOUBLE_EQ(creator.GetRootProgress()->GetFraction(), 1.0);
    // Without a source range the target carries the source's name and comment.
    EXPECT_EQ(target->GetName(), CString(L"Source"));
    EXPECT_EQ(target->GetComment(), CString(L"Its comment"));
}

TEST_F(NDILToolIPTest, ABlockOfAllDimensionsIsOneCallWithTheCallersRangesAndProgress) {
    TRecordingTool<CNDILToolIP> tool(3);
    SetUpTool(tool);
    CIToolCtrl_Progress* root = creator.GetRootProgress();
    tool.SetProgress(root);
    tool.Execute();
    ASSERT_EQ(tool.calls.size(), 1u);
    EXPECT_TRUE(tool.calls[0].sourceBegin.empty());
    // The very same object arrives, not a child with a share of it, since there is nothing to
    // split.
    EXPECT_EQ(tool.progresses[0], root);

    // The caller's ranges on the outer dimension of a plane description reach the block unchanged.
    const auto plane = source->GetDescription()->CopyPart(2, false, 0);
    // One entry is enough, because a plane of x and y leaves only z outside. z = 1 skips one plane
    // of 12 samples.
    CNDGenericRange range({1}, {1});
    TRecordingTool<CNDILToolIP> planes(2);
    SetUpTool(planes);
    planes.SetSourceDescription(plane.get());
    planes.SetTargetDescription(plane.get());
    planes.SetSourceRange(&range);
    planes.SetTargetRange(&range);
    // The first Execute ran without a source range and renamed the target, so the name is set back
    // for the check below.
    target->SetNameAndComment(L"Target", L"");
    planes.Execute();
    ASSERT_EQ(planes.calls.size(), 1u);
    EXPECT_EQ(planes.calls[0].sourceBegin, (std::vector<int32_t>{1}));
    EXPECT_EQ(planes.calls[0].sourceOffset, 12u);
    // With a source range the target keeps its own name.
    EXPECT_EQ(target->GetName(), CString(L"Target"));
}

TEST_F(NDILToolIPTest, AnEmptyFirstCoordinateOnlyCompletesTheProgress) {
    const auto plane = source->GetDescription()->CopyPart(2, false, 0);
    // The begin lies behind the end, so the range holds no position. The progress must still reach
    // 1, or a surrounding task would never look finished.
    CNDGenericRange range({5}, {4});
    TRecordingTool<CNDILToolIP> tool(1);
    SetUpTool(tool);
    tool.SetSourceDescription(plane.get());
    tool.SetSourceRange(&range);
    tool.SetTargetRange(&range);
    tool.SetProgress(creator.GetRootProgress());
    tool.Execute();
    EXPECT_TRUE(tool.calls.empty());
    EXPECT_DOUBLE_EQ(creator.GetRootProgress()->GetFraction(), 1.0);
}

TEST_F(NDILToolIPTest, AnAnalysingToolSplitsWithoutATarget) {
    TRecordingTool<CNDILToolIA> tool(1);
    ASSERT_TRUE(tool.SetSourceImage(source.get()));
    tool.SetSourceDescription(source->GetDescription());
    tool.SetProgress(creator.GetRootProgress());
    tool.Execute();
    ASSERT_EQ(tool.calls.size(), 6u);
    // The sixth call is the last line, y = 2 and z = 1.
    EXPECT_EQ(tool.calls[5].sourceBegin, (std::vector<int32_t>{2, 1}));
    EXPECT_TRUE(tool.calls[5].targetBegin.empty());
    EXPECT_EQ(tool.calls[5].weight, -1); // an analysing tool reports no progress
    // The tool was never given the target, so its name stays as SetUp left it.
    EXPECT_EQ(target->GetName(), CString(L"Target"));
}

TEST_F(NDILToolIPTest, ATargetRangeShorterThanTheSourceRangeIsRefused) {
    const auto plane = source->GetDescription()->CopyPart(2, false, 0);
    CNDGenericRange sourceRange({0}, {1});
    // A default range has no entries, while the source range has one for z.
    CNDGenericRange targetRange;
    TRecordingTool<CNDILToolIP> tool(2);
    SetUpTool(tool);
    tool.SetSourceDescription(plane.get());
    tool.SetTargetDescription(plane.get());
    tool.SetSourceRange(&sourceRange);
    tool.SetTargetRange(&targetRange);
    EXPECT_THROW(tool.Execute(), std::invalid_argument);
}

TEST_F(NDILToolIPTest, BlockSampleCountsAndOffsets) {
    const auto plane = source->GetDescription()->CopyPart(2, false, 0);
    const auto line = source->GetDescription()->CopyPart(1, false, 0);
    CNDGenericRange outer({0}, {1});
    // Two positions of z times 12 samples per plane make 24; the last argument makes no difference
    // here.
    EXPECT_EQ(CNDILToolIP::GetBlockSampleCount(*source, *plane, &outer, false), 24u);
    EXPECT_EQ(CNDILToolIP::GetBlockSampleCount(*source, *plane, &outer, true), 24u);
    // A range that does not complete the dimensions counts the description's samples only.
    EXPECT_EQ(CNDILToolIP::GetBlockSampleCount(*source, *line, &outer, false), 4u);
    EXPECT_EQ(CNDILToolIP::GetBlockSampleCount(*source, *plane, nullptr, false), 12u);

    CNDGenericRange position({2, 1}, {2, 1});
    // The entries are y = 2 and z = 1, giving 2 * 4 + 12 = 20 samples.
    EXPECT_EQ(CNDILToolIP::GetRangeSampleOffset(*source, *line, &position), 2u * 4 + 12);
    EXPECT_EQ(CNDILToolIP::GetRangeSampleOffset(*source, *source->GetDescription(), nullptr), 0u);
    CNDGenericRange short_({2}, {2});
    // Unlike the sample count, the offset does not fall back when an entry is missing: it throws.
    EXPECT_THROW(CNDILToolIP::GetRangeSampleOffset(*source, *line, &short_), std::invalid_argument);
}

TEST_F(NDILToolIPTest, ImageSettersKeepTheLockOfTheLastImage) {
    CNDILToolIP tool;
    EXPECT_FALSE(tool.SetSourceImage(nullptr));
    EXPECT_EQ(tool.GetSourceImage(), nullptr);
    EXPECT_TRUE(tool.SetSourceImage(source.get()));
    // The same image may be source and target at once.
    EXPECT_TRUE(tool.SetTargetImage(source.get()));
    EXPECT_TRUE(tool.SetSecondSourceImage(target.get()));
    EXPECT_EQ(tool.GetTargetImage(), source.get());
    // Images alone are not enough: no description has been set on this tool.
    EXPECT_FALSE(tool.CheckParameters());
    EXPECT_TRUE(tool.CapabilityB());
}

} // namespace
