/*
 * Checks the thumbnails of the image preview windows, the icons they share with the document tree,
 * and the system message boxes. The geometry and font tests call static functions with tables of
 * cases. The browsing tests put images into real experiments, open a window on them and send
 * events straight to its thumbnails. A thumbnail first paints a placeholder and turns to its
 * preview after its timer has fired, so these tests alternate grabs, which force a paint, with
 * timeouts they trigger themselves.
 */
#include "workspace/documents/ThumbnailWnd.h"
#include "workspace/documents/ImagePreView.h"
#include "workspace/documents/tests/RecordingPreView.h"

#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "foundation/LSubjectOwner.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/documents/DocumentIcons.h"
#include "workspace/documents/DocumentTreeCtrl.h"
#include "workspace/documents/SystemMessageBoxes.h"

#include "commands/core/MainWindow.h"
#include "platform/dc/WindowHandles.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/texts/CutTexts.h"
#include "platform/texts/PaintedTexts.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMouseEvent>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using documents_testing::RecordingPreView;

// The program closes its documents in a handler at exit, after the static objects made later than the
// handler's registration are gone; the tree still takes its icons then (a lost display ends the
// program that way).
TEST(DocumentIconsTest, TheIconsStillServeAHandlerThatRunsAtExit) {
    // The application is made before the fork, so the child starts with a copy of it.
    platform::testing::EnsureWidgetsApplication();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit handlers and the destruction of static objects run in reverse order of
        // registration. The handler is registered before this child asks for the icon list, so a
        // static object first made by that call would be gone when the handler runs.
        std::atexit([] {
            const QIcon icon(document_icons::IconList().front());
            // Leaving through _exit replaces the status given to std::exit: 0 means the icon could
            // be used, 2 that it was null. A status of 1 would mean the handler did not end the
            // process.
            _exit(icon.isNull() ? 2 : 0);
        });
        ASSERT_FALSE(document_icons::IconList().empty());
        std::exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal, as on touching destroyed memory, has not exited normally and
    // fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(ThumbnailGeometryTest, ThePreviewFillsThePictureAlongItsLargerSideAndStaysCentred) {
    // 512 x 256 is scaled to 150 x 75. The 75 pixels left over split into 38 above and 37 below,
    // so the top is 5 + 38 = 43. A small 90 x 90 image is enlarged to the full picture, 1000 x 1
    // would be 0.15 high and is kept at 1, and an image without a size gives an empty rectangle.
    const QRect picture(5, 5, 150, 150);
    const struct {
        int width, height;
        QRect drawn;
    } cases[] = {
        {512, 256, QRect(5, 43, 150, 75)},
        {256, 512, QRect(43, 5, 75, 150)},
        {90, 90, picture},
        {1000, 1, QRect(5, 80, 150, 1)},
        {0, 0, QRect()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CThumbnailWnd::ComputeDrawnRect(picture, c.width, c.height), c.drawn)
            << c.width << "x" << c.height;
}

TEST(ThumbnailGeometryTest, LabelFontsFollowTheSlashTheBitmapAndTheEmphasis) {
    // The slash decides first: with it the size is 11 whether or not there is an icon, without it
    // 13, or 16 with an icon. Emphasis underlines in both cases, but raises the weight only with
    // the slash, from 100 to 400; without it the weight is 600 either way.
    const struct {
        bool slash, icon, emphasised;
        int size, weight;
    } cases[] = {
        {false, false, false, 13, 600}, {false, true, false, 16, 600}, {true, false, false, 11, 100},
        {true, true, false, 11, 100},   {false, false, true, 13, 600}, {true, false, true, 11, 400},
    };
    for (const auto& c : cases) {
        const QFont font = CThumbnailWnd::LabelFont(c.slash, c.icon, c.emphasised);
        EXPECT_EQ(font.family(), QStringLiteral("Arial"));
        EXPECT_EQ(std::make_pair(font.pixelSize(), int(font.weight())), std::make_pair(c.size, c.weight));
        EXPECT_EQ(font.underline(), c.emphasised);
    }
}

// The browsing window on images of the real store; the test's thread is the GUI thread.
class BrowsingPreViewTest : public documents_testing::DocumentsTest {
protected:
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        // The queue is installed before the experiments and the window are made, and is taken away
        // last in TearDown.
        platform::GuiQueue::SetMain(m_queue);
        first = &AddExperiment();
        // The pixel values vary along the image, so that a drawn preview can be told from the
        // plain face around it. Twice as wide as high, the image also shows whether proportions
        // are kept.
        AddImage(*first, L"Wide", {{NDKind::X, 512}, {NDKind::Y, 256}, {NDKind::Channel, 1}}, 1,
                 [](uint64_t index) { return BYTE(index % 251); });
        second = &AddExperiment();
        AddImage(*second, L"Square", {{NDKind::X, 64}, {NDKind::Y, 64}});
        // The window writes the key of the hovered image into this parameter, which starts empty.
        m_hoverTarget = m_application.GetOwnSubject().AddParamTyped<CString>(L"Hovered", CString());
    }
    void TearDown() override {
        // The window shows images of the experiments, so it goes before the base class clears up.
        m_window.reset();
        DocumentsTest::TearDown();
        platform::GuiQueue::SetMain(nullptr);
    }
    CWnd_ImagePreView_Browsing& Open() {
        m_window = std::make_unique<CWnd_ImagePreView_Browsing>(&m_descriptions);
        // Watching a further id unregisters an observer, so the id comes before the registration.
        m_window->SetHoverTargetId(m_hoverTarget);
        m_application.GetOwnChangeManager().AddObserver(m_window.get());
        m_window->Create(nullptr, QRect(0, 0, 360, 220));
        return *m_window;
    }
    CThumbnailWnd& Thumbnail(int index) { return *m_window->GetThumbnail(index); }
    // The key by which the window knows an image: the experiment's path, a slash and the image
    // name. The label uses the experiment's name in place of the path.
    CString Key(CModelExperiment& experiment, const wchar_t* name) {
        return experiment.GetPathName() + L"/" + name;
    }
    // Reads the parameter back from the application's subject, so a test sees what other parts of
    // the program would, not the window's own state.
    CString Hovered() {
        CString text;
        m_application.GetOwnSubject().GetValue(m_hoverTarget, text);
        return text;
    }
    static void Send(QWidget& target, QEvent::Type type) {
        // Press, double click and move share this one form, at a point inside the thumbnail. The
        // event is handled before sendEvent returns.
        QMouseEvent event(type, QPointF(20, 20), QPointF(20, 20), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&target, &event);
    }

    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
    CLSubjectOwner m_application;
    uint32_t m_hoverTarget = 0;
    // Declared before the window, which holds a pointer to it, so that it is destroyed after the
    // window.
    CWindowDescriptionMap m_descriptions;
    std::unique_ptr<CWnd_ImagePreView_Browsing> m_window;
    CModelExperiment* first = nullptr;
    CModelExperiment* second = nullptr;
};

TEST_F(BrowsingPreViewTest, EveryImageOfEveryExperimentIsKeptUnderItsKeyWithItsName) {
    CWnd_ImagePreView_Browsing& window = Open();
    ASSERT_EQ(window.GetThumbnailCount(), 2);
    // The second experiment is used, so the test also shows that the thumbnails go on past the
    // first one.
    const CString key = Key(*second, L"Square");
    const CString name = second->GetName() + L"/Square";
    CString value;
    // Two parameters stand for a thumbnail: the one named by the key holds the label, the one with
    // "_Src" added holds the key itself.
    EXPECT_TRUE(window.GetOwnSubject().GetValueByName(key, value));
    EXPECT_EQ(value, name);
    EXPECT_TRUE(window.GetOwnSubject().GetValueByName(key + L"_Src", value));
    EXPECT_EQ(value, key);
    EXPECT_EQ(Thumbnail(1).GetLabelText(), name);
    // The description is filed under the thumbnail's address; at() throws if there is none.
    EXPECT_EQ(m_descriptions.at(&Thumbnail(1)), std::make_pair(name, key));
}

TEST_F(BrowsingPreViewTest, ThePlaceholderShowsUntilTheTimerFiresThenThePreviewIsDrawnInProportion) {
    CWnd_ImagePreView_Browsing& window = Open();
    CThumbnailWnd& wide = Thumbnail(0);
    // The first paint shows the placeholder and leaves the timer running; no preview image exists
    // yet.
    wide.grab();
    EXPECT_TRUE(wide.IsPending());
    EXPECT_TRUE(wide.PendingTimer().isActive());
    EXPECT_EQ(wide.GetPreviewImage(), nullptr);
    EXPECT_EQ(wide.GetPictureRect(), QRect(5, 5, 150, 150));

    // Calling the signal by name runs what is connected to it at once, so the test need not wait
    // for the real interval.
    QMetaObject::invokeMethod(&wide.PendingTimer(), "timeout");
    wide.grab();
    EXPECT_FALSE(wide.IsPending());
    EXPECT_FALSE(wide.PendingTimer().isActive());
    ASSERT_NE(wide.GetPreviewImage(), nullptr);
    // The same numbers as the 512 x 256 case of the geometry test, now from an image of the store.
    EXPECT_EQ(wide.GetDrawnRect(), QRect(5, 43, 150, 75));
    EXPECT_EQ(wide.GetOverlayIcon(), CDocumentTreeCtrl::kIconPlane);
    // Above and below the drawn preview the face shows; inside it, the image.
    EXPECT_NE(wide.GetBuffer().pixel(80, 80), wide.GetBuffer().pixel(80, 30));
    // The preview covers rows 43 to 117, so row 30 lies above it and row 140 below, both still
    // inside the picture.
    EXPECT_EQ(wide.GetBuffer().pixel(80, 30), wide.GetBuffer().pixel(80, 140));

    // The second thumbnail gets its timeout as well before the whole window is saved as a picture.
    QMetaObject::invokeMethod(&Thumbnail(1).PendingTimer(), "timeout");
    QDir().mkpath(WORKSPACE_DOCUMENTS_ARTIFACT_DIR);
    EXPECT_TRUE(window.grab().save(WORKSPACE_DOCUMENTS_ARTIFACT_DIR "/image-preview-browsing.png"));
}

TEST_F(BrowsingPreViewTest, AClickShowsTheImageInItsExperimentAndSelectsTheThumbnailOnce) {
    CWnd_ImagePreView_Browsing& window = Open();
    AddImage(*second, L"Other", {{NDKind::X, 8}, {NDKind::Y, 8}});
    CModelImageViewer& viewer = *dynamic_cast<CModelViews*>(second->GetWindows())->GetWindow(0);
    // The viewer is set to the other image first; otherwise it might show the square one already,
    // and the click would prove nothing.
    viewer.SelectImage(L"Other");
    window.RebuildThumbnails();
    // Taken after the rebuild, so that it refers to a thumbnail of the new list. The check below
    // makes sure that the added image has not moved the square one from index 1.
    CThumbnailWnd& square = Thumbnail(1);
    ASSERT_EQ(square.GetSourceText(), Key(*second, L"Square"));

    Send(square, QEvent::MouseButtonPress);
    EXPECT_TRUE(square.IsSelected());
    EXPECT_EQ(window.GetSelectedLabelId(), square.GetLabelId());
    EXPECT_EQ(viewer.GetShownImage()->GetName(), CString(L"Square"));

    // A click on the selected thumbnail does nothing, not even the look-up.
    viewer.SelectImage(L"Other");
    Send(square, QEvent::MouseButtonDblClick);
    EXPECT_EQ(viewer.GetShownImage()->GetName(), CString(L"Other"));
    EXPECT_TRUE(square.IsSelected());
}

TEST_F(BrowsingPreViewTest, WhileTheMouseRestsOnAThumbnailTheHoverTargetHoldsItsKey) {
    Open();
    CThumbnailWnd& wide = Thumbnail(0);
    Send(wide, QEvent::MouseMove);
    EXPECT_TRUE(wide.IsHovered());
    EXPECT_EQ(Hovered(), Key(*first, L"Wide"));
    // A repeated move must not count as a second entry: the single leave that follows still ends
    // the hover and empties the parameter.
    Send(wide, QEvent::MouseMove);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&wide, &leave);
    EXPECT_FALSE(wide.IsHovered());
    EXPECT_EQ(Hovered(), CString());
}

// Without a preview source a thumbnail shows the placeholder bitmap and takes it as its bitmap; its label
// stands under the picture, clear of it, whole.
TEST(ThumbnailWithoutSourceTest, ShowsThePlaceholderAndTakesItAsItsBitmapWithItsLabelUnderIt) {
    platform::testing::EnsureWidgetsApplication();
    RecordingPreView window;
    // The entries are set before Create, since the window makes its thumbnails from them there.
    window.entries = {RecordingPreView::Entry(L"a", L"Material Analysis")};
    window.Create(nullptr, QRect(0, 0, 200, 220));
    CThumbnailWnd& thumbnail = *window.GetThumbnail(0);
    // The thumbnail has no bitmap of its own until it is painted; the first paint gives it the
    // placeholder's id.
    EXPECT_EQ(thumbnail.GetIconId(), 0);
    thumbnail.grab();
    EXPECT_EQ(thumbnail.GetIconId(), document_icons::kPlaceholderBitmap);
    // Painting leaves the rectangles it used in properties of the widget. value(0) yields an empty
    // value if nothing was recorded, so a missing picture fails the comparison below instead of
    // crashing.
    const QRect picture = thumbnail.property(platform::kPaintedPicturesProperty).toList().value(0).toRect();
    const QRect label =
        thumbnail.property(platform::kPaintedTextsProperty).toList().value(0).toList().value(1).toRect();
    EXPECT_EQ(picture, thumbnail.GetPictureRect());
    EXPECT_GT(label.top(), picture.bottom());
    EXPECT_TRUE(platform::CutTexts(window).isEmpty()) << platform::CutTexts(window).join(u'\n').toStdString();
}

TEST(SystemMessageBoxesTest, TheTableTextGoesIntoASystemBoxOfTheOwnerOrTheMainWindowOrNone) {
    platform::testing::EnsureWidgetsApplication();
    platform::testing::MessageBoxRecorder boxes;
    // The answer serves one box: the first call returns it, the second gets IDOK.
    boxes.Answer(IDCANCEL);
    EXPECT_EQ(ShowWarningOkCancel(kStringDestroyHardwareTree), IDCANCEL);
    EXPECT_EQ(ShowInformation(kStringHardwareTreeSaved), IDOK);
    QWidget main;
    // From here a box without an owner belongs to the main window, while an owner passed in still
    // goes first.
    SetMainWnd(&main);
    ShowInformation(kStringHardwareTreeSaved);
    QWidget owner;
    ShowWarningOkCancel(kStringDestroyDeviceSubTree, &owner);
    // The main window is a local of this test, so it is withdrawn before it is destroyed. The last
    // box has no owner again, and its id 0 gives an empty text.
    SetMainWnd(nullptr);
    ShowInformation(0);

    const std::vector<platform::MessageBoxRequest> shown = boxes.Shown();
    // The loop below indexes both lists by this count, so a wrong number of boxes has to stop the
    // test here.
    ASSERT_EQ(shown.size(), 5u);
    const struct {
        std::wstring text;
        UINT style;
        HWND owner;
    } expected[] = {
        {L"Warning: The hardware tree will be completely destroyed!", MB_OKCANCEL | MB_ICONEXCLAMATION, {}},
        {L"The hardware tree is now saved!", MB_OK | MB_ICONINFORMATION, {}},
        {L"The hardware tree is now saved!", MB_OK | MB_ICONINFORMATION, platform::HandleOf(&main)},
        {L"Warning: All devices of the selected sub tree will be completely destroyed!",
         MB_OKCANCEL | MB_ICONEXCLAMATION, platform::HandleOf(&owner)},
        {L"", MB_OK | MB_ICONINFORMATION, {}},
    };
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].text, expected[i].text) << i;
        EXPECT_EQ(shown[i].style, expected[i].style) << i;
        EXPECT_EQ(shown[i].owner, expected[i].owner) << i;
        EXPECT_EQ(shown[i].caption, platform::ApplicationName()) << i;
        EXPECT_FALSE(shown[i].ownStyle.has_value()) << "a system box, not the program's own";
    }
}

} // namespace
