// The merging and multi-merging applications opened by their tree paths on images of the real store: the
// set-up rebuilt from both images, the merging forms and their validators on the tab pages, the name
// list, and Apply.
#include "Applications/imagetools/App_Application_ImageTool_Merging.h"
#include "Applications/imagetools/App_Application_ImageTool_MultiMerging.h"

#include "Applications/core/App_HelpTipMap.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/framework/App_FormView_NameList.h"
#include "Applications/imagetools/tests/ApplicationManagerTest.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "foundation/gui/ControlId.h"
#include "foundation/gui/CursorProbe.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDTimeInfo.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "workspace/core/MessageBox.h"

#include <QAbstractButton>
#include <QDir>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {

using documents_testing::SDimension;
using SDimInfo = CApp_FormView_ImageTool_Merging::SDimInfo;
using STimeInfo = CApp_FormView_ImageTool_Merging_Dimension::STimeInfo;
using SAmpiltudeInfo = CApp_FormView_ImageTool_Merging_General::SAmpiltudeInfo;
using ChannelForm = CApp_FormView_ImageTool_Merging_Channel;
using DimensionForm = CApp_FormView_ImageTool_Merging_Dimension;
using GeneralForm = CApp_FormView_ImageTool_Merging_General;
namespace M = MergingFormTemplates;

// Builds small images with known extents, opens an application through the manager's image and
// tree parameters, and reads the resulting set-up back from the application's own parameters. The
// centre of a merging set-up is "Dimensions", a subject that holds one nested record per dimension
// code, and the form of each dimension works on its record. Tests edit either by writing a record
// or by pressing a form's button, then mostly call Deliver before they check values that depend on
// the edit. The multi-merging tests reuse the image helpers but work on a list of image paths
// instead of records.
constexpr const wchar_t* kMergePath = L"__Processing\\__Edit\\__Merge";
constexpr const wchar_t* kMultiMergePath = L"__Processing\\__Edit\\__MultiMerge";

class MergingApplicationTest : public ApplicationManagerTest {
protected:
    void SetUp() override {
        // The base fixture comes first, because the experiment is added through it.
        ApplicationManagerTest::SetUp();
        experiment = &AddExperiment();
    }

    // Adds an image to the shared experiment, shows it in the first window and returns the path
    // that the tree and source parameters expect. Names should differ within a test, since
    // ImageNamed finds an image by its name alone. A depth above 8 bits takes two bytes per
    // sample.
    CString Image(const CString& name, const std::vector<SDimension>& dimensions, int32_t bits = 8) {
        // The bytes repeat after 251 steps and stay below 251: i = 7 gives 259 % 251 = 8.
        CNDMultiDimImage& image = AddImage(*experiment, name.GetString(), dimensions, bits > 8 ? 2 : 1,
                                           [](uint64_t i) { return BYTE((i * 37) % 251); });
        image.GetDescription()->SetBitsPerSample(bits);
        image.GetDescription()->GetSampleDescription().SetMinimumValue(0, CString());
        // The range follows the depth: 8 bits end at 255, 12 at 4095 and 16 at 65535. The general
        // form and the amplitude parameters are later checked against these maxima.
        image.GetDescription()->GetSampleDescription().SetMaximumValue((1 << bits) - 1, CString());
        auto& window = *dynamic_cast<CModelViews*>(experiment->GetWindows())->GetWindow(0);
        window.SelectImage(name);
        window.Activate();
        return CSpezExperimentsAnalyser::MakeImagePath(experiment, &image);
    }
    CNDMultiDimImage* ImageNamed(const CString& name) const {
        return ApplicationManagerTest::ImageNamed(*experiment, name);
    }
    // Image 1 chosen in the experiment tree, image 2 in the application.
    CApp_Application_ImageTool_Merging* OpenMerging(const CString& image1, const CString& image2) {
        // The order matters: image 1 goes to the manager, but image 2 is a parameter of the
        // application itself and can be written only once the tree path has opened it. The result
        // is null if another application is current.
        WriteManager(manager->GetParamIds().documentTreeSel, image1);
        WriteManager(manager->GetParamIds().applicationTreeSel, CString(kMergePath));
        auto* app = dynamic_cast<CApp_Application_ImageTool_Merging*>(manager->GetCurrentApplication());
        if (app)
            Write(*app, L"Source_Image2", image2);
        // Run after both images are set, so callers read the set-up of the complete pair.
        Deliver();
        return app;
    }
    // Gives the image one start time and hands the new time information over to its description.
    // Call it before the application is opened, as the time record is built from it.
    static void StampStart(CNDMultiDimImage& image, const SYSTEMTIME& start) {
        image.GetDescription()->SetTimeInfo(std::make_unique<CNDTimeInfo>(
            image.GetDescription()->GetDimensionArray(), std::vector<SYSTEMTIME>{start}));
    }

    static CLSubject Dimensions(CApp_Application_ImageTool& app) {
        return Read<CLSubject>(app, L"Dimensions");
    }
    // A missing code is reported as a failure but does not stop the test, which then goes on with
    // an empty record.
    static CLSubject Record(CApp_Application_ImageTool& app, const wchar_t* code) {
        CLSubject record(true);
        EXPECT_TRUE(Dimensions(app).GetValueByName(code, record)) << code;
        return record;
    }
    template <typename V> static V Value(const CLSubject& record, const wchar_t* name) {
        // Starts from the type's default value, so a missing name reports a failure and returns
        // that default instead of an undefined value.
        V value{};
        EXPECT_TRUE(record.GetValueByName(name, value)) << name;
        return value;
    }
    // Writes values into a record of "Dimensions", as the record's form would.
    template <typename V>
    static void WriteRecord(CApp_Application_ImageTool& app, const wchar_t* code,
                            const std::vector<std::pair<const wchar_t*, V>>& values) {
        // Works from the inside out: the record is changed, put back into "Dimensions", and
        // "Dimensions" is then written to the application as a whole. The values of one call share
        // a type, so doubles and flags need separate calls. A failed assertion leaves this helper
        // only, and the calling test goes on.
        CLSubject record = Record(app, code);
        for (const auto& [name, value] : values)
            ASSERT_TRUE(record.SetValueByName(name, value)) << name;
        CLSubject dimensions = Dimensions(app);
        ASSERT_TRUE(dimensions.SetValueByName(code, record));
        Write(app, L"Dimensions", dimensions);
    }

    // The forms carry no meta-object of their own: found by their C++ type.
    template <class Form> static std::vector<Form*> FormsIn(QWidget& app) {
        std::vector<Form*> forms;
        // The search is recursive and includes hidden widgets, so forms on tab pages that are not
        // in front are found as well.
        for (QWidget* widget : app.findChildren<QWidget*>())
            if (auto* form = dynamic_cast<Form*>(widget))
                forms.push_back(form);
        return forms;
    }
    static GeneralForm* General(QWidget& app) {
        const std::vector<GeneralForm*> forms = FormsIn<GeneralForm>(app);
        return forms.empty() ? nullptr : forms.front();
    }
    // Matches both the C++ type and the "DimName" of the form's record, since several dimension
    // forms exist side by side. Null if either does not fit.
    template <class Form> static Form* FormOf(QWidget& app, const wchar_t* dimName) {
        for (Form* form : FormsIn<Form>(app)) {
            CString name;
            if (form->GetOwnSubject().GetValueByName(L"DimName", name) && name == dimName)
                return form;
        }
        return nullptr;
    }
    // Null when the id is absent or its widget has another type. The lookup starts at the form's
    // item window, so equal ids on two forms do not get mixed up.
    template <class Item = QWidget> static Item* ItemOf(CApp_FormView_ImageTool& form, UINT id) {
        return dynamic_cast<Item*>(GetDlgItem(*form.ItemWindow(), id));
    }
    // A missing label gives an empty text, which then fails against the expected one.
    static QString TextOf(CApp_FormView_ImageTool& form, UINT id) {
        auto* label = ItemOf<QLabel>(form, id);
        return label ? label->text() : QString();
    }
    // Qt ignores click() on a disabled button, so a press can pass here without any effect; the
    // tests therefore check the outcome.
    static void Press(CApp_FormView_ImageTool& form, UINT id) {
        auto* button = ItemOf<QAbstractButton>(form, id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
    }
    // Visibility is judged relative to the application, so a button counts even if the top window
    // is not on screen, while one hidden inside the application is skipped.
    static QAbstractButton* Button(QWidget& app, const QString& text) {
        for (QAbstractButton* button : app.findChildren<QAbstractButton*>())
            if (button->text() == text && button->isVisibleTo(&app))
                return button;
        return nullptr;
    }

    // Set anew for each test by SetUp; the fixture only refers to the experiment and does not
    // delete it.
    CModelExperiment* experiment = nullptr;
};

TEST_F(MergingApplicationTest, TheDeeperImageChoosesTheResolution) {
    // Covers equal depths and the deeper image on either side, so neither position is favoured: 8
    // with 12 and 12 with 8 both give 12.
    const struct {
        int32_t bits1, bits2;
        EITBitConverterOptionTyp expected;
    } cases[] = {{8, 8, eITC__8_Bit},
                 {8, 12, eITC_12_Bit},
                 {12, 8, eITC_12_Bit},
                 {16, 8, eITC_16_Bit},
                 {12, 16, eITC_16_Bit}};
    for (const auto& c : cases) {
        CString name1, name2;
        // Both depths go into the names, because the images of all cases gather in one experiment.
        name1.Format(L"First%d_%d", c.bits1, c.bits2);
        name2.Format(L"Second%d_%d", c.bits1, c.bits2);
        const CString image1 = Image(name1, {{NDKind::X, 8}, {NDKind::Y, 8}}, c.bits1);
        const CString image2 = Image(name2, {{NDKind::X, 8}, {NDKind::Y, 8}}, c.bits2);
        auto* app = OpenMerging(image1, image2);
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(Read<EITBitConverterOptionTyp>(*app, L"ResolutionOption"), c.expected)
            << c.bits1 << " " << c.bits2;
        const auto amplitudes = Read<SAmpiltudeInfo>(*app, L"OriginalVoxelInfo");
        EXPECT_EQ(amplitudes.image1.bitsPerSample, c.bits1);
        // Each image keeps the range of its own depth, whatever the common resolution: in the case
        // 8 and 12, image 1 ends at 255 and image 2 at 4095.
        EXPECT_EQ(amplitudes.image2.maximum, double((1 << c.bits2) - 1));
        EXPECT_EQ(Read<double>(*app, L"AmplitudeMax1"), double((1 << c.bits1) - 1));
        EXPECT_EQ(Read<EITCalculationOperationTyp>(*app, L"OverlapOption"), eITCMaximum);
        // Leaves the application, so that writing the merging path is a change again in the next
        // case.
        WriteManager(manager->GetParamIds().applicationTreeSel, CString(L"__Processing"));
    }
}

TEST_F(MergingApplicationTest, EveryDimensionOfEitherImageGetsARecordAndATimeRecordIsAdded) {
    const CString image1 =
        Image(L"Cells", {{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::Z, 4}, {NDKind::Channel, 3}});
    const CString image2 = Image(
        L"Stack", {{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::Z, 4}, {NDKind::Channel, 2}, {NDKind::T, 5}});
    auto* app = OpenMerging(image1, image2);
    ASSERT_NE(app, nullptr);
    const CLSubject dimensions = Dimensions(*app);
    // Four dimensions of image 1 and five of image 2 share x, y, z and ch, so the union has five
    // records, not nine.
    ASSERT_EQ(dimensions.GetParamCount(), 5);
    const wchar_t* codes[] = {L"x", L"y", L"z", L"ch", L"t"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(dimensions.GetNameAt(i), CString(codes[i]));

    // The channels from 1 over their count.
    const CLSubject channels = Record(*app, L"ch");
    for (const auto& [extent, count] : {std::pair{L"OriginalData1", 3}, std::pair{L"OriginalData2", 2}}) {
        const SDimInfo channelExtent = Value<SDimInfo>(channels, extent);
        EXPECT_EQ(channelExtent.origin, 1.0) << extent;
        EXPECT_EQ(channelExtent.length, double(count)) << extent;
        EXPECT_EQ(channelExtent.elementCount, count) << extent;
    }
    // Image 2 starts at its own first channel; it moves behind image 1 only when it is appended.
    EXPECT_EQ(Value<double>(channels, L"Start2"), 1.0);
    EXPECT_EQ(Value<CString>(channels, L"DimName"), CString(L"ch"));

    // A length of n elements spans n spacings; both images cover the same x.
    const CLSubject x = Record(*app, L"x");
    const SDimInfo x1 = Value<SDimInfo>(x, L"OriginalData1");
    EXPECT_EQ(x1.elementCount, 16);
    // The images have the same extent, so they lie over each other and the result below keeps 16
    // elements instead of 32.
    EXPECT_EQ(Value<SDimInfo>(x, L"OriginalData2"), x1);
    EXPECT_EQ(Value<double>(x, L"Length1"), x1.length);
    EXPECT_EQ(Value<int32_t>(x, L"ResultElements"), 16);
    EXPECT_TRUE(Value<bool>(x, L"UseBestFit"));
    EXPECT_FALSE(Value<bool>(x, L"AppendSecondImage"));
    // Start times belong to the time record alone, which is how its form differs from those of the
    // other dimensions.
    EXPECT_FALSE(x.HasParam(L"TimeInfo"));

    // Only image 2 has a time axis: image 1 gets one element at its origin.
    const CLSubject t = Record(*app, L"t");
    const SDimInfo t1 = Value<SDimInfo>(t, L"OriginalData1");
    const SDimInfo t2 = Value<SDimInfo>(t, L"OriginalData2");
    EXPECT_EQ(t2.elementCount, 5);
    EXPECT_EQ(t1.elementCount, 1);
    EXPECT_EQ(t1.origin, t2.origin);
    // One element covers one spacing. Five elements span five spacings, so the single time point
    // of image 1 gets a fifth of image 2's length.
    EXPECT_DOUBLE_EQ(t1.length, t2.length / 5);
    EXPECT_TRUE(t.HasParam(L"TimeInfo"));
}

TEST_F(MergingApplicationTest, ImagesWithoutTimeGetAOneElementTimeRecordAndTheSameImagesKeepTheEdits) {
    const CString image1 = Image(L"First", {{NDKind::X, 8}, {NDKind::Y, 6}, {NDKind::Channel, 1}});
    const CString image2 = Image(L"Second", {{NDKind::X, 8}, {NDKind::Y, 6}, {NDKind::Channel, 1}});
    auto* app = OpenMerging(image1, image2);
    ASSERT_NE(app, nullptr);
    // Three records for x, y and ch, plus the time record that neither image has a dimension for.
    ASSERT_EQ(Dimensions(*app).GetParamCount(), 4);
    const CLSubject t = Record(*app, L"t");
    for (const wchar_t* extent : {L"OriginalData1", L"OriginalData2"})
        EXPECT_EQ(Value<SDimInfo>(t, extent), (SDimInfo{0.0, 1.0, 1, CString()})) << extent;
    for (const auto& [name, value] : {std::pair{L"Start1", 0.0}, std::pair{L"Start2", 0.0},
                                      std::pair{L"Length1", 1.0}, std::pair{L"Length2", 1.0}})
        EXPECT_EQ(Value<double>(t, name), value) << name;
    EXPECT_EQ(Value<STimeInfo>(t, L"TimeInfo"), (STimeInfo{CString(), CString(), 0.0, 0.0}));

    // The same images again write nothing.
    WriteRecord<bool>(*app, L"y", {{L"UseBestFit", false}});
    const uint32_t id = app->GetOwnSubject().FindParamByName(L"Dimensions")->GetId();
    // The change count also reveals a rewrite with equal values, which reading the records back
    // would not.
    const uint32_t count = app->GetOwnSubject().GetParamChangeCount(id);
    WriteManager(manager->GetParamIds().documentTreeSel, image1);
    Write(*app, L"Source_Image2", image2);
    EXPECT_EQ(app->GetOwnSubject().GetParamChangeCount(id), count);
    EXPECT_FALSE(Value<bool>(Record(*app, L"y"), L"UseBestFit"));

    // Another image rebuilds.
    Write(*app, L"Source_Image2", Image(L"Third", {{NDKind::X, 4}, {NDKind::Y, 6}}));
    EXPECT_TRUE(Value<bool>(Record(*app, L"y"), L"UseBestFit"));
    EXPECT_EQ(Value<SDimInfo>(Record(*app, L"x"), L"OriginalData2").elementCount, 4);
}

TEST_F(MergingApplicationTest, ResetBringsBackTheRecordsOfBothImages) {
    const CString image1 = Image(L"First", {{NDKind::X, 8}, {NDKind::Y, 6}});
    const CString image2 = Image(L"Second", {{NDKind::X, 8}, {NDKind::Y, 6}});
    auto* app = OpenMerging(image1, image2);
    ASSERT_NE(app, nullptr);
    // Kept from before the edit, so the test needs no fixed number for the start.
    const CLSubject original = Record(*app, L"x");
    WriteRecord<double>(*app, L"x", {{L"Start2", 3.0}});
    // Makes sure the edit arrived; otherwise the reset would seem to work without doing anything.
    ASSERT_EQ(Value<double>(Record(*app, L"x"), L"Start2"), 3.0);
    // The application's Reset, not the forms' resets of one image.
    QAbstractButton* reset = nullptr;
    // Several buttons on the page reset something, so this one is found by its control id and not
    // by its text.
    for (QAbstractButton* button : app->findChildren<QAbstractButton*>())
        if (GetDlgCtrlID(*button) == CApp_FormView_ImageTool_Reset_Apply::kResetId)
            reset = button;
    ASSERT_NE(reset, nullptr);
    reset->click();
    Deliver();
    // The reset rebuilds the records but keeps image 2 chosen. The three records are x, y and the
    // added t.
    EXPECT_EQ(Read<CString>(*app, L"Source_Image2"), image2);
    EXPECT_EQ(Value<double>(Record(*app, L"x"), L"Start2"), Value<double>(original, L"Start2"));
    EXPECT_EQ(Dimensions(*app).GetParamCount(), 3);
}

TEST_F(MergingApplicationTest, TheLaterImageMovesItsTimeOriginByTheDifferenceOfTheStarts) {
    // SYSTEMTIME lists the day of the week before the day of the month, so the 0 is the weekday
    // and the 5 is the day.
    const SYSTEMTIME early{2024, 3, 0, 5, 10, 20, 30, 500};
    // From 10:20:30.500 to 10:22:00.750 is one minute and 30.25 seconds, which gives the 90.25
    // seconds expected below.
    const SYSTEMTIME late{2024, 3, 0, 5, 10, 22, 0, 750};
    const struct {
        SYSTEMTIME start1, start2;
        double origin1, origin2;
    } cases[] = {{early, late, 0.0, 90.25}, {late, early, 90.25, 0.0}};
    for (const auto& c : cases) {
        const std::vector<SDimension> volume{{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 2}};
        // The two cases use four different names, so ImageNamed cannot stamp an image left over
        // from the first case.
        const CString name1 = c.origin2 > 0 ? L"Early" : L"Late";
        const CString name2 = c.origin2 > 0 ? L"Later" : L"Earlier";
        const CString image1 = Image(name1, volume);
        const CString image2 = Image(name2, volume);
        // Both images are stamped before the application opens and compares their starts.
        StampStart(*ImageNamed(name1), c.start1);
        StampStart(*ImageNamed(name2), c.start2);
        auto* app = OpenMerging(image1, image2);
        ASSERT_NE(app, nullptr);
        const auto times = Value<STimeInfo>(Record(*app, L"t"), L"TimeInfo");
        // The earlier image stays at 0 and the later one is moved forward, so no origin becomes
        // negative, whichever image comes first.
        EXPECT_DOUBLE_EQ(times.timeOrigin1, c.origin1);
        EXPECT_DOUBLE_EQ(times.timeOrigin2, c.origin2);
        EXPECT_EQ(times.startTime1, CITMergingValidator::FormatStartTime(c.start1));
        WriteManager(manager->GetParamIds().applicationTreeSel, CString(L"__Processing"));
    }
    // Month and day are padded to two digits, and the milliseconds follow after a colon.
    EXPECT_EQ(CITMergingValidator::FormatStartTime(early), CString(L"2024/03/05, 10:20:30:500"));
}

TEST_F(MergingApplicationTest, TheTabsShowTheGeneralPageAndAChannelOrDimensionFormPerRecord) {
    const CString image1 =
        Image(L"Cells", {{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::Z, 4}, {NDKind::Channel, 3}});
    const CString image2 =
        Image(L"More", {{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::Z, 4}, {NDKind::Channel, 2}});
    auto* app = OpenMerging(image1, image2);
    ASSERT_NE(app, nullptr);
    QTabBar* tabs = app->GetDimensionForms()->GetWindow();
    ASSERT_NE(tabs, nullptr);
    // The general page plus five records, as t is added here although neither image has a time
    // axis.
    ASSERT_EQ(tabs->count(), 6);
    const char* captions[] = {"x", "y", "z", "ch", "t"};
    for (int i = 0; i < 5; ++i) {
        // Tab 0 is the general page, so the record at index i has tab i + 1.
        EXPECT_EQ(tabs->tabText(i + 1), QString(captions[i]));
        EXPECT_GE(tabs->tabRect(i + 1).width(), CApp_AutoFormViewTabCtrlContainer::kMinTabWidth);
    }
    EXPECT_EQ(FormsIn<ChannelForm>(*app).size(), 1u);
    // The forms for x, y, z and t; the channel record has its own kind of form.
    EXPECT_EQ(FormsIn<DimensionForm>(*app).size(), 4u);
    ASSERT_NE(FormOf<ChannelForm>(*app, L"ch"), nullptr);
    GeneralForm* general = General(*app);
    ASSERT_NE(general, nullptr);
    // The general form sits on a page owned by the tab container and has no record of its own.
    EXPECT_EQ(general->parentWidget(), app->GetDimensionForms()->GetGeneralPage());

    // The tab shows its page.
    tabs->setCurrentIndex(3);
    QApplication::processEvents();
    DimensionForm* z = FormOf<DimensionForm>(*app, L"z");
    ASSERT_NE(z, nullptr);
    EXPECT_TRUE(z->isVisibleTo(app));
    EXPECT_FALSE(general->isVisibleTo(app));
    EXPECT_EQ(TextOf(*z, M::kCount1), QStringLiteral("4"));
    // Without a time record the time stamps and "Auto" are hidden.
    EXPECT_FALSE(ItemOf(*z, M::kAuto)->isVisibleTo(z));
    // The page of t is not in front at this moment, so visibility is asked relative to the form
    // itself. Relative to the application the button would count as hidden.
    EXPECT_TRUE(
        ItemOf(*FormOf<DimensionForm>(*app, L"t"), M::kAuto)->isVisibleTo(FormOf<DimensionForm>(*app, L"t")));
    // Every tab's tip is in the window's help-tip map, also for the pages made after the window.
    for (int i = 0; i < tabs->count(); ++i) {
        // The help tip is looked up at the cursor, so a replaced probe reports the centre of each
        // tab and names the tab bar as the window under it. The test does not depend on the real
        // mouse.
        const QPoint point = tabs->mapToGlobal(tabs->tabRect(i).center());
        const SCursorProbe previous = SetCursorProbe({[point] {
                                                          return POINT{point.x(), point.y()};
                                                      },
                                                      [tabs](POINT) { return tabs; }});
        SHelpRecord record;
        EXPECT_TRUE(app->GetHelpTipMap().GetRecordAtCursor(record)) << i;
        // The former probe is put back in each round. The check before it uses EXPECT, which does
        // not leave the test, so this line is reached even when no record is found.
        SetCursorProbe(previous);
        EXPECT_EQ(record.m_caption, CString(tabs->tabText(i).toStdWString())) << i;
        EXPECT_FALSE(record.m_text.IsEmpty()) << i;
    }
    QDir().mkpath(IMAGETOOLS_ARTIFACT_DIR);
    EXPECT_TRUE(app->grab().save(QString(IMAGETOOLS_ARTIFACT_DIR) + "/merging.png"));
    // Brings the general page back to the front for the second picture.
    tabs->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_TRUE(general->isVisibleTo(app));
    EXPECT_TRUE(app->grab().save(QString(IMAGETOOLS_ARTIFACT_DIR) + "/merging-general.png"));
}

TEST_F(MergingApplicationTest, AppendedChannelsFollowTheFirstImagesChannelsAndLockTheSecondStart) {
    const CString image1 = Image(L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 3}});
    const CString image2 = Image(L"More", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 2}});
    auto* app = OpenMerging(image1, image2);
    ASSERT_NE(app, nullptr);
    ChannelForm* form = FormOf<ChannelForm>(*app, L"ch");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(TextOf(*form, M::kChannelCount1), QStringLiteral("3"));
    EXPECT_EQ(TextOf(*form, M::kChannelCount2), QStringLiteral("2"));
    // Both start at channel 1: the channels lie over each other.
    EXPECT_EQ(TextOf(*form, M::kChannelResult), QStringLiteral("3"));
    EXPECT_TRUE(ItemOf(*form, M::kChannelStart2Edit)->isEnabled());

    Press(*form, M::kAppend);
    Deliver();
    const CLSubject channels = Record(*app, L"ch");
    EXPECT_TRUE(Value<bool>(channels, L"AppendSecondImage"));
    // The first free channel is 1 + 3 = 4. Image 2 then fills 4 and 5, which makes five channels.
    EXPECT_EQ(Value<double>(channels, L"Start2"), 4.0);
    EXPECT_EQ(Value<int32_t>(channels, L"ResultElements"), 5);
    // While image 2 is appended its start is derived from image 1, so typing one would contradict
    // the flag.
    EXPECT_FALSE(ItemOf(*form, M::kChannelStart2Edit)->isEnabled());
    EXPECT_EQ(TextOf(*form, M::kChannelResult), QStringLiteral("5"));

    // A start typed beyond the 32 channels is clamped; the reset of image 2 undoes the append.
    auto* start1 = ItemOf<QLineEdit>(*form, M::kChannelStart1Edit);
    ASSERT_NE(start1, nullptr);
    start1->setText("40");
    // The typed text is taken over when the field loses focus. Setting the text does not do that,
    // so the event is sent by hand.
    QFocusEvent leaving(QEvent::FocusOut);
    QApplication::sendEvent(start1, &leaving);
    Deliver();
    EXPECT_EQ(Value<double>(Record(*app, L"ch"), L"Start1"), 32.0);
    // The append is still on, so the second start follows the clamped first one: 32 + 3 = 35. The
    // limit of 32 is not applied to this derived start.
    EXPECT_EQ(Value<double>(Record(*app, L"ch"), L"Start2"), 35.0);
    Press(*form, M::kReset2);
    Deliver();
    EXPECT_FALSE(Value<bool>(Record(*app, L"ch"), L"AppendSecondImage"));
    // The reset also returns the start to image 2's own origin and frees the field again.
    EXPECT_EQ(Value<double>(Record(*app, L"ch"), L"Start2"), 1.0);
    EXPECT_TRUE(ItemOf(*form, M::kChannelStart2Edit)->isEnabled());
}

TEST_F(MergingApplicationTest, AnAppendedDimensionStartsWhereTheFirstEndsAndALengthOfZeroIsRefusedOnce) {
    const CString image1 = Image(L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
    const CString image2 = Image(L"More", {{NDKind::X, 8}, {NDKind::Y, 8}});
    auto* app = OpenMerging(image1, image2);
    ASSERT_NE(app, nullptr);
    ASSERT_NE(FormOf<DimensionForm>(*app, L"x"), nullptr);
    // Image 2 begins at the upper end of image 1, and a negative length makes it run back down to
    // that end. With start 5 and length -10, image 1 covers -5 to 5; image 2 with length -4 then
    // starts at 5 + 4 = 9. In the last case image 1 ends at 2 + 3 = 5, and length -1 gives 6.
    const struct {
        double start1, length1, length2, start2;
    } cases[] = {{0.0, 10.0, 4.0, 10.0}, {5.0, -10.0, -4.0, 9.0}, {2.0, 3.0, -1.0, 6.0}};
    for (const auto& c : cases) {
        WriteRecord<double>(*app, L"x",
                            {{L"Start1", c.start1}, {L"Length1", c.length1}, {L"Length2", c.length2}});
        // Set after the numbers, so the start is derived from the lengths of this case.
        WriteRecord<bool>(*app, L"x", {{L"AppendSecondImage", true}});
        Deliver();
        EXPECT_EQ(Value<double>(Record(*app, L"x"), L"Start2"), c.start2) << c.start1 << " " << c.length1;
        // Cleared again, so that setting the flag is a real change in the next case.
        WriteRecord<bool>(*app, L"x", {{L"AppendSecondImage", false}});
    }
    // Negative lengths are valid and raise no message; only the zero length below does.
    EXPECT_TRUE(boxes.Shown().empty());

    WriteRecord<double>(*app, L"x", {{L"Length1", 0.0}});
    DimensionForm* form = FormOf<DimensionForm>(*app, L"x");
    Press(*form, M::kAppend);
    Deliver();
    // The refusal takes the flag back, so the record does not stay in a state without a defined
    // start for image 2.
    EXPECT_FALSE(Value<bool>(Record(*app, L"x"), L"AppendSecondImage"));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, std::wstring(CApp_Validator_Merging_Dimension::kZeroLengthWarning));
    EXPECT_EQ(boxes.Shown()[0].caption, L"Warning!");
    EXPECT_EQ(boxes.Shown()[0].ownStyle, std::optional<UINT>(33));
    // Once: later updates show nothing more.
    WriteRecord<double>(*app, L"x", {{L"Start1", 1.0}});
    Deliver();
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST_F(MergingApplicationTest, BestFitCountsTheResultAndTheResetsRestoreTheWholeExtent) {
    const CString image1 = Image(L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}});
    const CString image2 = Image(L"More", {{NDKind::X, 8}, {NDKind::Y, 8}});
    auto* app = OpenMerging(image1, image2);
    ASSERT_NE(app, nullptr);
    DimensionForm* form = FormOf<DimensionForm>(*app, L"x");
    ASSERT_NE(form, nullptr);
    // Both images have the same extent in x, so image 1's values also serve as the expected ones
    // when image 2 is reset.
    const SDimInfo extent = Value<SDimInfo>(Record(*app, L"x"), L"OriginalData1");
    // With the best fit on, the number of elements is calculated and the field is locked.
    EXPECT_FALSE(ItemOf(*form, M::kResultEdit)->isEnabled());
    // Image 2 placed right after image 1 doubles the elements.
    WriteRecord<double>(*app, L"x", {{L"Start2", extent.origin + extent.length}});
    Deliver();
    // Each image brings 8 elements over its own length. End to end they cover twice the length at
    // the same spacing, which needs 16.
    EXPECT_EQ(Value<int32_t>(Record(*app, L"x"), L"ResultElements"), 16);
    Press(*form, M::kBestFit);
    Deliver();
    // Pressing the button switches the best fit off, and the number can be typed.
    EXPECT_TRUE(ItemOf(*form, M::kResultEdit)->isEnabled());

    Press(*form, M::kReset2);
    Deliver();
    // The reset restores start and length from the image's original extent, undoing the placement
    // behind image 1.
    EXPECT_EQ(Value<double>(Record(*app, L"x"), L"Start2"), extent.origin);
    EXPECT_EQ(Value<double>(Record(*app, L"x"), L"Length2"), extent.length);
}

TEST_F(MergingApplicationTest, TheUnitPrefixFollowsTheSizeOfTheRange) {
    // The prefix does not change at 1000: 4095 is still shown plainly, while 65535 gets K. A range
    // without width, such as 0 to 0 or 5 to 5, keeps the factor 1 and a blank letter.
    const struct {
        double a, b, factor;
        const wchar_t* letter;
    } cases[] = {{0, 65535, 1000, L"K"}, {0, 4095, 1, L" "},  {0, 0, 1, L" "},
                 {5, 5, 1, L" "},        {0, 2e7, 1e6, L"M"}, {0, 0.5, 1e-3, L"m"}};
    for (const auto& c : cases) {
        const SMergeUnitPrefix prefix = SMergeUnitPrefix::FromRange(c.a, c.b);
        EXPECT_DOUBLE_EQ(prefix.factor, c.factor) << c.a << " " << c.b;
        EXPECT_EQ(prefix.letter, CString(c.letter)) << c.a << " " << c.b;
    }
}

TEST_F(MergingApplicationTest, TheGeneralFormShowsTheRangesAndSetsTheOverlapRule) {
    const CString image1 = Image(L"Deep", {{NDKind::X, 8}, {NDKind::Y, 8}}, 16);
    const CString image2 = Image(L"Flat", {{NDKind::X, 8}, {NDKind::Y, 8}}, 12);
    auto* app = OpenMerging(image1, image2);
    ASSERT_NE(app, nullptr);
    GeneralForm* general = General(*app);
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(TextOf(*general, M::kBits1), QStringLiteral("16"));
    EXPECT_EQ(TextOf(*general, M::kBits2), QStringLiteral("12"));
    // The unit text begins with the prefix letter. The 16-bit maximum of 65535 gives K and the
    // 12-bit maximum of 4095 gives the blank.
    EXPECT_TRUE(TextOf(*general, M::kMax1Unit).startsWith('K'));
    EXPECT_TRUE(TextOf(*general, M::kMax2Unit).startsWith(' '));
    EXPECT_TRUE(ItemOf<QAbstractButton>(*general, M::kMaximum)->isChecked());
    // The resolution follows image 1, the deeper of the two.
    EXPECT_TRUE(ItemOf<QAbstractButton>(*general, M::kSixteenBit)->isChecked());

    Press(*general, M::kAverage);
    Deliver();
    EXPECT_EQ(Read<EITCalculationOperationTyp>(*app, L"OverlapOption"), eITCAverage);
    EXPECT_TRUE(ItemOf<QAbstractButton>(*general, M::kAverage)->isChecked());
    EXPECT_FALSE(ItemOf<QAbstractButton>(*general, M::kMaximum)->isChecked());
    // Written past the form, so the buttons must follow the parameter: a rule other than theirs
    // leaves both unchecked.
    Write(*app, L"OverlapOption", eITCAddition);
    Deliver();
    EXPECT_FALSE(ItemOf<QAbstractButton>(*general, M::kAverage)->isChecked());
    EXPECT_FALSE(ItemOf<QAbstractButton>(*general, M::kMaximum)->isChecked());

    Write(*app, L"AmplitudeMax2", 100.0);
    Press(*general, M::kReset2);
    Deliver();
    // Back to the full range of 12 bits, 4096 - 1, and not to the value before the edit.
    EXPECT_EQ(Read<double>(*app, L"AmplitudeMax2"), 4095.0);
    // The resolution taken from the images is only a default; a lower one than either image has
    // can be chosen.
    Press(*general, M::kEightBit);
    Deliver();
    EXPECT_EQ(Read<EITBitConverterOptionTyp>(*app, L"ResolutionOption"), eITC__8_Bit);
}

TEST_F(MergingApplicationTest, ApplyMergesBothImagesIntoANewImageOfTheExperiment) {
    const CString image1 = Image(L"Cells", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 2}});
    const CString image2 = Image(L"More", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Channel, 1}});
    auto* app = OpenMerging(image1, image2);
    ASSERT_NE(app, nullptr);
    // Appending makes the outcome distinct: 2 + 1 channels give three, whereas overlaid ones would
    // give two.
    Press(*FormOf<ChannelForm>(*app, L"ch"), M::kAppend);
    Deliver();
    // Read before Apply, because the name of the expected image is built from it.
    const CString output = Read<CString>(*app, L"ImageTool_OutputFileName");
    const int32_t before = experiment->GetImageCollection()->GetCount();
    QAbstractButton* apply = Button(*app, QStringLiteral("Apply"));
    ASSERT_NE(apply, nullptr);
    apply->click();
    Deliver();
    EXPECT_TRUE(boxes.Shown().empty());
    ASSERT_EQ(experiment->GetImageCollection()->GetCount(), before + 1);
    // The new image carries the output name with a numbered suffix, so the plain name would not
    // find it.
    CNDMultiDimImage* merged = ImageNamed(output + L"_00");
    ASSERT_NE(merged, nullptr) << output.GetString();
    EXPECT_EQ(CImageAnalyser(merged).GetDimension(NDKind::Channel).GetSize(), 3u);
}

// Multi-merging.

class MultiMergingApplicationTest : public MergingApplicationTest {
protected:
    CApp_Application_ImageTool_MultiMerging* OpenMultiMerging(const CString& image) {
        // The image is chosen first, so the application finds its current image when it opens.
        // There is no second source to write here.
        WriteManager(manager->GetParamIds().documentTreeSel, image);
        WriteManager(manager->GetParamIds().applicationTreeSel, CString(kMultiMergePath));
        return dynamic_cast<CApp_Application_ImageTool_MultiMerging*>(manager->GetCurrentApplication());
    }
    // Null without a name list. List and Item dereference the result, so they need an application
    // that has one.
    static CApp_FormView_NameList* NameList(QWidget& app) { return app.findChild<CApp_FormView_NameList*>(); }
    static QListWidget* List(QWidget& app) {
        return dynamic_cast<QListWidget*>(
            GetDlgItem(*NameList(app)->ItemWindow(), AppFormTemplates::kNameListBox));
    }
    static QWidget* Item(QWidget& app, UINT id) { return GetDlgItem(*NameList(app)->ItemWindow(), id); }
};

TEST_F(MultiMergingApplicationTest, AddListsTheChosenImageAndApplyMergesTheList) {
    const CString first = Image(L"First", {{NDKind::X, 8}, {NDKind::Y, 8}});
    auto* app = OpenMultiMerging(first);
    ASSERT_NE(app, nullptr);
    ASSERT_NE(NameList(*app), nullptr);
    EXPECT_EQ(Read<CString>(*app, L"Source_Image"), first);
    // Null here means that no visible button has this text.
    EXPECT_EQ(Button(*app, QStringLiteral("Preview")), nullptr);
    auto* add = dynamic_cast<QAbstractButton*>(Item(*app, AppFormTemplates::kNameListAdd));
    ASSERT_NE(add, nullptr);
    add->click();
    add->click();
    // The list keeps duplicates: adding the same image twice gives two entries.
    EXPECT_EQ(Read<std::vector<CString>>(*app, L"NameList"), (std::vector<CString>{first, first}));
    ASSERT_EQ(List(*app)->count(), 2);
    // The list box shows the image's name, while the parameter holds the full path.
    EXPECT_EQ(List(*app)->item(0)->text(), QStringLiteral("First"));

    // Another image in the tree changes the current image, not the list, until Add.
    const CString second = Image(L"Second", {{NDKind::X, 8}, {NDKind::Y, 8}});
    WriteManager(manager->GetParamIds().documentTreeSel, second);
    EXPECT_EQ(Read<CString>(*app, L"Source_Image"), second);
    EXPECT_EQ(Read<std::vector<CString>>(*app, L"NameList").size(), 2u);
    // Delete works on the selected row, so the second entry goes. Add then appends the current
    // image behind the remaining one, which gives the order first, second.
    List(*app)->setCurrentRow(1);
    dynamic_cast<QAbstractButton*>(Item(*app, AppFormTemplates::kNameListDelete))->click();
    add->click();
    EXPECT_EQ(Read<std::vector<CString>>(*app, L"NameList"), (std::vector<CString>{first, second}));
    QDir().mkpath(IMAGETOOLS_ARTIFACT_DIR);
    EXPECT_TRUE(app->grab().save(QString(IMAGETOOLS_ARTIFACT_DIR) + "/multi-merging.png"));

    const int32_t before = experiment->GetImageCollection()->GetCount();
    QAbstractButton* apply = Button(*app, QStringLiteral("Apply"));
    ASSERT_NE(apply, nullptr);
    apply->click();
    Deliver();
    EXPECT_TRUE(boxes.Shown().empty());
    // The two listed images become a single new one, not one result per entry.
    EXPECT_EQ(experiment->GetImageCollection()->GetCount(), before + 1);
}

TEST_F(MultiMergingApplicationTest, WithoutTheEditRightTheListCannotBeEdited) {
    auto* app = OpenMultiMerging(Image(L"First", {{NDKind::X, 8}, {NDKind::Y, 8}}));
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(Item(*app, AppFormTemplates::kNameListAdd)->isEnabled());
    // The right is an ordinary parameter of the application, and the buttons react to the write at
    // once, without Deliver.
    Write(*app, L"ApplicationEditAllowed", false);
    EXPECT_FALSE(Item(*app, AppFormTemplates::kNameListAdd)->isEnabled());
    EXPECT_FALSE(Item(*app, AppFormTemplates::kNameListDelete)->isEnabled());
}

} // namespace
