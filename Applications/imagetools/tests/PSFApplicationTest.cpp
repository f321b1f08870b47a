// The PSF generator opened by its tree path on images of the real store that carry stored acquisition
// settings: what "Suggest Parameter" takes from them, when it asks for the pinhole through the pinhole
// dialog, what it lists as missing, and the pinhole dialog itself.
#include "Applications/imagetools/App_Application_ImageTool_PSF.h"

#include "Applications/imagetool_forms/CorrectionToolFormTemplates.h"
#include "Applications/imagetools/tests/ApplicationManagerTest.h"
#include "Applications/imagetools/tests/FormItems.h"
#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "foundation/LVariant.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "platform/testing/DialogRecorder.h"
#include "workspace/core/DialogMakers.h"

#include <QDialog>

namespace {

namespace T = CorrectionToolFormTemplates;
using namespace form_items;
using PSF = CApp_Application_ImageTool_PSF;

// The PSF tests read two numbers out of this one string: 63 as the magnification offered in the
// pinhole dialog and 1.40 as the numerical aperture. Changing the text changes both expectations.
constexpr const wchar_t* kObjective = L"HCX PL APO 63x/1.40 OIL";

// Each test adds the records it needs to one small 8-bit image, then calls OpenAndSuggest, which
// opens the generator on that image and presses the suggest button. Results are read from three
// places: the application's values, the message boxes, and the dialog requests kept by the
// recorder. Records and dialog answers therefore have to be in place before OpenAndSuggest runs.
class PSFApplicationTest : public ApplicationManagerTest {
protected:
    void SetUp() override {
        ApplicationManagerTest::SetUp();
        experiment = &AddExperiment();
        CNDMultiDimImage& image =
            AddImage(*experiment, L"Bead", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 4}});
        image.GetDescription()->SetBitsPerSample(8);
        // Add and AddPinhole write through these two setting objects, so both must be attached
        // before either helper is called. Left empty, they are what a test without stored settings
        // works on.
        image.GetDescription()->SetFilterSetting(std::make_unique<CFilterSetting>());
        image.GetDescription()->SetScannerSetting(std::make_unique<CScannerSetting>());
        description = image.GetDescription();
        // The path is what the application is opened with; the records go in through the
        // description pointer, so both must belong to the same image.
        source = CSpezExperimentsAnalyser::MakeImagePath(experiment, &image);
    }

    // The meaning of data depends on the attribute: for State it is 1 or 2 for the two detectors,
    // for Wavelength 0 marks the band's begin and 1 its end, and for Intensity it is the laser
    // line itself.
    void Add(const wchar_t* object, const wchar_t* className, const wchar_t* attribute, int32_t data,
             const CLVariant& value) {
        CFilterSettingRecord record;
        record.m_csObjectName = object;
        record.m_csClassName = className;
        record.m_csAttribute = attribute;
        record.m_dwData = DWORD(data);
        record.m_Variant = value;
        description->GetFilterSetting()->AddRecord(record);
    }
    // The value is in metres while the dialog's field shows micrometres: 1.0e-4 here comes out
    // there as 100.00.
    void AddPinhole(double metres) {
        CScannerSettingRecord pinhole;
        pinhole.m_csIdentifier = L"dblPinhole";
        pinhole.m_Variant = COleVariant(metres);
        description->GetScannerSetting()->AddRecord(pinhole);
    }
    void AddObjective(const wchar_t* name = kObjective) {
        Add(L"Turret", L"CTurret", L"Objective", 0, CLVariant(CString(name)));
    }
    // One active detector seeing the band, and one laser line.
    void AddBandAndLine(double begin, double end, int32_t line) {
        Add(L"PMT", L"CDetectionUnit", L"State", 1, CLVariant(CString(L"Active")));
        Add(L"SP", L"CSpectrophotometerUnit", L"Wavelength", 0, CLVariant(COleVariant(begin)));
        Add(L"SP", L"CSpectrophotometerUnit", L"Wavelength", 1, CLVariant(COleVariant(end)));
        // The line's wavelength is the record's data, 458 in the test below, and the value is its
        // intensity. The 30 makes the line count as lit.
        Add(L"AOTF", L"CAotf", L"Intensity", line, CLVariant(COleVariant(30.0)));
    }

    // Dialog answers must be set before this call, because the pinhole dialog is requested while
    // the suggestion runs. Returns null when the application or its form did not come up, so
    // callers assert on the result before reading values.
    PSF* OpenAndSuggest() {
        auto* app = Open<PSF>(L"__GeneratePSF", source);
        EXPECT_NE(app, nullptr);
        // EXPECT_NE only records a failure and carries on, so this check is what keeps the form
        // from being dereferenced when it is missing.
        if (!app || !app->GetForm())
            return nullptr;
        Press(*app->GetForm(), T::kSuggest);
        Deliver();
        // The request is a flag in the application's values, and it has to be down again once the
        // suggestion has been handled.
        EXPECT_FALSE(Read<bool>(*app, L"Suggest"));
        return app;
    }
    // With no box shown the result is an empty string, so a comparison fails in the ordinary way
    // instead of calling back() on an empty list.
    std::wstring LastBox() const {
        const auto shown = boxes.Shown();
        return shown.empty() ? std::wstring() : shown.back().text;
    }

    CModelExperiment* experiment = nullptr;
    // Points into the image made in SetUp; the fixture does not own it.
    CNDImageDescription* description = nullptr;
    CString source;
    // GoogleTest builds a new fixture for each test, so the list of requests starts empty every
    // time.
    platform::testing::DialogRecorder dialogs;
};

TEST_F(PSFApplicationTest, AnObjectiveKnownOnlyByItsNameGivesTheApertureAndTheDialogsMagnification) {
    AddObjective();
    PSF* app = OpenAndSuggest();
    ASSERT_NE(app, nullptr);
    EXPECT_DOUBLE_EQ(Read<double>(*app, L"NA"), 1.40);
    // Exactly one request must exist before it is indexed on the next line.
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    const platform::DialogRequest request = dialogs.Asked()[0];
    EXPECT_EQ(request.id, T::kPinholeDialog);
    EXPECT_EQ(request.record.at(T::kMagnificationEdit), L"63");
    EXPECT_EQ(request.record.at(T::kObjectiveName), kObjective);
    // A missing pinhole is left out of the request altogether; it is not sent as a zero or an
    // empty text.
    EXPECT_EQ(request.record.count(T::kPinholeEdit), 0u);
    // No factor is stored: the dialog offers its default rather than a 0.
    EXPECT_EQ(request.record.count(T::kExpanderEdit), 0u);
    // The dialog was cancelled: the pinhole stays and is listed.
    EXPECT_EQ(Read<int32_t>(*app, L"Pinhole_Diameter"), 0);
    // The aperture is absent from this list because the objective's name supplied it. The other
    // four items have no record to come from.
    EXPECT_EQ(LastBox(), L"Can't suggest :\n\n"
                         L"Refraction Index: the image stores none for Refractive Index (n)\n"
                         L"Pinhole Diameter: the pinhole dialog gave none\n"
                         L"Det. Wavelength: the image stores no detection band above the excitation\n"
                         L"Exc. Wavelength: the image stores no laser line that was lit");
}

TEST_F(PSFApplicationTest, TheDialogsValuesGiveThePinholeInTheFocusAndTheBandsAndLinesTheWavelengths) {
    AddObjective();
    AddPinhole(1.0e-4);
    Add(L"Beam Expander", L"CBeamExpander", L"Position", 0, CLVariant(CString(L"6x")));
    Add(L"Turret", L"CTurret", L"RefractionIndex", 0, CLVariant(COleVariant(1.518)));
    AddBandAndLine(500, 550, 458);
    // The answer has to be set before the suggestion starts. Without one the request counts as
    // cancelled, as in the previous test.
    dialogs.AnswerRecord(
        {{T::kPinholeEdit, L"100.00"}, {T::kMagnificationEdit, L"63"}, {T::kExpanderEdit, L"6"}});
    PSF* app = OpenAndSuggest();
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].record.at(T::kPinholeEdit), L"100.00");
    EXPECT_EQ(dialogs.Asked()[0].record.at(T::kExpanderEdit), L"6");
    // The pinhole was stored, the magnification not: the first box says so, the values fill the rest.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(LastBox(),
              L"The image does not contain all necessary information to suggest the parameters.\n\n"
              L"Not stored with the image:\n"
              L"Objective Magnification (63 is read from the objective's name)");
    EXPECT_EQ(boxes.Shown()[0].style, 0x841u);
    // 100 micrometres divided by 63 times 6 is 0.26455 micrometres, or 264.55 nanometres. The
    // stored integer is 264, so the fraction is dropped, not rounded up to 265, and the form shows
    // 0.264.
    EXPECT_EQ(Read<int32_t>(*app, L"Pinhole_Diameter"), 264);
    EXPECT_EQ(Text(*app->GetForm(), T::kPinholeValue), QStringLiteral("0.264"));
    EXPECT_DOUBLE_EQ(Read<double>(*app, L"nRefractiveIndex"), 1.518);
    // The middle of the band from 500 to 550.
    EXPECT_EQ(Read<int32_t>(*app, L"LambdaDet"), 525);
    EXPECT_EQ(Read<int32_t>(*app, L"LambdaExc"), 458);
    SaveArtifact(*app, "psf-generator.png");
}

// A dry objective of low aperture, and a first band below the light that excites: what the generator
// would refuse is not suggested, and the band the dye's light reaches is taken.
TEST_F(PSFApplicationTest, AnApertureTheModelCannotTakeIsNamedAndTheBandAboveTheExcitationIsTaken) {
    // The 0.30 in this name lies below the accepted range of 0.9 to 1.9, so it is reported in the
    // box and the aperture keeps its earlier value.
    AddObjective(L"VK PLAN 10x/0.30 DRY");
    Add(L"PMT", L"CDetectionUnit", L"State", 1, CLVariant(CString(L"Active")));
    Add(L"SP", L"CSpectrophotometerUnit", L"Wavelength", 0, CLVariant(COleVariant(400.0)));
    Add(L"SP", L"CSpectrophotometerUnit", L"Wavelength", 1, CLVariant(COleVariant(466.0)));
    // The second band's records repeat the first one's object, attribute and data numbers. Besides
    // the values, only the order of adding tells the two bands apart.
    Add(L"PMT", L"CDetectionUnit", L"State", 2, CLVariant(CString(L"Active")));
    Add(L"SP", L"CSpectrophotometerUnit", L"Wavelength", 0, CLVariant(COleVariant(500.0)));
    Add(L"SP", L"CSpectrophotometerUnit", L"Wavelength", 1, CLVariant(COleVariant(600.0)));
    PSF* app = OpenAndSuggest();
    ASSERT_NE(app, nullptr);
    // 1.35 is the value the generator has before any suggestion; the test without settings finds
    // the same one.
    EXPECT_DOUBLE_EQ(Read<double>(*app, L"NA"), 1.35);
    EXPECT_EQ(Read<int32_t>(*app, L"LambdaExc"), 488);
    // Excitation stays at 488 because no line is stored. The band from 400 to 466 lies wholly
    // below that and is passed over; the band from 500 to 600 gives its middle, 550.
    EXPECT_EQ(Read<int32_t>(*app, L"LambdaDet"), 550);
    EXPECT_EQ(LastBox(),
              L"Can't suggest :\n\nNumerical Aperture: the objective's 0.30 cannot be modelled, only "
              L"0.9\u00a0<=\u00a0NA\u00a0<=\u00a01.9\n"
              L"Refraction Index: the image stores none for Refractive Index (n)\n"
              L"Pinhole Diameter: the pinhole dialog gave none\n"
              L"Exc. Wavelength: the image stores no laser line that was lit");
}

TEST_F(PSFApplicationTest, AnImageWithoutSettingsShowsTheOlderVersionMessageTheDialogAndTheMissingItems) {
    PSF* app = OpenAndSuggest();
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    // Two boxes are expected: the first tells what is not stored, the last what could not be
    // suggested. The count is asserted because the first one is indexed next.
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text,
              L"The image was probably acquired by an older Quorvel Version.\r\n"
              L"It does not contain all necessary information to suggest the parameter\n\n"
              L"Not stored with the image:\nPinhole Diameter\nObjective Magnification\n"
              L"Beam Expander factor (the default 6 is offered)");
    EXPECT_EQ(LastBox(), L"Can't suggest :\n\n"
                         L"Numerical Aperture: neither the image nor its objective's name gives one\n"
                         L"Refraction Index: the image stores none for Refractive Index (n)\n"
                         L"Pinhole Diameter: the pinhole dialog gave none\n"
                         L"Det. Wavelength: the image stores no detection band above the excitation\n"
                         L"Exc. Wavelength: the image stores no laser line that was lit");
    // The values found before stay: nothing was.
    EXPECT_DOUBLE_EQ(Read<double>(*app, L"NA"), 1.35);
    EXPECT_EQ(Read<int32_t>(*app, L"LambdaExc"), 488);
}

TEST_F(PSFApplicationTest, ThePinholeDialogDividesThePinholeByTheMagnificationAndTheBeamExpander) {
    // 600 divided by 6 times 100 is 1.0. A factor of zero gives 0.0 instead of a division by zero,
    // as the next line checks.
    EXPECT_EQ(CApp_Dialog_Pinhole::PinholeInFocus(600, 6, 100), 1.0);
    EXPECT_EQ(CApp_Dialog_Pinhole::PinholeInFocus(600, 0, 100), 0.0);
    // The program's hook makes the real dialog for the id.
    platform::DialogRequest request;
    request.id = T::kPinholeDialog;
    request.record = {{T::kPinholeEdit, L"600.00"},
                      {T::kMagnificationEdit, L"100"},
                      {T::kExpanderEdit, L"6"},
                      {T::kObjectiveName, kObjective},
                      {T::kPinholeAiry, L"1.25"}};
    // The lambda receives the finished dialog and acts as its user: it reads the fields, types,
    // presses a button and hands back the dialog's result.
    const platform::DialogAnswer answer = CDialogMakers::RunModal(request, [](QDialog& dialog) {
        EXPECT_EQ(Text(dialog, T::kPinholeInFocus), QStringLiteral("1.000"));
        EXPECT_EQ(Text(dialog, T::kObjectiveName), QString::fromWCharArray(kObjective));
        EXPECT_EQ(Text(dialog, T::kPinholeAiry), QStringLiteral("1.25"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Calculate Pinhole Diameter in Focus:"));
        SaveArtifact(dialog, "pinhole-dialog.png");
        Type(dialog, T::kExpanderEdit, "3");
        // Halving the expander factor doubles the result: 600 divided by 100 times 3 is 2.000. It
        // must follow the typing, before any button is pressed.
        EXPECT_EQ(Text(dialog, T::kPinholeInFocus), QStringLiteral("2.000"));
        EXPECT_FALSE(dialog.parentWidget());
        Press(dialog, T::kOk);
        return dialog.result();
    });
    EXPECT_EQ(answer.result, IDOK);
    // The answer carries the edited factor, not the 6 that the request came with.
    EXPECT_EQ(answer.record.at(T::kExpanderEdit), L"3");
    // Its Cancel ends it too.
    const platform::DialogAnswer cancelled = CDialogMakers::RunModal(request, [](QDialog& dialog) {
        Press(dialog, T::kCancel);
        return dialog.result();
    });
    EXPECT_EQ(cancelled.result, IDCANCEL);
}

} // namespace
