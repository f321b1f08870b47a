/*
 * Opens a test wizard through the application manager of a shown main frame and drives it with a
 * simulated mouse click. Selecting the description makes it create the wizard, which the test then
 * reads back from the manager as the current application. The test expects the wizard inside the
 * frame's background widget and the step at 2 after one click on Next. A picture of the frame is
 * saved before the application is closed.
 */
#include "Applications/core/App_ApplicationManager.h"
#include "Applications/framework/App_ButtonContainers.h"
#include "Applications/framework/testing/TestWizard.h"
#include "foundation/LMessageManager.h"
#include "platform/testing/QtTestApp.h"
#include "shell/frames/tests/ShownMainFrame.h"
#include "shell/views/WndBackground.h"
#include "workspace/core/DescriptorControl.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The test wizard as a leaf of the tree of operations makes it.
class WizardDescription : public CApp_Application::SAppDescription {
public:
    WizardDescription() : SAppDescription(L"__TestWizard") {}
    CApp_Application* CreateApplication() const override { return new CTestWizard(*this, {}); }
};

class FrameMainWizardTest : public platform::testing::WidgetsTest {
protected:
    void TearDown() override {
        EndWhatTheShownFrameMade();
        CLMessageManager::DestroyInstance();
        WidgetsTest::TearDown();
    }
};

TEST_F(FrameMainWizardTest, TheManagerOpensTheWizardInTheMainFramesDocumentArea) {
    auto frame = ShownMainFrame(Root());
    ASSERT_NE(frame, nullptr);
    CApp_ApplicationManager* manager = frame->GetApplicationManager();
    ASSERT_NE(manager, nullptr);
    WizardDescription description;
    manager->SelectApplication(&description);
    auto* wizard = dynamic_cast<CTestWizard*>(manager->GetCurrentApplication());
    ASSERT_NE(wizard, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_TRUE(frame->GetBackground()->isAncestorOf(wizard));

    QWidget* next = wizard->GetStepButtons()->FindButton(CApp_Buttons_Wizard::kNextId)->GetWindow();
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    // Starts at 0, so a GetValue that writes nothing fails the comparison with 2.
    uint32_t step = 0;
    wizard->GetOwnSubject().GetValue(wizard->GetCommonIds()[SWizardCommonIds::eStepID], step);
    EXPECT_EQ(step, 2u);
    ASSERT_TRUE(QDir().mkpath(SHELL_FRAMES_ARTIFACT_DIR));
    EXPECT_TRUE(frame->grab().save(QString(SHELL_FRAMES_ARTIFACT_DIR) + "/wizard-in-main-frame.png"));
    manager->CloseCurrentApplication();
    QApplication::processEvents();
    // processEvents leaves deferred deletions pending, so they are sent by hand while the
    // description still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
