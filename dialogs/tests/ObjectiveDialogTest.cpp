// The objectives window on a stand tree, opened by its id as the main frame opens it, and the add and
// edit dialogs it runs.

#include "automation/hardware/ModelMicroscope.h"
#include "controls/pictures/ObjectiveCards.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/Objective.h"
#include "devices/logical/Turret.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgObjective.h"
#include "dialogs/ObjectiveDialogs.h"
#include "dialogs/tests/StandTreeFixture.h"
#include "foundation/LSubscriber.h"
#include "foundation/gui/ControlId.h"
#include "platform/dc/WindowHandles.h"
#include "workspace/core/MessageBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

QPoint Centre(const QRect& rect) {
    return rect.center();
}

// Refuses every new objective configuration, as a scan that cannot take the magnification does.
class RefusingSubscriber : public CLSubscriber {
public:
    // The subscription is bound to the object's lifetime, so a test limits the refusal by the
    // block that holds the object. The exception thrown in OnMessage reaches the close command,
    // which answers it with a message box.
    RefusingSubscriber() { Subscribe(typeid(TM_HW_Objective), kSubscribeDirect); }
    ~RefusingSubscriber() override { Unsubscribe(typeid(TM_HW_Objective)); }
    void OnMessage(CLSubscriptive*) override { throw std::runtime_error("refused"); }
};

// Counts the announcements of TM_HW_Objective made while it lives. Created right before the
// command under test, it leaves out whatever earlier steps announced.
class CountingSubscriber : public CLSubscriber {
public:
    CountingSubscriber() { Subscribe(typeid(TM_HW_Objective), kSubscribeDirect); }
    ~CountingSubscriber() override { Unsubscribe(typeid(TM_HW_Objective)); }
    void OnMessage(CLSubscriptive*) override { ++count; }
    int count = 0;
};

// Holds the one window under test. A test usually calls StartMicroscope first, so that there is a
// turret, then Open, and then works through the window's controls or OnCommand. Menus and modal
// dialogs block their caller, so their answers are queued before the action that raises them. What
// the window did is read back from the turret, the recorded driver calls and the boxes.
class ObjectiveDialogTest : public StandTreeFixture {
protected:
    void SetUp() override {
        StandTreeFixture::SetUp();
        // Open creates the window by its id alone, so the makers must be registered before any
        // test body runs.
        RegisterDialogMakers();
    }
    void TearDown() override {
        // The window follows the turret, so it goes before the base fixture takes its parts down.
        // The pointer is null when the window never opened or is already destroyed, and deleting
        // null does nothing.
        delete window;
        StandTreeFixture::TearDown();
    }
    // Opens the window as the main frame does.
    CDlgObjective* Open() {
        // The platform returns a handle, which is turned back into the widget and cast to the
        // dialog's type. When no window comes up the result is null, so tests assert on it before
        // they touch the window.
        const HWND handle = platform::CreateModelessDialog(CDlgObjective::kId);
        window = dynamic_cast<CDlgObjective*>(platform::WidgetOf<QWidget>(handle));
        return window;
    }
    // Right-clicks the slot control of the objective, answering the menu with the command.
    std::vector<platform::MenuItem> ContextMenu(LONG number, UINT answer) {
        // The answer is queued first because the menu is raised and answered inside the click. The
        // number is the objective's position in the table, not its slot: number 2 sits in slot 3.
        // Callers that only want to read the entries pass 0.
        menuAnswers.push_back(answer);
        QTest::mouseClick(window->GetSlotControl(number), Qt::RightButton, {}, QPoint(20, 20));
        // The last recorded menu is the one this click raised. The command has already been
        // carried out by then, so check marks and greying show the state before it.
        return menus.empty() ? std::vector<platform::MenuItem>() : menus.back();
    }
    // Takes the top level only: separators are dropped and submenus are not entered.
    static std::vector<std::wstring> Texts(const std::vector<platform::MenuItem>& menu) {
        std::vector<std::wstring> texts;
        for (const auto& item : menu)
            if (!(item.flags & platform::MF_SEPARATOR))
                texts.push_back(item.text);
        return texts;
    }
    // The result points into the vector passed in, so the caller keeps the menu in a local
    // variable for as long as it uses the item. Submenus are not searched, and a missing text
    // gives null.
    static const platform::MenuItem* Find(const std::vector<platform::MenuItem>& menu, const wchar_t* text) {
        for (const auto& item : menu)
            if (item.text == text)
                return &item;
        return nullptr;
    }

    // Becomes null by itself when the widget is destroyed, which keeps the delete in TearDown from
    // running twice on one window.
    QPointer<CDlgObjective> window;
};

TEST_F(ObjectiveDialogTest, SixSlotsShowTheirObjectivesCapsAndTheHint) {
    StartMicroscope();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(window->windowTitle(), "Objective");
    EXPECT_GE(window->width(), 940);
    // The turret array has an entry for each slot, empty ones included, while the table lists all
    // four objectives, mounted or not.
    ASSERT_EQ(window->GetTurretArray().size(), 6u);
    EXPECT_EQ(window->GetTableArray().size(), 4u);
    // Slots 1 and 3 hold the first two objectives, numbered by their table positions.
    ASSERT_NE(window->GetSlotControl(1), nullptr);
    // Slot controls are looked up by objective number, their places by slot. Objective 2 is
    // therefore expected at the rectangle of slot 3, and objective 3, which is not mounted, has no
    // control.
    ASSERT_NE(window->GetSlotControl(2), nullptr);
    EXPECT_EQ(window->GetSlotControl(1)->geometry(), CDlgObjective::SlotRect(1));
    EXPECT_EQ(window->GetSlotControl(2)->geometry(), CDlgObjective::SlotRect(3));
    EXPECT_EQ(window->GetSlotControl(3), nullptr);
    // The active slot counts from 0 while SlotRect counts from 1, so 0 here is the slot at
    // SlotRect(1).
    EXPECT_EQ(window->GetActiveSlot(), 0);
    ASSERT_NE(window->GetMarker(), nullptr);
    EXPECT_EQ(window->GetMarker()->geometry(), QRect(50, 180, 100, 16));
    EXPECT_NE(GetDlgItem(*window, CDlgObjective::kAdd), nullptr);

    const QImage picture = window->grab().toImage();
    // An empty slot's cap: the grey band on top, the word in white.
    const QRect cap = CDlgObjective::SlotRect(2).adjusted(10, 10, -10, -10);
    // The cap lies 10 pixels inside the slot's rectangle. The sample is 4 pixels in from its top
    // left corner, in the band and clear of the word.
    EXPECT_EQ(picture.pixelColor(cap.left() + 4, cap.top() + 4), QColor(0x80, 0x80, 0x80));
    // The hint is drawn in the lowest 30 pixels.
    bool hintDrawn = false;
    // One purely black pixel in the lowest 30 rows, between x 10 and 299, is enough; the wording
    // itself is not compared. Both loops end at the first hit.
    for (int x = 10; x < 300 && !hintDrawn; ++x)
        for (int y = window->height() - 30; y < window->height() && !hintDrawn; ++y)
            hintDrawn = picture.pixelColor(x, y) == QColor(Qt::black);
    EXPECT_TRUE(hintDrawn);
    Screenshot(*window, "objectives-window.png");
}

TEST_F(ObjectiveDialogTest, WithoutATurretTheWindowDoesNotOpenAndSaysWhy) {
    // The model never came up, so it has no stand and no turret.
    EXPECT_EQ(Open(), nullptr);
    // Exactly one box is expected, and only that it has a text, not which one.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_FALSE(boxes.Shown()[0].text.empty());
}

TEST_F(ObjectiveDialogTest, DragsPlaceTableObjectivesInSlotsAndTakeThemOut) {
    StartMicroscope();
    ASSERT_NE(Open(), nullptr);
    // A table objective dropped on slot 2 goes into the turret's second slot.
    window->BeginDragFromTable(3);
    // The drag is begun by call and ended by a release on the window, in the window's coordinates,
    // which are also those of SlotRect. Objective 3 is the PL FLUOR, which then stands between the
    // two already mounted.
    QTest::mouseRelease(window, Qt::LeftButton, {}, Centre(CDlgObjective::SlotRect(2)));
    EXPECT_EQ(TurretTypes(),
              (std::vector<std::wstring>{L"PL APO", L"PL FLUOR", L"N PLAN", L"", L"", L""}));
    EXPECT_NE(window->GetSlotControl(3), nullptr);
    EXPECT_TRUE(BoxTexts().empty());

    // One already mounted is refused, and a drop beside every slot does nothing.
    window->BeginDragFromTable(1);
    QTest::mouseRelease(window, Qt::LeftButton, {}, Centre(CDlgObjective::SlotRect(4)));
    window->BeginDragFromTable(4);
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(5, 5));
    // A single box for two drops shows that only the mounted objective was refused aloud; the drop
    // at (5, 5) passed silently.
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{L"Selected Objective is already present !"}));
    EXPECT_EQ(TurretTypes(),
              (std::vector<std::wstring>{L"PL APO", L"PL FLUOR", L"N PLAN", L"", L"", L""}));

    // A slot objective dragged onto the table leaves the turret.
    QTest::mousePress(window->GetSlotControl(2), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(window, Qt::LeftButton, {}, window->GetTableControl()->geometry().center());
    EXPECT_EQ(TurretTypes(),
              (std::vector<std::wstring>{L"PL APO", L"PL FLUOR", L"", L"", L"", L""}));
    EXPECT_EQ(window->GetSlotControl(2), nullptr);
}

TEST_F(ObjectiveDialogTest, ClosingAnnouncesTheConfigurationAndSavesTheTreeUnlessASubscriberRefuses) {
    StartMicroscope();
    const std::filesystem::path file = treeFile;
    // Removed beforehand, so that finding the file later proves that this close wrote it.
    std::filesystem::remove(file);
    ASSERT_NE(Open(), nullptr);
    {
        // The block ends the refusal before the second close, which has to succeed.
        const RefusingSubscriber refusing;
        window->OnCommand(CDlgObjective::kClose);
    }
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::wstring>{
                  L"The magnification of the active objective is not compatible with the currently "
                  L"selected scanner settings. Select another objective, scan format, zoom factor "
                  L"or scan mode."}));
    EXPECT_TRUE(window->isVisible());
    // The tree is saved in any case.
    EXPECT_TRUE(std::filesystem::exists(file));
    // Cleared once more so that the second close has to write the file anew.
    std::filesystem::remove(file);

    // The window still follows the turret.
    microscope->SelectObjectiveSlot(4, true);
    // SelectObjectiveSlot counts from 0, so 4 is the fifth slot and the marker must line up with
    // SlotRect(5). This shows that the refused close did not cut the window off from the turret.
    ASSERT_NE(window->GetMarker(), nullptr);
    EXPECT_EQ(window->GetMarker()->geometry().left(), CDlgObjective::SlotRect(5).left());

    // Created after the slot change above, so the count of 1 belongs to the close alone.
    const CountingSubscriber counting;
    window->OnCommand(CDlgObjective::kClose);
    EXPECT_EQ(counting.count, 1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(std::filesystem::exists(file));
    std::filesystem::remove(file);
}

TEST_F(ObjectiveDialogTest, TheApplicationsSaveOfTheTreeTakesThePlaceOfTheFilesOwn) {
    StartMicroscope();
    std::filesystem::remove(treeFile);
    int saved = 0;
    // The saver refers to a local counter and stays registered beyond the window. It is therefore
    // taken back with an empty function before the test ends, which also gives later tests the
    // file's own save again.
    SetHardwareTreeSaver([&saved] { ++saved; });
    ASSERT_NE(Open(), nullptr);
    window->OnCommand(CDlgObjective::kClose);
    SetHardwareTreeSaver({});
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(std::filesystem::exists(treeFile));
}

TEST_F(ObjectiveDialogTest, AStandKeepingItsDataShowsOnlyItsTurretReadOnly) {
    // The stand filled the mounted objectives from its own data.
    objectives[0]->SetStandData(true);
    // The flag was put on the first objective before the window opens. Objective 2 is held to it
    // as well: its drag below changes nothing.
    StartMicroscope();
    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(GetDlgItem(*window, CDlgObjective::kAdd), nullptr);
    EXPECT_NE(GetDlgItem(*window, CDlgObjective::kProperties), nullptr);
    // Only the two mounted objectives are listed, in slot order, so the N PLAN of slot 3 is the
    // second row.
    ASSERT_EQ(window->GetTableArray().size(), 2u);
    EXPECT_EQ(window->GetTableArray()[1]->GetType(), CString(L"N PLAN"));
    EXPECT_EQ(Texts(ContextMenu(1, 0)), (std::vector<std::wstring>{L"Properties", L"Activate Objective"}));

    // No drag out of a slot.
    QTest::mousePress(window->GetSlotControl(2), Qt::LeftButton, {}, QPoint(20, 20));
    // The same press and release that takes an objective out of an editable turret. Index 2 is
    // slot 3, which must still hold its objective.
    QTest::mouseRelease(window, Qt::LeftButton, {}, window->GetTableControl()->geometry().center());
    EXPECT_EQ(TurretTypes()[2], L"N PLAN");

    // The properties only show.
    dialogs.Next([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Objective Properties");
        EXPECT_FALSE(GetDlgItem(dialog, IDOK)->isVisible());
        EXPECT_EQ(qobject_cast<QPushButton*>(GetDlgItem(dialog, IDCANCEL))->text(), "Close");
        EXPECT_TRUE(
            qobject_cast<QLineEdit*>(GetDlgItem(dialog, CObjectiveFieldsDialog::kItemType))->isReadOnly());
        // The name is put together from type, magnification, aperture and immersion.
        EXPECT_EQ(Driver::Text(dialog, CDlgEditObjective::kItemName), "PL APO 63x 1.4 OIL");
        Driver::Click(dialog, IDCANCEL);
    });
    QTest::mouseDClick(window->GetSlotControl(1), Qt::LeftButton, {}, QPoint(20, 20));
    // The expectations above sit in a queued step and would not count if no dialog came up, so the
    // id of the last request is checked too.
    EXPECT_EQ(dialogs.Asked().back().id, CDlgEditObjective::kId);
}

TEST_F(ObjectiveDialogTest, TheFocusSettingsWorkOnTheStand) {
    StartMicroscope();
    ASSERT_NE(Open(), nullptr);
    // Returns the calls starting with SetFocusLowering since the last time and then empties the
    // whole log, other calls included. Each result therefore covers one action only, and a second
    // call without an action in between gives nothing.
    const auto homeCalls = [&] {
        std::vector<std::string> calls;
        for (const std::string& call : turretDriver->m_calls)
            if (call.rfind("SetFocusLowering", 0) == 0)
                calls.push_back(call);
        turretDriver->m_calls.clear();
        return calls;
    };
    // "Set relative": the upper threshold less the position, and a lower threshold above it comes down.
    zDriver->m_position = 40;
    zDriver->m_upper = 300;
    zDriver->m_lower = 280;
    // The result is dropped on purpose: this only clears what starting and opening have logged.
    homeCalls();
    ContextMenu(1, CDlgObjective::kHomeSetRelative);
    // 300 - 40 = 260 is sent for slot 1. The lower threshold of 280 lies above that and is pulled
    // down to 260, while the upper one stays at 300.
    EXPECT_EQ(homeCalls(), (std::vector<std::string>{"SetFocusLowering 260 1"}));
    EXPECT_EQ(zDriver->m_lower, 260);
    EXPECT_EQ(zDriver->m_upper, 300);

    // "Reset all": 0.005 converted for drive type 107, the fixed value for a type without a default.
    standDriver->m_type = 107;
    ContextMenu(1, CDlgObjective::kHomeResetAll);
    // For this drive type 0.005 becomes 50000, a factor of ten million. Only the first call, that
    // of slot 1, is compared.
    EXPECT_EQ(homeCalls().front(), "SetFocusLowering 50000 1");
    standDriver->m_type = 200;
    ContextMenu(1, CDlgObjective::kHomeResetAll);
    // Kept in a variable because reading the log empties it. There are six calls, one for each
    // slot, though four slots hold no objective; the last one carries slot 6.
    const std::vector<std::string> fallback = homeCalls();
    ASSERT_EQ(fallback.size(), 6u);
    EXPECT_EQ(fallback.back(), "SetFocusLowering 1400000 6");

    // "Set" of the parfocality stores the position for the objective's slot, counted from 1 at the stand.
    turretDriver->m_calls.clear();
    ContextMenu(1, CDlgObjective::kParfocalitySet);
    // The position is still 40, and the active slot 0 goes to the stand as 1. Other calls may
    // surround this one, so it is searched for.
    EXPECT_NE(std::find(turretDriver->m_calls.begin(), turretDriver->m_calls.end(), "SetParfocality 40 1"),
              turretDriver->m_calls.end());

    // A threshold below position 0 is refused.
    zDriver->m_position = -5;
    ContextMenu(1, CDlgObjective::kThresholdSetUpper);
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{L"Can\u00B4t set threshold (z-position < 0)."}));
    // Unchanged from the start of the test: the refused command must not write the threshold.
    EXPECT_EQ(zDriver->m_upper, 300);

    // The dip-in submenu checks the active slot's value (the driver answers 5) and sets the chosen one.
    const auto menu = ContextMenu(1, CDlgObjective::kDipIn15);
    const platform::MenuItem* dipIn = Find(menu, L"Dip In");
    ASSERT_NE(dipIn, nullptr);
    ASSERT_EQ(dipIn->subMenu.size(), 4u);
    EXPECT_TRUE(dipIn->subMenu[1].flags & platform::MF_CHECKED);
    EXPECT_FALSE(dipIn->subMenu[0].flags & platform::MF_CHECKED);
    EXPECT_NE(std::find(turretDriver->m_calls.begin(), turretDriver->m_calls.end(), "SetDipIn 1 15"),
              turretDriver->m_calls.end());
    // Outside the active slot "Set" of the home position is greyed.
    const std::vector<platform::MenuItem> outside = ContextMenu(2, 0);
    const platform::MenuItem* home = Find(outside, L"Home Position");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->subMenu[0].text, L"Set");
    EXPECT_TRUE(home->subMenu[0].flags & platform::MF_GRAYED);
}

TEST_F(ObjectiveDialogTest, TheEditDialogDerivesResolutionsAndColours) {
    struct Case {
        double aperture;
        const char* immersion;
        double xy;
        double xz;
    };
    // The expected axial value, rounded to one decimal. For aperture 0.8 and n = 1 the cosine is
    // 0.6, so 219.6 / 0.4 gives 549.0. An aperture above n has no arcsine and would give NaN,
    // which is why the dry case with 1.2 states 0.0 directly.
    const auto axial = [](double aperture, double n) {
        return std::trunc(0.45 * 488 / (n * (1 - std::cos(std::asin(aperture / n)))) * 10 + 0.5) / 10;
    };
    // The lateral values equal 0.4 * 488 / aperture to one decimal: 195.2 / 1.4 = 139.4. COMBI is
    // expected with index 1.0 at aperture 0.8 and with 1.33 at 1.2, and an aperture of 0 gives 0
    // for both instead of a division by zero.
    const Case cases[] = {
        {1.4, "OIL", 139.4, axial(1.4, 1.518)},
        {0.0, "OIL", 0.0, 0.0},
        {1.2, "DRY", 162.7, 0.0},
        {0.8, "COMBI", 244.0, axial(0.8, 1.0)},
        {1.2, "COMBI", 162.7, axial(1.2, 1.33)},
    };
    for (const Case& c : cases) {
        CDlgEditObjective dialog;
        dialog.SetCaption(L"Objective Properties");
        // None of the cases uses 0.5, so each typed aperture is a real change, the 0 included.
        dialog.Fields().numericalAperture = 0.5;
        dialogs.Next([&](QDialog& shown) {
            Driver::Type(shown, CObjectiveFieldsDialog::kItemImmersion, QString::fromLatin1(c.immersion));
            Driver::Type(shown, CObjectiveFieldsDialog::kItemAperture, QString::number(c.aperture));
            Driver::Click(shown, IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK) << c.aperture << c.immersion;
        EXPECT_DOUBLE_EQ(dialog.Fields().resolutionXY, c.xy) << c.aperture << c.immersion;
        EXPECT_DOUBLE_EQ(dialog.Fields().resolutionXZ, c.xz) << c.aperture << c.immersion;
    }
    struct Colour {
        const char* magnification;
        COLORREF expected;
    };
    for (const Colour& c :
         {Colour{"63", RGB(0, 0, 196)}, Colour{"100", RGB(255, 255, 255)}, Colour{"0.5", RGB(200, 0, 0)}}) {
        CDlgEditObjective dialog;
        dialogs.Next([&](QDialog& shown) {
            Driver::Type(shown, CObjectiveFieldsDialog::kItemMagnification,
                         QString::fromLatin1(c.magnification));
            // The colour is derived while the magnification is typed, so it is already in the
            // fields although the dialog is cancelled.
            Driver::Click(shown, IDCANCEL);
        });
        dialog.DoModal();
        EXPECT_EQ(dialog.Fields().colour, c.expected) << c.magnification;
    }
}

TEST_F(ObjectiveDialogTest, OKRefusesTooLongTextsAndNumbersOutOfRange) {
    struct Case {
        UINT item;
        QString text;
        std::wstring message;
    };
    // Each entry is just past its limit: 81 characters against 80, and 100000000 against 99999999.
    const Case cases[] = {
        {CObjectiveFieldsDialog::kItemDescription, QString(81, QLatin1Char('d')),
         L"Please enter no more than 80 characters."},
        {CObjectiveFieldsDialog::kItemOrderNumber, QStringLiteral("100000000"),
         L"Please enter an integer between 0 and 99999999."},
    };
    for (const Case& c : cases) {
        CDlgEditObjective dialog;
        dialogs.Next([&](QDialog& shown) {
            Driver::Type(shown, c.item, c.text);
            // The refused OK raises the box and leaves the dialog open, so the step needs Cancel
            // to end it, and DoModal answers IDCANCEL.
            Driver::Click(shown, IDOK);
            EXPECT_TRUE(shown.isVisible());
            Driver::Click(shown, IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        ASSERT_FALSE(boxes.Shown().empty());
        EXPECT_EQ(boxes.Shown().back().text, c.message);
    }
}

TEST_F(ObjectiveDialogTest, AddingAnObjectiveChecksOrderNumbersAndCreatesItInTheTree) {
    StartMicroscope();
    // Gives the order number 11507 a second holder besides objective 2. As the fifth objective it
    // also makes 6 the number that the dialog proposes.
    AddObjective(L"Fifth", 40, 1.25, L"OIL", 11507);
    ASSERT_NE(Open(), nullptr);
    dialogs.Next([&](QDialog& shown) {
        EXPECT_EQ(shown.windowTitle(), "Add Objective");
        EXPECT_EQ(Driver::Text(shown, CDlgAddObjective::kItemNumber), "6");
        Driver::Type(shown, CObjectiveFieldsDialog::kItemType, "First try");
        Driver::Type(shown, CObjectiveFieldsDialog::kItemOrderNumber, "11507");
        // The search reports each objective in the list with this number and empties the type
        // typed before.
        Driver::Click(shown, CDlgAddObjective::kItemSearch);
        EXPECT_EQ(Driver::Text(shown, CObjectiveFieldsDialog::kItemType), "");
        // Not in the data either.
        Driver::Type(shown, CObjectiveFieldsDialog::kItemOrderNumber, "4711");
        Driver::Click(shown, CDlgAddObjective::kItemSearch);
        Driver::Type(shown, CObjectiveFieldsDialog::kItemType, "PL APO");
        Driver::Type(shown, CObjectiveFieldsDialog::kItemMagnification, "63");
        Driver::Type(shown, CObjectiveFieldsDialog::kItemAperture, "1.4");
        Screenshot(shown, "add-objective.png");
        Driver::Click(shown, IDOK);
    });
    window->OnCommand(CDlgObjective::kAdd);
    EXPECT_EQ(BoxTexts(), (std::vector<std::wstring>{
                              L"The same order number was found in the list as objective number 2. ",
                              L"The same order number was found in the list as objective number 5. ",
                              L"No objective data found !"}));
    ASSERT_EQ(window->GetTableArray().size(), 6u);
    // The new objective is the last in the table. Its colour and resolution were never typed; they
    // follow from magnification 63 and aperture 1.4.
    const CObjective& added = *window->GetTableArray().back();
    EXPECT_EQ(added.GetType(), CString(L"PL APO"));
    EXPECT_EQ(added.GetID(), 6);
    EXPECT_EQ(added.GetColorRef(), RGB(0, 0, 196));
    // Rounded to one decimal before the comparison, since 195.2 / 1.4 is 139.428...
    EXPECT_DOUBLE_EQ(std::trunc(added.GetResolutionXY() * 10 + 0.5) / 10, 139.4);
}

TEST_F(ObjectiveDialogTest, PropertiesEditTheObjectiveAndItsSlot) {
    StartMicroscope();
    ASSERT_NE(Open(), nullptr);
    dialogs.Next([](QDialog& shown) {
        EXPECT_EQ(Driver::Text(shown, CDlgEditObjective::kItemNumber), "1");
        EXPECT_EQ(Driver::Text(shown, CObjectiveFieldsDialog::kItemMagnification), "63.00");
        Driver::Type(shown, CObjectiveFieldsDialog::kItemType, "Renamed");
        Screenshot(shown, "objective-properties.png");
        Driver::Click(shown, IDOK);
    });
    ContextMenu(1, CDlgObjective::kMenuProperties);
    // The edit reaches the very object the fixture holds, not just the table's text.
    EXPECT_EQ(objectives[0]->GetType(), CString(L"Renamed"));
    // Without a selected row the button asks for one.
    window->GetTableControl()->clearSelection();
    // No step is queued here, because a box is expected in place of a dialog.
    window->OnCommand(CDlgObjective::kProperties);
    EXPECT_EQ(BoxTexts().back(), L"Select an entry from the table first !");
}

} // namespace
