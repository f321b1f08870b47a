#include "imagetools/framework/core/NDILToolCP.h"

#include "Applications/core/ImageToolControls.h"
#include "imagemodel/NDMultiDimImage.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "store/client/testing/RealVessamoService.h"

namespace {

class CNDILToolCPProbe : public CNDILToolCP {
    DECLARE_DYNAMIC(CNDILToolCPProbe)

public:
    bool Run(int32_t) override { return true; }
};
IMPLEMENT_DYNAMIC(CNDILToolCPProbe, CNDILToolCP)

class Cancelled : public CImageToolCtrlCancelTester {
public:
    bool IsCancelRequested() override { return true; }
};

class NDILToolCPTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    NDILToolCPTest() : RealVessamoServiceTest(u"imagetools_framework_core_tests") {}
};

TEST_F(NDILToolCPTest, TargetImagesTakeTheSourceLayoutWithTheirOwnSampleWidth) {
    const auto source = StoredImage({{NDKind::X, 6}, {NDKind::Y, 4}}, 4, 32);
    CNDImageCollection sources;
    sources.Add(source.get());
    CNDILToolCPProbe tool;
    EXPECT_EQ(tool.CreateTargetImage(8, CNDILToolCP::kGreyKind), nullptr);
    tool.SetSource(&sources);
    EXPECT_EQ(tool.GetDescriptionCopyFlags(), 13u);

    // Below 8 bits a sample still takes one byte, as the arithmetic writes it.
    const std::pair<int32_t, int32_t> bitsAndBytes[] = {{1, 1},  {5, 1},  {8, 1}, {9, 2},
                                                        {12, 2}, {16, 2}, {24, 4}};
    for (const auto& [bits, bytes] : bitsAndBytes) {
        const std::unique_ptr<CNDMultiDimImage> target = tool.CreateTargetImage(bits, CNDILToolCP::kGreyKind);
        ASSERT_NE(target, nullptr) << bits;
        EXPECT_EQ(target->GetDescription()->GetBytesPerSample(), bytes) << bits;
        EXPECT_EQ(target->GetDescription()->GetBitsPerSample(), bits);
        EXPECT_EQ(target->GetDescription()->GetDimensionCount(), 2);
        EXPECT_TRUE(target->HasData());
        EXPECT_EQ(target->GetName(), CString(L"CNDILToolCPProbe"));
    }
    EXPECT_EQ(tool.CreateTargetImage(8, CNDILToolCP::kColourKind)->GetDescription()->GetBytesPerSample(), 3);
}

TEST_F(NDILToolCPTest, TheCancelTesterAndTheNotifierAreOptional) {
    CNDILToolCPProbe tool;
    EXPECT_FALSE(tool.IsAbortRequested());
    tool.Notify(L"Label", L"dropped");
    Cancelled cancelled;
    tool.SetCancelTester(&cancelled);
    EXPECT_TRUE(tool.IsAbortRequested());
    CImageToolMessageList messages;
    tool.SetNotifier(&messages);
    tool.Notify(L"Label", L"Text");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].label, CString(L"Label"));
    EXPECT_EQ(messages[0].text, CString(L"Text"));
}

} // namespace
