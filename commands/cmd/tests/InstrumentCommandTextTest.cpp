/*
 * Checks the text of instrument commands without running any of them: the macro line a recorder
 * writes, the description, and the names that numeric codes get inside those lines. The first test
 * sends one table of commands through CCommandLogic::MacroLineOf and GetDescription and then
 * repeats the comparison on a clone, under a locale with a decimal comma. The second test asks
 * CEnumToString directly, so that a failing macro line can be told apart from a failing lookup.
 * Commands are held by a smart pointer that ends them with Release.
 */
#include "Applications/core/EnumToString.h"
#include "automation/ModelApplication.h"
#include "commands/cmd/DetectorCommands.h"
#include "commands/cmd/ObjectiveCommands.h"
#include "commands/cmd/OpticsCommands.h"
#include "commands/cmd/ScanCommands.h"
#include "commands/cmd/ScanSettingCommands.h"
#include "commands/cmd/SequentialCommands.h"
#include "commands/cmd/SettingsMaskCommands.h"
#include "commands/cmd/SpectrophotometerCommands.h"
#include "commands/cmd/ZSeriesCommands.h"
#include "commands/core/CommandLogic.h"
#include "platform/testing/CommaLocale.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Gives a command back through Release instead of delete, so that unique_ptr can hold it.
// unique_ptr does not call its deleter for a null pointer, which is why no null check stands here.
struct SCommandRelease {
    void operator()(CCommand* command) const { command->Release(); }
};
using CommandPtr = std::unique_ptr<CCommand, SCommandRelease>;

class InstrumentCommandTextTest : public platform::testing::HermeticTest {
protected:
    // The application model is disconnected first, while the environment of the base fixture still
    // stands; the base tears that down afterwards.
    void TearDown() override {
        CModelApplication::Disconnect();
        HermeticTest::TearDown();
    }
};

// The line the recorder writes for each command, and for its clone; and the description where the
// line does not show it.
TEST_F(InstrumentCommandTextTest, DescriptionsAndMacroLinesAlsoUnderADecimalCommaLocale) {
    // Stays in force until the end of the test, so each text below is formatted under it. A number
    // format that followed the locale would turn "Scanner.Zoom = 2.5" into "2,5", and in a macro
    // the comma already separates arguments, as in "SetScanSize 512, 256".
    platform::testing::ScopedCommaLocale locale(Root());
    // Skipped rather than passed: with a decimal point in the locale, a locale-dependent format
    // would give the same text and the table would prove nothing about it.
    if (!locale.IsActive())
        GTEST_SKIP() << "no locale with a decimal comma can be built here";
    const struct {
        // In CCmdTPeriode the days are folded into the hours: day 1, hour 2, 03:04 and 5 ms is
        // written as 26:03:04.005, since 1 * 24 + 2 = 26. An hour field of 30 is printed as it is,
        // giving 30:00:00.250.
        CommandPtr command;
        // Free text in a macro call has its quotes doubled and its line breaks dropped: xy"z, CR,
        // LF, Beep becomes "xy""zBeep", so a mode name cannot begin a second macro statement. A
        // line that starts with tab and apostrophe is a comment to the macro. Where such a row
        // also gives a description, and a space follows the apostrophe, the line is that
        // description without its CCmd: CCmdScan gives "\t' Scan", an empty one gives "\t' ".
        const wchar_t* line;
        // Null leaves the exact description unchecked. An empty string is not null: it demands
        // that the description be empty, as for CCmdJob and CCmdSetROIScan.
        const wchar_t* description;
    } cases[] = {
        {CommandPtr(new CCmdScan), L"\t' Scan", L"CCmdScan"},
        {CommandPtr(new CCmdScanSingle), L"\tScanner.StartSingleScan true", L"CCmdScanSingle"},
        {CommandPtr(new CCmdScanSeries), L"\tScanner.StartSeriesScan true", L"CCmdScanSeries"},
        {CommandPtr(new CCmdScanCont), L"\tScanner.StartContinuousScan", L"CCmdScanCont"},
        {CommandPtr(new CCmdSpectrumAnalyser), L"\t' SpectrumAnalyser", L"CCmdSpectrumAnalyser"},
        {CommandPtr(new CCmdJob(L"JOB_COLLECTION", L"theCollJob")), L"\t' ", L""},
        {CommandPtr(new CCmdSetScanMode(L"xy\"z\r\nBeep")), L"\tScanner.Scanmode = \"xy\"\"zBeep\"",
         L"CCmdSetScanMode:xy\"\"zBeep"},
        {CommandPtr(new CCmdSetScanSize(512, 256)), L"\tScanner.SetScanSize 512, 256",
         L"CCmdSetScanSize:512,256"},
        {CommandPtr(new CCmdTPeriode(SYSTEMTIME{0, 0, 0, 1, 2, 3, 4, 5}, 7,
                                     SYSTEMTIME{0, 0, 0, 0, 30, 0, 0, 250}, 3)),
         L"\t' TPeriode:DeltaT 26:03:04.005, Replications 7, Complete 30:00:00.250, Calculation 3", nullptr},
        {CommandPtr(new CCmdTPeriodeXT(SYSTEMTIME{0, 0, 0, 0, 0, 0, 0, 2}, 1000, 300,
                                       SYSTEMTIME{0, 0, 0, 0, 0, 0, 2, 0}, 1)),
         L"\t' TPeriodeXT: Lines:1000, LinesPerPage:300", L"CCmdTPeriodeXT: Lines:1000, LinesPerPage:300"},
        {CommandPtr(new CCmdMaxLinesXT(true)), L"\tScanner.EnableMaxXTLines True", L"CCmdMaxLinesXT:1"},
        {CommandPtr(new CCmdMaxLinesXT(false)), L"\tScanner.EnableMaxXTLines False", nullptr},
        {CommandPtr(new CCmdSetZPosition(-120, 12.5)), L"\tScanner.Position = 12.500000",
         L"CCmdSetZPosition:-120"},
        {CommandPtr(new CCmdSetBeginDev(30, -1.25)), L"\tScanner.BeginPosition = -1.250000",
         L"CCmdSetBeginDev:m_nValue->30"},
        {CommandPtr(new CCmdSetEndDev(40, 2.0)), L"\tScanner.EndPosition = 2.000000",
         L"CCmdSetEndDev:m_nValue->40"},
        {CommandPtr(new CCmdSetScanSpeed(400, L"e400Hz")), L"\tScanner.Scanspeed = e400Hz",
         L"CCmdSetScanSpeed:400"},
        {CommandPtr(new CCmdSetZoomValue(12, 2.5)), L"\tScanner.Zoom = 2.5", L"CCmdSetZoomValue:12"},
        {CommandPtr(new CCmdSetScanDi(3)), L"\tScanner.ScanDirection = 3", L"CCmdSetScanDi: 3"},
        {CommandPtr(new CCmdSetAspectRatio(2)), L"\t' SetAspectRatio:2", nullptr},
        {CommandPtr(new CCmdSetPanePercentage(15)), L"\t' SetPanePercentage:15", nullptr},
        {CommandPtr(new CCmdSetCareAspect(7)), L"\t' SetCareAspect:1", nullptr},
        {CommandPtr(new CCmdEnableFastExecution(true)), L"\t' EnableFastExecution:1", nullptr},
        {CommandPtr(new CCmdEnableZoom0_7(false)), L"\t' EnableZoom0_7:0", nullptr},
        {CommandPtr(new CCmdEnableTimingError(true)), L"\t' EnableTimingError:1", nullptr},
        {CommandPtr(new CCmdEnableLineAverageCont(true)), L"\t' EnableLineAverageCont:1", nullptr},
        {CommandPtr(new CCmdSetOversamplingStepSizer(2.0f)), L"\t' SetOversamplingStepSizer:2", nullptr},
        {CommandPtr(new CCmdChangeFormatZoomIn(true)), L"\t' ChangeFormatZoomIn:1", nullptr},
        {CommandPtr(new CCmdAutoUVScanFieldRotation(false)), L"\t' AutoUVScanFieldRotation:0", nullptr},
        {CommandPtr(new CCmdSetROIScan), L"\t' ", L""},
        {CommandPtr(new CCmdSetInstrumentSettingsMaskApply(4, 0)),
         L"\t' SetInstrumentSettingsMaskApply:m_dwData->4 m_bEnable->0", nullptr},
        {CommandPtr(new CCmdSetInstrumentSettingsMaskIPS(2, 1)),
         L"\t' SetInstrumentSettingsMaskIPS:m_dwData->2 m_bEnable->1", nullptr},
        {CommandPtr(new CCmdSetInstrumentSettingsMaskTimeLapse(8, 1)),
         L"\t' SetInstrumentSettingsMaskTimeLapse:m_dwData->8 m_bEnable->1", nullptr},
        {CommandPtr(new CCmdSetAOTFValue(20, 2, 123, 37.6, 1)),
         L"\tHardware.SetLaserLineIntensity eUV, 3, 38",
         L"CCmdSetAOTFValue:eQualifier->20lLaserLine->2lDevIntensity->123"},
        {CommandPtr(new CCmdSetLowAOTFValue(99, 0, 5, 0.4)),
         L"\tHardware.SetLowLaserLineIntensity eUnknown, 1, 0",
         L"CCmdSetAOTFValue:eQualifier->99lLaserLine->0lDevIntensity->5"},
        {CommandPtr(new CCmdSetFilter(60, 0)), L"\tHardware.SetFilter eDetectionBeamSplitterChannel2, 1",
         L"CCmdSetFilter:EType->60 m_nValue->0"},
        {CommandPtr(new CCmdSetFilter(120, 3)), L"\tHardware.SetFilter eBeamExpander, 4", nullptr},
        {CommandPtr(new CCmdSetFilterSpectrum(130, 45.126)),
         L"\tHardware.SetFilterSpectrum ePolarizationFW, 45.13",
         L"CCmdSetFilterSpectrum:EType->130 m_nValue->45.13"},
        {CommandPtr(new CCmdSetPhase(17, -1.5)), L"\tHardware.SetPhase -1.50", L"CCmdSetPhase:17"},
        // The pinhole's size is in metres; its macro member takes micrometres.
        {CommandPtr(new CCmdSetPinhole(40, 60.5e-6)), L"\tHardware.SetPinholeMicrons 60.500000",
         L"CCmdSetPinhole:40"},
        {CommandPtr(new CCmdSetAiryDisc(1.5, nullptr)), L"\tHardware.SetPinholeAiryDisc 1.500000",
         L"CCmdSetAiryDisc:1.500000"},
        {CommandPtr(new CCmdSetScanRotationAngle(300, 12.5)), L"\tHardware.SetScanFieldRotation 12.500000",
         L"CCmdSetScanRotationAngle:300"},
        {CommandPtr(new CCmdSetActiveObjectiveSlot(0, true)), L"\tHardware.Microscope.SetActiveSlot 1, true",
         L"CCmdSetActiveObjectiveSlot:0"},
        {CommandPtr(new CCmdSetActiveObjectiveSlot(4, false)),
         L"\tHardware.Microscope.SetActiveSlot 5, false", nullptr},
        {CommandPtr(new CCmdSetParfocality(2, 0, true)),
         L"\t'Hardware.Microscope.SetParfocalityOnCurrentPos 2", L"CCmdSetParfocality"},
        {CommandPtr(new CCmdSetParfocality(2, -1500, false)),
         L"\t'Hardware.Microscope.SetParfocality 2 -1500", nullptr},
        {CommandPtr(new CCmdSetDetActive(2, true)), L"\tHardware.ActivateDetectionUnit eChannel2",
         L"CCmdSetDetActive:Channel->2 Value->1"},
        {CommandPtr(new CCmdSetDetActive(100, false)),
         L"\tHardware.DeactivateDetectionUnit eChannelTransmission", nullptr},
        {CommandPtr(new CCmdVisShutter(true)), L"\tHardware.VisibleShutter = True",
         L"CCmdVisShutter:Open->1"},
        {CommandPtr(new CCmdUVShutter(false)), L"\tHardware.UVShutter = False", L"CCmdUVShutter:Open->0"},
        {CommandPtr(new CCmdMPShutter(true)), L"\tHardware.MPShutter = True", nullptr},
        {CommandPtr(new CCmdChaserVisShutter(false)), L"\tHardware.ChaserVisibleShutter = False", nullptr},
        {CommandPtr(new CCmdChaserUVShutter(true)), L"\tHardware.ChaserUVShutter = True", nullptr},
        {CommandPtr(new CCmdSetMultiBandRange(2, 500.4, 620.6)),
         L"\tHardware.Spectrophotometer.SetRange 2, 500, 621", nullptr},
        {CommandPtr(new CCmdSetStain(1, L"Say \"Hi\"")),
         L"\tHardware.Spectrophotometer.SetStain 1, \"Say \"\"Hi\"\"\"", nullptr},
        {CommandPtr(new CCmdSetFSLut(1000, L"Green")), L"\tHardware.SetLUT eChannelNDD1, \"Green\"",
         L"CCmdSetFSLut:Channel->1000 Lut->Green"},
        {CommandPtr(new CCmdSetDetUnitPreampMode(1, 3)),
         L"\tHardware.SetDetUnitPreampMode eChannel1, eExtendedPreamp", nullptr},
        {CommandPtr(new CCmdAutoCalibrateDetectionUnit(3)),
         L"\tHardware.AutoCalibrateDetectionUnit eChannel3", L"CCmdAutoCalibrateDetectionUnit:Channel->3"},
        {CommandPtr(new CCmdSetExtDynDetVoltage(1, 2047)), L"\t' SetExtDynDetVoltage:Channel->1 Value->2047",
         nullptr},
        {CommandPtr(new CCmdSetExtDynDetOffset(2, 0)), L"\t' SetExtDynDetOffset:Channel->2 Value->0",
         nullptr},
        {CommandPtr(new CCmdSetExtDynDetActive(1, false)), L"\t' SetExtDynDetActive:Channel->1 Value->0",
         nullptr},
        {CommandPtr(new CCmdEnableSequential(true)), L"\tScanner.EnableSequentialScan true", nullptr},
        {CommandPtr(new CCmdEnableSequential(false)), L"\tScanner.EnableSequentialScan false", nullptr},
        {CommandPtr(new CCmdSequentialMode(2)), L"\tScanner.SetSequentialScanMode 2", nullptr},
        {CommandPtr(new CCmdAddFilterSetting(L"C:/ips/Beam.IPS")),
         L"\tScanner.AddSequentialMethod \"C:/ips/Beam.IPS\"", nullptr},
        {CommandPtr(new CCmdRemoveOneSequence(3)), L"\tScanner.RemoveSequentialMethod \"3\"", nullptr},
        {CommandPtr(new CCmdLoadSequentialSetting(L"u/A.SEQ")), L"\t' LoadSequentialSetting:u/A.SEQ",
         nullptr},
        {CommandPtr(new CCmdSaveFilterSetting(L"u/B.IPS")), L"\t' SaveFilterSetting:u/B.IPS", nullptr},
        {CommandPtr(new CCmdSaveSequentialSetting(L"u/A.SEQ")), L"\t' SaveSequentialSetting:u/A.SEQ",
         nullptr},
    };
    // Taken by reference because a row owns its command through a unique_ptr and cannot be copied.
    for (const auto& c : cases) {
        // The rows carry no number, so the description is what names the failing command in the
        // test output.
        SCOPED_TRACE(c.command->GetDescription().ToUtf8());
        EXPECT_EQ(CCommandLogic::MacroLineOf(*c.command), CString(c.line));
        if (c.description) {
            EXPECT_EQ(c.command->GetDescription(), CString(c.description));
        }
        const CommandPtr clone(c.command->Clone());
        const CCommand& original = *c.command;
        // typeid of a polymorphic object gives its dynamic type. A command class that inherited
        // Clone from another command would return an object of that other class, and this
        // comparison shows it.
        EXPECT_EQ(typeid(*clone), typeid(original));
        // Line and description are both compared on the clone because each can show a member that
        // the other hides. For CCmdSetAOTFValue(20, 2, 123, 37.6, 1) the line holds 38 from the
        // 37.6, while only the description holds the device value 123.
        EXPECT_EQ(CCommandLogic::MacroLineOf(*clone), CString(c.line));
        // Compared with the original's text and not with the table, so the rows with a null
        // description are covered too.
        EXPECT_EQ(clone->GetDescription(), c.command->GetDescription());
    }
    // No automation member sets the extended dynamics: a recording gets no line of them, not a comment.
    const CommandPtr extendedDynamics[] = {CommandPtr(new CCmdSetExtDynDetVoltage(1, 2047)),
                                           CommandPtr(new CCmdSetExtDynDetOffset(2, 0)),
                                           CommandPtr(new CCmdSetExtDynDetActive(1, true))};
    // IsRecordMacro has to be asked separately from the text: MacroLineOf returns a comment line
    // for these commands as well, as their rows in the table show, so the text alone does not tell
    // that they stay out of a recording.
    for (const CommandPtr& command : extendedDynamics) {
        EXPECT_FALSE(command->IsRecordMacro()) << command->GetDescription().ToUtf8();
        // The clone lives in a temporary CommandPtr and is released at the end of this statement.
        EXPECT_FALSE(CommandPtr(command->Clone())->IsRecordMacro()) << command->GetDescription().ToUtf8();
    }
}

// The rows probe the edges of the code ranges: channel 10 has a name and 11 has none, 1003 has one
// and 1004 has none. Each lookup has its own numbering, so 60 is unknown as an AOTF qualifier
// although the table above writes filter wheel 60 as eDetectionBeamSplitterChannel2. An unknown
// sequential mode gives an empty string, where the other lookups give a name beginning with
// eUnknown.
TEST_F(InstrumentCommandTextTest, EnumerationNamesOfEachLookup) {
    const CEnumToString names;
    const struct {
        CString name;
        const wchar_t* expected;
    } cases[] = {
        {names.ChannelName(1), L"eChannel1"},
        {names.ChannelName(10), L"eChannel10"},
        {names.ChannelName(11), L"eUnknownChannel"},
        {names.ChannelName(100), L"eChannelTransmission"},
        {names.ChannelName(1000), L"eChannelNDD1"},
        {names.ChannelName(1003), L"eChannelNDD4"},
        {names.ChannelName(1004), L"eUnknownChannel"},
        {names.ChannelName(1100), L"eChannelLPVis"},
        {names.ChannelName(2000), L"eChannelCamera"},
        {names.PreampModeName(0), L"eLowPreamp"},
        {names.PreampModeName(3), L"eExtendedPreamp"},
        {names.PreampModeName(4), L"eUnknownPreamp"},
        {names.AotfQualifierName(10), L"eVisible"},
        {names.AotfQualifierName(80), L"eChaserUV"},
        {names.AotfQualifierName(60), L"eUnknown"},
        {names.FilterWheelName(10), L"eExcitationFilterUV"},
        {names.FilterWheelName(25), L"eExcitationFilterMP"},
        {names.FilterWheelName(140), L"eExternalDetectionFW"},
        {names.FilterWheelName(0), L"eUnknownFilter"},
        {names.UserGroupName(1), L"eCurrentUser"},
        {names.UserGroupName(2), L"eCompany"},
        {names.UserGroupName(0), L"eUnknownUser"},
        {names.TimeCalculationName(3), L"eCompleteTimeCalculation"},
        {names.TimeCalculationName(0), L"eUnknownCalculation"},
        {names.SequentialModeName(2), L"eSequentialStack"},
        {names.SequentialModeName(3), L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, CString(c.expected));
}

} // namespace
