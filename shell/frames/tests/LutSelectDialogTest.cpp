// The LUT selection dialog on the real LUT catalogue, with and without an image window to apply to.

#include "automation/documents/ModelExperiment.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "dialogs/DlgLutSelect.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/DBLookUpTables.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <QCheckBox>
#include <QDialog>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Driver = platform::testing::DialogDriver;

class LutSelectDialogTest : public documents_testing::DocumentsTest {
protected:
    // The widgets application has to exist before a test builds a dialog, because Qt cannot create
    // widgets without one.
    void SetUp() override {
        DocumentsTest::SetUp();
        platform::testing::EnsureWidgetsApplication();
        m_catalogue = CDBLookUpTables::GetInstance();
    }

    static QWidget* Strip(QDialog& dialog) { return GetDlgItem(dialog, CDlgLutSelect::kItemStrip); }
    // The cast is unchecked, so the id must keep naming a scroll bar. The same holds for the
    // channel list below.
    static QScrollBar* ScrollBar(QDialog& dialog) {
        return static_cast<QScrollBar*>(GetDlgItem(dialog, CDlgLutSelect::kItemScroll));
    }
    static QListWidget* Channels(QDialog& dialog) {
        return static_cast<QListWidget*>(GetDlgItem(dialog, CDlgLutSelect::kItemChannels));
    }
    // A click in the middle of the strip's column.
    static void ClickColumn(QDialog& dialog, int column) {
        // Columns are 24 pixels wide and 12 is half of that: column 2 gives x = 2 * 24 + 12 = 60.
        // The column counts from the first one shown, so a scrolled strip needs the scroll
        // position taken off first.
        QTest::mouseClick(Strip(dialog), Qt::LeftButton, {}, QPoint(column * 24 + 12, 200));
    }
    // The listed position of the LUT.
    int32_t Listed(const wchar_t* fullName) const {
        // Turns a name into its position in the strip, which is not its catalogue index: only LUTs
        // with one dimension take up a place. With dimension counts 1, 2, 1 the third entry has
        // catalogue index 2 but position 1. An unknown name gives -1.
        int32_t position = 0;
        for (int32_t i = 0; i < m_catalogue->GetLUTCount(); ++i) {
            const CNDLUTDescription description = m_catalogue->GetLUTDescription(i);
            if (description.GetFullName() == CString(fullName))
                return position;
            position += description.GetDimensionCount() == 1 ? 1 : 0;
        }
        return -1;
    }
    static void Screenshot(QDialog& dialog, const char* name) {
        Driver::Screenshot(dialog, SHELL_FRAMES_ARTIFACT_DIR, QString::fromLatin1(name));
    }

    // The shared catalogue instance, only borrowed here.
    CDBLookUpTables* m_catalogue = nullptr;
    Driver driver;
};

TEST_F(LutSelectDialogTest, WithoutAWindowTheStripChoosesALUTAndOnlyHandsItBack) {
    const CNDLUTDescription preset = m_catalogue->FindByName(L"Blue");
    // A lookup that fails gives a description without a name. Stopping here keeps that from
    // looking like a fault of the dialog.
    ASSERT_TRUE(preset.HasName());
    CDlgLutSelect dialog(preset);
    // DoModal does not return until the dialog ends, so the steps are handed to the driver
    // beforehand and run once the window is up. The last step has to close the dialog.
    driver.Next([&](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), "Select LUT's");
        // Nothing to apply to.
        for (const UINT id :
             {CDlgLutSelect::kItemApply, CDlgLutSelect::kItemApplyToData, CDlgLutSelect::kItemChannels})
            EXPECT_FALSE(GetDlgItem(window, id)->isEnabled()) << id;
        EXPECT_EQ(Driver::Text(window, CDlgLutSelect::kItemLUT), "Blue");
        // The preset is already the selection, at its position among the listed LUTs and not at
        // its catalogue index.
        EXPECT_EQ(dialog.GetSelectedIndex(), Listed(L"Blue"));
        // The strip is expected to start at its beginning, which makes column 0 the first listed
        // LUT, Green.
        ClickColumn(window, 0);
        EXPECT_EQ(dialog.GetSelectedIndex(), 0);
        EXPECT_EQ(Driver::Text(window, CDlgLutSelect::kItemLUT), "Green");
        // A press outside the strip and a release inside it choose nothing.
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(2, 2));
        // The release is over column 3, so a handler that looked at the release alone would have
        // selected 3. The selection stays at 0.
        QTest::mouseRelease(Strip(window), Qt::LeftButton, {}, QPoint(3 * 24 + 12, 200));
        EXPECT_EQ(dialog.GetSelectedIndex(), 0);
        ClickColumn(window, 1);
        Driver::Click(window, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Column 1 was clicked after Green, so the last click before OK decides what is handed back.
    EXPECT_EQ(dialog.GetLUTDescription().GetFullName(), CString(L"Red"));
}

TEST_F(LutSelectDialogTest, TheStripScrollsOverEveryListedLUTFifteenAtATime) {
    // The extra parentheses are needed: without them the line would declare a function instead of
    // a dialog.
    CDlgLutSelect dialog((CNDLUTDescription()));
    driver.Next([&](QDialog& window) {
        const int32_t count = dialog.GetListedCount();
        // There must be more LUTs than fit, otherwise nothing could scroll and the checks below
        // would mean nothing.
        ASSERT_GT(count, CDlgLutSelect::kVisibleColumns);
        QScrollBar* bar = ScrollBar(window);
        EXPECT_TRUE(bar->isVisibleTo(&window));
        // The last position still shows a full strip: with 40 listed LUTs and 15 columns it would
        // be 25.
        EXPECT_EQ(bar->maximum(), count - CDlgLutSelect::kVisibleColumns);
        // Page right moves by five and stops at the last full page.
        bar->setValue(bar->maximum() - 1);
        // From one below the maximum a step of five would end four past it, so this checks the
        // stop at the end. The step from 0 below shows the full width of five.
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(dialog.GetScrollPosition(), count - CDlgLutSelect::kVisibleColumns);
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(dialog.GetScrollPosition(), 5);
        // A click picks the LUT under the pointer, counted from the first one shown.
        ClickColumn(window, 2);
        // Scroll position 5 plus column 2 gives 7.
        EXPECT_EQ(dialog.GetSelectedIndex(), 7);
        // The pixels just outside on either side: 15 columns of 24 pixels cover x = 0 to 359, so
        // -1 and 360 belong to no column.
        EXPECT_EQ(dialog.ColumnAt(-1), -1);
        EXPECT_EQ(dialog.ColumnAt(CDlgLutSelect::kVisibleColumns * 24), -1);
        Driver::Click(window, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The preset had no name, and the click on position 7 must not have reached the result.
    EXPECT_FALSE(dialog.GetLUTDescription().HasName()) << "a cancelled choice leaves the preset";
}

TEST_F(LutSelectDialogTest, AScriptedRunChoosesByFullNameAndAnUnknownNameChoosesNothing) {
    platform::testing::DialogRecorder recorder;
    // The recorder answers in place of a user, with values keyed by control id. No driver steps
    // are needed, because no window is operated.
    recorder.AnswerRecord({{CDlgLutSelect::kItemLUT, L"Gray,Inverted"}});
    CDlgLutSelect dialog(m_catalogue->FindByName(L"Red"));
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetLUTDescription().GetFullName(), CString(L"Gray,Inverted"));
    ASSERT_EQ(recorder.Asked().size(), 1u);
    // The request carries the dialog's starting values, so a script can read the preset before it
    // answers.
    EXPECT_EQ(recorder.Asked()[0].record.at(CDlgLutSelect::kItemLUT), L"Red");

    recorder.AnswerRecord({{CDlgLutSelect::kItemLUT, L"No such table"}});
    // A name missing from the catalogue turns the answer into a cancel. The same dialog object
    // runs a second time, so the result of its first run has to survive.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetLUTDescription().GetFullName(), CString(L"Gray,Inverted"));
}

TEST_F(LutSelectDialogTest, OnAnImageWindowTheChannelsLUTIsShownAndTheChoiceGoesToTheSelectedChannel) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Cells", {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Channel, 3}});
    // The experiment comes with its first window, which is fetched by index; the tests do not
    // create one.
    CModelImageViewer& window = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
    window.SelectImage(L"Cells");
    window.SetChannelLUT(1, m_catalogue->FindByName(L"Blue"), false);
    // Channels count from zero, so 1 is the second of three. The dialog is given that channel's
    // LUT as preset and the window as the target of its changes.
    CDlgLutSelect dialog(window.GetChannelLUT(1), &window, 1);
    driver.Next([&](QDialog& shown) {
        QListWidget* channels = Channels(shown);
        ASSERT_EQ(channels->count(), 3);
        // The list numbers the channels from 1 for the reader, while rows and channel arguments
        // start at 0.
        EXPECT_EQ(channels->item(0)->text(), "1: Cells / Cells");
        EXPECT_EQ(channels->currentRow(), 1);
        EXPECT_EQ(Driver::Text(shown, CDlgLutSelect::kItemLUT), "Blue");
        EXPECT_TRUE(static_cast<QCheckBox*>(GetDlgItem(shown, CDlgLutSelect::kItemApplyToData))->isChecked());
        // Another channel shows its own LUT.
        channels->setCurrentRow(0);
        EXPECT_EQ(Driver::Text(shown, CDlgLutSelect::kItemLUT).toStdWString(),
                  window.GetChannelLUT(0).GetFullName().Str());
        // "Apply" gives the clicked LUT to that channel and keeps the dialog open.
        ClickColumn(shown, Listed(L"Red") - dialog.GetScrollPosition());
        Driver::Click(shown, CDlgLutSelect::kItemApply);
        // Read while the dialog is still open, so the change comes from "Apply" and not from the
        // later OK.
        EXPECT_EQ(window.GetChannelLUT(0).GetFullName(), CString(L"Red"));
        EXPECT_TRUE(shown.isVisible());
        Screenshot(shown, "lut-select.png");
        // OK without "Apply to Data" gives the third channel the LUT in the window only.
        channels->setCurrentRow(2);
        ClickColumn(shown, Listed(L"Green") - dialog.GetScrollPosition());
        // The box was found checked at the start, so this click clears it.
        Driver::Click(shown, CDlgLutSelect::kItemApplyToData);
        Driver::Click(shown, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(window.GetChannelLUT(2).GetFullName(), CString(L"Green"));
    // Channel 1 was selected when the dialog opened but received neither choice. Only the row
    // selected at the moment of "Apply" or OK is changed.
    EXPECT_EQ(window.GetChannelLUT(1).GetFullName(), CString(L"Blue"));
    EXPECT_EQ(dialog.GetLUTDescription().GetFullName(), CString(L"Green"));
}

TEST_F(LutSelectDialogTest, AWindowWithoutAnImageLeavesNothingToApplyOrConfirm) {
    // No image is added, so the window exists but has no channels to list.
    CModelExperiment& experiment = AddExperiment();
    CModelImageViewer& window = *dynamic_cast<CModelViews*>(experiment.GetWindows())->GetWindow(0);
    CDlgLutSelect dialog(CNDLUTDescription(), &window);
    driver.Next([](QDialog& shown) {
        // IDOK is converted so that all the list's elements have one type, which the loop over a
        // braced list requires.
        for (const UINT id : {UINT(IDOK), CDlgLutSelect::kItemApply, CDlgLutSelect::kItemChannels})
            EXPECT_FALSE(GetDlgItem(shown, id)->isEnabled()) << id;
        // This box depends on the window alone: it is enabled here, with no image, and disabled in
        // the test that gives no window.
        EXPECT_TRUE(GetDlgItem(shown, CDlgLutSelect::kItemApplyToData)->isEnabled());
        Driver::Click(shown, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

} // namespace
