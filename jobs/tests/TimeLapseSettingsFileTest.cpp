/*
 * Checks that time lapses survive being written to a settings list and read back, and that damaged
 * or foreign lists are answered with false and usable defaults. A lapse writes its attributes into
 * an element appended to the file, and a defined lapse also saves its scan settings in a file of
 * its own beside the list. Reading goes the other way: the file hands out elements by index, and
 * the lapse takes its values, its new number and the number of its successor from them. File names
 * are resolved against the list's folder and refused when they lead out of it.
 */
#include "jobs/TimeLapseSettingsFile.h"

#include "jobs/MirellJobTimeLapseScan.h"
#include "jobs/tests/JobsOnInstrument.h"
#include "scanning/engine/ScanND.h"
#include "scanning/testing/SimulatedInstrument.h"
#include "store/base/XML_DOMNode.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;

class TimeLapseSettingsFileTest : public JobsOnInstrumentTest {
protected:
    CString Folder() const { return CString(Root().wstring().c_str()); }
    CString PathOf(const char* name) const { return CString((Root() / name).wstring().c_str()); }
};

// One row of the round trip, compared field by field after reading.
struct SLapseValues {
    bool bleach;
    bool preBleach;
    double pause;
    ETUnit unit;
    LONG in;
    LONG out;
};

TEST_F(TimeLapseSettingsFileTest, SixLapsesAreWrittenAndReadBackEqual) {
    // The rows mix the four units, both flags, and trigger numbers including -1 and 0, so that a
    // value swapped with its neighbour or lost on the way shows up.
    const SLapseValues values[] = {
        {true, false, 500.0, eMillisecond, -1, -1}, {false, true, 2.5, eSecond, 0, 4},
        {true, true, 3.0, eMinute, 3, 7},           {false, false, 1.0, eHour, -1, 5},
        {true, false, 0.0, eMillisecond, 1, -1},    {false, true, 59.0, eSecond, 2, 6}};
    std::vector<std::unique_ptr<CMirellJobTimeLapseScan>> lapses;
    for (LONG i = 0; i < 6; ++i) {
        auto& lapse = *lapses.emplace_back(std::make_unique<CMirellJobTimeLapseScan>(i + 1));
        CString name;
        name.Format(L"Lapse %d", int(i + 1));
        lapse.SetDisplayName(name);
        lapse.SetBleach(values[i].bleach);
        lapse.SetPreBleachDialog(values[i].preBleach);
        lapse.SetPause(values[i].pause, values[i].unit);
        lapse.SetInputTrigger(values[i].in);
        lapse.SetOutputTrigger(values[i].out);
    }
    // Lapse 1 alone gets a successor and is defined. After reading, it must give 2 and the others
    // -1, and IsDefined must hold for it alone.
    lapses[0]->SetContinueTo(lapses[1].get());
    lapses[0]->Define();

    CTimeLapseSettingsFile file;
    ASSERT_TRUE(file.WriteList(L"run_Bleacher.xml", 6));
    for (const auto& lapse : lapses) {
        CXML_DOMNode element = file.AppendLapse();
        EXPECT_TRUE(lapse->WriteSettings(element, Folder(), L"run_"));
    }
    ASSERT_TRUE(file.Save(PathOf("run.xml")));
    // The settings file's name is the prefix handed to WriteSettings followed by the display name;
    // the same text is stored as IPSName.
    EXPECT_TRUE(std::filesystem::exists(Root() / "run_Lapse 1"));

    // The frame: the declaration, the comments without an address, the attributes in their order.
    std::ifstream stream(Root() / "run.xml");
    std::stringstream text;
    text << stream.rdbuf();
    EXPECT_NE(text.str().find("<?xml version=\"1.0\"?>"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("<!--Quorvel-->"), std::string::npos);
    EXPECT_EQ(text.str().find("www."), std::string::npos);
    EXPECT_NE(text.str().find("BleachPointsFile=\"run_Bleacher.xml\" Entries=\"6\" Version=\"1\""),
              std::string::npos);
    EXPECT_NE(text.str().find(
                  "ID=\"1\" Defined=\"1\" Bleach=\"1\" BleachDlg=\"1\" PreBleachDlg=\"0\" Continue=\"2\" "
                  "LapsePause=\"500\" LapseUnit=\"eMillisecond\" TriggerWait=\"0\" InTrigger=\"-1\" "
                  "OutTrigger=\"-1\" IPSName=\"run_Lapse 1\""),
              std::string::npos)
        << text.str();

    CTimeLapseSettingsFile read;
    ASSERT_TRUE(read.Load(PathOf("run.xml")));
    EXPECT_EQ(read.GetEntries(), 6);
    CString bleachFile;
    EXPECT_TRUE(read.GetBleachPointsFile(Folder(), bleachFile));
    EXPECT_EQ(bleachFile, PathOf("run_Bleacher.xml"));
    for (LONG i = 0; i < 6; ++i) {
        // The number 0 is a placeholder, since ReadSettings assigns the number passed last. Here
        // that equals the stored ID, so the successor's number comes back unshifted.
        CMirellJobTimeLapseScan lapse(0);
        LONG next = 0;
        ASSERT_TRUE(lapse.ReadSettings(read.GetLapse(i), Folder(), next, i + 1)) << i;
        EXPECT_EQ(next, i == 0 ? 2 : -1);
        EXPECT_EQ(lapse.IsDefined(), i == 0);
        EXPECT_EQ(lapse.GetBleach(), values[i].bleach);
        EXPECT_EQ(lapse.GetPreBleachDialog(), values[i].preBleach);
        EXPECT_EQ(lapse.GetInputTrigger(), values[i].in);
        EXPECT_EQ(lapse.GetOutputTrigger(), values[i].out);
        double pause = -1.0;
        ETUnit unit = eHour;
        lapse.GetPause(pause, unit);
        EXPECT_DOUBLE_EQ(pause, values[i].pause);
        EXPECT_EQ(unit, values[i].unit);
    }
    // The index counts from 0, so 6 is one past the last lapse and gives an element without a
    // node.
    EXPECT_FALSE(read.GetLapse(6).HasValidNode());
    EXPECT_TRUE(boxes.Shown().empty());
}

CXML_DOMNode LapseElement(CTimeLapseSettingsFile& file,
                          const std::vector<std::pair<const char16_t*, const char16_t*>>& attributes) {
    // The element is appended to the caller's file, so repeated calls in one test add further
    // lapses to the same list.
    CXML_DOMNode element = file.AppendLapse();
    for (const auto& [name, value] : attributes)
        element.SetAttribute(CVeskString(name), CVeskString(value));
    return element;
}

// A complete lapse for the reading tests. IPSName has to stay last, because the test of refused
// names replaces the last pair. The unit is misspelt by its case, "esecond", and so matches none.
const std::vector<std::pair<const char16_t*, const char16_t*>> kLapse = {
    {u"ID", u"7"},           {u"Defined", u"0"},     {u"Bleach", u"0"},     {u"BleachDlg", u"1"},
    {u"PreBleachDlg", u"0"}, {u"Continue", u"9"},    {u"LapsePause", u"3"}, {u"LapseUnit", u"esecond"},
    {u"InTrigger", u"-1"},   {u"OutTrigger", u"-1"}, {u"IPSName", u"x"}};

TEST_F(TimeLapseSettingsFileTest, ALapseTakesTheGivenNumberAndShiftsItsContinueAndAnOddUnitIsMilliseconds) {
    CMirellJobChangeSettings settings(-1);
    settings.Capture();
    // IPSName is "x", and ReadSettings answers true only while that file exists, even though the
    // lapse is marked as not defined.
    ASSERT_TRUE(settings.SaveToFile(PathOf("x")));
    CTimeLapseSettingsFile file;
    CMirellJobTimeLapseScan lapse(0);
    LONG next = 0;
    EXPECT_TRUE(lapse.ReadSettings(LapseElement(file, kLapse), Folder(), next, 12));
    EXPECT_EQ(lapse.GetNumber(), 12);
    // The successor moves by as much as the lapse itself: stored as 7 and read as 12 is a shift of
    // 5, which turns 9 into 14.
    EXPECT_EQ(next, 14);
    double pause = 0.0;
    ETUnit unit = eHour;
    lapse.GetPause(pause, unit);
    // The unit falls back to milliseconds while the number 3 is kept as it stands.
    EXPECT_EQ(unit, eMillisecond);
    EXPECT_DOUBLE_EQ(pause, 3.0);

    // A settings file that is not there, or a missing attribute, reads what is there and answers false.
    std::filesystem::remove(Root() / "x");
    EXPECT_FALSE(lapse.ReadSettings(LapseElement(file, kLapse), Folder(), next, 12));
    CXML_DOMNode partial = file.AppendLapse();
    partial.SetAttribute(CVeskString(u"ID"), CVeskString(u"1"));
    partial.SetAttribute(CVeskString(u"Continue"), CVeskString(u"-1"));
    EXPECT_FALSE(lapse.ReadSettings(partial, Folder(), next, 3));
    // The value -1 means no successor and is not shifted, although the lapse moves from 1 to 3.
    EXPECT_EQ(next, -1);
}

TEST_F(TimeLapseSettingsFileTest, SettingsNamesOutsideTheFolderAreRefused) {
    CTimeLapseSettingsFile file;
    // The names climb out directly, by way of a subfolder, with a backslash, or by an absolute
    // path.
    for (const char16_t* name : {u"../x", u"a/../../x", u"..\\x", u"/etc/passwd", u""}) {
        auto attributes = kLapse;
        attributes.back().second = name;
        CMirellJobTimeLapseScan lapse(0);
        LONG next = 0;
        EXPECT_FALSE(lapse.ReadSettings(LapseElement(file, attributes), Folder(), next, 1));
        // Starts with text to show that a refusal clears the path and does not leave an old one to
        // be used by mistake.
        CString path = L"unchanged";
        EXPECT_FALSE(ResolveInSettingsFolder(Folder(), CString(CVeskString(name).ToWide().c_str()), path));
        EXPECT_TRUE(path.IsEmpty());
    }
    CString path;
    // A subfolder is allowed, and the file need not exist: the test creates none.
    EXPECT_TRUE(ResolveInSettingsFolder(Folder(), L"sub/lapse.ips", path));
    EXPECT_EQ(path, PathOf("sub/lapse.ips"));
    // A list naming a bleach file outside its folder gives none.
    file.WriteList(L"../bleach.xml", 0);
    EXPECT_FALSE(file.GetBleachPointsFile(Folder(), path));
}

TEST_F(TimeLapseSettingsFileTest, AFileOfAnotherKindOrNoneLoadsAsANewList) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load. Its Entries value of 3 must not carry over into the new list, which counts 0.
    std::ofstream(Root() / "other.xml") << "<?xml version=\"1.0\"?><BleachPointList Entries=\"3\"/>";
    for (const char* name : {"other.xml", "missing.xml"}) {
        CTimeLapseSettingsFile file;
        EXPECT_FALSE(file.Load(PathOf(name))) << name;
        EXPECT_EQ(file.GetRoot().GetName(), CVeskString(u"TimeLapseSettingsList"));
        EXPECT_EQ(file.GetEntries(), 0);
    }
}

} // namespace
