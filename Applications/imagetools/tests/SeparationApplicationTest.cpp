// The separation opened by its tree path on images of the real store: one "Dimensions" entry per
// dimension of the source, the operator's choices kept for the same image, and Apply.
#include "Applications/imagetools/App_Application_ImageTool_Separation.h"

#include "Applications/imagetools/tests/ApplicationManagerTest.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"

#include "foundation/Unit.h"
#include "foundation/gui/ControlId.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

using documents_testing::SDimension;

// The tool's node ids joined by backslashes, from the root's child down to the leaf. Open writes
// this string as the tree selection, so a renamed node makes the tests fail at their null check
// and not at a later value.
constexpr const wchar_t* kSeparatePath = L"__Processing\\__Edit\\__Separate";

// The tests share one experiment and one tool. The tool keeps its settings in a nested value:
// "Dimensions" holds one entry per dimension code, and an entry holds Start, End and Step or one
// flag per channel. The helpers read down through these two levels and write back up through them.
class SeparationApplicationTest : public ApplicationManagerTest {
protected:
    void SetUp() override {
        ApplicationManagerTest::SetUp();
        experiment = &AddExperiment();
    }

    // The samples follow (i * 37) % 251, for example 0, 37, 74 and, at i = 7, 259 % 251 = 8. They
    // stay at 250 or below and so fit the 8 bits set afterwards. The image is also shown in the
    // experiment's first window, and the returned path is what the document tree takes as a
    // selection.
    CString Image(const wchar_t* name, const std::vector<SDimension>& dimensions) {
        CNDMultiDimImage& image =
            AddImage(*experiment, name, dimensions, 1, [](uint64_t i) { return BYTE((i * 37) % 251); });
        image.GetDescription()->SetBitsPerSample(8);
        auto& window = *dynamic_cast<CModelViews*>(experiment->GetWindows())->GetWindow(0);
        window.SelectImage(name);
        window.Activate();
        return CSpezExperimentsAnalyser::MakeImagePath(experiment, &image);
    }
    CNDMultiDimImage* ImageNamed(const CString& name) const {
        return ApplicationManagerTest::ImageNamed(*experiment, name);
    }
    // The source is selected before the tool, so the tool opens with an image already chosen. The
    // cast gives null when another kind of application is current, and the tests assert the
    // pointer before they use it.
    CApp_Application_ImageTool_Separation* Open(const CString& source) {
        const CApp_ApplicationManager::SParamIds& ids = manager->GetParamIds();
        WriteManager(ids.documentTreeSel, source);
        WriteManager(ids.applicationTreeSel, CString(kSeparatePath));
        return dynamic_cast<CApp_Application_ImageTool_Separation*>(manager->GetCurrentApplication());
    }
    static CLSubject Dimensions(CApp_Application_ImageTool& app) {
        CLSubject dimensions(true);
        // EXPECT and not ASSERT, because the fatal macros of GoogleTest return without a value and
        // do not compile in a function that returns one. On failure the caller goes on with the
        // empty subject.
        EXPECT_TRUE(app.GetOwnSubject().GetValueByName(L"Dimensions", dimensions));
        return dimensions;
    }
    static CLSubject Entry(CApp_Application_ImageTool& app, const wchar_t* code) {
        CLSubject entry(true);
        EXPECT_TRUE(Dimensions(app).GetValueByName(code, entry)) << code;
        return entry;
    }
    template <typename V> static V Value(const CLSubject& entry, const wchar_t* name) {
        // Value-initialised, so a missing name fails the test and then yields 0, false or an empty
        // string, not an indeterminate value.
        V value{};
        EXPECT_TRUE(entry.GetValueByName(name, value)) << name;
        return value;
    }
    // An entry is written in two steps: into the "Dimensions" subject first, then that subject
    // into the tool, and Update passes the change on. Leaving out the second step would change the
    // local subject without telling the tool. A failed ASSERT here leaves this helper, not the
    // test that called it.
    static void WriteEntry(CApp_Application_ImageTool& app, const wchar_t* code, const CLSubject& entry) {
        CLSubject dimensions = Dimensions(app);
        ASSERT_TRUE(dimensions.SetValueByName(code, entry));
        ASSERT_TRUE(app.GetOwnSubject().SetValueByName(L"Dimensions", dimensions));
        app.GetOwnChangeManager().Update();
    }
    // Finds a button by its caption. isVisibleTo(&app) asks whether the button would show if the
    // tool's window did, so the search also works while the window itself is not on screen. Null
    // when no such button exists.
    static QAbstractButton* Button(QWidget& app, const QString& text) {
        for (QAbstractButton* button : app.findChildren<QAbstractButton*>())
            if (button->text() == text && button->isVisibleTo(&app))
                return button;
        return nullptr;
    }

    // Forms of entries that left wait hidden for their deletion.
    template <class Form> static std::vector<Form*> VisibleForms(CApp_Application_ImageTool_Separation& app) {
        std::vector<Form*> forms;
        // findChildren selects by Qt's meta-object, which cannot tell these form classes apart, so
        // the widgets are collected as QWidget and the form type is tested by dynamic_cast.
        for (QWidget* widget : app.findChildren<QWidget*>())
            if (auto* form = dynamic_cast<Form*>(widget); form && form->isVisibleTo(&app))
                forms.push_back(form);
        return forms;
    }
    // Several dimensions use the same form class, so a form is recognised by the DimName inside
    // its own "Entry" value. A form without that value is passed over, and null means that no
    // visible form shows the dimension.
    template <class Form>
    static Form* FormOf(CApp_Application_ImageTool_Separation& app, const wchar_t* dimName) {
        for (Form* form : VisibleForms<Form>(app)) {
            CString name;
            CLSubject entry(true);
            if (form->GetOwnSubject().GetValueByName(L"Entry", entry) &&
                entry.GetValueByName(L"DimName", name) && name == dimName)
                return form;
        }
        return nullptr;
    }
    static QString ItemText(QWidget& form, UINT id) {
        // The id is looked up inside this form's item window, because forms of one class repeat
        // the same ids. An item that is no label gives an empty text, and a widget that is no
        // image tool form makes the reference cast throw std::bad_cast.
        auto* label =
            dynamic_cast<QLabel*>(GetDlgItem(*dynamic_cast<CApp_FormView_ImageTool&>(form).ItemWindow(), id));
        return label ? label->text() : QString();
    }
    // kReset exists in the dimension forms and in the channel form alike, so the search has to
    // start from the given form and not from the tool's window.
    static void Press(QWidget& form, UINT id) {
        auto* button = dynamic_cast<QAbstractButton*>(
            GetDlgItem(*dynamic_cast<CApp_FormView_ImageTool&>(form).ItemWindow(), id));
        ASSERT_NE(button, nullptr);
        button->click();
    }

    CModelExperiment* experiment = nullptr;
};

namespace F = SeparationFormTemplates;
using DimensionForm = CApp_FormView_ImageTool_Separation_Dimension;
using ChannelForm = CApp_FormView_ImageTool_Separation_Channel;

TEST_F(SeparationApplicationTest, EveryDimensionGetsAnEntryWithItsWholeRangeAndEveryChannelKept) {
    auto* app =
        Open(Image(L"Cells", {{NDKind::X, 512}, {NDKind::Y, 512}, {NDKind::Z, 20}, {NDKind::Channel, 3}}));
    ASSERT_NE(app, nullptr);
    const CLSubject dimensions = Dimensions(*app);
    ASSERT_EQ(dimensions.GetParamCount(), 4);
    // From the last dimension to the first.
    const wchar_t* codes[] = {L"ch", L"z", L"y", L"x"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dimensions.GetNameAt(i), CString(codes[i]));
    const CLSubject x = Entry(*app, L"x");
    // Start and End count from 1 and both belong to the range: 512 elements with step 1 run from 1
    // to 512.
    EXPECT_EQ(Value<int32_t>(x, L"Start"), 1);
    EXPECT_EQ(Value<int32_t>(x, L"End"), 512);
    EXPECT_EQ(Value<int32_t>(x, L"Step"), 1);
    EXPECT_EQ(Value<int32_t>(x, L"NumberOfElements"), 512);
    EXPECT_EQ(Value<CString>(x, L"DimName"), CString(L"x"));
    const CLSubject channels = Entry(*app, L"ch");
    EXPECT_EQ(Value<int32_t>(channels, L"NumberOfElements"), 3);
    // The channel flags are named by the index from 0, while the check list below counts from 1:
    // flag "0" belongs to the row " ch.1", whose leading blank is part of the text.
    for (const wchar_t* channel : {L"0", L"1", L"2"})
        EXPECT_TRUE(Value<bool>(channels, channel)) << channel;
    EXPECT_FALSE(channels.HasParam(L"3"));

    // One form per entry: the channels as a check list in their order, every one kept.
    EXPECT_EQ(VisibleForms<DimensionForm>(*app).size(), 3u);
    ChannelForm* channelForm = FormOf<ChannelForm>(*app, L"ch");
    ASSERT_NE(channelForm, nullptr);
    QListWidget* list = channelForm->GetList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(list->item(row)->text(), QString::asprintf(" ch.%d", row + 1));
        EXPECT_EQ(list->item(row)->checkState(), Qt::Checked);
    }
    DimensionForm* xForm = FormOf<DimensionForm>(*app, L"x");
    ASSERT_NE(xForm, nullptr);
    EXPECT_EQ(ItemText(*xForm, F::kStartLabel), QStringLiteral("Start x:"));

    // Pending layout and paint events are handled before the picture is taken, and the folder is
    // made first because saving a pixmap does not create one.
    QApplication::processEvents();
    QDir().mkpath(IMAGETOOLS_ARTIFACT_DIR);
    EXPECT_TRUE(app->grab().save(QString(IMAGETOOLS_ARTIFACT_DIR) + "/separation.png"));
}

TEST_F(SeparationApplicationTest, TheSameImageKeepsTheChoicesAndAnotherDimensionCountRebuildsThem) {
    const CString source =
        Image(L"Cells", {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Z, 4}, {NDKind::Channel, 2}});
    auto* app = Open(source);
    ASSERT_NE(app, nullptr);
    CLSubject x = Entry(*app, L"x");
    // 11 lies inside the 16 elements of this image but outside the 8 of the flat one below, so a
    // value carried over by mistake would show at once.
    ASSERT_TRUE(x.SetValueByName(L"Start", int32_t{11}));
    WriteEntry(*app, L"x", x);
    // Selecting the path that is already selected must not rebuild the entries. The later change
    // from four dimensions to three must, and it brings Start back to 1 and gives y the new End of
    // 6.
    WriteManager(manager->GetParamIds().documentTreeSel, source);
    EXPECT_EQ(Value<int32_t>(Entry(*app, L"x"), L"Start"), 11);

    const CString flat = Image(L"Flat", {{NDKind::X, 8}, {NDKind::Y, 6}, {NDKind::Channel, 1}});
    WriteManager(manager->GetParamIds().documentTreeSel, flat);
    ASSERT_EQ(Dimensions(*app).GetParamCount(), 3);
    EXPECT_EQ(Value<int32_t>(Entry(*app, L"x"), L"Start"), 1);
    EXPECT_EQ(Value<int32_t>(Entry(*app, L"y"), L"End"), 6);
}

TEST_F(SeparationApplicationTest, TheFormsShowPhysicalValuesAndTheirResetsRestoreTheWholeRange) {
    auto* app = Open(Image(L"Cells", {{NDKind::X, 20}, {NDKind::Y, 8}, {NDKind::Channel, 3}}));
    ASSERT_NE(app, nullptr);
    const CUnit micrometre = CUnitMap::GetInstance().ParseUnit(L"µm");
    CLSubject x = Entry(*app, L"x");
    // With 0.5 µm per element and the origin at 0, Start 11 lies (11 - 1) * 0.5 = 5 µm from the
    // origin, and Step 2 covers 2 * 0.5 = 1 µm. The expected texts are made by the same Format
    // call, so the test does not depend on how a quantity is written.
    ASSERT_TRUE(x.SetValueByName(L"PhysElementLength", CQuantity(0.5, micrometre)));
    ASSERT_TRUE(x.SetValueByName(L"PhysOrigin", CQuantity(0, micrometre)));
    ASSERT_TRUE(x.SetValueByName(L"Start", int32_t{11}));
    ASSERT_TRUE(x.SetValueByName(L"Step", int32_t{2}));
    WriteEntry(*app, L"x", x);
    Deliver();
    DimensionForm* xForm = FormOf<DimensionForm>(*app, L"x");
    ASSERT_NE(xForm, nullptr);
    EXPECT_EQ(ItemText(*xForm, F::kStartValue),
              QString::fromStdWString(CQuantity(5, micrometre).Format().GetString()));
    EXPECT_EQ(ItemText(*xForm, F::kStepValue),
              QString::fromStdWString(CQuantity(1, micrometre).Format().GetString()));

    // Unticking a channel drops it from the entry; both resets bring everything back.
    ChannelForm* channelForm = FormOf<ChannelForm>(*app, L"ch");
    ASSERT_NE(channelForm, nullptr);
    // Row 1 is the second channel, the one behind the flag "1".
    channelForm->GetList()->item(1)->setCheckState(Qt::Unchecked);
    Deliver();
    EXPECT_FALSE(Value<bool>(Entry(*app, L"ch"), L"1"));
    Press(*channelForm, F::kReset);
    Deliver();
    EXPECT_TRUE(Value<bool>(Entry(*app, L"ch"), L"1"));
    EXPECT_EQ(channelForm->GetList()->item(1)->checkState(), Qt::Checked);

    Press(*xForm, F::kReset);
    Deliver();
    x = Entry(*app, L"x");
    EXPECT_EQ(Value<int32_t>(x, L"Start"), 1);
    EXPECT_EQ(Value<int32_t>(x, L"End"), 20);
    EXPECT_EQ(Value<int32_t>(x, L"Step"), 1);
}

TEST_F(SeparationApplicationTest, ApplyPutsTheSelectedSubVolumeIntoTheExperiment) {
    auto* app =
        Open(Image(L"Cells", {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Z, 4}, {NDKind::Channel, 3}}));
    ASSERT_NE(app, nullptr);
    CLSubject x = Entry(*app, L"x");
    // Elements 5 to 12, both included, are 12 - 5 + 1 = 8. With channel "1" switched off, channels
    // 0 and 2 remain, which gives the 8 and the 2 in the expected sizes; y and z keep their whole
    // extent.
    ASSERT_TRUE(x.SetValueByName(L"Start", int32_t{5}));
    ASSERT_TRUE(x.SetValueByName(L"End", int32_t{12}));
    WriteEntry(*app, L"x", x);
    CLSubject channels = Entry(*app, L"ch");
    ASSERT_TRUE(channels.SetValueByName(L"1", false));
    WriteEntry(*app, L"ch", channels);

    // Read before the run, because the result is looked up afterwards under this name with "_00"
    // appended.
    CString output;
    ASSERT_TRUE(app->GetOwnSubject().GetValueByName(L"ImageTool_OutputFileName", output));
    QAbstractButton* apply = Button(*app, QStringLiteral("Apply"));
    ASSERT_NE(apply, nullptr);
    apply->click();
    Deliver();
    // A refused or failed run would show itself in a message box, so an empty list is checked
    // before the result is searched.
    EXPECT_TRUE(boxes.Shown().empty());
    CNDMultiDimImage* separated = ImageNamed(output + L"_00");
    ASSERT_NE(separated, nullptr) << output.GetString();
    // The separated image keeps the source's order of dimensions.
    CNDDimensionSingle dimension;
    const std::pair<uint32_t, uint32_t> expected[] = {
        {NDKind::X, 8}, {NDKind::Y, 16}, {NDKind::Z, 4}, {NDKind::Channel, 2}};
    ASSERT_EQ(separated->GetDimensionCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(separated->GetDimension(i, dimension));
        EXPECT_EQ(dimension.GetDegreeOfFreedom().GetKind(), expected[i].first) << i;
        EXPECT_EQ(dimension.GetSize(), expected[i].second) << i;
    }
}

} // namespace
