/*
 * Exercises the calibration list through its public calls: lookup and replacement by zoom,
 * equality, reset, clear, assign, and the XML round trip. The helpers build a list from literal
 * entries and compare entries field by field with exact equality, so a rounding error of one bit
 * fails a test. The list holds two separate things, the entries and one Z factor, and many checks
 * are about which of them an operation touches. The file tests write below Root() and then check
 * what a good, sparse or unusable file does to a list that already has content.
 */
#include "automation/core/HighLevelXYZCalibList.h"

#include "automation/core/XmlFileFrame.h"
#include "platform/testing/CommaLocale.h"
#include "platform/testing/FileText.h"
#include "platform/testing/HermeticTest.h"
#include "store/base/XML_DOMDocument.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::ReadFileText;
using platform::testing::WriteFileText;

using HighLevelXYZCalibListTest = platform::testing::HermeticTest;
using Entry = SHighLevelXYZCalibFactors;

// Entries go in one by one through Add, which keeps their order and accepts a zoom that is already
// present.
CHighLevelXYZCalibList List(std::initializer_list<Entry> entries, double zFactor = 1.0) {
    CHighLevelXYZCalibList list;
    for (const Entry& entry : entries)
        list.Add(entry);
    list.SetZFactor(zFactor);
    return list;
}

std::vector<double> Zooms(const CHighLevelXYZCalibList& list) {
    std::vector<double> zooms;
    for (const Entry& entry : list.GetEntries())
        zooms.push_back(entry.m_dZoom);
    return zooms;
}

void ExpectEntry(const Entry& entry, double zoom, double x, double y) {
    EXPECT_EQ(entry.m_dZoom, zoom);
    EXPECT_EQ(entry.m_dXFactor, x);
    EXPECT_EQ(entry.m_dYFactor, y);
}

TEST_F(HighLevelXYZCalibListTest, FactorsOfAZoomAreTheFirstEntryOfItOrUncalibrated) {
    CHighLevelXYZCalibList list = List({{1.0, 1.1, 0.9}, {2.0, 1.2, 0.8}, {2.0, 5.0, 5.0}});
    Entry factors;
    list.GetFactors(2.0, factors);
    ExpectEntry(factors, 2.0, 1.2, 0.8);
    // A zoom that is not listed still fills the result: the asked zoom with both factors 1.0, so
    // callers need no separate not-found case.
    list.GetFactors(3.5, factors);
    ExpectEntry(factors, 3.5, 1.0, 1.0);
    // The sum differs from 1.0 by a few units in the last place, and that is enough to miss the
    // entry: zooms match exactly, with no tolerance.
    list.GetFactors(1.0 + 1e-15, factors);
    ExpectEntry(factors, 1.0 + 1e-15, 1.0, 1.0);

    // Only the first entry with zoom 2.0 is replaced; the duplicate at index 2 keeps its 5.0
    // factors.
    EXPECT_TRUE(list.SetFactors({2.0, 3.0, 4.0}));
    list.GetFactors(2.0, factors);
    ExpectEntry(factors, 2.0, 3.0, 4.0);
    ExpectEntry(list.GetEntries().at(2), 2.0, 5.0, 5.0);

    const CHighLevelXYZCalibList before = list;
    // Setting factors for an unknown zoom is refused and does not append an entry.
    EXPECT_FALSE(list.SetFactors({4.0, 7.0, 7.0}));
    ASSERT_EQ(list.GetEntries().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        ExpectEntry(list.GetEntries()[i], before.GetEntries()[i].m_dZoom, before.GetEntries()[i].m_dXFactor,
                    before.GetEntries()[i].m_dYFactor);
}

TEST_F(HighLevelXYZCalibListTest, ListsAreEqualWhenTheirZoomStepsAre) {
    const CHighLevelXYZCalibList base = List({{1.0, 1.0, 1.0}, {2.0, 1.0, 1.0}}, 1.0);
    struct Case {
        CHighLevelXYZCalibList other;
        bool equal;
    };
    // The first case differs in every X, Y and Z factor and is still equal, because only the zooms
    // count, in number, value and order.
    for (const Case& c :
         {Case{List({{1.0, 1.5, 0.5}, {2.0, 0.7, 1.3}}, 3.0), true}, Case{List({{1.0, 1.0, 1.0}}), false},
          Case{List({{1.0, 1.0, 1.0}, {2.0, 1.0, 1.0}, {4.0, 1.0, 1.0}}), false},
          Case{List({{1.0, 1.0, 1.0}, {2.5, 1.0, 1.0}}), false},
          Case{List({{2.0, 1.0, 1.0}, {1.0, 1.0, 1.0}}), false}, Case{List({}), false}}) {
        EXPECT_EQ(base == c.other, c.equal) << c.other.GetEntries().size();
        // Asked both ways round, since a comparison that walks just one list would accept the
        // three-step list whose first two zooms match.
        EXPECT_EQ(c.other == base, c.equal) << c.other.GetEntries().size();
    }
    EXPECT_TRUE(List({}) == List({}, 2.0));
}

TEST_F(HighLevelXYZCalibListTest, ResetClearAndAssignKeepWhatTheyShould) {
    CHighLevelXYZCalibList list = List({{1.0, 1.1, 0.9}, {2.0, 1.2, 0.8}}, 1.05);
    // The return value is the number of entries reset; zooms and the Z factor stay.
    EXPECT_EQ(list.ResetFactors(), 2);
    ExpectEntry(list.GetEntries().at(0), 1.0, 1.0, 1.0);
    ExpectEntry(list.GetEntries().at(1), 2.0, 1.0, 1.0);
    EXPECT_EQ(list.GetZFactor(), 1.05);

    list.Clear();
    EXPECT_TRUE(list.GetEntries().empty());
    EXPECT_EQ(list.GetZFactor(), 1.05);
    EXPECT_EQ(list.ResetFactors(), 0);

    const CHighLevelXYZCalibList other = List({{8.0, 2.0, 3.0}}, 0.5);
    // Unlike Clear, Assign takes over the Z factor as well, here 0.5 in place of 1.05.
    EXPECT_EQ(&list.Assign(other), &list);
    ASSERT_EQ(list.GetEntries().size(), 1u);
    ExpectEntry(list.GetEntries()[0], 8.0, 2.0, 3.0);
    EXPECT_EQ(list.GetZFactor(), 0.5);
}

TEST_F(HighLevelXYZCalibListTest, AFileSavedAndLoadedGivesTheSameNumbersWhateverTheLocale) {
    platform::testing::ScopedCommaLocale comma(Root());
    // Values that short formatting would spoil: 0.1 + 0.2 is 0.30000000000000004 and needs 17
    // significant digits, and 1e-300 needs an exponent.
    const CHighLevelXYZCalibList saved =
        List({{1.0, 0.1 + 0.2, 1.0 / 3.0}, {2.5, 1e-300, 123456.789}}, 0.987654321);
    const std::filesystem::path path = Root() / "calib.xml";
    ASSERT_TRUE(saved.SaveToFile(CString(path.c_str())));

    const std::string text = ReadFileText(path);
    EXPECT_EQ(text.find("<?xml version=\"1.0\""), 0u);
    const size_t product = text.find("<!--Quorvel-->");
    const size_t maker = text.find("<!--Varnok-->");
    // Starting one past the previous match finds the next comment whatever its text is.
    const size_t third = text.find("<!--", maker + 1);
    const size_t root = text.find("<HighLevelXYZCalibList");
    EXPECT_LT(product, maker);
    EXPECT_LT(third, root);
    // npos is the largest size_t, so a missing root element would pass the order check above; this
    // line rules that out.
    EXPECT_NE(root, std::string::npos);
    const std::string thirdComment = text.substr(third, text.find("-->", third) - third);
    EXPECT_EQ(thirdComment.find("www"), std::string::npos);
    EXPECT_EQ(thirdComment.find("://"), std::string::npos);
    EXPECT_LT(text.find("Zoom="), text.find("XFactor="));
    EXPECT_LT(text.find("XFactor="), text.find("YFactor="));
    // The comma locale may be unavailable on the machine, and then the check would prove nothing.
    if (comma.IsActive()) {
        EXPECT_EQ(text.find(','), std::string::npos);
    }

    // Filled beforehand so that a load which appends, or leaves the old Z factor, is noticed.
    CHighLevelXYZCalibList loaded = List({{9.0, 9.0, 9.0}}, 7.0);
    ASSERT_TRUE(loaded.LoadFromFile(CString(path.c_str())));
    ASSERT_EQ(loaded.GetEntries().size(), 2u);
    for (size_t i = 0; i < 2; ++i)
        ExpectEntry(loaded.GetEntries()[i], saved.GetEntries()[i].m_dZoom, saved.GetEntries()[i].m_dXFactor,
                    saved.GetEntries()[i].m_dYFactor);
    EXPECT_EQ(loaded.GetZFactor(), saved.GetZFactor());
}

TEST_F(HighLevelXYZCalibListTest, ReadingFillsWhatIsMissingWithDefaults) {
    const std::filesystem::path path = Root() / "sparse.xml";
    WriteFileText(path, "<?xml version=\"1.0\"?>\n<HighLevelXYZCalibList>"
                        "<HighLevelXYZCalibFactors XFactor=\"1.5\"/>"
                        "<Other Zoom=\"3\"/>"
                        "<HighLevelXYZCalibFactors Zoom=\"4\" YFactor=\"x\"/>"
                        "</HighLevelXYZCalibList>");
    CHighLevelXYZCalibList list = List({{1.0, 2.0, 2.0}}, 1.25);
    ASSERT_TRUE(list.LoadFromFile(CString(path.c_str())));
    // A missing Zoom reads as 0.0, a missing or unreadable factor as 1.0, and the element named
    // Other is skipped.
    ASSERT_EQ(Zooms(list), (std::vector<double>{0.0, 4.0}));
    ExpectEntry(list.GetEntries()[0], 0.0, 1.5, 1.0);
    ExpectEntry(list.GetEntries()[1], 4.0, 1.0, 1.0);
    // The file gives no Z factor, so the list keeps the one it had.
    EXPECT_EQ(list.GetZFactor(), 1.25);

    // An element of another name empties the list.
    list.ReadFromXML(NewXmlElement(u"XYZStagePointDefinitionList"));
    EXPECT_TRUE(list.GetEntries().empty());
    EXPECT_EQ(list.GetZFactor(), 1.25);
    // Filled again so that the null node below has something to empty.
    list.Add({1.0, 1.0, 1.0});
    list.ReadFromXML(KetraVessamo::CXML_DOMNode());
    EXPECT_TRUE(list.GetEntries().empty());
}

TEST_F(HighLevelXYZCalibListTest, AFileThatIsNoCalibrationListLeavesTheListAsItWas) {
    const std::filesystem::path otherRoot = Root() / "other.xml";
    WriteFileText(otherRoot, "<?xml version=\"1.0\"?><XYZStagePointDefinitionList/>");
    const std::filesystem::path broken = Root() / "broken.xml";
    WriteFileText(broken, "<HighLevelXYZCalibList><HighLevelXYZCalibFactors");
    CHighLevelXYZCalibList list = List({{1.0, 1.1, 1.2}}, 0.9);
    // Wrong root, malformed text and no file at all: LoadFromFile has to reject each before it
    // touches the list, whereas ReadFromXML empties the list on a wrong element.
    for (const std::filesystem::path& path : {otherRoot, broken, Root() / "missing.xml"}) {
        EXPECT_FALSE(list.LoadFromFile(CString(path.c_str()))) << path;
        ASSERT_EQ(list.GetEntries().size(), 1u) << path;
        ExpectEntry(list.GetEntries()[0], 1.0, 1.1, 1.2);
        EXPECT_EQ(list.GetZFactor(), 0.9);
    }
    EXPECT_FALSE(list.SaveToFile(CString((Root() / "no" / "such" / "folder.xml").c_str())));
}

} // namespace
