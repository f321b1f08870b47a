/*
 * Runs the sections dialog modally against the scanner model and compares the fields it shows with
 * the scanner's marks, step and section count. Each test queues a step with the driver, which acts
 * inside the running dialog, and the scanner is read both there and after the dialog has closed.
 * The fixture first puts the scanner into a known series, on which the expected values depend. The
 * tests cover the captions for each scan mode, when a computation happens, how a step is rounded
 * and what Cancel brings back.
 */
#include "dialogs/DlgSections.h"

#include "automation/ModelApplication.h"
#include "dialogs/tests/DialogTest.h"
#include "foundation/NumberHelpers.h"
#include "jobs/ModelScanner.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/testing/DialogDriver.h"
#include "scanning/settings/ScanSettingsResponder.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using Driver = platform::testing::DialogDriver;

// The scanner model on the simulated instrument with a z galvo, an xyz series between two marks.
class SectionsDialogTest : public PanelsOnInstrumentTest {
protected:
    void AddDevices() override {
        for (LONG axis = 0; axis < 3; ++axis)
            AddGalvo(axis);
    }
    void SetUp() override {
        PanelsOnInstrumentTest::SetUp();
        Scanner().SetZUseMode(CScanSettingsResponder::kZUseGalvo);
        Scanner().SetScanMode(L"xyz");
        Scanner().SetBeginMark(0);
        Scanner().SetEndMark(2000);
        Scanner().SetSections(10);
    }
    CModelScanner& Scanner() { return *app->GetScanner(); }
    // The scanner's step is in metres and the dialog's in micrometres, hence the factor 1e6.
    double StepMicrometres() { return Scanner().GetStepSize().GetValue() * 1e6; }
    // Runs the dialog with the step, answering what the step ends it with.
    int Run(const Driver::Step& step) {
        // Queued before DoModal, which does not return until the step has ended the dialog.
        driver.Next(step);
        CDlgSections dialog;
        return dialog.DoModal();
    }
    // Emits the signal a line edit gives when the user leaves it, so no real change of focus is
    // needed. The id must be that of a line edit.
    static void Leave(QDialog& dialog, UINT id) {
        emit static_cast<QLineEdit*>(GetDlgItem(dialog, id))->editingFinished();
    }

    Driver driver;
};

TEST_F(SectionsDialogTest, TheScanModeNamesTheCaptionAndTheAxis) {
    const struct {
        const wchar_t* mode;
        const char* caption;
        const char* axis;
    } cases[] = {{L"xyz", "Z-Configuration", "Image dim. z [µm]"},
                 {L"xyt", "Z-Configuration", "Image dim. z [µm]"},
                 {L"xt", "Y-Configuration", "Image dim. y [µm]"}};
    for (const auto& c : cases) {
        Scanner().SetScanMode(c.mode);
        ASSERT_EQ(Scanner().GetScanMode(), c.mode);
        Run([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), c.caption);
            EXPECT_EQ(Driver::Text(dialog, CDlgSections::kItemAxis), c.axis);
            Driver::Click(dialog, IDCANCEL);
        });
    }
}

TEST_F(SectionsDialogTest, LeavingAnUnchangedFieldComputesNothing) {
    Run([&](QDialog& dialog) {
        // A computation would bring the marks back as they were at the start.
        const LONG end = Scanner().GetEndMark();
        Scanner().SetEndMark(1000);
        // Read back instead of assuming 1000, so the comparisons rest on the mark the scanner
        // really took.
        const LONG moved = Scanner().GetEndMark();
        ASSERT_NE(moved, end);
        Leave(dialog, CDlgSections::kItemSections);
        Leave(dialog, CDlgSections::kItemStep);
        EXPECT_EQ(Scanner().GetEndMark(), moved);
        // Now the text differs, so leaving the same field does compute.
        Driver::Type(dialog, CDlgSections::kItemSections, "5");
        Leave(dialog, CDlgSections::kItemSections);
        // The marks came back before the step was fitted to five sections.
        EXPECT_NEAR(Scanner().GetEndMark(), end, 5);
        EXPECT_EQ(Scanner().GetSections(), 5);
        Driver::Click(dialog, IDOK);
    });
}

TEST_F(SectionsDialogTest, AStepComesBackWithFourDecimalsAndCancelRestoresEverything) {
    const LONG sections = Scanner().GetSections();
    const double step = StepMicrometres();
    const LONG end = Scanner().GetEndMark();
    ASSERT_GT(step, 0.0);
    const int result = Run([&](QDialog& dialog) {
        Driver::Type(dialog, CDlgSections::kItemStep, "0.123456");
        Driver::Click(dialog, CDlgSections::kItemCalcSections);
        const QString shown = Driver::Text(dialog, CDlgSections::kItemStep);
        // Counts the characters after the point: a text such as "0.1235" has 6 characters with the
        // point at index 1, so 6 - 1 - 1 = 4.
        EXPECT_EQ(shown.size() - shown.indexOf('.') - 1, 4) << shown.toStdString();
        EXPECT_DOUBLE_EQ(shown.toDouble(), RoundToDecimals(StepMicrometres(), 4));
        EXPECT_NE(Scanner().GetSections(), sections);
        Driver::Type(dialog, CDlgSections::kItemSections, "3");
        Driver::Click(dialog, CDlgSections::kItemCalcStep);
        // Three sections have two steps between them, which is the extent checked next.
        EXPECT_EQ(Scanner().GetSections(), 3);
        // The z extent of the series, two steps long.
        EXPECT_NEAR(Driver::Text(dialog, CDlgSections::kItemExtent).toDouble(), 2 * StepMicrometres(), 0.01);
        // Moved directly in the scanner, not through the dialog, to show that Cancel puts back the
        // begin mark too.
        Scanner().SetBeginMark(100);
        Driver::Screenshot(dialog, DIALOGS_ARTIFACT_DIR, "sections.png");
        Driver::Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(Scanner().GetSections(), sections);
    // Compared with a tolerance of one unit in the dialog's fourth decimal, while the marks and
    // the section count must return exactly.
    EXPECT_NEAR(StepMicrometres(), step, 1e-4);
    EXPECT_EQ(Scanner().GetBeginMark(), 0);
    EXPECT_EQ(Scanner().GetEndMark(), end);
}

} // namespace
