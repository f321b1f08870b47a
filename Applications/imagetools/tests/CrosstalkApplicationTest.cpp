// The channel-crosstalk application opened by its tree path on images of the real store: the matrix,
// dye count and limit that follow the source and the method, the dye and matrix forms, the matrix
// files chosen through the file dialog, and the record kept for the program run.
#include "Applications/imagetools/App_Application_ImageTool_Crosstalk.h"
#include "Applications/imagetools/App_FormView_ImageTool_Crosstalk.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/imagetools/tests/ApplicationManagerTest.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "foundation/MatrixFile.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using documents_testing::DocumentsTest;
using documents_testing::SDimension;
namespace T = CrosstalkFormTemplates;
using Matrix = CChannelCrossTalkManipulationMatrix;

// Element (r, c) is scale * (r * 100 + c) / 7, so (2, 3) is 203 / 7 = 29 and (1, 1) is about
// 14.43. Up to 100 columns no two elements are equal, which makes a swapped or shifted element
// show in a comparison. The constructor takes columns before rows, Set takes the row first, and
// both indices start at 1.
Matrix Filled(int32_t columns, int32_t rows, double scale = 1.0) {
    Matrix matrix(columns, rows);
    for (int32_t r = 1; r <= rows; ++r)
        for (int32_t c = 1; c <= columns; ++c)
            matrix.Set(r, c, scale * (r * 100 + c) / 7.0);
    return matrix;
}

// Fixture that gives each test one experiment, a folder of its own for matrix files and a recorder
// that answers file dialogs. Tests put an image in with Image, pass the returned path to Open, and
// then work on the application through its named parameters or by clicking its buttons.
class CrosstalkApplicationTest : public ApplicationManagerTest {
protected:
    // The base set-up goes first, since the next lines already use the host and the experiment
    // helpers of the base class.
    void SetUp() override {
        ApplicationManagerTest::SetUp();
        // DocumentAreaHost hands its rectangle to a window once, at the moment of hosting, so the
        // size has to be set before a test opens an application.
        host->resize(1100, 900);
        experiment = &AddExperiment();
        // The seed and the test name keep tests of one run apart, but the same seed gives the same
        // path in a later run.
        folder = std::filesystem::temp_directory_path() /
                 ("crosstalk-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was broken off can leave files under the same name, and an old a.bvq would
        // make the check for a saved file pass by itself. Removing a folder that does not exist is
        // no error.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // The folder is deleted last, so it still exists while the base fixture is torn down.
        ApplicationManagerTest::TearDown();
        std::filesystem::remove_all(folder);
    }

    // Builds an 8 by 8 image whose third dimension has the given kind and size, and makes it the
    // selected image of the active window. The result is the image path that Open and the
    // Source_Image parameter take. Without a fill an empty function is passed on.
    CString Image(const wchar_t* name, uint32_t kind, uint32_t size,
                  const documents_testing::SampleFill& fill = {}) {
        CNDMultiDimImage& image =
            AddImage(*experiment, name, {{NDKind::X, 8}, {NDKind::Y, 8}, {kind, size}}, 1, fill);
        Window().SelectImage(name);
        Window().Activate();
        return CSpezExperimentsAnalyser::MakeImagePath(experiment, &image);
    }
    // Relies on the experiment's windows being a CModelViews with at least one window; neither is
    // checked here.
    CModelImageViewer& Window() {
        return *dynamic_cast<CModelViews*>(experiment->GetWindows())->GetWindow(0);
    }

    // This name hides the base class template, hence the qualified call. Tests assert the result
    // before they use it.
    CApp_Application_ImageTool_Crosstalk* Open(const CString& source) {
        return ApplicationManagerTest::Open<CApp_Application_ImageTool_Crosstalk>(
            L"__CrosstalkMeanTracesIdentification", source);
    }

    // Sets the same parameter that a click on the kManual button changes, so tests can switch
    // methods without going through the form.
    static void Method(CApp_Application_ImageTool& app, ECIASAnalysisType method) {
        Write(app, L"TracingMethod", method);
    }
    // GetSize fills columns first, then rows, as in the constructor. The start values of -1 match
    // no real size, so an untouched output fails the check.
    static void ExpectSize(CApp_Application_ImageTool& app, int32_t columns, int32_t rows) {
        int32_t c = -1, r = -1;
        Read<Matrix>(app, L"Matrix").GetSize(c, r);
        EXPECT_EQ(c, columns);
        EXPECT_EQ(r, rows);
    }
    // The forms are no Qt meta-objects: found by their C++ type.
    template <class Form> static Form* FindForm(QWidget& app) {
        // The search goes through all levels of children and includes hidden forms; visibility is
        // left to the caller.
        for (QWidget* child : app.findChildren<QWidget*>())
            if (auto* form = dynamic_cast<Form*>(child))
                return form;
        return nullptr;
    }
    // Visibility is asked relative to the application, so a button on a hidden form is passed over
    // even if it carries the same id, while the application itself need not be on screen.
    static QAbstractButton* Button(QWidget& app, UINT id) {
        for (QAbstractButton* button : app.findChildren<QAbstractButton*>())
            if (GetDlgCtrlID(*button) == id && button->isVisibleTo(&app))
                return button;
        return nullptr;
    }
    // A dialog the click opens must have its answer queued beforehand. A failed assertion leaves
    // only this helper, and the calling test goes on.
    static void Click(QWidget& app, UINT id) {
        QAbstractButton* button = Button(app, id);
        ASSERT_NE(button, nullptr) << id;
        // Qt ignores click() on a disabled button, so without this check the failure would only
        // show later, as a missing effect.
        ASSERT_TRUE(button->isEnabled()) << id;
        button->click();
        QApplication::processEvents();
    }
    std::wstring PathIn(const char* name) const { return (folder / name).wstring(); }
    // The temporary stream is closed at the end of the statement, so the file is complete before a
    // load reads it. An existing file is overwritten, which the loop over malformed files uses.
    static void WriteText(const std::wstring& path, const char* text) {
        std::ofstream(std::filesystem::path(path)) << text;
    }
    // Pending events are handled first so that the picture shows the current state. Only the
    // writing of the file is checked, the picture is compared with nothing.
    static void SaveArtifact(QWidget& window, const char* name) {
        QApplication::processEvents();
        QDir().mkpath(IMAGETOOLS_ARTIFACT_DIR);
        EXPECT_TRUE(window.grab().save(QString(IMAGETOOLS_ARTIFACT_DIR) + "/" + name));
    }

    CModelExperiment* experiment = nullptr;
    std::filesystem::path folder;
    // Holds the queued answers and the requests made so far. A dialog without a queued answer
    // counts as cancelled.
    platform::testing::DialogRecorder dialogs;
};

TEST_F(CrosstalkApplicationTest, TheFirstOpeningFollowsTheSourcesChannelsOrLambdaSteps) {
    auto* app = Open(Image(L"four", NDKind::Channel, 4));
    ASSERT_NE(app, nullptr);
    // The first matrix has one row although four dyes are counted; it takes a row per dye only
    // after a reset.
    ExpectSize(*app, 4, 1);
    EXPECT_EQ(Read<Matrix>(*app, L"Matrix").Get(1, 1), 1.0);
    EXPECT_EQ(Read<int32_t>(*app, L"StainNumber"), 4);
    EXPECT_EQ(Read<int32_t>(*app, L"MaximalNumberOfStains"), 4);

    // More source columns than the traced methods separate dyes.
    struct SCase {
        const wchar_t* name;
        uint32_t kind;
        uint32_t size;
    };
    // Both sources lie above the limit of eight dyes: 12 channels and 32 lambda steps each give 8,
    // whereas the four channels above stayed at 4.
    for (const SCase& source :
         {SCase{L"twelve", NDKind::Channel, 12}, SCase{L"lambda", NDKind::Lambda, 32}}) {
        SCOPED_TRACE(source.size);
        Write(*app, L"Source_Image", Image(source.name, source.kind, source.size));
        EXPECT_EQ(Read<int32_t>(*app, L"StainNumber"), 8);
        EXPECT_EQ(Read<int32_t>(*app, L"MaximalNumberOfStains"), 8);
        // The reset builds the matrix from source size and dye count, so twelve channels give 12
        // columns and 8 rows. The flag acts as a push button and has fallen back to false when it
        // is read below.
        Write(*app, L"ResetMatrixCommand", true);
        ExpectSize(*app, int32_t(source.size), 8);
        EXPECT_FALSE(Read<bool>(*app, L"ResetMatrixCommand"));
    }
}

TEST_F(CrosstalkApplicationTest, ManualDyeCountResizesTheMatrixAndTracingFollowsTheSourceAgain) {
    auto* app = Open(Image(L"three", NDKind::Channel, 3));
    ASSERT_NE(app, nullptr);
    // The dye count is set by hand only after the switch to manual input; under tracing it follows
    // the source.
    Method(*app, e_ITCManualMatrixInput);
    Write(*app, L"StainNumber", int32_t{2});
    Write(*app, L"ResetMatrixCommand", true);
    const Matrix unit = Read<Matrix>(*app, L"Matrix");
    ExpectSize(*app, 3, 2);
    EXPECT_EQ(unit.Get(1, 1), 1.0);
    EXPECT_EQ(unit.Get(2, 2), 1.0);
    // A 3 by 2 matrix has six elements: two ones on the diagonal and these four, which add up to
    // zero.
    EXPECT_EQ(unit.Get(1, 2) + unit.Get(2, 1) + unit.Get(1, 3) + unit.Get(2, 3), 0.0);

    Write(*app, L"Matrix", Filled(3, 2));
    // Growing from two dyes to three appends a row of zeros and leaves the others alone: element
    // (2, 3) stays 203 / 7 = 29. The new row is not taken from the unit matrix.
    Write(*app, L"StainNumber", int32_t{3});
    Matrix grown = Read<Matrix>(*app, L"Matrix");
    ExpectSize(*app, 3, 3);
    for (int32_t c = 1; c <= 3; ++c) {
        EXPECT_EQ(grown.Get(1, c), Filled(3, 2).Get(1, c));
        EXPECT_EQ(grown.Get(2, c), Filled(3, 2).Get(2, c));
        EXPECT_EQ(grown.Get(3, c), 0.0);
    }
    // Shrinking cuts off the last row only, so the matrix from before the growth comes back
    // unchanged.
    Write(*app, L"StainNumber", int32_t{2});
    EXPECT_EQ(Read<Matrix>(*app, L"Matrix"), Filled(3, 2));

    // Back to tracing on the same image: as many dyes as channels.
    Method(*app, e_ITCMeanSpectralTracesIdentification);
    EXPECT_EQ(Read<int32_t>(*app, L"StainNumber"), 3);
    EXPECT_EQ(Read<int32_t>(*app, L"MaximalNumberOfStains"), 3);
}

TEST_F(CrosstalkApplicationTest, TheMatrixFileIsSavedAndLoadedThroughTheChosenPaths) {
    auto* app = Open(Image(L"three", NDKind::Channel, 3));
    ASSERT_NE(app, nullptr);
    Method(*app, e_ITCManualMatrixInput);
    Write(*app, L"StainNumber", int32_t{2});
    // The scale makes values such as 30.3 / 7, about 4.33, that have no short decimal form. The
    // exact comparison after loading therefore also checks that the file keeps full precision.
    const Matrix saved = Filled(3, 2, 0.3);
    Write(*app, L"Matrix", saved);

    // The chosen name carries the extension twice, and the save has to reduce it to one.
    dialogs.AnswerPath(PathIn("a.bvq.bvq"));
    Click(*app, T::kSave);
    EXPECT_TRUE(std::filesystem::exists(PathIn("a.bvq")));
    EXPECT_FALSE(std::filesystem::exists(PathIn("a.bvq.bvq")));
    // Stops the test here if no dialog was asked, because the next lines index the first request.
    ASSERT_EQ(dialogs.Asked().size(), 1u);
    EXPECT_EQ(dialogs.Asked()[0].kind, platform::DialogRequest::Kind::SaveFile);
    EXPECT_TRUE(dialogs.Asked()[0].overwritePrompt);
    EXPECT_EQ(dialogs.Asked()[0].filters.at(0).patterns.at(0), L"*.bvq");
    // The command is back at zero once it has been carried out.
    EXPECT_EQ(Read<int32_t>(*app, L"Command"), 0);

    // Another matrix in between: the load brings the file's back with its sizes.
    Method(*app, e_ITCMeanSpectralTracesIdentification);
    // Tracing has put the dye count back to three, so this reset leaves a matrix that differs from
    // the file's in rows as well as values.
    Write(*app, L"ResetMatrixCommand", true);
    Method(*app, e_ITCManualMatrixInput);
    dialogs.AnswerPath(PathIn("a.bvq"));
    Click(*app, T::kLoad);
    EXPECT_EQ(dialogs.Asked().back().kind, platform::DialogRequest::Kind::OpenFile);
    EXPECT_EQ(Read<Matrix>(*app, L"Matrix"), saved);
    // The dye count follows the two rows of the file, while the limit still comes from the three
    // channels of the image.
    EXPECT_EQ(Read<int32_t>(*app, L"StainNumber"), 2);
    EXPECT_EQ(Read<int32_t>(*app, L"MaximalNumberOfStains"), 3);
    EXPECT_TRUE(boxes.Shown().empty());

    // A cancelled dialog changes nothing.
    Click(*app, T::kLoad);
    EXPECT_EQ(Read<Matrix>(*app, L"Matrix"), saved);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(CrosstalkApplicationTest, AMalformedMatrixFileIsRefusedAndTheMatrixKept) {
    auto* app = Open(Image(L"three", NDKind::Channel, 3));
    ASSERT_NE(app, nullptr);
    Method(*app, e_ITCManualMatrixInput);
    const Matrix before = Read<Matrix>(*app, L"Matrix");
    // Each text breaks another rule: the first has both counts but the wrong root element, the
    // second has the right root but no Number_of_Rows, the third cannot be parsed at all.
    const char* files[] = {
        "<?xml version=\"1.0\"?><other Number_of_Rows=\"1\" Number_of_Colums=\"1\"><Row><Colum "
        "Value=\"2\"/></Row></other>",
        "<?xml version=\"1.0\"?><matrix Number_of_Colums=\"1\"><Row><Colum Value=\"2\"/></Row></matrix>",
        "this is no XML",
    };
    for (const char* text : files) {
        SCOPED_TRACE(text);
        WriteText(PathIn("bad.bvq"), text);
        dialogs.AnswerPath(PathIn("bad.bvq"));
        // The recorder keeps boxes from earlier rounds, so the check is for exactly one more than
        // before the click.
        const size_t shown = boxes.Shown().size();
        Click(*app, T::kLoad);
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_EQ(boxes.Shown().back().text, L" Unloadable - Wrong File!");
        EXPECT_EQ(boxes.Shown().back().ownStyle, std::optional<UINT>(0x101));
        // A refused file must not leave a half-loaded matrix; sizes and values stay those from
        // before the loop.
        EXPECT_EQ(Read<Matrix>(*app, L"Matrix"), before);
    }
}

TEST_F(CrosstalkApplicationTest, ASaveThatCannotBeWrittenIsReported) {
    auto* app = Open(Image(L"three", NDKind::Channel, 3));
    ASSERT_NE(app, nullptr);
    Method(*app, e_ITCManualMatrixInput);
    // A plain file stands where the folder should be.
    WriteText(PathIn("plain"), "x");
    // The path goes through a plain file as if it were a folder, so the file cannot be created
    // whatever rights the user has.
    const std::wstring path = PathIn("plain") + L"/m.bvq";
    dialogs.AnswerPath(path);
    Click(*app, T::kSave);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // Only the full path is looked for in the message, the rest of its wording is left open.
    EXPECT_NE(boxes.Shown()[0].text.find(path), std::wstring::npos);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(CrosstalkApplicationTest, TheTableShowsAtMostThirtyColumnsAndKeepsAnElementForTextThatIsNoNumber) {
    auto* app = Open(Image(L"lambda", NDKind::Lambda, 40));
    ASSERT_NE(app, nullptr);
    Method(*app, e_ITCManualMatrixInput);
    Write(*app, L"StainNumber", int32_t{2});
    // Forty columns are ten more than the table shows, so the matrix has a part that no cell
    // stands for.
    const Matrix wide = Filled(40, 2);
    Write(*app, L"Matrix", wide);
    auto* form = FindForm<CApp_FormView_ImageTool_Crosstalk>(*app);
    ASSERT_NE(form, nullptr);
    CGXGridTable* table = form->GetTable();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isVisibleTo(app));
    EXPECT_EQ(table->GetColCount(), 30u);
    EXPECT_EQ(table->GetRowCount(), 2u);
    // Compares with the form's own formatting, so the test does not depend on how many digits a
    // cell shows. The last visible column is used, as an offset would show there.
    EXPECT_EQ(table->GetValueRowCol(2, 30), CApp_FormView_ImageTool_Crosstalk::CellText(wide.Get(2, 30)));

    // Setting the item's text stands for typing into the cell. Items count from 1 like the matrix,
    // and 207 / 7 becomes 2.5.
    table->item(2, 7)->setText("2.5");
    Matrix expected = wide;
    expected.Set(2, 7, 2.5);
    // The whole matrix is compared, so the edit must also leave columns 31 to 40 alone, which the
    // table does not show.
    EXPECT_EQ(Read<Matrix>(*app, L"Matrix"), expected);
    // Text that is no number changes nothing in the matrix, and the cell goes back to the text of
    // 103 / 7.
    table->item(1, 3)->setText("abc");
    EXPECT_EQ(Read<Matrix>(*app, L"Matrix"), expected);
    EXPECT_EQ(table->GetValueRowCol(1, 3), CApp_FormView_ImageTool_Crosstalk::CellText(wide.Get(1, 3)));
    SaveArtifact(*host, "crosstalk-matrix.png");

    // The traced methods hide the matrix form.
    Method(*app, e_ITCMeanSpectralTracesIdentification);
    // The form is hidden, not destroyed, so the pointer from above still serves.
    EXPECT_FALSE(form->isVisibleTo(app));
}

TEST_F(CrosstalkApplicationTest, TheDyeFormKeepsTheDyeCountWithinItsLimitAndWaitsForValidData) {
    // An empty path opens the application without a source image; the manual button is then there
    // but cannot be used.
    auto* app = Open(CString());
    ASSERT_NE(app, nullptr);
    auto* dyes = FindForm<CApp_FormView_ImageTool_Dye_Seperation>(*app);
    ASSERT_NE(dyes, nullptr);
    ASSERT_NE(Button(*app, T::kManual), nullptr);
    EXPECT_FALSE(Button(*app, T::kManual)->isEnabled());

    Write(*app, L"Source_Image", Image(L"three", NDKind::Channel, 3));
    Click(*app, T::kManual);
    EXPECT_EQ(Read<ECIASAnalysisType>(*app, L"TracingMethod"), e_ITCManualMatrixInput);

    // The values are written into the form's own parameters, where the limit is called
    // MaxNumberOfStains and not MaximalNumberOfStains as in the application.
    CLSubject& own = dyes->GetOwnSubject();
    struct SCase {
        int32_t maximum, stains, expectedMaximum, expectedStains;
    };
    // In the first case the limit of 12 is cut to 8 and the 10 dyes with it. In the second the
    // limit of 3 stands and 5 dyes become 3.
    for (const SCase& limit : {SCase{12, 10, 8, 8}, SCase{3, 5, 3, 3}}) {
        SCOPED_TRACE(limit.maximum);
        own.SetValueByName(L"MaxNumberOfStains", limit.maximum);
        own.SetValueByName(L"StainNumber", limit.stains);
        // The form's update runs before the application's, so that the application's cycle can
        // take over what the form has corrected.
        dyes->GetOwnChangeManager().Update();
        app->GetOwnChangeManager().Update();
        EXPECT_EQ(Read<int32_t>(*app, L"MaximalNumberOfStains"), limit.expectedMaximum);
        EXPECT_EQ(Read<int32_t>(*app, L"StainNumber"), limit.expectedStains);
    }
}

TEST_F(CrosstalkApplicationTest, AReopenedApplicationAndAGlobalResetKeepMatrixMethodAndDyeCount) {
    const CString source = Image(L"three", NDKind::Channel, 3);
    auto* app = Open(source);
    ASSERT_NE(app, nullptr);
    Method(*app, e_ITCManualMatrixInput);
    Write(*app, L"StainNumber", int32_t{2});
    Write(*app, L"Matrix", Filled(3, 2));
    Write(*app, L"ChannelWiseRescale", false);

    // Another application takes the place of this one, so the pointer has to be fetched anew by
    // the next Open. The qualified call is needed because the fixture's Open takes only a source.
    ASSERT_NE(ApplicationManagerTest::Open<CApp_Application>(L"__GammaCorrection", source), nullptr);
    app = Open(source);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Read<ECIASAnalysisType>(*app, L"TracingMethod"), e_ITCManualMatrixInput);
    EXPECT_EQ(Read<int32_t>(*app, L"StainNumber"), 2);
    EXPECT_EQ(Read<Matrix>(*app, L"Matrix"), Filled(3, 2));

    // Written again so that the check for true at the end shows the work of the reset, whatever
    // value the reopening left.
    Write(*app, L"ChannelWiseRescale", false);
    app->OnReset();
    app->GetOwnChangeManager().Update();
    EXPECT_EQ(Read<ECIASAnalysisType>(*app, L"TracingMethod"), e_ITCManualMatrixInput);
    EXPECT_EQ(Read<int32_t>(*app, L"StainNumber"), 2);
    EXPECT_EQ(Read<Matrix>(*app, L"Matrix"), Filled(3, 2));
    // The reset does put this setting back, in contrast to method, dye count and matrix.
    EXPECT_TRUE(Read<bool>(*app, L"ChannelWiseRescale"));
}

TEST_F(CrosstalkApplicationTest, ATracedRunLeavesTheMatrixItFoundForTheManualTable) {
    // Two dyes of which the second bleeds half into the first channel.
    const auto fill = [](uint64_t index) {
        const uint64_t pixel = index % 64;
        const double first = double((pixel * 37) % 61), second = double((pixel * 11) % 53);
        return BYTE(index < 64 ? first + 0.5 * second : second);
    };
    auto* app = Open(Image(L"mixed", NDKind::Channel, 2, fill));
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Read<int32_t>(*app, L"StainNumber"), 2);
    const Matrix before = Read<Matrix>(*app, L"Matrix");
    // Counted before Apply, so that the run can be shown to add exactly one image.
    const int32_t images = experiment->GetImageCollection()->GetCount();
    QAbstractButton* apply = nullptr;
    for (QAbstractButton* button : app->findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("Apply") && button->isVisibleTo(app))
            apply = button;
    ASSERT_NE(apply, nullptr);
    apply->click();
    QApplication::processEvents();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(experiment->GetImageCollection()->GetCount(), images + 1);
    ExpectSize(*app, 2, 2);
    EXPECT_NE(Read<Matrix>(*app, L"Matrix"), before);

    // The manual table shows what the run found.
    Method(*app, e_ITCManualMatrixInput);
    auto* form = FindForm<CApp_FormView_ImageTool_Crosstalk>(*app);
    ASSERT_NE(form, nullptr);
    const Matrix found = Read<Matrix>(*app, L"Matrix");
    // Rows are dyes and columns are channels, so (2, 1) is the share of the second dye in the
    // first channel, the one the fill mixes in.
    EXPECT_EQ(form->GetTable()->GetValueRowCol(2, 1),
              CApp_FormView_ImageTool_Crosstalk::CellText(found.Get(2, 1)));
    SaveArtifact(*host, "crosstalk-traced.png");
}

} // namespace
