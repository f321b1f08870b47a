// The preferences, options and XY-stage sheets with their pages, and the instrument-settings mask page
// on the simulated instrument's scanner model.

#include "proppages/PropFilterSettings.h"
#include "proppages/PropImageViewerTemplates.h"
#include "proppages/PropSheetPreferences.h"
#include "proppages/PropSheetSettings.h"

#include "automation/ModelApplication.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "foundation/LPublisher.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/DialogRun.h"
#include "foundation/gui/WindowMessage.h"
#include "jobs/ModelScanner.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "shell/core/SettingsRecord.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/SurfaceData.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using Driver = platform::testing::DialogDriver;

// The second desktop has twice the width at the same height. Handing such sizes to the sheets
// keeps the tests independent of the screen they run on.
constexpr SIZE kSingleDesktop{1280, 1024}, kDoubleDesktop{2560, 1024};

// The size is captured by value, so the function stays valid after this call has returned and a
// sheet may ask it at any time.
CDualMonitorPositioning::DesktopSize Desktop(SIZE size) {
    return [size] { return size; };
}

// The id must name a button on that page, because the cast's result is used without a null check.
// The same holds for Click.
bool Checked(const QWidget& page, UINT id) {
    return qobject_cast<const QAbstractButton*>(GetDlgItem(page, id))->isChecked();
}

// Goes through click(), so the page's handlers run as for a real press. Qt ignores click() on a
// disabled button, in which case the expectations that follow a call would see the old state.
void Click(QWidget& page, UINT id) {
    qobject_cast<QAbstractButton*>(GetDlgItem(page, id))->click();
}

std::vector<QString> TabTitles(const QTabWidget& tabs) {
    std::vector<QString> titles;
    for (int index = 0; index < tabs.count(); ++index)
        titles.push_back(tabs.tabText(index));
    return titles;
}

// The main frame's surface data, as the pages find it.
class PreferencesTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // The data is registered as a static pointer, so this has to come before a test body makes
        // its first page.
        CDualMonitorPositioning::SetMainSurfaceData(&surface);
    }
    void TearDown() override {
        // The pointer is cleared while the fixture's surface still exists; otherwise it would
        // dangle into the next test once this fixture is destroyed.
        CDualMonitorPositioning::SetMainSurfaceData(nullptr);
        WidgetsTest::TearDown();
    }

    CSurfaceData surface;
};

// Each row makes a fresh page over the same surface data, so a page starts with the count the row
// before has stored. Out-of-range input is moved to the nearest bound and not refused: 7 is stored
// as 5 and -2 as 0.
TEST_F(PreferencesTest, ATypedViewerCountIsKeptWithinTheEntries) {
    surface.SetOpenViewersAtStart(1);
    surface.SetViewerCountAtStart(2);
    const struct {
        const char* typed;
        int32_t stored;
    } rows[] = {{"7", 5}, {"0", 0}, {"3", 3}, {"-2", 0}};
    for (const auto& row : rows) {
        CPropWorkspace page;
        EXPECT_TRUE(Checked(page, CPropWorkspace::kOpenViewersId));
        QComboBox* count = page.GetViewerCount();
        ASSERT_TRUE(count->isEnabled());
        count->setEditText(QString::fromUtf8(row.typed));
        // Setting the text from code does not emit this signal, so the test emits it itself, as Qt
        // would on Return or on loss of focus. The page takes the count over at that moment.
        emit count->lineEdit()->editingFinished();
        EXPECT_EQ(surface.GetViewerCountAtStart(), row.stored) << row.typed;
        // A count of 0 does not turn the choice to open viewers off. The next row depends on this,
        // since it expects the button checked and the count enabled.
        EXPECT_EQ(surface.GetOpenViewersAtStart(), 1);
    }
    // No viewer at start disables the count; the full-screen choice goes straight into the data.
    CPropWorkspace page;
    Click(page, CPropWorkspace::kNoViewerId);
    EXPECT_EQ(surface.GetOpenViewersAtStart(), 0);
    EXPECT_FALSE(page.GetViewerCount()->isEnabled());
    EXPECT_FALSE(Checked(page, CPropWorkspace::kOpenViewersId));
    Click(page, CPropWorkspace::kAlwaysOnTopId);
    EXPECT_EQ(surface.GetFullScreenOnTop(), 1);
}

// Leaving the page is what checks the fields. Each row expects OnKillActive to answer whether the
// value passed and exactly one message for a refusal, none for an accepted value. The rows sit on
// the bounds and just beyond them, such as 1000 and 1001 for the update ratio.
TEST_F(PreferencesTest, TheScanOptionsRefuseValuesOutsideTheirRanges) {
    platform::testing::MessageBoxRecorder boxes;
    CPropZoom page;
    const struct {
        UINT id;
        const wchar_t* value;
        bool accepted;
    } rows[] = {
        {CPropZoom::kUpdateRatioId, L"0", false},   {CPropZoom::kUpdateRatioId, L"1001", false},
        {CPropZoom::kUpdateRatioId, L"1000", true}, {CPropZoom::kPanningId, L"-100", true},
        {CPropZoom::kPanningId, L"100", true},      {CPropZoom::kPanningId, L"101", false},
        {CPropZoom::kAspectRatioId, L"0", false},   {CPropZoom::kStepSizeSamplingId, L"0.001", false}};
    for (const auto& row : rows) {
        // Loading the page again before each row is meant to put the stored values back into the
        // controls, so that a text refused in one row does not decide the outcome of the next.
        page.LoadData();
        SetDialogItemValue(page, row.id, row.value);
        const size_t before = boxes.Shown().size();
        EXPECT_EQ(page.OnKillActive(), row.accepted)
            << row.id << " " << QString::fromWCharArray(row.value).toStdString();
        EXPECT_EQ(boxes.Shown().size(), before + (row.accepted ? 0 : 1));
    }
    // A refused value leaves the stored one alone: 101 came after 100 and was turned down, so 100
    // remains. In the same way 1000 is the last update ratio that passed.
    EXPECT_EQ(page.Fields().panning, 100);
    EXPECT_EQ(page.Fields().updateRatio, 1000);
    // The first message belongs to the first row, the update ratio of 0, and so names that field's
    // range.
    EXPECT_EQ(boxes.Shown()[0].text, L"Please enter an integer between 1 and 1000.");
    // The setter treats zero differently from the dialog. Typed by the operator it is refused with
    // a message, but set from code it is raised to 1, which keeps the stored ratio above zero.
    page.SetAspectRatio(0);
    EXPECT_EQ(page.Fields().aspectRatio, 1u);
}

TEST_F(PreferencesTest, TheTemporaryDirectoryMustBeAnAbsoluteWritableFolder) {
    const CString folder(Root().wstring().c_str());
    EXPECT_TRUE(CPropZoom::IsValidDirectory(folder));
    // Four different reasons to refuse: a path that is not absolute, a folder that does not exist,
    // a name with a colon in it, and an empty text.
    for (const CString& refused :
         {CString(L"relative/folder"), folder + L"/missing", folder + L"/a:b", CString()})
        EXPECT_FALSE(CPropZoom::IsValidDirectory(refused)) << refused.Str();
    platform::testing::MessageBoxRecorder boxes;
    CPropZoom page;
    SetDialogItemValue(page, CPropZoom::kStoreDirId, L"relative");
    // The handler is called directly in place of moving the focus out of the field. It reports a
    // bad name at once, without waiting for the page to be left.
    page.OnStoreDirLeft();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"Please enter a valid directory name");
    SetDialogItemValue(page, CPropZoom::kStoreDirId, folder.Str());
    page.OnStoreDirLeft();
    // The count is still 1, so the valid folder has raised no further message, and the field now
    // holds it.
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(page.Fields().storeDir, folder);
}

TEST_F(PreferencesTest, AViewerMonitorOtherThanLeftOrRightShowsAndIsStoredAsLeft) {
    CPropDualMonitor page;
    // The undecided value is not kept: reading the page back gives left, so a caller that sets it
    // and reads it again does not get the same value.
    page.SetViewerMonitor(CDualMonitorPositioning::kViewersNotChosen);
    EXPECT_TRUE(Checked(page, CPropDualMonitor::kViewersLeftId));
    EXPECT_EQ(page.GetViewerMonitor(), CDualMonitorPositioning::kViewersLeft);
    // The page itself is not shown in this test, so isVisible() would be false for all its
    // controls. isVisibleTo() asks whether the group would appear if the page were shown.
    EXPECT_TRUE(GetDlgItem(page, CPropDualMonitor::kViewerGroupId)->isVisibleTo(&page));
    Click(page, CPropDualMonitor::kViewersRightId);
    EXPECT_EQ(page.GetViewerMonitor(), CDualMonitorPositioning::kViewersRight);
    EXPECT_FALSE(Checked(page, CPropDualMonitor::kViewersLeftId));
    // The dialogs' side follows the same rule as the viewers': 0 is read back as left, and a click
    // on the other button then changes it.
    page.SetDialogMonitor(0);
    EXPECT_EQ(page.GetDialogMonitor(), CDualMonitorPositioning::kDialogsLeft);
    Click(page, CPropDualMonitor::kDialogsRightId);
    EXPECT_EQ(page.GetDialogMonitor(), CDualMonitorPositioning::kDialogsRight);
}

TEST_F(PreferencesTest, TheMonitorPageIsThereOnlyOnADoubleWidthDesktop) {
    // The trailing arguments are the page to start on, counted from 0, and the function that
    // answers the desktop's size. The tabs are compared as a whole list, so their order matters as
    // well as their presence.
    CPropSheetPreferences single(QStringLiteral("Settings"), nullptr, 0, Desktop(kSingleDesktop));
    EXPECT_EQ(
        TabTitles(*single.GetPages()),
        (std::vector<QString>{"Workspace", "Viewer Templates", "Scan Options", "Instr. Parameter Settings"}));
    // On a single desktop the accessor answers null, so code that uses the monitor page has to
    // check for it first.
    EXPECT_EQ(single.GetDualMonitorPage(), nullptr);
    CPropSheetPreferences dual(QStringLiteral("Settings"), nullptr, 0, Desktop(kDoubleDesktop));
    EXPECT_EQ(TabTitles(*dual.GetPages()),
              (std::vector<QString>{"Workspace", "Viewer Templates", "Dual Monitor Configurations",
                                    "Scan Options", "Instr. Parameter Settings"}));
    // One button, "Close", which confirms.
    EXPECT_EQ(dual.GetOkButton()->text(), "Close");
    // A child widget does not count as visible until its window is shown, so the buttons are
    // checked after this call.
    dual.show();
    EXPECT_TRUE(dual.GetOkButton()->isVisible());
    EXPECT_FALSE(dual.GetCancelButton()->isVisible());

    // The options sheet has fewer tabs and closes through the other button: here OK is hidden and
    // Cancel carries the caption "Close". Closing it therefore ends with IDCANCEL, whereas the
    // preferences sheet ends by confirming.
    CPropSheetOptions options(QStringLiteral("Options"), nullptr, 0, Desktop(kSingleDesktop));
    EXPECT_EQ(TabTitles(*options.GetPages()), (std::vector<QString>{"Workspace", "Viewer Templates"}));
    CPropSheetOptions dualOptions(QStringLiteral("Options"), nullptr, 0, Desktop(kDoubleDesktop));
    EXPECT_EQ(TabTitles(*dualOptions.GetPages()),
              (std::vector<QString>{"Workspace", "Viewer Templates", "Dual Monitor Configurations"}));
    dualOptions.show();
    EXPECT_FALSE(dualOptions.GetOkButton()->isVisible());
    EXPECT_EQ(dualOptions.GetCancelButton()->text(), "Close");
    Driver::Screenshot(dualOptions, PROPPAGES_ARTIFACT_DIR, "options.png");
    Driver::Click(dualOptions, IDCANCEL);
    EXPECT_EQ(dualOptions.result(), IDCANCEL);
}

// The message arms the sheet for a single deactivation, and whichever form arrives first uses it
// up. In the first round that is the Qt event, so the native message after it is answered with 1
// again. In the second round the native message comes first, gets 0, and the one after it gets 1.
TEST_F(PreferencesTest, AfterThePopupMessageOneDeactivationIsSwallowed) {
    CPropSheetOptions sheet(QStringLiteral("Options"), nullptr, 0, Desktop(kSingleDesktop));
    const auto deactivate = [&sheet] {
        QEvent event(QEvent::WindowDeactivate);
        // sendEvent hands back what the receiver's event handling answered, so true here means
        // that the sheet has dealt with the deactivation itself.
        return QApplication::sendEvent(&sheet, &event);
    };
    EXPECT_EQ(sheet.WindowProc(kMessageNcActivate, FALSE, 0), 1);
    EXPECT_EQ(SendMessage(&sheet, kMessageBeforePopup, 0, 0), 0);
    EXPECT_TRUE(deactivate());
    EXPECT_EQ(sheet.WindowProc(kMessageNcActivate, FALSE, 0), 1);
    SendMessage(&sheet, kMessageBeforePopup, 0, 0);
    EXPECT_EQ(sheet.WindowProc(kMessageNcActivate, FALSE, 0), 0);
    EXPECT_EQ(sheet.WindowProc(kMessageNcActivate, FALSE, 0), 1);
}

TEST_F(PreferencesTest, TheSheetTakesItsOpenersRecordAndHandsItBackAsItEnds) {
    using Item = SSettingsRecord;
    CPropSheetPreferences sheet(QStringLiteral("Settings"), nullptr, 0, Desktop(kDoubleDesktop));
    // The record is read before the sheet is shown, and the values are spread over the pages they
    // belong to. The aspect ratio of 0 comes up as 1, the lower bound the page's setter also
    // applies.
    sheet.ReadRecord({{Item::kAspectRatio, L"0"},
                      {Item::kPanePercentage, L"-40"},
                      {Item::kCareAspect, L"1"},
                      {Item::kUpdateRatio, L"25"},
                      {Item::kStoreDir, L"/data/scratch"},
                      {Item::kMonitorChoice, L"36191"},
                      {Item::kMonitorLayout, L"36217"}});
    CPropZoom& zoom = sheet.GetZoomPage();
    EXPECT_EQ(GetDialogItemValue(zoom, CPropZoom::kAspectRatioId), L"1");
    EXPECT_EQ(GetDialogItemValue(zoom, CPropZoom::kPanningId), L"-40");
    EXPECT_TRUE(Checked(zoom, CPropZoom::kCareAspectId));
    EXPECT_TRUE(Checked(*sheet.GetDualMonitorPage(), CPropDualMonitor::kDialogsRightId));
    // A refused value keeps the sheet open; once it passes, the record carries the pages' values.
    platform::testing::MessageBoxRecorder boxes;
    sheet.show();
    // The page holding the bad value is made the current one, so that pressing OK runs its check.
    // The update ratio of 0 is refused with one message and the sheet stays up.
    sheet.GetPages()->setCurrentWidget(&zoom);
    SetDialogItemValue(zoom, CPropZoom::kUpdateRatioId, L"0");
    Driver::Click(sheet, IDOK);
    EXPECT_TRUE(sheet.isVisible());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    SetDialogItemValue(zoom, CPropZoom::kUpdateRatioId, L"30");
    Click(zoom, CPropZoom::kZoom0_7Id);
    Driver::Click(sheet, IDOK);
    EXPECT_FALSE(sheet.isVisible());
    // The record is read after the sheet has closed. That works because closing hides the sheet,
    // while the object and its pages live until the end of the test.
    const platform::DialogRecord record = ReadDialogItems(sheet);
    EXPECT_EQ(record.at(Item::kAspectRatio), L"1");
    EXPECT_EQ(record.at(Item::kPanePercentage), L"-40");
    EXPECT_EQ(record.at(Item::kUpdateRatio), L"30");
    EXPECT_EQ(record.at(Item::kZoom0_7), L"1");
    EXPECT_EQ(record.at(Item::kStoreDir), L"/data/scratch");
    EXPECT_EQ(record.at(Item::kMonitorChoice), L"36191");
    // The layout does not come back as it went in: 36217 was read and 36215 is handed out, while
    // the monitor choice returns unchanged. A change to how the monitor page reads or writes its
    // layout shows up here.
    EXPECT_EQ(record.at(Item::kMonitorLayout), L"36215");
}

// The templates page over a program and a personal templates folder of the test's own.
class ViewerTemplatesPageTest : public PreferencesTest {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        // The user environment is initialized before its templates folder is asked for. The files
        // then cover the cases the page has to tell apart: both spellings of the extension, a name
        // present in both folders, and a text file that must not be listed.
        CUserEnvironment::GetInstance().Initialize(true);
        installed = CAppEnvironment::GetInstance().GetTemplatesPath().ToUtf8();
        personal = CUserEnvironment::GetInstance().GetTemplatesFolder().ToUtf8();
        for (const char* name : {"Lite Template.PRT", "Shared.PRT", "Zoom.prt", "readme.txt"})
            Touch(installed / name);
        for (const char* name : {"Shared.PRT", "Mine.prt"})
            Touch(personal / name);
    }
    void TearDown() override {
        // Both environments are shared by the whole process, so they are released here, before the
        // base is torn down; the next test then starts from new ones.
        CUserEnvironment::ReleaseInstance();
        CAppEnvironment::ReleaseInstance();
        PreferencesTest::TearDown();
    }
    static void Touch(const std::filesystem::path& path) {
        // An output stream does not create missing folders, so they are made first. Touching a
        // file that exists replaces its contents.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    }
    // The items in order, a checked one marked with "+".
    static std::vector<QString> Items(const QListWidget* list) {
        std::vector<QString> items;
        // A page has no lists until it is shown, so a null list is read as an empty one instead of
        // being dereferenced.
        for (int row = 0; list != nullptr && row < list->count(); ++row)
            items.push_back((list->item(row)->checkState() == Qt::Checked ? "+" : "") +
                            list->item(row)->text());
        return items;
    }
    static QListWidgetItem& Item(QListWidget* list, const char* text) {
        // The name must be in the list, because front() is taken from the result without asking
        // whether anything was found.
        return *list->findItems(QString::fromUtf8(text), Qt::MatchExactly).front();
    }
    static std::wstring Current(CSurfaceData& data) { return data.GetTemplateName().Str(); }

    std::filesystem::path installed;
    std::filesystem::path personal;
};

TEST_F(ViewerTemplatesPageTest, AtMostOneTemplateIsCheckedAndItIsTheCurrentOneAtOnce) {
    surface.SetTemplateName(L"Shared");
    CPropImageViewerTemplates page;
    // The lists are made when the page is shown and not in its constructor, which is why the
    // pointers are fetched after show().
    EXPECT_EQ(page.GetInstalledList(), nullptr);
    page.resize(500, 300);
    page.show();
    QListWidget* programs = page.GetInstalledList();
    QListWidget* mine = page.GetPersonalList();
    ASSERT_NE(programs, nullptr);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(programs, GetDlgItem(page, CPropImageViewerTemplates::kInstalledListId));
    EXPECT_EQ(mine, GetDlgItem(page, CPropImageViewerTemplates::kPersonalListId));
    // Extensions in either case; a name in both folders is listed, and checked, in both.
    EXPECT_EQ(Items(programs), (std::vector<QString>{"Lite Template", "+Shared", "Zoom"}));
    EXPECT_EQ(Items(mine), (std::vector<QString>{"Mine", "+Shared"}));

    // The two columns share the room left of the buttons, each under its caption.
    const int buttonLeft = GetDlgItem(page, CPropImageViewerTemplates::kAddActiveViewerId)->x();
    // The 15 is three gaps of 5: before the first list, between the two, and before the buttons.
    // With buttons starting at 395 each list is 190 wide; the first runs from 5 to 195 and the
    // second from 200 to 390.
    const int width = (buttonLeft - 15) / 2;
    // The top 40 are left for the caption and 10 remain free below, so a page 300 high has lists
    // of 250.
    EXPECT_EQ(programs->geometry(), QRect(5, 40, width, 300 - 50));
    EXPECT_EQ(mine->geometry(), QRect(width + 10, 40, width, 300 - 50));
    std::vector<QString> captions;
    for (const QLabel* label : page.findChildren<QLabel*>())
        captions.push_back(label->text());
    EXPECT_EQ(captions, (std::vector<QString>{"Varnok Templates:", "Personal Templates:"}));

    // Checking one unchecks every other, in both lists, and makes it current.
    mine->setCurrentItem(&Item(mine, "Mine"));
    Item(programs, "Zoom").setCheckState(Qt::Checked);
    EXPECT_EQ(Items(programs), (std::vector<QString>{"Lite Template", "Shared", "+Zoom"}));
    EXPECT_EQ(Items(mine), (std::vector<QString>{"Mine", "Shared"}));
    EXPECT_TRUE(Item(programs, "Zoom").isSelected());
    EXPECT_TRUE(mine->selectedItems().isEmpty());
    EXPECT_EQ(Current(surface), L"Zoom");
    Item(mine, "Mine").setCheckState(Qt::Checked);
    EXPECT_EQ(Items(programs), (std::vector<QString>{"Lite Template", "Shared", "Zoom"}));
    EXPECT_EQ(Current(surface), L"Mine");

    // Unchecking leaves none current, also when the lists are filled again.
    Item(mine, "Mine").setCheckState(Qt::Unchecked);
    EXPECT_EQ(Current(surface), L"");
    // Filling takes the marks from the current name in the surface data and not from the old
    // items, so an empty name must leave the new items unchecked.
    page.FillInstalledList();
    page.FillPersonalList();
    EXPECT_EQ(Items(programs), (std::vector<QString>{"Lite Template", "Shared", "Zoom"}));
    EXPECT_EQ(Items(mine), (std::vector<QString>{"Mine", "Shared"}));

    // Unchecking one of two namesakes clears the name and both marks.
    Item(mine, "Shared").setCheckState(Qt::Checked);
    // Filling the installed list again gives the namesake there its mark from the current name.
    // Both entries are then checked, which is the state the next step starts from.
    page.FillInstalledList();
    EXPECT_EQ(Items(programs), (std::vector<QString>{"Lite Template", "+Shared", "Zoom"}));
    Item(programs, "Shared").setCheckState(Qt::Unchecked);
    EXPECT_EQ(Current(surface), L"");
    EXPECT_EQ(Items(mine), (std::vector<QString>{"Mine", "Shared"}));

    // The lists go with the page's window; one made anew has them once.
    page.DestroyWindow();
    EXPECT_EQ(page.GetInstalledList(), nullptr);
    page.show();
    ASSERT_NE(page.GetInstalledList(), nullptr);
    EXPECT_EQ(page.findChildren<QListWidget*>().size(), 2);
    EXPECT_EQ(page.findChildren<QLabel*>().size(), 2);
}

TEST_F(ViewerTemplatesPageTest, RemovingAsksFirstAndAFailureNamesTheTemplate) {
    platform::testing::MessageBoxRecorder boxes;
    surface.SetTemplateName(L"Mine");
    CPropImageViewerTemplates page;
    page.show();
    QListWidget* mine = page.GetPersonalList();

    // Without a selection the list is only filled again.
    Touch(personal / "Later.PRT");
    Click(page, CPropImageViewerTemplates::kRemoveTemplateId);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(Items(mine), (std::vector<QString>{"Later", "+Mine", "Shared"}));

    // "No" keeps the file; "Yes" removes it, whatever the case of its extension, and none is current.
    mine->setCurrentItem(&Item(mine, "Mine"));
    // The answer is set before the click, because the question is asked and answered while the
    // click is still being handled.
    boxes.Answer(kMessageBoxSecondButton);
    Click(page, CPropImageViewerTemplates::kRemoveTemplateId);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"Do you want to remove the template Mine");
    EXPECT_EQ(boxes.Shown()[0].ownStyle, SMessageBoxStyle::kButtonsYesNo | SMessageBoxStyle::kIconQuestion |
                                             SMessageBoxStyle::kHighlight);
    EXPECT_TRUE(std::filesystem::exists(personal / "Mine.prt"));
    // The item is looked up and selected again by name, so this step does not depend on whether
    // the refusal has rebuilt the list.
    mine->setCurrentItem(&Item(mine, "Mine"));
    boxes.Answer(kMessageBoxFirstButton);
    Click(page, CPropImageViewerTemplates::kRemoveTemplateId);
    EXPECT_FALSE(std::filesystem::exists(personal / "Mine.prt"));
    EXPECT_EQ(Items(mine), (std::vector<QString>{"Later", "Shared"}));
    // The removed template was the current one, so its name must leave the surface data too;
    // otherwise the data would name a template that no longer exists.
    EXPECT_EQ(Current(surface), L"");
    EXPECT_EQ(boxes.Shown().size(), 2u);

    // A template whose file went meanwhile cannot be removed: the operator is told, the list refreshed.
    mine->setCurrentItem(&Item(mine, "Shared"));
    std::filesystem::remove(personal / "Shared.PRT");
    boxes.Answer(kMessageBoxFirstButton);
    Click(page, CPropImageViewerTemplates::kRemoveTemplateId);
    // Two messages are added by this one click: the question comes third and the report of the
    // failure fourth, hence index 3.
    ASSERT_EQ(boxes.Shown().size(), 4u);
    EXPECT_EQ(boxes.Shown()[3].text, L"Can't remove the template Shared");
    EXPECT_EQ(Items(mine), std::vector<QString>{"Later"});
    // Removal concerns the personal folder alone. The installed template of the same name is still
    // there.
    EXPECT_TRUE(std::filesystem::exists(installed / "Shared.PRT"));

    // Without a workspace there is no active viewer to save.
    Click(page, CPropImageViewerTemplates::kAddActiveViewerId);
    ASSERT_EQ(boxes.Shown().size(), 5u);
    EXPECT_EQ(boxes.Shown()[4].text, L"No Viewer active !");
}

TEST_F(ViewerTemplatesPageTest, TheSettingsSheetShowsThePageSecond) {
    surface.SetTemplateName(L"Zoom");
    // The 1 is the index of the page to start on, counted from 0, so the sheet opens on its second
    // tab. Showing the sheet is enough to fill that page's lists.
    CPropSheetPreferences sheet(QStringLiteral("Settings"), nullptr, 1, Desktop(kSingleDesktop));
    sheet.show();
    CPropImageViewerTemplates& page = sheet.GetTemplatesPage();
    ASSERT_EQ(sheet.GetPages()->currentWidget(), &page);
    EXPECT_EQ(Items(page.GetInstalledList()), (std::vector<QString>{"Lite Template", "Shared", "+Zoom"}));
    Driver::Screenshot(sheet, PROPPAGES_ARTIFACT_DIR, "viewer-templates.png");
}

// These pages get their values through constructors and setters, so the plain widget fixture will
// do and no surface data is registered.
class StageSettingsTest : public platform::testing::WidgetsTest {};

TEST_F(StageSettingsTest, TheUnitSampleFollowsTheChosenUnit) {
    // The sample is given in unit 1. Choosing a unit divides it by that unit's factor: 1500 / 1000
    // gives 1.500 mm, and 1500 / 10000 gives 0.150000 cm. The number of decimals changes with the
    // unit as well.
    CPropPageUnit page(1, 1500);
    EXPECT_EQ(page.GetSampleWindow()->GetText(), QString::fromUtf8("1500 \u00B5m"));
    EXPECT_EQ(page.GetSampleWindow()->geometry(),
              QRect((CPropPageUnit::kWidth - 140) / 2, (CPropPageUnit::kHeight - 20) / 2 + 30, 140, 20));
    Click(page, CPropPageUnit::kUnitIds[2]);
    EXPECT_DOUBLE_EQ(page.GetSample(), 1.5);
    EXPECT_EQ(page.GetSampleWindow()->GetText(), "1.500 mm");
    EXPECT_EQ(page.GetUnitText(), L"mm");
    EXPECT_EQ(page.GetFactor(), 1000);
    EXPECT_FALSE(Checked(page, CPropPageUnit::kUnitIds[1]));
    // Going back must give 1500 again, so switching units does not wear the sample down.
    Click(page, CPropPageUnit::kUnitIds[1]);
    EXPECT_EQ(page.GetSampleWindow()->GetText(), QString::fromUtf8("1500 \u00B5m"));
    Click(page, CPropPageUnit::kUnitIds[3]);
    EXPECT_EQ(page.GetSampleWindow()->GetText(), "0.150000 cm");
    // There is no unit 7; the call is ignored and the last valid choice stays.
    page.SelectUnit(7);
    EXPECT_EQ(page.GetUnit(), 3);
}

TEST_F(StageSettingsTest, TheSpeedSliderStepsInMinimumsAndATypedSpeedStaysInRange) {
    CPropPageSpeed page;
    // The arguments are the minimum, the maximum and the actual speed. One slider step is one
    // minimum, so 5.0 / 0.1 gives 50 positions and 1.0 sits at position 10. Moving to 20 therefore
    // means 20 * 0.1, a speed of 2.0.
    page.SetSpeeds(0.1, 5.0, 1.0);
    QSlider* slider = page.GetSlider();
    EXPECT_EQ(slider->minimum(), 1);
    EXPECT_EQ(slider->maximum(), 50);
    EXPECT_EQ(slider->value(), 10);
    slider->setValue(20);
    EXPECT_EQ(GetDialogItemValue(page, CPropPageSpeed::kActualId), L"2.000000");
    EXPECT_DOUBLE_EQ(page.GetActualSpeed(), 2.0);
    for (const auto& [typed, kept] :
         {std::pair{L"9", 5.0}, std::pair{L"0.01", 0.1}, std::pair{L"3.5", 3.5}}) {
        SetDialogItemValue(page, CPropPageSpeed::kActualId, typed);
        // A speed out of range does not hold the operator on the page: 9 is lowered to 5.0 and
        // 0.01 raised to 0.1, and leaving succeeds each time. The delay page, in contrast,
        // refuses.
        ASSERT_TRUE(page.OnKillActive());
        EXPECT_DOUBLE_EQ(page.GetActualSpeed(), kept);
    }
    // Without a minimum the slider has nothing to step.
    page.SetSpeeds(0, 0, 0);
    EXPECT_FALSE(slider->isEnabled());
}

TEST_F(StageSettingsTest, ATypedDelaySettlesWithinOneToTenOnTheThirdTickThenTheSecond) {
    CPropPageDelay page(2, 3);
    EXPECT_EQ(qobject_cast<QSlider*>(GetDlgItem(page, CPropPageDelay::kMouseSliderId))->value(), 2);
    // Typing starts the timer, and the value is corrected some ticks later, so that a half-typed
    // number is not changed under the operator's hands. The ticks are delivered by direct calls,
    // which spares the test the waiting.
    SetDialogItemValue(page, CPropPageDelay::kMouseEditId, L"15");
    EXPECT_TRUE(page.GetSettleTimer().isActive());
    EXPECT_EQ(page.GetSettleTimer().interval(), 500);
    page.OnTimer(CPropPageDelay::kSettleTimer);
    page.OnTimer(CPropPageDelay::kSettleTimer);
    EXPECT_EQ(GetDialogItemValue(page, CPropPageDelay::kMouseEditId), L"15");
    page.OnTimer(CPropPageDelay::kSettleTimer);
    EXPECT_EQ(GetDialogItemValue(page, CPropPageDelay::kMouseEditId), L"10");
    EXPECT_EQ(qobject_cast<QSlider*>(GetDlgItem(page, CPropPageDelay::kMouseSliderId))->value(), 10);
    EXPECT_FALSE(page.GetSettleTimer().isActive());
    // Settling leaves the tick count at 1 and not at 0. That is why the next typed value, the 0
    // for the keyboard, is already corrected to 1 on the second tick.
    EXPECT_EQ(page.GetTickCount(), 1);

    SetDialogItemValue(page, CPropPageDelay::kKeyboardEditId, L"0");
    page.OnTimer(CPropPageDelay::kSettleTimer);
    EXPECT_EQ(GetDialogItemValue(page, CPropPageDelay::kKeyboardEditId), L"0");
    page.OnTimer(CPropPageDelay::kSettleTimer);
    EXPECT_EQ(GetDialogItemValue(page, CPropPageDelay::kKeyboardEditId), L"1");
    EXPECT_EQ(page.GetKeyboardDelay(), 1);

    // Another timer's tick does nothing; a slider move shows its delay; a typed 11 is refused on leaving.
    page.OnTimer(2);
    EXPECT_EQ(page.GetTickCount(), 1);
    qobject_cast<QSlider*>(GetDlgItem(page, CPropPageDelay::kKeyboardSliderId))->setValue(6);
    EXPECT_EQ(GetDialogItemValue(page, CPropPageDelay::kKeyboardEditId), L"6");
    platform::testing::MessageBoxRecorder boxes;
    // No tick follows this edit, so the 11 is still in the field when the page is left. It is then
    // refused with a message, where waiting would have lowered it to 10.
    SetDialogItemValue(page, CPropPageDelay::kMouseEditId, L"11");
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

// The mask page on the simulated instrument's scanner model, its commands recorded.
class FilterSettingsTest : public PanelsOnInstrumentTest {
protected:
    // Valid only after the test has made its page, since the pointer is empty until then.
    QListWidget& List() { return *page->GetList(); }
    QListWidgetItem* ItemNamed(const QString& name) {
        const auto found = List().findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    }
    // The offered groups of the mask, by name, with their states.
    static std::map<QString, bool> Offered(const CInstrumentSettingsMask& mask) {
        // Keyed by name, so comparing this with Listed() checks names and marks without regard to
        // row order. The order is checked separately.
        std::map<QString, bool> groups;
        for (const CInstrumentSettingMaskRecord& record :
             mask.GetGroupsInContext(CPropFilterSettings::kOfferedFlag))
            groups[QString::fromStdWString(record.GetName().Str())] = record.IsIncluded();
        return groups;
    }
    std::map<QString, bool> Listed() {
        std::map<QString, bool> groups;
        for (int row = 0; row < List().count(); ++row)
            groups[List().item(row)->text()] = List().item(row)->checkState() == Qt::Checked;
        return groups;
    }

    // Each test makes the page itself, after the base's set-up has provided the application and
    // its scanner.
    std::unique_ptr<CPropFilterSettings> page;
};

TEST_F(FilterSettingsTest, ItShowsTheChosenMasksOfferedGroupsAndRecordsEachChange) {
    CModelScanner& scanner = *app->GetScanner();
    page = std::make_unique<CPropFilterSettings>();
    page->show();
    EXPECT_TRUE(Checked(*page, CPropFilterSettings::kApplyId));
    EXPECT_FALSE(Checked(*page, CPropFilterSettings::kTimeLapseId));
    // An empty list would let the loops below pass without checking anything, so the test stops
    // here in that case.
    ASSERT_GT(List().count(), 0);
    EXPECT_EQ(Listed(), Offered(scanner.GetApplySetting()));
    // Only the offered groups, sorted by name: never the hidden one that keeps the detectors on.
    for (int row = 0; row < List().count(); ++row)
        EXPECT_NE(List().item(row)->data(Qt::UserRole).value<uint32_t>(),
                  uint32_t(CInstrumentSettingsMask::kGroupPmtsKeepOn));
    // The strict comparison also rules out two rows of the same name.
    for (int row = 1; row < List().count(); ++row)
        EXPECT_LT(List().item(row - 1)->text(), List().item(row)->text());

    // The time-lapse mask, changed here, rebuilds the list from it.
    const CInstrumentSettingMaskRecord first =
        scanner.GetTimeLapseSetting().GetGroupsInContext(CPropFilterSettings::kOfferedFlag).front();
    // The change is made in the scanner while the page still shows the apply mask. The click that
    // follows must therefore read the time-lapse mask afresh to show it.
    scanner.SetTimeLapseSettingMaskGroup(int(first.GetId()), !first.IsIncluded());
    Click(*page, CPropFilterSettings::kTimeLapseId);
    EXPECT_FALSE(Checked(*page, CPropFilterSettings::kApplyId));
    EXPECT_EQ(Listed(), Offered(scanner.GetTimeLapseSetting()));

    // Checking the first row and selecting it sends its group's command through the command logic.
    QListWidgetItem* top = List().item(0);
    const bool was = top->checkState() == Qt::Checked;
    // A copy of the other mask's state is taken before the change, to show afterwards that the
    // command has touched the time-lapse mask alone.
    const auto applyBefore = Offered(scanner.GetApplySetting());
    macro.clear();
    // The mark is inverted from whatever it was, so the test does not depend on the mask's initial
    // state.
    top->setCheckState(was ? Qt::Unchecked : Qt::Checked);
    EXPECT_TRUE(top->isSelected());
    EXPECT_EQ(Offered(scanner.GetTimeLapseSetting()).at(top->text()), !was);
    ASSERT_FALSE(macro.empty());
    EXPECT_NE(macro.back().find(L"InstrumentSettingsMaskTimeLapse"), std::wstring::npos) << macro.back();
    EXPECT_EQ(Offered(scanner.GetApplySetting()), applyBefore);
    Driver::Screenshot(*page, PROPPAGES_ARTIFACT_DIR, "instrument-settings-masks.png");
}

TEST_F(FilterSettingsTest, AMaskChangePublishedMeanwhileUpdatesTheChecksOnly) {
    CModelScanner& scanner = *app->GetScanner();
    page = std::make_unique<CPropFilterSettings>();
    // The list is already filled although the page has not been shown. A row other than the first
    // is selected, so that a rebuilt list would give itself away by losing the selection.
    List().setCurrentRow(1);
    const QString selected = List().currentItem()->text();
    const int rows = List().count();
    macro.clear();
    for (const CInstrumentSettingMaskRecord& record :
         scanner.GetApplySetting().GetGroupsInContext(CPropFilterSettings::kOfferedFlag))
        scanner.GetApplySetting().SetGroup(int(record.GetId()), !record.IsIncluded());
    // The masks were changed directly in the model, so the page learns of it through this message,
    // which is delivered when the queue is drained.
    CLPublisher::PublishNew(new TM_HW_IPSExecutionMask);
    queue->Drain();
    EXPECT_EQ(Listed(), Offered(scanner.GetApplySetting()));
    EXPECT_EQ(List().count(), rows);
    EXPECT_EQ(List().currentItem()->text(), selected);
    // QListWidget reports a changed mark also when code sets it. The page must not answer its own
    // update with commands, or each published change would be sent back to the scanner.
    EXPECT_TRUE(macro.empty());
    // The two list commands change the marks only.
    const auto before = Offered(scanner.GetApplySetting());
    page->OnCommand(CPropFilterSettings::kSetAllId);
    for (int row = 0; row < List().count(); ++row)
        EXPECT_EQ(List().item(row)->checkState(), Qt::Checked);
    // All rows are checked now, yet the scanner's mask is as before; these marks are not sent on,
    // unlike one the operator sets.
    EXPECT_EQ(Offered(scanner.GetApplySetting()), before);
}

} // namespace
