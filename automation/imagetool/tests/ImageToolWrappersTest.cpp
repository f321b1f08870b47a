/*
 * Drives the image tool objects by member name through IDispatch, as a script would, and compares
 * the answers with the models behind them, the images in the experiment and the run log. A typical
 * test fetches a tool from the application object, puts its properties, calls Do and then looks at
 * what arrived. The runs are done by the copying test operations, so the tests show how
 * parameters, errors and results travel and say nothing about pixels. The last test closes the
 * circle: it records an operator's run as macro lines, replays them through the tool object and
 * expects equal parameters.
 */
#include "automation/imagetool/ImageToolMacroLines.h"
#include "automation/imagetool/ModelImageToolWrappers.h"
#include "automation/imagetool/tests/ImageToolTestFixture.h"
#include "commands/cmd/WindowCommands.h"
#include "imagetools/framework/core/ChannelCrossTalkMatrix.h"
#include "imagetools/processing/core/ImageToolEntryTemplates.h"
#include "platform/com/testing/Automation.h"
#include "platform/macro/MacroHost.h"

namespace {

using imagetool_testing::ImageToolTest;
using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;
using platform::com::testing::PutProperty;

// ToolObject gives the view a client has, Model the C++ object behind that same pointer. Tests put
// a value through one and read it through the other, so a property that merely echoes its own
// input would be noticed.
class ImageToolWrappersTest : public ImageToolTest {
protected:
    // The tool object as clients reach it: Application.ImageTool.<name>.
    CComPtr<IDispatch> ToolObject(const char16_t* name) {
        const Outcome imageTool = GetProperty(RootDispatch(), u"ImageTool");
        // EXPECT is used here because the ASSERT macros return without a value and so compile only
        // in functions that return void.
        EXPECT_EQ(imageTool.hr, S_OK);
        const Outcome tool = GetProperty(imageTool.result.pdispVal, name);
        EXPECT_EQ(tool.hr, S_OK);
        return CComPtr<IDispatch>(tool.result.pdispVal);
    }
    // The model behind it, for a look at its parameters.
    template <class Wrapper> static Wrapper& Model(IDispatch* object) {
        // Wrapper must be the class of the object or one of its bases, as the cast is used
        // unchecked. The reference adds no count of its own, so something else has to keep the
        // object alive while it is used.
        return *dynamic_cast<Wrapper*>(object);
    }

    // Arguments are listed in the order of the member's parameters: {1, 2.0} for SetChannel means
    // channel 1 with the value 2.0.
    static Outcome Call(IDispatch* object, const char16_t* member,
                        const std::vector<COleVariant>& arguments = {}) {
        return CallByName(object, member, DISPATCH_METHOD, arguments);
    }
    // Reads a nested parameter set out of the model. Tests call it again after each change instead
    // of holding on to an earlier value. A name the model lacks fails the test, yet the empty set
    // is still returned.
    static CLSubject Structured(CModelImageTool_ToolsBaseModel& model, const wchar_t* name) {
        CLSubject value(true);
        EXPECT_TRUE(model.GetParameters().GetValueByName(name, value));
        return value;
    }
};

// The number depends on what the experiment already holds: the first run yields Leveling_00, and
// with that in place the second yields Leveling_01, so no earlier result is overwritten. The
// experiment's window moves on to the newest result each time.
TEST_F(ImageToolWrappersTest, DoAddsTheResultUnderTheOutputNameWithTheNextFreeNumber) {
    CModelExperiment& experiment = ExperimentWith(L"Cells");
    CComPtr<IDispatch> leveling = ToolObject(u"Leveling");
    ASSERT_EQ(PutProperty(leveling.Get(), u"Source_Image", COleVariant(PathOf(experiment, L"Cells"))).hr,
              S_OK);
    EXPECT_EQ(Call(leveling.Get(), u"Do").hr, S_OK);
    EXPECT_EQ(Window(experiment).GetImage()->GetName(), CString(L"Leveling_00"));
    // The parameters stay for the next run.
    EXPECT_EQ(Call(leveling.Get(), u"Do").hr, S_OK);
    // The list is compared whole, which also shows that the source is still there under its own
    // name.
    EXPECT_EQ(ImageNames(experiment), (std::vector<CString>{L"Cells", L"Leveling_00", L"Leveling_01"}));
    EXPECT_EQ(Window(experiment).GetImage()->GetName(), CString(L"Leveling_01"));
    EXPECT_EQ(Log().runs, 2);
}

// Both sources are looked up before the check gives up, so the first error does not hide the
// second. Each message ends with a line break, the last one too. The experiment exists so that the
// lookup fails on the names and not for want of images.
TEST_F(ImageToolWrappersTest, MissingSourcesFailWithTheToolsErrorsJoinedLineByLine) {
    ExperimentWith(L"Cells");
    CComPtr<IDispatch> calculation = ToolObject(u"Calculation");
    ASSERT_EQ(PutProperty(calculation.Get(), u"Source_Image1", COleVariant(L"x/one")).hr, S_OK);
    ASSERT_EQ(PutProperty(calculation.Get(), u"Source_Image2", COleVariant(L"x/two")).hr, S_OK);
    const Outcome run = Call(calculation.Get(), u"Do");
    EXPECT_EQ(run.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(run.description,
              L"Source_Image1: No image \"x/one\" found\r\nSource_Image2: No image \"x/two\" found\r\n");
    // The errors come from the check, and a failed check keeps the operation from being executed.
    EXPECT_EQ(Log().runs, 0);
}

// A run without an image window in front keeps its result in its source's experiment all the same.
TEST_F(ImageToolWrappersTest, ACheckThatFailsWithoutErrorsIsNoSuccessButARunWithoutWindowInFrontIs) {
    CModelExperiment& experiment = ExperimentWith(L"Cells");
    CComPtr<IDispatch> bits = ToolObject(u"BitConverter");
    ASSERT_EQ(PutProperty(bits.Get(), u"Source_Image", COleVariant(PathOf(experiment, L"Cells"))).hr, S_OK);
    // Makes the test operation's check answer false without adding an error, which a missing
    // source could not bring about.
    Log().refuseSilently = true;
    // With no message to raise, Do answers S_FALSE; the exception is for checks that leave error
    // text.
    EXPECT_EQ(Call(bits.Get(), u"Do").hr, S_FALSE);
    EXPECT_EQ(Log().runs, 0);

    Log().refuseSilently = false;
    // Takes the view from the front, so the run has no active image window to put its result into.
    Root().SetActiveView(nullptr);
    EXPECT_EQ(Call(bits.Get(), u"Do").hr, S_OK);
    // After the run the tool's result no longer holds the image; the second name in the experiment
    // shows where it went.
    EXPECT_EQ(Model<CModelImageTool_BitConverter>(bits.Get()).GetResult().GetImage(), nullptr);
    const std::vector<CString> names = ImageNames(experiment);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names.front(), CString(L"Cells"));
}

TEST_F(ImageToolWrappersTest, PropertiesReadAndWriteTheParametersOfTheirTypeUnchanged) {
    CComPtr<IDispatch> ortho = ToolObject(u"OrthoProjection");
    auto& model = Model<CModelImageTool_OrthoProjection>(ortho.Get());
    // Enumeration values are stored as they come, also outside their names.
    EXPECT_EQ(PutProperty(ortho.Get(), u"ProjectionDirection", COleVariant(LONG(3))).hr, S_OK);
    // Read from the model in the parameter's enumeration type, which shows that the put reached
    // the parameter set and not just the property.
    EITDegreeOfFreedom direction{};
    ASSERT_TRUE(model.GetParameters().GetValueByName(L"ProjectionDirection", direction));
    EXPECT_EQ(int32_t(direction), 3);
    EXPECT_EQ(PutProperty(ortho.Get(), u"Projection_Option", COleVariant(LONG(99))).hr, S_OK);
    EXPECT_EQ(GetProperty(ortho.Get(), u"Projection_Option").result.lVal, 99);

    // A boolean property takes the 5 as true and gives it back as -1, the automation form of true.
    // The number itself is not kept.
    EXPECT_EQ(PutProperty(ortho.Get(), u"InvertDirection", COleVariant(LONG(5))).hr, S_OK);
    EXPECT_EQ(GetProperty(ortho.Get(), u"InvertDirection").result.lVal, -1);
    EXPECT_EQ(PutProperty(ortho.Get(), u"TransparentFactor", COleVariant(0.25)).hr, S_OK);
    EXPECT_EQ(GetProperty(ortho.Get(), u"TransparentFactor").result.dblVal, 0.25);
    // Negative numbers pass as they are; the property sets no lower limit.
    EXPECT_EQ(PutProperty(ortho.Get(), u"ProjectionThreshold", COleVariant(LONG(-4))).hr, S_OK);
    EXPECT_EQ(GetProperty(ortho.Get(), u"ProjectionThreshold").result.lVal, -4);
    EXPECT_EQ(PutProperty(ortho.Get(), u"Source_Image", COleVariant(L"e/i")).hr, S_OK);
    EXPECT_EQ(platform::BstrToWide(GetProperty(ortho.Get(), u"Source_Image").result.bstrVal), L"e/i");
}

// The two switches remain members of the interface, so existing macros that set them go on
// running, but no parameter stands behind them.
TEST_F(ImageToolWrappersTest, FilteringSwitchesTheProjectionsNoLongerHaveAreLeftAlone) {
    CComPtr<IDispatch> parallel = ToolObject(u"ParallelProjection");
    auto& model = Model<CModelImageTool_ParallelProjection>(parallel.Get());
    // Taken before the puts, so that a value stored anywhere in the set would show as a higher
    // count.
    const uint32_t changes = model.GetParameters().GetValueChangeCount();
    EXPECT_EQ(PutProperty(parallel.Get(), u"doSmartFiltering", COleVariant(LONG(-1))).hr, S_OK);
    EXPECT_EQ(PutProperty(parallel.Get(), u"doAntiAliasFiltering", COleVariant(LONG(-1))).hr, S_OK);
    EXPECT_EQ(model.GetParameters().GetValueChangeCount(), changes);
    // 7 is neither of the automation truth values, so finding it afterwards proves that GetBoolean
    // left the output alone although it answered S_OK.
    LONG value = 7;
    EXPECT_EQ(model.GetBoolean(3, &value), S_OK);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(GetProperty(parallel.Get(), u"doSmartFiltering").hr, S_OK);
}

// Runs one table check per interface and collects the answers in the order of the list. An empty
// string means that the table has no fault.
template <class... I> std::vector<std::u16string> DispatchTableFaults() {
    return {CLComTypeInfoHolder<I>().CheckDispatchTable()...};
}

TEST_F(ImageToolWrappersTest, EveryMemberOfTheLibraryHasItsDispatchEntry) {
    const auto faults =
        DispatchTableFaults<ImageTool, ParallelProjection, OrthoProjection, StereoProjection, SFP_Projection,
                            LinearFiltering, GammaCorrection, ChannelCrossTalk, Calculation, ConstCalculation,
                            BitConverter, BrightnessAndContrast, Leveling, Separation, Merging, Topology>();
    // Comparing the text with an empty string, instead of testing a flag, makes a failing test
    // print the fault itself.
    for (const std::u16string& fault : faults)
        EXPECT_EQ(fault, u"");
}

// Clients bound early carry these numbers in their own code, so a member that is moved or inserted
// would make them call the wrong one. That is why the ids are written out here and not computed.
TEST_F(ImageToolWrappersTest, DispatchIdsCountUpInMemberOrderAndTopologyLeavesOneOut) {
    struct SCase {
        const char16_t* tool;
        const char16_t* member;
        DISPID dispid;
    };
    // For Topology the ids run 0x12C, 0x12D and then 0x12F, so 0x12E belongs to no member. Do has
    // an id well apart from the properties, which leaves them room to grow.
    const SCase cases[] = {
        {u"Topology", u"Source_Image", 0x12C},
        {u"Topology", u"Threshold", 0x12D},
        {u"Topology", u"InvertDirection", 0x12F},
        {u"Topology", u"TopoMethod", 0x130},
        {u"Topology", u"Do", 0x190},
        {u"ParallelProjection", u"StereoProjectionChannel", 0x13C},
        {u"ParallelProjection", u"doAntiAliasFiltering", 0x13F},
        {u"SFP_Projection", u"LightFactor", 0x13D},
        {u"SFP_Projection", u"FilterBeforeRendering", 0x142},
        {u"ChannelCrossTalk", u"M44", 0x13C},
        {u"ChannelCrossTalk", u"TracingMethod", 0x140},
        {u"GammaCorrection", u"SetChannel", 0x12F},
        {u"Separation", u"SelectChannel", 0x12F},
        {u"Merging", u"SetChannelDim", 0x136},
    };
    for (const SCase& test : cases) {
        // The member names are plain ASCII, so narrowing each character to build the trace text
        // loses nothing.
        SCOPED_TRACE(std::string(test.member, test.member + std::char_traits<char16_t>::length(test.member)));
        CComPtr<IDispatch> tool = ToolObject(test.tool);
        DISPID dispid = 0;
        const OLECHAR* names[] = {test.member};
        EXPECT_EQ(tool->GetIDsOfNames(IID_NULL, names, 1, 0, &dispid), S_OK);
        EXPECT_EQ(dispid, test.dispid);
    }
    CComPtr<IDispatch> topology = ToolObject(u"Topology");
    DISPPARAMS none{};
    COleVariant result;
    // The gap is a real one: asking for the omitted id fails and does not fall through to a
    // neighbouring property.
    EXPECT_EQ(topology->Invoke(0x12E, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
}

TEST_F(ImageToolWrappersTest, AToolWithoutItsOperationHasNoParametersAndDoesNotRun) {
    // The leveling tool's operation is registered under this class name. The empty entry replaces
    // it, and this happens before the object is made so that it starts out without an operation.
    CImageToolOperationRegistry::Register(L"CImageTool_AmplitudeFitting", {});
    // Made directly and not taken from the application. It is reference counted, so the test gives
    // it up with Release and not with delete.
    CModelImageTool_Leveling& leveling = *new CModelImageTool_Leveling;
    IDispatch* object = leveling.GetInterface();
    COleVariant name(L"unchanged");
    // S_FALSE is a success code, so a script carries on after these calls instead of stopping with
    // an error. Put, get and Do all answer alike.
    EXPECT_EQ(PutProperty(object, u"Source_Image", COleVariant(L"x")).hr, S_FALSE);
    EXPECT_EQ(GetProperty(object, u"SampleStepWidth").hr, S_FALSE);
    EXPECT_EQ(Call(object, u"Do").hr, S_FALSE);
    leveling.Release();
}

TEST_F(ImageToolWrappersTest, GammaChannelsAreCountedFromOneAndWrittenAsAWhole) {
    CComPtr<IDispatch> gamma = ToolObject(u"GammaCorrection");
    auto& model = Model<CModelImageTool_GammaCorrection>(gamma.Get());
    const uint32_t id = model.GetParameters().FindParamByName(L"Channels")->GetId();
    // Counts changes of the one parameter only. A rise of exactly one shows that SetChannel stores
    // the whole channel set in one step and not piece by piece.
    const uint32_t changes = model.GetParameters().GetParamChangeCount(id);
    EXPECT_EQ(Call(gamma.Get(), u"SetChannel", {COleVariant(LONG(1)), COleVariant(2.0)}).hr, S_OK);
    EXPECT_EQ(model.GetParameters().GetParamChangeCount(id), changes + 1);
    double value = 0;
    // Clients count from one and the entries from zero, so channel 1 is found as Channel_0.
    EXPECT_TRUE(Structured(model, L"Channels").GetValueByName(L"Channel_0", value));
    EXPECT_EQ(value, 2.0);

    // Channel 0 would lie before the first entry. It is refused with an error text, and the count
    // of 1 below shows that the refused call added nothing.
    const Outcome refused = Call(gamma.Get(), u"SetChannel", {COleVariant(LONG(0)), COleVariant(3.0)});
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(refused.description, L"No valid channel !");
    EXPECT_EQ(Structured(model, L"Channels").GetParamCount(), 1);

    EXPECT_EQ(Call(gamma.Get(), u"ResetChannels").hr, S_OK);
    EXPECT_EQ(Structured(model, L"Channels").GetParamCount(), 0);
}

TEST_F(ImageToolWrappersTest, BrightnessChannelsFollowTheToolsTemplate) {
    CComPtr<IDispatch> brightness = ToolObject(u"BrightnessAndContrast");
    auto& model = Model<CModelImageTool_BrightnessAndContrast>(brightness.Get());
    // An entry of another layout is replaced by the template.
    CLSubject channels(true);
    // Puts an entry without any fields where channel 2 belongs, so the values read back below can
    // only be there if SetChannel rebuilt the entry.
    channels.AddParamTyped(L"Channel_1", CLSubject(true));
    ASSERT_TRUE(model.GetParameters().SetValueByName(L"Channels", channels));
    EXPECT_EQ(Call(brightness.Get(), u"SetChannel",
                   {COleVariant(LONG(2)), COleVariant(0.5), COleVariant(1.5), COleVariant(LONG(0))})
                  .hr,
              S_OK);
    CLSubject entry(true);
    ASSERT_TRUE(Structured(model, L"Channels").GetValueByName(L"Channel_1", entry));
    double brightnessValue = 0, contrast = 0;
    // Starts as true, the opposite of what the call set, so a lookup that did not write would be
    // noticed.
    bool linear = true;
    EXPECT_TRUE(entry.GetValueByName(L"Brightness", brightnessValue));
    EXPECT_TRUE(entry.GetValueByName(L"Contrast", contrast));
    EXPECT_TRUE(entry.GetValueByName(L"IsLinearModel", linear));
    EXPECT_EQ(brightnessValue, 0.5);
    EXPECT_EQ(contrast, 1.5);
    EXPECT_FALSE(linear);
    EXPECT_EQ(Call(brightness.Get(), u"SetChannel",
                   {COleVariant(LONG(0)), COleVariant(0.5), COleVariant(1.5), COleVariant(LONG(0))})
                  .description,
              L"No valid channel !");
}

// Channels run from 1 to 16: 0 and 17 on either side are refused, 16 is accepted further down.
// Among the dimensions, 5 is the channel kind and has its own method, while 19 is no dimension at
// all.
TEST_F(ImageToolWrappersTest, SeparationSelectsDimensionsAndChannelsWithinTheirRanges) {
    CComPtr<IDispatch> separation = ToolObject(u"Separation");
    auto& model = Model<CModelImageTool_Separation>(separation.Get());
    struct SRefusal {
        const char16_t* member;
        std::vector<COleVariant> arguments;
        const wchar_t* text;
    };
    const SRefusal refusals[] = {
        {u"SelectChannel", {COleVariant(LONG(0)), COleVariant(LONG(-1))}, L"No Valid Channel Number!"},
        {u"SelectChannel", {COleVariant(LONG(17)), COleVariant(LONG(-1))}, L"No Valid Channel Number!"},
        {u"SelectDim",
         {COleVariant(LONG(5)), COleVariant(LONG(0)), COleVariant(LONG(1)), COleVariant(LONG(1))},
         L"For Channel Selection Use the SelectChannel Method !"},
        {u"SelectDim",
         {COleVariant(LONG(19)), COleVariant(LONG(0)), COleVariant(LONG(1)), COleVariant(LONG(1))},
         L"No Valid Dimension !"},
    };
    for (const SRefusal& refusal : refusals) {
        const Outcome outcome = Call(separation.Get(), refusal.member, refusal.arguments);
        EXPECT_EQ(outcome.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(outcome.description, refusal.text);
    }
    // None of the refused calls left an entry behind.
    EXPECT_EQ(Structured(model, L"Dimensions").GetParamCount(), 0);

    EXPECT_EQ(Call(separation.Get(), u"SelectChannel", {COleVariant(LONG(16)), COleVariant(LONG(-1))}).hr,
              S_OK);
    // Selecting the same dimension twice replaces its entry. The first call sets the end to 5, the
    // second to 10, and a single z entry with 2, 10, 1 remains.
    for (const LONG end : {5, 10})
        EXPECT_EQ(Call(separation.Get(), u"SelectDim",
                       {COleVariant(LONG(3)), COleVariant(LONG(2)), COleVariant(end), COleVariant(LONG(1))})
                      .hr,
                  S_OK);
    const CLSubject dimensions = Structured(model, L"Dimensions");
    // Only z is counted although channel 16 was selected above: channel selections are held apart
    // from this parameter until the tool runs.
    ASSERT_EQ(dimensions.GetParamCount(), 1);
    CLSubject z(true);
    ASSERT_TRUE(dimensions.GetValueByName(L"z", z));
    int start = 0, end = 0, step = 0;
    EXPECT_TRUE(z.GetValueByName(L"Start", start) && z.GetValueByName(L"End", end) &&
                z.GetValueByName(L"Step", step));
    EXPECT_EQ(std::tuple(start, end, step), std::tuple(2, 10, 1));
}

TEST_F(ImageToolWrappersTest, TheChannelSelectionJoinsTheDimensionsWhenTheToolRuns) {
    CModelExperiment& experiment = ExperimentWith(L"Cells");
    CComPtr<IDispatch> separation = ToolObject(u"Separation");
    ASSERT_EQ(PutProperty(separation.Get(), u"Source_Image", COleVariant(PathOf(experiment, L"Cells"))).hr,
              S_OK);
    EXPECT_EQ(Call(separation.Get(), u"SelectChannel", {COleVariant(LONG(2)), COleVariant(LONG(-1))}).hr,
              S_OK);
    // Switching a channel off again keeps its entry and sets it to false; it does not remove it.
    // Channel 2 is stored under the key 1, counted from zero.
    EXPECT_EQ(Call(separation.Get(), u"SelectChannel", {COleVariant(LONG(2)), COleVariant(LONG(0))}).hr,
              S_OK);
    ASSERT_EQ(Call(separation.Get(), u"Do").hr, S_OK);
    CLSubject dimensions(true), channels(true);
    // Looks at what the operation was given, since the channel selection enters the dimensions
    // only in the course of Do.
    ASSERT_TRUE(Log().lastRun.GetValueByName(L"Dimensions", dimensions));
    ASSERT_TRUE(dimensions.GetValueByName(L"ch", channels));
    ASSERT_EQ(channels.GetParamCount(), 1);
    bool on = true;
    EXPECT_TRUE(channels.GetValueByName(L"1", on));
    EXPECT_FALSE(on);

    // The reset has to clear the separate channel selection as well as the dimensions. Otherwise
    // the next run would join the old channels in again and the count below would not be 0.
    EXPECT_EQ(Call(separation.Get(), u"ResetSelection").hr, S_OK);
    ASSERT_EQ(Call(separation.Get(), u"Do").hr, S_OK);
    ASSERT_TRUE(Log().lastRun.GetValueByName(L"Dimensions", dimensions));
    EXPECT_EQ(dimensions.GetParamCount(), 0);
}

TEST_F(ImageToolWrappersTest, MergingPlacesKindsAndRefusesTheChannelKind) {
    CComPtr<IDispatch> merging = ToolObject(u"Merging");
    auto& model = Model<CModelImageTool_Merging>(merging.Get());
    EXPECT_EQ(Call(merging.Get(), u"SetDim",
                   {COleVariant(LONG(5)), COleVariant(0.0), COleVariant(1.0), COleVariant(0.0),
                    COleVariant(1.0), COleVariant(LONG(2))})
                  .description,
              L"For Channel Selection Use the SelectChannel Method !");
    // Unlike the channel numbers of SetChannel, these two positions are stored as given: 1 and 2
    // become the starts 1.0 and 2.0, with both lengths set to 0.
    EXPECT_EQ(Call(merging.Get(), u"SetChannelDim", {COleVariant(LONG(1)), COleVariant(LONG(2))}).hr, S_OK);
    CLSubject channel(true);
    ASSERT_TRUE(Structured(model, L"Dimensions").GetValueByName(L"ch", channel));
    // The lengths start at -1 so that the zeros expected below must come from the entry.
    double start1 = 0, start2 = 0, length1 = -1, length2 = -1;
    channel.GetValueByName(L"Start1", start1);
    channel.GetValueByName(L"Start2", start2);
    channel.GetValueByName(L"Length1", length1);
    channel.GetValueByName(L"Length2", length2);
    EXPECT_EQ(std::tuple(start1, start2, length1, length2), std::tuple(1.0, 2.0, 0.0, 0.0));
    EXPECT_EQ(Call(merging.Get(), u"ResetSetting").hr, S_OK);
    EXPECT_EQ(Structured(model, L"Dimensions").GetParamCount(), 0);
}

TEST_F(ImageToolWrappersTest, CrosstalkElementsOutsideTheMatrixReadZeroAndAreNotStored) {
    CComPtr<IDispatch> crosstalk = ToolObject(u"ChannelCrossTalk");
    // Before anything is set the matrix reads as the identity here: 1 on the diagonal, 0 beside
    // it.
    EXPECT_EQ(GetProperty(crosstalk.Get(), u"M11").result.dblVal, 1.0);
    EXPECT_EQ(GetProperty(crosstalk.Get(), u"M12").result.dblVal, 0.0);
    EXPECT_EQ(PutProperty(crosstalk.Get(), u"M21", COleVariant(0.75)).hr, S_OK);
    EXPECT_EQ(GetProperty(crosstalk.Get(), u"M21").result.dblVal, 0.75);

    auto& model = Model<CModelImageTool_ChannelCrossTalk>(crosstalk.Get());
    // A matrix of two by two has no third row or column, so M33 lies outside it. The put still
    // answers S_OK, the matrix neither grows nor changes, and the element reads as 0.
    const CChannelCrossTalkManipulationMatrix small(2, 2);
    ASSERT_TRUE(model.GetParameters().SetValueByName(L"Matrix", small));
    EXPECT_EQ(PutProperty(crosstalk.Get(), u"M33", COleVariant(5.0)).hr, S_OK);
    CChannelCrossTalkManipulationMatrix stored;
    ASSERT_TRUE(model.GetParameters().GetValueByName(L"Matrix", stored));
    EXPECT_EQ(stored, small);
    EXPECT_EQ(GetProperty(crosstalk.Get(), u"M33").result.dblVal, 0.0);
}

TEST_F(ImageToolWrappersTest, FilterDirectionsAreKeptOnceAndRemovedAgain) {
    CComPtr<IDispatch> filter = ToolObject(u"LinearFiltering");
    auto& model = Model<CModelImageTool_LinearFiltering>(filter.Get());
    // The second put finds the direction already there and must not add it again.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(PutProperty(filter.Get(), u"DoYDirectionFiltering", COleVariant(LONG(-1))).hr, S_OK);
    // Values other than true and false change nothing.
    EXPECT_EQ(PutProperty(filter.Get(), u"DoXDirectionFiltering", COleVariant(LONG(1))).hr, S_OK);
    std::vector<uint32_t> kinds;
    ASSERT_TRUE(model.GetParameters().GetValueByName(L"FilterDimDOFs", kinds));
    // One entry covers both points: Y is not doubled, and the 1 written for X was not taken as
    // true. The switches of the projections differ here, where any such number would count.
    EXPECT_EQ(kinds, std::vector<uint32_t>{NDKind::Y});
    EXPECT_EQ(GetProperty(filter.Get(), u"DoYDirectionFiltering").result.lVal, -1);
    EXPECT_EQ(PutProperty(filter.Get(), u"DoYDirectionFiltering", COleVariant(LONG(0))).hr, S_OK);
    EXPECT_EQ(GetProperty(filter.Get(), u"DoYDirectionFiltering").result.lVal, 0);
}

TEST_F(ImageToolWrappersTest, ARecordedNameIsReadBackByTheMacroHostAsOneString) {
    CComPtr<ITypeLib> library;
    // The host is handed the type library along with the root object, so that the macro can use
    // enumeration names such as eITCCubic, read back as 3 below.
    ASSERT_EQ(LoadRegTypeLib(LIBID_MIRELLLIB, 1, 0, 0, library.Put()), S_OK);
    platform::macro::MacroHost host(RootDispatch(), library.Get());
    // As the leveling tool records a source name that holds a quote and a line break.
    const platform::macro::MacroProject project(L"Sub Replay()\n"
                                                L"ImageTool.Leveling.Source_Image = \"Cell \"\"A\"\"Do\"\n"
                                                L"ImageTool.Leveling.InterpolationTyp = eITCCubic\n"
                                                L"End Sub\n");
    // Inside a macro string two quotes stand for one, so the text arrives as Cell "A"Do. What
    // follows the inner quote has to stay part of the name and must not be taken for a statement.
    const platform::macro::MacroResult result = host.Run(project, L"Replay");
    EXPECT_EQ(result.hr, S_OK) << result.message;
    CComPtr<IDispatch> leveling = ToolObject(u"Leveling");
    EXPECT_EQ(platform::BstrToWide(GetProperty(leveling.Get(), u"Source_Image").result.bstrVal),
              L"Cell \"A\"Do");
    EXPECT_EQ(GetProperty(leveling.Get(), u"InterpolationTyp").result.lVal, 3);
}

TEST_F(ImageToolWrappersTest, ARecordedRunReplaysThroughTheToolObjectWithTheSameValues) {
    // Each case fills the parameters directly, in the stored form, so the recorder has to turn
    // zero-based entries back into calls that a client would make.
    struct SCase {
        int32_t toolId;
        const char16_t* object;
        std::function<void(CLSubject&)> form;
    };
    const SCase cases[] = {
        {42001, u"GammaCorrection",
         [](CLSubject& parameters) {
             parameters.SetValueByName(L"Gamma", 1.5);
             CLSubject channels(true);
             // Channel_1 is left out on purpose: the recorded calls have to name channels 1 and 3,
             // not number the entries in sequence.
             channels.AddParamTyped(L"Channel_0", 2.0);
             channels.AddParamTyped(L"Channel_2", 0.5);
             parameters.SetValueByName(L"Channels", channels);
         }},
        {42007, u"Separation",
         [](CLSubject& parameters) {
             CLSubject dimensions(true);
             // Starts from the shared template, so that the entry has the fields a dimension entry
             // of this tool is expected to have before its values are set.
             CLSubject z = SeparationEntryTemplate();
             SetStartEndStep(z, 2, 10, 1);
             dimensions.AddParamTyped(L"z", z);
             CLSubject channels(true);
             channels.AddParamTyped(L"0", true);
             channels.AddParamTyped(L"2", true);
             dimensions.AddParamTyped(L"ch", channels);
             parameters.SetValueByName(L"Dimensions", dimensions);
         }},
    };
    // Shared by both cases, so the list at the end shows the results of all four runs.
    CModelExperiment& experiment = ExperimentWith(L"Cells");
    CComPtr<ITypeLib> library;
    ASSERT_EQ(LoadRegTypeLib(LIBID_MIRELLLIB, 1, 0, 0, library.Put()), S_OK);
    platform::macro::MacroHost host(RootDispatch(), library.Get());
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.toolId);
        // The operator's run from an image-tool application.
        CModelImageTool& tool = Tool();
        ASSERT_TRUE(tool.SelectTool(test.toolId));
        // Begins with the tool's own parameters and changes only a few, so the comparison covers
        // the untouched defaults too.
        CLSubject parameters(true);
        ASSERT_TRUE(tool.GetParameters(parameters));
        ASSERT_TRUE(parameters.SetValueByName(L"Source_Image", PathOf(experiment, L"Cells")));
        test.form(parameters);
        ASSERT_TRUE(tool.SetParameters(parameters));
        ASSERT_TRUE(tool.Prepare());
        ASSERT_TRUE(tool.Execute(true));

        std::vector<CString> lines;
        // Taken after the operator's run and before the replay, as the measure for both
        // comparisons below.
        const CImageToolOperationParameter recorded = tool.GetCurrentTool()->GetParameterSet();
        ASSERT_TRUE(CreateImageToolMacroLines(recorded, lines));
        std::wstring macro = L"Sub Replay()\n";
        // The recorder gives bare lines; the command joins each with the tool's name into a full
        // macro statement.
        for (const CString& line : lines)
            macro +=
                CCmdAddImageToolMacroLine(tool.GetCurrentTool()->GetName(), line).GetMacro().GetString() +
                std::wstring(L"\n");
        macro += L"End Sub\n";
        // The operator's run has been counted already, so the rise of one belongs to the replay.
        const int runs = Log().runs;
        const platform::macro::MacroResult result = host.Run(platform::macro::MacroProject(macro), L"Replay");
        ASSERT_EQ(result.hr, S_OK) << result.message;

        EXPECT_EQ(Log().runs, runs + 1);
        EXPECT_TRUE(Log().lastRun.IsEqual(recorded));
        // The common base is enough to reach the parameters, so one cast serves both tools.
        auto& replayed = Model<CModelImageTool_ToolsBaseModel>(ToolObject(test.object).Get());
        // The log shows what the operation received, this what the tool object still holds after
        // the run.
        EXPECT_TRUE(replayed.GetParameters().IsEqual(recorded));
    }
    // In each pair 00 comes from the operator's run and 01 from its replay.
    EXPECT_EQ(ImageNames(experiment),
              (std::vector<CString>{L"Cells", L"GammaCorrection_00", L"GammaCorrection_01", L"Separation_00",
                                    L"Separation_01"}));
}

} // namespace
