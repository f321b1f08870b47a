// The detector views of the instrument-parameter panel over the simulated instrument with three more
// units (transmission "PMT Trans", reflected-light "PMT 2" and transmitted-light "PMT 3"), first in a
// plain parent, then inside the panel opened by its button; the LUT drop-down over a catalogue of the
// test's own LUT files; commands are recorded as macro lines.

#include "panels/ips/IPSDetectorView.h"
#include "panels/scan/ViewIPS.h"

#include "automation/ModelApplication.h"
#include "commands/actions/GuiActionRows.h"
#include "controls/bars/MenueControl.h"
#include "devices/logical/DetectionUnit.h"
#include "devices/logical/DetectionUnitMessages.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/tests/TestDetectors.h"
#include "devices/logical/tests/TestStandDevices.h"
#include "dialogs/DlgLutSelect.h"
#include "foundation/LPublisher.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/DBLookUpTables.h"
#include "jobs/ModelScanner.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "scanning/configurators/LutConfigurator.h"
#include "shell/frames/MiniFrames.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// In the recorded macro lines channel 1000 appears as eChannelNDD1 and channel 1001 as
// eChannelNDD2. Channel 0, seen in the panel test, is not among the units added here.
constexpr LONG kTransmission = 100, kReflected = 1000, kTransmitted = 1001;

// AddDevices builds the units, SetUp names them, and a test then creates views with View.
// Initialising the scanner is left to each test, because a test with its own LUT files must have
// its catalogue in place first.
class IPSDetectorViewTest : public PanelsOnInstrumentTest {
protected:
    void AddDevices() override {
        limited = Add<CLimitedScanCtrl>(root);
        // This controller's channel limit can be set from a test, which the test for the
        // activation limit relies on.
        scanCtrl->SetPhysicalDevice(limited);
        controller = limited;
        // The second name decides the label: "RLD 1" and "TLD 1" lead to "(RLD)" and "(TLD)",
        // while "PMT" gives no such addition.
        for (auto [channel, secondName] : {std::pair{kTransmission, L"PMT"}, std::pair{kReflected, L"RLD 1"},
                                           std::pair{kTransmitted, L"TLD 1"}}) {
            auto* driver = Add<CTestDetectorDriver>(root);
            driver->m_channel = channel;
            driver->m_secondName = secondName;
            // The units are kept in the order of this loop, and SetUp indexes them by it: 0
            // transmission, 1 reflected, 2 transmitted.
            units.push_back(Add<CDetectionUnit>(scanCtrl));
            units.back()->SetPhysicalDevice(driver);
        }
    }
    void SetUp() override {
        PanelsOnInstrumentTest::SetUp();
        // The digits in "PMT 2" and "PMT 3" are what the views show as the unit's number.
        for (auto [unit, name] : {std::pair{units[0], L"PMT Trans"}, std::pair{units[1], L"PMT 2"},
                                  std::pair{units[2], L"PMT 3"}})
            unit->SetName(name);
    }
    void TearDown() override {
        // The vector owns the views, yet they are created under the parent widget as well.
        // Clearing it first leaves the parent no view to delete a second time. The catalogue and
        // the instrument, which the views draw on, go after them.
        views.clear();
        parent.reset();
        catalogue.reset();
        PanelsOnInstrumentTest::TearDown();
    }
    // The scanner takes the catalogue's LUTs for its channels, in turn.
    void InitializeScanner() { app->GetScanner()->Initialize(); }
    // A catalogue of the test's own LUT files, besides the built-in schemes.
    void UseOwnLuts() {
        // A one-dimensional LUT of four colours, which the drop-down is expected to list.
        Write("a_Ice.lut",
              "[LUTHeader]\r\nName=Ice\r\nSizeDim0=4\r\n[LUTColors]\r\n0 0 0 64\r\n1 0 64 128\r\n"
              "2 64 128 255\r\n3 255 255 255\r\n");
        // The SizeDim1 entry makes this LUT two-dimensional, 2 by 2 with four colours, so the
        // drop-down has to leave it out.
        Write("b_Plane.lut", "[LUTHeader]\r\nName=Plane\r\nSizeDim0=2\r\nSizeDim1=2\r\n[LUTColors]\r\n"
                             "0 1 1 1\r\n1 2 2 2\r\n2 3 3 3\r\n3 4 4 4\r\n");
        // One-dimensional like Ice, but its name starts with "P.", which alone keeps it off the
        // list.
        Write("c_Pseudo.lut",
              "[LUTHeader]\r\nName=P.Red\r\nSizeDim0=2\r\n[LUTColors]\r\n0 0 0 0\r\n1 255 0 0\r\n");
        // Built after the files are written, so that it finds them in the folder.
        catalogue = std::make_unique<CDBLookUpTables>(std::filesystem::path(folder.path().toStdString()));
    }
    void Write(const char* name, const char* text) {
        // Binary mode keeps the \r\n line ends as given. The stream is a temporary that closes at
        // the end of the statement, so the file is complete on return.
        std::ofstream(std::filesystem::path(folder.path().toStdString()) / name, std::ios::binary) << text;
    }
    // A view of the channel in the plain parent, sized so that it builds its controls.
    CIPSDetectorView& View(LONG channel) {
        // The parent is made with the first view and shared by the later ones, so several views of
        // one test stand in the same window.
        if (!parent) {
            parent = std::make_unique<QWidget>();
            parent->resize(160, 400);
            parent->show();
        }
        auto view = std::make_unique<CIPSDetectorView>();
        // The channel is set before the view gets its size, because the controls built on sizing
        // and the height asked for below depend on it.
        view->SetChannel(channel);
        // The rectangle is empty on purpose: the view builds its controls when the next line gives
        // it a real size. The ids count up from 10 with the number of views so far.
        view->Create(RECT{0, 0, 0, 0}, parent.get(), 10 + UINT(views.size()));
        view->setGeometry(0, int(views.size()) * 75, 150, view->GetViewHeight());
        views.push_back(std::move(view));
        // The reference is to the view on the heap and not to the vector's slot, so it stays good
        // when later calls make the vector grow.
        return *views.back();
    }
    // Needs a view that has built its controls; before that there is no selection to take the box
    // from.
    static QCheckBox& Box(CIPSDetectorView& view) { return *view.GetSelection()->m_active; }
    static void Notify(CIPSDetectorView& view, UINT code) {
        // The chosen entry's id travels in the code field, while the id field names the menu, so
        // one notice covers each choice.
        const NMHDR choice{nullptr, CIPSBase::kLutMenuId, code};
        SendMessage(&view, WM_NOTIFY, CIPSBase::kLutMenuId, PointerParam(&choice));
    }
    // Walks the id range and takes an empty text to mean that no such entry exists. The ids come
    // back in ascending order, with gaps where LUTs were left out.
    static std::vector<UINT> MenuIds(const CLLutMenuCtrl& menu, UINT last) {
        std::vector<UINT> ids;
        for (UINT id = CIPSBase::kFirstLutItem; id <= last; ++id)
            if (!menu.GetItemText(id).empty())
                ids.push_back(id);
        return ids;
    }

    QTemporaryDir folder;
    std::unique_ptr<CDBLookUpTables> catalogue;
    CLimitedScanCtrl* limited = nullptr;
    std::vector<CDetectionUnit*> units;
    std::unique_ptr<QWidget> parent;
    // Declared after the parent, so the views are destroyed before it even if TearDown has not
    // cleared them.
    std::vector<std::unique_ptr<CIPSDetectorView>> views;
};

// The number is taken from the unit's name and the type from its second name: "PMT 2" with "RLD 1"
// gives "2 (RLD)", and the 1 is dropped.
TEST_F(IPSDetectorViewTest, AUnitWithATypeLabelIsNamedByItsNumberAndLabel) {
    InitializeScanner();
    EXPECT_EQ(View(kReflected).GetSelection()->m_label->text(), "2 (RLD)");
    EXPECT_EQ(View(kTransmitted).GetSelection()->m_label->text(), "3 (TLD)");
    // The transmission unit's second name is no position: its full name stays.
    EXPECT_EQ(View(kTransmission).GetSelection()->m_label->text(), "PMT Trans");
    for (const auto& view : views) {
        EXPECT_EQ(view->GetViewHeight(), CIPSDetectorView::kHeight);
        // This instrument has no stand to offer sub-modes, so the views keep the lower height and
        // have no list.
        EXPECT_EQ(view->GetSubModeList(), nullptr);
        EXPECT_EQ(ToQRect(view->GetSelection()->m_barRect), ToQRect(RECT{5, 21, 145, 43}));
    }
    // A second size builds nothing more.
    views[0]->resize(140, 70);
    EXPECT_EQ(views[0]->findChildren<QCheckBox*>().size(), 1);
    EXPECT_EQ(views[0]->GetSelections().size(), 1u);
}

TEST_F(IPSDetectorViewTest, CheckingABoxBeyondTheLimitFirstDeactivatesTheOtherChannel) {
    InitializeScanner();
    // With a limit of one channel, the second activation cannot go through while the first channel
    // is on.
    limited->maxChannels = 1;
    CIPSDetectorView& first = View(kReflected);
    CIPSDetectorView& second = View(kTransmitted);
    Box(first).click();
    // The effect of a command reaches the boxes through the queue, so it is drained before
    // anything is checked.
    queue->Drain();
    ASSERT_EQ(macro, std::vector<std::wstring>{L"\tHardware.ActivateDetectionUnit eChannelNDD1"});
    Box(second).click();
    queue->Drain();
    // The order matters: the old channel goes off before the new one goes on, so two are not
    // active at once under a limit of one.
    EXPECT_EQ(macro, (std::vector<std::wstring>{L"\tHardware.ActivateDetectionUnit eChannelNDD1",
                                                L"\tHardware.DeactivateDetectionUnit eChannelNDD1",
                                                L"\tHardware.ActivateDetectionUnit eChannelNDD2"}));
    // This box was not clicked the second time; it follows the state of its unit.
    EXPECT_FALSE(Box(first).isChecked());
    EXPECT_TRUE(Box(second).isChecked());
    EXPECT_EQ(CIPSBase::CountActiveSelections(), 1);

    // A box cleared on a unit that is already off executes nothing.
    macro.clear();
    Box(first).setChecked(false);
    // QCheckBox emits clicked() for a user's click and not for setChecked, so the handler is
    // called directly. It compares the box with the unit and finds nothing to change.
    first.OnActiveClicked();
    EXPECT_TRUE(macro.empty());
}

TEST_F(IPSDetectorViewTest, ADestroyedViewTakesOnlyItsOwnChannelOutOfTheLimitsCount) {
    InitializeScanner();
    CIPSDetectorView& first = View(kReflected);
    View(kTransmitted);
    Box(first).click();
    // The second view is reached through the vector, since the reference View returned was not
    // kept.
    Box(*views[1]).click();
    queue->Drain();
    EXPECT_EQ(CIPSBase::CountActiveSelections(), 2);
    // Erasing the view destroys it, which must take its active selection out of the count shared
    // by the views. The other view's channel stays counted: 2 becomes 1.
    views.erase(views.begin());
    EXPECT_EQ(CIPSBase::CountActiveSelections(), 1);
}

// Every unit of the instrument has a LUT once the scanner is initialised: a bar without one stands for
// a channel the scanner keeps none for.
TEST_F(IPSDetectorViewTest, ABarWithoutALutShowsTheEmptyFieldUntilALutChangeShowsTheChannelsLut) {
    CIPSDetectorView& view = View(kReflected);
    CPMTSelection& selection = *view.GetSelection();
    // Kept as the value the bar has to return to after the LUT message.
    const CString lut = selection.m_lutName;
    ASSERT_FALSE(lut.IsEmpty());
    // Description and name are both cleared, since together they make up what the bar knows of its
    // LUT.
    selection.m_lutDescription = CNDLUTDescription();
    selection.m_lutName.Empty();
    // The point (20, 30) lies within the bar, which spans 5 to 145 across and 21 to 43 down, so
    // the colour is that of the empty field.
    EXPECT_EQ(view.grab().toImage().pixelColor(20, 30), QColor(192, 192, 192));
    // The message reaches the view when the queue is drained, and the view then fetches its
    // channel's LUT again.
    CLPublisher::PublishNew(new TM_SCN_LutChanged);
    queue->Drain();
    EXPECT_EQ(selection.m_lutName, lut);
    EXPECT_NE(view.grab().toImage().pixelColor(20, 30), QColor(192, 192, 192));
    // A channel the scanner keeps no LUT for falls back to "Gray" only on a refresh.
    EXPECT_TRUE(CIPSBase::ChannelLut(7, false).GetName().IsEmpty());
    EXPECT_EQ(CIPSBase::ChannelLut(7, true).GetName(), L"Gray");
}

TEST_F(IPSDetectorViewTest, TheLutDropDownListsOneDimensionalLutsByCatalogueIndexAndRecordsTheChoice) {
    // The own catalogue comes before the scanner's initialisation, because the scanner takes its
    // channels' LUTs from it.
    UseOwnLuts();
    InitializeScanner();
    CIPSDetectorView& view = View(kReflected);
    CPMTSelection& selection = *view.GetSelection();
    const QRect bar = ToQRect(selection.m_barRect);
    QTest::mouseClick(&view, Qt::LeftButton, {}, bar.center());
    CLLutMenuCtrl* menu = view.GetLutMenu();
    ASSERT_NE(menu, nullptr);
    // Each item's id is 33300 plus its catalogue index; two-dimensional, inverted and "P." LUTs are left out.
    const auto id = [&](const wchar_t* fullName) {
        for (int32_t index = 0; index < catalogue->GetLUTCount(); ++index)
            if (catalogue->GetLUTDescription(index).GetFullName() == fullName)
                return CIPSBase::kFirstLutItem + UINT(index);
        // Entry ids start far above 0, so 0 can stand for a name that is not in the catalogue.
        return 0u;
    };
    for (const wchar_t* listed : {L"Green", L"Gray", L"Ice"})
        EXPECT_EQ(menu->GetItemText(id(listed)), listed);
    for (const wchar_t* left : {L"Plane", L"P.Red", L"Green,Inverted", L"Gray,Inverted"}) {
        // Confirms that the LUT is in the catalogue; otherwise the empty text below would prove
        // nothing about it being left out.
        ASSERT_NE(id(left), 0u) << CString(left).ToUtf8();
        EXPECT_TRUE(menu->GetItemText(id(left)).empty()) << CString(left).ToUtf8();
    }
    EXPECT_EQ(menu->GetItemText(CIPSBase::kMoreLutItem), L"More ...");
    // The channel's own LUT is listed and current: nothing added for it.
    const std::vector<UINT> ids = MenuIds(*menu, CIPSBase::kLastLutItem);
    // The one entry beyond the listed LUTs is "More ...", whose id MenuIds does not reach.
    EXPECT_EQ(menu->GetItemCount(), ids.size() + 1);
    // A LUT added for the channel would carry the id one past the last catalogue index, so a
    // smaller last id shows that none was added.
    EXPECT_LT(ids.back(), CIPSBase::kFirstLutItem + UINT(catalogue->GetLUTCount()));
    // GetCurSel gives a position and not an id. The entries stand in ascending id order, so the
    // position can index the collected ids.
    EXPECT_EQ(menu->GetItemText(ids[size_t(menu->GetCurSel())]), selection.m_lutName.Str());

    const CNDLUTDescription ice = catalogue->FindByName(L"Ice");
    // The choice closes the menu, puts the LUT on the bar at once and records one macro line.
    Notify(view, id(L"Ice"));
    EXPECT_EQ(view.GetLutMenu(), nullptr);
    EXPECT_EQ(selection.m_lutName, L"Ice");
    EXPECT_TRUE(selection.m_lutDescription.IsEqual(ice));
    ASSERT_EQ(macro.size(), 1u);
    EXPECT_EQ(macro[0], L"\tHardware.SetLUT eChannelNDD1, \"Ice\"");
    queue->Drain();
    // The scanner's own LUT for the channel is checked after the queue has run, unlike the bar,
    // which changed at once.
    EXPECT_EQ(CIPSBase::ChannelLut(kReflected, false).GetName(), L"Ice");
}

TEST_F(IPSDetectorViewTest, ACurrentLutNotListedIsAddedOnceWithTheBarsPictureAndChangesNothing) {
    UseOwnLuts();
    InitializeScanner();
    CIPSDetectorView& view = View(kReflected);
    CPMTSelection& selection = *view.GetSelection();
    // A LUT left out of the list is shown on the bar.
    selection.m_lutName = L"P.Red";
    view.OpenLutMenu(POINT{10, 30}, &selection);
    CLLutMenuCtrl* menu = view.GetLutMenu();
    ASSERT_NE(menu, nullptr);
    // The added entry takes the first id after the catalogue: with 40 LUTs, indices 0 to 39, it
    // would be the first id plus 40.
    const UINT own = CIPSBase::kFirstLutItem + UINT(catalogue->GetLUTCount());
    EXPECT_EQ(menu->GetItemText(own), L"P.Red");
    // The added entry is current and sits just before "More ...": in a menu of 10 entries "More
    // ..." is at position 9 and this one at 8.
    EXPECT_EQ(menu->GetCurSel(), int32_t(menu->GetItemCount()) - 2);
    // Choosing what the bar already shows records no command and leaves the name as it is.
    Notify(view, own);
    EXPECT_TRUE(macro.empty());
    EXPECT_EQ(selection.m_lutName, L"P.Red");
}

TEST_F(IPSDetectorViewTest, MoreRunsTheLutDialogAndItsChoiceIsRecorded) {
    InitializeScanner();
    CIPSDetectorView& view = View(kReflected);
    platform::testing::DialogRecorder dialogs;
    // One answer is supplied for the first dialog. The second run finds none left and counts as
    // cancelled.
    dialogs.AnswerRecord({{CDlgLutSelect::kItemLUT, L"Red"}});
    // The menu is opened before each choice, because a choice closes it.
    view.OpenLutMenu(POINT{10, 30}, view.GetSelection());
    Notify(view, CIPSBase::kMoreLutItem);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, CDlgLutSelect::kId);
    EXPECT_EQ(view.GetSelection()->m_lutName, L"Red");
    EXPECT_EQ(macro, std::vector<std::wstring>{L"\tHardware.SetLUT eChannelNDD1, \"Red\""});
    // Cancelled, nothing is executed.
    view.OpenLutMenu(POINT{10, 30}, view.GetSelection());
    Notify(view, CIPSBase::kMoreLutItem);
    // Still the one line from the first run.
    EXPECT_EQ(macro.size(), 1u);
}

// A stand whose driver offers sub-modes for transmitted and reflected light.
class IPSDetectorSubModeTest : public IPSDetectorViewTest {
protected:
    void AddDevices() override {
        // The detectors come from the base fixture; the stand is added to them and is what makes
        // the views offer sub-modes.
        IPSDetectorViewTest::AddDevices();
        stand = Add<CMicroscopeStand>(root);
        auto* driver = Add<CTestStandDriver>(root);
        // The modes are given out of order, 110 before 100, so the list shows whether the view
        // sorts them. Mode 1000 is offered for both kinds and must appear in both lists.
        driver->m_transmitted = {Mode(110, L"DIC"), Mode(100, L"BF"), Mode(1000, L"TLD/RLD")};
        driver->m_reflected = {Mode(500, L"BS RLD"), Mode(1000, L"TLD/RLD")};
        stand->SetPhysicalDevice(driver);
    }
    // Fills in the id and the short name, the two values the list carries as item data and text.
    static MICROSCOPE_CS_MODES Mode(LONG id, const wchar_t* name) {
        MICROSCOPE_CS_MODES mode;
        mode.nSubMode = id;
        mode.shortName = name;
        return mode;
    }
    // Reads text and item data together, so a test checks the order and the pairing of names with
    // ids in one comparison.
    static std::vector<std::pair<QString, int>> Entries(const QComboBox& list) {
        std::vector<std::pair<QString, int>> entries;
        for (int index = 0; index < list.count(); ++index)
            entries.emplace_back(list.itemText(index), list.itemData(index).toInt());
        return entries;
    }
    CMicroscopeStand* stand = nullptr;
};

TEST_F(IPSDetectorSubModeTest, TheListHoldsTheSortedSubModesOfTheDetectorsKindAndActivationSetsADefault) {
    CIPSDetectorView& transmitted = View(kTransmitted);
    CIPSDetectorView& reflected = View(kReflected);
    EXPECT_EQ(transmitted.GetViewHeight(), CIPSDetectorView::kHeightWithSubModes);
    ASSERT_NE(transmitted.GetSubModeList(), nullptr);
    ASSERT_NE(reflected.GetSubModeList(), nullptr);
    using Entries_ = std::vector<std::pair<QString, int>>;
    EXPECT_EQ(Entries(*transmitted.GetSubModeList()),
              (Entries_{{"BF", 100}, {"DIC", 110}, {"TLD/RLD", 1000}}));
    EXPECT_EQ(Entries(*reflected.GetSubModeList()), (Entries_{{"BS RLD", 500}, {"TLD/RLD", 1000}}));
    // The list can be used once the channel is active, so it starts disabled.
    EXPECT_FALSE(transmitted.GetSubModeList()->isEnabled());

    // Activated with no sub-mode of its kind, each takes its kind's default.
    Box(transmitted).click();
    queue->Drain();
    EXPECT_TRUE(transmitted.GetSubModeList()->isEnabled());
    // The argument selects the kind: true asks for the transmitted mode, false for the reflected
    // one. The default here is 100, the first entry of the sorted list, as 500 is for reflected
    // light.
    EXPECT_EQ(stand->GetContrastMode(true), 100);
    EXPECT_EQ(transmitted.GetSubModeList()->currentText(), "BF");
    Box(reflected).click();
    queue->Drain();
    EXPECT_EQ(stand->GetContrastMode(false), 500);
    EXPECT_EQ(reflected.GetSubModeList()->currentText(), "BS RLD");

    // A choice in the list goes to the stand for the view's kind.
    transmitted.GetSubModeList()->setCurrentIndex(1);
    // Index 1 is "DIC" with 110. QComboBox emits activated() for a user's choice and not for
    // setCurrentIndex, so the handler is called directly.
    transmitted.ApplySubMode();
    EXPECT_EQ(stand->GetContrastMode(true), 110);
}

TEST(IPSBaseTest, FitTextShortensWithTwoDotsByMeasuredWidths) {
    // Fonts can be measured once a Qt application exists, and this test has no fixture to provide
    // one.
    platform::testing::EnsureWidgetsApplication();
    // Nothing is drawn; the image merely gives the device context something to measure on.
    QImage image(10, 10, QImage::Format_RGB32);
    CDC dc(image);
    // The font is selected before any measuring, so the widths used as limits and those inside
    // FitText come from the same font.
    dc.SelectFont(CIPSBase::LargeBoldFont());
    const auto width = [&](const wchar_t* text) { return dc.GetTextExtent(text).cx; };
    EXPECT_EQ(CIPSBase::FitText(dc, L"Green", width(L"Green")), L"Green");
    // The whole word is wider than its first five letters. The two dots need room as well, so
    // three letters remain in front of them.
    EXPECT_EQ(CIPSBase::FitText(dc, L"Grayness", width(L"Grayn")), L"Gra..");
    // When not even the dots have room, at zero or a negative width, they are returned all the
    // same, so the result is not empty.
    EXPECT_EQ(CIPSBase::FitText(dc, L"Grayness", 0), L"..");
    EXPECT_EQ(CIPSBase::FitText(dc, L"Grayness", -5), L"..");
}

TEST(IPSBaseTest, FilterControlsStandForTheirWheels) {
    // The kinds do not rise with the control ids: 1037 stands for 110, but 1038 for 40. Ids just
    // outside the range, 1030 and 1042, and 0 itself give 0, which means no wheel.
    const std::pair<UINT, LONG> cases[] = {{1031, 50},  {1032, 60},  {1033, 70}, {1034, 80}, {1035, 90},
                                           {1036, 100}, {1037, 110}, {1038, 40}, {1039, 10}, {1040, 20},
                                           {1041, 25},  {1030, 0},   {1042, 0},  {0, 0}};
    for (auto [control, kind] : cases)
        EXPECT_EQ(CIPSBase::FilterKindOfControl(control), kind) << control;
}

TEST_F(IPSDetectorViewTest, ThePanelOpenedByItsButtonShowsADetectorViewPerChannel) {
    InitializeScanner();
    Send(kGuiActionIPS, kButtonLatched);
    CViewIPS* panel = CViewIPS::GetOpenPanel();
    ASSERT_NE(panel, nullptr);
    std::vector<LONG> channels;
    for (const auto& [view, channel] : panel->GetDetectorViews()) {
        ASSERT_NE(dynamic_cast<CIPSDetectorView*>(view), nullptr);
        channels.push_back(channel);
    }
    // Channel 0 comes from the instrument the base fixture provides; the three added units follow
    // it.
    EXPECT_EQ(channels, (std::vector<LONG>{0, kTransmission, kReflected, kTransmitted}));
    // The new size gives the views the dimensions on which they build their controls; the events
    // are run before the controls are looked at.
    panel->window()->resize(700, 600);
    QApplication::processEvents();
    // Child id 11 belongs to channel 1000, although that channel is third in the list above, so an
    // id cannot be worked out from the position in the list.
    auto* reflected = dynamic_cast<CIPSDetectorView*>(panel->GetChildView(11));
    ASSERT_NE(reflected, nullptr);
    EXPECT_EQ(reflected->height(), CIPSDetectorView::kHeight);
    ASSERT_NE(reflected->GetSelection(), nullptr);
    EXPECT_EQ(reflected->GetSelection()->m_label->text(), "2 (RLD)");
    // The placeholder builds nothing.
    EXPECT_EQ(dynamic_cast<CIPSDetectorView*>(panel->GetChildView(15))->GetSelection(), nullptr);
    QDir().mkpath(PANELS_IPS_ARTIFACT_DIR);
    EXPECT_TRUE(panel->window()->grab().save(QString(PANELS_IPS_ARTIFACT_DIR) + "/CIPSDetectorView.png"));
}

} // namespace
