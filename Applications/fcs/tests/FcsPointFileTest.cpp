/*
 * Exercises the point file in both directions: points are written, saved, loaded and read back,
 * then hand-made files are given to it that it must turn down. The two stages refuse different
 * things: Load judges the path, the size, the root and the number of points, while ReadPoints
 * judges the single children and still hands out what it collected. The last test checks the
 * viewer list and the point text in memory.
 */
#include "Applications/fcs/FcsPointFile.h"

#include "platform/testing/FileText.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using FcsPoints::CSBleachPointList;
using FcsPoints::SBleachPoint;

SBleachPoint Point(int index, double x, int frame) {
    SBleachPoint point{x, 0.25, x + 0.01, 0.26, 12.5, -3.75, frame, index, CString()};
    point.name.Format(L"P%d", index);
    return point;
}

class FcsPointFileTest : public platform::testing::HermeticTest {
protected:
    CString PathOf(const char* name) const { return CString((Root() / name).wstring().c_str()); }
    void WriteText(const char* name, const std::string& text) const {
        platform::testing::WriteFileText(Root() / name, text);
    }
};

TEST_F(FcsPointFileTest, AWrittenListLoadsBackEqualAfterTheHeaderAndInOrder) {
    const CSBleachPointList points{Point(1, 0.125, 1), Point(2, 0.7, 3)};
    CFcsPointFile file;
    for (const SBleachPoint& point : points)
        file.WritePoint(point);
    ASSERT_TRUE(file.Save(PathOf("pts.XML")));

    const std::string text = platform::testing::ReadFileText(Root() / "pts.XML");
    const size_t instruction = text.find("<?xml version=\"1.0\"?>");
    const size_t comments[] = {text.find("<!--Quorvel Software (Quorvel)-->"), text.find("<!--Varnok-->"),
                               text.find("<!--FCS measurement points-->")};
    const size_t root = text.find("<FCSBleachPointList>");
    const size_t first = text.find("name=\"P1\"");
    const size_t second = text.find("name=\"P2\"");
    // find answers npos, the largest size_t, for a missing text. Without these asserts a missing
    // comment could pass a "less than" check as if it stood further down.
    ASSERT_NE(instruction, std::string::npos);
    for (size_t comment : comments)
        ASSERT_NE(comment, std::string::npos);
    EXPECT_LT(instruction, comments[0]);
    EXPECT_LT(comments[0], comments[1]);
    EXPECT_LT(comments[1], comments[2]);
    EXPECT_LT(comments[2], root);
    EXPECT_LT(root, first);
    EXPECT_LT(first, second);

    CFcsPointFile loaded;
    ASSERT_TRUE(loaded.Load(PathOf("pts.XML")));
    CSBleachPointList read;
    EXPECT_TRUE(loaded.ReadPoints(read));
    EXPECT_EQ(read, points);
}

TEST_F(FcsPointFileTest, FilesThatAreNoPointFilesAreRefused) {
    const std::string point = "<Point name=\"P1\" x=\"0.5\" y=\"0.5\" xv=\"0.5\" yv=\"0.5\" z=\"0\" "
                              "durationTime=\"1\" frame=\"1\" index=\"1\"/>";
    std::string manyPoints;
    // The <= makes one point more than the limit. At 95 bytes a point, 10 001 of them stay under 1
    // MB, so it is the count and not the file size that leads to the refusal.
    for (int i = 0; i <= CFcsPointFile::kMaxPoints; ++i)
        manyPoints += point;
    struct SCase {
        const char* what;
        std::string text;
    };
    const SCase cases[] = {
        {"a foreign root", "<?xml version=\"1.0\"?><BleachPointList>" + point + "</BleachPointList>"},
        {"no XML", "not a point file"},
        {"more than 10 000 points", "<FCSBleachPointList>" + manyPoints + "</FCSBleachPointList>"},
    };
    for (const SCase& c : cases) {
        WriteText("bad.xml", c.text);
        CFcsPointFile file;
        EXPECT_FALSE(file.Load(PathOf("bad.xml"))) << c.what;
        CSBleachPointList read;
        // The document is an empty point file again.
        EXPECT_TRUE(file.ReadPoints(read)) << c.what;
        EXPECT_TRUE(read.empty()) << c.what;
    }
    CFcsPointFile file;
    // A relative path is refused, and so is an absolute one with no file behind it.
    EXPECT_FALSE(file.Load(L"relative/pts.XML"));
    EXPECT_FALSE(file.Load(PathOf("missing.XML")));

    // A file above 10 MB is not parsed at all.
    {
        // The inner scope closes the stream, so that the whole text is on disk before Load looks
        // at it.
        std::ofstream big(Root() / "big.xml");
        big << "<FCSBleachPointList>";
        // The spaces alone reach the limit and the two tags push the file past it. The XML is well
        // formed with an empty list, so only its size can be the reason for the refusal.
        big << std::string(CFcsPointFile::kMaxFileBytes, ' ');
        big << "</FCSBleachPointList>";
    }
    EXPECT_FALSE(file.Load(PathOf("big.xml")));
}

TEST_F(FcsPointFileTest, AMissingAttributeOrACommentChildMakesTheReadFailButHandsOutWhatWasRead) {
    const std::string good = "<Point name=\"P1\" x=\"0.5\" y=\"0.5\" xv=\"0.5\" yv=\"0.5\" z=\"0\" "
                             "durationTime=\"1\" frame=\"1\" index=\"1\"/>";
    struct SCase {
        const char* what;
        std::string children;
        size_t read;
    };
    // The flawed child still yields an entry: a point without a frame or with an unreadable x is
    // counted, and so is the comment, which is why one good point plus a comment gives 2.
    const SCase cases[] = {
        {"no frame",
         good + "<Point name=\"P2\" x=\"0.5\" y=\"0.5\" xv=\"0.5\" yv=\"0.5\" z=\"0\" "
                "durationTime=\"1\" index=\"2\"/>",
         2},
        {"x not a number",
         "<Point name=\"P2\" x=\"left\" y=\"0.5\" xv=\"0.5\" yv=\"0.5\" z=\"0\" "
         "durationTime=\"1\" frame=\"1\" index=\"2\"/>",
         1},
        {"a comment child", good + "<!--a note-->", 2},
    };
    for (const SCase& c : cases) {
        WriteText("points.xml", "<FCSBleachPointList>" + c.children + "</FCSBleachPointList>");
        CFcsPointFile file;
        // Load accepts these files, since the root is right; the flaw only comes out in
        // ReadPoints.
        ASSERT_TRUE(file.Load(PathOf("points.xml"))) << c.what;
        CSBleachPointList read;
        EXPECT_FALSE(file.ReadPoints(read)) << c.what;
        EXPECT_EQ(read.size(), c.read) << c.what;
    }
}

TEST(FcsPointsTest, TheViewerListHoldsThePointsOfTheFrameOrAllForFrameZero) {
    const CSBleachPointList points{Point(1, 0.1, 1), Point(2, 0.2, 2), Point(3, 0.3, 2)};
    const FcsPoints::CViewerPointList second = FcsPoints::ViewerPoints(points, 2);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(std::get<0>(second[0]), CString(L"P2"));
    // The second entry is P3, built with x = 0.3, so 0.31 shows that the tuple carries the shifted
    // x and not the plain one. The sum is computed, hence the comparison with a tolerance.
    EXPECT_DOUBLE_EQ(std::get<1>(second[1]), 0.31);
    EXPECT_EQ(FcsPoints::ViewerPoints(points, 0).size(), 3u);
    EXPECT_EQ(FcsPoints::PointText(points[2]), CString(L"P3, frame 2"));
}

} // namespace
