/*
 * Puts viewers into a preview manager inside a real parent widget and checks which one is shown,
 * in what order the entries stand and when a viewer is deleted. The manager owns the viewers it is
 * given and shows one at a time in a single viewer window, with a tab strip once two or more
 * entries are visible. Ids 0 and 1 belong to the preview and the result, and added viewers follow
 * from 2. Hiding an entry takes away its tab but keeps it in the list.
 */
#include "Applications/core/App_PreViewManager.h"

#include "platform/testing/QtTestApp.h"
#include "viewer/appviewer/App_ViewerLayouter.h"
#include "viewer/appviewer/App_ViewerLayouter_Sectioning.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QDir>
#include <QImage>
#include <QTabBar>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Says when the manager deleted it.
struct TracedLayouter : CApp_ViewerLayouter {
    explicit TracedLayouter(bool& deleted) : m_deleted(deleted) {}
    ~TracedLayouter() override { m_deleted = true; }
    // Refers to a local flag of the test body, while the manager lives until TearDown. A traced
    // viewer must therefore be replaced or removed before the body ends.
    bool& m_deleted;
};

class PreViewManagerTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(320, 240);
        m_manager = std::make_unique<CApp_PreViewManager>();
        ASSERT_TRUE(m_manager->Create(m_parent.get(), RECT{0, 0, 320, 240}));
        m_parent->show();
    }
    void TearDown() override {
        // The manager is a child widget of the parent and must go first: a QWidget deletes its
        // children, and the unique_ptr would then delete the manager again.
        m_manager.reset();
        m_parent.reset();
        WidgetsTest::TearDown();
    }
    std::vector<int32_t> Ids() const {
        std::vector<int32_t> ids;
        for (const auto& entry : m_manager->GetEntries())
            ids.push_back(entry.id);
        return ids;
    }
    CApp_ViewerLayouter* Shown() const { return m_manager->GetViewerWindow()->GetViewer(); }

    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<CApp_PreViewManager> m_manager;
};

TEST_F(PreViewManagerTest, OneEntryFillsTheWindowWithoutTabs) {
    auto* preview = new CApp_ViewerLayouter_Sectioning();
    m_manager->SetPreviewViewer(preview, L"Position");
    EXPECT_EQ(Shown(), preview);
    EXPECT_FALSE(m_manager->GetTabs()->isVisible());
    // A margin of 2 pixels remains on each side: 320 - 2 * 2 = 316 and 240 - 2 * 2 = 236.
    EXPECT_EQ(m_manager->GetViewerWindow()->geometry(), QRect(2, 2, 316, 236));
    EXPECT_EQ(m_manager->GetEntries().front().title, CString(L"Position"));

    // A second entry brings the tab strip, above the viewer.
    m_manager->AddViewer(new CApp_ViewerLayouter(), L"Histogram");
    EXPECT_TRUE(m_manager->GetTabs()->isVisible());
    EXPECT_EQ(m_manager->GetTabs()->count(), 2);
    EXPECT_GT(m_manager->GetViewerWindow()->geometry().top(), 2);
    QDir().mkpath(APPLICATIONS_CORE_ARTIFACT_DIR);
    EXPECT_TRUE(m_parent->grab().save(QString(APPLICATIONS_CORE_ARTIFACT_DIR) + "/preview-manager-tabs.png"));
}

TEST_F(PreViewManagerTest, EntriesKeepTheirOrderAndAReplacedResultIsDeleted) {
    bool firstDeleted = false, secondDeleted = false;
    // The first added viewer gets id 2 even while there is neither preview nor result.
    EXPECT_EQ(m_manager->AddViewer(new CApp_ViewerLayouter(), L"Added"), 2);
    m_manager->SetResultViewer(new TracedLayouter(firstDeleted));
    m_manager->SetPreviewViewer(new CApp_ViewerLayouter());
    // The viewers came in the order 2, 1, 0, but the list is sorted by id.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(m_manager->GetEntries()[0].title, CString(L"Preview"));
    EXPECT_EQ(m_manager->GetEntries()[1].title, CString(L"Result"));

    auto* second = new TracedLayouter(secondDeleted);
    m_manager->SetResultViewer(second);
    EXPECT_TRUE(firstDeleted);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 1, 2}));
    m_manager->SelectResult();
    EXPECT_EQ(Shown(), second);
    m_manager->SelectPreview();
    EXPECT_EQ(Shown(), m_manager->GetEntries()[0].viewer);

    // No viewer removes the result and adds nothing.
    m_manager->SetResultViewer(nullptr);
    EXPECT_TRUE(secondDeleted);
    // The ids do not close up: the added viewer keeps 2 after the result has gone.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(m_manager->AddViewer(nullptr, L"None"), -1);
}

TEST_F(PreViewManagerTest, WithoutViewersTheWindowSaysSoOnBlack) {
    QImage own(m_manager->size(), QImage::Format_RGB32);
    // Without the DrawChildren flag the child widgets are left out, so the image holds just what
    // the manager paints itself.
    m_manager->render(&own, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    EXPECT_EQ(own.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(own.pixel(own.width() - 1, own.height() - 1), qRgb(0, 0, 0));
    EXPECT_EQ(own.pixel(10, 10), qRgb(0, 0, 0));
    int white = 0;
    // The outermost columns are skipped so that white border pixels do not count as text. At a
    // height of 240 the scan covers rows 114 to 125, where the centred text is expected.
    for (int x = 1; x < own.width() - 1; ++x)
        for (int y = own.height() / 2 - 6; y < own.height() / 2 + 6; ++y)
            white += own.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(white, 20);
}

TEST_F(PreViewManagerTest, HidingTheShownEntryShowsTheFirstRemainingAndTabsSelect) {
    m_manager->SetPreviewViewer(new CApp_ViewerLayouter());
    m_manager->SetResultViewer(new CApp_ViewerLayouter());
    m_manager->AddViewer(new CApp_ViewerLayouter(), L"Extra");
    m_manager->SelectResult();
    EXPECT_TRUE(m_manager->ShowEntries(L"Result", false));
    // The return value says whether an entry changed, so hiding it a second time gives false.
    EXPECT_FALSE(m_manager->ShowEntries(L"Result", false));
    EXPECT_EQ(m_manager->GetTabs()->count(), 2);
    EXPECT_EQ(Shown(), m_manager->GetEntries()[0].viewer);
    m_manager->ShowEntries(L"Preview", false);
    // Index 2 is still the extra viewer, because hidden entries stay in the list.
    EXPECT_EQ(Shown(), m_manager->GetEntries()[2].viewer);
    EXPECT_FALSE(m_manager->GetTabs()->isVisible());

    m_manager->ShowEntries(L"Preview", true);
    m_manager->GetTabs()->setCurrentIndex(1);
    // Tabs count visible entries alone: with the result hidden, tab 1 is the extra viewer with id
    // 2.
    EXPECT_EQ(m_manager->GetSelectedId(), 2);
    EXPECT_EQ(Shown(), m_manager->GetEntries()[2].viewer);
}

} // namespace
