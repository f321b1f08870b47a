// The annotation style dialogs and the profile questions, run as a user would through the dialog hook.

#include "dialogs/AnnotationStyleDialogs.h"
#include "dialogs/ProfileQuestionDialogs.h"

#include "foundation/gui/ControlId.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/QtTestApp.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using Driver = platform::testing::DialogDriver;

// Each test registers a callback with Next before it calls DoModal; the callback then works the
// open dialog, and the dialog's fields or result are checked after DoModal has returned. The two
// helpers dereference the cast result directly, so an id passed to them must name a control of
// that class.
class StyleDialogsTest : public platform::testing::WidgetsTest {
protected:
    static QComboBox& Combo(const QDialog& dialog, UINT id) {
        return *qobject_cast<QComboBox*>(GetDlgItem(dialog, id));
    }
    static QAbstractButton& Button(const QDialog& dialog, UINT id) {
        return *qobject_cast<QAbstractButton*>(GetDlgItem(dialog, id));
    }
    Driver dialogs;
};

// The expected values fit a rounding up to a list entry: 5 becomes 6 and 13 becomes 18, while 48
// has an entry of its own and stays. A weight above 48, here 60, falls back to the 3 of 0,25mm,
// the same result as for 1. So opening the dialog and pressing OK can change a stored weight.
TEST_F(StyleDialogsTest, TheLineWeightShowsItsEntryAndComesBackAsThatEntrysWeight) {
    struct Case {
        int32_t weight;
        const char* shown;
        int32_t back;
    } cases[] = {
        {5, "0,50mm", 6}, {60, "0,25mm", 3}, {1, "0,25mm", 3}, {48, "4,00mm", 48}, {13, "1,50mm", 18}};
    for (const Case& c : cases) {
        CDlgLineStyles dialog;
        dialog.m_weight = c.weight;
        dialog.m_arrowLength = 4;
        dialog.m_arrowWidth = 2;
        dialog.m_lineEnd = 2;
        dialog.m_linePattern = 3;
        dialogs.Next([&c](QDialog& shown) {
            EXPECT_EQ(Combo(shown, CDlgLineStyles::kWeight).currentText(), QString::fromLatin1(c.shown))
                << c.weight;
            EXPECT_EQ(Combo(shown, CDlgLineStyles::kLength).currentText(), "large");
            EXPECT_EQ(Combo(shown, CDlgLineStyles::kWidth).currentText(), "narrow");
            EXPECT_EQ(Combo(shown, CDlgLineStyles::kEnd).currentData().toUInt(), 553u);
            EXPECT_TRUE(Button(shown, 1038).isChecked());
            Driver::Click(shown, CDlgLineStyles::kRound);
            Driver::Click(shown, IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(dialog.m_weight, c.back) << c.weight;
        EXPECT_EQ(dialog.m_arrowLength, 4);
        EXPECT_EQ(dialog.m_lineEnd, 2);
        EXPECT_EQ(dialog.m_lineStart, 0);
        EXPECT_EQ(dialog.m_linePattern, 3);
        EXPECT_EQ(dialog.m_round, 1);
    }
}

TEST_F(StyleDialogsTest, TheArrowListsDrawTheirPictures) {
    EXPECT_EQ(CComboBoxArrow::Picture(551).size(), QSize(40, 10));
    EXPECT_NE(CComboBoxArrow::Picture(551), CComboBoxArrow::Picture(552));
    // The id 554 has no picture, and the result is then a null one rather than a blank one of 40
    // by 10.
    EXPECT_TRUE(CComboBoxArrow::Picture(554).isNull());
    CDlgLineStyles dialog;
    dialogs.Next([](QDialog& shown) {
        Driver::Screenshot(shown, DIALOGS_ARTIFACT_DIR, QStringLiteral("line-styles.png"));
    });
    // The callback only takes the screenshot and presses no button, so the dialog has to end as
    // cancelled.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(StyleDialogsTest, ARectangleWeightOtherThanOneAllowsTheSolidStyleOnlyAndAnEmptyOneReadsMinusOne) {
    CDlgRectStyles dialog;
    dialog.m_weight = 1;
    dialog.m_lineStyle = 2;
    dialog.m_rectType = 1;
    dialog.m_filled = 1;
    dialogs.Next([&dialog](QDialog& shown) {
        EXPECT_TRUE(Button(shown, 1037).isChecked());
        Driver::Type(shown, CDlgRectStyles::kWeight, "2");
        // Called directly, so that the check of the buttons does not depend on the focus really
        // moving out of the field.
        dialog.OnWeightLeft();
        for (UINT id : {1036u, 1037u, 1038u, 1039u, 1197u})
            EXPECT_FALSE(Button(shown, id).isEnabled()) << id;
        EXPECT_TRUE(Button(shown, 1192).isChecked());
        Driver::Type(shown, CDlgRectStyles::kWeight, "");
        Driver::Screenshot(shown, DIALOGS_ARTIFACT_DIR, QStringLiteral("rect-styles.png"));
        Driver::Click(shown, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_weight, -1);
    // The style 2 set at the start is not restored: weight 2 moved the selection to the solid
    // button, and emptying the field afterwards leaves it there, which reads back as 0.
    EXPECT_EQ(dialog.m_lineStyle, 0);
    EXPECT_EQ(dialog.m_rectType, 1);
    EXPECT_EQ(dialog.m_filled, 1);
}

TEST_F(StyleDialogsTest, NoAndCancelOfTheSaveQuestionBothCancelAndOnlyNoSetsItsFlag) {
    struct Case {
        UINT button;
        int result;
        bool no;
    } cases[] = {{IDOK, IDOK, false}, {CDlgSaveChanges::kNo, IDCANCEL, true}, {IDCANCEL, IDCANCEL, false}};
    for (const Case& c : cases) {
        CDlgSaveChanges dialog;
        dialogs.Next([&c](QDialog& shown) { Driver::Click(shown, c.button); });
        // DoModal gives IDCANCEL for No as well, so a caller that must tell the two apart has to
        // ask IsNoPressed afterwards.
        EXPECT_EQ(dialog.DoModal(), c.result) << c.button;
        EXPECT_EQ(dialog.IsNoPressed(), c.no) << c.button;
    }
}

TEST_F(StyleDialogsTest, TheProfileWarningShowsItsThreeLinesCutTo50Characters) {
    CDlgPropertyWarning dialog;
    dialog.SetTexts(L"Profile", CString(std::wstring(60, L'x').c_str()), L"");
    dialogs.Next([](QDialog& shown) {
        EXPECT_EQ(shown.windowTitle(), "Profile warning");
        EXPECT_EQ(Driver::Text(shown, 1069), "Profile");
        // Sixty characters go in, so the last ten are dropped.
        EXPECT_EQ(Driver::Text(shown, 1070).size(), 50);
        Driver::Click(shown, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

} // namespace
