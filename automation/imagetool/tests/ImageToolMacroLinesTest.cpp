/*
 * Checks the macro lines made from an image tool's parameter set and the texts made from single
 * values. The tests build a set for a tool id, record it and compare the complete list, so the
 * order of the lines, their spacing and their number all count. Others cover sets that cannot be
 * recorded and enumeration values without a name. The last one feeds a recorded line through the
 * macro command and the statement parser to see that the string survives.
 */
#include "automation/imagetool/ImageToolMacroLines.h"

#include "commands/cmd/WindowCommands.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/core/ChannelCrossTalkMatrix.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/ImageToolMultiDataTypes.h"
#include "imagetools/framework/core/ImageToolOperation.h"
#include "imagetools/processing/core/ImageToolEntryTemplates.h"
#include "platform/macro/MacroStatement.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<CString>;

class ImageToolMacroLinesTest : public platform::testing::HermeticTest {
protected:
    // Returns the lines whatever the answer was, so a test that expects false can still check what
    // was left in the list.
    static Lines Record(const CImageToolOperationParameter& parameters, bool expected = true) {
        Lines lines;
        EXPECT_EQ(CreateImageToolMacroLines(parameters, lines), expected);
        return lines;
    }
    static CString Text(const CLParam* parameter, bool expected = true) {
        CString text;
        EXPECT_NE(parameter, nullptr);
        // A failed EXPECT_NE does not end the test, so the null pointer has to be kept from the
        // dereference below.
        if (parameter) {
            EXPECT_EQ(GetParameterMacroText(*parameter, text), expected);
        }
        return text;
    }
};

TEST_F(ImageToolMacroLinesTest, AGammaRunResetsItsChannelsThenSetsValuesAndChannelsAndRuns) {
    CImageToolOperationParameter parameters(42001);
    parameters.AddParamTyped(L"ImageTool_OutputFileName", CString(L"GammaCorrection"));
    parameters.AddParamTyped(L"Source_Image", CString(L"Experiment/Image"));
    parameters.AddParamTyped(L"Gamma", 1.5);
    CLSubject channels(true);
    channels.AddParamTyped(L"Channel_0", 2.0);
    // Channels from 20 on are not looked at.
    channels.AddParamTyped(L"Channel_25", 3.0);
    parameters.AddParamTyped(L"Channels", channels);

    // The reset comes first although the channels were added last, and the output file name gets
    // no line. "Channel_0" becomes SetChannel 1, since macro channels count from one. The
    // parentheses around the list keep its commas from splitting the macro's arguments.
    EXPECT_EQ(Record(parameters), (Lines{L"ResetChannels", L"Source_Image = \"Experiment/Image\"",
                                         L"Gamma = 1.500000", L"SetChannel 1 , 2.000000", L"Do"}));
}

TEST_F(ImageToolMacroLinesTest, ASeparationSelectsItsDimensionsAndTheChannelsSwitchedOn) {
    CImageToolOperationParameter parameters(42007);
    parameters.AddParamTyped(L"Source_Image", CString(L"A"));
    CLSubject dimensions(true);
    CLSubject z = SeparationEntryTemplate();
    SetStartEndStep(z, 2, 10, 1);
    dimensions.AddParamTyped(L"z", z);
    CLSubject channels(true);
    channels.AddParamTyped(L"0", true);
    channels.AddParamTyped(L"1", false);
    channels.AddParamTyped(L"2", true);
    dimensions.AddParamTyped(L"ch", channels);
    parameters.AddParamTyped(L"Dimensions", dimensions);

    // The entries "0" and "2" come out as channels 1 and 3. Entry "1" is present but false and
    // gives no line at all, rather than one with False.
    EXPECT_EQ(Record(parameters),
              (Lines{L"ResetSelection", L"Source_Image = \"A\"", L"SelectDim eITCZ , 2 , 10 , 1",
                     L"SelectChannel 1 , True", L"SelectChannel 3 , True", L"Do"}));
}

TEST_F(ImageToolMacroLinesTest, CrosstalkWritesAllSixteenElementsOnlyForTheManualMethod) {
    for (const int32_t method : {0, 1, 2}) {
        SCOPED_TRACE(method);
        CImageToolOperationParameter parameters(42009);
        // Smaller than the four by four elements of the macro interface: M13 or M44 have no
        // counterpart here and are expected as 0.000000. Rows and columns count from one, so the
        // two values set below are M11 and M21.
        CChannelCrossTalkManipulationMatrix matrix(2, 2);
        matrix.Set(1, 1, 0.5);
        matrix.Set(2, 1, 0.25);
        parameters.AddParamTyped(L"Matrix", matrix);
        parameters.AddParamTyped(L"TracingMethod", ECIASAnalysisType(method));
        const Lines lines = Record(parameters);
        Lines expected;
        // The matrix is in the parameter set for these methods too, but none of its elements may
        // be written.
        if (method == 0)
            expected = {L"TracingMethod = e_ITCMeanSpectralTracesIdentification", L"Do"};
        else if (method == 1)
            expected = {L"TracingMethod = e_ITCBoundarySpectralTracesIdentification", L"Do"};
        else
            expected = {L"TracingMethod = e_ITCManualMatrixInput",
                        L"M11 = 0.500000",
                        L"M12 = 0.000000",
                        L"M13 = 0.000000",
                        L"M14 = 0.000000",
                        L"M21 = 0.250000",
                        L"M22 = 0.000000",
                        L"M23 = 0.000000",
                        L"M24 = 0.000000",
                        L"M31 = 0.000000",
                        L"M32 = 0.000000",
                        L"M33 = 0.000000",
                        L"M34 = 0.000000",
                        L"M41 = 0.000000",
                        L"M42 = 0.000000",
                        L"M43 = 0.000000",
                        L"M44 = 0.000000",
                        L"Do"};
        EXPECT_EQ(lines, expected);
    }
}

TEST_F(ImageToolMacroLinesTest, LinearFilterDirectionsAreWrittenInLowerCaseAndOtherKindsRefused) {
    CImageToolOperationParameter parameters(42002);
    // The list names Z before X, yet the lines follow the fixed order X, Y, Z, and Y is written as
    // false because it is missing from the list.
    parameters.AddParamTyped(L"FilterDimDOFs", std::vector<uint32_t>{NDKind::Z, NDKind::X});
    EXPECT_EQ(Record(parameters), (Lines{L"DoXDirectionFiltering = true", L"DoYDirectionFiltering = false",
                                         L"DoZDirectionFiltering = true", L"Do"}));

    // The macro has lines for X, Y and Z only. A filter along T could not be expressed, so nothing
    // is recorded, not even Do.
    CImageToolOperationParameter timeFilter(42002);
    timeFilter.AddParamTyped(L"FilterDimDOFs", std::vector<uint32_t>{NDKind::T});
    EXPECT_EQ(Record(timeFilter, false), Lines{});
}

TEST_F(ImageToolMacroLinesTest, BrightnessChannelsAreBoundByTheirCount) {
    CImageToolOperationParameter parameters(42012);
    CLSubject channels(true);
    CLSubject first = BrightnessAndContrastChannelTemplate();
    first.SetValueByName(L"Brightness", 0.5);
    first.SetValueByName(L"Contrast", 2.0);
    channels.AddParamTyped(L"Channel_0", first);
    // With two entries only the numbers 0 and 1 are looked at, so "Channel_2" is passed over
    // although it exists.
    channels.AddParamTyped(L"Channel_2", BrightnessAndContrastChannelTemplate());
    parameters.AddParamTyped(L"Channels", channels);
    // The test never sets the linear model, so the TRUE at the end comes from the channel
    // template.
    EXPECT_EQ(Record(parameters),
              (Lines{L"ResetChannels", L"SetChannel 1 , 0.500000, 2.000000, TRUE", L"Do"}));
}

TEST_F(ImageToolMacroLinesTest, MergingPlacesEachKindAndTheChannelsAsIntegers) {
    CImageToolOperationParameter parameters(42014);
    CLSubject dimensions(true);
    CLSubject x = MergingEntryTemplate();
    x.SetValueByName(L"Start1", 1.0);
    x.SetValueByName(L"Length1", 8.0);
    x.SetValueByName(L"Start2", 2.5);
    x.SetValueByName(L"Length2", 4.0);
    x.SetValueByName(L"ResultElements", 12);
    dimensions.AddParamTyped(L"x", x);
    CLSubject channel = MergingEntryTemplate();
    // 1.9 is expected as 1: the start is cut off, not rounded. The channel line carries the two
    // starts alone, without lengths or element count.
    channel.SetValueByName(L"Start1", 1.9);
    channel.SetValueByName(L"Start2", 3.0);
    dimensions.AddParamTyped(L"ch", channel);
    parameters.AddParamTyped(L"Dimensions", dimensions);
    EXPECT_EQ(Record(parameters),
              (Lines{L"ResetSetting", L"SetDim eITCX, 1.000000, 8.000000, 2.500000, 4.000000, 12",
                     L"SetChannelDim 1, 3", L"Do"}));
}

TEST_F(ImageToolMacroLinesTest, ToolsWithoutAMacroInterfaceAnswerFalseWithNoLines) {
    // The source image alone would give a line for other tools; here the tool id decides, and the
    // list stays empty.
    for (const int32_t toolId : {42008, 42016, 42022, 42024, 42028}) {
        SCOPED_TRACE(toolId);
        CImageToolOperationParameter parameters(toolId);
        parameters.AddParamTyped(L"Source_Image", CString(L"A"));
        EXPECT_EQ(Record(parameters, false), Lines{});
    }
}

TEST_F(ImageToolMacroLinesTest, ValueTextsByType) {
    CLSubject values(true);
    values.AddParamTyped(L"on", true);
    values.AddParamTyped(L"off", false);
    values.AddParamTyped(L"count", -7);
    // Real numbers are written with six decimals, so 0.125 becomes 0.125000.
    values.AddParamTyped(L"factor", 0.125);
    values.AddParamTyped(L"projection", EITProjectionTyp(3));
    // The highest degree that has a name; the next test uses 19 to go one past it.
    values.AddParamTyped(L"degree", EITDegreeOfFreedom(18));
    values.AddParamTyped(L"topo", EITTopoMethod(0));
    values.AddParamTyped(L"wavelet", EITWaveletDenoisingFilterTyp(12));
    values.AddParamTyped(L"group", CLSubject(true));
    values.AddParamTyped(L"kinds", std::vector<uint32_t>{1});
    values.AddParamTyped(L"channels", CImageToolChannelSelection{});

    EXPECT_EQ(Text(values.FindParamByName(L"on")), CString(L"TRUE"));
    EXPECT_EQ(Text(values.FindParamByName(L"off")), CString(L"FALSE"));
    EXPECT_EQ(Text(values.FindParamByName(L"count")), CString(L"-7"));
    EXPECT_EQ(Text(values.FindParamByName(L"factor")), CString(L"0.125000"));
    EXPECT_EQ(Text(values.FindParamByName(L"projection")), CString(L"eITCSFP_LightProjection"));
    EXPECT_EQ(Text(values.FindParamByName(L"degree")), CString(L"eITCFrequency"));
    EXPECT_EQ(Text(values.FindParamByName(L"topo")), CString(L"eMaximumIntensity"));
    EXPECT_EQ(Text(values.FindParamByName(L"wavelet")), CString(L"eITPseudocoiflet_4_4"));
    // Structured values have no text of their own.
    EXPECT_EQ(Text(values.FindParamByName(L"group")), CString());
    // Unlike the group above, which answers true with an empty text, a list of kinds and a channel
    // selection answer false.
    EXPECT_EQ(Text(values.FindParamByName(L"kinds"), false), CString());
    EXPECT_EQ(Text(values.FindParamByName(L"channels"), false), CString());
}

TEST_F(ImageToolMacroLinesTest, AnEnumValueOutsideItsNamesGivesTheFallbackAndFalse) {
    // AddParamTyped takes the parameter's type from its argument, so each case brings a function
    // that adds a value of its own enumeration.
    struct SCase {
        const wchar_t* name;
        std::function<void(CLSubject&)> add;
        const wchar_t* fallback;
    };
    const SCase cases[] = {
        {L"operation", [](CLSubject& s) { s.AddParamTyped(L"operation", EITCalculationOperationTyp(10)); },
         L"eITCAddition"},
        {L"arithmetic", [](CLSubject& s) { s.AddParamTyped(L"arithmetic", EITCalculationArithmeticTyp(-1)); },
         L"eITCAddition"},
        {L"degree", [](CLSubject& s) { s.AddParamTyped(L"degree", EITDegreeOfFreedom(19)); }, L"eITCZ"},
        {L"analysis", [](CLSubject& s) { s.AddParamTyped(L"analysis", ECIASAnalysisType(3)); },
         L"e_MeanSpectralTracesIdentification"},
        {L"topo", [](CLSubject& s) { s.AddParamTyped(L"topo", EITTopoMethod(2)); }, L"eCenterOfMass"},
    };
    // The fallback is not simply the name of value 0: topo method 0 is eMaximumIntensity, while an
    // unknown one gives eCenterOfMass.
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        CLSubject values(true);
        test.add(values);
        EXPECT_EQ(Text(values.FindParamByName(test.name), false), CString(test.fallback));
    }

    // The run is then not recorded, though the lines made so far stay.
    CImageToolOperationParameter parameters(42006);
    parameters.AddParamTyped(L"Source_Image1", CString(L"A"));
    parameters.AddParamTyped(L"Operation", EITCalculationOperationTyp(42));
    // The operation 42 has no name, so the recording ends there: its own line and the closing Do
    // are both missing.
    EXPECT_EQ(Record(parameters, false), Lines{L"Source_Image1 = \"A\""});
}

TEST_F(ImageToolMacroLinesTest, ANameWithQuotesAndLineBreaksIsReadBackAsOneString) {
    CImageToolOperationParameter parameters(42011);
    parameters.AddParamTyped(L"Source_Image", CString(L"Cell \"A\"\r\nDo"));
    const Lines lines = Record(parameters);
    // Each quote is doubled and the line break is dropped. Left in, the break would put the text
    // after it on a line of its own, where "Do" would read as a command. The assertion is fatal
    // because the first line is used next.
    ASSERT_EQ(lines, (Lines{L"Source_Image = \"Cell \"\"A\"\"Do\"", L"Do"}));

    // Only the right-hand part was recorded; the command puts the ImageTool object and the tool's
    // name in front, as the parsed members show.
    const CCmdAddImageToolMacroLine command(L"Leveling", lines[0]);
    const auto statement = platform::macro::ParseMacroStatement(command.GetMacro().GetString());
    ASSERT_TRUE(statement.has_value());
    EXPECT_EQ(statement->members, (std::vector<std::wstring>{L"ImageTool", L"Leveling", L"Source_Image"}));
    EXPECT_TRUE(statement->isPut);
    ASSERT_EQ(statement->arguments.size(), 1u);
    // The doubled quotes are single again after parsing, so the name differs from the one given
    // only by its missing line break.
    EXPECT_EQ(std::get<std::wstring>(statement->arguments[0]), L"Cell \"A\"Do");
}

} // namespace
