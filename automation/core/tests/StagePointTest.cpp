/*
 * Saves stage point lists as XML, loads them again and checks which contents survive. A complete
 * list has to come back equal except for its extra values, which are not written. Sparse or
 * unusable attributes fall back to the defaults of a new point without failing the load. A file
 * that cannot be read as such a list makes the load fail and leaves the present list untouched.
 */
#include "automation/core/StagePoint.h"

#include "platform/testing/FileText.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

using platform::testing::ReadFileText;
using platform::testing::WriteFileText;

using StagePointTest = platform::testing::HermeticTest;

// Gives the fields values of their own, mostly unlike the defaults, so that a field lost or
// swapped on the way through the file shows up. The two parameters let a test make points that
// differ in one place.
SStagePoint Point(LONG x, double waitTime) {
    SStagePoint point;
    point.PosX = x;
    point.PosY = -2000000;
    point.PosZ = 17;
    point.PosZNonStage = 2048;
    point.ZMode = 2;
    point.Begin = 100;
    point.End = 900;
    point.Sections = 33;
    point.StepSize = 0.123456789012345;
    point.ValidStack = true;
    point.CycleCount = 4;
    point.CycleTime = 1.5e-3;
    point.WaitTime = waitTime;
    return point;
}

TEST_F(StagePointTest, AListSavedAndLoadedComesBackEqualWithoutItsExtraValues) {
    CStagePointList saved;
    saved.push_back(Point(1, 0.0));
    saved.push_back(Point(-5, 2.25));
    // Extra values take part in the comparison of points but are not saved, so they are cleared on
    // the saved list before the two lists are compared.
    saved.back().ExtraValues = {7, 8};
    const std::filesystem::path path = Root() / "points.xml";
    ASSERT_TRUE(saved.SaveToFile(CString(path.c_str())));

    const std::string text = ReadFileText(path);
    const size_t declaration = text.find("<?xml version=\"1.0\"");
    const size_t product = text.find("<!--Quorvel-->");
    const size_t maker = text.find("<!--Varnok-->");
    const size_t root = text.find("<XYZStagePointDefinitionList>");
    EXPECT_EQ(declaration, 0u);
    EXPECT_LT(product, maker);
    EXPECT_LT(maker, root);
    // find gives npos, the largest size_t, for a missing text, so the two order checks above would
    // also pass without a root element. This check rules that out.
    EXPECT_NE(root, std::string::npos);
    const size_t posX = text.find("PosX=");
    const size_t wait = text.find("WaitTime=");
    const size_t valid = text.find("ValidStack=");
    EXPECT_LT(posX, wait);
    EXPECT_LT(wait, valid);

    CStagePointList loaded;
    // A point already in the list shows that loading replaces the contents: appending would give
    // three points, not two.
    loaded.push_back(Point(99, 9));
    ASSERT_TRUE(loaded.LoadFromFile(CString(path.c_str())));
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded.GetAt(0), saved.GetAt(0));
    EXPECT_TRUE(loaded.GetAt(1).ExtraValues.empty());
    saved.back().ExtraValues.clear();
    EXPECT_EQ(loaded, saved);
    EXPECT_THROW(loaded.GetAt(2), std::invalid_argument);
}

TEST_F(StagePointTest, PointsThatDifferOnlyInWaitTimeDiffer) {
    EXPECT_FALSE(Point(1, 1.0) == Point(1, 1.5));
    SStagePoint withExtras = Point(1, 1.0);
    withExtras.ExtraValues = {1};
    EXPECT_FALSE(withExtras == Point(1, 1.0));
}

TEST_F(StagePointTest, MissingOrMalformedAttributesKeepTheirDefaults) {
    const std::filesystem::path path = Root() / "sparse.xml";
    // PosY is no number and becomes 0, ValidStack counts as true for 1 but not for 2, and the
    // element with another name is skipped, which leaves two points.
    WriteFileText(path, "<?xml version=\"1.0\"?>\n<XYZStagePointDefinitionList>"
                        "<XYZStagePointDefinition PosX=\"12\" PosY=\"x7\" ValidStack=\"2\"/>"
                        "<Other PosX=\"3\"/>"
                        "<XYZStagePointDefinition Sections=\"5\" ValidStack=\"1\"/>"
                        "</XYZStagePointDefinitionList>");
    CStagePointList list;
    ASSERT_TRUE(list.LoadFromFile(CString(path.c_str())));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.GetAt(0).PosX, 12);
    EXPECT_EQ(list.GetAt(0).PosY, 0);
    EXPECT_EQ(list.GetAt(0).CycleCount, 1);
    EXPECT_EQ(list.GetAt(0).Sections, 1);
    EXPECT_FALSE(list.GetAt(0).ValidStack);
    EXPECT_EQ(list.GetAt(1).Sections, 5);
    EXPECT_TRUE(list.GetAt(1).ValidStack);
}

TEST_F(StagePointTest, CountsBelowOneAndTimesThatAreNoDurationKeepTheirDefaults) {
    const std::filesystem::path path = Root() / "hostile.xml";
    // The words nan and inf can be parsed as doubles, so checking for a number is not enough. The
    // first point loses all five values and equals a new one. The second shows the limits: a wait
    // of 0 and a negative step size are accepted.
    WriteFileText(path, "<?xml version=\"1.0\"?>\n<XYZStagePointDefinitionList>"
                        "<XYZStagePointDefinition Sections=\"0\" CycleCount=\"-3\" CycleTime=\"-1\" "
                        "WaitTime=\"nan\" StepSize=\"inf\"/>"
                        "<XYZStagePointDefinition Sections=\"2\" CycleCount=\"4\" CycleTime=\"1.5\" "
                        "WaitTime=\"0\" StepSize=\"-0.25\"/>"
                        "</XYZStagePointDefinitionList>");
    CStagePointList list;
    ASSERT_TRUE(list.LoadFromFile(CString(path.c_str())));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.GetAt(0), SStagePoint());
    EXPECT_EQ(list.GetAt(1).Sections, 2);
    EXPECT_EQ(list.GetAt(1).CycleCount, 4);
    EXPECT_EQ(list.GetAt(1).CycleTime, 1.5);
    EXPECT_EQ(list.GetAt(1).WaitTime, 0.0);
    EXPECT_EQ(list.GetAt(1).StepSize, -0.25);
}

TEST_F(StagePointTest, AFileThatIsNoStagePointListLeavesTheListAsItWas) {
    CStagePointList list;
    list.push_back(Point(3, 0));
    const std::filesystem::path otherRoot = Root() / "other.xml";
    WriteFileText(otherRoot, "<?xml version=\"1.0\"?><HighLevelXYZCalibList/>");
    const std::filesystem::path broken = Root() / "broken.xml";
    WriteFileText(broken, "<XYZStagePointDefinitionList><XYZStagePoint");
    // Three ways to fail: well-formed XML with another root, text that breaks off inside a tag,
    // and a file that does not exist.
    for (const std::filesystem::path& path : {otherRoot, broken, Root() / "missing.xml"}) {
        EXPECT_FALSE(list.LoadFromFile(CString(path.c_str()))) << path;
        EXPECT_EQ(list.size(), 1u) << path;
    }

    // An empty list still writes the whole frame.
    const std::filesystem::path empty = Root() / "empty.xml";
    ASSERT_TRUE(CStagePointList().SaveToFile(CString(empty.c_str())));
    ASSERT_TRUE(list.LoadFromFile(CString(empty.c_str())));
    EXPECT_TRUE(list.empty());
    // Saving does not create missing parent folders and reports false.
    EXPECT_FALSE(CStagePointList().SaveToFile(CString((Root() / "no" / "such" / "folder.xml").c_str())));
}

} // namespace
