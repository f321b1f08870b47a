#include "commands/actions/ExperimentDialogActions.h"
#include "commands/core/CommandManager.h"

#include "automation/ModelApplication.h"
#include "dialogs/DlgBleach.h"
#include "dialogs/TextDialogs.h"
#include "jobs/Bleacher.h"
#include "jobs/ModelBleach.h"
#include "jobs/ModelScanner.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/com/testing/Automation.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/FileText.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/testing/BleachPointFiles.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Driver = platform::testing::DialogDriver;

// The change codes of TM_SCN_RoiBleachModified that the bleach configuration publishes.
class CBleachChanges : public CLSubscriber {
public:
    CBleachChanges() { Subscribe(typeid(TM_SCN_RoiBleachModified), kSubscribeDirect); }
    ~CBleachChanges() override { Unsubscribe(typeid(TM_SCN_RoiBleachModified)); }
    void OnMessage(CLSubscriptive* message) override {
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
        platform::testing::WriteFileText(Root() / "three.xml",
                                         BleachListXml(BleachPointXml("a", 25, 25, 1, 0) +
                                                       BleachPointXml("b", 50, 75, 2, 1) +
                                                       BleachPointXml("c", 75, 50, 3, 2)));
    }
    void TearDown() override {
        CBleacher::ReleaseInstance();
        PanelsOnInstrumentTest::TearDown();
    }

    CModelBleach& Model() { return *app->GetScanner()->GetBleachModel(); }
    void LoadThree() {
        ASSERT_TRUE(Model().LoadBleachFile(CString((Root() / "three.xml").c_str())));
        queue->Drain();
    }
    CGuiActionBleach& Action() {
        const NMHDR notice{nullptr, kGuiActionBleach, 0};
        return *dynamic_cast<CGuiActionBleach*>(
            dispatcher.GetCommandManager()->FindAction(kGuiActionBleach, &notice));
    }
    CDlgBleach& Open() {
        Send(kGuiActionBleach, kButtonLatched);
        queue->Drain();
        return *Action().GetDialog();
    }
    template <class Widget> Widget& ItemOf(UINT id) { return *Item<Widget>(*Action().GetDialog(), id); }
    QListWidget& List() { return ItemOf<QListWidget>(CDlgBleach::kItemList); }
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
    Driver::Screenshot(*dialog, COMMANDS_ACTIONS_ARTIFACT_DIR, "bleach.png");

    EXPECT_EQ(platform::com::testing::CallByName(bleacher.Get(), u"CloseDialog", DISPATCH_METHOD, {}).hr,
              S_FALSE);
    queue->Drain();
    EXPECT_FALSE(dialog->isVisible());
    Open();
    EXPECT_TRUE(dialog->isVisible());
    Click(IDOK);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(router->notices.back(),
              (std::pair<UINT, UINT>{CDlgBleach::kNotifyId, CDlgBleach::kClosedCode}));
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
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(&edit, &in);
    edit.setText("12.7");
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(&edit, &out);
    queue->Drain();
    const CBleachPointIdArray ids = Ids();
    EXPECT_EQ(Point(ids[0]).duration, 12);
    EXPECT_EQ(Point(ids[1]).duration, 2);
    EXPECT_EQ(Point(ids[2]).duration, 12);

    auto& unit = ItemOf<QComboBox>(CDlgBleach::kItemUnit);
    unit.setCurrentIndex(3);
    emit unit.activated(3);
    queue->Drain();
    EXPECT_EQ(Point(ids[0]).unit, eHour);
    EXPECT_EQ(Point(ids[1]).unit, eSecond);
    EXPECT_EQ(Point(ids[2]).unit, eHour);

    // A unit outside the list shows the first one.
    SBleachPointInfo odd = Point(ids[1]);
    odd.unit = 7;
    Model().SetBleachPoint(odd);
    Select({1});
    EXPECT_EQ(unit.currentText(), "ms");
}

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
    EXPECT_FALSE(Model().IsBleachPointDefined(ids[0]));
}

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

    CBleachChanges changes;
    Click(CDlgBleach::kItemSelectAll);
    boxes.Answer(IDOK);
    Click(CDlgBleach::kItemRemove);
    EXPECT_TRUE(Names().empty());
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
        driver.Next([text](QDialog& dialog) {
            Driver::Type(dialog, CDlgEditBleachPoint::kItemName, text);
            Driver::Click(dialog, IDOK);
        });
        emit List().itemDoubleClicked(List().item(0));
        queue->Drain();
    };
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
    List().item(0)->setText("stale");
    CLPublisher::PublishNew(new TM_SCN_RoiBleachModified(4));
    queue->Drain();
    EXPECT_EQ(List().item(0)->text(), "stale");
    CLPublisher::PublishNew(new TM_SCN_RoiBleachModified(1));
    queue->Drain();
    EXPECT_EQ(List().item(0)->text(), "a");
}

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
    ASSERT_TRUE(fs::is_regular_file(folder / "a" / "a.xml"));
    EXPECT_FALSE(fs::exists(folder / "a.xml"));

    // An existing file is written in place.
    const fs::path existing = folder / "b.xml";
    platform::testing::WriteFileText(existing, "old");
    driver.SetFallback([&](const platform::DialogRequest&) {
        return platform::DialogAnswer{IDOK, {}, existing.wstring()};
    });
    Click(CDlgBleach::kItemSave);
    EXPECT_NE(platform::testing::ReadFileText(existing).find("BleachPointList"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "b"));

    Model().RemoveAllBleachPoints();
    queue->Drain();
    driver.SetFallback([&](const platform::DialogRequest&) {
        return platform::DialogAnswer{IDOK, {}, (folder / "a" / "a.xml").wstring()};
    });
    EXPECT_FALSE(Enabled(CDlgBleach::kItemLoad));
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

} // namespace
