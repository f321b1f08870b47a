/*
 * Tests sequential scanning, in which stored instrument settings take turns between lines, frames
 * or stacks. Sequences enter the configurator from setting files or from records built in memory;
 * from them it makes actions for an image description, checks channels, speed and memory, and
 * lists them in the description. They can be saved to and loaded from one sequential file, while
 * the chosen mode stays with the instrument. Most steps need the sequential switch and the mode
 * set beforehand, and the refresh after a file is stored also needs a GUI queue that the test
 * drains itself.
 */
#include "scanning/configurators/SequentialConfigurator.h"

#include "devices/logical/DetectionUnit.h"
#include "devices/logical/ScanCtrlUnit.h"
#include "devices/logical/ScanDataSource.h"
#include "devices/logical/ScanPath.h"
#include "drivers/optics/DrvActuatorSimulator.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDInterScanActions.h"
#include "jobs/core/InstrumentSettingsMask.h"
#include "jobs/scancore/ISAChangeSetting.h"
#include "platform/ReplacingFile.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/gui_queue/GuiQueue.h"
#include "scanning/configurators/ConfiguratorInterfaces.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/core/ScannerSettingValues.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsMessages.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/RaisedError.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

namespace {

class SequentialConfiguratorTest : public SimulatedInstrumentTest {
protected:
    SequentialConfiguratorTest() : SimulatedInstrumentTest(u"scanning_configurators_tests") {}
    // Three galvos are added so that the instrument can also scan stacks, which the tests of the
    // offered modes need. As before any engine start, the devices come first and Initialize
    // follows.
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        for (LONG axis = 0; axis < 3; ++axis)
            AddGalvo(CDrvActuatorSimulator::kXScanActuator + axis);
        Initialize();
        engine = CScanND::GetInstance();
        engine->Initialize();
    }
    // The engine is a singleton, so it is destroyed after each test, before the simulated devices
    // it works with.
    void TearDown() override {
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    CScanSettingsResponder& Responder() { return engine->GetResponder(); }
    CSequentialConfigurator& Sequential() { return Responder().GetSequentialConfigurator(); }
    CString Path(const wchar_t* name) const { return CString((Root() / name).wstring()); }
    // The instrument's setting at that format, stored under the name.
    CString Store(const wchar_t* name, LONG width) {
        Responder().SetScanSize(width, width);
        const CString path = Path(name);
        Responder().StoreSetting(path);
        return path;
    }
    // A sequence of the channel mask and channel count with the format records given (none when 0).
    static SSequenceInfo Sequence(const wchar_t* name, LONG mask, LONG channels, LONG width = 0) {
        SSequenceInfo info;
        info.name = name;
        scanner_setting_values::Add(info.scannerSetting, L"dwLogiChMask", L"", CLVariant(mask));
        scanner_setting_values::Add(info.scannerSetting, L"nChannels", L"", CLVariant(channels));
        // A width of 0 leaves out both format records, which makes a sequence without a format and
        // not one of size 0.
        if (width) {
            scanner_setting_values::Add(info.scannerSetting, L"nFormatInDimension", L"", CLVariant(width));
            scanner_setting_values::Add(info.scannerSetting, L"nFormatOutDimension", L"", CLVariant(width));
        }
        return info;
    }
    std::vector<CString> Names() {
        std::vector<CString> names;
        Sequential().GetSequenceNames(names);
        return names;
    }
    // Reads from the sequence's own setting and not from the instrument. Without a format record
    // the result stays 0.
    LONG FormatOf(LONG index) {
        LONG width = 0;
        scanner_setting_values::ReadLong(Sequential().GetSequence(index).GetScannerSetting(),
                                         L"nFormatInDimension", width);
        return width;
    }

    CScanND* engine = nullptr;
};

TEST_F(SequentialConfiguratorTest, SettingFilesBecomeSequencesAndTheSequentialFileKeepsThem) {
    CSequentialConfigurator& sequential = Sequential();
    // The three widths differ, so the format read back identifies which file a sequence came from:
    // 256 at index 1 is red.IPS.
    const CString files[] = {Store(L"green.IPS", 512), Store(L"red.IPS", 256), Store(L"blue.IPS", 1024)};
    for (const CString& file : files)
        EXPECT_TRUE(sequential.AddSequence(file));
    EXPECT_EQ(Names(), std::vector<CString>(std::begin(files), std::end(files)));
    EXPECT_EQ(FormatOf(1), 256);

    const CString path = Path(L"three.seq");
    Responder().SetSequentialMode(CSequentialConfigurator::kBetweenFrames);
    ASSERT_TRUE(sequential.SaveSequentialSetting(path));
    // The mode is changed between saving and loading, so if loading took a mode from the file, the
    // last check of this block would show it.
    Responder().SetSequentialMode(CSequentialConfigurator::kBetweenStacks);
    // Two sequences are left when the file is loaded. Exactly three names afterwards show that
    // loading replaces the list and does not append to it.
    sequential.RemoveSequenceAt(0);
    ASSERT_TRUE(sequential.LoadSequentialSetting(path));
    EXPECT_EQ(Names(), std::vector<CString>(std::begin(files), std::end(files)));
    EXPECT_EQ(FormatOf(2), 1024);
    EXPECT_EQ(sequential.eSequentialMode, CSequentialConfigurator::kBetweenStacks);

    // The parent folder does not exist, so the file cannot be created. The error names the path,
    // and the three sequences in memory stay.
    const CString unwritable = Path(L"no such folder/three.seq");
    const auto error = Raised([&] { sequential.SaveSequentialSetting(unwritable); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, DWORD(E_CANNOTSAVEFILE));
    EXPECT_NE(error->text.find(unwritable.Str()), std::wstring::npos);
    EXPECT_EQ(sequential.GetSequenceCount(), 3);
}

TEST_F(SequentialConfiguratorTest, AnUnreadableSequentialFileLeavesNoSequences) {
    CSequentialConfigurator& sequential = Sequential();
    const CString good = Path(L"good.seq");
    // A valid file with one sequence is written first; its bytes are cut short further down to
    // make the damaged record.
    sequential.AddSequence(Store(L"one.IPS", 512));
    sequential.SaveSequentialSetting(good);
    std::vector<BYTE> bytes;
    {
        std::ifstream in(good.ToUtf8(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Builds the start of a sequential file: the version, one more number and the count of
    // sequences. The archive is closed before the bytes are taken, so nothing is left in its
    // buffer.
    auto header = [](DWORD version, LONG count) {
        platform::MemoryArchiveStream stream;
        CArchive archive(stream, CArchive::store);
        archive << version << LONG(1) << count;
        archive.Close();
        return stream.Bytes();
    };
    // Three ways to fail: a version that is not accepted, a count of 100000 with no records behind
    // it, and a real file that ends 7 bytes early, inside its last record.
    const struct {
        const wchar_t* name;
        std::vector<BYTE> content;
    } cases[] = {{L"version 999.seq", header(999, 0)},
                 {L"count beyond the file.seq", header(1000, 100000)},
                 {L"cut record.seq", std::vector<BYTE>(bytes.begin(), bytes.end() - 7)}};
    for (const auto& c : cases) {
        const CString path = Path(c.name);
        ASSERT_TRUE(platform::ReplaceFileContents(path.ToUtf8(), c.content));
        // Gives the list an entry before each load. The count of 0 afterwards therefore shows that
        // a failed load empties the list and does not keep the old one.
        sequential.AddSequence(Store(L"two.IPS", 256));
        const auto error = Raised([&] { sequential.LoadSequentialSetting(path); });
        ASSERT_TRUE(error) << path.ToUtf8();
        EXPECT_EQ(error->code, DWORD(E_CANNOTLOADFILE)) << path.ToUtf8();
        EXPECT_NE(error->text.find(path.Str()), std::wstring::npos);
        EXPECT_EQ(sequential.GetSequenceCount(), 0) << path.ToUtf8();
    }
}

TEST_F(SequentialConfiguratorTest, ASequenceWithAChannelBeyondTheDetectionUnitsIsRemovedAgain) {
    CSequentialConfigurator& sequential = Sequential();
    // Mask 0x3 takes the first two detection units. The 0x4 that follows asks for a third, which
    // this instrument does not have.
    EXPECT_TRUE(sequential.AddSequenceFromSettings(Sequence(L"same", 0x3, 2)));
    // Of the same name as the one before: that one stays.
    const auto error = Raised([&] { sequential.AddSequenceFromSettings(Sequence(L"same", 0x4, 1)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, L"Sequential Setting is not compatible !");
    EXPECT_EQ(Names(), std::vector<CString>{L"same"});
    // The names are equal, so only the mask tells which sequence is left. Removing the rejected
    // one by name could have taken the first sequence instead.
    EXPECT_EQ(sequential.GetSequence(0).GetLogicalChannelMask(), 0x3);
    EXPECT_EQ(sequential.GetUsedDetectionUnits().GetSize(), 2u);
}

TEST_F(SequentialConfiguratorTest, TheMemoryCheckCountsInSixtyFourBitsAndThirtyTwoPixelsWithoutAFormat) {
    CSequentialConfigurator& sequential = Sequential();
    sequential.SetSequential(true);
    Responder().SetSequentialMode(CSequentialConfigurator::kBetweenFrames);
    // No format is given, so 32 x 32 pixels are assumed. With 2 channels and one byte per pixel
    // that is 2048 bytes. The channel count comes from nChannels, not from the single bit in the
    // mask.
    sequential.AddSequenceFromSettings(Sequence(L"small", 0x1, 2));
    EXPECT_TRUE(sequential.CheckMemory());
    // 65536 x 65536 bytes wrap to 0 in 32 bits.
    sequential.AddSequenceFromSettings(Sequence(L"huge", 0x1, 1, 65536));
    // The size is read as unsigned, so a storage size with the top bit set does not turn negative,
    // and is then converted to megabytes.
    const double available = double(uint32_t(dataSource->GetStorageSize())) / 1048576.0;
    CString expected;
    // The sum runs over both sequences: 65536 x 65536 x 1 bytes are 4096 MB, and the small one
    // adds 2048 bytes, so the text says 4096.002 MB for 2 + 1 = 3 channels.
    expected.Format(
        L"Sequential Scan configuration error.\nThe 3 channel image need %.3f MB, but the scanner has "
        L"only %.3f MB available!\n",
        4096.0 + 2048.0 / 1048576.0, available);
    const auto error = Raised([&] { sequential.CheckMemory(); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, expected.Str());
    // The same two sequences pass once the mode is between stacks, so this total is not held
    // against the storage there.
    Responder().SetSequentialMode(CSequentialConfigurator::kBetweenStacks);
    EXPECT_TRUE(sequential.CheckMemory());
}

TEST_F(SequentialConfiguratorTest, EachSequenceIsSwitchedToBeforeItsChannels) {
    CSequentialConfigurator& sequential = Sequential();
    sequential.SetSequential(true);
    sequential.AddSequenceFromSettings(Sequence(L"two", 0x3, 2));
    sequential.AddSequenceFromSettings(Sequence(L"one", 0x1, 1));
    CNDImageDescription description;
    // The order of the dimensions fixes the order of the entries in an action's date: X, Y,
    // channel, time.
    for (const uint32_t kind : {NDKind::X, NDKind::Y, NDKind::Channel, NDKind::T}) {
        CNDDimensionSingle dimension;
        dimension.GetDegreeOfFreedom().SetKind(kind);
        dimension.SetSize(4);
        description.AddDimension(dimension, 0);
    }
    // The third entry is the first channel of a sequence: 0 for the sequence of two channels and 2
    // for the one after it. The time entry is -1 between frames and 0 in the other two modes.
    const struct {
        LONG mode;
        std::vector<std::vector<int32_t>> dates;
    } cases[] = {{CSequentialConfigurator::kBetweenLines, {{-1, -1, 0, 0}, {-1, -1, 2, 0}}},
                 {CSequentialConfigurator::kBetweenFrames, {{-1, -1, 0, -1}, {-1, -1, 2, -1}}},
                 {CSequentialConfigurator::kBetweenStacks, {{-1, -1, 0, 0}, {-1, -1, 2, 0}}}};
    for (const auto& c : cases) {
        Responder().SetSequentialMode(c.mode);
        CNDInterScanActions actions;
        ASSERT_TRUE(sequential.AddSequenceActions(actions, description));
        std::vector<std::vector<int32_t>> dates;
        for (const auto& record : actions.GetRecords())
            dates.push_back(record->date.Entries());
        // Sorting makes the comparison independent of the order in which the actions were
        // recorded.
        std::sort(dates.begin(), dates.end());
        EXPECT_EQ(dates, c.dates) << c.mode;
    }
    sequential.SetSequential(false);
    CNDInterScanActions none;
    EXPECT_FALSE(sequential.AddSequenceActions(none, description));
}

TEST_F(SequentialConfiguratorTest, AnUpdatedSequenceIsAppliedByItsActionAndByName) {
    CSequentialConfigurator& sequential = Sequential();
    CDetectionUnit* unit = GetDetectionUnits().GetAt(0);
    sequential.AddSequenceFromSettings(Sequence(L"detector", 0x1, 1));
    // The voltage is 100 when UpdateSequence takes the instrument's present state into the
    // sequence. The 200 set afterwards is what a later switch to the sequence has to undo.
    unit->SetHighVoltage(100, false);
    ASSERT_TRUE(sequential.UpdateSequence(L"detector"));
    EXPECT_FALSE(sequential.UpdateSequence(L"none"));
    unit->SetHighVoltage(200, false);

    sequential.SetSequential(true);
    Responder().SetSequentialMode(CSequentialConfigurator::kBetweenFrames);
    CNDImageDescription description;
    Responder().BuildImageDescription(description);
    CNDInterScanActions actions;
    ASSERT_TRUE(sequential.AddSequenceActions(actions, description));
    // The log starts after the actions are built, so it holds only the name message sent by
    // executing the action.
    CMessageLog log;
    log.Record<TM_SCN_IPSNameChanged>([](TM_SCN_IPSNameChanged& m) { return m.GetName().ToUtf8(); });
    ASSERT_EQ(actions.GetRecords().size(), 1u);
    EXPECT_TRUE(actions.GetRecords().front()->actions.front()->Execute(nullptr));
    EXPECT_EQ(unit->GetHighVoltage(), 100);
    EXPECT_EQ(log.Entries(), std::vector<std::string>{"detector"});

    // Sets the voltage away from 100 again; otherwise the check after ApplySequence would pass
    // even if that call did nothing.
    unit->SetHighVoltage(200, false);
    EXPECT_TRUE(sequential.ApplySequence(L"detector", CSequentialConfigurator::kBetweenFrames));
    EXPECT_EQ(unit->GetHighVoltage(), 100);
    EXPECT_FALSE(sequential.ApplySequence(L"none", CSequentialConfigurator::kBetweenFrames));
}

TEST_F(SequentialConfiguratorTest, SwitchingOffBetweenLinesEndsTheLineModeFirst) {
    CSequentialConfigurator& sequential = Sequential();
    Responder().SetSequentialMode(CSequentialConfigurator::kBetweenLines);
    sequential.SetSequential(true);
    // Logging begins after sequential scanning was switched on, so only the messages of switching
    // off are kept, in the order they arrive. The mode's number between lines is 0, as in both
    // entries.
    CMessageLog log;
    log.Record<TM_SCN_SequentialModeOff>(
        [](TM_SCN_SequentialModeOff& m) { return "off " + std::to_string(m.GetMode()); });
    log.Record<TM_SCN_Sequential>([](TM_SCN_Sequential& m) {
        return "sequential " + std::to_string(m.GetMode()) + " " + std::to_string(m.IsOn());
    });
    sequential.SetSequential(false);
    EXPECT_EQ(log.Entries(), (std::vector<std::string>{"off 0", "sequential 0 0"}));
}

TEST_F(SequentialConfiguratorTest, SavingASequencesFileRefreshesEverySequenceOfThatName) {
    // The refresh is delivered through the GUI queue, so it takes effect only when the test drains
    // it. The queue must be the main one before the first file is stored, and it is withdrawn at
    // the end.
    auto queue = std::make_shared<platform::GuiQueue>();
    platform::GuiQueue::SetMain(queue);
    CSequentialConfigurator& sequential = Sequential();
    const CString path = Store(L"twice.IPS", 512);
    sequential.AddSequence(path);
    sequential.AddSequence(path);
    sequential.AddSequence(Store(L"other.IPS", 512));
    // Overwrites a file that two sequences were made from. Both change to 256, and the one from
    // another file keeps 512.
    Store(L"twice.IPS", 256);
    queue->Drain();
    EXPECT_EQ(FormatOf(0), 256);
    EXPECT_EQ(FormatOf(1), 256);
    EXPECT_EQ(FormatOf(2), 512);
    // A new file of that name is no refresh.
    std::filesystem::remove(path.ToUtf8());
    Store(L"twice.IPS", 1024);
    queue->Drain();
    EXPECT_EQ(FormatOf(0), 256);
    platform::GuiQueue::SetMain(nullptr);
}

TEST_F(SequentialConfiguratorTest, TheModesOfferedFollowTheDataSourceAndTheScanMode) {
    CSequentialConfigurator& sequential = Sequential();
    // The simulated data source takes the channel selection: switching between lines comes first.
    EXPECT_EQ(sequential.eSequentialMode, CSequentialConfigurator::kBetweenLines);
    // Reduces the modes to their numbers so that a whole list can be compared in one step.
    auto values = [](const CSequentialModeArray& modes) {
        std::vector<LONG> offered;
        for (const CSequentialMode& mode : modes)
            offered.push_back(mode.m_value);
        return offered;
    };
    Responder().SetScanMode(L"xyz", true);
    // The numbers are 0 between lines, 1 between frames and 2 between stacks. Passing false takes
    // away 0, and a scan without a stack takes away 2, so an xyt scan is left with 1 alone.
    EXPECT_EQ(values(sequential.GetSequentialModes(true)), (std::vector<LONG>{0, 1, 2}));
    // A series in time after the stack's dimensions is no stack.
    Responder().SetScanMode(L"xyt", true);
    EXPECT_EQ(values(sequential.GetSequentialModes(false)), (std::vector<LONG>{1}));
    Responder().SetScanMode(L"xyz", true);
    EXPECT_EQ(values(sequential.GetSequentialModes(false)), (std::vector<LONG>{1, 2}));
    EXPECT_EQ(sequential.GetSequentialModes(false).front().m_name, L"between frames");
}

TEST_F(SequentialConfiguratorTest, TheImageListsTheSequencesWhenTheirChannelsSuitTheSpeed) {
    CSequentialConfigurator& sequential = Sequential();
    sequential.AddSequenceFromSettings(Sequence(L"both", 0x3, 2));
    sequential.AddSequenceFromSettings(Sequence(L"first", 0x1, 1));
    CNDImageDescription description;
    // An entry left over from before. It stays while sequential scanning is off and is replaced,
    // not added to, once the list is written.
    description.AddSequenceInfo(Sequence(L"stale", 0x1, 1));
    // Not sequential: the description stays as it is.
    EXPECT_TRUE(sequential.PrepareImageDescription(description));
    EXPECT_EQ(description.GetSequenceInfoCount(), 1);

    sequential.SetSequential(true);
    // Raises the device's limit to 2000 so that a speed of 1400 lies within its range.
    controller->put_SpeedDevMax(2000);
    scanCtrl->SetSpeed(1400, false);
    Responder().SetScanDirection(2);
    const auto error = Raised([&] { sequential.PrepareImageDescription(description); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->text, L"These sequences don\u00b4t work with Speed 1400Hz.");
    // The count is still 1, so the refusal comes before the description is touched and the old
    // entry is not lost.
    EXPECT_EQ(description.GetSequenceInfoCount(), 1);

    // The speed stays at 1400 and only the scan direction changes from 2 to 1, which is enough for
    // the same sequences to be accepted.
    Responder().SetScanDirection(1);
    EXPECT_TRUE(sequential.PrepareImageDescription(description));
    ASSERT_EQ(description.GetSequenceInfoCount(), 2);
    SSequenceInfo info;
    description.GetSequenceInfo(1, info);
    EXPECT_EQ(info.name, L"first");
}

// The three queries share one state, so the kind of scan alone decides: continuous and single
// scans are refused and a series is allowed.
TEST_F(SequentialConfiguratorTest, BetweenFramesOnlyASeriesCanScan) {
    CSequentialConfigurator& sequential = Sequential();
    sequential.AddSequenceFromSettings(Sequence(L"two", 0x3, 2));
    Responder().SetSequentialMode(CSequentialConfigurator::kBetweenFrames);
    sequential.SetSequential(true);
    EXPECT_FALSE(Responder().CanScan(CScanSettingsResponder::kContinuous));
    EXPECT_FALSE(Responder().CanScan(CScanSettingsResponder::kSingle));
    EXPECT_TRUE(Responder().CanScan(CScanSettingsResponder::kSeries));
}

TEST_F(SequentialConfiguratorTest, AFacadeReadsTheModeAtOnceAndLeavesItsConfiguratorWhenDestroyed) {
    CSequentialConfigurator& sequential = Sequential();
    {
        CSequentialInterface facade(&sequential);
        for (LONG mode : {CSequentialConfigurator::kBetweenStacks, CSequentialConfigurator::kBetweenLines}) {
            // The mode is written straight to the configurator's public field, past the facade, so
            // a facade that kept its own copy would return the old value.
            sequential.eSequentialMode = mode;
            EXPECT_EQ(facade.GetSequentialMode(), mode);
            EXPECT_EQ(facade.IsMultiPassSequential(), sequential.IsMultiPassSequential());
        }
    }
    // The last mode written in the loop is still seen through the responder's own interface, so
    // the facade's end has reset nothing.
    EXPECT_EQ(Responder().GetSequentialInterface().GetSequentialMode(),
              CSequentialConfigurator::kBetweenLines);
    EXPECT_EQ(Sequential().GetSequenceCount(), sequential.GetSequenceCount());
}

} // namespace
