/*
 * Drives the sectioning window the way an application does, by changing parameters on a host
 * subject, and checks the panes, channels and cursor that result. The host owns the parameters,
 * the window observes them, and a named-image analyser turns the source name into one of the
 * test's images. Most tests store an image, show it by name and then inspect the queue, a pane or
 * grabbed pixels. Mouse tests go the opposite way: they click in a pane and read the position back
 * from the host.
 */
#include "viewer/sectioning/SplitterWnd_Sectioning.h"

#include "foundation/LSubjectOwner.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDLUTAttachment.h"
#include "imagemodel/NDLUTDescription.h"
#include "imagetools/framework/core/ITParamManager_Position.h"
#include "imagetools/framework/core/testing/NamedImages.h"
#include "imagetools/processing/core/tests/ToolImages.h"
#include "platform/dc/tests/Pixels.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/sectioning/Wnd_Sectioning_SliceView.h"

#include <QDir>
#include <QTest>

namespace {

// The application's side: the source's name and a cursor group, as the seeding tool declares them.
struct SectioningHost : CLSubjectOwner {
    SectioningHost() : CLSubjectOwner(true) {
        CLSubject& own = GetOwnSubject();
        source = own.AddParamTyped<CString>(L"Source_Image", CString());
        const CITParamManager_Position position;
        own.AddAllParams(position.GetSubject(), positions);
    }
    // The tests look at the window right after this call, so its observers have to be told by the
    // time it returns.
    template <typename T> void Set(uint32_t id, const T& value) {
        CLSubjectFullAccess access = GetFullAccess();
        access->SetValue(id, value);
    }
    int32_t Get(uint32_t id) {
        int32_t value = 0;
        GetOwnSubject().GetValue(id, value);
        return value;
    }
    uint32_t source = 0;
    std::vector<uint32_t> positions; // x, y, z, channel, fourth dimension
};

// Holds the store, the host and one 400 x 300 window for each test. The images are owned here,
// while the analyser keeps plain pointers to them, so they must outlive whatever the window shows.
class SectioningWindowTest : public tool_testing::StoreTest {
protected:
    void SetUp() override {
        tool_testing::StoreTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        // Registered before the window exists, so that a source name can be resolved as soon as it
        // is set.
        CExperimentAnalyser::RegisterProgramAnalyser(&m_experiments);
        m_parent = std::make_unique<QWidget>();
        m_parent->resize(400, 300);
        m_parent->show();
        m_window = std::make_unique<CSplitterWnd_Sectioning>();
        m_window->SetSourceParameter(m_host.source, m_host.positions);
        m_host.GetOwnChangeManager().AddObserver(m_window.get());
        ASSERT_TRUE(m_window->Create(m_parent.get(), RECT{0, 0, 400, 300}));
    }
    void TearDown() override {
        // The window goes before its parent: a Qt parent deletes its remaining children, and the
        // unique_ptr would then delete the window a second time.
        m_window.reset();
        m_parent.reset();
        // No event loop runs here, so widgets handed to deleteLater are destroyed now, while the
        // images and tables still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CExperimentAnalyser::UnregisterProgramAnalyser(&m_experiments);
        m_images.clear();
        // The catalogue's tables live in this test's store.
        CDBLookUpTables::DestroyInstance();
        tool_testing::StoreTest::TearDown();
    }
    // An image in the store under the name, its channels coloured by the tables named.
    CNDMultiDimImage& Image(const wchar_t* name, const std::vector<TestAxis>& axes,
                            const std::vector<const wchar_t*>& tables = {L"Green", L"Red"},
                            int32_t bits = 8) {
        // Samples of more than 8 bits take two bytes, so a 12-bit image is stored as 16-bit words.
        m_images.push_back(StoredImage(axes, bits > 8 ? 2 : 1, bits));
        CNDMultiDimImage& image = *m_images.back();
        auto luts = std::make_unique<CNDLUTAttachment>();
        for (const wchar_t* table : tables)
            luts->Add(CNDLUTDescription::FromName(table));
        image.GetDescription()->SetLUTAttachment(std::move(luts));
        // The address stays good when m_images grows, because the vector then moves the owning
        // pointers and not the images.
        m_experiments.images[name] = &image;
        return image;
    }
    void Show(const wchar_t* name) { m_host.Set(m_host.source, CString(name)); }
    // Byte offsets of the shown channels, in queue order; empty when there is no queue. They tell
    // which channel or time point was picked without reading any sample.
    std::vector<int32_t> ShownOffsets() const {
        std::vector<int32_t> offsets;
        if (const auto* queue = m_window->GetQueue())
            for (const auto& record : *queue)
                offsets.push_back(record->byteOffset);
        return offsets;
    }
    // A cell without a pane answers false as well, since a cast of null gives null.
    template <class Pane> bool PaneIs(int32_t row, int32_t column) const {
        return dynamic_cast<Pane*>(m_window->GetPane(row, column)) != nullptr;
    }

    tool_testing::CNamedImages m_experiments;
    std::vector<std::unique_ptr<CNDMultiDimImage>> m_images;
    SectioningHost m_host;
    std::unique_ptr<QWidget> m_parent;
    std::unique_ptr<CSplitterWnd_Sectioning> m_window;
};

TEST_F(SectioningWindowTest, APlaneGetsProfileChartsAndAStackSliceViews) {
    CNDMultiDimImage& plane = Image(L"plane", {{NDKind::X, 64}, {NDKind::Y, 48}, {NDKind::Channel, 2}});
    // The row length is 64, so each row is the same ramp from 0 to 252 and a profile along x rises
    // steadily.
    WriteSamples<uint8_t>(plane, [](size_t i) { return (i % 64) * 4; });
    Image(L"stack", {{NDKind::X, 32}, {NDKind::Y, 32}, {NDKind::Z, 8}, {NDKind::Channel, 1}}, {L"Green"});
    EXPECT_FALSE(m_window->isEnabled() && m_window->GetQueue());

    Show(L"plane");
    EXPECT_TRUE(m_window->isEnabled());
    EXPECT_TRUE(PaneIs<CWnd_Sectioning_SliceView>(0, 0));
    EXPECT_TRUE(PaneIs<CWnd_Sectioning_Chart>(0, 1));
    EXPECT_TRUE(PaneIs<CWnd_Sectioning_Chart>(1, 0));
    EXPECT_TRUE(PaneIs<CWnd_Sectioning_ColorCiew>(1, 1));
    // The chart to the right has orientation 1, the one below has 2.
    EXPECT_EQ(dynamic_cast<CWnd_Sectioning_Pane*>(m_window->GetPane(0, 1))->GetOrientation(), 1);
    EXPECT_EQ(dynamic_cast<CWnd_Sectioning_Pane*>(m_window->GetPane(1, 0))->GetOrientation(), 2);
    QDir().mkpath(VIEWER_SECTIONING_ARTIFACT_DIR);
    EXPECT_TRUE(m_parent->grab().save(QString(VIEWER_SECTIONING_ARTIFACT_DIR) + "/sectioning-window.png"));

    Show(L"stack");
    EXPECT_TRUE(m_window->IsStack());
    // The same cells held charts a moment ago, so this also checks that panes are exchanged when
    // the source changes from a plane to a stack.
    for (const auto& [row, column] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}})
        EXPECT_TRUE(PaneIs<CWnd_Sectioning_SliceView>(row, column)) << row << column;

    // An unknown name shows nothing and disables the window.
    Show(L"missing");
    EXPECT_FALSE(m_window->isEnabled());
    EXPECT_EQ(m_window->GetQueue(), nullptr);
}

TEST_F(SectioningWindowTest, TheChannelNumberPicksTheChannelsShown) {
    // Channel stride 16 x 8 samples of one byte.
    Image(L"two", {{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::Channel, 2}});
    const uint32_t channel = m_host.positions[3];
    // -1 stands for every channel. Channel 1 starts at 16 * 8 = 128 bytes; 5 does not exist and
    // falls back to offset 0.
    const std::vector<std::pair<int32_t, std::vector<int32_t>>> cases{
        {-1, {0, 128}}, {1, {128}}, {0, {0}}, {5, {0}}};
    Show(L"two");
    for (const auto& [number, offsets] : cases) {
        m_host.Set(channel, number);
        EXPECT_EQ(ShownOffsets(), offsets) << number;
    }
    // A channel beyond the tables is shown through table 0.
    const auto* queue = m_window->GetQueue();
    ASSERT_NE(queue, nullptr);
    m_host.Set(channel, 0);
    const CNDLookUpTable* first = m_window->GetQueue()->front()->table;
    m_host.Set(channel, 5);
    // Compares addresses, so it must be the very same table and not merely one of equal colours.
    EXPECT_EQ(m_window->GetQueue()->front()->table, first);
}

TEST_F(SectioningWindowTest, AFourthIndexBeyondItsDimensionBecomesZero) {
    // Time stride 16 x 8 samples.
    Image(L"series", {{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::T, 3}, {NDKind::Channel, 1}}, {L"Green"});
    const uint32_t fourth = m_host.positions[4];
    // Set before the source is shown, so the index must also be applied when an image is first
    // taken up. Time point 2 starts at 2 * 128 = 256 bytes.
    m_host.Set(fourth, 2);
    Show(L"series");
    EXPECT_EQ(ShownOffsets(), std::vector<int32_t>{256});
    // Three time points have the indices 0 to 2, so 3 is the first one out of range.
    m_host.Set(fourth, 3);
    EXPECT_EQ(ShownOffsets(), std::vector<int32_t>{0});
}

TEST_F(SectioningWindowTest, DraggingInTheXYPaneMovesOnlyXAndY) {
    Image(L"stack", {{NDKind::X, 40}, {NDKind::Y, 30}, {NDKind::Z, 5}, {NDKind::Channel, 1}}, {L"Green"});
    Show(L"stack");
    const int32_t z = m_host.Get(m_host.positions[2]);
    QWidget* pane = m_window->GetPane(0, 0);
    ASSERT_NE(pane, nullptr);
    // The pane's width spans the 40 voxels.
    const int32_t w = pane->width(), h = pane->height();
    QTest::mousePress(pane, Qt::LeftButton, {}, QPoint(w / 4, h / 2));
    // Built by hand because a drag has to report the left button as held during the move, and
    // QTest::mouseMove takes no button.
    QMouseEvent move(QEvent::MouseMove, QPointF(w * 3 / 4 + 1, h / 4 + 1), pane->mapToGlobal(QPointF(0, 0)),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(pane, &move);
    QTest::mouseRelease(pane, Qt::LeftButton, {}, QPoint(w * 3 / 4 + 1, h / 4 + 1));
    // Pixels turn into voxels by the ratio of image to pane, cut to whole numbers. In a pane of
    // 340 x 255 the drag ends at pixel (256, 64), which is voxel (30, 7).
    EXPECT_EQ(m_host.Get(m_host.positions[0]), int32_t((w * 3 / 4 + 1) * 40.0 / w));
    EXPECT_EQ(m_host.Get(m_host.positions[1]), int32_t((h / 4 + 1) * 30.0 / h));
    EXPECT_EQ(m_host.Get(m_host.positions[2]), z);
}

TEST_F(SectioningWindowTest, MovingTheCursorRestoresThePixelsItCovered) {
    CNDMultiDimImage& image =
        Image(L"ramp", {{NDKind::X, 40}, {NDKind::Y, 30}, {NDKind::Channel, 1}}, {L"Green"});
    // Every column has its own value, from 0 to 234, so pixels put back in the wrong column can be
    // noticed.
    WriteSamples<uint8_t>(image, [](size_t i) { return (i % 40) * 6; });
    Show(L"ramp");
    auto* pane = dynamic_cast<CWnd_Sectioning_Pane*>(m_window->GetPane(0, 0));
    ASSERT_NE(pane, nullptr);
    // The cursor's present pixel, kept so that the second click can bring it back to exactly where
    // it began.
    const POINT start = pane->PositionToPixel(pane->GetPosition());
    const QImage before = pane->grab().toImage();
    QTest::mousePress(pane, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(pane, Qt::LeftButton, {}, QPoint(10, 10));
    const QImage moved = pane->grab().toImage();
    EXPECT_NE(moved, before);
    QTest::mousePress(pane, Qt::LeftButton, {}, QPoint(start.x, start.y));
    QTest::mouseRelease(pane, Qt::LeftButton, {}, QPoint(start.x, start.y));
    EXPECT_EQ(pane->grab().toImage(), before);
}

TEST_F(SectioningWindowTest, TheLargeCellsTakeEightyFivePercentAndNarrowWindowsAHundred) {
    // 400 x 300: 85 % to the large column and row, the rest less the gap to the small ones.
    EXPECT_EQ(m_window->GetPane(0, 0)->width(), 340);
    EXPECT_EQ(m_window->GetPane(0, 1)->width(), 50);
    EXPECT_EQ(m_window->GetPane(0, 0)->height(), 255);
    EXPECT_EQ(m_window->GetPane(1, 0)->height(), 35);
    // A local window with m_parent as its parent; it is destroyed at the end of the test, before
    // TearDown deletes the parent.
    CSplitterWnd_Sectioning narrow;
    ASSERT_TRUE(narrow.Create(m_parent.get(), RECT{0, 0, 5, 200}));
    // Only the width of 5 is raised to 100; the height of 200 is kept.
    EXPECT_EQ(narrow.width(), 100);
    EXPECT_EQ(narrow.height(), 200);
    // A window that has been created once refuses a second Create.
    EXPECT_FALSE(narrow.Create(m_parent.get(), RECT{0, 0, 50, 50}));
}

TEST_F(SectioningWindowTest, TheColourViewMixesTheChannelsUnderTheCursor) {
    CNDMultiDimImage& image = Image(L"full", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 2}});
    // Full scale in both channels should mix green and red to an even yellow: equal red and green,
    // no blue.
    WriteSamples<uint8_t>(image, [](size_t) { return 255; });
    m_host.Set(m_host.positions[3], -1);
    Show(L"full");
    CWnd_Sectioning_ColorCiew* colour = m_window->GetColorView();
    ASSERT_NE(colour, nullptr);
    const QImage shown = colour->grab().toImage();
    // Both tables end just short of full scale.
    const COLORREF mixed = PixelAt(shown, shown.width() / 2, shown.height() / 2);
    EXPECT_GE(GetRValue(mixed), 250);
    EXPECT_EQ(GetRValue(mixed), GetGValue(mixed));
    EXPECT_EQ(GetBValue(mixed), 0);
    EXPECT_EQ(colour->GetSmallestSample(), 255);
}

TEST_F(SectioningWindowTest, ThePanesFollowTheSourceWhenItsDataMoveToAnotherStoreImage) {
    CNDMultiDimImage& image = Image(L"source", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 2}});
    WriteSamples<uint8_t>(image, [](size_t) { return 0; });
    m_host.Set(m_host.positions[3], -1);
    Show(L"source");
    CWnd_Sectioning_ColorCiew* colour = m_window->GetColorView();
    ASSERT_NE(colour, nullptr);
    colour->grab();
    EXPECT_EQ(colour->GetSmallestSample(), 0);
    // The source now shows the data of another image, as a refilled scan does.
    CNDMultiDimImage& refilled = Image(L"refilled", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 2}});
    WriteSamples<uint8_t>(refilled, [](size_t) { return 200; });
    // The image object and its name stay the same and no parameter changes, so the window gets no
    // notice from the host. The next drawing has to fetch the data anew, which the smallest sample
    // shows by going from 0 to 200.
    ASSERT_TRUE(image.AttachAsSubImage(&refilled, 0));
    colour->grab();
    EXPECT_EQ(colour->GetSmallestSample(), 200);
}

} // namespace
