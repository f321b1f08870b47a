// The X-blanking dialogs on a recording Hadrel2 controller in the simulated instrument's tree: what they
// read, send and write for the old, the new and the resonant galvo, what they ask, and how the
// calibration distributor opens them.

#include "automation/ModelApplication.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/DlgCalXBlanking.h"
#include "drivers/transport/DrvHadrel2AotfV2.h"
#include "drivers/transport/DrvHadrel2GalvoV2.h"
#include "drivers/transport/tests/Hadrel2TestController.h"
#include "foundation/gui/ControlId.h"
#include "jobs/ModelScanner.h"
#include "panels/testing/PanelsOnInstrument.h"
#include "platform/dc/WindowHandles.h"
#include "platform/testing/DialogDriver.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "workspace/core/DialogMakers.h"
#include "workspace/hardware/CalibrationDistributor.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <array>
#include <gtest/gtest.h>

namespace {

using platform::testing::DialogDriver;

// The AOTF and the X galvo share one recording controller. A test presets the controller's replies
// and record words, opens a dialog, works its controls and compares the command lines collected in
// hadrel2->sent. That list keeps growing, so it is cleared before a step that is to be checked
// alone.
class XBlankingDialogTest : public PanelsOnInstrumentTest {
protected:
    // Beside the started instrument, whose start would look for the controller's transport.
    void AddHadrel2Devices() {
        hadrel2 = Add<CRecordingHadrel2Controller>(root);
        aotf = Add<CDrvHadrel2AotfV2>(root);
        aotf->SetController(hadrel2);
        aotf->OnLinkChanged();
        EXPECT_EQ(aotf->put_Type(CDrvHadrel2AotfV2::kVisible), S_OK);
        aotf->SetLaserLine(0, 488, 1);
        galvo = Add<CDrvHadrel2GalvoV2>(root);
        galvo->SetController(hadrel2);
        galvo->OnLinkChanged();
        galvo->SetType(CDrvHadrel2GalvoV2::kX);
    }
    void SetUp() override {
        PanelsOnInstrumentTest::SetUp();
        AddHadrel2Devices();
        hadrel2->Initialize();
        // The range of a line comes from the controller's positions, as with the linear galvo.
        hadrel2->scanHeadKind = 2;
        hadrel2->clock = 40000000;
        SetRange(3600);
        aotf->Initialize();
        // Kept because the expected WriteXBlanking lines start with it. SpeedChanged only hands a
        // message to the dialog and leaves the scanner's speed alone, so the value stays right
        // through a test.
        speed = app->GetScanner()->GetScanSpeed();
        hadrel2->sent.clear();
    }
    void TearDown() override {
        // Whether the slider is shown is shared by all instances of this dialog and outlives them.
        // Without the reset, an F9 test that stops halfway would leave the slider shown for the
        // tests that run after it.
        CDlgCalXBlankingNew::SetSliderShown(false);
        PanelsOnInstrumentTest::TearDown();
    }
    // The dialogs take their range from the third number of this reply, so it has to be set before
    // the dialog is opened.
    void SetRange(LONG range) { hadrel2->replies["gaotfx"] = "0, 0, " + std::to_string(range) + ", 0"; }
    // The seven words are on1, off1, on2, off2, the delay, the buffer offset and the ROI delay, in
    // the same order as in a WriteXBlanking line.
    void SetRecord(std::array<LONG, 7> words) { std::copy(words.begin(), words.end(), hadrel2->xBlankWords); }
    // The galvo goes through DeInitialize and Initialize after the reply is set, so that it starts
    // with the new code; a dialog opened later then finds that kind of galvo.
    void StartGalvo(LONG code) {
        hadrel2->replies["GGalvoCode 0"] = std::to_string(code);
        galvo->DeInitialize();
        galvo->Initialize();
        hadrel2->sent.clear();
    }
    // Showing the dialog loads the record, so SetRecord has to come before Open. The dialog is
    // modeless and stays open until the test rejects it or closes it through a button.
    template <class Dialog> std::unique_ptr<Dialog> Open() {
        auto dialog = std::make_unique<Dialog>(aotf);
        dialog->show();
        return dialog;
    }
    std::vector<std::string> Sent(const std::string& prefix) const {
        return hadrel2->SentStartingWith(prefix);
    }
    std::string Written(const std::vector<LONG>& words) const {
        std::string line = "WriteXBlanking " + std::to_string(speed);
        for (LONG word : words)
            line += " " + std::to_string(word);
        return line;
    }
    static QSlider& Slider(QWidget& dialog, UINT id) {
        return *static_cast<QSlider*>(GetDlgItem(dialog, id));
    }
    static void Click(QWidget& dialog, UINT id) {
        static_cast<QAbstractButton*>(GetDlgItem(dialog, id))->click();
    }
    static void SpeedChanged(CXBlankingDialog& dialog) {
        TM_HW_Speed message;
        dialog.OnMessage(&message);
    }

    CRecordingHadrel2Controller* hadrel2 = nullptr;
    CDrvHadrel2AotfV2* aotf = nullptr;
    CDrvHadrel2GalvoV2* galvo = nullptr;
    LONG speed = 0;
};

TEST_F(XBlankingDialogTest, TheOldGalvoDefaultsAndTheDelayCheckFollowTheRange) {
    CDlgCalXBlanking dialog(aotf);
    EXPECT_EQ(dialog.GetPositions().off1, 1500) << "before the first load";
    EXPECT_EQ(dialog.GetPositions().off2, 1500);
    SetRecord({100, 200, 300, 400, 12, 0, 5});
    dialog.show();
    EXPECT_TRUE(scanCtrl->IsCalibrationMode());
    EXPECT_EQ(dialog.GetRange(), 3600);
    EXPECT_EQ(dialog.GetPositions().on1, 100);
    EXPECT_EQ(Slider(dialog, CDlgCalXBlanking::kItemPosition).maximum(), 3600);

    Click(dialog, CDlgCalXBlanking::kItemSetDefaults);
    const CDlgCalXBlanking::SPositions& positions = dialog.GetPositions();
    // With the range of 3600 the defaults lie at 35, 65, 85 and 15 percent of it: 1260, 2340, 3060
    // and 540.
    EXPECT_EQ((std::array{positions.on1, positions.off1, positions.on2, positions.off2}),
              (std::array<LONG, 4>{1260, 2340, 3060, 540}));
    EXPECT_FALSE(dialog.IsDirty()) << "defaults are not sent";
    EXPECT_TRUE(Sent("saotfx").empty());

    hadrel2->sent.clear();
    Click(dialog, CDlgCalXBlanking::kItemDelayCheck);
    // The delay check shifts only what is sent, by 100: the on positions go up, 1260 to 1360, and
    // the off positions go down, 2340 to 2240.
    EXPECT_EQ(Sent("saotfx"), (std::vector<std::string>{"saotfx 1360, 2240, 3160, 440"}));
    // The slider moves all four; both windows shrink by the same amount, each position 100 inside.
    Slider(dialog, CDlgCalXBlanking::kItemPosition).setValue(1300);
    // on1 goes from 1260 to 1300, a step of 40, by which both on positions rise and both off
    // positions fall. With the 100 of the delay check on top, 1260 + 40 + 100 gives 1400 and 540 -
    // 40 - 100 gives 400.
    EXPECT_EQ(Sent("saotfx").back(), "saotfx 1400, 2200, 3200, 400");
    EXPECT_EQ(positions.on1, 1300);
    EXPECT_EQ(positions.off1, 2300);
    EXPECT_TRUE(dialog.IsDirty());
    dialog.reject();
    EXPECT_FALSE(scanCtrl->IsCalibrationMode());
}

TEST_F(XBlankingDialogTest, SavingTheOldGalvoKeepsTheRoiDelayBeforeOn1AndNeverBelowZero) {
    struct Case {
        LONG on1, roiDelay, stored;
    };
    // The cases fit a cap of on1 - 3 with a floor of 0: for on1 10 the cap is 7, so 9 is cut and 5
    // stays; for on1 2 the cap would be -1, and 0 is stored.
    for (const Case& c : {Case{10, 9, 7}, Case{10, 5, 5}, Case{2, 1, 0}}) {
        SetRecord({c.on1, 200, 300, 400, 12, 0, c.roiDelay});
        auto dialog = Open<CDlgCalXBlanking>();
        hadrel2->sent.clear();
        Click(*dialog, CDlgCalXBlanking::kItemSave);
        // The sixth word is not the 0 of the record but the range * 7 / 360, which is 70 here.
        EXPECT_EQ(Sent("WriteXBlanking"),
                  (std::vector<std::string>{Written({c.on1, 200, 300, 400, 12, 3600 * 7 / 360, c.stored})}))
            << c.on1 << " " << c.roiDelay;
        dialog->reject();
    }
}

TEST_F(XBlankingDialogTest, ASpeedChangeReloadsAndAsksFirstOnlyWithUnsavedValues) {
    SetRecord({100, 200, 300, 400, 12, 0, 5});
    auto dialog = Open<CDlgCalXBlanking>();
    SetRecord({110, 210, 310, 410, 12, 0, 5});
    SpeedChanged(*dialog);
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(dialog->GetPositions().on1, 110);

    Slider(*dialog, CDlgCalXBlanking::kItemDelay).setValue(40);
    hadrel2->sent.clear();
    // The answer has to be queued before the message, since the question is asked and answered
    // within SpeedChanged.
    boxes.Answer(IDYES);
    SpeedChanged(*dialog);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"Save current Data");
    EXPECT_EQ(Sent("WriteXBlanking"), (std::vector<std::string>{Written({110, 210, 310, 410, 40, 70, 5})}));
    EXPECT_FALSE(dialog->IsDirty());
    dialog->reject();
}

TEST_F(XBlankingDialogTest, WithoutAnRoiScanOnlyTheRoiDelayIsOffered) {
    auto dialog = Open<CDlgCalXBlanking>();
    EXPECT_FALSE(GetDlgItem(*dialog, CDlgCalXBlanking::kItemRoiScan)->isEnabled());
    EXPECT_TRUE(GetDlgItem(*dialog, CDlgCalXBlanking::kItemDelayCheck)->isEnabled());
    EXPECT_TRUE(GetDlgItem(*dialog, CDlgCalXBlanking::kItemPosition)->isEnabled());
    dialog->reject();
}

TEST_F(XBlankingDialogTest, SaveAndCloseOffersTheFlashAndAdvancedMovesSinglePositions) {
    SetRecord({100, 200, 300, 400, 12, 0, 5});
    auto dialog = Open<CDlgCalXBlanking>();
    Click(*dialog, CDlgCalXBlanking::kItemAdvanced);
    ASSERT_NE(dialog->GetAdvanced(), nullptr);
    hadrel2->sent.clear();
    // Slider 1 of the advanced dialog is off1. Moving it changes that one position and sends it as
    // it stands, because the delay check with its 100 is off.
    Slider(*dialog->GetAdvanced(), CDlgCalXBlankingAdvanced::kItemSliders[1]).setValue(250);
    EXPECT_EQ(dialog->GetPositions().off1, 250);
    EXPECT_EQ(Sent("saotfx"), (std::vector<std::string>{"saotfx 100, 250, 300, 400"}));
    hadrel2->sent.clear();
    boxes.Answer(IDYES);
    Click(*dialog, CDlgCalXBlanking::kItemSaveAndClose);
    EXPECT_EQ(dialog->result(), IDOK);
    // The whole list is compared, not just one prefix: the record must be written before
    // SaveToFlash, and nothing else may be sent on closing.
    EXPECT_EQ(hadrel2->sent,
              (std::vector<std::string>{Written({100, 250, 300, 400, 12, 70, 5}), "SaveToFlash"}));
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, L"Successfully saved calibration data !\n\nPlease restart system.");
    EXPECT_EQ(dialog->GetAdvanced(), nullptr);
    EXPECT_FALSE(scanCtrl->IsCalibrationMode());
}

TEST_F(XBlankingDialogTest, TheNewGalvoMovesBothThresholdsRelativeToTheLastLoad) {
    StartGalvo(2);
    SetRecord({1000, 7, 3000, 7, 20, 0, 20});
    auto dialog = Open<CDlgCalXBlankingNew>();
    // The offset is 5 percent of the loaded on1, 1000 * 5 / 100 = 50; the 0 in the record is not
    // taken.
    EXPECT_EQ(dialog->GetBufferOffset(), 50);
    EXPECT_EQ(Sent("saotfx"), (std::vector<std::string>{"saotfx 1000, -1, 3000, -1"}));
    EXPECT_FALSE(GetDlgItem(*dialog, CDlgCalXBlankingNew::kItemPosition)->isVisible());

    Slider(*dialog, CDlgCalXBlankingNew::kItemPosition).setValue(20);
    EXPECT_EQ(Sent("saotfx").back(), "saotfx 1020, -1, 2980, -1");
    SetRecord({1000, 7, 3000, 7, 20, 0, 20});
    // No drops the move of 20, and the record is loaded again. The next move to 10 therefore
    // starts from 1000 and 3000 and gives 1010 and 2990, not a step back from 1020 and 2980.
    boxes.Answer(IDNO);
    SpeedChanged(*dialog);
    EXPECT_EQ(boxes.Shown().at(0).text, L"Save current Data ?");
    Slider(*dialog, CDlgCalXBlankingNew::kItemPosition).setValue(10);
    EXPECT_EQ(dialog->GetOn1(), 1010) << "shifted by the slider's new position";
    EXPECT_EQ(dialog->GetOn2(), 2990);

    hadrel2->sent.clear();
    static_cast<QLineEdit*>(GetDlgItem(*dialog, CDlgCalXBlankingNew::kItemPercent))->setText("x5");
    EXPECT_EQ(dialog->GetPercent(), 0);
    Click(*dialog, CDlgCalXBlankingNew::kItemSave);
    // In whole numbers 990 * 5 / 100 is 49, while 5 percent of the written on1 of 1010 would be
    // 50, so the check tells the two apart. The text "x5", which reads as 0 percent, does not
    // change the offset.
    EXPECT_EQ(Sent("WriteXBlanking"),
              (std::vector<std::string>{Written({1010, -1, 2990, -1, 20, (990 * 5) / 100, 20})}))
        << "the buffer offset of the last move";
    dialog->reject();
}

TEST_F(XBlankingDialogTest, F9TogglesTheNewGalvosSliderForEveryInstance) {
    auto first = Open<CDlgCalXBlankingNew>();
    QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    QCoreApplication::sendEvent(first.get(), &f9);
    EXPECT_TRUE(GetDlgItem(*first, CDlgCalXBlankingNew::kItemPosition)->isVisible());
    EXPECT_FALSE(GetDlgItem(*first, CDlgCalXBlankingNew::kItemSetDefaults)->isEnabled());
    first->reject();

    auto second = Open<CDlgCalXBlankingNew>();
    EXPECT_TRUE(GetDlgItem(*second, CDlgCalXBlankingNew::kItemPosition)->isVisible()) << "the state carries";
    QCoreApplication::sendEvent(second.get(), &f9);
    EXPECT_FALSE(GetDlgItem(*second, CDlgCalXBlankingNew::kItemPosition)->isVisible());
    EXPECT_TRUE(GetDlgItem(*second, CDlgCalXBlankingNew::kItemSetDefaults)->isEnabled());
    second->reject();
}

TEST_F(XBlankingDialogTest, TheResonantGalvoWritesNoOffPositionsDelayOrWord7) {
    StartGalvo(5);
    SetRange(36000);
    SetRecord({400, 9, 9000, 9, 33, 33, 33});
    auto dialog = Open<CDlgCalXBlankingRS>();
    EXPECT_TRUE(galvo->GetModeFlag()) << "the galvo's blanking calibration is on while the dialog is open";
    EXPECT_EQ(dialog->GetRange(), 36000);
    // The loaded on1 is 400, yet the offset reads 500: the limit that on1 sets shows up only in
    // the written record, as the cases below check.
    EXPECT_EQ(dialog->GetBufferOffset(), 500);
    Click(*dialog, CDlgCalXBlankingRS::kItemSetDefaults);
    EXPECT_EQ(dialog->GetOn1(), 1000);
    EXPECT_EQ(dialog->GetOn2(), 18000);
    EXPECT_EQ(Sent("saotfx").back(), "saotfx 1000, -1, 18000, -1");

    struct Case {
        LONG on1, buffer;
    };
    // The written offset is at most on1 - 1 and not below 0: 1000 keeps the 500, 300 gives 299,
    // and 0 gives 0 instead of -1.
    for (const Case& c : {Case{1000, 500}, Case{300, 299}, Case{0, 0}}) {
        Slider(*dialog, CDlgCalXBlankingRS::kItemOn1).setValue(c.on1);
        hadrel2->sent.clear();
        Click(*dialog, CDlgCalXBlankingRS::kItemSave);
        EXPECT_EQ(Sent("WriteXBlanking"),
                  (std::vector<std::string>{Written({c.on1, -1, 18000, -1, 0, c.buffer, 0})}))
            << c.on1;
    }
    dialog->reject();
    EXPECT_FALSE(galvo->GetModeFlag());
}

TEST_F(XBlankingDialogTest, TheDistributorOpensTheDialogOfTheXGalvosKind) {
    RegisterDialogMakers();
    DialogDriver driver;
    // With this fallback Calibrate returns while the dialog stays open, so that the test can look
    // at it afterwards.
    driver.SetFallback(&CDialogMakers::ShowModeless);
    CCalibrationDistributor distributor;
    struct Case {
        LONG code;
        const char* title;
    };
    // Code 4 has to stay last: the lines after the loop take the dialog that is then open and
    // expect a CDlgCalXBlanking.
    for (const Case& c :
         {Case{5, "X-Blanking Calibration - Resonant Galvo"}, Case{2, "X-Blanking Calibration - New Galvo"},
          Case{4, "X & ROI Blanking Calibration - Old Galvo"}}) {
        StartGalvo(c.code);
        EXPECT_TRUE(distributor.Calibrate(aotf, false));
        auto* dialog =
            dynamic_cast<CXBlankingDialog*>(platform::WidgetOf<QDialog>(distributor.GetXBlankingDialog()));
        ASSERT_NE(dialog, nullptr) << c.code;
        EXPECT_EQ(dialog->windowTitle(), QString::fromLatin1(c.title));
        EXPECT_EQ(dialog->GetAotf(), aotf);
        EXPECT_TRUE(dialog->isVisible());
    }
    auto* old =
        dynamic_cast<CDlgCalXBlanking*>(platform::WidgetOf<QDialog>(distributor.GetXBlankingDialog()));
    ASSERT_NE(old, nullptr);
    Click(*old, CDlgCalXBlanking::kItemSetDefaults);
    old->adjustSize();
    DialogDriver::Screenshot(*old, DIALOGS_ARTIFACT_DIR, "xblanking.png");

    // The beam splitter's calibration has a program of its own: only the message.
    ASSERT_EQ(aotf->put_Type(CDrvHadrel2AotfV2::kBeamSplitter), S_OK);
    // Created only now, so that it counts just the message of the one call that follows.
    platform::testing::MessageBoxRecorder platformBoxes;
    EXPECT_TRUE(distributor.Calibrate(aotf, false));
    EXPECT_EQ(platformBoxes.Shown().size(), 1u);
    EXPECT_TRUE(old->isVisible()) << "nothing else opened or closed";
}

} // namespace
