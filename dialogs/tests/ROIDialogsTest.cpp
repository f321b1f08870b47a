/*
 * Drives the region properties and grid dialogs through modal runs: a script queued with
 * driver.Next runs inside DoModal, types and clicks, and the test then reads the values the dialog
 * kept. The region tests check the conversion between centre and upper-left point, typing key by
 * key, a region without height, and Cancel. The grid tests check that count and distance follow
 * each other within a fixed extent and that a thin line raises a question. A script has to be
 * queued before DoModal and has to end the dialog with OK or Cancel.
 */
#include "dialogs/DlgEditROI.h"
#include "dialogs/DlgROIGrid.h"
#include "dialogs/tests/DialogTest.h"
#include "foundation/gui/ControlId.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ROIDialogsTest : public DialogTest {
protected:
    // The reference constants double as combo box indices. Changing the index makes the dialog
    // show the other point; choosing the current one again changes nothing.
    static void Choose(QDialog& dialog, int reference) {
        static_cast<QComboBox*>(GetDlgItem(dialog, CDlgEditROI::kItemReference))->setCurrentIndex(reference);
    }
    static QString Text(QDialog& dialog, UINT id) { return Driver::Text(dialog, id); }
    // A 30 by 20 micrometre region centred on (10, 4).
    static CDlgEditROI::SValues Region() {
        CDlgEditROI::SValues values;
        values.name = CString(L"Nucleus");
        values.colour = RGB(10, 20, 30);
        values.positionX = 10.0;
        values.positionY = 4.0;
        values.sizeX = 30.0;
        values.sizeY = 20.0;
        values.perimeter = 100.0;
        return values;
    }
};

// The values hold the centre, whichever point is shown. X grows to the left and Y downwards, so
// the upper-left point starts at 10 + 30 / 2 = 25 and 4 - 20 / 2 = -6.
TEST_F(ROIDialogsTest, APropertiesDialogShowsEitherReferencePointAndSizesKeepTheShownPoint) {
    CDlgEditROI dialog(Region());
    driver.Next([](QDialog& window) {
        EXPECT_EQ(window.windowTitle(), "ROI Properties");
        // Upper left: the centre plus half the width, less half the height.
        EXPECT_EQ(Text(window, CDlgEditROI::kItemPositionX), "25.000");
        EXPECT_EQ(Text(window, CDlgEditROI::kItemPositionY), "-6.000");
        EXPECT_EQ(Text(window, CDlgEditROI::kItemPerimeter), "Perimeter  p= 100.000 \u00b5m");
        // A new width keeps the upper-left point.
        Driver::Type(window, CDlgEditROI::kItemSizeX, "10");
        EXPECT_EQ(Text(window, CDlgEditROI::kItemPositionX), "25.000");
        Choose(window, CDlgEditROI::kCentre);
        // The upper-left point stayed at 25 while the width became 10, so the centre moved from 10
        // to 25 - 10 / 2 = 20.
        EXPECT_EQ(Text(window, CDlgEditROI::kItemPositionX), "20.000");
        EXPECT_EQ(Text(window, CDlgEditROI::kItemPositionY), "4.000");
        // With the centre shown a new height keeps the centre.
        Driver::Type(window, CDlgEditROI::kItemSizeY, "40");
        EXPECT_EQ(Text(window, CDlgEditROI::kItemPositionY), "4.000");
        // A name typed before another point is chosen stays.
        Driver::Type(window, CDlgEditROI::kItemName, "Cell");
        Choose(window, CDlgEditROI::kUpperLeft);
        EXPECT_EQ(Text(window, CDlgEditROI::kItemName), "Cell");
        // The centre stayed at 4 while the height became 40: 4 - 40 / 2 = -16.
        EXPECT_EQ(Text(window, CDlgEditROI::kItemPositionY), "-16.000");
        // Moving the shown point moves the region.
        Driver::Type(window, CDlgEditROI::kItemPositionX, "30");
        Driver::Click(window, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const CDlgEditROI::SValues& values = dialog.GetValues();
    EXPECT_EQ(values.name, CString(L"Cell"));
    // The upper-left X typed last is 30, so the centre is 30 - 10 / 2 = 25. Y was not typed, and
    // -16 + 40 / 2 gives 4 again.
    EXPECT_DOUBLE_EQ(values.positionX, 25.0);
    EXPECT_DOUBLE_EQ(values.positionY, 4.0);
    EXPECT_DOUBLE_EQ(values.sizeX, 10.0);
    EXPECT_DOUBLE_EQ(values.sizeY, 40.0);
}

// Typed key by key, as a person types, under either reference point.
TEST_F(ROIDialogsTest, PositionsAndSizesTypedKeyByKeyKeepEveryKey) {
    for (const int reference : {CDlgEditROI::kUpperLeft, CDlgEditROI::kCentre}) {
        CDlgEditROI dialog(Region());
        driver.Next([reference](QDialog& window) {
            Choose(window, reference);
            // Sizes come before positions: under the upper-left point a later size would move the
            // centre, whereas a position typed last settles it.
            for (const auto& [id, text] :
                 {std::pair{CDlgEditROI::kItemSizeX, "234.375"}, std::pair{CDlgEditROI::kItemSizeY, "12.5"},
                  std::pair{CDlgEditROI::kItemPositionX, "-7.25"},
                  std::pair{CDlgEditROI::kItemPositionY, "3.125"}}) {
                auto* edit = static_cast<QLineEdit*>(GetDlgItem(window, id));
                edit->setFocus();
                // With the old text selected, the first key replaces it instead of adding to it.
                edit->selectAll();
                QTest::keyClicks(edit, text);
                // Each key triggers a recalculation while the text is incomplete, such as "-" or
                // "234.". Writing a formatted number back into the edit at that moment would spoil
                // the keys that follow.
                EXPECT_EQ(edit->text().toStdString(), text) << id;
            }
            Driver::Click(window, IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        const CDlgEditROI::SValues& values = dialog.GetValues();
        EXPECT_DOUBLE_EQ(values.sizeX, 234.375);
        EXPECT_DOUBLE_EQ(values.sizeY, 12.5);
        // The centre, whichever point was typed.
        const bool centre = reference == CDlgEditROI::kCentre;
        // For the upper-left point the centre is -7.25 - 117.1875 = -124.4375 across and 3.125 +
        // 6.25 = 9.375 down.
        EXPECT_DOUBLE_EQ(values.positionX, centre ? -7.25 : -7.25 - 234.375 / 2);
        EXPECT_DOUBLE_EQ(values.positionY, centre ? 3.125 : 3.125 + 12.5 / 2);
    }
}

TEST_F(ROIDialogsTest, ARegionWithoutAreaHasNoHeightAndCancelKeepsTheColour) {
    CDlgEditROI::SValues line = Region();
    line.sizeY = 0.0;
    CDlgEditROI dialog(line);
    // The colour chooser is a platform request and not a scripted dialog, so the fallback answers
    // it. It has to be offered the region's present colour.
    driver.SetFallback([](const platform::DialogRequest& request) {
        EXPECT_EQ(request.kind, platform::DialogRequest::Kind::Colour);
        EXPECT_EQ(request.colour, RGB(10, 20, 30));
        return platform::DialogAnswer{.result = IDOK, .colour = RGB(1, 2, 3)};
    });
    driver.Next([](QDialog& window) {
        // Without a height there is nothing to set vertically, so both Y edits are disabled, and
        // perimeter and area stay blank.
        for (const UINT id : {CDlgEditROI::kItemSizeY, CDlgEditROI::kItemPositionY})
            EXPECT_FALSE(GetDlgItem(window, id)->isEnabled()) << id;
        EXPECT_EQ(Text(window, CDlgEditROI::kItemPerimeter), "");
        EXPECT_EQ(Text(window, CDlgEditROI::kItemArea), "");
        Driver::Click(window, CDlgEditROI::kItemChangeColour);
        // The item's text is the colour as a number: 1 + 2 * 256 + 3 * 65536 = 197121.
        EXPECT_EQ(Text(window, CDlgEditROI::kItemColour), QString::number(RGB(1, 2, 3)));
        Driver::Type(window, CDlgEditROI::kItemSizeX, "2");
        Driver::Click(window, IDCANCEL);
    });
    ASSERT_EQ(dialog.DoModal(), IDCANCEL);
    // The new colour and the width of 2 were shown in the dialog, but Cancel leaves the values as
    // they were passed in.
    EXPECT_EQ(dialog.GetValues().colour, RGB(10, 20, 30));
    EXPECT_DOUBLE_EQ(dialog.GetValues().sizeX, 30.0);
}

TEST_F(ROIDialogsTest, TheGridKeepsCountAndDistanceOfAFamilyConsistent) {
    // 100 micrometres across for the horizontal lines, 50 for the vertical ones.
    const CDlgROIGrid::SValues proposed{.horizontal = {4, 25.0, 2.0, 100.0},
                                        .vertical = {2, 25.0, 2.0, 50.0}};
    // The other field is extent / typed value, with counts cut to whole lines: 100 / 8 = 12.5, 100
    // / 30 gives 3, 50 / 60 gives 0 and 50 / 5 = 10. A typed 0 leaves the other field at its
    // proposed 25 or 4.
    const struct {
        UINT typed;
        const char* text;
        UINT other;
        const char* shown;
    } cases[] = {
        {CDlgROIGrid::kItemHorizontalCount, "8", CDlgROIGrid::kItemHorizontalDistance, "12.500"},
        {CDlgROIGrid::kItemHorizontalDistance, "30", CDlgROIGrid::kItemHorizontalCount, "3"},
        // A distance beyond the extent leaves no line.
        {CDlgROIGrid::kItemVerticalDistance, "60", CDlgROIGrid::kItemVerticalCount, "0"},
        {CDlgROIGrid::kItemVerticalCount, "5", CDlgROIGrid::kItemVerticalDistance, "10.000"},
        // Nothing is divided by 0.
        {CDlgROIGrid::kItemVerticalCount, "0", CDlgROIGrid::kItemVerticalDistance, "25.000"},
        {CDlgROIGrid::kItemHorizontalDistance, "0", CDlgROIGrid::kItemHorizontalCount, "4"},
    };
    for (const auto& c : cases) {
        // A new dialog for each case, so that no case starts from the numbers another one typed.
        CDlgROIGrid dialog(proposed);
        driver.Next([&](QDialog& window) {
            Driver::Type(window, c.typed, QString::fromLatin1(c.text));
            EXPECT_EQ(Text(window, c.other), c.shown) << c.text;
            // The typed field keeps its text as entered; "8" is not reformatted.
            EXPECT_EQ(Text(window, c.typed), c.text);
            Driver::Click(window, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(dialog.WasEdited());
    }
    // A width equal to the least one passes without a question.
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(ROIDialogsTest, AThinnerLineIsAskedAboutAndNoKeepsTheGridOpen) {
    CDlgROIGrid dialog({.horizontal = {4, 25.0, 2.0, 100.0}, .vertical = {2, 25.0, 2.0, 50.0}});
    // The answers are used in order: No for the first OK, which keeps the dialog open, and Yes for
    // the second, which closes it. The width is still 1 then, so the same question appears twice.
    boxes.Answer(IDNO);
    boxes.Answer(IDYES);
    driver.Next([](QDialog& window) {
        Driver::Type(window, CDlgROIGrid::kItemHorizontalWidth, "1");
        Driver::Click(window, IDOK);
        EXPECT_TRUE(window.isVisible());
        Driver::Click(window, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::wstring>(2, L"Line width is too small for AOTF.\n Proceed anyway?")));
    EXPECT_DOUBLE_EQ(dialog.GetValues().horizontal.width, 1.0);
}

} // namespace
