/*
 * Checks the viewer view and its bar of region buttons against a subject that holds the
 * application's parameters. Tests change a parameter or press a button, and the other side has to
 * follow: parameters reach the bar when the change manager updates, and a press on a tool or
 * command writes a parameter back. SetUp binds and registers the view before creating it. The
 * tests that clear all regions also place a set in the shared ROI set manager and take it out
 * again.
 */
#include "Applications/quantification/gui/App_QuantView_Viewer.h"

#include "Applications/quantification/gui/App_Application_Quantification.h"
#include "Applications/quantification/gui/App_Quant_Buttons.h"
#include "automation/reports/App_ROISet.h"
#include "controls/Button.h"
#include "foundation/LChangeManager.h"
#include "foundation/LObserver.h"
#include "foundation/LSubjectAccess.h"
#include "foundation/LSubjectOwner.h"
#include "foundation/gui/ControlId.h"
#include "platform/NotifyHeader.h"
#include "platform/testing/QtTestApp.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/tests/ROIFixtures.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "workspace/core/DescriptorControl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <memory>

namespace {

using EShape = CApp_ViewerDecorator_ROI::EROIShapeMode;
using ETrigger = CApp_ViewerDecorator_ROI::ETriggerMode;

// The application's subject with every quantification parameter.
class CApplicationSubject : public CLSubjectOwner {
public:
    CApplicationSubject() : CLSubjectOwner(true) {
        // Adds the parameters and fills ids with their numbers; the view is later bound through
        // the same ids.
        CApp_Application_Quantification::AddQuantificationParams(GetOwnSubject(), ids, false);
    }
    // Replaces the whole list, naming the entries Button1, Button2 and so on in the order given:
    // {30012, 30019} stores 30012 as Button1 and 30019 as Button2. The final Update hands the
    // change to the observers, together with values that a test set before without an Update of
    // its own.
    void SetButtons(std::initializer_list<int32_t> controlIds) {
        CLSubject buttons(true);
        int number = 0;
        for (int32_t id : controlIds) {
            CString name;
            name.Format(L"Button%d", ++number);
            buttons.AddParamTyped(name, id);
        }
        GetOwnSubject().SetValue(ids.QuantifyButtons, buttons);
        GetOwnChangeManager().Update();
    }
    SApp_QuantParamIDs ids;
};

// Ends each command of the ROI buttons within the update that brought it, as the viewer does when it
// paints what the command changed at once.
class CViewerPaintingAtOnce : public CLObserver {
public:
    explicit CViewerPaintingAtOnce(uint32_t triggerId) : m_triggerId(triggerId) { AddObservedID(triggerId); }
    void OnUpdate(const std::vector<uint32_t>&) override {
        CLSubjectFullAccess access = GetFullAccess();
        // The trigger goes back to none while the click is still being handled, so the command
        // begins and ends within one update.
        if (CLSubject* subject = access.GetSubject())
            subject->SetValue(m_triggerId, CApp_ViewerDecorator_ROI::eTriggerNone);
    }

private:
    uint32_t m_triggerId;
};

class QuantViewerTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // Set before the view exists, so that it starts with the line tool chosen.
        application.GetOwnSubject().SetValue(application.ids.ROI_ShapeMode, CApp_ViewerDecorator_ROI::eLine);
        application.SetButtons({30012, 30019});
        view = std::make_unique<CApp_QuantView_Viewer>(false, true);
        view->BindToApplication(application.ids);
        application.GetOwnChangeManager().AddObserver(view.get());
        view->resize(900, 600);
        view->show();
        ASSERT_TRUE(view->Create(nullptr));
        ASSERT_NE(view->GetButtons(), nullptr);
    }
    // The view observes the application's change manager, so it is released while that still
    // exists.
    void TearDown() override {
        view.reset();
        WidgetsTest::TearDown();
    }
    CApp_Quant_Buttons& Bar() const { return *view->GetButtons(); }
    CDescriptorControl* Button(UINT id) const { return Bar().FindButton(id); }
    // Sends the bar the notification of a checked button without a mouse event, so the button's
    // own latching is not involved.
    void Press(UINT id) {
        NMHDR header{nullptr, id, CLButton::CLBN_CHECKED};
        Bar().OnNotify(header);
    }
    template <typename T> T Application(uint32_t id) {
        T value{};
        application.GetOwnSubject().GetValue(id, value);
        return value;
    }

    CApplicationSubject application;
    std::unique_ptr<CApp_QuantView_Viewer> view;
};

TEST_F(QuantViewerTest, TheBarShowsTheListedButtonsInTheirOrderAndNoneForUnknownIds) {
    // 30012 gives "Line" and 30019 "P.Line", in the order of the list. An id the bar does not
    // know, such as 30001, adds no button.
    EXPECT_EQ(Bar().GetLabels(), (std::vector<CString>{L"Line", L"P.Line"}));
    application.SetButtons({30001});
    EXPECT_TRUE(Bar().GetLabels().empty());
    application.SetButtons({});
    EXPECT_TRUE(Bar().GetLabels().empty());
}

TEST_F(QuantViewerTest, TheCheckedToolFollowsTheShapeModeAndTheWizardKeepsItsState) {
    application.SetButtons({30012, 30013, 30017, 30010});
    EXPECT_EQ(Button(30012)->GetState(), CDescriptorControl::kStateChecked);
    EXPECT_EQ(Button(30013)->GetState(), CDescriptorControl::kStateNormal);
    EXPECT_EQ(Button(30010)->GetState(), CDescriptorControl::kStateNormal);
    // Remembered, not assumed: the test requires that a press leaves the wizard's state as it was,
    // whatever that is.
    const int wizard = Button(30017)->GetState();
    // The press changes the shape mode, and the mode in turn checks 30013 and releases 30012.
    Press(30013);
    EXPECT_EQ(Application<EShape>(application.ids.ROI_ShapeMode), CApp_ViewerDecorator_ROI::eRectangle);
    EXPECT_EQ(Button(30013)->GetState(), CDescriptorControl::kStateChecked);
    EXPECT_EQ(Button(30012)->GetState(), CDescriptorControl::kStateNormal);
    Press(30017);
    EXPECT_EQ(Application<EShape>(application.ids.ROI_ShapeMode), CApp_ViewerDecorator_ROI::eRectangle);
    EXPECT_EQ(Button(30017)->GetState(), wizard);
}

TEST_F(QuantViewerTest, ClearSetsTheTriggerAndShowsCheckedUntilTheTriggerChanges) {
    application.SetButtons({30003, 30004});
    Press(30003);
    EXPECT_EQ(Application<ETrigger>(application.ids.ROI_Trigger),
              CApp_ViewerDecorator_ROI::eTriggerDeleteSelected);
    EXPECT_EQ(Button(30003)->GetState(), CDescriptorControl::kStateChecked);
    // Plays the viewer's part, which ends a command by setting the trigger to none. The bar learns
    // of it through Update.
    application.GetOwnSubject().SetValue(application.ids.ROI_Trigger, CApp_ViewerDecorator_ROI::eTriggerNone);
    application.GetOwnChangeManager().Update();
    EXPECT_EQ(Button(30003)->GetState(), CDescriptorControl::kStateNormal);
}

TEST_F(QuantViewerTest, ClearAllEmptiesTheApplicationsROISetAndPublishesItAnew) {
    using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
    CApp_ROISet set(L"regions", 1);
    const int32_t id = GetROISetManager().RegisterName(L"regions");
    // The manager gets a plain pointer to the local set, so the entry is cleared and unregistered
    // before the set goes out of scope.
    GetROISetManager().SetObject(id, &set);
    // Two separate squares, x from 0 to 5 and from 10 to 15; release passes their ownership to the
    // container.
    for (double x : {0.0, 10.0})
        set.GetROIContainer().AddROI(roi_testing::PolygonROI(roi_testing::Square(x, 0, x + 5, 5)).release());
    const uint32_t before = set.GetChangeStamp();
    // No Update here: the one in SetButtons below delivers this value together with the button
    // list.
    application.GetOwnSubject().SetValue(application.ids.ROI_ROISetDesc, SROISetDescription{id, before});
    application.SetButtons({30004});
    ASSERT_NE(view->GetDecorator(), nullptr);

    Press(30004);
    EXPECT_EQ(set.GetROIContainer().GetROICount(), 0);
    const auto published = Application<SROISetDescription>(application.ids.ROI_ROISetDesc);
    EXPECT_EQ(published.id, id);
    // The id stays and the stamp is new, so an observer that compares descriptions sees a change
    // although the set is the same object.
    EXPECT_NE(published.stamp, before);
    GetROISetManager().SetObject(id, nullptr);
    GetROISetManager().Unregister(id);
}

// A click on Cl.All latches its button until the viewer has painted the cleared set: every click clears,
// the button up again after each.
TEST_F(QuantViewerTest, EachClickOnClearAllEmptiesTheSetAndLeavesTheButtonUp) {
    using SROISetDescription = TCApp_ResourceManager<CApp_ROISet>::SResourceDescription;
    CApp_ROISet set(L"regions", 1);
    const int32_t id = GetROISetManager().RegisterName(L"regions");
    GetROISetManager().SetObject(id, &set);
    application.GetOwnSubject().SetValue(application.ids.ROI_ROISetDesc,
                                         SROISetDescription{id, set.GetChangeStamp()});
    application.SetButtons({30004});
    CViewerPaintingAtOnce painting(application.ids.ROI_Trigger);
    application.GetOwnChangeManager().AddObserver(&painting);
    // The real button window is needed, as the mouse click has to go through the button's own
    // latch, which Press bypasses.
    CLButton* button = Button(30004)->GetButtonWindow();
    ASSERT_NE(button, nullptr);
    // Repeated because a button left down would show at the second click, which would release it
    // instead of clearing. A new region is added in each round so that there is something to
    // clear.
    for (int click = 1; click <= 3; ++click) {
        set.GetROIContainer().AddROI(roi_testing::PolygonROI(roi_testing::Square(0, 0, 5, 5)).release());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        EXPECT_EQ(set.GetROIContainer().GetROICount(), 0) << click;
        EXPECT_EQ(button->GetState(), CDescriptorControl::kStateNormal) << click;
    }
    GetROISetManager().SetObject(id, nullptr);
    GetROISetManager().Unregister(id);
}

TEST_F(QuantViewerTest, AFramedBarPutsTwoButtonsARowAndGrowsForTheSeventhAndTheViewResizesItsEntry) {
    application.SetButtons({30013, 30014, 30015, 30019, 30010, 30011, 30003});
    const auto& buttons = Bar().GetButtons();
    ASSERT_EQ(buttons.size(), 7u);
    // Button i stands in column i % 2 and row i / 2, both at a step of 53: left 27 or 80, top 25,
    // 78, 131 or 184. The seventh, i = 6, opens a fourth row at 25 + 3 * 53 = 184.
    const LONG xs[] = {27, 80, 27, 80, 27, 80, 27};
    const LONG ys[] = {25, 25, 78, 78, 131, 131, 184};
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i].first->GetRect().left, xs[i]) << i;
        EXPECT_EQ(buttons[i].first->GetRect().top, ys[i]) << i;
    }
    EXPECT_EQ(Bar().height(), 252);
    EXPECT_EQ(Bar().width(), 160);
    // The bar told the view, which gave the panel's first entry the new height and showed the bar.
    EXPECT_EQ(view->GetToolPanelLayout().entries.front().height, 252);
    EXPECT_TRUE(Bar().isVisible());
    EXPECT_EQ(Bar().geometry(), QRect(15, 20, 160, 252));
}

TEST_F(QuantViewerTest, SaveSpectrumFollowsTheLambdaToolAndACloneHasNoReportBox) {
    ASSERT_NE(view->GetSpectrumButton(), nullptr);
    EXPECT_FALSE(view->GetSpectrumButton()->isVisible());
    application.GetOwnSubject().SetValue(application.ids.LambdaTool, true);
    application.GetOwnChangeManager().Update();
    EXPECT_TRUE(view->GetSpectrumButton()->isVisible());
    std::unique_ptr<CApp_QuantView> clone(view->Clone());
    // The clone's controls are created too, since a report box missing from a view without
    // controls would prove nothing.
    ASSERT_TRUE(clone->Create(nullptr));
    EXPECT_EQ(clone->GetViewKind(), 100);
    EXPECT_EQ(GetDlgItem(*clone, CApp_QuantView_Viewer::kReportCheckId), nullptr);
    EXPECT_NE(GetDlgItem(*view, CApp_QuantView_Viewer::kReportCheckId), nullptr);

    const std::filesystem::path folder = QUANT_GUI_ARTIFACT_DIR;
    // Saving an image does not create its folder. The picture is there to be looked at; the test
    // compares nothing with it.
    std::filesystem::create_directories(folder);
    view->grab().save(QString::fromStdString((folder / "quantification-viewer-view.png").string()));
}

} // namespace
