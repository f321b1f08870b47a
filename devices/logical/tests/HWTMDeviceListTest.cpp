/*
 * Exercises the XML device list that carries replacement, double device and unlinked device
 * records. A list is filled by its Add methods or by Load, and the Read methods turn its sections
 * back into records. Even after a failed Load the document keeps a DeviceList root with its
 * sections, so reading and adding work without further checks. The Read methods answer false when
 * an attribute is missing or malformed, but they still deliver the record.
 */
#include "devices/logical/HWTMDeviceList.h"

#include "automation/core/SettingStrings.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class HWTMDeviceListTest : public platform::testing::HermeticTest {
protected:
    // The stream is a temporary and closes at the end of its statement, so the content is on disk
    // before the path is returned.
    CString Write(const std::string& name, const std::string& xml) {
        const std::filesystem::path path = Root() / name;
        std::ofstream(path) << xml;
        return CString(path.string().c_str());
    }
    // Serialises the document in memory, which lets a test check structure without saving.
    static std::string Text(const CHWTMDeviceList& list) {
        KetraVessamo::CVeskString xml;
        list.GetDocument().GetXMLAsString(xml);
        return xml.ToUtf8();
    }
};

TEST_F(HWTMDeviceListTest, WritesInstructionCommentsSectionsAndAttributesInOrder) {
    CHWTMDeviceList list;
    // One record goes into each section, so the expected text below covers the three section kinds
    // and their attribute order.
    list.AddReplacement({L"Stand", L"Old Ctrl", L"New Stand", L"New Ctrl", 1, L"Microscope"});
    list.AddDoubleDevice({L"X", 3});
    list.AddUnlinkedDevice({L"Pinhole", 1});
    const CString path = CString((Root() / "list.xml").string().c_str());
    ASSERT_TRUE(list.Save(path));

    std::ifstream in((Root() / "list.xml").string());
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::vector<std::string> inOrder = {
        "<?xml version=\"1.0\"",
        "<!--Quorvel-->",
        "<!--Varnok-->",
        "<!--https://www.example.com/-->",
        "<DeviceList>",
        "<OldDevice>",
        "<Point OldLogicName=\"Stand\" OldPhysicalName=\"Old Ctrl\" NewLogicName=\"New Stand\" "
        "NewPhysicalName=\"New Ctrl\" Interchanger=\"1\" Group=\"Microscope\"",
        "<DoubleDevice>",
        "<Point DeviceName=\"X\" Count=\"3\"",
        "<LogicalDeviceWithoutPhysicalLink>",
        "<Point DeviceName=\"Pinhole\" IsActivated=\"1\"",
    };
    // Each search starts behind the previous hit, so a piece that exists but stands too early
    // counts as missing. This checks the order and not just the presence of the pieces.
    size_t at = 0;
    for (const std::string& piece : inOrder) {
        const size_t found = xml.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece << " after offset " << at << " in\n" << xml;
        at = found + piece.size();
    }

    // A second object reads the file, so the values checked next can come from nothing but the
    // saved XML.
    CHWTMDeviceList loaded;
    ASSERT_TRUE(loaded.Load(path));
    std::vector<HWTMReplacement> replacements;
    std::vector<HWTMDoubleDevice> doubles;
    EXPECT_TRUE(loaded.ReadReplacements(replacements));
    EXPECT_TRUE(loaded.ReadDoubleDevices(doubles));
    ASSERT_EQ(replacements.size(), 1u);
    EXPECT_EQ(replacements[0].NewPhysicalName, L"New Ctrl");
    EXPECT_EQ(replacements[0].Interchanger, 1);
    ASSERT_EQ(doubles.size(), 1u);
    EXPECT_EQ(doubles[0].Count, 3);
}

TEST_F(HWTMDeviceListTest, RootOnlyLoadsAsThreeEmptySections) {
    CHWTMDeviceList list;
    ASSERT_TRUE(list.Load(Write("root.xml", "<?xml version=\"1.0\"?><DeviceList/>")));
    std::vector<HWTMReplacement> replacements;
    std::vector<HWTMDoubleDevice> doubles;
    // An empty section is no error: the answer is true and there are no records.
    EXPECT_TRUE(list.ReadReplacements(replacements));
    EXPECT_TRUE(list.ReadDoubleDevices(doubles));
    EXPECT_TRUE(replacements.empty());
    EXPECT_TRUE(doubles.empty());
    // The appended sections take points.
    list.AddUnlinkedDevice({L"Shutter", 0});
    // The point must follow directly on its section's opening tag, which shows that Load created
    // the section and that the point went into the right one.
    EXPECT_NE(Text(list).find("<LogicalDeviceWithoutPhysicalLink><Point DeviceName=\"Shutter\""),
              std::string::npos)
        << Text(list);
}

TEST_F(HWTMDeviceListTest, MissingOrMalformedAttributesLeaveTheirFieldsEmptyAndAnswerFalse) {
    struct Case {
        const char* point;
        const wchar_t* group;
        LONG interchanger;
    };
    // The first point lacks Group, which stays empty. The second has an Interchanger that is no
    // number, which becomes 0, while the Group written after it is still read: one bad attribute
    // does not end the reading of its point.
    const Case cases[] = {
        {"<Point OldLogicName=\"A\" OldPhysicalName=\"B\" NewLogicName=\"C\" NewPhysicalName=\"D\" "
         "Interchanger=\"1\"/>",
         L"", 1},
        {"<Point OldLogicName=\"A\" OldPhysicalName=\"B\" NewLogicName=\"C\" NewPhysicalName=\"D\" "
         "Interchanger=\"yes\" Group=\"Stage\"/>",
         L"Stage", 0},
    };
    for (const Case& c : cases) {
        CHWTMDeviceList list;
        ASSERT_TRUE(list.Load(Write("point.xml", std::string("<DeviceList><OldDevice>") + c.point +
                                                     "</OldDevice></DeviceList>")));
        std::vector<HWTMReplacement> records;
        // False means that some field was flawed, not that the record was dropped, as the size of
        // 1 below shows.
        EXPECT_FALSE(list.ReadReplacements(records)) << c.point;
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].OldLogicName, L"A");
        EXPECT_EQ(records[0].NewPhysicalName, L"D");
        EXPECT_EQ(records[0].Group, c.group);
        EXPECT_EQ(records[0].Interchanger, c.interchanger);
    }
}

TEST_F(HWTMDeviceListTest, AnotherRootOrAnUnreadableFileLoadsAsEmptyAndFalse) {
    // The first file is well-formed and holds a plausible point, but under another root, so its
    // content must not be taken over. The second breaks off before its closing tags, and the third
    // does not exist.
    for (const CString& path :
         {Write("other.xml", "<Other><OldDevice><Point OldLogicName=\"A\"/></OldDevice></Other>"),
          Write("broken.xml", "<DeviceList><OldDevice>"),
          CString((Root() / "missing.xml").string().c_str())}) {
        CHWTMDeviceList list;
        EXPECT_FALSE(list.Load(path));
        std::vector<HWTMReplacement> records;
        // After the failed load the list is empty but valid, so reading it succeeds.
        EXPECT_TRUE(list.ReadReplacements(records));
        EXPECT_TRUE(records.empty());
        EXPECT_NE(Text(list).find("<DeviceList>"), std::string::npos);
    }
}

TEST_F(HWTMDeviceListTest, ResetEmptiesOneSectionOrTheWholeDocument) {
    CHWTMDeviceList list;
    list.AddReplacement({L"A", L"", L"B", L"", 1, L"Stage"});
    list.AddDoubleDevice({L"X", 2});
    // Resetting a section takes it out and appends an empty one. The order of sections can
    // therefore change, and code that looks for one must go by its name and not by its position.
    list.Reset(CHWTMDeviceList::kOldDevice);
    std::vector<HWTMReplacement> replacements;
    std::vector<HWTMDoubleDevice> doubles;
    list.ReadReplacements(replacements);
    list.ReadDoubleDevices(doubles);
    EXPECT_TRUE(replacements.empty());
    EXPECT_EQ(doubles.size(), 1u);
    // The emptied section moved to the end of the root.
    EXPECT_NE(Text(list).find("<LogicalDeviceWithoutPhysicalLink/><OldDevice/></DeviceList>"),
              std::string::npos)
        << Text(list);

    list.Reset(CHWTMDeviceList::kAll);
    // The vector still holds the X record from the read above, so the empty result also shows that
    // reading replaces what was in it.
    list.ReadDoubleDevices(doubles);
    EXPECT_TRUE(doubles.empty());
    // A full reset gives a document that has its leading instruction comments again.
    EXPECT_NE(Text(list).find("<!--Quorvel-->"), std::string::npos);
}

} // namespace
