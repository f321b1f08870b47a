/*
 * Tests CMIVContext, which holds the ROI sets, the panes with the current selection and the stages
 * of images from which the tool context is built. Selection is checked on plain state, the
 * background by painting into a picture and reading pixels, and the tool context with images from
 * a store. A pushed stage is turned into attachments by GetToolContext, along with the label and
 * the modes set on the context.
 */
#include "render3d/core/MIVContext.h"

#include "numerics/imagecore/tests/StoredImages.h"
#include "platform/dc/DC.h"
#include "platform/testing/QtTestApp.h"
#include "roi/core/ROIs.h"
#include "store/client/testing/RealVessamoService.h"

#include <gtest/gtest.h>

namespace {

// Panes numbered from 0 at the rectangles.
std::vector<std::unique_ptr<CMIVPane>> Panes(std::initializer_list<RECT> rects) {
    std::vector<std::unique_ptr<CMIVPane>> panes;
    for (const RECT& rect : rects) {
        // The size is read before the pane is added, so ids equal positions: 0, 1 and so on.
        panes.push_back(std::make_unique<CMIVPane>(CMIVPaneDescr{int32_t(panes.size())}));
        panes.back()->SetRect(rect);
    }
    return panes;
}

class MIVContextTest : public ::testing::Test {
protected:
    CMIVContext m_context;
};

TEST_F(MIVContextTest, ANewContextHasTheLineROIAndTheRotationIndicator) {
    // The creator is static and used when a context is constructed, so it is set before the local
    // context is made. It is cleared at the end so that later contexts are built without it.
    CMIVContext::SetRotationIndicatorCreator([](CMIVContext&) { return std::make_unique<CROI>(); });
    CMIVContext context;
    EXPECT_EQ(context.GetROISets().GetCount(), 21);
    CROIContainer* profile = context.GetROISet(e_ROISET_QUANTIFY_PROFILE)->GetContainer();
    // Has to hold before the first ROI is dereferenced below.
    ASSERT_EQ(profile->GetROICount(), 1);
    const CROI* line = *profile->GetROIs()->begin();
    EXPECT_TRUE(line->m_lineFlag);
    EXPECT_EQ(line->GetColour(), 0xFFFFFFu);
    EXPECT_TRUE(line->IsVisible());
    EXPECT_EQ(context.GetROISet(e_ROISET_SCANFIELDDIRECTION)->GetContainer()->GetROICount(), 1);
    CMIVContext::SetRotationIndicatorCreator(nullptr);
}

TEST_F(MIVContextTest, TheCurrentPaneIsNoneOutsideThePanesAndAForeignPaneSelectsNone) {
    m_context.SetPanes(Panes({{0, 0, 50, 50}, {50, 0, 100, 50}}));
    // Without any selection the first pane is the current one.
    EXPECT_EQ(m_context.GetCurrentPane(), &m_context.GetPane(0));
    m_context.SelectPane(&m_context.GetPane(1));
    EXPECT_EQ(m_context.GetCurrentPaneIndex(), 1);
    EXPECT_EQ(m_context.GetCurrentPane(), &m_context.GetPane(1));
    // Cleared so that the check below proves that selecting no pane also counts as a change.
    m_context.SetChanged(false);
    // Has the same id as pane 1 but is another object. SelectPane goes by identity, so this yields
    // -1, while SelectPaneById(1) finds the pane.
    const CMIVPane foreign(CMIVPaneDescr{1});
    m_context.SelectPane(&foreign);
    EXPECT_EQ(m_context.GetCurrentPaneIndex(), -1);
    EXPECT_EQ(m_context.GetCurrentPane(), nullptr);
    EXPECT_TRUE(m_context.IsChanged());
    m_context.SelectPaneById(1);
    EXPECT_EQ(m_context.GetCurrentPaneIndex(), 1);
    // Replacing the panes keeps the index 1. With a single pane left that is out of range, so
    // there is no current pane.
    m_context.SetPanes(Panes({{0, 0, 50, 50}}));
    EXPECT_EQ(m_context.GetCurrentPane(), nullptr) << "the index equals the count";
    m_context.SetChanged(false);
    m_context.Reset();
    EXPECT_TRUE(m_context.IsChanged());
    EXPECT_EQ(m_context.GetPaneCount(), 0);
}

class PaneSetDrawingTest : public platform::testing::GuiTest {};

TEST_F(PaneSetDrawingTest, TheBackgroundFillsAroundThePanesAndNotWhilePrinting) {
    CMIVContext context;
    context.SetPaneSetRect({0, 0, 100, 50});
    context.SetPanes(Panes({{10, 10, 40, 40}, {60, 10, 90, 40}}));
    for (const bool printing : {false, true}) {
        QImage picture(100, 50, QImage::Format_RGB32);
        // Black marks the pixels that the drawing has left alone.
        picture.fill(Qt::black);
        CDC dc(picture);
        dc.SetPrinting(printing);
        // The 1 names the current pane. The colour has red in its lowest byte, so 0x0000FF appears
        // as qRgb(255, 0, 0).
        context.GetPaneSet().DrawBackground(dc, 1, 0x0000FF);
        const QRgb red = qRgb(255, 0, 0);
        if (printing) {
            EXPECT_EQ(picture.pixel(0, 0), qRgb(0, 0, 0));
            continue;
        }
        EXPECT_EQ(picture.pixel(0, 0), red);
        EXPECT_EQ(picture.pixel(25, 25), qRgb(0, 0, 0)) << "inside pane 0";
        // Pixel 11 lies just inside pane 0, whose left edge is at 10, and is still painted. Pixel
        // 61 lies equally far inside pane 1 but is spared, because the current pane's area is
        // larger.
        EXPECT_EQ(picture.pixel(11, 25), red) << "pane 0's frame is its inner rectangle";
        EXPECT_EQ(picture.pixel(61, 25), qRgb(0, 0, 0)) << "the current pane's frame is grown by 2";
        EXPECT_EQ(picture.pixel(59, 25), red);
    }
}

class ToolContextTest : public KetraVessamo::testing::RealVessamoServiceTest {
protected:
    ToolContextTest() : RealVessamoServiceTest(u"render3d_core_tests") {}
    static std::unique_ptr<CNDMultiDimImage> Image(int32_t kind, int32_t bytes) {
        return StoredImage({{NDKind::X, 4}, {NDKind::Y, 4}}, bytes, bytes * 8, kind);
    }
};

TEST_F(ToolContextTest, TheCurrentStageIsHandedOverAsOneAttachment) {
    const auto colour = Image(NDSampleKind::Rgb, 3);
    const auto grey = Image(NDSampleKind::Single, 1);
    const auto second = Image(NDSampleKind::Single, 1);
    const struct {
        const char* name;
        std::vector<CNDAImage*> images;
        std::vector<CNDAImage*> luts;
        // Null means that nothing is attached. A grey image needs a table, a colour image does
        // not, and two images with tables end up in one collection instead of two attachments.
        const std::type_info* attachment;
    } cases[] = {
        {"a colour image alone", {colour.get()}, {}, &typeid(CNDVToolAttachmentDataImage)},
        {"an image with its table", {grey.get()}, {second.get()}, &typeid(CNDVToolAttachmentDataImage)},
        {"a grey image without a table", {grey.get()}, {}, nullptr},
        {"two images with tables",
         {grey.get(), second.get()},
         {colour.get(), colour.get()},
         &typeid(CNDVToolAttachmentDataCollection)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMIVContext context;
        auto stage = std::make_unique<CMIVContext::SStage>();
        // The images belong to the test and are reused by several cases; they outlive each
        // context.
        for (CNDAImage* image : c.images)
            stage->images.Add(image);
        for (CNDAImage* lut : c.luts)
            stage->luts.Add(lut);
        context.PushStage(std::move(stage));
        context.SetPositionText(L"z=2.000 µm");
        context.SetViewMode(4);
        context.SetOrthoMode(true);
        CNDVToolContext& tools = context.GetToolContext(-1);
        CNDVToolContextData& attachments = tools.GetLevelAttachments();
        ASSERT_EQ(attachments.GetSize(), c.attachment ? 1 : 0);
        if (c.attachment) {
            // Compares the dynamic type exactly, so a class derived from the expected one would
            // not pass.
            EXPECT_EQ(typeid(*attachments.GetAt(0)), *c.attachment);
        }
        EXPECT_EQ(tools.m_label, L"z=2.000 µm");
        // The view mode 4 set above is not passed on as it is; the tools see 1.
        EXPECT_EQ(tools.m_viewMode, 1);
        EXPECT_TRUE(tools.m_orthoMode);
        EXPECT_EQ(tools.m_screenBackground, 0x101010u);
    }
    CMIVContext context;
    auto stage = std::make_unique<CMIVContext::SStage>();
    stage->images.Add(colour.get());
    context.PushStage(std::move(stage));
    // The index picks one image of the stage, while -1 above took the whole stage. An index past
    // the images gives an empty context, and asking for member 0 afterwards still finds its
    // attachment.
    EXPECT_EQ(context.GetToolContext(1).GetLevelAttachments().GetSize(), 0) << "no member 1";
    EXPECT_EQ(context.GetToolContext(0).GetLevelAttachments().GetSize(), 1);
}

} // namespace
