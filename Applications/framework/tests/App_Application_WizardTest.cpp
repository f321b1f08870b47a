/*
 * Drives a three-step test wizard inside a plain widget host and checks that step value, visible
 * page, step buttons and text view agree. Input arrives as mouse clicks, sent notifications or
 * direct writes to a subject, and results are read back from the wizard's own subject and its
 * windows. The fixture registers the wizard with the manager as an observer, which lets a value
 * written at the manager reach it. The report question is tested apart from the wizard, with
 * recorders that answer the dialogs.
 */
#include "Applications/framework/testing/TestWizard.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/core/App_ManagerFaces.h"
#include "Applications/core/App_PreView.h"
#include "Applications/core/App_PreViewManager.h"
#include "Applications/framework/App_ButtonContainers.h"
#include "Applications/framework/App_TextView.h"
#include "controls/Button.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "workspace/core/DescriptorControl.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using E = SWizardCommonIds;

class Host : public QWidget, public CApplicationHost {
public:
    // The window is fitted to the host once, at this call. A later resize of the host is not
    // passed on, so SetUp sets 1000 by 700 before a wizard is started.
    void SetHostedWindow(QWidget* window) override {
        hosted = window;
        window->setGeometry(rect());
    }
    void SetHostedExtent(SIZE size) override { extent = size; }
    // Only the pointer is dropped. The window is neither deleted nor given another parent, because
    // the fixture's unique_ptr owns the wizard.
    void ReleaseHostedWindow(bool) override { hosted = nullptr; }
    QWidget* GetHostedWindow() const override { return hosted; }

    // QPointer becomes null by itself when the widget is destroyed, so no dangling window can be
    // handed out.
    QPointer<QWidget> hosted;
    SIZE extent{0, 0};
};

class Description : public CApp_Application::SAppDescription {
public:
    Description() : SAppDescription(L"__TestWizard") {}
    // Returns null because Open constructs the wizard directly and uses the description only as a
    // constructor argument.
    CApp_Application* CreateApplication() const override { return nullptr; }
};

class AppApplicationWizardTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        host = std::make_unique<Host>();
        host->resize(1000, 700);
        host->show();
        manager = std::make_unique<CApp_ApplicationManager>(nullptr, host.get());
    }
    // Tears down against the order of creation: the wizard was given the manager's pointer and the
    // manager the host's. The observer is removed while both sides still exist. The check for null
    // covers tests that never call Open, such as the one for the report question.
    void TearDown() override {
        if (wizard)
            manager->RemoveObserver(wizard.get());
        wizard.reset();
        manager.reset();
        host.reset();
        WidgetsTest::TearDown();
    }
    // The wizard gets its manager and is registered before Start, so it can already reach the
    // manager while starting. Call this once per test: a second call would replace the wizard
    // without RemoveObserver for the first.
    CTestWizard& Open(const SWizardViewOptions& options = {}) {
        wizard = std::make_unique<CTestWizard>(description, options);
        wizard->SetManager(manager.get());
        manager->AddObserver(wizard.get());
        EXPECT_TRUE(wizard->Start());
        QApplication::processEvents();
        return *wizard;
    }
    // The value starts as zero, so a failed read records a test failure and returns a defined
    // value.
    template <typename T> T Get(E::EIndex index) {
        T value{};
        EXPECT_TRUE(wizard->GetOwnSubject().GetValue(wizard->GetCommonIds()[index], value));
        return value;
    }
    uint32_t Step() { return Get<uint32_t>(E::eStepID); }
    // Yields -1 both for a page of another type and for a current page that is not visible.
    // Comparing with 101 therefore checks that page 101 is chosen and also really shown.
    int ShownPage() {
        CApp_ObserverDialogCtrl_PageWnd* pages = wizard->GetPageContainer();
        const auto* page = dynamic_cast<CApp_PageWnd*>(pages->GetPage(pages->GetCurrentPage()));
        return page && page->isVisible() ? page->GetPageId() : -1;
    }
    // Sends a left click to the centre of the button's window. The ASSERT leaves only this helper:
    // with a missing button the failure is recorded, but the calling test runs on.
    void Click(UINT buttonId) {
        CDescriptorControl* button = wizard->GetStepButtons()->FindButton(buttonId);
        ASSERT_NE(button, nullptr);
        QWidget* window = button->GetWindow();
        QTest::mouseClick(window, Qt::LeftButton, {}, window->rect().center());
        QApplication::processEvents();
    }

    Description description;
    std::unique_ptr<Host> host;
    std::unique_ptr<CApp_ApplicationManager> manager;
    std::unique_ptr<CTestWizard> wizard;
};

TEST_F(AppApplicationWizardTest, TheButtonsLeadThroughTheStepsAndRestartReturnsToTheFirst) {
    CTestWizard& app = Open();
    EXPECT_EQ(host->extent.cx, app.GetPageLayout().GetSize().cx + 200);
    EXPECT_EQ(host->extent.cy, app.GetPageLayout().GetSize().cy);
    CApp_Buttons_Wizard* buttons = app.GetStepButtons();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(ShownPage(), 101);
    CDescriptorControl* restart = buttons->FindButton(CApp_Buttons_Wizard::kRestartId);
    CDescriptorControl* next = buttons->FindButton(CApp_Buttons_Wizard::kNextId);
    // Step 1 has nothing before it, so the button is disabled and reads "Back". On step 3 the same
    // button is enabled and reads "Restart".
    EXPECT_FALSE(restart->IsEnabled());
    EXPECT_TRUE(next->IsEnabled());
    EXPECT_EQ(restart->GetText(), CString(L"Back"));
    EXPECT_EQ(next->GetRect().left - restart->GetRect().right, CApp_Buttons_Wizard::kGap);

    Click(CApp_Buttons_Wizard::kNextId);
    EXPECT_EQ(Step(), 2u);
    EXPECT_EQ(ShownPage(), 102);
    EXPECT_EQ(app.GetTextView()->GetStepNumber(), 2);
    Click(CApp_Buttons_Wizard::kNextId);
    EXPECT_EQ(Step(), 3u);
    EXPECT_EQ(restart->GetText(), CString(L"Restart"));
    EXPECT_TRUE(restart->IsEnabled());
    // The directory has to exist first, since save does not create it and would return false.
    ASSERT_TRUE(QDir().mkpath(FRAMEWORK_ARTIFACT_DIR));
    EXPECT_TRUE(app.grab().save(QString(FRAMEWORK_ARTIFACT_DIR) + "/wizard.png"));

    // Step 3 is the last, so another Next must leave it at 3. The count is taken before the click
    // to show that an unchanged state causes no redraw.
    const int redraws = buttons->GetRedrawCount();
    Click(CApp_Buttons_Wizard::kNextId);
    EXPECT_EQ(Step(), 3u);
    EXPECT_EQ(buttons->GetRedrawCount(), redraws) << "nothing changed, nothing is drawn anew";

    // Goes from step 3 straight to step 1, without stopping at step 2.
    Click(CApp_Buttons_Wizard::kRestartId);
    EXPECT_EQ(Step(), 1u);
    EXPECT_EQ(ShownPage(), 101);
    EXPECT_EQ(restart->GetText(), CString(L"Back"));
}

TEST_F(AppApplicationWizardTest, OnlyRestartAndNextNotificationsWriteTheCommand) {
    CTestWizard& app = Open();
    CApp_Buttons_Wizard* buttons = app.GetStepButtons();
    // The rows run in order on one wizard, so each expected step builds on the row before. Next
    // with CLBN_PRESSED stays at 1, with CLBN_CHECKED it moves to 2, the disabled click and the
    // foreign id 4711 leave 2, and Restart with CLBN_RELEASED returns to 1.
    const struct {
        UINT id;
        UINT code;
        uint32_t step;
    } cases[] = {
        {CApp_Buttons_Wizard::kNextId, CLButton::CLBN_PRESSED, 1},
        {CApp_Buttons_Wizard::kNextId, CLButton::CLBN_CHECKED, 2},
        {CApp_Buttons_Wizard::kRestartId, CLButton::CLBN_DISABLEDCLICK, 2},
        {4711, CLButton::CLBN_RELEASED, 2},
        {CApp_Buttons_Wizard::kRestartId, CLButton::CLBN_RELEASED, 1},
    };
    for (const auto& press : cases) {
        EXPECT_EQ(SendNotify(buttons, buttons, press.id, press.code), 0);
        EXPECT_EQ(Step(), press.step) << press.id << " " << press.code;
    }
}

TEST_F(AppApplicationWizardTest, TheTextViewFollowsTheStepsDescriptions) {
    CTestWizard& app = Open();
    CApp_TextView* view = app.GetTextView();
    EXPECT_EQ(view->GetDescriptionText(), CString(L"Prepare the sample"));
    EXPECT_EQ(view->GetStepCount(), 3);
    EXPECT_FALSE(view->GetPreviewManager()->isVisible()) << "step 1 has no preview";
    // Grabbing paints the view at once, so the hints of that painting can be read without waiting
    // for a paint event.
    view->grab();
    ASSERT_EQ(view->GetDrawnHints().size(), 1u) << "the hidden label's hint is not drawn";
    // The check box position is converted to the view's coordinates, because the drawn hints are
    // given in those.
    const QPoint box = app.GetCheckBox()->mapTo(view, QPoint(0, 0));
    EXPECT_EQ(view->GetDrawnHints()[0].top(), box.y());
    EXPECT_EQ(view->GetDrawnHints()[0].left(), view->GetLayout().GetSize().cx + 10);

    // Writes the command value without any button. The expectations follow directly, so the whole
    // update has to be finished when SetValue returns.
    wizard->CLSubjectOwner::GetFullAccess()->SetValue(wizard->GetCommonIds()[E::eDoRun], true);
    EXPECT_EQ(view->GetDescriptionText(), CString(L"Scan an overview"));
    EXPECT_TRUE(view->GetPreviewManager()->isVisible());
    ASSERT_EQ(app.GetPreviews().size(), 1u);
    EXPECT_EQ(app.GetPreviews()[0]->GetPreviewLUTs().GetSize(), 0) << "no LUTs given: its own stay";
    const auto& entries = view->GetPreviewManager()->GetEntries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [](const auto& entry) { return entry.title == CString(L"Overview"); }));
}

// The hints beside the column come in front with the page as the bubbles the view draws, each only as wide
// as its text needs; the column itself, which the document windows keep clear of, ends before them.
TEST_F(AppApplicationWizardTest, ThePagesHintsAreTheBubblesDrawnBesideItsColumn) {
    CTestWizard& app = Open();
    CApp_TextView* view = app.GetTextView();
    view->grab();
    ASSERT_EQ(view->GetDrawnHints().size(), 1u);
    const QRect bubble = view->GetDrawnHints()[0];
    const std::vector<CApp_Application::SPagePart> hints = app.GetPageHints();
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].window, view);
    EXPECT_EQ(ToQRect(hints[0].area), bubble);
    EXPECT_LT(bubble.right(), view->rect().right() - 5) << "the bubble reaches past its text";
    // The right edge of an area is exclusive, so right - 1 is its last pixel. Both points are
    // converted to global coordinates because a part may belong to another window than the view.
    for (const CApp_Application::SPagePart& part : app.GetPageParts())
        EXPECT_LT(part.window->mapToGlobal(QPoint(part.area.right - 1, 0)).x(),
                  view->mapToGlobal(bubble.topLeft()).x());
}

TEST_F(AppApplicationWizardTest, WithoutStepButtonsAndHeaderThePagesSitAtTheTop) {
    CTestWizard& app = Open({false, 0});
    EXPECT_EQ(app.GetStepButtons(), nullptr);
    // Searches the children as well, so a button bar that was created but not handed out would
    // also be noticed.
    for (QObject* child : app.GetTextView()->children())
        EXPECT_EQ(dynamic_cast<CApp_Buttons_Wizard*>(child), nullptr);
    EXPECT_EQ(app.GetPageContainer()->y(), 5);
    EXPECT_EQ(app.GetPageContainer()->x(), 10);
    EXPECT_EQ(host->extent.cx, app.GetPageLayout().GetSize().cx + 200);
}

TEST_F(AppApplicationWizardTest, AGlobalResetOfTheManagerReturnsTheWizardToItsFirstStep) {
    Open();
    Click(CApp_Buttons_Wizard::kNextId);
    ASSERT_EQ(Step(), 2u);
    const uint32_t resetId = manager->GetParamIds().resetCount;
    // The reset is signalled by a counter, not a flag. Writing the value read plus one, for
    // example 0 to 1, is a change whatever the counter held before.
    int count = 0;
    manager->GetSubject().GetValue(resetId, count);
    manager->GetSubjectFullAccess()->SetValue(resetId, count + 1);
    EXPECT_EQ(Step(), 1u);
    EXPECT_EQ(ShownPage(), 101);
}

TEST_F(AppApplicationWizardTest, TheReportQuestionMakesAFolderAndNeverOverwrites) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "wizard-reports" / "r";
    // A report left by an earlier run would bring up the message box in the first question, so the
    // folder starts empty.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    const std::wstring chosen = (root / "a.xml").wstring();

    platform::testing::DialogRecorder dialogs;
    platform::testing::MessageBoxRecorder boxes;
    dialogs.AnswerPath(chosen);
    CString name;
    ASSERT_TRUE(CApp_Application_Wizard::AskReportFileName(name));
    // The chosen r/a.xml becomes r/a/a.xml: the folder takes the file name without its extension.
    EXPECT_EQ(std::wstring(name.GetString()), (root / "a" / "a.xml").wstring());
    EXPECT_TRUE(std::filesystem::is_directory(root / "a"));
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].kind, platform::DialogRequest::Kind::SaveFile);
    EXPECT_TRUE(boxes.Asked().empty());

    // The temporary stream is closed at the end of this statement, so the file exists on disk
    // before the next question.
    std::ofstream(root / "a" / "a.xml") << "<report/>";
    // Only one answer is queued. The path leads to the existing report, the message appears, and
    // the repeated dialog finds no answer and counts as cancelled. That makes one dialog before
    // and two now, three in all.
    dialogs.AnswerPath(chosen);
    CString again = L"unchanged";
    EXPECT_FALSE(CApp_Application_Wizard::AskReportFileName(again)) << "the second question is cancelled";
    EXPECT_EQ(again, CString(L"unchanged"));
    ASSERT_EQ(boxes.Asked().size(), 1u);
    EXPECT_EQ(boxes.Asked()[0].text, L"Quorvel can not overwite the report " +
                                         (root / "a" / "a.xml").wstring() + L" \r\nPlease use another name");
    EXPECT_EQ(dialogs.Asked().size(), 3u) << "asked again after the message";
}

} // namespace
