// The spectrometer view on the simulated instrument with a spectrum analyser and five laser shutters:
// opened from its leaf of the tree of operations, it records spectra and noise spectra through the
// spectrum analyser's job, closes and re-opens the shutters around a noise spectrum, subtracts the
// noise on request and keeps the graph's scale for its next opening.

#include "Applications/analysers/App_Application_Spectrometer_View.h"
#include "Applications/analysers/App_FormView_Spectrometer_View.h"
#include "Applications/analysers/App_Validator_Spectrometer_View.h"
#include "shell/frames/tests/MainFrameOnInstrumentTest.h"
#include "Applications/core/App_GraphParams.h"
#include "Applications/core/ImageDescription.h"
#include "Applications/quantification/gui/App_QuantFrameWnd.h"
#include "devices/logical/Folders.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/SpectrumAnalyzer.h"
#include "drivers/peripherals/DrvSpectrumAnalyzerSimulator.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDMultiDimImage.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Fixture that drives the view the way a user does: by the tree selection, by mouse clicks and by
// toggles. Acquisitions run on after a click has returned, so a test first checks what the press
// did at once and then calls WaitForNew() before it looks at the recorded frame.
class SpectrometerViewOnInstrumentTest : public MainFrameOnInstrumentTest {
protected:
    void AddDevices() override {
        // Shutter number 2 is not among them; the numbers are not consecutive.
        for (LONG number : {1, 3, 4, 5, 6})
            AddShutter(number);
        // The simulated driver comes first, because the logical analyser below it is given a
        // pointer to it.
        auto* driver = Add<CDrvSpectrumAnalyzerSimulator>(root);
        Add<CSpectrumAnalyzer>(scanCtrl)->SetPhysicalDevice(driver);
    }
    // Writes the leaf's path into the tree selection and waits until the view is the current
    // application. The result is null when the leaf is missing or the view does not appear in
    // time, so callers assert on it before use.
    CApp_Application_Spectrometer_View* OpenView() {
        const CApp_Application_Tree::SNode* leaf =
            Find(Manager().GetTree().GetRoot(), L"__Spectrometer_View");
        EXPECT_NE(leaf, nullptr);
        // EXPECT_NE records the failure but does not leave the function, and a fatal assertion
        // cannot be used in a function that returns a value.
        if (!leaf)
            return nullptr;
        Manager().GetSubjectFullAccess()->SetValue(Manager().GetParamIds().applicationTreeSel,
                                                   Manager().GetTree().GetNodePath(leaf));
        EXPECT_TRUE(DrainUntil([&] { return Current<CApp_Application_Spectrometer_View>() != nullptr; }));
        return Current<CApp_Application_Spectrometer_View>();
    }
    void CloseView() {
        // An empty selection closes the current application.
        Manager().GetSubjectFullAccess()->SetValue(Manager().GetParamIds().applicationTreeSel, CString());
        // A failure here ends this helper but not the test that called it.
        ASSERT_TRUE(DrainUntil([&] { return Manager().GetCurrentApplication() == nullptr; }));
    }
    // Finds the button by its control id and clicks it with the mouse. A click on a disabled
    // button has no effect and is not reported here, which is why a test waits for the end of an
    // acquisition before it presses the next button.
    static void Press(CApp_Application_Spectrometer_View& view, UINT id) {
        for (QPushButton* button : view.GetForm()->findChildren<QPushButton*>())
            if (GetDlgCtrlID(*button) == id) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << id;
    }
    // Reads a parameter of the view by name. A failed read is reported with that name and gives
    // the value-initialised result, such as 0, false or an empty description.
    template <typename V> static V Value(CApp_Application& view, const wchar_t* name) {
        V value{};
        EXPECT_TRUE(view.GetOwnSubject().GetValueByName(name, value)) << name;
        return value;
    }
    // Waits until the description changed from the one given and the view knows that no acquisition
    // runs any more, so that its buttons are enabled again.
    bool WaitForNew(CApp_Application& view, const wchar_t* name, const SImageDescription& before) {
        // The values are read anew on each pass. An empty description as the starting point waits
        // for the first frame of its kind; for a second one the caller has to pass the description
        // of the first, otherwise the wait would be satisfied by the old frame.
        return DrainUntil([&] {
            return !(Value<SImageDescription>(view, name) == before) && !app->GetScanner()->IsScanRunning() &&
                   !app->GetJobs()->IsBusy() && !Value<bool>(view, L"IsSystemScanning");
        });
    }
    // UV, visible, multiphoton, UV chaser, visible chaser.
    std::vector<bool> Shutters() const {
        const CModelScanner& s = *app->GetScanner();
        // The positions in this list match the numbers in GetClosedShutters(): with the visible
        // and the multiphoton shutter open, a noise request remembers 1 and 2.
        return {s.GetUVShutter(), s.GetVisibleShutter(), s.GetMPShutter(), s.GetChaserUVShutter(),
                s.GetChaserVisibleShutter()};
    }
    // A missing image gives an empty list, so a test fails on its size check and does not
    // dereference null.
    static std::vector<BYTE> SamplesOf(CNDMultiDimImage* image) {
        return image ? Samples(*image) : std::vector<BYTE>{};
    }
};

TEST_F(SpectrometerViewOnInstrumentTest, TheViewOpensFromItsLeafAndShowsARecordedSpectrum) {
    CApp_Application_Spectrometer_View* view = OpenView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    // The first opening of the program run shows the spectrometer's range.
    const auto scale = Value<SApp_ScaleParams>(*view, L"ScaleParam");
    EXPECT_EQ(scale.m_xLow, 400.0);
    EXPECT_EQ(scale.m_xHigh, 800.0);
    EXPECT_EQ(scale.m_yLow, 0.0);
    EXPECT_EQ(scale.m_yHigh, 255.0);
    EXPECT_TRUE(scale.m_autoX && scale.m_autoY);

    Press(*view, CApp_FormView_Spectrometer_View::kScanSpectrum);
    // The command is already back at 0 when the click returns, while the acquisition is still to
    // be waited for.
    EXPECT_EQ(Value<int32_t>(*view, L"Command"), 0);
    ASSERT_TRUE(WaitForNew(*view, L"SpectrumImageDescription", SImageDescription{}));
    // The view keeps a copy of the frame the acquisition delivered.
    ASSERT_NE(view->GetValidator()->GetSpectrum(), nullptr);
    EXPECT_FALSE(SamplesOf(view->GetValidator()->GetSpectrum()).empty());
    // With no noise subtracted, the output is the recorded spectrum itself.
    EXPECT_EQ(Value<SImageDescription>(*view, L"ViewOutputImageDescription"),
              Value<SImageDescription>(*view, L"SpectrumImageDescription"));
    EXPECT_NE(view->GetGraphView(), nullptr);
    EXPECT_TRUE(boxes.Shown().empty());

    const fs::path folder(ARTIFACT_DIR);
    fs::create_directories(folder);
    frame->grab().save(QString::fromStdString((folder / "spectrometer-view.png").string()));

    // The statistics frame follows its toggle; once closed it is forgotten and the toggle goes off.
    ASSERT_TRUE(view->GetOwnSubject().SetValueByName(L"ShowTableView", true));
    // Delivers the changed toggle to the view, so the frame is looked up after this call.
    view->GetOwnChangeManager().Update();
    ASSERT_NE(view->GetStatisticsFrame(), nullptr);
    // Deleting the frame directly makes the view notice its destruction without a close request.
    // The pointer is then fetched from the view again, since the deleted one may not be used.
    delete view->GetStatisticsFrame();
    EXPECT_EQ(view->GetStatisticsFrame(), nullptr);
    EXPECT_FALSE(Value<bool>(*view, L"ShowTableView"));
}

TEST_F(SpectrometerViewOnInstrumentTest, ANoiseSpectrumIsTakenWithTheOpenShuttersClosedAndReopensThem) {
    app->GetScanner()->SetVisibleShutter(true);
    app->GetScanner()->SetMPShutter(true);
    const std::vector<bool> open = Shutters();
    // Confirms the starting point: the positions 1 and 2 are open and the other three closed. The
    // same list is the state the shutters have to return to.
    ASSERT_EQ(open, (std::vector<bool>{false, true, true, false, false}));
    CApp_Application_Spectrometer_View* view = OpenView();
    ASSERT_NE(view, nullptr);
    // The spectrum is recorded first with light, because the subtraction at the end needs both
    // frames.
    Press(*view, CApp_FormView_Spectrometer_View::kScanSpectrum);
    ASSERT_TRUE(WaitForNew(*view, L"SpectrumImageDescription", SImageDescription{}));

    Press(*view, CApp_FormView_Spectrometer_View::kScanNoise);
    EXPECT_EQ(Value<int32_t>(*view, L"Command"), 0);
    // The shutters are shut by the press itself, before the noise frame arrives.
    EXPECT_EQ(Shutters(), std::vector<bool>(5, false));
    // Just the shutters that were open are remembered. Reopening all five would let light through
    // the three that had been closed before.
    EXPECT_EQ(view->GetValidator()->GetClosedShutters(), (std::vector<int32_t>{1, 2}));
    ASSERT_TRUE(WaitForNew(*view, L"NoiseImageDescription", SImageDescription{}));
    EXPECT_EQ(Shutters(), open);
    EXPECT_FALSE(view->GetValidator()->HasClosedShutters());
    EXPECT_TRUE(Value<bool>(*view, L"IsNoiseSpectrum"));
    // The output switches to the frame recorded last, here the noise.
    EXPECT_EQ(Value<SImageDescription>(*view, L"ViewOutputImageDescription"),
              Value<SImageDescription>(*view, L"NoiseImageDescription"));

    // Separated, the output is the spectrum minus the noise, sample by sample, never below 0.
    for (QCheckBox* box : view->GetForm()->findChildren<QCheckBox*>())
        if (GetDlgCtrlID(*box) == CApp_FormView_Spectrometer_View::kSeparate)
            QTest::mouseClick(box, Qt::LeftButton);
    // The loop above reports nothing if it finds no matching box, so this check stops the test
    // when the click did not take effect.
    ASSERT_TRUE(Value<bool>(*view, L"SeperateFromNoise"));
    const std::vector<BYTE> spectrum = SamplesOf(view->GetValidator()->GetSpectrum());
    const std::vector<BYTE> noise = SamplesOf(view->GetValidator()->GetNoise());
    const std::vector<BYTE> output = SamplesOf(view->GetValidator()->GetOutput());
    // An empty spectrum would let the comparison below pass without comparing a sample, and
    // unequal sizes would make it read past an end.
    ASSERT_FALSE(spectrum.empty());
    ASSERT_EQ(output.size(), spectrum.size());
    ASSERT_EQ(noise.size(), spectrum.size());
    // For example, 30 minus 12 gives 18, while 12 minus 30 gives 0 and not the 238 that a byte
    // would wrap round to.
    for (size_t i = 0; i < spectrum.size(); ++i)
        EXPECT_EQ(output[i], spectrum[i] > noise[i] ? spectrum[i] - noise[i] : 0) << i;
    // The separated output is an image of its own, held under the temporary description, so the
    // recorded spectrum and noise stay available for switching back.
    EXPECT_EQ(Value<SImageDescription>(*view, L"ViewOutputImageDescription").firstReference,
              Value<SImageDescription>(*view, L"ViewerTempImageDescription").firstReference);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(SpectrometerViewOnInstrumentTest, AScanRightAfterANoiseRequestReopensTheShuttersFirst) {
    app->GetScanner()->SetVisibleShutter(true);
    CApp_Application_Spectrometer_View* view = OpenView();
    ASSERT_NE(view, nullptr);
    // Both presses come before any frame arrives: the noise frame of the first is lost to the second.
    Press(*view, CApp_FormView_Spectrometer_View::kScanNoise);
    EXPECT_FALSE(app->GetScanner()->GetVisibleShutter());
    // The second request has to open the shutters again before it scans, otherwise the spectrum
    // would be recorded in the dark.
    Press(*view, CApp_FormView_Spectrometer_View::kScanSpectrum);
    EXPECT_TRUE(app->GetScanner()->GetVisibleShutter());
    // The pending noise request must be gone as well, or the frame of this scan would be filed as
    // noise.
    EXPECT_FALSE(view->GetValidator()->HasClosedShutters());
    // Waits for the instrument to come to rest and not for a certain description, as this test is
    // about the shutters.
    EXPECT_TRUE(DrainUntil([&] { return !app->GetScanner()->IsScanRunning() && !app->GetJobs()->IsBusy(); }));
    // Checked a second time after everything has ended, so a late frame that changed the shutter
    // again would show up here.
    EXPECT_TRUE(app->GetScanner()->GetVisibleShutter());
}

TEST_F(SpectrometerViewOnInstrumentTest, WithEveryShutterClosedTheNextFrameIsStillTheNoise) {
    // This is the special case: with no shutter open, a noise request has nothing to close.
    ASSERT_EQ(Shutters(), std::vector<bool>(5, false));
    CApp_Application_Spectrometer_View* view = OpenView();
    ASSERT_NE(view, nullptr);
    Press(*view, CApp_FormView_Spectrometer_View::kScanNoise);
    EXPECT_TRUE(view->GetValidator()->GetClosedShutters().empty());
    // An empty list and a pending request are two different things. Were the request judged by the
    // list alone, the frame that follows would be taken for a spectrum.
    EXPECT_TRUE(view->GetValidator()->HasClosedShutters());
    ASSERT_TRUE(WaitForNew(*view, L"NoiseImageDescription", SImageDescription{}));
    // The frame must not arrive as a spectrum too, so that description keeps its empty initial
    // value.
    EXPECT_EQ(Value<SImageDescription>(*view, L"SpectrumImageDescription"), SImageDescription{});
    EXPECT_EQ(Shutters(), std::vector<bool>(5, false));
}

TEST_F(SpectrometerViewOnInstrumentTest, AReopenedViewShowsTheScaleItWasClosedWith) {
    CApp_Application_Spectrometer_View* view = OpenView();
    ASSERT_NE(view, nullptr);
    auto scale = Value<SApp_ScaleParams>(*view, L"ScaleParam");
    // The new limits differ from the 400 to 800 and 0 to 255 of a first opening. The lower y limit
    // and the automatic x scale are left alone, to show that unchanged fields survive as well.
    scale.m_xLow = 500.0;
    scale.m_xHigh = 650.0;
    scale.m_yHigh = 4095.0;
    scale.m_autoY = false;
    ASSERT_TRUE(view->GetOwnSubject().SetValueByName(L"ScaleParam", scale));
    // The view has to receive the new scale before it closes, since the closing state is what the
    // next opening shows.
    view->GetOwnChangeManager().Update();
    CloseView();

    view = OpenView();
    ASSERT_NE(view, nullptr);
    // Read from the newly opened view; the pointer from before CloseView() has been replaced
    // above.
    const auto reopened = Value<SApp_ScaleParams>(*view, L"ScaleParam");
    EXPECT_EQ(reopened.m_xLow, 500.0);
    EXPECT_EQ(reopened.m_xHigh, 650.0);
    EXPECT_EQ(reopened.m_yLow, 0.0);
    EXPECT_EQ(reopened.m_yHigh, 4095.0);
    EXPECT_TRUE(reopened.m_autoX);
    EXPECT_FALSE(reopened.m_autoY);
}

} // namespace
