// How a dialog runs: driven in its own window, answered by a record in its place, made by the
// registry for a request by id alone, and shown modeless.

#include "dialogs/DialogRegistry.h"
#include "dialogs/PanelDialogs.h"
#include "dialogs/ValueDialogs.h"
#include "dialogs/tests/DialogTest.h"
#include "platform/dc/WindowHandles.h"
#include "platform/testing/DialogRecorder.h"
#include "workspace/core/DialogMakers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class DialogRunTest : public DialogTest {
protected:
    // The range of -5 to 5 decides which inputs the tests see refused: 5.0001 and 7 fall outside,
    // -4.5 and 2.5 inside. The decimals are not set, so the default of 2 applies.
    static CDlgEditValues& Prepare(CDlgEditValues& dialog, double value) {
        dialog.SetCaption(L"Zoom");
        dialog.SetLabel(L"Factor");
        dialog.SetUnit(L"x");
        dialog.SetValue(value);
        dialog.SetRange(-5.0, 5.0);
        return dialog;
    }
};

TEST_F(DialogRunTest, TheEditValuesWindowShowsTheRoundedValueAndRefusesOneOutOfRange) {
    const struct {
        double value;
        // The negative case is the telling one: rounding to nearest would show -1.24, but the
        // digits are cut towards zero and only a positive fraction is raised.
        const char* shown;
    } cases[] = {{1.236, "1.24"}, {-1.236, "-1.23"}, {1.235, "1.24"}, {0.0, "0.00"}};
    for (const auto& c : cases) {
        CDlgEditValues dialog;
        Prepare(dialog, c.value);
        // The step has to be queued before DoModal, which does not return until the step has
        // closed the dialog.
        driver.Next([&](QDialog& shown) {
            EXPECT_EQ(&shown, &dialog) << "the hook runs this very window";
            EXPECT_EQ(Driver::Text(shown, CDlgEditValues::kItemValue), c.shown) << c.value;
            EXPECT_EQ(Driver::Text(shown, CDlgEditValues::kItemUnit), "x");
            EXPECT_EQ(shown.windowTitle(), "Zoom");
            Driver::Click(shown, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        // The result is read back from the edit, so confirming without typing returns the shown
        // 1.24 and not the 1.236 that was set.
        EXPECT_DOUBLE_EQ(dialog.GetResult(), QString::fromLatin1(c.shown).toDouble());
    }
    ASSERT_EQ(driver.Asked().size(), std::size(cases));
    EXPECT_EQ(driver.Asked()[0].id, CDlgEditValues::kId);

    CDlgEditValues dialog;
    Prepare(dialog, 1.0);
    driver.Next([&](QDialog& shown) {
        // Just above the upper limit of 5, but well within what the edit itself takes, so the
        // refusal comes from the range check in OnOK.
        Driver::Type(shown, CDlgEditValues::kItemValue, "5.0001");
        Driver::Click(shown, IDOK);
        EXPECT_TRUE(shown.isVisible()) << "stays open";
        EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"Value out of range"});
        // Not a number at all, so OnOK returns before it reaches the range check, and the message
        // differs.
        Driver::Type(shown, CDlgEditValues::kItemValue, "abc");
        Driver::Click(shown, IDOK);
        EXPECT_TRUE(shown.isVisible());
        Driver::Type(shown, CDlgEditValues::kItemValue, "-4.5");
        Screenshot(shown, "edit-values.png");
        Driver::Click(shown, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dialog.GetResult(), -4.5);
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{L"Value out of range", L"Please enter a number."}));
}

TEST_F(DialogRunTest, ARecordAnswerFillsTheItemsAndTheDialogsOwnOKDecides) {
    platform::testing::DialogRecorder recorder;
    // These answers are used in order, one for each DoModal below. The first two put a text into
    // the edit and leave the outcome to OnOK; the third names its own result, IDCANCEL.
    recorder.AnswerRecord({{CDlgEditValues::kItemValue, L"2.5"}});
    recorder.AnswerRecord({{CDlgEditValues::kItemValue, L"7"}});
    recorder.Answer(platform::DialogAnswer{IDCANCEL, {{CDlgEditValues::kItemValue, L"1"}}});

    CDlgEditValues dialog;
    Prepare(dialog, 1.0);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The 2.5 went through the edit and the range check, as a typed value would.
    EXPECT_DOUBLE_EQ(dialog.GetResult(), 2.5);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL) << "out of range: the dialog would have stayed open";
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"Value out of range"});
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Neither the refused 7 nor the cancelled 1 reaches the result, because OnOK stores it only
    // after the range check has passed.
    EXPECT_DOUBLE_EQ(dialog.GetResult(), 2.5);
    EXPECT_FALSE(dialog.isVisible());
    const auto asked = recorder.Asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(platform::WidgetOf<QDialog>(asked[0].owner), &dialog);
}

TEST_F(DialogRunTest, ARequestByIdAloneIsMadeByTheRegistryAndAnswersTheItemsValues) {
    RegisterDialogMakers();
    // A request by id brings no window of its own. RunModal has the registered maker build one and
    // hands it to the callback, which lets the driver apply the step queued with Next.
    driver.SetFallback([this](const platform::DialogRequest& request) {
        return CDialogMakers::RunModal(request, [this](QDialog& dialog) { return driver.Run(dialog); });
    });
    driver.Next([](QDialog& dialog) {
        EXPECT_NE(dynamic_cast<CDlgEditValues*>(&dialog), nullptr);
        EXPECT_EQ(Driver::Text(dialog, CDlgEditValues::kItemValue), "3.25") << "the record went in";
        Driver::Type(dialog, CDlgEditValues::kItemValue, "12.5");
        Driver::Click(dialog, IDOK);
    });
    // The record works both ways: its text fills the edit before the step runs, and after IDOK it
    // holds the text the edit had at the end.
    platform::DialogRecord record{{CDlgEditValues::kItemValue, L"3.25"}};
    EXPECT_EQ(platform::DoModalDialog(CDlgEditValues::kId, record), IDOK);
    // The text comes back as typed, without being formatted to two decimals.
    EXPECT_EQ(record.at(CDlgEditValues::kItemValue), L"12.5");

    platform::DialogRecord unknown;
    EXPECT_EQ(platform::DoModalDialog(4242, unknown), IDCANCEL) << "no maker for the id";
}

TEST_F(DialogRunTest, TheStepDialogByIdTakesTheKnobsTableFromTheRecordAndAnswersValueAndSteps) {
    RegisterDialogMakers();
    driver.SetFallback([this](const platform::DialogRequest& request) {
        return CDialogMakers::RunModal(request, [this](QDialog& dialog) { return driver.Run(dialog); });
    });
    // The record below gives a factor of 0.5 V per step, so 2 steps show as 1.00 and the maximum
    // of 100 steps as 50.00.
    driver.Next([](QDialog& dialog) {
        EXPECT_EQ(Driver::Text(dialog, DlgPanelSelectivity::kItemValue), "1.00") << "2 steps of 0.5";
        EXPECT_EQ(Driver::Text(dialog, DlgPanelSelectivity::kItemMaximum), "50.00");
        EXPECT_EQ(Driver::Text(dialog, DlgPanelSelectivity::kItemUnitValue), "V per turn");
        Driver::Type(dialog, DlgPanelSelectivity::kItemValue, "2.5");
        Driver::Click(dialog, IDOK);
        Driver::Click(dialog, IDOK);
    });
    platform::DialogRecord record{{DlgPanelSelectivity::kRecordFactor, L"0.5"},
                                  {DlgPanelSelectivity::kRecordMaximumSteps, L"100"},
                                  {DlgPanelSelectivity::kRecordMinimumSteps, L"1"},
                                  {DlgPanelSelectivity::kRecordUnit, L"V"},
                                  {DlgPanelSelectivity::kItemSteps, L"2"}};
    EXPECT_EQ(platform::DoModalDialog(DlgPanelSelectivity::kId, record), IDOK);
    // The typed 2.5 V divided by the factor of 0.5 makes 5 steps.
    EXPECT_EQ(record.at(DlgPanelSelectivity::kItemSteps), L"5");
    // Typed as 2.5 and answered as 2.50, so the dialog has formatted the value itself.
    EXPECT_EQ(record.at(DlgPanelSelectivity::kItemValue), L"2.50");
}

TEST_F(DialogRunTest, AModelessRequestShowsTheWindowAndAnswersItsHandleUntilItIsClosed) {
    RegisterDialogMakers();
    driver.SetFallback(&CDialogMakers::ShowModeless);
    const HWND window = platform::CreateModelessDialog(CDLGInfoMessage::kId);
    // The handle is mapped back to its widget, and the cast shows that the maker for this id built
    // the right class.
    auto* message = dynamic_cast<CDLGInfoMessage*>(platform::WidgetOf<QDialog>(window));
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    message->SetText(L"Please wait ...");
    // An id without a maker gives a null handle, where the modal request answers IDCANCEL.
    EXPECT_EQ(platform::CreateModelessDialog(4242), HWND{});

    message->close();
    // Qt puts off the deletion until an event loop handles it, and none runs here, so the pending
    // deletes are sent by hand. The message pointer must not be used afterwards; only the handle
    // is asked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(platform::WidgetOf<QDialog>(window), nullptr) << "closed, the window is gone";
}

TEST_F(DialogRunTest, TheColourAndFontChoosersTakeTheAnswerOnlyWhenConfirmed) {
    platform::testing::DialogRecorder recorder;
    platform::DialogAnswer colour{IDOK};
    // A COLORREF holds red in its lowest byte, so this is green and the 0x0000FF of the font
    // answer is red.
    colour.colour = 0x00FF00;
    recorder.Answer(colour);
    // An answer left at its defaults does not confirm, so the second call returns false and the
    // colour chosen before stays.
    recorder.Answer(platform::DialogAnswer{});
    platform::DialogAnswer font{IDOK};
    font.font.lfHeight = -20;
    font.colour = 0x0000FF;
    recorder.Answer(font);

    COLORREF chosen = 0x123456;
    EXPECT_TRUE(platform::ChooseColour(chosen));
    EXPECT_EQ(chosen, 0x00FF00u);
    EXPECT_FALSE(platform::ChooseColour(chosen));
    EXPECT_EQ(chosen, 0x00FF00u);
    LOGFONTW logFont{};
    logFont.lfHeight = -12;
    COLORREF fontColour = 0;
    EXPECT_TRUE(platform::ChooseFont(logFont, fontColour));
    EXPECT_EQ(logFont.lfHeight, -20);
    EXPECT_EQ(fontColour, 0x0000FFu);
    const auto asked = recorder.Asked();
    ASSERT_EQ(asked.size(), 3u);
    // The requests hold the values passed in, not the answers: the first colour is still 0x123456
    // and the font height still -12, although both variables have been overwritten since.
    EXPECT_EQ(asked[0].kind, platform::DialogRequest::Kind::Colour);
    EXPECT_EQ(asked[0].colour, 0x123456u);
    EXPECT_EQ(asked[2].font.lfHeight, -12);
}

} // namespace
