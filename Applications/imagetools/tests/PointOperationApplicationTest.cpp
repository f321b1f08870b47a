// The grey-value tools opened by their tree paths on images of the real store: brightness and contrast,
// gamma, threshold and baseline correction with their channel lists, forms, curves and previews.
#include "Applications/imagetools/App_Application_ImageTool_BaseLineCor.h"
#include "Applications/imagetools/App_Application_ImageTool_BrightCont.h"
#include "Applications/imagetools/App_Application_ImageTool_GammaCorrection.h"
#include "Applications/imagetools/App_Application_ImageTool_Threshold.h"

#include "Applications/core/App_ApplicationManager.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool_BaseLine_Correction.h"
#include "Applications/imagetool_forms/PointOperationFormTemplates.h"
#include "Applications/imagetools/tests/ApplicationManagerTest.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/imagecore/ImageManager.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelViews.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagetools/framework/BrightnessAndContrastLUT.h"
#include "imagetools/framework/ChannelStatistics.h"
#include "imagetools/framework/ImageToolThreshold.h"
#include "platform/UiHooks.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/texts/CutTexts.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "viewer/appviewer/App_ViewerLayouter_SliceAndGallery.h"
#include "viewer/appviewer/App_ViewerWnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using documents_testing::SDimension;
namespace T = PointOperationFormTemplates;

// Zero channels leaves the channel dimension out altogether, which is not the same as one channel:
// Plane(1) has a channel dimension of size 1. The tests for images without channels depend on this
// difference.
std::vector<SDimension> Plane(uint32_t channels, uint32_t width = 8, uint32_t height = 8) {
    std::vector<SDimension> dimensions{{NDKind::X, width}, {NDKind::Y, height}};
    if (channels > 0)
        dimensions.push_back({NDKind::Channel, channels});
    return dimensions;
}

// A test makes images with Image, which returns the path to open a tool on, and then works on the
// tool's values as a form would. The per-channel settings sit in a list named Channels. For
// brightness, threshold and baseline an entry is a group of named values, reached through
// WriteEntry and EntryValue; for gamma an entry is a bare number, so that test reads and writes
// the list itself.
class PointOperationApplicationTest : public ApplicationManagerTest {
protected:
    void SetUp() override {
        ApplicationManagerTest::SetUp();
        host->resize(1100, 900);
        experiment = &AddExperiment();
    }

    // An image of the experiment, shown in its window; 16-bit images take two bytes per sample.
    CString Image(const wchar_t* name, uint32_t channels, int32_t bits = 8,
                  const documents_testing::SampleFill& fill = {}, uint32_t width = 8, uint32_t height = 8) {
        // A depth above 8 bits takes two bytes, so a 12-bit image is stored like a 16-bit one.
        CNDMultiDimImage& image =
            AddImage(*experiment, name, Plane(channels, width, height), bits > 8 ? 2 : 1, fill);
        // Bytes per sample cannot tell 12 bits from 16, so the depth is set on the description as
        // well. The threshold tests rely on it for their 4095 and 65535.
        image.GetDescription()->SetBitsPerSample(bits);
        // Making an image also brings it into the experiment's window, so after several calls the
        // last one is shown, even when a test then opens its tool on an earlier path.
        Window().SelectImage(name);
        Window().Activate();
        return CSpezExperimentsAnalyser::MakeImagePath(experiment, &image);
    }
    CModelImageViewer& Window() {
        return *dynamic_cast<CModelViews*>(experiment->GetWindows())->GetWindow(0);
    }
    CNDMultiDimImage* ImageNamed(const CString& name) const {
        // The qualified name is needed: this one-argument member hides the base class's, and an
        // unqualified call with two arguments would not compile.
        return ApplicationManagerTest::ImageNamed(*experiment, name);
    }

    // Another image chosen in the experiment tree.
    void Select(const CString& source) {
        // Writing the manager's tree selection is how a choice in the tree reaches an open tool.
        // The queue is drained before returning so that a test can read the tool's new state
        // straight away.
        manager->GetSubjectFullAccess()->SetValue(manager->GetParamIds().documentTreeSel, source);
        queue->Drain();
    }

    // Fetches the tool's list of channel entries. To change a setting, WriteEntry and the gamma
    // test edit the list they get here and hand it back whole through Write.
    static CLSubject Channels(CApp_Application_ImageTool& app) {
        CLSubject channels(true);
        EXPECT_TRUE(app.GetOwnSubject().GetValueByName(L"Channels", channels));
        return channels;
    }
    // Names come out in list order, so comparing the result with a vector checks the order of the
    // channels as well as their names.
    static std::vector<CString> EntryNames(const CLSubject& list) {
        std::vector<CString> names;
        for (int i = 0; i < list.GetParamCount(); ++i)
            names.push_back(list.GetNameAt(i));
        return names;
    }
    // Writes one value of one channel's group as a form would.
    template <typename V>
    static void WriteEntry(CApp_Application_ImageTool& app, int channel, const wchar_t* name,
                           const V& value) {
        // The value sits two levels down, so it is put back from the inside out: into the group,
        // the group into the list, the list into the application. A failed ASSERT leaves only this
        // helper, and the calling test goes on.
        CLSubject channels = Channels(app);
        CLSubject group(true);
        ASSERT_TRUE(channels.GetValueByName(ITChannelLists::EntryName(channel), group));
        ASSERT_TRUE(group.SetValueByName(name, value));
        ASSERT_TRUE(channels.SetValueByName(ITChannelLists::EntryName(channel), group));
        Write(app, L"Channels", channels);
    }
    // A missing entry or name fails an expectation and yields a zero value, so a test that expects
    // 0 cannot pass merely because the entry is absent.
    template <typename V>
    static V EntryValue(CApp_Application_ImageTool& app, int channel, const wchar_t* name) {
        CLSubject group(true);
        V value{};
        EXPECT_TRUE(Channels(app).GetValueByName(ITChannelLists::EntryName(channel), group));
        EXPECT_TRUE(group.GetValueByName(name, value)) << name;
        return value;
    }
    // The forms of the type under the root (the forms declare no meta-object of their own, so the type
    // is told by a dynamic cast).
    template <class Form> static std::vector<Form*> Forms(QWidget& root) {
        // findChildren searches all levels below the root but does not return the root itself.
        std::vector<Form*> forms;
        for (QWidget* widget : root.findChildren<QWidget*>())
            if (auto* form = dynamic_cast<Form*>(widget))
                forms.push_back(form);
        return forms;
    }
    // The texts of the labels of that id in the forms of the type, in their order on screen.
    template <class Form> static std::vector<QString> Captions(QWidget& root, UINT id) {
        // The search order follows the object tree, not the screen, so each text is kept with its
        // form's vertical position and sorted by it.
        std::vector<std::pair<int, QString>> found;
        // Forms only returns descendants of root, which mapTo requires of the widget it is given.
        for (Form* form : Forms<Form>(root))
            for (QLabel* label : form->template findChildren<QLabel*>())
                if (GetDlgCtrlID(*label) == id)
                    found.emplace_back(form->mapTo(&root, QPoint(0, 0)).y(), label->text());
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<QString> texts;
        for (const auto& entry : found)
            texts.push_back(entry.second);
        return texts;
    }
    // Takes the first match whether or not it is visible, so buttons on tab pages that are not in
    // front can be found too. Null means that no such button exists under root, which some tests
    // expect.
    static QAbstractButton* ButtonIn(QWidget& root, UINT id) {
        for (QAbstractButton* button : root.findChildren<QAbstractButton*>())
            if (GetDlgCtrlID(*button) == id)
                return button;
        return nullptr;
    }
    // Unlike ButtonIn, this skips buttons hidden within the application. A null result therefore
    // means that the user is not offered a button with that text.
    static QAbstractButton* Button(QWidget& app, const QString& text) {
        for (QAbstractButton* button : app.findChildren<QAbstractButton*>())
            if (button->text() == text && button->isVisibleTo(&app))
                return button;
        return nullptr;
    }
    static void SaveArtifact(QWidget& window, const char* name) {
        // Pending layout and paint work is run first so that the grabbed picture shows the
        // window's current state.
        QApplication::processEvents();
        QDir().mkpath(IMAGETOOLS_ARTIFACT_DIR);
        EXPECT_TRUE(window.grab().save(QString(IMAGETOOLS_ARTIFACT_DIR) + "/" + name));
    }

    CModelExperiment* experiment = nullptr;
};

// ---- the channel point operations together

TEST_F(PointOperationApplicationTest, TheChannelToolsShowTheOriginalOfTheSelectedImageWhenOpened) {
    const CString source = Image(L"Two", 2);
    // The tools are opened through their common base type, since only a value they share is read.
    // Nothing is selected after opening, so a tool that waited for a change of selection would
    // leave the counter at 0.
    for (const wchar_t* tool : {L"__ContrastAndBrightness", L"__GammaCorrection", L"__Threshold"}) {
        SCOPED_TRACE(CString(tool).ToUtf8());
        auto* app = Open<CApp_Application_ImageTool>(tool, source);
        ASSERT_NE(app, nullptr);
        // The original's pane counts each image it takes up: the one selected before the tool opened.
        EXPECT_GT(Read<uint32_t>(*app, L"PreViewDataStatusOriginal"), 0u);
    }
}

// ---- brightness and contrast

TEST_F(PointOperationApplicationTest, BrightnessAndContrastGivesEachChannelAFormAtTheNeutralSetting) {
    // The samples run from 0 to 199 and repeat, which gives the previews an image with structure.
    const CString source = Image(
        L"Three", 3, 8, [](uint64_t i) { return BYTE(i % 200); }, 64, 64);
    auto* app = Open<CApp_Application_ImageTool_BrightCont>(L"__ContrastAndBrightness", source);
    ASSERT_NE(app, nullptr);
    const CLSubject channels = Channels(*app);
    EXPECT_EQ(EntryNames(channels), (std::vector<CString>{L"Channel_0", L"Channel_1", L"Channel_2"}));
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(EntryValue<double>(*app, channel, L"Brightness"), 0.0);
        EXPECT_EQ(EntryValue<double>(*app, channel, L"Contrast"), 0.0);
        EXPECT_TRUE(EntryValue<bool>(*app, channel, L"IsLinearModel"));
    }
    // Captions count channels from 1, while the entry names count from 0.
    EXPECT_EQ(Captions<CApp_FormView_ImageTool_BrightCont_Channel>(*app, T::kBrightContCaption),
              (std::vector<QString>{"Channel: 1", "Channel: 2", "Channel: 3"}));
    // There is no button to ask for a preview; the preview window further down has to be visible
    // without one.
    EXPECT_EQ(Button(*app, QStringLiteral("Preview")), nullptr);
    EXPECT_NE(Button(*app, QStringLiteral("Apply")), nullptr);

    // The preview shows the source beside the adjusted image.
    EXPECT_NE(dynamic_cast<CApp_PreView_ContrastAndBrightness*>(app->GetAdjustedPreview()), nullptr);
    QWidget* preview = app->GetPreviewWindow();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_GT(preview->width(), 0);
    SaveArtifact(*app, "brightness-contrast.png");
}

TEST_F(PointOperationApplicationTest, BrightnessAndContrastSpreadsAnEditToAllChannelsWhenAskedTo) {
    const CString source = Image(L"Three", 3);
    auto* app = Open<CApp_Application_ImageTool_BrightCont>(L"__ContrastAndBrightness", source);
    ASSERT_NE(app, nullptr);
    // Off: the common values follow channel 0.
    WriteEntry(*app, 0, L"Brightness", 0.25);
    // With spreading off this edit must stay in channel 1: channel 2 is checked to be still 0, and
    // the common brightness still comes from channel 0.
    WriteEntry(*app, 1, L"Contrast", -0.5);
    EXPECT_EQ(Read<double>(*app, L"Brightness"), 0.25);
    EXPECT_EQ(EntryValue<double>(*app, 2, L"Contrast"), 0.0);

    // Switching on gives every channel channel 0's values first.
    Write(*app, L"SetAllChannels", true);
    // Channel 1's contrast of -0.5 is lost here, replaced by the 0.0 of channel 0.
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(EntryValue<double>(*app, channel, L"Brightness"), 0.25) << channel;
        EXPECT_EQ(EntryValue<double>(*app, channel, L"Contrast"), 0.0) << channel;
    }
    // Then an edit of channel 2 reaches every channel and the common value.
    WriteEntry(*app, 2, L"Contrast", 0.6);
    // Only the contrast was edited, so the brightness of 0.25 stays. The pair 0.25 and 0.6 is what
    // the table below is built from.
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_EQ(EntryValue<double>(*app, channel, L"Contrast"), 0.6) << channel;
    EXPECT_EQ(Read<double>(*app, L"Contrast"), 0.6);

    // Apply maps every channel through its table.
    const CString output = Read<CString>(*app, L"ImageTool_OutputFileName");
    // The output name is read before the click, and the result is then looked up under that name
    // with _00 added.
    Button(*app, QStringLiteral("Apply"))->click();
    EXPECT_TRUE(boxes.Shown().empty());
    ASSERT_NE(ImageNamed(output + L"_00"), nullptr) << output.GetString();

    // The curves are the tables of each channel's setting.
    CApp_TransferFunctionViewer* viewer = app->GetCurveViewer();
    ASSERT_NE(viewer, nullptr);
    ASSERT_EQ(viewer->GetCurveCount(), 3);
    // The reference table is made directly from the final settings, apart from the tool, and
    // compared with what the curve viewer holds for each channel.
    std::unique_ptr<CNDLookUpTable> table = CreateBrightnessAndContrastLUTCreater(0.25, 0.6, true, 8);
    ASSERT_NE(table, nullptr);
    const std::vector<BYTE> expected = Samples(*table);
    ASSERT_GE(expected.size(), 256u);
    for (int channel = 0; channel < 3; ++channel) {
        const std::vector<BYTE> curve = Samples(*viewer->GetCurves().GetImage(channel));
        // std::equal reads 256 bytes from the curve whatever its size, so the length has to be
        // asserted first.
        ASSERT_GE(curve.size(), 256u);
        EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 256, curve.begin())) << channel;
    }
}

TEST_F(PointOperationApplicationTest, BrightnessAndContrastOnAnImageWithoutChannelsHasNoChannelForms) {
    const CString three = Image(L"Three", 3);
    const CString flat = Image(L"Flat", 0);
    auto* app = Open<CApp_Application_ImageTool_BrightCont>(L"__ContrastAndBrightness", three);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Forms<CApp_FormView_ImageTool_BrightCont_Channel>(*app).size(), 3u);
    // Changing to an image without a channel dimension must empty the list and remove the three
    // forms of the image before.
    Select(flat);
    EXPECT_EQ(Channels(*app).GetParamCount(), 0);
    // Widgets removed with a deferred delete remain children until that event is handled. It is
    // sent here so that the count below does not include forms already on their way out.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Forms<CApp_FormView_ImageTool_BrightCont_Channel>(*app).size(), 0u);
}

// ---- gamma

TEST_F(PointOperationApplicationTest, GammaKeepsEditedChannelsOfTheSameImageAndSpreadsOnRequest) {
    const CString three = Image(L"Three", 3);
    const CString other = Image(L"Other", 3);
    auto* app = Open<CApp_Application_ImageTool_GammaCorrection>(L"__GammaCorrection", three);
    ASSERT_NE(app, nullptr);
    const CLSubject channels = Channels(*app);
    EXPECT_EQ(EntryNames(channels), (std::vector<CString>{L"Channel_0", L"Channel_1", L"Channel_2"}));
    for (int channel = 0; channel < 3; ++channel) {
        double gamma = 0;
        // A gamma entry is the number itself, not a group, so EntryValue does not apply here.
        EXPECT_TRUE(channels.GetValueByName(ITChannelLists::EntryName(channel), gamma));
        EXPECT_EQ(gamma, 1.0);
    }
    EXPECT_EQ(Read<double>(*app, L"Gamma"), 1.0);
    EXPECT_EQ(Captions<CApp_FormView_ImageTool_Gamma_Channel>(*app, T::kGammaCaption),
              (std::vector<QString>{"Channel: 1", "Channel: 2", "Channel: 3"}));

    // Fills in the list from channel 0 upwards and writes it once, so the tool sees the new values
    // as a single change.
    const auto setGammas = [&](std::initializer_list<double> gammas) {
        CLSubject list = Channels(*app);
        int channel = 0;
        for (double gamma : gammas)
            list.SetValueByName(ITChannelLists::EntryName(channel++), gamma);
        Write(*app, L"Channels", list);
    };
    // Reads the entries by position, so the vector shows the list's length and order as well as
    // its values.
    const auto gammas = [&] {
        std::vector<double> values;
        const CLSubject list = Channels(*app);
        for (int i = 0; i < list.GetParamCount(); ++i) {
            double gamma = 0;
            list.GetParam(i)->GetValue(gamma);
            values.push_back(gamma);
        }
        return values;
    };
    setGammas({0.5, 2.0, 3.0});
    EXPECT_EQ(Read<double>(*app, L"Gamma"), 0.5);
    // Choosing the same image again keeps the edits; another image starts again.
    Select(three);
    EXPECT_EQ(gammas(), (std::vector<double>{0.5, 2.0, 3.0}));
    Write(*app, L"SetAllChannels", true);
    // Switching on copies channel 0's 0.5 over the 2.0 and 3.0 of the others.
    EXPECT_EQ(gammas(), (std::vector<double>{0.5, 0.5, 0.5}));
    // Only the third value differs from the present 0.5, so it is taken as the edit and spread.
    // The unchanged 0.5 of channel 0 does not win this time.
    setGammas({0.5, 0.5, 1.5});
    EXPECT_EQ(gammas(), (std::vector<double>{1.5, 1.5, 1.5}));
    EXPECT_EQ(Read<double>(*app, L"Gamma"), 1.5);
    // Spreading is switched off again so that the later list of 2.0, 1.0, 1.0 stays as written.
    Write(*app, L"SetAllChannels", false);
    Select(other);
    EXPECT_EQ(gammas(), (std::vector<double>{1.0, 1.0, 1.0}));

    // The curves are the gamma tables.
    CApp_TransferFunctionViewer* viewer = app->GetCurveViewer();
    ASSERT_NE(viewer, nullptr);
    setGammas({2.0, 1.0, 1.0});
    // The reference table for a gamma of 2.0 has 256 entries and is compared with curve 0, the
    // channel that was given this value.
    std::unique_ptr<CNDLookUpTable> table = CreateGammaLUT(2.0, 256);
    ASSERT_NE(table, nullptr);
    const std::vector<BYTE> expected = Samples(*table);
    const std::vector<BYTE> curve = Samples(*viewer->GetCurves().GetImage(0));
    ASSERT_GE(curve.size(), 256u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + 256, curve.begin()));
    EXPECT_NE(dynamic_cast<CApp_PreView_Gamma*>(app->GetAdjustedPreview()), nullptr);
    SaveArtifact(*app, "gamma-correction.png");
}

TEST_F(PointOperationApplicationTest, TheGammaSliderRunsThroughSevenRoundedPowersOfTen) {
    // The expected points fit ten to the power of -1.5 + 3i/7, rounded to two decimals. For i = 4
    // the exponent is 0.2143, the power 1.638 and the point 1.64.
    const CScaleCurve curve = CApp_FormView_ImageTool_Gamma_Channel::SliderCurve();
    const std::vector<double> expected{0.03, 0.08, 0.23, 0.61, 1.64, 4.39, 11.79};
    ASSERT_EQ(curve.GetCount(), int32_t(expected.size()));
    for (int32_t i = 0; i < curve.GetCount(); ++i)
        EXPECT_DOUBLE_EQ(curve.GetPoint(i), expected[size_t(i)]) << i;
}

// ---- threshold

// A bimodal histogram of 8-bit values with overlapping modes, as a list of samples.
std::vector<BYTE> BimodalSamples() {
    std::vector<BYTE> samples;
    for (int value = 0; value < 256; ++value) {
        // One mode peaks at 70 with 40 samples, the other at 170 with 25. Counts are rounded, so
        // values far from both peaks occur not at all: at 0 the sum is far below one half. That
        // leaves empty bins at both ends of the histogram. The samples come out in ascending
        // order, so front() is the smallest value that occurs.
        const double count = 40 * std::exp(-std::pow(value - 70.0, 2) / (2 * 12.0 * 12.0)) +
                             25 * std::exp(-std::pow(value - 170.0, 2) / (2 * 20.0 * 20.0));
        samples.insert(samples.end(), size_t(std::lround(count)), BYTE(value));
    }
    return samples;
}

// The thresholds both criteria give when computed plainly over the histogram's non-empty bins.
struct SCriteria {
    // -1 means that no split was accepted for that criterion.
    int variance = -1;
    int entropy = -1;
};
// Serves as the reference for the tool's own suggestions by trying the possible splits one after
// another. A threshold t puts the bins up to and including t in the lower class. The samples must
// not be empty, because the search for the first and last occupied bins relies on finding one.
SCriteria PlainThresholds(const std::vector<BYTE>& samples) {
    std::vector<double> p(256, 0.0);
    for (BYTE sample : samples)
        p[sample] += 1.0 / double(samples.size());
    // Trimming to the occupied range keeps the first bin in every lower class and the last bin in
    // every upper class. Neither weight can then be zero, which the divisions below depend on.
    int first = 0, last = 255;
    while (p[size_t(first)] == 0)
        ++first;
    while (p[size_t(last)] == 0)
        --last;
    // The spread is not divided by the weight, so it is the class variance already multiplied by
    // its share of the samples. Adding the two spreads gives the variance within the classes, the
    // quantity to be made smallest.
    const auto moments = [&](int a, int b, double& weight, double& spread) {
        double mean = 0;
        weight = 0;
        for (int i = a; i <= b; ++i) {
            weight += p[size_t(i)];
            mean += i * p[size_t(i)];
        }
        mean /= weight;
        spread = 0;
        for (int i = a; i <= b; ++i)
            spread += (i - mean) * (i - mean) * p[size_t(i)];
    };
    // The probabilities are divided by the weight of their own range, so each class is measured as
    // a distribution that sums to 1. Empty bins are skipped because the logarithm of zero would
    // turn the sum into NaN.
    const auto entropy = [&](int a, int b) {
        double weight = 0;
        for (int i = a; i <= b; ++i)
            weight += p[size_t(i)];
        double sum = 0;
        for (int i = a; i <= b; ++i)
            if (p[size_t(i)] > 0)
                sum -= p[size_t(i)] / weight * std::log(p[size_t(i)] / weight);
        return sum;
    };
    SCriteria best;
    // The start values lie beyond anything the criteria produce: spreads stay far below 1e300 and
    // an entropy is not negative. The first split tried is therefore accepted.
    double lowest = 1e300, highest = -1;
    // This range is narrower than the one for the entropy: t runs from first + 1 to last - 3,
    // while the other loop runs from first to last - 1.
    for (int t = first + 1; t + 1 < last - 1; ++t) {
        double w0, s0, w1, s1;
        moments(first, t, w0, s0);
        moments(t + 1, last, w1, s1);
        // Only a strictly smaller sum replaces the best one, so of several equal splits the lowest
        // t is kept. Equal splits do occur, since moving t across an empty bin changes neither
        // class. The entropy loop keeps the lowest in the same way.
        if (s0 + s1 < lowest) {
            lowest = s0 + s1;
            best.variance = t;
        }
    }
    for (int t = first; t < last; ++t)
        if (const double e = entropy(first, t) + entropy(t + 1, last); e > highest) {
            highest = e;
            best.entropy = t;
        }
    return best;
}

TEST_F(PointOperationApplicationTest, ThresholdGivesEachChannelADefaultIntervalOnBothBoundPages) {
    const CString eight = Image(L"Eight", 3);
    const CString sixteen = Image(L"Sixteen", 3, 16);
    auto* app = Open<CApp_Application_ImageTool_Threshold>(L"__Threshold", eight);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(EntryNames(Channels(*app)), (std::vector<CString>{L"Channel_0", L"Channel_1", L"Channel_2"}));
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(EntryValue<double>(*app, channel, L"DomainMin"), 0.1);
        EXPECT_EQ(EntryValue<double>(*app, channel, L"DomainMax"), 1.0);
    }
    // Lower and upper bounds have separate sets of forms, and each set must hold one page per
    // channel.
    for (bool upper : {false, true}) {
        CLScrollDialogContainer* scroll = app->GetBoundForms(upper)->GetWindow();
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->GetPageCount(), 3) << upper;
        EXPECT_EQ(Captions<CApp_FormView_ImageTool_Threshold_Channel>(*scroll, T::kBoundCaption),
                  (std::vector<QString>{"Channel: 1", "Channel: 2", "Channel: 3"}));
    }
    // The three tabs are not the three channels: the lower and the upper bounds each have a page
    // for all channels.
    EXPECT_EQ(app->GetPages().Tabs().GetPageCount(), 3);
    // A tab shows its page.
    app->GetTabControl()->setCurrentIndex(2);
    EXPECT_EQ(app->GetPages().Tabs().Container().GetCurrentPage(), 2);
    app->GetTabControl()->setCurrentIndex(0);
    EXPECT_EQ(app->GetPages().Tabs().Container().GetCurrentPage(), 0);

    // The bounds show as fractions of the largest value of the source's depth.
    const auto shown = [&](bool upper) {
        // Looks only at the first channel's form. Without an edit field it returns an empty text,
        // which fails the comparisons below.
        CLScrollDialogContainer* scroll = app->GetBoundForms(upper)->GetWindow();
        auto* edit = dynamic_cast<QLineEdit*>(GetDlgItem(*scroll->GetPage(0)->ItemWindow(), T::kBoundEdit));
        return edit ? edit->text() : QString();
    };
    const auto shownUpper = [&] { return shown(true); };
    // The upper bound is the fraction 1.0, shown as 1.0 times 255.
    EXPECT_EQ(shownUpper(), QStringLiteral("255"));
    WriteEntry(*app, 0, L"DomainMin", 0.2);
    // 0.2 times 255 is 51.
    EXPECT_EQ(shown(false), QStringLiteral("51"));
    Select(sixteen);
    EXPECT_EQ(Read<int32_t>(*app, L"MaxIntensity"), 65535);
    // The fraction is still 1.0; only the scale has changed, from 255 to 65535.
    EXPECT_EQ(shownUpper(), QStringLiteral("65535"));

    // The same image again keeps its bounds; a lower bound edited with the set-all box moves every lower
    // bound and no upper one.
    WriteEntry(*app, 1, L"DomainMax", 0.8);
    // Selecting the image already in use must not count as a new source, or the 0.8 would fall
    // back to 1.0.
    Select(sixteen);
    EXPECT_EQ(EntryValue<double>(*app, 1, L"DomainMax"), 0.8);
    Write(*app, L"SetAllChannelsMin", true);
    WriteEntry(*app, 2, L"DomainMin", 0.3);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_EQ(EntryValue<double>(*app, channel, L"DomainMin"), 0.3) << channel;
    // The upper bounds keep their separate values of 1.0 and 0.8, as the set-all switch for the
    // lower bounds does not concern them.
    EXPECT_EQ(EntryValue<double>(*app, 0, L"DomainMax"), 1.0);
    EXPECT_EQ(EntryValue<double>(*app, 1, L"DomainMax"), 0.8);
}

TEST_F(PointOperationApplicationTest, ThresholdShowsItsTabsAndTextsWholeOnEveryPage) {
    auto* app = Open<CApp_Application_ImageTool_Threshold>(L"__Threshold", Image(L"Eight", 3));
    ASSERT_NE(app, nullptr);
    // Tabs are brought to the front one by one and events processed, so that a page has been laid
    // out before its texts are measured.
    for (int tab = 0; tab < app->GetTabControl()->count(); ++tab) {
        app->GetTabControl()->setCurrentIndex(tab);
        QApplication::processEvents();
        const QStringList cut = platform::CutTexts(*host);
        EXPECT_TRUE(cut.isEmpty()) << "page " << tab << ":\n" << cut.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(PointOperationApplicationTest, ThresholdBoundsShowInTheDepthOfEachSource) {
    struct SCase {
        const wchar_t* name;
        int32_t bits;
        uint32_t channels;
        const char* shownUpper;
    };
    // The expected text is the largest value of the depth, two to the power of bits minus one: 12
    // bits give 4095. The channel count goes up and then down, so pages have to be both added and
    // removed.
    const SCase cases[] = {{L"One", 8, 1, "255"}, {L"Four", 12, 4, "4095"}, {L"Two", 16, 2, "65535"}};
    // Kept outside the loop on purpose: the first image opens the tool and the later ones are
    // selected in it, so one instance has to follow the change of depth and channel count.
    CApp_Application_ImageTool_Threshold* app = nullptr;
    for (const SCase& entry : cases) {
        const CString source = Image(entry.name, entry.channels, entry.bits);
        if (!app)
            app = Open<CApp_Application_ImageTool_Threshold>(L"__Threshold", source);
        else
            Select(source);
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(Channels(*app).GetParamCount(), int(entry.channels)) << entry.bits;
        for (bool upper : {false, true}) {
            CLScrollDialogContainer* scroll = app->GetBoundForms(upper)->GetWindow();
            ASSERT_EQ(scroll->GetPageCount(), int(entry.channels)) << entry.bits;
            auto* edit =
                dynamic_cast<QLineEdit*>(GetDlgItem(*scroll->GetPage(0)->ItemWindow(), T::kBoundEdit));
            // Both pages must have the edit field, but only the upper one's text is compared,
            // since it shows the full scale.
            ASSERT_NE(edit, nullptr);
            if (upper) {
                EXPECT_EQ(edit->text().toStdString(), entry.shownUpper) << entry.bits;
            }
        }
    }
}

TEST_F(PointOperationApplicationTest, ThresholdSuggestionsAreThoseOfThePlainCriteria) {
    const std::vector<BYTE> samples = BimodalSamples();
    const uint32_t width = 64;
    // Rounded up so that all samples fit: 130 samples at a width of 64 would take 3 rows, or 192
    // pixels.
    const uint32_t height = uint32_t((samples.size() + width - 1) / width);
    const uint64_t plane = uint64_t(width) * height;
    const CString source = Image(
        L"Bimodal", 2, 8,
        [&](uint64_t i) {
            // Taking the index modulo the plane gives both channels the same pixels, so one
            // expected threshold serves both. Pixels beyond the last sample repeat the first one.
            const uint64_t at = i % plane;
            return at < samples.size() ? samples[at] : samples.front();
        },
        width, height);
    std::vector<BYTE> padded = samples;
    // The reference must see the same histogram as the tool, so the filling pixels of the last row
    // are added here as well.
    padded.resize(plane, samples.front());
    const SCriteria expected = PlainThresholds(padded);
    auto* app = Open<CApp_Application_ImageTool_Threshold>(L"__Threshold", source);
    ASSERT_NE(app, nullptr);

    // The Suggest button is on the lower page only; it suggests by entropy unless the option is 1.
    QAbstractButton* suggest = ButtonIn(*app->GetPages().Tabs().GetPage(0), AppFormTemplates::kCheckButton);
    ASSERT_NE(suggest, nullptr);
    EXPECT_EQ(ButtonIn(*app->GetPages().Tabs().GetPage(1), AppFormTemplates::kCheckButton), nullptr);
    std::vector<bool> cursor;
    // The handler in place before is kept and put back further down. The lambda refers to a local
    // vector and must not stay installed after the test has ended.
    const platform::WaitCursorHandler previous =
        platform::SetWaitCursorHandler([&cursor](bool shown) { cursor.push_back(shown); });
    // The order matters: option 1 comes last and is still set when the upper bound is suggested
    // after the loop, which is why that check expects the variance threshold.
    for (const auto& [option, bin] : {std::pair{2, expected.entropy}, std::pair{1, expected.variance}}) {
        Write(*app, L"SuggestOption", int32_t(option));
        // Cleared so that the comparison sees only the cursor calls of this one click.
        cursor.clear();
        suggest->click();
        // The wait cursor shows while the suggestion runs.
        EXPECT_EQ(cursor, (std::vector<bool>{true, false})) << option;
        // The click goes through the SuggestMin flag, which must be down again when the suggestion
        // is done.
        EXPECT_FALSE(Read<bool>(*app, L"SuggestMin"));
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_DOUBLE_EQ(EntryValue<double>(*app, channel, L"DomainMin"), bin / 255.0) << option;
    }
    // If both criteria gave the same bin, the loop would pass even when the option had no effect.
    EXPECT_NE(expected.entropy, expected.variance);
    platform::SetWaitCursorHandler(previous);

    // The upper bound's suggestion is started by writing its flag, without a button, and must
    // reset that flag too.
    Write(*app, L"SuggestMax", true);
    EXPECT_FALSE(Read<bool>(*app, L"SuggestMax"));
    EXPECT_DOUBLE_EQ(EntryValue<double>(*app, 0, L"DomainMax"), expected.variance / 255.0);
}

TEST_F(PointOperationApplicationTest, ASuggestedBinOfTheEndsGivesTheFullScaleBounds) {
    // Of different sizes, so that the histogram store tells them apart.
    for (const auto& [value, bound, width] : {std::tuple{BYTE(255), 1.0, 8u}, std::tuple{BYTE(0), 0.0, 9u}}) {
        // A constant image puts all its samples into one bin at an end of the scale: 255 must
        // become 255/255 = 1.0, and 0 must become 0.0. The value is captured by an initialiser
        // because C++17 lambdas cannot capture a structured binding directly.
        std::unique_ptr<CNDMultiDimImage> image =
            MakeImage(L"Constant", Plane(1, width), 1, [value = value](uint64_t) { return value; });
        image->GetDescription()->SetBitsPerSample(8);
        const std::vector<std::optional<double>> bounds =
            CITThresholdValidator::SuggestBounds(image.get(), 2);
        ASSERT_EQ(bounds.size(), 1u);
        // The bound is optional per channel, so it has to be present before it is dereferenced.
        ASSERT_TRUE(bounds[0].has_value());
        EXPECT_DOUBLE_EQ(*bounds[0], bound) << int(value);
    }
}

TEST_F(PointOperationApplicationTest, TheThresholdThumbnailNeedsAChannelDimension) {
    // The two cases differ in the channel dimension: two channels give a thumbnail, none gives
    // null.
    for (const auto& [name, channels, made] :
         {std::tuple{L"Two", 2u, true}, std::tuple{L"Flat", 0u, false}}) {
        const CString path = Image(
            name, channels, 8, [](uint64_t i) { return BYTE(i % 256); }, 32, 32);
        CPreviewImageSource source;
        ASSERT_TRUE(source.Prepare(path, ImageNamed(name)));
        // The creator comes from the tool's description alone; no tool is opened for a thumbnail.
        const std::unique_ptr<CPreviewImageCreating> creator(
            CApp_Application_ImageTool_Threshold::SAppDescription(L"__Threshold").CreatePreviewCreator());
        ASSERT_NE(creator, nullptr);
        creator->SetImageSource(&source);
        EXPECT_EQ(creator->CreatePreview() != nullptr, made) << channels;
    }
}

TEST_F(PointOperationApplicationTest, ThresholdWithoutChannelsHasNoFormsAndApplyTellsWhy) {
    const CString flat = Image(L"Flat", 0);
    auto* app = Open<CApp_Application_ImageTool_Threshold>(L"__Threshold", flat);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Channels(*app).GetParamCount(), 0);
    // The scroll window exists even without channels; it simply holds no pages.
    EXPECT_EQ(app->GetBoundForms(false)->GetWindow()->GetPageCount(), 0);
    // Apply stays available without channels and answers with a message box.
    Button(*app, QStringLiteral("Apply"))->click();
    ASSERT_EQ(boxes.Shown().size(), 1u);
    // Only the phrase is looked for, so the rest of the message may change.
    EXPECT_NE(boxes.Shown()[0].text.find(L"No Threshold specified"), std::wstring::npos);
}

TEST_F(PointOperationApplicationTest, ThresholdLogBoxAndApplyOnAScannedImage) {
    // Sample i is 7i modulo 256, so the sample at index 1 has the value 7 that is checked in the
    // result below.
    const CString scan = Image(
        L"Scan", 2, 8, [](uint64_t i) { return BYTE((i * 7) % 256); }, 64, 64);
    auto* app = Open<CApp_Application_ImageTool_Threshold>(L"__Threshold", scan);
    ASSERT_NE(app, nullptr);
    QAbstractButton* log = ButtonIn(*app, T::kLogarithmic);
    ASSERT_NE(log, nullptr);
    EXPECT_FALSE(log->isChecked());
    // The check box must write through to the tool's value, which is read next.
    log->click();
    EXPECT_TRUE(Read<bool>(*app, L"IsLog"));
    ASSERT_NE(app->GetHistogramViewer(), nullptr);
    // One interval and one histogram for each of the two channels.
    EXPECT_EQ(app->GetHistogramViewer()->GetIntervals().size(), 2u);
    EXPECT_EQ(app->GetHistogramViewer()->GetHistogramImages().size(), 2u);

    const CString output = Read<CString>(*app, L"ImageTool_OutputFileName");
    Button(*app, QStringLiteral("Apply"))->click();
    EXPECT_TRUE(boxes.Shown().empty());
    CNDMultiDimImage* result = ImageNamed(output + L"_00");
    // The pointer is asserted because the samples are read through it next. Full scale is 255, so
    // the default lower bound of 0.1 lies at 25.5 and the 7 is set to 0.
    ASSERT_NE(result, nullptr) << output.GetString();
    // 7 is below the default lower bound of a tenth of full scale.
    EXPECT_EQ(Samples(*result).at(1), 0);
    SaveArtifact(*app, "threshold.png");
}

// ---- baseline correction

TEST_F(PointOperationApplicationTest, BaselineLevelsFollowTheMethodAtOnce) {
    // Channel 0 from 25 up; channel 1 a dim background under a bright half.
    const CString source = Image(L"Offset", 2, 8, [](uint64_t i) {
        // Channels follow one another in blocks of 64 samples. Channel 0 rises from 25 to 88;
        // channel 1 holds 10 to 13 in its first half and 200 to 207 in its second.
        const uint64_t at = i % 64;
        return i < 64 ? BYTE(25 + at) : BYTE(at < 32 ? 10 + at % 4 : 200 + at % 8);
    });
    auto* app = Open<CApp_Application_ImageTool_BaseLineCor>(L"__BaseLine", source);
    ASSERT_NE(app, nullptr);
    std::vector<SChannelStatistics> statistics;
    // The same statistics are computed here directly from the stored image, and the levels for all
    // three methods are compared with them.
    ASSERT_TRUE(ComputeChannelStatistics(ImageNamed(L"Offset"), statistics));
    ASSERT_EQ(statistics.size(), 2u);
    EXPECT_EQ(statistics[0].minimum, 25u);
    const auto levels = [&] {
        return std::vector<double>{EntryValue<double>(*app, 0, L"DomainMin"),
                                   EntryValue<double>(*app, 1, L"DomainMin")};
    };
    // The minimum is the method at the start, so the levels are the channels' smallest values as
    // fractions of 255, with 25/255 for channel 0.
    EXPECT_EQ(levels(), (std::vector<double>{25 / 255.0, statistics[1].minimum / 255.0}));
    EXPECT_EQ(EntryValue<double>(*app, 0, L"DomainMax"), 1.0);

    // The method form writes the method; the levels follow it in the same cycle.
    QAbstractButton* autofluorescence = ButtonIn(*app, T::kBaseLineAutofluorescence);
    ASSERT_NE(autofluorescence, nullptr);
    // This direction goes from the button to the value. Writing OperationTyp 1 further down checks
    // the other one, where the button has to follow the value.
    autofluorescence->click();
    EXPECT_EQ(Read<int32_t>(*app, L"OperationTyp"), 2);
    EXPECT_EQ(levels(),
              (std::vector<double>{statistics[0].threshold / 255.0, statistics[1].threshold / 255.0}));
    Write(*app, L"OperationTyp", int32_t{1});
    EXPECT_TRUE(ButtonIn(*app, T::kBaseLineMean)->isChecked());
    EXPECT_EQ(levels(), (std::vector<double>{statistics[0].backgroundMean / 255.0,
                                             statistics[1].backgroundMean / 255.0}));

    // Without editing the method cannot be changed.
    Write(*app, L"ApplicationEditAllowed", false);
    // All three method buttons must be disabled while editing is not allowed.
    for (UINT id : {T::kBaseLineMinimum, T::kBaseLineMean, T::kBaseLineAutofluorescence})
        EXPECT_FALSE(ButtonIn(*app, id)->isEnabled()) << id;
    Write(*app, L"ApplicationEditAllowed", true);

    // Apply takes the level off every sample.
    Write(*app, L"OperationTyp", int32_t{0});
    // The method is back at 0, the minimum, so Apply uses the level 25 for channel 0.
    const CString output = Read<CString>(*app, L"ImageTool_OutputFileName");
    Button(*app, QStringLiteral("Apply"))->click();
    CNDMultiDimImage* result = ImageNamed(output + L"_00");
    ASSERT_NE(result, nullptr);
    // Channel 0 starts at 25, so its first sample becomes 0; the sample at index 5 was 30 and
    // becomes 5.
    EXPECT_EQ(Samples(*result).at(0), 0);
    EXPECT_EQ(Samples(*result).at(5), 5);
    SaveArtifact(*app, "baseline-correction.png");
}

TEST_F(PointOperationApplicationTest, BaselineOnAnImageWithoutChannelsKeepsTheList) {
    const CString two = Image(L"Two", 2);
    const CString flat = Image(L"Flat", 0);
    auto* app = Open<CApp_Application_ImageTool_BaseLineCor>(L"__BaseLine", two);
    ASSERT_NE(app, nullptr);
    const CLSubject before = Channels(*app);
    EXPECT_EQ(before.GetParamCount(), 2);
    Select(flat);
    // Here the two entries survive the change to an image without channels, whereas in the
    // brightness and contrast tool the same step empties the list.
    EXPECT_EQ(Channels(*app), before);
}

} // namespace
