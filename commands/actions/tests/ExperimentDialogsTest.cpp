/*
 * Tests the bleach and time-lapse dialogs through the GUI actions that open them, on a simulated
 * instrument. A test sends a button notice, drains the GUI queue so that posted messages take
 * effect, then works the dialog's controls and checks the models, the notices sent and the files
 * written. The time-lapse fixture derives from the bleach one, because a lapse can open the bleach
 * dialog and wait for it. Message boxes and file dialogs are answered by recorders, so an answer
 * has to be set before the click that needs it.
 */
#include "commands/actions/ExperimentDialogActions.h"
#include "commands/core/CommandManager.h"

#include "automation/ModelApplication.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/cmd/FileCommands.h"
#include "commands/core/CommandLogic.h"
#include "commands/core/MainWindow.h"
#include "commands/core/ProgressView.h"
#include "dialogs/DlgBleach.h"
#include "dialogs/DlgTimeLapse.h"
#include "dialogs/TextDialogs.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/files/tests/AdapterTestSupport.h"
#include "jobs/Bleacher.h"
#include "jobs/JobMessages.h"
#include "jobs/MirellJobTimeLapseScan.h"
#include "jobs/ModelBleach.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/FileText.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/BleachPointFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;
using Driver = platform::testing::DialogDriver;

// The change codes of TM_SCN_RoiBleachModified that the bleach configuration publishes.
class CBleachChanges : public CLSubscriber {
public:
    // The destructor undoes this subscription, so a test can declare the object midway and record
    // just the changes that follow.
    CBleachChanges() { Subscribe(typeid(TM_SCN_RoiBleachModified), kSubscribeDirect); }
    ~CBleachChanges() override { Unsubscribe(typeid(TM_SCN_RoiBleachModified)); }
    void OnMessage(CLSubscriptive* message) override {
        // Messages with code 0 are dropped, so the expected lists in the tests hold the non-zero
        // codes alone.
        if (const LONG code = static_cast<TM_SCN_RoiBleachModified*>(message)->GetKind(); code != 0)
            codes.push_back(code);
    }
    std::vector<LONG> codes;
};

// The bleach dialog in the program's GUI-action table on the simulated instrument, opened through its
// action, with three bleach points loaded from a file.
class BleachDialogTest : public PanelsOnInstrumentTest {
protected:
    void SetUp() override {
        PanelsOnInstrumentTest::SetUp();
        // The last two arguments of each point are its duration and unit index: "a" lasts 1 ms,
        // "b" 2 s and "c" 3 min. They all differ, so a test can tell from a value which point it
        // came from.
        platform::testing::WriteFileText(Root() / "three.xml",
                                         BleachListXml(BleachPointXml("a", 25, 25, 1, 0) +
                                                       BleachPointXml("b", 50, 75, 2, 1) +
                                                       BleachPointXml("c", 75, 50, 3, 2)));
    }
    void TearDown() override {
        // The documents close while the dialogs may still ask the application root.
        app->CloseAllDocuments();
        // Delivers what closing the documents has posted while the bleacher and the instrument
        // still exist; both go in the lines below.
        queue->Drain();
        CBleacher::ReleaseInstance();
        PanelsOnInstrumentTest::TearDown();
    }

    CModelBleach& Model() { return *app->GetScanner()->GetBleachModel(); }
    void LoadThree() {
        ASSERT_TRUE(Model().LoadBleachFile(CString((Root() / "three.xml").c_str())));
        queue->Drain();
    }
    // Looks the action up in the dispatcher's table, so the tests reach the same object that the
    // button notices go to. The cast result is dereferenced unchecked: a missing table row would
    // crash here and not fail an expectation.
    CGuiActionBleach& Action() {
        const NMHDR notice{nullptr, kGuiActionBleach, 0};
        return *dynamic_cast<CGuiActionBleach*>(
            dispatcher.GetCommandManager()->FindAction(kGuiActionBleach, &notice));
    }
    // Latches the button and drains the queue before taking the dialog. The returned reference
    // stays good after the dialog is hidden, as the action keeps the object.
    CDlgBleach& Open() {
        Send(kGuiActionBleach, kButtonLatched);
        queue->Drain();
        return *Action().GetDialog();
    }
    template <class Widget> Widget& ItemOf(UINT id) { return *Item<Widget>(*Action().GetDialog(), id); }
    QListWidget& List() { return ItemOf<QListWidget>(CDlgBleach::kItemList); }
    // Adds the rows one by one to an empty selection. The last row given also becomes the current
    // one, so {0, 2} selects two rows and leaves row 2 as the caret.
    void Select(std::initializer_list<int> rows) {
        List().clearSelection();
        for (int row : rows) {
            List().setCurrentRow(row, QItemSelectionModel::Select);
        }
        queue->Drain();
    }
    void Click(UINT id) {
        ItemOf<QPushButton>(id).click();
        queue->Drain();
    }
    // The id set here is the key of the lookup, and the model fills in the rest. The call's result
    // is not checked, so pass an id taken from Ids().
    SBleachPointInfo Point(ULONG id) {
        SBleachPointInfo info;
        info.id = id;
        Model().GetBleachPoint(info);
        return info;
    }
    CBleachPointIdArray Ids() {
        CBleachPointIdArray ids;
        Model().GetBleachPointIds(ids);
        return ids;
    }
    std::vector<std::wstring> Names() {
        std::vector<std::wstring> names;
        for (ULONG id : Ids())
            names.push_back(Point(id).name.Str());
        return names;
    }
    bool Enabled(UINT id) { return GetDlgItem(*Action().GetDialog(), id)->isEnabled(); }

    platform::testing::MessageBoxRecorder boxes;
    platform::testing::DialogDriver driver;
};

// Opens the dialog by automation, closes it, opens it again by the button and closes it with its
// own OK. Both automation calls are expected to return S_FALSE even though they take effect, so
// the visible state is what shows that they worked.
TEST_F(BleachDialogTest, AutomationOpensAndClosesTheDialogAndItsOkHidesIt) {
    LoadThree();
    CComPtr<IDispatch> bleacher;
    ASSERT_EQ(Model().QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&bleacher)), S_OK);
    EXPECT_EQ(platform::com::testing::CallByName(bleacher.Get(), u"OpenDialog", DISPATCH_METHOD, {}).hr,
              S_FALSE);
    queue->Drain();
    CDlgBleach* dialog = Action().GetDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "Bleach");
    EXPECT_EQ(dialog->pos(), QPoint(100, 170));
    EXPECT_EQ(ItemOf<QPushButton>(IDOK).text(), "Close");
    EXPECT_EQ(List().count(), 3);
    EXPECT_TRUE(dispatcher.IsChecked(kGuiActionBleach, nullptr));
    Driver::Screenshot(*dialog, COMMANDS_ACTIONS_ARTIFACT_DIR, "bleach-points.png");

    EXPECT_EQ(platform::com::testing::CallByName(bleacher.Get(), u"CloseDialog", DISPATCH_METHOD, {}).hr,
              S_FALSE);
    queue->Drain();
    EXPECT_FALSE(dialog->isVisible());
    Open();
    EXPECT_TRUE(dialog->isVisible());
    Click(IDOK);
    EXPECT_FALSE(dialog->isVisible());
    // OK also sends the close code under the dialog's own id, the way a window tells its action
    // that it has closed.
    EXPECT_EQ(router->notices.back(),
              (std::pair<UINT, UINT>{CDlgBleach::kNotifyId, CDlgBleach::kClosedCode}));
    // Hiding keeps the object: the pointer taken at the first opening is still the action's
    // dialog.
    EXPECT_EQ(Action().GetDialog(), dialog);
}

TEST_F(BleachDialogTest, WithoutPointsThePointsGroupIsDisabled) {
    Open();
    for (UINT id :
         {CDlgBleach::kItemList, CDlgBleach::kItemDefine, CDlgBleach::kItemRemove, CDlgBleach::kItemSelectAll,
          CDlgBleach::kItemSave, CDlgBleach::kItemDuration, CDlgBleach::kItemUnit, CDlgBleach::kItemRecall})
        EXPECT_FALSE(Enabled(id)) << id;
    // Load follows its own group: no image is shown.
    EXPECT_FALSE(Enabled(CDlgBleach::kItemLoad));
    EXPECT_TRUE(boxes.Shown().empty());
}

// Selects the first and last of three points and changes both at once. The unselected middle point
// is read back each time and must keep its 2 seconds.
TEST_F(BleachDialogTest, SeveralSelectedPointsTakeTheDurationAndUnitTogether) {
    LoadThree();
    Open();
    Select({0, 2});
    EXPECT_TRUE(Enabled(CDlgBleach::kItemList));
    EXPECT_FALSE(Enabled(CDlgBleach::kItemRecall));
    EXPECT_FALSE(ItemOf<QPushButton>(CDlgBleach::kItemDefine).isChecked());
    // The caret point's values are shown.
    EXPECT_EQ(List().currentRow(), 2);
    EXPECT_EQ(ItemOf<QLineEdit>(CDlgBleach::kItemDuration).text(), "3.0");
    EXPECT_EQ(ItemOf<QComboBox>(CDlgBleach::kItemUnit).currentText(), "min");

    // Typed, then left, as the operator does.
    auto& edit = ItemOf<QLineEdit>(CDlgBleach::kItemDuration);
    // setText alone does not count as operator input. The focus events stand for entering and
    // leaving the field, and the value is expected in the model after the second one.
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(&edit, &in);
    edit.setText("12.7");
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&edit, &out);
    queue->Drain();
    const CBleachPointIdArray ids = Ids();
    // Durations are whole numbers: the typed 12.7 arrives as 12, with the fraction cut off and not
    // rounded to 13.
    EXPECT_EQ(Point(ids[0]).duration, 12);
    EXPECT_EQ(Point(ids[1]).duration, 2);
    EXPECT_EQ(Point(ids[2]).duration, 12);

    auto& unit = ItemOf<QComboBox>(CDlgBleach::kItemUnit);
    unit.setCurrentIndex(3);
    // Qt sends activated when a user picks an entry but not when setCurrentIndex is called from
    // code, so the test sends it by hand.
    emit unit.activated(3);
    queue->Drain();
    EXPECT_EQ(Point(ids[0]).unit, eHour);
    EXPECT_EQ(Point(ids[1]).unit, eSecond);
    EXPECT_EQ(Point(ids[2]).unit, eHour);

    // A unit outside the list shows the first one.
    SBleachPointInfo odd = Point(ids[1]);
    // Stored straight into the model, since the combo box offers no such entry. The dialog then
    // falls back to "ms", the entry at index 0.
    odd.unit = 7;
    Model().SetBleachPoint(odd);
    Select({1});
    EXPECT_EQ(unit.currentText(), "ms");
}

// Follows one point through two clicks on the define button. The first stores its settings and
// enables Recall; the second, made while the button is checked, must not take the definition away.
TEST_F(BleachDialogTest, DefineStoresSettingsOnlyWhenCheckedAndEnablesRecall) {
    LoadThree();
    Open();
    Select({1});
    EXPECT_FALSE(Enabled(CDlgBleach::kItemRecall));
    Click(CDlgBleach::kItemDefine);
    const CBleachPointIdArray ids = Ids();
    EXPECT_TRUE(Model().IsBleachPointDefined(ids[1]));
    EXPECT_TRUE(Enabled(CDlgBleach::kItemRecall));
    EXPECT_TRUE(ItemOf<QPushButton>(CDlgBleach::kItemDefine).isChecked());
    Click(CDlgBleach::kItemRecall);

    Click(CDlgBleach::kItemDefine);
    EXPECT_TRUE(Model().IsBleachPointDefined(ids[1]));
    // The first point was not selected, so it must have stayed undefined throughout.
    EXPECT_FALSE(Model().IsBleachPointDefined(ids[0]));
}

// Removes a single point, first refusing the warning and then accepting it, and afterwards removes
// the remaining two in one go. The refused attempt must leave the three points as they were.
TEST_F(BleachDialogTest, RemoveTakesTheSelectedPointsOrAllAtOnceAfterTheQuestion) {
    LoadThree();
    Open();
    Select({1});
    boxes.Answer(IDCANCEL);
    Click(CDlgBleach::kItemRemove);
    EXPECT_EQ(Names().size(), 3u);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, CDlgBleach::kLostText);
    EXPECT_EQ(boxes.Shown()[0].caption, L"Warning");

    boxes.Answer(IDOK);
    Click(CDlgBleach::kItemRemove);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"a", L"c"}));
    EXPECT_EQ(List().count(), 2);

    // Subscribed after the single removal, so the codes checked at the end come from Select All
    // and the last removal alone.
    CBleachChanges changes;
    Click(CDlgBleach::kItemSelectAll);
    boxes.Answer(IDOK);
    Click(CDlgBleach::kItemRemove);
    EXPECT_TRUE(Names().empty());
    // Removing both points publishes one code and not one per point; a loop over single removals
    // would make this list longer.
    EXPECT_EQ(List().count(), 0);
    // Select All's selection, then one removal of all.
    EXPECT_EQ(changes.codes, (std::vector<LONG>{5, 6}));
}

TEST_F(BleachDialogTest, RenamingStoresOnlyAChangedName) {
    LoadThree();
    Open();
    Select({0});
    CBleachChanges changes;
    const auto rename = [&](const QString& text) {
        // The handler has to be queued before the double-click, because the name dialog opens
        // while that signal is being handled and needs its operator ready.
        driver.Next([text](QDialog& dialog) {
            Driver::Type(dialog, CDlgEditBleachPoint::kItemName, text);
            Driver::Click(dialog, IDOK);
        });
        emit List().itemDoubleClicked(List().item(0));
        queue->Drain();
    };
    // Confirming the same name must publish nothing. "A" differs from "a" in case alone and still
    // counts as a change, published once as code 4.
    rename("a");
    EXPECT_TRUE(changes.codes.empty());
    rename("A");
    EXPECT_EQ(changes.codes, std::vector<LONG>{4});
    EXPECT_EQ(Names()[0], L"A");
    EXPECT_EQ(List().item(0)->text(), "A");
}

TEST_F(BleachDialogTest, ChangeCodeFourOnlyRefreshesTheControls) {
    LoadThree();
    Open();
    // The stale text is a marker: it survives as long as the list is not rebuilt. Code 4 must
    // leave it alone, while code 1 fills the list again from the model and brings back "a".
    List().item(0)->setText("stale");
    CLPublisher::PublishNew(new TM_SCN_RoiBleachModified(4));
    queue->Drain();
    EXPECT_EQ(List().item(0)->text(), "stale");
    CLPublisher::PublishNew(new TM_SCN_RoiBleachModified(1));
    queue->Drain();
    EXPECT_EQ(List().item(0)->text(), "a");
}

// Covers saving to a new name, saving over an existing file and loading the first of these back.
// The third point is changed to 40 hours beforehand, so the values read at the end can't come from
// three.xml.
TEST_F(BleachDialogTest, SavingToANewNameMakesItsFolderAndASavedSetLoadsBack) {
    LoadThree();
    Open();
    const CBleachPointIdArray ids = Ids();
    SBleachPointInfo changed = Point(ids[2]);
    changed.duration = 40;
    changed.unit = eHour;
    Model().SetBleachPoint(changed);
    queue->Drain();
    const fs::path folder = Root() / "D";
    fs::create_directories(folder);
    driver.SetFallback([&](const platform::DialogRequest&) {
        return platform::DialogAnswer{IDOK, {}, (folder / "a.xml").wstring()};
    });
    Click(CDlgBleach::kItemSave);
    // The chosen path D/a.xml did not exist, so the set goes to D/a/a.xml, in a folder named after
    // the file. Nothing is left at the chosen path itself.
    ASSERT_TRUE(fs::is_regular_file(folder / "a" / "a.xml"));
    EXPECT_FALSE(fs::exists(folder / "a.xml"));

    // An existing file is written in place.
    const fs::path existing = folder / "b.xml";
    // Any content will do here, as long as the file exists before Save is clicked; that is what
    // selects writing in place.
    platform::testing::WriteFileText(existing, "old");
    driver.SetFallback([&](const platform::DialogRequest&) {
        return platform::DialogAnswer{IDOK, {}, existing.wstring()};
    });
    Click(CDlgBleach::kItemSave);
    EXPECT_NE(platform::testing::ReadFileText(existing).find("BleachPointList"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "b"));

    // Empties the model, so the points found after Load can come from nowhere but the saved file.
    Model().RemoveAllBleachPoints();
    queue->Drain();
    driver.SetFallback([&](const platform::DialogRequest&) {
        return platform::DialogAnswer{IDOK, {}, (folder / "a" / "a.xml").wstring()};
    });
    EXPECT_FALSE(Enabled(CDlgBleach::kItemLoad));
    // Load is off because no image is shown, and a click on a disabled button does nothing. It is
    // switched on by hand to test reading the file by itself.
    ItemOf<QPushButton>(CDlgBleach::kItemLoad).setEnabled(true);
    Click(CDlgBleach::kItemLoad);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    const CBleachPointIdArray loaded = Ids();
    EXPECT_EQ(Point(loaded[1]).duration, 2);
    EXPECT_EQ(Point(loaded[1]).unit, eSecond);
    EXPECT_EQ(Point(loaded[2]).duration, 40);
    EXPECT_EQ(Point(loaded[2]).unit, eHour);
    EXPECT_EQ(List().count(), 3);
}

// Sets a scan format of 1024 by 512 against a shown image of 512 by 512, so the two differ in
// width alone. The warning must come before the file dialog.
TEST_F(BleachDialogTest, LoadWarnsFirstWhenTheShownImageHasAnotherSizeThanTheScanFormat) {
    // The simulated scan head takes at most 512 lines.
    CScanND::GetInstance()->GetResponder().SetScanSize(1024, 512);
    LONG x = 0, y = 0;
    app->GetScanner()->GetScanFormat(x, y);
    // The scan head may limit the requested size. Checking it here keeps the later text comparison
    // from failing for that reason.
    ASSERT_EQ(std::make_pair(x, y), std::make_pair(LONG(1024), LONG(512)));
    GetCommandLogic()->ExecuteAndRelease(new CCmdFileNew());
    auto* experiment = dynamic_cast<CModelExperiment*>(app->GetActiveDocument());
    ASSERT_NE(experiment, nullptr);
    std::unique_ptr<CNDMultiDimImage> image = TargetImage({{NDKind::X, 512}, {NDKind::Y, 512}});
    const CString name = L"shown";
    image->SetNameAndComment(name, CString());
    // The experiment takes over the image, hence the release. The name was set before, as
    // SelectImage finds the image by it.
    experiment->AddImage(image.release(), 0);
    auto* viewer = dynamic_cast<CModelImageViewer*>(experiment->GetWindows()->GetChild(0));
    ASSERT_NE(viewer, nullptr);
    viewer->Activate();
    viewer->SelectImage(name);
    queue->Drain();
    // The bleach model has to see the image before the dialog opens, or Load would stay disabled
    // and the click below would do nothing.
    ASSERT_TRUE(Model().HasImage());
    Open();
    ASSERT_TRUE(Enabled(CDlgBleach::kItemLoad));
    // The second button of the program's box: Cancel.
    boxes.Answer(21);
    Click(CDlgBleach::kItemLoad);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              L"Current scan-format (512 * 512) is different from selected scan-format (1024 * "
              L"512) !\n After bleaching the bleach-points will be shown on wrong position !");
    // After Cancel no file dialog may have been asked for.
    EXPECT_TRUE(driver.Asked().empty());
}

} // namespace

namespace {

// The time-lapse dialog opened through its action on the simulated instrument with the real store.
class TimeLapseDialogTest : public BleachDialogTest {
protected:
    // The auto-save test installs a query that refers to a local variable of its own. It is static
    // in the dialog class, so it is cleared here, before the inherited clean-up.
    void TearDown() override {
        CDlgTimeLapse::SetFreeSpaceQuery({});
        BleachDialogTest::TearDown();
    }
    CGuiActionTimeLapse& LapseAction() {
        const NMHDR notice{nullptr, kGuiActionTimeLapse, 0};
        return *dynamic_cast<CGuiActionTimeLapse*>(
            dispatcher.GetCommandManager()->FindAction(kGuiActionTimeLapse, &notice));
    }
    CDlgTimeLapse& OpenLapses() {
        Send(kGuiActionTimeLapse, kButtonLatched);
        queue->Drain();
        return *LapseAction().GetDialog();
    }
    QComboBox& LapseCombo(UINT id) { return *Item<QComboBox>(*LapseAction().GetDialog(), id); }
    static QStringList Texts(const QComboBox& combo) {
        QStringList texts;
        for (int index = 0; index < combo.count(); ++index)
            texts << combo.itemText(index);
        return texts;
    }
    // Picks an entry by its text, as a user would, and sends the activated signal that a change
    // from code leaves out. A missing text ends this helper but not the calling test, which goes
    // on after the reported failure.
    void Choose(UINT id, const QString& text) {
        QComboBox& combo = LapseCombo(id);
        const int index = combo.findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo.setCurrentIndex(index);
        emit combo.activated(index);
        queue->Drain();
    }
    void ClickLapse(UINT id) {
        Item<QPushButton>(*LapseAction().GetDialog(), id)->click();
        queue->Drain();
    }
    CModelJobs& Jobs() { return *app->GetJobs(); }
    // The path is captured by value, because the handler runs later, when the argument may be
    // gone. It answers each file dialog until another fallback replaces it.
    void AnswerFile(const fs::path& path) {
        driver.SetFallback([path](const platform::DialogRequest&) {
            return platform::DialogAnswer{IDOK, {}, path.wstring()};
        });
    }
    std::vector<std::wstring> LapseBoxes() {
        std::vector<std::wstring> texts;
        for (const auto& box : boxes.Shown())
            texts.push_back(box.text);
        return texts;
    }
};

// Records the kinds passed to the progress hook while the first opening measures the data rate.
// One start followed by one end is expected; a missing end would leave the program looking busy.
TEST_F(TimeLapseDialogTest, TheBusyIndicationWhileTheDataRateIsMeasuredEndsWithTheMeasurement) {
    QWidget mainWindow;
    SetMainWnd(&mainWindow);
    std::vector<int> kinds;
    const ProgressViewHook previous = SetProgressViewHook([&kinds](int kind) { kinds.push_back(kind); });
    OpenLapses();
    // The hook and the main window both refer to locals of this test, so they are taken back
    // before the locals go, and before the check.
    SetProgressViewHook(previous);
    SetMainWnd(nullptr);
    EXPECT_EQ(kinds, (std::vector<int>{kProgressLoading, kProgressEnded}));
}

TEST_F(TimeLapseDialogTest, Id35114OpensTheDialogWithSixLapsesThatContinueNowhere) {
    CDlgTimeLapse& dialog = OpenLapses();
    ASSERT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Advanced Time-Lapse");
    EXPECT_EQ(dialog.pos(), QPoint(0, 170));
    EXPECT_EQ(Jobs().GetLapseCount(), 6);
    // One entry more than there are lapses: "Finished" ends the chain and the other six name the
    // lapse that follows. A lapse may also name itself, as each box offers the same seven entries.
    const QStringList choices{"Finished", "Lapse 1", "Lapse 2", "Lapse 3", "Lapse 4", "Lapse 5", "Lapse 6"};
    for (UINT id : CDlgTimeLapse::kContinue) {
        EXPECT_EQ(Texts(LapseCombo(id)), choices);
        EXPECT_EQ(LapseCombo(id).currentText(), "Finished");
    }
    EXPECT_EQ(Texts(LapseCombo(CDlgTimeLapse::kOutput[0])),
              (QStringList{"Output: -", "Output: 1", "Output: 2", "Output: 3", "Output: 4"}));
    // The store took the test image: the rate is at least its floor.
    EXPECT_GE(dialog.GetDataRate(), 1024.0);
    Item<QPushButton>(dialog, CDlgTimeLapse::kItemTrigger)->click();
    Driver::Screenshot(dialog, COMMANDS_ACTIONS_ARTIFACT_DIR, "time-lapse-triggers.png");

    // Remembered to show that closing and opening again keeps the same jobs and makes no second
    // set of six.
    const LONG first = dialog.GetJobId(0);
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(router->notices.back(),
              (std::pair<UINT, UINT>{CDlgTimeLapse::kNotifyId, CDlgTimeLapse::kClosedCode}));
    EXPECT_EQ(&OpenLapses(), &dialog);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.GetJobId(0), first);
    EXPECT_EQ(Jobs().GetLapseCount(), 6);
    // The hide code, the show code and the released button are each sent to the action by
    // themselves; the dialog object outlives all three.
    Send(kGuiActionTimeLapse, CGuiActionTimeLapse::kHideCode);
    EXPECT_FALSE(dialog.isVisible());
    Send(kGuiActionTimeLapse, CGuiActionTimeLapse::kShowCode);
    EXPECT_TRUE(dialog.isVisible());
    Send(kGuiActionTimeLapse, CGuiActionTimeLapse::kButtonReleasedCode);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(TimeLapseDialogTest, AnInputChosenForOneLapseLeavesTheOthersAndSwitchesTheTriggersOff) {
    CDlgTimeLapse& dialog = OpenLapses();
    const QStringList all = Texts(LapseCombo(CDlgTimeLapse::kInput[0]));
    // The test needs two real inputs besides the "Input: -" entry: one to take and another to
    // change to.
    ASSERT_GE(all.size(), 3) << all.join(",").toStdString();
    EXPECT_EQ(all[0], "Input: -");
    const QString taken = all[1];
    ClickLapse(CDlgTimeLapse::kItemActivate);
    EXPECT_EQ(Item<QPushButton>(dialog, CDlgTimeLapse::kItemActivate)->text(), "Deactivate");

    // Choosing an input for the second lapse removes it from the five other lists and switches the
    // activated triggers off again, so a changed wiring must be activated anew.
    Choose(CDlgTimeLapse::kInput[1], taken);
    EXPECT_EQ(Item<QPushButton>(dialog, CDlgTimeLapse::kItemActivate)->text(), "Activate");
    EXPECT_FALSE(Item<QPushButton>(dialog, CDlgTimeLapse::kItemActivate)->isChecked());
    for (int lapse = 0; lapse < CDlgTimeLapse::kLapses; ++lapse)
        EXPECT_EQ(Texts(LapseCombo(CDlgTimeLapse::kInput[size_t(lapse)])).contains(taken), lapse == 1)
            << lapse;
    EXPECT_EQ(LapseCombo(CDlgTimeLapse::kInput[1]).currentText(), taken);

    // Moving on to another input gives the first one back to the other lapses and takes the new
    // one from them.
    Choose(CDlgTimeLapse::kInput[1], all[2]);
    EXPECT_TRUE(Texts(LapseCombo(CDlgTimeLapse::kInput[0])).contains(taken));
    EXPECT_FALSE(Texts(LapseCombo(CDlgTimeLapse::kInput[0])).contains(all[2]));
}

// Saves a chain, rewrites its ids as if other jobs had been numbered, resets the dialog and loads
// the file. The loaded links must point at the present jobs although the ids in the file match
// none of them.
TEST_F(TimeLapseDialogTest, ASavedChainLoadsBackShiftedByTheIdDifference) {
    CDlgTimeLapse& dialog = OpenLapses();
    // Lapse 1 continues with 2, and 2 with 3; the third keeps "Finished". The options below are
    // spread over the second and third lapse, so a shift by one row would be noticed.
    Choose(CDlgTimeLapse::kContinue[0], "Lapse 2");
    Choose(CDlgTimeLapse::kContinue[1], "Lapse 3");
    Item<QCheckBox>(dialog, CDlgTimeLapse::kBleach[1])->setChecked(true);
    Item<QCheckBox>(dialog, CDlgTimeLapse::kBleachDialog[2])->setChecked(true);
    Item<QLineEdit>(dialog, CDlgTimeLapse::kPause[1])->setText("5");
    Choose(CDlgTimeLapse::kUnit[1], "s");
    const fs::path folder = Root() / "sets";
    fs::create_directories(folder);
    AnswerFile(folder / "run1.xml");
    ClickLapse(CDlgTimeLapse::kItemSaveSet);
    // As with bleach points, a new name becomes a folder: run1.xml is saved as run1/run1.xml, with
    // the bleach points and the lapse's data beside it under the same prefix.
    const fs::path set = folder / "run1" / "run1.xml";
    ASSERT_TRUE(fs::is_regular_file(set));
    EXPECT_TRUE(fs::is_regular_file(folder / "run1" / "run1_Bleacher.xml"));
    EXPECT_TRUE(fs::exists(folder / "run1" / "run1_Lapse 1"));
    const std::string text = platform::testing::ReadFileText(set);
    const std::vector<std::string> order{
        "ID=",         "Defined=",   "Bleach=",      "BleachDlg=", "PreBleachDlg=", "Continue=",
        "LapsePause=", "LapseUnit=", "TriggerWait=", "InTrigger=", "OutTrigger=",   "IPSName="};
    size_t at = text.find("<TLapse");
    ASSERT_NE(at, std::string::npos) << text;
    for (const std::string& attribute : order) {
        // Each search starts where the previous attribute was found, so the loop checks the order
        // of the attributes as well as their presence.
        const size_t found = text.find(attribute, at);
        ASSERT_NE(found, std::string::npos) << attribute;
        at = found;
    }
    EXPECT_NE(text.find("BleachPointsFile=\"run1_Bleacher.xml\""), std::string::npos) << text;
    EXPECT_NE(text.find("Entries=\"6\""), std::string::npos);

    // The file as another session saved it: every id ten higher.
    std::string shifted = text;
    for (int lapse = 0; lapse < CDlgTimeLapse::kLapses; ++lapse) {
        const LONG id = dialog.GetJobId(lapse);
        for (const std::string key : {"ID=\"", "Continue=\""}) {
            // The closing quote belongs to the pattern. Without it, id 1 would also match the
            // start of an id already raised to 11 and change it a second time.
            const std::string from = key + std::to_string(id) + "\"";
            for (size_t pos = shifted.find(from); pos != std::string::npos; pos = shifted.find(from, pos + 1))
                shifted.replace(pos, from.size(), key + std::to_string(id + 10) + "\"");
        }
    }
    platform::testing::WriteFileText(set, shifted);

    // Clears the chain first, so that the links checked after loading can't be left over from the
    // choices made above.
    ClickLapse(CDlgTimeLapse::kItemReset);
    EXPECT_EQ(LapseCombo(CDlgTimeLapse::kContinue[0]).currentText(), "Finished");
    AnswerFile(set);
    ClickLapse(CDlgTimeLapse::kItemLoadSet);
    EXPECT_TRUE(LapseBoxes().empty()) << ::testing::PrintToString(LapseBoxes());
    EXPECT_EQ(Jobs().GetLapseCount(), 6);
    EXPECT_EQ(LapseCombo(CDlgTimeLapse::kContinue[0]).currentText(), "Lapse 2");
    EXPECT_EQ(LapseCombo(CDlgTimeLapse::kContinue[1]).currentText(), "Lapse 3");
    EXPECT_EQ(LapseCombo(CDlgTimeLapse::kContinue[2]).currentText(), "Finished");
    // The job ids are compared too, since the right text in the box would not prove that the model
    // holds the translated id.
    EXPECT_EQ(Jobs().GetContinue(dialog.GetJobId(0)), dialog.GetJobId(1));
    EXPECT_TRUE(Item<QCheckBox>(dialog, CDlgTimeLapse::kBleach[1])->isChecked());
    EXPECT_TRUE(Item<QCheckBox>(dialog, CDlgTimeLapse::kBleachDialog[2])->isChecked());
    EXPECT_EQ(Item<QLineEdit>(dialog, CDlgTimeLapse::kPause[1])->text(), "5");
    EXPECT_EQ(LapseCombo(CDlgTimeLapse::kUnit[1]).currentText(), "s");
}

// Tries a set that ends too early, one with a foreign root, one that does not exist and one with
// too many entries. The first three must return false and show a message naming the file.
TEST_F(TimeLapseDialogTest, AShortOrForeignSetFileIsReported) {
    CDlgTimeLapse& dialog = OpenLapses();
    // Builds one lapse element carrying the present job's id and Bleach="1", so the bleach flag
    // shows afterwards which lapses were read.
    const auto lapseXml = [&](int lapse) {
        return "<TLapse ID=\"" + std::to_string(dialog.GetJobId(lapse)) +
               "\" Defined=\"0\" Bleach=\"1\" BleachDlg=\"0\" PreBleachDlg=\"0\" Continue=\"-1\" "
               "LapsePause=\"2\" "
               "LapseUnit=\"eSecond\" TriggerWait=\"0\" InTrigger=\"-1\" OutTrigger=\"-1\"/>";
    };
    const fs::path shortSet = Root() / "short.xml";
    // Entries promises six lapses but two follow. The load fails, yet the two that were read keep
    // their values: lapse index 1 has the flag and index 2 does not.
    platform::testing::WriteFileText(shortSet,
                                     "<?xml version=\"1.0\"?><TimeLapseSettingsList Entries=\"6\">" +
                                         lapseXml(0) + lapseXml(1) + "</TimeLapseSettingsList>");
    EXPECT_FALSE(dialog.LoadSetFile(shortSet.wstring()));
    ASSERT_EQ(LapseBoxes().size(), 1u);
    EXPECT_EQ(LapseBoxes()[0], L"Can't load TimeLapse file " + shortSet.wstring() + L".");
    EXPECT_EQ(Jobs().GetLapseCount(), 6);
    EXPECT_TRUE(Jobs().GetBleach(dialog.GetJobId(1)));
    EXPECT_FALSE(Jobs().GetBleach(dialog.GetJobId(2)));

    // Another root, or a file that does not read, changes nothing.
    Jobs().SetBleach(dialog.GetJobId(3), true);
    const fs::path foreign = Root() / "foreign.xml";
    platform::testing::WriteFileText(foreign, "<?xml version=\"1.0\"?><Other Entries=\"6\">" + lapseXml(0) +
                                                  "</Other>");
    for (const fs::path& file : {foreign, Root() / "absent.xml"}) {
        EXPECT_FALSE(dialog.LoadSetFile(file.wstring()));
        EXPECT_EQ(LapseBoxes().back(), L"Can't load TimeLapse file " + file.wstring() + L".");
        EXPECT_TRUE(Jobs().GetBleach(dialog.GetJobId(3)));
        for (int lapse = 0; lapse < CDlgTimeLapse::kLapses; ++lapse)
            EXPECT_NE(Jobs().GetTimeLapseJob(dialog.GetJobId(lapse)), nullptr);
    }

    // More entries than six: six are read.
    std::string many;
    // The remainder repeats the ids 0 to 5 and then 0 to 2, so all nine elements name an existing
    // job.
    for (int n = 0; n < 9; ++n)
        many += lapseXml(n % CDlgTimeLapse::kLapses);
    const fs::path large = Root() / "large.xml";
    platform::testing::WriteFileText(large, "<?xml version=\"1.0\"?><TimeLapseSettingsList Entries=\"9\">" +
                                                many + "</TimeLapseSettingsList>");
    EXPECT_TRUE(dialog.LoadSetFile(large.wstring()));
    EXPECT_EQ(Jobs().GetLapseCount(), 6);
}

// The argument is the time taken for the test image, so bytes / 2048 stands for a timed rate of
// 2048. Three quarters of that is 1536. For 1024 the result would be 768, below the floor, so 1024
// is returned.
TEST(TimeLapseDataRate, IsThreeQuartersOfTheTimedRateWithAFloorAndAReductionAtTheTop) {
    // Timings that divide the test image exactly, so that the timed rate is a whole number.
    const double bytes = CDlgTimeLapse::kTestImageBytes;
    EXPECT_DOUBLE_EQ(CDlgTimeLapse::DataRateFromTiming(bytes / 1024.0), 1024.0);
    EXPECT_DOUBLE_EQ(CDlgTimeLapse::DataRateFromTiming(bytes / 2048.0), 1536.0);
    EXPECT_DOUBLE_EQ(CDlgTimeLapse::DataRateFromTiming(bytes / 1048576.0), 786432.0);
    // 0.75 x 2^26 lies above 26,214,400.
    EXPECT_DOUBLE_EQ(CDlgTimeLapse::DataRateFromTiming(bytes / 67108864.0), 67108864.0 * 0.75 * 0.85);
}

} // namespace

namespace {

// Drains the GUI thread's queue and events until the condition holds; false after the deadline.
template <class Condition>
bool Eventually(const std::shared_ptr<platform::GuiQueue>& queue, Condition condition) {
    // The limit is generous, since it is reached only when something has gone wrong; a condition
    // that already holds returns true at once, without draining the queue.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        queue->Drain();
        QCoreApplication::processEvents();
        // The jobs may need other threads to get on, so the loop gives up its time slice between
        // two looks.
        std::this_thread::yield();
    }
    return true;
}

// Runs one lapse from its start button to the finished scan. With the bleach dialog requested, the
// job must open that dialog, hold until its button is pressed and then scan.
TEST_F(TimeLapseDialogTest, ALapseWithTheBleachDialogWaitsForItsContinueThenScans) {
    app->GetScanner()->SetScanMode(L"xyt");
    // A small format keeps the scan short.
    app->GetScanner()->SetScanFormat(64, 64);
    CDlgTimeLapse& dialog = OpenLapses();
    ClickLapse(CDlgTimeLapse::kDefine[0]);
    ASSERT_TRUE(Jobs().IsDefined(dialog.GetJobId(0)));
    Item<QCheckBox>(dialog, CDlgTimeLapse::kBleachDialog[0])->setChecked(true);
    // Drops what opening and defining have recorded, so the next check sees the commands of the
    // start button alone.
    macro.clear();
    ClickLapse(CDlgTimeLapse::kStart[0]);
    // Without an experiment the start makes one first.
    EXPECT_EQ(macro, (std::vector<std::wstring>{L"\tExperiments.Add", L"\tTimeLapse.Start(1)"}));

    // The start does not open the dialog before it returns, so the test waits. The pointer is
    // tested first because the action has no dialog until it is first opened.
    ASSERT_TRUE(Eventually(queue, [&] { return Action().GetDialog() && Action().GetDialog()->isVisible(); }));
    CDlgBleach& bleach = *Action().GetDialog();
    // The dialog is the one the button opens, but with "Continue" in place of "Close" and at x 300
    // in place of 100.
    EXPECT_EQ(ItemOf<QPushButton>(IDOK).text(), "Continue");
    EXPECT_EQ(bleach.pos(), QPoint(300, 170));
    CMirellJobTimeLapseScan* lapse = Jobs().GetTimeLapseJob(dialog.GetJobId(0));
    ASSERT_NE(lapse, nullptr);
    EXPECT_TRUE(lapse->IsWaitingForBleachDialog());
    auto* experiment = dynamic_cast<CModelExperiment*>(app->GetActiveDocument());
    ASSERT_NE(experiment, nullptr);
    // No image yet: the job is held at the dialog and has not begun to scan.
    EXPECT_EQ(experiment->GetImageCollection()->GetCount(), 0);

    Click(IDOK);
    EXPECT_FALSE(bleach.isVisible());
    // Both halves are needed: an image may appear while the job is still busy, and an idle job
    // without an image would mean that nothing was scanned.
    ASSERT_TRUE(Eventually(
        queue, [&] { return !Jobs().IsBusy() && experiment->GetImageCollection()->GetCount() > 0; }));
    EXPECT_FALSE(lapse->IsWaitingForBleachDialog());
    EXPECT_TRUE(Eventually(
        queue, [&] { return Item<QLabel>(dialog, CDlgTimeLapse::kItemStatus)->text() == "Ready"; }));
}

} // namespace

namespace {

// Switches auto-save on with plenty of room, then lets the room shrink before a run. The switch
// must go off at once, while the message waits until the jobs have finished, so that no box holds
// up the run.
TEST_F(TimeLapseDialogTest, TooLittleSpaceBeforeARunSwitchesAutoSaveOffAndSaysSoWhenTheJobsHaveFinished) {
    adapter_testing::RegisterAdapter(L"tif", adapter_testing::TiffPluginPath());
    CDlgTimeLapse& dialog = OpenLapses();
    CCommandLogic* logic = GetCommandLogic();
    logic->ExecuteAndRelease(new CCmdFileNew());
    auto* experiment = dynamic_cast<CModelExperiment*>(app->GetActiveDocument());
    ASSERT_NE(experiment, nullptr);
    experiment->AddImage(TargetImage({{NDKind::X, 256}, {NDKind::Y, 256}}).release(), 0);
    // Without unsaved data there would be no required space to compare with the free space.
    ASSERT_GT(experiment->GetModifiedDataSize(), 0u);
    uint64_t free = uint64_t(1) << 40;
    // The query reads the variable by reference, so assigning to it later changes the free space
    // the dialog sees. It starts at 2 to the power of 40 bytes, which is 1 TiB.
    CDlgTimeLapse::SetFreeSpaceQuery([&free](const std::wstring&, uint64_t& bytes) {
        bytes = free;
        return true;
    });
    fs::create_directories(Root() / "auto");
    AnswerFile(Root() / "auto" / "exp1.xvk");
    ClickLapse(CDlgTimeLapse::kItemAutoSave);
    ASSERT_TRUE(dialog.IsAutoSaveOn());
    EXPECT_EQ(Item<QPushButton>(dialog, CDlgTimeLapse::kItemAutoSave)->text(), "Auto Save On");

    free = 1024;
    CLPublisher::PublishNew(new TM_JobPrepareReady);
    queue->Drain();
    EXPECT_EQ(Item<QPushButton>(dialog, CDlgTimeLapse::kItemAutoSave)->text(), "Auto Save");
    // The button already reads "Auto Save" at this point, but nothing has been shown yet; the box
    // comes with the finished message below.
    EXPECT_TRUE(LapseBoxes().empty());
    CLPublisher::PublishNew(new TM_JobsFinished(true));
    queue->Drain();
    ASSERT_EQ(LapseBoxes().size(), 1u);
    // A search from position 0 that returns 0 means the text starts this way; the required amount
    // after it is left open. The 1024 free bytes are so few that they print as 0.00 MB.
    EXPECT_EQ(
        LapseBoxes()[0].rfind(L"Not enough disc space free (0.00\u00a0MB)\n Required space more than ", 0),
        0u)
        << ::testing::PrintToString(LapseBoxes()[0]);
    EXPECT_FALSE(dialog.IsAutoSaveOn());

    // Switching on with too little space says so at once and stays off.
    ClickLapse(CDlgTimeLapse::kItemAutoSave);
    EXPECT_FALSE(dialog.IsAutoSaveOn());
    // The second box brings the count to two, which also shows that the first message was not
    // repeated.
    ASSERT_EQ(LapseBoxes().size(), 2u);
    EXPECT_EQ(LapseBoxes()[1].rfind(L"Not enough (", 0), 0u);
}

} // namespace
