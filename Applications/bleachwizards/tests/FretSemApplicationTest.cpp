// The FRET sensitized-emission wizard's window as the operator opens it from the tree of operations, on
// the simulated instrument's scan engine with the recording scanner face: its pages and views, its own
// buttons, the image options dialog, the FRET images computed from a recorded three-channel image, the
// calibration file and the graph window.

#include "Applications/bleachwizards/App_Application_FRET_SEM.h"
#include "Applications/bleachwizards/App_Dialog_FRET_SEM_ImagesProp.h"
#include "Applications/bleachwizards/App_Dialog_WizardLoad.h"
#include "Applications/bleachwizards/App_FormViews_FRET_SEM.h"
#include "Applications/bleachwizards/App_FretSemCalibrationFile.h"
#include "Applications/bleachwizards/tests/WizardApplicationTestSupport.h"

#include "Applications/core/App_PreViewManager.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/core/QuantificationManager.h"
#include "Applications/quantification/App_QuantiCalculation_FRETSensitizedEmission.h"
#include "Applications/quantification/gui/App_QuantFrameWnd.h"
#include "automation/core/AppEnvironment.h"
#include "automation/core/UserEnvironment.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/reports/App_QuantTable.h"
#include "automation/reports/App_ROISet.h"
#include "controls/Button.h"
#include "dialogs/TextDialogs.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/RectHelpers.h"
#include "foundation/gui/WindowMessage.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLUTAttachment.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "numerics/imagecore/tests/StoredImages.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "roi/core/ROIContainer.h"
#include "roi/core/tests/ROIFixtures.h"
#include "viewer/appviewer/App_ViewerDecorator_ROI.h"
#include "viewer/appviewer/App_ViewerWnd.h"
#include "viewer/appviewer/tests/PictureDrag.h"
#include "workspace/core/DescriptorControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using E = SFretSemParamIds;
using C = SWizardCommonIds;
using App = CApp_Application_FRET_SEM;
using Dialog = CApp_Dialog_FRET_SEM_ImagesProp;

// Opens one wizard window per test and drives it through its parameters: Write() sets a value and
// lets the wizard react, Read() fetches what came of it. The recorded image and the images the
// wizard computes both sit in scanner->images, where FindImage() looks them up by name. Tests that
// walk through the steps call StoreDyes() and ShowRecordedImage() before Forward().
class FretSemApplicationTest : public WizardApplicationTest {
protected:
    void SetUp() override {
        WizardApplicationTest::SetUp();
        // The managers the program makes at start-up, before the wizard that registers with them.
        CApp_ImageManager::CreateInstance();
        CreateQuantificationManager();
        CApp_TableManager::CreateInstance();
        app = OpenLeaf<App>(L"__FRET_SEM_PbDIM", 0x90000362u);
        // A fatal failure here makes googletest skip the test body, so the tests use app without
        // checking it again. TearDown() still runs in that case.
        ASSERT_NE(app, nullptr);
    }
    // Undoes SetUp() from its end: the wizard closes first, while the managers it registered with
    // still exist, and these then go in the reverse order of their making.
    void TearDown() override {
        Close();
        CApp_TableManager::ReleaseInstance();
        DestroyQuantificationManager();
        CApp_ImageManager::DestroyInstance();
        CDBLookUpTables::DestroyInstance();
        // shownImage is a plain pointer to an image that the images list owns, so it is cleared
        // before the list is emptied.
        scanner->shownImage = nullptr;
        scanner->images.clear();
        WizardApplicationTest::TearDown();
    }

    // Takes a position in the parameter list, not an id; Sem() translates it. T has to be the type
    // the value is stored under. A failed read marks the test as failed but still returns T{},
    // because googletest's fatal assertions cannot be used in a function that returns a value.
    template <typename T> T Read(size_t index) const {
        T value{};
        EXPECT_TRUE(app->GetOwnSubject().GetValue(Sem(index), value)) << index;
        return value;
    }
    // T is deduced from the argument, which is why callers spell int32_t(1) and don't write a bare
    // 1 where another type could be meant. After setting the value it runs the change manager and
    // then the Qt events, so a test can check the wizard's reaction on the next line.
    template <typename T> void Write(size_t index, const T& value) {
        EXPECT_TRUE(app->GetOwnSubject().SetValue(Sem(index), value)) << index;
        app->GetOwnChangeManager().Update();
        QApplication::processEvents();
    }
    // Looks the id up in the validator's own list. Neighbouring entries can be reached by adding
    // to an index: E::eFactorA + 1 is factor b and E::eFactorA + 2 is factor c.
    uint32_t Sem(size_t index) const { return app->GetValidator()->GetSemIds()[index]; }
    // Gives the wizard's step number, which is to be compared with GetStepNumber(step) and not
    // with the EStep value itself. The read is not checked, so 0 comes back if it fails.
    uint32_t CurrentStep() const {
        uint32_t step = 0;
        app->GetOwnSubject().GetValue(app->GetCommonIds()[C::eStepID], step);
        return step;
    }
    // Next, as the step buttons write it.
    void Forward() {
        // The command goes through the common ids, which Write() does not cover, so the update and
        // the event run are repeated here. Whether the step was really taken is for the caller to
        // check with CurrentStep().
        app->GetOwnSubject().SetValue(app->GetCommonIds()[C::eStepButtonCommand], C::kCommandNext);
        app->GetOwnChangeManager().Update();
        QApplication::processEvents();
    }
    // The donor's setting on two channels from the first, then the acceptor's on the third; the donor is
    // current again.
    void StoreDyes() {
        // The channels are set before each change of dye, so that the dye being left is the one
        // that gets them: the donor channels 1 and 2, the acceptor channel 3. Swapping a channel
        // line with its Write() would give a dye the other's channels. The last line puts the
        // scanner back to match the donor.
        scanner->confocalChannels = 2, scanner->firstChannel = 1;
        Write(E::eCurDyeScanMode, int32_t(1));
        scanner->confocalChannels = 1, scanner->firstChannel = 3;
        Write(E::eCurDyeScanMode, int32_t(0));
        scanner->confocalChannels = 2, scanner->firstChannel = 1;
    }
    // Writes the page id directly instead of the Next command, so a test can look at a page, such
    // as the calculation's, without having set up dyes or an image first.
    void ShowPage(CApp_Validator_FRET_SEM::EStep step) {
        app->GetOwnSubject().SetValue(app->GetCommonIds()[C::eUserInterfaceID],
                                      app->GetValidator()->GetPageId(step));
        app->GetOwnChangeManager().Update();
        QApplication::processEvents();
    }
    // Searches a bar by command id. A missing bar and an unknown id both give nullptr. The button
    // stays owned by its bar, so the result is for looking at and not for keeping beyond the bar's
    // life.
    static const CDescriptorControl* Button(const CApp_Button_Container_List* bar, UINT id) {
        if (!bar)
            return nullptr;
        for (const auto& [button, name] : bar->GetButtons())
            if (button->GetCommandId() == id)
                return button.get();
        return nullptr;
    }
    // Keeps the manager's order, and the tests compare whole vectors, so an extra view or a
    // changed order fails as well as a missing one. An entry counts when it has a viewer and is
    // marked as shown.
    std::vector<std::wstring> ShownViewTitles() const {
        std::vector<std::wstring> titles;
        for (const CApp_PreViewManager::SEntry& entry : app->GetPreviewManager()->GetEntries())
            if (entry.viewer && entry.shown)
                titles.push_back(entry.title.Str());
        return titles;
    }
    // A recorded 12-bit image of donor, FRET and acceptor channels, 8 x 8, that the wizard's view shows.
    CNDMultiDimImage* ShowRecordedImage() {
        auto image = StoredImage({{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 3}}, 2, 12);
        // Donor 1000, FRET 1200, acceptor 1000.
        WriteSamples<uint16_t>(*image, [](size_t i) {
            // Samples lie channel after channel, 8 * 8 = 64 in each: indices 0 to 63 are the
            // donor, 64 to 127 FRET and 128 to 191 the acceptor. Each channel is uniform, so
            // results do not depend on which pixels are looked at.
            return uint16_t(i < 64 ? 1000 : i < 128 ? 1200 : 1000);
        });
        image->SetNameAndComment(L"FRET_SE_00", CString());
        scanner->images.push_back(std::move(image));
        // The local pointer was emptied by the move, so the image is fetched again from the list.
        // The address stays good when computed images are added later, since the list holds
        // pointers and not the images themselves.
        CNDMultiDimImage* shown = scanner->images.back().get();
        scanner->shownImage = shown;
        // The wizard's view takes the viewer's image when the next frame arrives.
        int32_t frames = 0;
        // The frame counter is read and raised by one rather than set to a fixed number, so that
        // the write carries a new value however many frames were counted before.
        app->GetOwnSubject().GetValue(app->GetCommonIds()[C::eFrameEndCount], frames);
        app->GetOwnSubject().SetValue(app->GetCommonIds()[C::eFrameEndCount], frames + 1);
        app->GetOwnChangeManager().Update();
        QApplication::processEvents();
        return shown;
    }
    // A drag with the left button over the wizard's view, by offsets from the picture's corner.
    void DragOverView(QPoint from, QPoint to) {
        // Grabbing makes Qt lay out and paint the window first, so that the picture rectangle read
        // below belongs to the present layout.
        host->grab();
        const CApp_ViewerGeometry& geometry = app->GetRoiDecorator()->GetGeometry();
        // These assertions leave this helper but not the calling test. If one fails, no drag takes
        // place and the test goes on to its own checks.
        ASSERT_NE(geometry.m_window, nullptr);
        ASSERT_FALSE(IsRectEmpty(geometry.m_imageRect));
        ::DragOverPicture(geometry, from, to);
        app->GetOwnChangeManager().Update();
        QApplication::processEvents();
    }
    // Gives the first image of that name, or nullptr. The image still belongs to the scanner's
    // list.
    const CNDMultiDimImage* FindImage(const wchar_t* name) const {
        for (const auto& image : scanner->images)
            if (image->GetName() == name)
                return image.get();
        return nullptr;
    }

    App* app = nullptr;
};

// Covers the window twice: as it stands on opening, with the image view alone, and then along the
// walk through the steps to the calculation, where the two previews join it.
TEST_F(FretSemApplicationTest, OpeningFromTheTreeShowsFourPagesTheImageViewAndBothPreviews) {
    EXPECT_TRUE(app->isVisible());
    ASSERT_NE(app->GetPageContainer(), nullptr);
    EXPECT_EQ(app->GetPageContainer()->GetPageCount(), 4);
    EXPECT_EQ(CurrentStep(), app->GetValidator()->GetStepNumber(CApp_Validator_FRET_SEM::eSetDonor));
    const std::vector<std::string> notices = DrainNotices();
    // The notice is looked for anywhere in the drained list, so other notices and their order do
    // not matter.
    EXPECT_NE(std::find(notices.begin(), notices.end(), "35007/35312"), notices.end());
    // The previews of the computed images wait for the calculation step.
    ASSERT_NE(app->GetPreviewManager(), nullptr);
    EXPECT_EQ(ShownViewTitles(), std::vector<std::wstring>{App::kViewTitle});
    EXPECT_TRUE(app->GetConfigForm() && app->GetAcquisitionForm() && app->GetCalibrationForm() &&
                app->GetCalculationForm());
    // The own buttons sit in their bars as the operator first sees them.
    const CDescriptorControl* series = Button(app->GetSeriesBar(), App::kSeriesButtonId);
    const CDescriptorControl* sequence = Button(app->GetAcquisitionBar(), App::kSequenceButtonId);
    ASSERT_TRUE(series && sequence);
    EXPECT_EQ(series->GetText(), L"FRET Series");
    EXPECT_EQ(sequence->GetText(), L"FRET Sequence");
    EXPECT_EQ(series->GetRect().right - series->GetRect().left, 98);
    // The decorator publishes the wizard's region set, which the image view draws.
    ASSERT_NE(app->GetRoiDecorator(), nullptr);
    EXPECT_NE(app->GetRoiDecorator()->GetROIContainer(), nullptr);
    // The image options dialog is a window of its own, hidden until asked for.
    ASSERT_NE(app->GetImagesDialog(), nullptr);
    EXPECT_EQ(app->GetImagesDialog()->parentWidget(), nullptr);
    EXPECT_FALSE(app->GetImagesDialog()->isVisible());

    SaveScreenshot("fret-se-wizard.png");
    // With both dyes set up and a three-channel image shown, Next goes through the steps, each with its
    // page; the calculation's shows the two previews.
    platform::testing::MessageBoxRecorder boxes;
    StoreDyes();
    ShowRecordedImage();
    for (const auto step : {CApp_Validator_FRET_SEM::eAcquisition, CApp_Validator_FRET_SEM::eCalibrate,
                            CApp_Validator_FRET_SEM::eCalc}) {
        // The steps are listed in the wizard's order and each pass takes exactly one Next. A step
        // that is refused therefore shows up in its own pass, and the page id is checked as well
        // as the step number because the two are separate values.
        Forward();
        EXPECT_EQ(CurrentStep(), app->GetValidator()->GetStepNumber(step));
        uint32_t page = 0;
        app->GetOwnSubject().GetValue(app->GetCommonIds()[C::eUserInterfaceID], page);
        EXPECT_EQ(page, app->GetValidator()->GetPageId(step)) << step;
    }
    // The test never writes eShowFRETViewer, so it is the arrival at the calculation step that
    // brings the previews up.
    EXPECT_EQ(ShownViewTitles(),
              (std::vector<std::wstring>{App::kViewTitle, App::kFretTitle, App::kEfficiencyTitle}));
    SaveScreenshot("fret-se-wizard-calculation.png");
}

// A command is a value written to eDoCommand. The wizard carries it out and sets the value back to
// eFRET_SEM_None, which is what the reads after the writes look for, along with the effect that
// each command leaves behind.
TEST_F(FretSemApplicationTest, CommandsAreResetAndRunOnce) {
    platform::testing::DialogRecorder dialogs;
    // 4 means nothing.
    Write(E::eDoCommand, eFRET_SEM_Nothing);
    EXPECT_EQ(Read<EFRET_SEM_Command>(E::eDoCommand), eFRET_SEM_None);
    EXPECT_FALSE(Read<bool>(E::eIsOfflineMode));
    EXPECT_TRUE(dialogs.Asked().empty());

    Write(E::eDoCommand, eFRET_SEM_ApplyZoom);
    EXPECT_EQ(Read<EFRET_SEM_Command>(E::eDoCommand), eFRET_SEM_None);
    EXPECT_TRUE(Read<bool>(E::eApplyZoom));

    // A cancelled load dialog changes nothing.
    const int32_t dye = Read<int32_t>(E::eCurDyeScanMode);
    // No answer was queued in the recorder, so the dialog comes back as cancelled. The dye read
    // before and after shows that nothing was loaded.
    Write(E::eDoCommand, eFRET_SEM_LoadConfiguration);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].id, CApp_Dialog_FRET_SEM_Load::kTemplateId);
    EXPECT_EQ(Read<int32_t>(E::eCurDyeScanMode), dye);

    // Offline evaluation goes to the calibration step and takes both own buttons away.
    Write(E::eDoCommand, eFRET_SEM_OfflineEvaluation);
    EXPECT_EQ(Read<EFRET_SEM_Command>(E::eDoCommand), eFRET_SEM_None);
    EXPECT_TRUE(Read<bool>(E::eIsOfflineMode));
    // The jump starts from the opening step with no dyes stored and no image shown, so going
    // offline does not need what the test of the whole path prepares.
    EXPECT_EQ(CurrentStep(), app->GetValidator()->GetStepNumber(CApp_Validator_FRET_SEM::eCalibrate));
    EXPECT_FALSE(Button(app->GetSeriesBar(), App::kSeriesButtonId)->IsEnabled());
    EXPECT_FALSE(Button(app->GetAcquisitionBar(), App::kSequenceButtonId)->IsEnabled());
}

// Sends the buttons' notifications straight to the wizard, without a mouse, so that press, check
// and release can be told apart. Press sets the parameter, check leaves it alone and release
// clears it; text and state follow, with state 2 while running and 1 when idle.
TEST_F(FretSemApplicationTest, TheOwnButtonsStartAndStopTheSeriesAndTheSequence) {
    // One row for each button. The rows below are filled by position, so the order of the fields
    // matters.
    struct SCase {
        UINT id;
        size_t flag;
        const wchar_t* idle;
        const wchar_t* running;
        CApp_Button_Container_List* bar;
    };
    const SCase cases[] = {
        {App::kSeriesButtonId, E::eScanAndCalc, L"FRET Series", L"Stop", app->GetSeriesBar()},
        {App::kSequenceButtonId, E::eAcquireFRET, L"FRET Sequence", L"Acquiring...",
         app->GetAcquisitionBar()}};
    // Puts the series flag at a known false, so that the true read after the first press comes
    // from that press.
    Write(E::eScanAndCalc, false);
    for (const SCase& c : cases) {
        const CDescriptorControl* button = Button(c.bar, c.id);
        ASSERT_NE(button, nullptr) << c.id;
        SendNotify(app, nullptr, c.id, CLButton::CLBN_PRESSED);
        EXPECT_TRUE(Read<bool>(c.flag)) << c.id;
        EXPECT_EQ(button->GetState(), 2) << c.id;
        EXPECT_EQ(button->GetText(), c.running) << c.id;
        EXPECT_EQ(app->GetLastButton(), c.id);
        // Becoming checked on release changes nothing.
        SendNotify(app, nullptr, c.id, CLButton::CLBN_CHECKED);
        EXPECT_TRUE(Read<bool>(c.flag)) << c.id;
        SendNotify(app, nullptr, c.id, CLButton::CLBN_RELEASED);
        EXPECT_FALSE(Read<bool>(c.flag)) << c.id;
        EXPECT_EQ(button->GetState(), 1) << c.id;
        EXPECT_EQ(button->GetText(), c.idle) << c.id;
    }
}

// Gives the same command twice, once as a parameter and once through the dialog's button, and
// expects a second image with the next number instead of a replaced one.
TEST_F(FretSemApplicationTest, ComputingTheFretImageTwiceAddsTwoNumberedImagesWithTheFretTable) {
    platform::testing::MessageBoxRecorder boxes;
    // Without a valid image the operator is told.
    Write(E::eDoCommand, eFRET_SEM_ComputeFRETImage);
    // The recorder goes on counting through the test. The count is checked again after the two
    // computations, and the unchanged 1 shows that neither of them raised a message.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"No valid image selected");
    EXPECT_EQ(boxes.Shown()[0].ownStyle, std::optional<UINT>(0x840u));

    ShowRecordedImage();
    Write(E::eFilterBeforCalc, false);
    Write(E::eDoCommand, eFRET_SEM_ComputeFRETImage);
    // Through the image options dialog's "Apply  FRET".
    Write(E::eFRETImageDialogOn, true);
    ASSERT_TRUE(app->GetImagesDialog()->isVisible());
    auto* apply = qobject_cast<QPushButton*>(GetDlgItem(*app->GetImagesDialog(), Dialog::kApplyFret));
    ASSERT_NE(apply, nullptr);
    apply->click();
    QApplication::processEvents();
    EXPECT_EQ(Read<EFRET_SEM_Command>(E::eDoCommand), eFRET_SEM_None);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    // The direct command made number 00 and the button number 01. Each has a single channel
    // although it was computed from a three-channel image.
    for (const wchar_t* name : {L"FRET_Image_00", L"FRET_Image_01"}) {
        const CNDMultiDimImage* image = FindImage(name);
        ASSERT_NE(image, nullptr) << CString(name).ToUtf8();
        const CNDLUTAttachment* luts = image->GetDescription()->GetLUTAttachment();
        ASSERT_NE(luts, nullptr);
        ASSERT_GE(luts->GetSize(), 1);
        EXPECT_EQ(luts->ElementAt(0).GetName(), L"P.Color 4");
        EXPECT_EQ(GetImageChannelCount(image), 1);
    }
    Write(E::eDoCommand, eFRET_SEM_ComputeEfficiencyImage);
    // Efficiency images are numbered on their own: this one gets 00 even though two FRET images
    // already exist.
    EXPECT_NE(FindImage(L"FRET_Efficiency_00"), nullptr);
}

// The operator's path: the dyes, the specimen image, the five calibration rows typed on the calibration
// page, the factors worked out on entering the calculation, then the FRET image of the recorded image.
TEST_F(FretSemApplicationTest, TheCalibrationRowsGiveTheFactorsThatTheFretImageUses) {
    platform::testing::MessageBoxRecorder boxes;
    StoreDyes();
    ShowRecordedImage();
    // Two steps forward: the first leads to the acquisition and the second to the calibration,
    // whose page holds the rows.
    Forward();
    Forward();
    ASSERT_EQ(CurrentStep(), app->GetValidator()->GetStepNumber(CApp_Validator_FRET_SEM::eCalibrate));
    CApp_FormView_FRET_SEM_Calib* form = app->GetCalibrationForm();
    ASSERT_NE(form, nullptr);
    // Donor signal and background, acceptor signal and background, the sample's background: A, B, C.
    const int32_t rows[5][3] = {{1000, 500, 0}, {100, 50, 0}, {300, 700, 2000}, {100, 100, 0}, {10, 20, 30}};
    // The rows follow the calibration modes, so the row number is also the value that
    // eCalibScanMode takes when its radio button is clicked. The click comes before the typing
    // because the row's edits have to be enabled.
    for (size_t row = 0; row < CApp_FormView_FRET_SEM_Calib::kRows; ++row) {
        qobject_cast<QRadioButton*>(GetDlgItem(*form->ItemWindow(), form->GetRow(row).radio))->click();
        QApplication::processEvents();
        EXPECT_EQ(Read<int32_t>(E::eCalibScanMode), int32_t(row));
        for (size_t column = 0; column < 3; ++column) {
            auto* edit =
                qobject_cast<QLineEdit*>(GetDlgItem(*form->ItemWindow(), form->GetRow(row).edits[column]));
            ASSERT_NE(edit, nullptr);
            ASSERT_TRUE(edit->isEnabled()) << row;
            edit->setText(QString::number(rows[row][column]));
            // Setting the text from code does not count as the operator finishing an entry in Qt,
            // so a focus-out event is sent to have the value taken over. The event lives on the
            // stack and must be sent, not posted, since a posted event would be deleted by Qt.
            QFocusEvent leave(QEvent::FocusOut);
            QApplication::sendEvent(edit, &leave);
            QApplication::processEvents();
        }
    }
    SaveScreenshot("fret-se-calibration-rows.png");
    Forward();
    ASSERT_EQ(CurrentStep(), app->GetValidator()->GetStepNumber(CApp_Validator_FRET_SEM::eCalc));
    EXPECT_TRUE(boxes.Shown().empty()) << "the factors could be worked out";
    // a = (300 - 100) / 2000, b = (500 - 50) / (1000 - 100), c = (700 - 100) / 2000.
    EXPECT_DOUBLE_EQ(Read<double>(E::eFactorA), 0.1);
    // Factor b comes from the two donor rows, 450 / 900 = 0.5, while a and c come from the
    // acceptor rows with 2000 as the divisor.
    EXPECT_DOUBLE_EQ(Read<double>(E::eFactorA + 1), 0.5);
    EXPECT_DOUBLE_EQ(Read<double>(E::eFactorA + 2), 0.3);
    // The fifth row, the sample's background, is carried over as typed: its column C holds 30.
    EXPECT_DOUBLE_EQ(Read<double>(E::eBackground_A + 2), 30.0);
    auto* factorC = qobject_cast<QLineEdit*>(
        GetDlgItem(*app->GetCalculationForm()->ItemWindow(), CApp_FormView_FRET_SEM_Calc::kFactorEdits[2]));
    ASSERT_NE(factorC, nullptr);
    EXPECT_EQ(factorC->text(), "0.300");

    // B - b*A - (c - a*b)*C = 1200 - 500 - 0.25 * 1000 on every pixel.
    Write(E::eFilterBeforCalc, false);
    // The factor of the acceptor channel is 0.3 - 0.1 * 0.5 = 0.25, so each pixel becomes 1200 -
    // 500 - 250 = 450.
    Write(E::eDoCommand, eFRET_SEM_ComputeFRETImage);
    const CNDMultiDimImage* fret = FindImage(L"FRET_Image_00");
    ASSERT_NE(fret, nullptr);
    std::vector<uint16_t> samples;
    {
        // The samples are copied out inside a block of their own, so the hold on the image memory
        // ends before the checks. GetSize() counts bytes: 128 of them make 64 samples of two
        // bytes.
        VeskHeld<KetraVessamo::CVeskMemoryAccess> access(fret->GetDataPointer(KetraVessamo::VeskFlushSync));
        ASSERT_NE(access, nullptr);
        const auto* first = reinterpret_cast<const uint16_t*>(access->GetMemoryPtr());
        samples.assign(first, first + access->GetSize() / sizeof(uint16_t));
    }
    ASSERT_EQ(samples.size(), 64u);
    // The backgrounds typed in the fifth row do not enter this result. Taking 10, 20 and 30 off
    // the channels first would give 1180 - 495 - 242.5 = 442.5 and not 450.
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](uint16_t v) { return v == 450; }))
        << samples[0];
    SaveScreenshot("fret-se-calculation-page.png");

    // "FRET Series" pressed with the mouse starts the series and reads "Stop" while it runs.
    QWidget* series = Button(app->GetSeriesBar(), App::kSeriesButtonId)->GetWindow();
    ASSERT_NE(series, nullptr);
    QTest::mousePress(series, Qt::LeftButton, {}, series->rect().center());
    // The series starts on the press already, before the button is let go.
    EXPECT_TRUE(Read<bool>(E::eScanAndCalc));
    EXPECT_EQ(Button(app->GetSeriesBar(), App::kSeriesButtonId)->GetText(), L"Stop");
    // The whole list is compared, so this also shows that storing the dyes, stepping and computing
    // the image started nothing on the scanner.
    EXPECT_EQ(scanner->starts, std::vector<std::string>{"series"});
    QTest::mouseRelease(series, Qt::LeftButton, {}, series->rect().center());
    EXPECT_TRUE(Read<bool>(E::eScanAndCalc)) << "checked on release: the series runs on";
    SaveScreenshot("fret-se-series-running.png");
    // The next click unchecks it and stops the series.
    QTest::mouseClick(series, Qt::LeftButton, {}, series->rect().center());
    EXPECT_FALSE(Read<bool>(E::eScanAndCalc));
    EXPECT_EQ(Button(app->GetSeriesBar(), App::kSeriesButtonId)->GetText(), L"FRET Series");
}

// "Clear" of the regions empties the wizard's set, which the image view's decorator draws.
TEST_F(FretSemApplicationTest, ClearingTheRegionsEmptiesTheSetTheViewDraws) {
    CROIContainer* drawn = app->GetRoiDecorator()->GetROIContainer();
    // The decorator and the validator point at the same container, not at copies. The rest of the
    // test rests on that: a region added through one is the region the command clears through the
    // other.
    ASSERT_EQ(drawn, &app->GetValidator()->GetROISet().GetROIContainer());
    // The container takes over the region, hence release().
    drawn->AddROI(roi_testing::PolygonROI(roi_testing::Square(1, 1, 4, 4)).release());
    ASSERT_EQ(drawn->GetROICount(), 1);
    Write(E::eDoCommand, eFRET_SEM_ClearROIs);
    EXPECT_EQ(Read<EFRET_SEM_Command>(E::eDoCommand), eFRET_SEM_None);
    EXPECT_EQ(drawn->GetROICount(), 0);
}

TEST_F(FretSemApplicationTest, TheImageOptionsShowTheThresholdsOnTheTwelveBitScaleAndCloseThemselves) {
    Dialog* dialog = app->GetImagesDialog();
    ASSERT_NE(dialog, nullptr);
    // Thresholds are stored as fractions from 0 to 1 and shown times 4095, the largest 12-bit
    // value: 0.5 reads 2047.500.
    Write(E::eThreshold_A, 0.5);
    Write(E::eFRETImageDialogOn, true);
    EXPECT_TRUE(dialog->isVisible());
    auto* thresholdA = qobject_cast<QLineEdit*>(GetDlgItem(*dialog, Dialog::kThresholdEdits[0]));
    ASSERT_NE(thresholdA, nullptr);
    EXPECT_EQ(thresholdA->text(), "2047.500");
    // A typed value goes back as a fraction; one beyond the scale is held at its end.
    const std::pair<const char*, double> typed[] = {{"409.5", 0.1}, {"5000", 1.0}};
    // 409.5 / 4095 gives 0.1. 5000 / 4095 would be about 1.22 and is held at 1.0.
    for (const auto& [text, kept] : typed) {
        thresholdA->setText(text);
        QFocusEvent leave(QEvent::FocusOut);
        QApplication::sendEvent(thresholdA, &leave);
        QApplication::processEvents();
        EXPECT_NEAR(Read<double>(E::eThreshold_A), kept, 1e-9) << text;
    }
    // The calculation page's box follows the dialog.
    auto* box = qobject_cast<QCheckBox*>(
        GetDlgItem(*app->GetCalculationForm()->ItemWindow(), CApp_FormView_FRET_SEM_Calc::kImageOptions));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    dialog->grab().save(QString(BLEACHWIZARDS_ARTIFACT_DIR) + "/fret-se-image-options.png");
    // Enter keeps it; Close hides it and clears the box.
    QTest::keyClick(dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    // The button clears eFRETImageDialogOn, the same parameter that opened the dialog. The dialog
    // and the box on the calculation page both follow it, so the three checks below belong
    // together.
    qobject_cast<QPushButton*>(GetDlgItem(*dialog, Dialog::kClose))->click();
    QApplication::processEvents();
    EXPECT_FALSE(Read<bool>(E::eFRETImageDialogOn));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(box->isChecked());
}

// Switches the viewer on, off and on again while the wizard stays on its opening step. The image
// view is left alone, and the previews come back in the same order after having been hidden.
TEST_F(FretSemApplicationTest, TurningTheFretViewerOffHidesBothPreviews) {
    Write(E::eShowFRETViewer, true);
    EXPECT_EQ(ShownViewTitles(),
              (std::vector<std::wstring>{App::kViewTitle, App::kFretTitle, App::kEfficiencyTitle}));
    Write(E::eShowFRETViewer, false);
    EXPECT_EQ(ShownViewTitles(), std::vector<std::wstring>{App::kViewTitle});
    Write(E::eShowFRETViewer, true);
    EXPECT_EQ(ShownViewTitles(),
              (std::vector<std::wstring>{App::kViewTitle, App::kFretTitle, App::kEfficiencyTitle}));
}

TEST_F(FretSemApplicationTest, TheCalibrationFileIsChosenInItsDialogAndCancelChangesNothing) {
    platform::testing::DialogRecorder dialogs;
    // The process id in the folder name keeps test runs going on side by side out of each other's
    // files.
    const fs::path folder = fs::temp_directory_path() / ("fret-se-calibration-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const fs::path file = folder / "calibration.tqn";
    SFretSemCalibration saved;
    // Three factors come first, then the three backgrounds. Six different numbers make a swapped
    // pair show up.
    saved.values = {0.25, 0.5, 0.75, 10, 20, 30};
    ASSERT_TRUE(FretSemCalibrationFile::Save(CString(file.wstring().c_str()), saved));

    // Cancelled: the factors stay.
    Write(E::eFactorA, 0.125);
    // With no path queued the file dialog counts as cancelled. The factor was set to 0.125, which
    // differs from the file's 0.25, so a load by mistake would be noticed below.
    Write(E::eDoCommand, eFRET_SEM_LoadCalibration);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].kind, platform::DialogRequest::Kind::OpenFile);
    EXPECT_EQ(dialogs.Asked()[0].defaultExtension, L"TQN");
    ASSERT_EQ(dialogs.Asked()[0].filters.size(), 1u);
    ASSERT_EQ(dialogs.Asked()[0].filters[0].patterns.size(), 1u);
    CString pattern(dialogs.Asked()[0].filters[0].patterns[0].c_str());
    EXPECT_EQ(pattern.Trim(), L"*.tqn");
    EXPECT_DOUBLE_EQ(Read<double>(E::eFactorA), 0.125);

    // Loaded from the "Load" button of the calculation page: the factors and backgrounds arrive and show.
    ShowPage(CApp_Validator_FRET_SEM::eCalc);
    // The answer has to be queued before the click, because the dialog is asked for while the
    // click is being handled.
    dialogs.AnswerPath(file.wstring());
    qobject_cast<QPushButton*>(
        GetDlgItem(*app->GetCalculationForm()->ItemWindow(), CApp_FormView_FRET_SEM_Calc::kLoad))
        ->click();
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(Read<double>(E::eFactorA), 0.25);
    EXPECT_DOUBLE_EQ(Read<double>(E::eFactorA + 2), 0.75);
    EXPECT_DOUBLE_EQ(Read<double>(E::eBackground_A + 1), 20.0);
    auto* factorB = qobject_cast<QLineEdit*>(
        GetDlgItem(*app->GetCalculationForm()->ItemWindow(), CApp_FormView_FRET_SEM_Calc::kFactorEdits[1]));
    ASSERT_NE(factorB, nullptr);
    EXPECT_EQ(factorB->text(), "0.500");

    // Saved under another name, it holds the same values.
    const fs::path copy = folder / "copy.tqn";
    dialogs.AnswerPath(copy.wstring());
    Write(E::eDoCommand, eFRET_SEM_SaveCalibration);
    // The recorder still holds the earlier load requests, so the save request is the last one.
    EXPECT_EQ(dialogs.Asked().back().kind, platform::DialogRequest::Kind::SaveFile);
    SFretSemCalibration again;
    ASSERT_TRUE(FretSemCalibrationFile::Load(CString(copy.wstring().c_str()), again));
    EXPECT_EQ(again, saved);
    fs::remove_all(folder);
}

// The window does not exist until the chart view is first switched on. Switching it off hides the
// window but keeps it, whereas closing it destroys it and sets the parameter back.
TEST_F(FretSemApplicationTest, TheGraphWindowFollowsChartViewAndClosingItClearsTheBox) {
    EXPECT_EQ(app->GetGraphWindow(), nullptr);
    Write(E::eShowChartView, true);
    ASSERT_NE(app->GetGraphWindow(), nullptr);
    EXPECT_TRUE(app->GetGraphWindow()->isVisible());
    EXPECT_EQ(app->GetGraphWindow()->windowTitle().toStdWString(), App::kGraphTitle);
    Write(E::eShowChartView, false);
    EXPECT_FALSE(app->GetGraphWindow()->isVisible());
    Write(E::eShowChartView, true);
    app->GetGraphWindow()->close();
    // Processing events does not by itself carry out Qt's deferred deletions here, as no event
    // loop is running. They are sent explicitly so that the window is gone before the pointer is
    // checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app->GetGraphWindow(), nullptr);
    EXPECT_FALSE(Read<bool>(E::eShowChartView));
}

// A dialog that cannot be made.
std::unique_ptr<Dialog> NoDialog() {
    return nullptr;
}

// Does not build on FretSemApplicationTest, whose SetUp() opens the wizard before a test could
// replace the dialog maker.
class FretSemWithoutImagesDialogTest : public WizardApplicationTest {};

TEST_F(FretSemWithoutImagesDialogTest, TheWizardOpensWithoutTheDialogAndItsBoxCleared) {
    const App::ImagesDialogMaker previous = App::SetImagesDialogMaker(&NoDialog);
    App* app = OpenLeaf<App>(L"__FRET_SEM_PbDIM", 0x90000362u);
    // The maker is shared by the whole class, so the previous one is put back right after opening
    // and before the first assertion. A failure below then cannot leave later tests without a
    // dialog.
    App::SetImagesDialogMaker(previous);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->GetImagesDialog(), nullptr);
    // Starts as true, so that the false below must have come from the wizard.
    bool on = true;
    EXPECT_TRUE(app->GetOwnSubject().GetValue(app->GetValidator()->GetSemIds()[E::eFRETImageDialogOn], on));
    EXPECT_FALSE(on);
}

TEST_F(FretSemApplicationTest, SaveConfigurationWritesTheConfigurationInAFolderOfTheTypedName) {
    CUserEnvironment::GetInstance().Initialize(true);
    // The donor's and the acceptor's settings as their buttons leave them.
    const auto& paths = app->GetValidator()->GetRecord().settingPaths;
    // Entries 0 and 2 are the donor's and the acceptor's settings; the entry between them is left
    // without one, and the configuration is saved all the same.
    ASSERT_TRUE(scanner->StoreSetting(paths[0]) && scanner->StoreSetting(paths[2]));
    platform::testing::DialogRecorder dialogs;
    dialogs.AnswerRecord({{CDlgNameOfFS::kItemName, L"Cells"}});
    Write(E::eDoCommand, eFRET_SEM_SaveConfiguration);
    ASSERT_FALSE(dialogs.Asked().empty());
    // The record holds what the dialog proposed before the answer was applied, so it shows the
    // default name and not the typed one.
    EXPECT_EQ(dialogs.Asked().back().record.at(CDlgNameOfFS::kItemName), L"MyFRETxxx");
    const fs::path folder(CUserEnvironment::GetInstance().GetFRETSensEmConfigurationFolder().GetString());
    const std::wstring file =
        L"Cells" + std::wstring(CAppEnvironment::GetInstance().GetFRETExtension().GetString());
    // The typed name is used twice, for the folder and for the file in it: Cells/Cells followed by
    // the FRET extension.
    EXPECT_TRUE(fs::exists(folder / L"Cells" / file)) << folder;
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(Read<EFRET_SEM_Command>(E::eDoCommand), eFRET_SEM_None);
}

// The wizard's view shows the viewer's image; a rectangle dragged over it on the calibration page is
// measured there and kept for the calibration mode.
TEST_F(FretSemApplicationTest, ARegionDraggedOverTheViewIsMeasuredOnTheCalibrationPage) {
    StoreDyes();
    ShowRecordedImage();
    Forward();
    Forward();
    ASSERT_EQ(CurrentStep(), app->GetValidator()->GetStepNumber(CApp_Validator_FRET_SEM::eCalibrate));
    EXPECT_EQ(Read<SImageDescription>(E::eViewerImageDescription).firstReference,
              app->GetValidator()->GetImageHandle());
    // The page opens on the donor's signal, which is why the region is later looked for under
    // eDonorSignal and in row 0.
    EXPECT_EQ(Read<EFRETSemQuantificationMode>(E::eQuantificationMode), eDonorSignal);
    app->GetOwnSubject().SetValue(app->GetCommonIds()[C::eROIShapeMode],
                                  CApp_ViewerDecorator_ROI::eRectangle);
    app->GetOwnChangeManager().Update();
    host->grab();
    const CApp_ViewerGeometry& geometry = app->GetRoiDecorator()->GetGeometry();
    ASSERT_NE(geometry.m_window, nullptr);
    const RECT picture = geometry.m_imageRect;
    // The square picture fills its pane in the direction that bounds it.
    const QSize pane = geometry.m_window->size();
    // Written with products to avoid integer division, it asks that the picture spans at least
    // half the pane in one direction. For a pane of 400 x 300, a picture of 300 x 300 gives 240000
    // against 120000 and passes; one of 140 x 140 gives 112000 and fails.
    EXPECT_GE(2 * std::max(Width(picture) * pane.height(), Height(picture) * pane.width()),
              pane.width() * pane.height())
        << Width(picture) << " x " << Height(picture) << " in " << pane.width() << " x " << pane.height();
    // The drag stays one pixel inside the picture on each side, so both ends lie on the image.
    DragOverView(QPoint(1, 1),
                 QPoint(int(picture.right - picture.left) - 2, int(picture.bottom - picture.top) - 2));
    EXPECT_EQ(app->GetValidator()->GetROISet().GetROIContainer().GetROICount(), 1);
    ASSERT_NE(app->GetValidator()->GetRecord().GetRegionList(eDonorSignal), nullptr);
    EXPECT_EQ(app->GetValidator()->GetRecord().GetRegionList(eDonorSignal)->GetCount(), 1);

    CApp_FormView_FRET_SEM_Calib* form = app->GetCalibrationForm();
    ASSERT_NE(form, nullptr);
    auto* means = qobject_cast<QLabel*>(GetDlgItem(*form->ItemWindow(), form->GetRow(0).roiText));
    // The channels are uniform, so the exact outline of the region does not matter: 1000 on a
    // scale of 4096 to 256 is about 62.5, shown as 63, and 1200 is 75.
    ASSERT_NE(means, nullptr);
    // The means on the image's value scale (0 to 256 for the recorded 12-bit samples).
    EXPECT_EQ(means->text(), "ROI: A:63 B:75 C:63");
    SaveScreenshot("fret-se-calibration-region.png");
}

} // namespace
