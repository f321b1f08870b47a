/*
 * Shows two previews of one synthetic image in a real window and judges them by the pixels on
 * screen. The fixture's host carries the image description, status and flags, and its change
 * manager passes changes on to both the previews and their layouters. CApp_PreViewManager then
 * puts one layouter behind a preview tab and the other behind a result tab. The test grabs the
 * window once for each tab, counts the coloured pixels and saves both pictures as artifacts.
 */
#include "Applications/core/App_PreViewManager.h"
#include "Applications/imagetool_forms/core/App_PreView_PointOperations.h"
#include "Applications/imagetool_forms/core/tests/PreViewFixture.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/appviewer/App_ViewerLayouter_SliceAndGallery.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QDir>
#include <QImage>
#include <QTabBar>

namespace {

class PreViewWindowTest : public PreViewTest {
protected:
    void SetUp() override {
        PreViewTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
    }
    // The layouter of a preview as an image-tool application makes it, shown by the manager.
    CApp_ViewerLayouter_SliceAndGallery* Layouter(CApp_PreView& preview, uint32_t statusId) {
        auto* layouter = new CApp_ViewerLayouter_SliceAndGallery(&preview, nullptr, nullptr);
        layouter->SetParameterIds(statusId, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        m_host.GetOwnChangeManager().AddObserver(layouter);
        return layouter;
    }
    // Pixels of the window that the image's grey ramp coloured (neither black nor white).
    static int ColouredPixels(const QImage& shot) {
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor colour = shot.pixelColor(x, y);
                // A pure grey, black or white pixel has saturation 0 and is not counted. The value
                // limit also drops very dark pixels, whose saturation says little.
                count += colour.saturation() > 60 && colour.value() > 40 ? 1 : 0;
            }
        return count;
    }
};

TEST_F(PreViewWindowTest, ThePreviewAndTheResultOfAnImageShowBehindTheirTabs) {
    CNDMultiDimImage& image = MakeImage(256, 256, 2, 12);
    const LONG handle = Register(image);
    CApp_PreView_Image preview;
    CApp_PreView_Gamma result;
    preview.ConnectParam(m_host.image, m_host.status, m_host.enabled);
    result.ConnectParams(m_host.image, m_host.channelData, m_host.status, m_host.enabled);
    m_host.GetOwnChangeManager().AddObserver(&preview);
    m_host.GetOwnChangeManager().AddObserver(&result);
    // Set after both previews observe the change manager, so that one change of the description
    // reaches the two of them.
    m_host.Set(m_host.image, SImageDescription(L"scan", handle, 0));

    QWidget window;
    window.resize(640, 480);
    auto manager = std::make_unique<CApp_PreViewManager>();
    ASSERT_TRUE(manager->Create(&window, RECT{0, 0, 640, 480}));
    CApp_ViewerLayouter_SliceAndGallery* shownPreview = Layouter(preview, m_host.status);
    CApp_ViewerLayouter_SliceAndGallery* shownResult = Layouter(result, m_host.status);
    manager->SetPreviewViewer(shownPreview);
    manager->SetResultViewer(shownResult);
    window.show();
    EXPECT_EQ(manager->GetTabs()->count(), 2);
    // Paints the viewer now, as the grab below must not depend on when a paint event comes.
    manager->GetViewerWindow()->RedrawNow();
    const QImage previewShot = window.grab().toImage();
    EXPECT_GT(ColouredPixels(previewShot), 1000);
    QDir().mkpath(APPLICATIONS_IMAGETOOL_FORMS_CORE_ARTIFACT_DIR);
    EXPECT_TRUE(
        previewShot.save(QString(APPLICATIONS_IMAGETOOL_FORMS_CORE_ARTIFACT_DIR) + "/preview-manager.png"));

    manager->SelectResult();
    EXPECT_EQ(manager->GetViewerWindow()->GetViewer(), shownResult);
    manager->GetViewerWindow()->RedrawNow();
    EXPECT_GT(ColouredPixels(window.grab().toImage()), 1000);
    EXPECT_TRUE(window.grab().save(QString(APPLICATIONS_IMAGETOOL_FORMS_CORE_ARTIFACT_DIR) +
                                   "/preview-manager-result.png"));

    // The layouters leave the change manager while their pointers still hold. Then the manager
    // goes, and last the previews that the layouters were made on are unbound.
    for (CApp_ViewerLayouter_SliceAndGallery* layouter : {shownPreview, shownResult})
        m_host.GetOwnChangeManager().RemoveObserver(layouter);
    manager.reset();
    Unbind(preview);
    Unbind(result);
}

} // namespace
