// The stain editor on the stain folder of a test tree: which stains it lists and lets be added, how a
// pasted spectrum and a typed cell reach the stain, what delete asks and what it announces.

#include "automation/hardware/HardwareModelMessages.h"
#include "devices/framework/Hardware.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/Folders.h"
#include "devices/logical/Stain.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgStains.h"
#include "dialogs/tests/StandTreeFixture.h"
#include "foundation/LSubscriber.h"
#include "foundation/gui/ControlId.h"
#include "platform/Clipboard.h"
#include "platform/testing/DialogDriver.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/hardware/CtrlGridEdit.h"

#include <QComboBox>
#include <gtest/gtest.h>
#include <map>

namespace {

using platform::testing::DialogDriver;
using Dialog = CDlgStains;

// Counts the announcements that the stains have changed, for as long as it lives.
class StainsChanged : public CLSubscriber {
public:
    // Subscribed directly: the tests read the count right after the call that announces, without
    // delivering messages in between.
    StainsChanged() { Subscribe(typeid(TM_App_StainsChanged), kSubscribeDirect); }
    // The subscription must end with the object, or a later announcement would reach one that no
    // longer exists.
    ~StainsChanged() override { Unsubscribe(typeid(TM_App_StainsChanged)); }
    void OnMessage(CLSubscriptive*) override { ++count; }
    int count = 0;
};

// Fills the folder with one read-only stain and two of the user's, in an order that is not
// alphabetical, so that both filtering and sorting show in the list.
class StainDialogTest : public StandTreeFixture {
protected:
    void SetUp() override {
        StandTreeFixture::SetUp();
        folder = Add<CFolderStains>(root);
        Stain(L"DAPI", true);
        Stain(L"mCherry", false);
        Stain(L"alexa", false);
    }
    CStain* Stain(const wchar_t* name, bool readOnly) {
        auto* stain = Add<CStain>(folder);
        stain->SetName(name);
        stain->SetReadOnly(readOnly);
        // Gives the stain the standard grid: 51 points, 10 nm apart from 300 nm, so index 3 is 330
        // nm. The tests rely on this to turn an index into a wavelength.
        stain->InitSpectrum(stain->GetEmissionSpectrum());
        return stain;
    }
    std::unique_ptr<Dialog> Open() {
        auto dialog = std::make_unique<Dialog>();
        dialog->show();
        return dialog;
    }
    static QStringList Listed(const Dialog& dialog) {
        const auto* list = static_cast<QComboBox*>(GetDlgItem(dialog, Dialog::kItemStains));
        QStringList names;
        for (int index = 0; index < list->count(); ++index)
            names << list->itemText(index);
        // The names come in the order and spelling of the combo box, which shows them in capitals.
        return names;
    }
    // The points whose value is not 0, by wavelength.
    static std::map<LONG, double> NonZero(const CStain& stain) {
        // Leaves out the zero points, so that an expectation names only the few wavelengths that
        // matter out of 51.
        std::map<LONG, double> points;
        for (const CSpectrumBasePoint& point : stain.GetEmissionSpectrum().GetPoints())
            if (point.value != 0.0)
                points[point.position] = point.value;
        return points;
    }

    CFolderStains* folder = nullptr;
};

TEST_F(StainDialogTest, OnlyUserStainsAreListedButEveryNameBlocksANewOne) {
    auto dialog = Open();
    EXPECT_EQ(Listed(*dialog), (QStringList{"ALEXA", "MCHERRY"}));
    // Two questions are queued for one call of AddStain. The first name matches the read-only
    // DAPI, which the list does not show, regardless of case; after the box the dialog asks again
    // and gets a free name.
    for (const char* name : {"dapi", "Lucifer"})
        dialogs.Next([name](QDialog& ask) {
            EXPECT_EQ(DialogDriver::Text(ask, CDlgAddStain::kItemName), "STAIN");
            DialogDriver::Type(ask, CDlgAddStain::kItemName, name);
            DialogDriver::Click(ask, IDOK);
        });
    CString name;
    EXPECT_TRUE(dialog->AddStain(name));
    EXPECT_EQ(name, CString(L"Lucifer"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"Stain name was defined already.\n\nPlease choose unique name.");
    // The new stain is sorted in and shown in capitals, while the stain itself keeps the name as
    // typed.
    EXPECT_EQ(Listed(*dialog), (QStringList{"ALEXA", "LUCIFER", "MCHERRY"}));
    ASSERT_NE(dialog->GetSelectedStain(), nullptr);
    EXPECT_EQ(dialog->GetSelectedStain()->GetName(), CString(L"Lucifer"));
    EXPECT_EQ(dialog->GetSelectedStain()->GetEmissionSpectrum().GetSize(), 51);
    EXPECT_FALSE(dialog->GetSelectedStain()->IsReadOnly());

    // With Cancel there is no new stain, and AddStain says so.
    dialogs.Next([](QDialog& ask) { DialogDriver::Click(ask, IDCANCEL); });
    EXPECT_FALSE(dialog->AddStain(name));
}

TEST_F(StainDialogTest, AMeasuredSpectrumBecomesTheNewStainsSpectrum) {
    auto dialog = Open();
    const std::vector<CSpectrumBasePoint> measured{{500, 4.0}, {510, 3.0}, {520, 2.0}};
    CString name;
    dialogs.Next([](QDialog& ask) { DialogDriver::Click(ask, IDCANCEL); });
    // The name is asked for before anything is created, so Cancel leaves the list as it was.
    EXPECT_FALSE(dialog->AddStainWithSpectrum(measured, name));
    EXPECT_EQ(Listed(*dialog), (QStringList{"ALEXA", "MCHERRY"}));

    dialogs.Next([](QDialog& ask) {
        DialogDriver::Type(ask, CDlgAddStain::kItemName, "Measured");
        DialogDriver::Click(ask, IDOK);
    });
    ASSERT_TRUE(dialog->AddStainWithSpectrum(measured, name));
    EXPECT_EQ(name, CString(L"Measured"));
    ASSERT_NE(dialog->GetSelectedStain(), nullptr);
    EXPECT_EQ(dialog->GetSelectedStain()->GetName(), CString(L"Measured"));
    // Scaled so that the smallest value becomes 0 and the largest 1: 4 gives 1, 3 gives (3 - 2) /
    // (4 - 2) = 0.5, and 2 gives 0, which is why 520 nm is missing.
    EXPECT_EQ(NonZero(*dialog->GetSelectedStain()), (std::map<LONG, double>{{500, 1.0}, {510, 0.5}}));
}

TEST_F(StainDialogTest, APastedSpectrumIsMatchedToTheGridAndScaled) {
    struct Case {
        const wchar_t* text;
        // With 0 each line holds a wavelength and a value, with 1 only a value.
        int lineKind;
        std::map<LONG, double> expected;
    };
    // The first three differ only in their line ends; scaling turns 0.5 into 0 and keeps 1.0. In
    // the fifth, 498 and 503 both fall to 500 nm and are averaged, (1.0 + 0.5) / 2 = 0.75. Equal
    // values have no range to scale and leave every point at 0, as does an empty text.
    const Case cases[] = {
        {L"500\t1.0\r510\t0.5\r", 0, {{500, 1.0}}},
        {L"500\t1.0\n510\t0.5\n", 0, {{500, 1.0}}},
        {L"500\t1.0\r\n510\t0.5\r\n", 0, {{500, 1.0}}},
        // Read as metres, 505 nm lies the half step from 500 nm: the first point that matches takes it.
        {L"400\t0.0\r5.05e-07\t1.0\r", 0, {{500, 1.0}}},
        {L"400\t0.0\r498\t1.0\r503\t0.5\r", 0, {{500, 0.75}}},
        {L"500\t0.7\r510\t0.7\r", 0, {}},
        {L"", 0, {}},
        // Values without wavelengths fill the points in order.
        {L"0\r1\r0.5\r", 1, {{310, 1.0}, {320, 0.5}}},
    };
    CStain& stain = *Stain(L"paste", false);
    for (const Case& c : cases) {
        // A value at 330 nm, which no case expects. It must be gone after each paste, even of an
        // empty text, so old points are cleared and not merged.
        stain.GetEmissionSpectrum()[3].value = 0.9;
        ApplyStainSpectrumText(stain, c.text, c.lineKind);
        EXPECT_EQ(NonZero(stain), c.expected) << QString::fromWCharArray(c.text).toStdString();
        EXPECT_EQ(stain.GetEmissionSpectrum().GetSize(), 51);
    }
}

TEST_F(StainDialogTest, TheClipboardsTextGoesToTheSelectedStain) {
    auto dialog = Open();
    CStain* alexa = dialog->GetSelectedStain();
    ASSERT_NE(alexa, nullptr);
    std::vector<BYTE> clipboard;
    // Replaces the clipboard with functions that use the local bytes by reference, so it has to be
    // taken out again before this test returns.
    platform::SetClipboardBackend(
        {[&](const std::wstring&, const std::vector<BYTE>& bytes) { return clipboard = bytes, true; },
         [&](const std::wstring& format) -> std::optional<std::vector<BYTE>> {
             if (format != L"text/plain")
                 return std::nullopt;
             return clipboard;
         }});
    const std::string text = "600\t2\n610\t4\n";
    clipboard.assign(text.begin(), text.end());
    dialog->PasteSpectrum();
    platform::SetClipboardBackend({});
    // 2 and 4 are scaled to 0 and 1, so only 610 nm is left.
    EXPECT_EQ(NonZero(*alexa), (std::map<LONG, double>{{610, 1.0}}));
    // Grid row 1 is the first point, so row 32 is index 31: 300 + 31 * 10 = 610 nm.
    EXPECT_EQ(dialog->GetGrid().item(32, 1)->text(), " 1.000");
}

TEST_F(StainDialogTest, ATypedValueIsClampedIntoZeroToOne) {
    auto dialog = Open();
    CStain* alexa = dialog->GetSelectedStain();
    struct Case {
        int column;
        const char* typed;
        double value;
        LONG wavelength;
    };
    // The cases build on each other in the same stain. The last one edits the wavelength, rounded
    // from 301.6 to 302, and expects the 0.25 that the case before it left as the value.
    for (const Case& c : {Case{1, "1.5", 1.0, 300}, Case{1, "-0.5", 0.0, 300}, Case{1, "0.25", 0.25, 300},
                          Case{0, "301.6", 0.25, 302}}) {
        dialog->GetGrid().setCurrentCell(1, c.column);
        dialog->BeginCellEdit(L' ');
        ASSERT_TRUE(dialog->IsEditing());
        // Replaces the whole text of the cell editor, including whatever the key that opened it
        // put there.
        dialog->GetCellEdit().setText(c.typed);
        dialog->CommitCellEdit();
        EXPECT_FALSE(dialog->GetCellEdit().isVisible());
        EXPECT_DOUBLE_EQ(alexa->GetEmissionSpectrum()[0].value, c.value) << c.typed;
        EXPECT_EQ(alexa->GetEmissionSpectrum()[0].position, c.wavelength) << c.typed;
    }
}

TEST_F(StainDialogTest, DeleteAsksFirstAndOkAnnounces) {
    // Subscribed before the dialog opens, so a count of 0 after No also shows that opening
    // announces nothing.
    StainsChanged changes;
    auto dialog = Open();
    boxes.Answer(IDNO);
    dialog->OnDelete();
    EXPECT_EQ(boxes.Shown().at(0).text, L"Do you really want to delete selected stain ?");
    EXPECT_EQ(changes.count, 0);
    EXPECT_EQ(Listed(*dialog).size(), 2);
    boxes.Answer(IDYES);
    dialog->OnDelete();
    // Deleting announces at once, without waiting for OK.
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(Listed(*dialog), (QStringList{"MCHERRY"}));
    CStainArray stains;
    GetStains(stains);
    // Counts the stains in the tree, where the read-only one is included although the dialog does
    // not list it.
    EXPECT_EQ(stains.size(), 2u) << "the read-only one and mCherry";
    dialog->accept();
    EXPECT_EQ(dialog->result(), IDOK);
    // OK adds an announcement of its own to the one from the deletion.
    EXPECT_EQ(changes.count, 2);
}

} // namespace
