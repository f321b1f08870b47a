/*
 * Checks how an ROI keeps attachments as XML elements keyed by name and application, and how the
 * slice position and laser line types convert to and from such elements. SetAttachment takes a
 * filled object, while GetAttachment fills one whose name and application select the element, so
 * tests read into a probe that starts with a different value. CNamedValue serves as a minimal
 * attachment for the key rules, and Names reveals the order of the stored list.
 */
#include "platform/testing/HermeticTest.h"
#include "roi/core/ROI.h"
#include "roi/core/ROIAttachmentLaserLines.h"
#include "roi/core/ROIAttachmentSlicePositions.h"
#include "store/base/XML_DOMDocument.h"

#include <gtest/gtest.h>

namespace {

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;

// An attachment of any name and application, holding one value.
class CNamedValue : public KetraVessamo::CVeskAttachment {
public:
    CNamedValue(CVeskString name, CVeskString application, int32_t value)
        : m_name(std::move(name)), m_application(std::move(application)), m_value(value) {}
    CVeskString GetName() const override { return m_name; }
    CVeskString GetApplication() const override { return m_application; }
    CXML_DOMNode ToXML() const override {
        CXML_DOMNode node = CreateAttachmentNode();
        node.SetAttribute(u"Value", m_value);
        return node;
    }
    bool FromXML(const CXML_DOMNode& node) override {
        // The attribute is read after the node check succeeds, so a refused node leaves m_value as
        // it was.
        return CheckAttachmentNode(node) && node.GetAttribute(u"Value", m_value);
    }
    int32_t Value() const { return m_value; }

private:
    CVeskString m_name, m_application;
    int32_t m_value;
};

// Lists the names in the order of the child nodes, which lets a test see duplicates and moved
// elements as well as missing ones.
std::vector<CVeskString> Names(const CROI& roi) {
    std::vector<CVeskString> names;
    const CXML_DOMNode& list = roi.GetAttachmentList();
    for (int i = 0; i < list.GetNumberOfChildNodes(); ++i) {
        CVeskString name;
        list.GetChildNode(i).GetAttribute(u"Name", name);
        names.push_back(name);
    }
    return names;
}

class ROIAttachmentTest : public platform::testing::HermeticTest {};

TEST_F(ROIAttachmentTest, OneNameUnderTwoApplicationsStaysTwoAttachments) {
    CROI roi;
    ASSERT_TRUE(roi.SetAttachment(CNamedValue(u"GAIN", u"Quorvel", 1), false));
    ASSERT_TRUE(roi.SetAttachment(CNamedValue(u"GAIN", u"Other", 2), false));
    // The zeros would show up if a read reported success without filling the object.
    CNamedValue ours(u"GAIN", u"Quorvel", 0), theirs(u"GAIN", u"Other", 0);
    ASSERT_TRUE(roi.GetAttachment(ours));
    ASSERT_TRUE(roi.GetAttachment(theirs));
    EXPECT_EQ(ours.Value(), 1);
    EXPECT_EQ(theirs.Value(), 2);
    EXPECT_FALSE(roi.HasAttachment(u"GAIN", u"Third"));
    // An empty name is refused for writing, even with replacement allowed, and for reading.
    CNamedValue unnamed(u"", u"Quorvel", 0);
    EXPECT_FALSE(roi.SetAttachment(unnamed, true));
    EXPECT_FALSE(roi.GetAttachment(unnamed));
}

TEST_F(ROIAttachmentTest, OnlyAReplaceOverwritesAndItMovesTheElementToTheEnd) {
    CROI roi;
    roi.SetAttachment(CNamedValue(u"A", u"Quorvel", 1), false);
    roi.SetAttachment(CNamedValue(u"B", u"Quorvel", 2), false);
    EXPECT_FALSE(roi.SetAttachment(CNamedValue(u"A", u"Quorvel", 3), false));
    ASSERT_TRUE(roi.SetAttachment(CNamedValue(u"A", u"Quorvel", 4), true));
    // The second replacement finds A already last, and still leaves one A behind B with the newest
    // value.
    ASSERT_TRUE(roi.SetAttachment(CNamedValue(u"A", u"Quorvel", 5), true));
    EXPECT_EQ(Names(roi), (std::vector<CVeskString>{u"B", u"A"}));
    CNamedValue read(u"A", u"Quorvel", 0);
    ASSERT_TRUE(roi.GetAttachment(read));
    EXPECT_EQ(read.Value(), 5);
}

TEST_F(ROIAttachmentTest, RemovingAnApplicationsAttachmentsVisitsEveryOneOfThem) {
    CROI roi;
    // A, B and C are neighbours, so a loop that removed one and then stepped forward would miss
    // the next. F belongs to another application and has to stay.
    roi.SetAttachment(CNamedValue(u"A", u"Quorvel", 1), false);
    roi.SetAttachment(CNamedValue(u"B", u"Quorvel", 1), false);
    roi.SetAttachment(CNamedValue(u"C", u"Quorvel", 1), false);
    roi.SetAttachment(CNamedValue(u"F", u"Other", 1), false);
    EXPECT_TRUE(roi.RemoveAttachments(u"Quorvel"));
    EXPECT_EQ(Names(roi), (std::vector<CVeskString>{u"F"}));
}

TEST_F(ROIAttachmentTest, SlicePositionsReadTheirValuesAndSkipOtherChildren) {
    KetraVessamo::CXML_DOMDocument document;
    // The Other element is skipped although it has a coordinate, and the slice position without
    // one counts as 0.0.
    ASSERT_TRUE(
        document.LoadXML(u"<Attachment Name=\"SLICE_POSITIONS\" Application=\"Quorvel\">"
                         u"<SLICE_POSITION Coordinate=\"1.5\"/><Other Coordinate=\"9\"/><SLICE_POSITION/>"
                         u"</Attachment>"));
    CROIAttachmentSlicePositions positions;
    ASSERT_TRUE(positions.FromXML(document.GetRootElementNode()));
    EXPECT_EQ(static_cast<const std::vector<double>&>(positions), (std::vector<double>{1.5, 0.0}));

    CROI roi;
    ASSERT_TRUE(roi.SetAttachment(positions, false));
    CROIAttachmentSlicePositions again;
    // The -1 stays in front of the values read, so a caller who wants just the stored ones must
    // start with an empty object.
    again.push_back(-1);
    ASSERT_TRUE(roi.GetAttachment(again));
    EXPECT_EQ(static_cast<const std::vector<double>&>(again), (std::vector<double>{-1, 1.5, 0.0}))
        << "appends";

    ASSERT_TRUE(document.LoadXML(u"<Attachment Name=\"SLICE_POSITIONS\" Application=\"Other\"/>"));
    EXPECT_FALSE(CROIAttachmentSlicePositions().FromXML(document.GetRootElementNode()));
}

TEST_F(ROIAttachmentTest, LaserLinesAreWrittenInAscendingWavelength) {
    CROIAttachmentAOTF lines;
    lines[633] = 12;
    lines[488] = 40;
    const CXML_DOMNode node = lines.ToXML();
    ASSERT_EQ(node.GetNumberOfChildNodes(), 2);
    std::vector<std::pair<int32_t, int32_t>> written;
    for (int i = 0; i < node.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode child = node.GetChildNode(i);
        EXPECT_EQ(child.GetName(), CVeskString(u"LASER_LINE"));
        int32_t wavelength = 0;
        int32_t intensity = 0;
        EXPECT_TRUE(child.GetAttribute(u"Wavelength", wavelength));
        EXPECT_TRUE(child.GetAttribute(u"Intensity", intensity));
        written.emplace_back(wavelength, intensity);
    }
    const std::vector<std::pair<int32_t, int32_t>> expected{{488, 40}, {633, 12}};
    EXPECT_EQ(written, expected);
    // Without lines the element is still made, with no children.
    EXPECT_EQ(CROIAttachmentWelvar().ToXML().GetNumberOfChildNodes(), 0);
}

TEST_F(ROIAttachmentTest, ClearedLaserLinesAreStillWrittenEachWithIntensityZero) {
    CROIAttachmentWelvar lines;
    lines[488] = 100;
    lines[543] = 0;
    lines[633] = 7;
    // Clearing sets each intensity to 0 and keeps the wavelengths, so three entries and three
    // elements remain.
    lines.ClearIntensities();
    const CXML_DOMNode node = lines.ToXML();
    ASSERT_EQ(node.GetNumberOfChildNodes(), 3);
    for (int i = 0; i < node.GetNumberOfChildNodes(); ++i) {
        // Starting at -1 tells a stored 0 from an attribute that was not read.
        int32_t intensity = -1;
        EXPECT_TRUE(node.GetChildNode(i).GetAttribute(u"Intensity", intensity));
        EXPECT_EQ(intensity, 0);
    }
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(ROIAttachmentTest, ReadingLaserLinesOverwritesTheirEntriesAndKeepsTheOthers) {
    KetraVessamo::CXML_DOMDocument document;
    ASSERT_TRUE(document.LoadXML(u"<Attachment Name=\"AOTF_SETTING\" Application=\"Quorvel\">"
                                 u"<LASER_LINE Wavelength=\"488\" Intensity=\"40\"/><Other Wavelength=\"1\"/>"
                                 u"<LASER_LINE Wavelength=\"561\"/><LASER_LINE/></Attachment>"));
    CROIAttachmentAOTF lines;
    lines[488] = 5;
    lines[633] = 12;
    ASSERT_TRUE(lines.FromXML(document.GetRootElementNode()));
    using CLaserMap = std::map<int32_t, int32_t>;
    // 488 is overwritten, 633 is not in the XML and stays, and 561 has no intensity and gets 0.
    // The line with neither attribute yields the entry {0, 0}, and the Other element adds nothing
    // for wavelength 1.
    const CLaserMap expected{{0, 0}, {488, 40}, {561, 0}, {633, 12}};
    const CLaserMap& read = lines;
    EXPECT_EQ(read, expected);

    // Another attachment's element is refused and changes nothing.
    CROIAttachmentChaserAOTF chaser;
    chaser[488] = 3;
    EXPECT_FALSE(chaser.FromXML(document.GetRootElementNode()));
    EXPECT_EQ(chaser.ValueOf(488), 3);
}

} // namespace
