// The sequential-scan panel on the simulated instrument, opened by its button's GUI action as the main
// frame's dispatcher runs it; its commands are recorded as macro lines.

#include "panels/scan/ViewIPS.h"
#include "panels/scan/ViewSequential.h"

#include "automation/ModelApplication.h"
#include "automation/core/UserEnvironment.h"
#include "commands/actions/GuiActionRows.h"
#include "commands/actions/PanelActions.h"
#include "controls/lists/MoveItemListBox.h"
#include "dialogs/DlgSequential.h"
#include "foundation/gui/WindowMessage.h"
#include "jobs/ModelScanner.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "panels/core/IPSViewFaces.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "scanning/configurators/SequentialConfigurator.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "shell/frames/MiniFrames.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SequentialPanelTest : public PanelsOnInstrumentTest {
protected:
    // The shown panel after its button's latch.
    CViewSequential* Open() {
        Send(kGuiActionSequential, kButtonLatched);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* frame = dynamic_cast<CMiniFrameSequential*>(widget); frame && frame->isVisible())
                if (auto* view = frame->findChild<CViewSequential*>())
                    return view;
        return nullptr;
    }
    CModelScanner& Scanner() { return *app->GetScanner(); }
    // Stored settings of the current instrument, as methods of the sequential scan.
    std::vector<CString> AddMethods(std::initializer_list<const wchar_t*> names) {
        std::vector<CString> paths;
        for (const wchar_t* name : names) {
            const CString path = CString::FromUtf8((Root() / name).string());
            EXPECT_TRUE(Scanner().StoreSetting(path));
            EXPECT_TRUE(Scanner().AddSequentialMethod(path));
            paths.push_back(path);
        }
        queue->Drain();
        return paths;
    }
    static CLMoveItemListBox& Methods(CViewSequential& view) {
        return *Item<CLMoveItemListBox>(view, CViewSequential::kMethodListId);
    }
    static void Click(CViewSequential& view, UINT id) { Item<QPushButton>(view, id)->click(); }

    platform::testing::MessageBoxRecorder boxes;
    platform::testing::DialogRecorder dialogs;
};

TEST_F(SequentialPanelTest, ItsButtonSwitchesSequentialScanningAndShowsThePanel) {
    Scanner().Initialize();
    AddMethods({L"green.IPS", L"red.IPS"});
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Scanner().IsSequentialScan());
    EXPECT_EQ(macro, std::vector<std::wstring>{L"\tScanner.EnableSequentialScan true"});
    queue->Drain();
    QDir().mkpath(PANELS_SCAN_ARTIFACT_DIR);
    EXPECT_TRUE(view->window()->grab().save(QString(PANELS_SCAN_ARTIFACT_DIR) + "/CViewSequential.png"));

    Send(kGuiActionSequential, kButtonReleased);
    EXPECT_FALSE(Scanner().IsSequentialScan());
    EXPECT_EQ(macro.back(), L"\tScanner.EnableSequentialScan false");
    EXPECT_FALSE(view->window()->isVisible());
    EXPECT_EQ(Open(), view);
}

TEST_F(SequentialPanelTest, ClosedByItsOwnNoticeItOpensAgainWhereItWas) {
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    view->window()->move(140, 90);
    const QPoint at = view->window()->pos();
    QPointer<CViewSequential> closed = view;
    Send(kGuiActionSequential, CGUIActionSequential::kCloseById);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    CViewSequential* again = Open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->window()->pos(), at);
}

TEST_F(SequentialPanelTest, RemovingSelectedMethodsGoesFromTheHighestIndexDown) {
    const std::vector<CString> paths = AddMethods({L"one.IPS", L"two.IPS", L"three.IPS", L"four.IPS"});
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    CLMoveItemListBox& methods = Methods(*view);
    ASSERT_EQ(methods.count(), 4);
    EXPECT_EQ(methods.GetText(1), L"two");
    for (int row : {0, 1, 3})
        methods.item(row)->setSelected(true);
    macro.clear();
    Click(*view, CViewSequential::kRemoveId);
    EXPECT_EQ(macro, (std::vector<std::wstring>{L"\tScanner.RemoveSequentialMethod \"3\"",
                                                L"\tScanner.RemoveSequentialMethod \"1\"",
                                                L"\tScanner.RemoveSequentialMethod \"0\""}));
    EXPECT_EQ(Scanner().GetSequentialMethods(), std::vector<CString>{paths[2]});
    ASSERT_EQ(methods.count(), 1);
    EXPECT_EQ(methods.GetText(0), L"three");
}

TEST_F(SequentialPanelTest, DraggingAMethodReordersTheScanWithoutACommand) {
    const std::vector<CString> paths = AddMethods({L"one.IPS", L"two.IPS"});
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    CLMoveItemListBox& methods = Methods(*view);
    methods.item(0)->setSelected(true);
    macro.clear();
    methods.MoveSelectionDown();
    // As the list reports a block it moved inside.
    SendMessage(view, WM_COMMAND, MAKEWPARAM(CViewSequential::kMethodListId, CLMoveItemListBox::kMovedInside),
                0);
    EXPECT_EQ(Scanner().GetSequentialMethods(), (std::vector<CString>{paths[1], paths[0]}));
    EXPECT_TRUE(macro.empty());
}

TEST_F(SequentialPanelTest, ADoubleClickOnlyInLineModeAndBeforeTheFirstScanShowsTheMessage) {
    AddMethods({L"one.IPS"});
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    QListWidget& methods = Methods(*view);
    const auto doubleClick = [&] {
        const QRect item = methods.visualItemRect(methods.item(0));
        QTest::mouseDClick(methods.viewport(), Qt::LeftButton, {}, item.center());
    };
    for (LONG mode : {1, 2}) {
        Scanner().SetSequentialScanMode(mode);
        doubleClick();
        EXPECT_TRUE(boxes.Shown().empty()) << mode;
    }
    Scanner().SetSequentialScanMode(0);
    ASSERT_EQ(Scanner().GetSequentialScanMode(), 0);
    doubleClick();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"Please make first a scan with the current sequential setting.");
    EXPECT_EQ(boxes.Shown()[0].ownStyle, std::optional<UINT>(33));
}

TEST_F(SequentialPanelTest, WhileAScanRunsOnlyTheMethodListStaysEnabledAndNothingIsDragged) {
    const std::vector<CString> paths = AddMethods({L"one.IPS", L"two.IPS"});
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    CLMoveItemListBox& methods = Methods(*view);
    std::vector<QWidget*> controls{Item<QWidget>(*view, CViewSequential::kParameterListId),
                                   Item<QWidget>(*view, CViewSequential::kModeComboId)};
    for (UINT id : {CViewSequential::kAddId, CViewSequential::kRemoveId, CViewSequential::kLoadId,
                    CViewSequential::kSaveId})
        controls.push_back(Item<QWidget>(*view, id));
    // The first method pressed and dropped below the second.
    const auto dragFirstBelowSecond = [&] {
        QWidget& port = *methods.viewport();
        const QPoint from = methods.visualItemRect(methods.item(0)).center();
        const QPoint to = methods.visualItemRect(methods.item(1)).bottomLeft() + QPoint(20, -1);
        const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button,
                              Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(at), port.mapToGlobal(QPointF(at)), button, buttons, {});
            QApplication::sendEvent(&port, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    };

    WhileScanning([&] {
        ASSERT_TRUE(app->IsBusy());
        for (QWidget* control : controls)
            EXPECT_FALSE(control->isEnabled()) << GetDlgCtrlID(*control);
        EXPECT_TRUE(methods.isEnabled());
        dragFirstBelowSecond();
        EXPECT_EQ(Scanner().GetSequentialMethods(), paths);
    });
    for (QWidget* control : controls)
        EXPECT_TRUE(control->isEnabled()) << GetDlgCtrlID(*control);
    dragFirstBelowSecond();
    EXPECT_EQ(Scanner().GetSequentialMethods(), (std::vector<CString>{paths[1], paths[0]}));
}

// The laser view of the instrument-parameter-setting panel as the sequential-scan panel sees it.
class CRecordingLaserView : public QWidget, public CObject, public CLaserControlFace {
public:
    void ShowSequence(int index) override { shown.push_back(index); }
    void ShowCurrent() override {}
    bool IsVisibleShutterChecked() const override { return false; }
    bool IsUVShutterChecked() const override { return false; }
    std::vector<int> shown;
};

TEST_F(SequentialPanelTest, ADoubleClickInLineModeAfterAScanShowsTheMethodsSequenceInTheLaserView) {
    const CStandInClass<CRecordingLaserView> laserClass("CIPSLaserControlView");
    Scanner().Initialize();
    AddMethods({L"one.IPS", L"two.IPS"});
    Send(kGuiActionIPS, kButtonLatched);
    ASSERT_NE(CViewIPS::GetOpenPanel(), nullptr);
    auto* laser = dynamic_cast<CRecordingLaserView*>(CViewIPS::GetOpenPanel()->GetLaserControlView());
    ASSERT_NE(laser, nullptr);
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    Scanner().SetSequentialScanMode(0);
    // As the start of a scan between lines prepares it.
    ASSERT_TRUE(CScanND::GetInstance()->GetResponder().GetSequentialConfigurator().PrepareLineMux());
    ASSERT_TRUE(Scanner().IsSequentialSettingScanned());

    QListWidget& methods = Methods(*view);
    // The double click's first press selects the method.
    const QPoint second = methods.visualItemRect(methods.item(1)).center();
    QTest::mouseClick(methods.viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(methods.viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(laser->shown, std::vector<int>{1});
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(SequentialPanelTest, TheModeComboAndTheParameterGroupsFollowTheModesMask) {
    Scanner().Initialize();
    Scanner().SetSequentialScanMode(1);
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    auto& groups = *Item<QListWidget>(*view, CViewSequential::kParameterListId);
    auto& modes = *Item<QComboBox>(*view, CViewSequential::kModeComboId);
    ASSERT_GT(groups.count(), 0);
    EXPECT_EQ(modes.currentData().toInt(), 1);

    const CInstrumentSettingsMask& mask = *Scanner().GetSequentialMask(1);
    QListWidgetItem& first = *groups.item(0);
    const int group = first.data(Qt::UserRole).toInt();
    const bool was = mask.IsGroupSet(group);
    macro.clear();
    first.setCheckState(was ? Qt::Unchecked : Qt::Checked);
    EXPECT_EQ(mask.IsGroupSet(group), !was);
    ASSERT_EQ(macro.size(), 1u);
    EXPECT_EQ(macro[0].rfind(L"\t' SetInstrumentSettingsMaskSequential:", 0), 0u) << macro[0];

    // Between lines only the laser groups are offered.
    const int lines = modes.findData(0);
    ASSERT_GE(lines, 0);
    modes.setCurrentIndex(lines);
    emit modes.activated(lines);
    EXPECT_EQ(macro.back(), L"\tScanner.SetSequentialScanMode 0");
    EXPECT_EQ(Scanner().GetSequentialScanMode(), 0);
    const int lineGroups = int(Scanner().GetSequentialMask(0)->GetGroupsInContext(0x1).size());
    EXPECT_EQ(groups.count(), lineGroups);
}

TEST_F(SequentialPanelTest, LoadAndSaveNameAFileInTheGroupsFolderAndRefuseOtherPlaces) {
    CViewSequential* view = Open();
    ASSERT_NE(view, nullptr);
    const CString folder = CUserEnvironment::GetInstance().GetIPSFolder();
    dialogs.AnswerRecord({{CDlgSequential::kItemGroup, L"User"}, {CDlgSequential::kItemName, L"Mine"}});
    Click(*view, CViewSequential::kSaveId);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].record.at(CDlgSequential::kItemMode), L"35250");
    ASSERT_FALSE(folder.IsEmpty());
    const CString saved = folder + L"/Mine.SEQ";
    EXPECT_EQ(macro.back(), L"\t' SaveSequentialSetting:" + saved.Str());

    dialogs.AnswerRecord({{CDlgSequential::kItemGroup, L"User"}, {CDlgSequential::kItemName, L"Mine"}});
    Click(*view, CViewSequential::kLoadId);
    EXPECT_EQ(dialogs.Asked()[1].record.at(CDlgSequential::kItemMode), L"35249");
    EXPECT_EQ(macro.back(), L"\t' LoadSequentialSetting:" + saved.Str());

    // A name that leaves the folder is refused before any file is touched.
    const size_t lines = macro.size();
    for (const wchar_t* name : {L"../Mine", L"..", L"a\\b"}) {
        dialogs.AnswerRecord({{CDlgSequential::kItemGroup, L"User"}, {CDlgSequential::kItemName, name}});
        Click(*view, CViewSequential::kSaveId);
    }
    EXPECT_EQ(macro.size(), lines);
    ASSERT_EQ(boxes.Shown().size(), 3u);
    EXPECT_EQ(boxes.Shown()[0].ownStyle, std::optional<UINT>(0x800));
}

} // namespace
