// The small dialogs, each run as its opener runs it and driven in its window.

#include "controls/exchange/DialogExchanger.h"
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/LogicalDevice.h"
#include "devices/framework/PhysicalDevice.h"
#include "dialogs/BarDialogs.h"
#include "dialogs/DlgAVIFrameRate.h"
#include "dialogs/DlgAbout.h"
#include "dialogs/DlgTraceControl.h"
#include "dialogs/PanelDialogs.h"
#include "dialogs/StartDialogs.h"
#include "dialogs/TextDialogs.h"
#include "dialogs/ValueDialogs.h"
#include "dialogs/tests/DialogTest.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/WindowMessage.h"
#include "platform/testing/HookRecorders.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>

// Device classes of both layers, registered in an order that is not alphabetical.
class CZTestStage : public CPhysicalDevice {
    DECLARE_SERIAL(CZTestStage)
};
// Gives the class its runtime class under the name CZTestStage, the name by which the table of
// test classes refers to it.
IMPLEMENT_SERIAL(CZTestStage, CPhysicalDevice, 1)
class CMTestShutter : public CLogicalDevice {
    DECLARE_SERIAL(CMTestShutter)
};
IMPLEMENT_SERIAL(CMTestShutter, CLogicalDevice, 1)
class CATestLamp : public CPhysicalDevice {
    DECLARE_SERIAL(CATestLamp)
};
IMPLEMENT_SERIAL(CATestLamp, CPhysicalDevice, 1)

namespace {

// The names must be spelled like the classes above. The order Z, M, A makes a sorted list differ
// from the registered one.
constexpr SDeviceClassEntry kTestClasses[] = {{"CZTestStage", 1}, {"CMTestShutter", 1}, {"CATestLamp", 1}};

// Gives the rows as shown, in order. If the control is missing or not a list, the result is empty,
// so an empty result alone does not prove that the list is there.
QStringList ListEntries(const QDialog& dialog) {
    QStringList entries;
    const auto* list = qobject_cast<QListWidget*>(GetDlgItem(dialog, CDlgDeviceSelection::kItemList));
    for (int row = 0; list != nullptr && row < list->count(); ++row)
        entries << list->item(row)->text();
    return entries;
}

// Serves radio buttons and check boxes alike, through their common base. The id must belong to a
// button, since the cast is not checked for null.
bool IsChecked(const QDialog& dialog, UINT id) {
    return qobject_cast<QAbstractButton*>(GetDlgItem(dialog, id))->isChecked();
}

class SmallDialogsTest : public DialogTest {};

// Goes through a table of cases: each makes its dialog, is driven by its queued steps, and is then
// checked for its result and for the message boxes that appeared.
TEST_F(SmallDialogsTest, EachDialogAsItsOpenerRunsIt) {
    // Declared ahead of the cases because the device selection is given a pointer to it, so it
    // must live as long as any dialog that is run.
    const CRuntimeClasses testRegistry(kTestClasses);
    // One character more than the 64 a bar's caption may have.
    const QString longCaption(65, QLatin1Char('c'));
    // One more than the 30 of a template name; its first 30 characters serve as the longest name
    // that is taken.
    const QString longName(31, QLatin1Char('n'));
    struct Case {
        const char* name;
        // Makes the dialog as its opener does, runs it and checks what the opener reads.
        std::function<int()> run;
        // One step for each dialog that run opens, in the order in which they open.
        std::vector<Driver::Step> steps;
        // What the last dialog opened by run returns.
        int result;
        // The texts of the boxes this case alone must raise, in order. An empty list means that
        // none may appear.
        std::vector<std::wstring> boxes;
    };
    const Case cases[] = {
        {"a typed frame rate counts also after Cancel",
         [] {
             // The rate is static and outlives the dialog, so it is set here to give the field a
             // known start and can still be read after the dialog is gone.
             CDialog_AVIFrameRate::SetFrameRate(5);
             CDialog_AVIFrameRate dialog;
             const int result = dialog.DoModal();
             // The typed 7.6 is rounded to the whole rate 8, and Cancel does not bring back the 5.
             EXPECT_EQ(CDialog_AVIFrameRate::GetFrameRate(), 8);
             return result;
         },
         {[](QDialog& dialog) {
             EXPECT_EQ(Driver::Text(dialog, CDialog_AVIFrameRate::kItemRate), "5");
             // The timer messages are sent by hand, so the value is committed before Cancel
             // without waiting for real time to pass.
             Driver::Type(dialog, CDialog_AVIFrameRate::kItemRate, "7.6");
             // The exchanger's idle ticks commit the typed value.
             for (int tick = 0; tick < 12; ++tick)
                 SendMessage(&dialog, WM_TIMER, WPARAM(CLDialogExchanger::kTimerId), 0);
             Driver::Click(dialog, IDCANCEL);
         }},
         IDCANCEL,
         {}},
        {"a new bar's caption that differs only in case is refused",
         [] {
             // The opener supplies the test for a taken name, and true means refused. Ignoring
             // case, "toolbar 1" equals "Toolbar 1", while "Toolbar 8" passes.
             CDlgButtonBarCaption dialog(
                 [](const CString& caption) { return caption.CompareNoCase(L"Toolbar 1") == 0; });
             dialog.SetText(L"Toolbar 7");
             return dialog.DoModal();
         },
         {[](QDialog& dialog) {
             EXPECT_EQ(Driver::Text(dialog, CDlgButtonBarCaption::kItemCaption), "Toolbar 7");
             Driver::Type(dialog, CDlgButtonBarCaption::kItemCaption, "toolbar 1");
             Driver::Click(dialog, IDOK);
             // The first OK only raised the box; the dialog stays open for another name, and the
             // second OK closes it.
             EXPECT_TRUE(dialog.isVisible());
             Driver::Type(dialog, CDlgButtonBarCaption::kItemCaption, "Toolbar 8");
             Driver::Click(dialog, IDOK);
         }},
         IDOK,
         {L"Cannot use this name.\nA toolbar with the name you specified already exists."}},
        {"a renamed bar's caption of 65 characters is refused",
         [] {
             CDlgChangeButtonBarCaption dialog;
             dialog.SetText(L"Toolbar 1");
             const int result = dialog.DoModal();
             // The refused caption does not reach the text, which is still the one set before the
             // run.
             EXPECT_EQ(dialog.GetText(), CString(L"Toolbar 1"));
             return result;
         },
         {[&](QDialog& dialog) {
             Driver::Type(dialog, CDlgChangeButtonBarCaption::kItemCaption, longCaption);
             Driver::Click(dialog, IDOK);
             // The step ends with the dialog still open and never clicks Cancel; the run is
             // nevertheless expected to end with IDCANCEL.
             EXPECT_TRUE(dialog.isVisible());
         }},
         IDCANCEL,
         {L"Please enter no more than 64 characters."}},
        {"a template name of 31 characters is refused, one of 30 taken",
         [] {
             CDlgTemplateName dialog;
             dialog.SetCaption(L"Save Control Panel Template");
             dialog.SetText(L"ControlPanelTemplate");
             const int result = dialog.DoModal();
             // Exactly the 30 characters typed the second time, so the limit itself is allowed and
             // nothing is cut off.
             EXPECT_EQ(dialog.GetText(), CString(std::wstring(30, L'n').c_str()));
             return result;
         },
         {[&](QDialog& dialog) {
             EXPECT_EQ(dialog.windowTitle(), "Save Control Panel Template");
             EXPECT_EQ(Driver::Text(dialog, CDlgTemplateName::kItemLabel), "Name:");
             Driver::Type(dialog, CDlgTemplateName::kItemName, longName);
             Driver::Click(dialog, IDOK);
             EXPECT_TRUE(dialog.isVisible());
             Driver::Type(dialog, CDlgTemplateName::kItemName, longName.left(30));
             Driver::Click(dialog, IDOK);
         }},
         IDOK,
         {L"Please enter no more than 30 characters."}},
        {"device selection without a layer, then the physical classes sorted",
         [&] {
             CDlgDeviceSelection dialog(nullptr, &testRegistry);
             const int result = dialog.DoModal();
             // The list shows class names without their leading C, but the opener gets the full
             // name: choosing "ZTestStage" returns "CZTestStage".
             EXPECT_EQ(dialog.GetSelectedClassName(), CString(L"CZTestStage"));
             return result;
         },
         {[](QDialog& dialog) {
             // Neither layer is preset, so there is nothing to list and OK has nothing to return.
             EXPECT_FALSE(IsChecked(dialog, CDlgDeviceSelection::kItemLogical));
             EXPECT_FALSE(IsChecked(dialog, CDlgDeviceSelection::kItemPhysical));
             EXPECT_TRUE(ListEntries(dialog).isEmpty());
             Driver::Click(dialog, IDOK);
             // OK is refused without a message: this case expects no boxes.
             EXPECT_TRUE(dialog.isVisible()) << "nothing chosen";
             Driver::Click(dialog, CDlgDeviceSelection::kItemLogical);
             EXPECT_EQ(ListEntries(dialog), QStringList{"MTestShutter"});
             // Changing the layer replaces the list instead of adding to it: the logical class is
             // gone, and the two physical ones are sorted although Z was registered before A.
             Driver::Click(dialog, CDlgDeviceSelection::kItemPhysical);
             EXPECT_EQ(ListEntries(dialog), (QStringList{"ATestLamp", "ZTestStage"}));
             Driver::Click(dialog, IDOK);
             EXPECT_TRUE(dialog.isVisible()) << "a layer but no class";
             // On a list, typing selects the entry with this text.
             Driver::Type(dialog, CDlgDeviceSelection::kItemList, "ZTestStage");
             Driver::Click(dialog, IDOK);
         }},
         IDOK,
         {}},
        {"selectivity rounds to the nearest step, and below the minimum to the minimum",
         [] {
             DlgPanelSelectivity dialog;
             // The value shown is steps times this factor. The 4 steps set below read 2.00, the
             // maximum of 20 reads 10.00 and the minimum of 2 reads 1.00.
             dialog.SetFactor(0.5);
             dialog.SetMinimumSteps(2);
             dialog.SetMaximumSteps(20);
             dialog.SetUnit(L"um");
             dialog.SetSteps(4);
             const int result = dialog.DoModal();
             // The steps of the last calculation, which was raised to the minimum, not the 4 set
             // at first.
             EXPECT_EQ(dialog.GetSteps(), 2);
             return result;
         },
         {[](QDialog& dialog) {
             EXPECT_EQ(Driver::Text(dialog, DlgPanelSelectivity::kItemValue), "2.00");
             EXPECT_EQ(Driver::Text(dialog, DlgPanelSelectivity::kItemMaximum), "10.00");
             EXPECT_EQ(Driver::Text(dialog, DlgPanelSelectivity::kItemUnitValue), "um per turn");
             // 3.3 / 0.5 = 6.6, which rounds to 7 steps, and 7 * 0.5 gives the 3.50 shown after
             // the calculation.
             Driver::Type(dialog, DlgPanelSelectivity::kItemValue, "3.3");
             // After an edit the OK button calculates instead of closing, so the user sees the
             // rounded value before accepting it.
             EXPECT_EQ(qobject_cast<QPushButton*>(GetDlgItem(dialog, IDOK))->text(), "Calculate");
             Driver::Click(dialog, IDOK);
             EXPECT_EQ(Driver::Text(dialog, DlgPanelSelectivity::kItemValue), "3.50") << "7 steps";
             EXPECT_EQ(Driver::Text(dialog, DlgPanelSelectivity::kItemSteps), "7");
             // 0.2 / 0.5 = 0.4 would round to 0 steps; the minimum of 2 steps applies instead, and
             // 2 * 0.5 = 1.00.
             Driver::Type(dialog, DlgPanelSelectivity::kItemValue, "0.2");
             Driver::Click(dialog, IDOK);
             EXPECT_EQ(Driver::Text(dialog, DlgPanelSelectivity::kItemValue), "1.00") << "the minimum";
             // Nothing has been edited since the calculation, so this click closes the dialog.
             Driver::Click(dialog, IDOK);
         }},
         IDOK,
         {}},
        {"slice 0 and one above the count are refused and put back",
         [] {
             CDlgSelectASlice dialog;
             dialog.SetCentre(300, 200);
             dialog.SetSliceCount(5);
             // The slice is counted from 0 here and from 1 in the dialog, so 2 appears as 3.
             dialog.SetCurrentSlice(2);
             return dialog.DoModal();
         },
         {[](QDialog& dialog) {
             // A tolerance of two pixels in all, since the centre of a window with an even width
             // or height falls between pixels.
             EXPECT_LE((dialog.frameGeometry().center() - QPoint(300, 200)).manhattanLength(), 2);
             EXPECT_EQ(Driver::Text(dialog, CDlgSelectASlice::kItemCount), "5");
             // With five slices the field takes 1 to 5, so these are the nearest numbers outside.
             // Each raises its own box and the field returns to 3.
             for (const char* number : {"0", "6"}) {
                 Driver::Type(dialog, CDlgSelectASlice::kItemNumber, number);
                 Driver::Click(dialog, CDlgSelectASlice::kItemApply);
                 EXPECT_EQ(Driver::Text(dialog, CDlgSelectASlice::kItemNumber), "3") << number;
             }
             Screenshot(dialog, "slice.png");
             Driver::Click(dialog, IDOK);
         }},
         IDOK,
         {L"Value out of range.", L"Value out of range."}},
        {"trace control: the flags follow the clicks, also before Cancel",
         [] {
             CDlgTraceControl dialog;
             // The only flag set before the run, so its box must be the only one checked when the
             // dialog opens.
             dialog.scanner = true;
             const int result = dialog.DoModal();
             EXPECT_TRUE(dialog.scanner);
             // Two clicks cancel each other out, while the single click on the memory manager
             // stays in effect although the dialog is cancelled.
             EXPECT_FALSE(dialog.display3D) << "clicked twice";
             EXPECT_TRUE(dialog.memoryManager);
             EXPECT_FALSE(dialog.commandLogic);
             return result;
         },
         {[](QDialog& dialog) {
             for (const UINT id : {CDlgTraceControl::kItemCommandLogic, CDlgTraceControl::kItemUserInterface,
                                   CDlgTraceControl::kItemApplicationLogic, CDlgTraceControl::kItem3D,
                                   CDlgTraceControl::kItemMemoryManager})
                 EXPECT_FALSE(IsChecked(dialog, id)) << id;
             EXPECT_TRUE(IsChecked(dialog, CDlgTraceControl::kItemScanner));
             Driver::Click(dialog, CDlgTraceControl::kItem3D);
             Driver::Click(dialog, CDlgTraceControl::kItem3D);
             Driver::Click(dialog, CDlgTraceControl::kItemMemoryManager);
             Driver::Click(dialog, IDCANCEL);
         }},
         IDCANCEL,
         {}},
        {"the bleach point takes an empty name, the bar to remove is named",
         [] {
             CDlgEditBleachPoint rename;
             rename.SetText(L"Point 1");
             // This case opens two dialogs. The first one's result is checked here because the
             // table compares only the last.
             EXPECT_EQ(rename.DoModal(), IDOK);
             EXPECT_TRUE(rename.GetText().IsEmpty());
             CDlgDeleteButtonBar remove;
             remove.SetBarName(L"Toolbar 3");
             return remove.DoModal();
         },
         {[](QDialog& dialog) {
              Driver::Type(dialog, CDlgEditBleachPoint::kItemName, "");
              Driver::Click(dialog, IDOK);
          },
          [](QDialog& dialog) {
              EXPECT_EQ(Driver::Text(dialog, CDlgDeleteButtonBar::kItemBarName), "Toolbar 3");
              EXPECT_EQ(qobject_cast<QPushButton*>(GetDlgItem(dialog, IDOK))->text(), "Yes");
              Driver::Click(dialog, IDOK);
          }},
         IDOK,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder keeps every box: this case's come after the earlier ones.
        const size_t before = boxes.Shown().size();
        // All steps are queued before run, since the dialogs block inside it and take them one
        // after another.
        for (const Driver::Step& step : c.steps)
            driver.Next(step);
        EXPECT_EQ(c.run(), c.result);
        const std::vector<std::wstring> all = BoxTexts();
        // Only the boxes from index before onwards are compared. If earlier cases raised 2 boxes,
        // the comparison starts at the third.
        EXPECT_EQ(std::vector<std::wstring>(all.begin() + long(before), all.end()), c.boxes);
    }
}

TEST_F(SmallDialogsTest, TheAboutBoxNamesTheProductAndVersionAndPlaysItsSound) {
    // Created before the dialog, so that a sound is recorded at whatever point the dialog plays
    // it.
    platform::testing::SoundRecorder sounds;
    CDlgAbout about(L"4.2.1");
    driver.Next([](QDialog& dialog) {
        EXPECT_EQ(Driver::Text(dialog, CDlgAbout::kItemProduct), "Quorvel Lite");
        EXPECT_EQ(Driver::Text(dialog, CDlgAbout::kItemVersion), "Version: 4.2.1");
        Screenshot(dialog, "about.png");
        Driver::Click(dialog, IDOK);
    });
    EXPECT_EQ(about.DoModal(), IDOK);
    const auto played = sounds.Seen();
    // Exactly one sound, and the test stops otherwise, since the next lines read the first entry.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].path, L"Taunt009.wav");
    EXPECT_TRUE(played[0].async);
}

// Runs the same dialog object twice, first with Cancel and then with OK, to show which texts
// survive each.
TEST_F(SmallDialogsTest, TheLegendInfoKeepsItsTextsUntilOKAndCutsNone) {
    CDlgLegendInfo dialog;
    CDlgLegendInfo::Texts texts;
    // Every field gets its own number, so a text shown in the wrong field would be noticed: field
    // 7 must read "Text 7".
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = CString((L"Text " + std::to_wstring(i)).c_str());
    dialog.SetTexts(texts);
    driver.Next([](QDialog& shown) {
        EXPECT_EQ(Driver::Text(shown, CDlgLegendInfo::kFirstItem + 7), "Text 7");
        Driver::Type(shown, CDlgLegendInfo::kFirstItem, "Dr. Who");
        Driver::Click(shown, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // The name typed before Cancel is dropped, and the second run starts from the original texts.
    EXPECT_EQ(dialog.GetTexts()[0], CString(L"Text 0"));
    driver.Next([](QDialog& shown) {
        // One character over the limit of 70. The text is refused as a whole rather than
        // shortened, and the dialog stays open for a shorter one.
        Driver::Type(shown, CDlgLegendInfo::kFirstItem + 1, QString(71, QLatin1Char('i')));
        Driver::Click(shown, IDOK);
        EXPECT_TRUE(shown.isVisible());
        Driver::Type(shown, CDlgLegendInfo::kFirstItem + 1, "Institute");
        Driver::Click(shown, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetTexts()[1], CString(L"Institute"));
    // After OK the object holds both versions: the new text, and the one from before the edit.
    EXPECT_EQ(dialog.GetKeptTexts()[1], CString(L"Text 1"));
    // A single box over both runs: neither Cancel nor the short text raised one.
    EXPECT_EQ(BoxTexts(), std::vector<std::wstring>{L"Please enter no more than 70 characters."});
}

TEST_F(SmallDialogsTest, TheCommandLineUsageListsTheOptionsInOrder) {
    std::vector<std::wstring> options;
    // The rows are available without a dialog, so their order is checked before one is opened.
    for (const auto& row : CDlgCommandLineParameterUsage::Rows())
        options.push_back(row.option);
    // The first row has an empty option. The comparison covers order and spelling, so adding or
    // moving an option means changing this list too.
    EXPECT_EQ(options, (std::vector<std::wstring>{L"", L"-Help, -?", L"-RegisterServer", L"-UnregisterServer",
                                                  L"-M:<filename>", L"-Service", L"-N", L"-L:<image.xvk>"}));
    CDlgCommandLineParameterUsage usage;
    driver.Next([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Ostrel Command Line Usage");
        Driver::Click(dialog, IDOK);
    });
    EXPECT_EQ(usage.DoModal(), IDOK);
}

} // namespace
