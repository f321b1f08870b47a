/*
 * Round-trips attachments and a single hardware setting record through their XML nodes and
 * compares what a fresh object reads back with what was written. Each test then hands the reader a
 * node outside the normal case: an incomplete one, one with an unknown child, one of another kind
 * or one without content. Results that later lines index into or depend on are asserted, so a
 * failed read ends the test there; the others are merely expected.
 */
#include "TestValues.h"
#include "imagemodel/HardwareSetting.h"
#include "imagemodel/NDChannelAttachment.h"
#include "imagemodel/VeskAttachmentImageXMLDocument.h"

#include "platform/testing/HermeticTest.h"

namespace {

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;

class VeskAttachmentsTest : public platform::testing::HermeticTest {};

// Serialises the node with its whole subtree, so that one wide literal can check structure and
// text together.
CString Text(const CXML_DOMNode& node) {
    CVeskString xml;
    node.GetNodeAsString(xml);
    return CString::FromUtf16(std::u16string_view(xml.GetStr()));
}

// An "Attachment" element of another attachment: the image XML document's, which every reader but
// its own refuses.
CXML_DOMNode ForeignAttachment() {
    // The attachment is a temporary, so the node has to stay usable after the object that built it
    // is gone.
    return CVeskAttachmentImageXMLDocument().ToXML();
}

TEST_F(VeskAttachmentsTest, ChannelBandsTravelAsXml) {
    CNDChannelAttachment bands;
    bands.SetBand(0, Q(500e-9, L"m"), Q(550e-9, L"m"));
    bands.SetHighVoltage(0, Q(600, L"V"));
    bands.SetOffset(0, Q(-1, L"V"));
    bands.SetBand(1, Q(600e-9, L"m"), Q(650e-9, L"m"));
    bands.SetHighVoltage(1, Q(700, L"V"));
    const CXML_DOMNode xml = bands.ToXML();
    CVeskString value;
    ASSERT_TRUE(xml.GetAttribute(u"Name", value));
    EXPECT_TRUE(value == u"ChannelAttachment");
    CNDChannelAttachment read;
    ASSERT_TRUE(read.FromXML(xml));
    EXPECT_TRUE(read.IsEqual(bands));
    EXPECT_EQ(read.GetBandAt(0).offset, Q(-1, L"V"));

    CXML_DOMDocument document;
    // The appends below go to the copy inside this document, which already carries the
    // attachment's own name but no band.
    CXML_DOMNode partial = document.GetAsNode().CopyAndAppendChildNode(CNDChannelAttachment().ToXML());
    CXML_DOMNode band = partial.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Band");
    // An unknown element beside the bands is skipped: the read below still succeeds and counts one
    // band.
    partial.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Other");
    // Only the first two children of band 0 are taken over. They include its end, 550 nm, but not
    // its high voltage, so the 600 V written above read back as 0 V.
    band.CopyAndAppendChildNode(xml.GetChildNode(0).GetChildNode(0));
    band.CopyAndAppendChildNode(xml.GetChildNode(0).GetChildNode(1));
    // The object still holds the two bands of the first read; a count of 1 shows that reading
    // replaces them instead of adding to them.
    ASSERT_TRUE(read.FromXML(partial));
    ASSERT_EQ(read.GetBandCount(), 1);
    EXPECT_EQ(read.GetBandAt(0).end, Q(550e-9, L"m"));
    EXPECT_EQ(read.GetBandAt(0).highVoltage, Q(0, L"V"));
    EXPECT_FALSE(read.FromXML(ForeignAttachment()));
    // A refused node also clears the band held before.
    EXPECT_EQ(read.GetBandCount(), 0);
}

TEST_F(VeskAttachmentsTest, HardwareSettingListKeepsTheDefaultApartFromTheSequences) {
    CVeskAttachmentHardwareSettingList empty;
    const CXML_DOMNode emptyXml = empty.ToXML();
    ASSERT_EQ(emptyXml.GetNumberOfChildNodes(), 1);
    // Starts out non-empty, so that the check below proves the attribute was found and written as
    // an empty name.
    CVeskString name(u"x");
    EXPECT_TRUE(emptyXml.GetChildNode(0).GetAttribute(u"Name", name));
    EXPECT_TRUE(name.IsEmpty());

    CVeskAttachmentHardwareSettingList list;
    list.m_default.m_name = CVeskString(u"default");
    CScannerSettingRecord zoom;
    zoom.Set(L"Zoom", CLVariant(LONG(3)), 0, L"", L"Zoom");
    list.m_default.m_scannerSetting.AddRecord(zoom);
    list.push_back(CHardwareSetting(CVeskString(u"Seq 1"), CScannerSetting(), CFilterSetting()));
    // Only this entry and the default carry the zoom record, so a mix-up of entries would show in
    // the checks on index 1.
    list.push_back(
        CHardwareSetting(CVeskString(u"Seq 2"), list.m_default.m_scannerSetting, CFilterSetting()));
    CVeskAttachmentHardwareSettingList read;
    ASSERT_TRUE(read.FromXML(list.ToXML()));
    EXPECT_TRUE(read.m_default.m_name == u"default");
    EXPECT_TRUE(read.m_default.m_scannerSetting == list.m_default.m_scannerSetting);
    // The default is written along with the two sequences but comes back in m_default alone, hence
    // 2 and not 3.
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[1].m_name == u"Seq 2");
    EXPECT_EQ(read[1].m_scannerSetting.count(L"Zoom"), 1u);

    CXML_DOMDocument document;
    CXML_DOMNode bad =
        document.GetAsNode().CopyAndAppendChildNode(CVeskAttachmentHardwareSettingList().ToXML());
    // Unlike the channel bands, the list fails on an unknown child. What it had read up to there
    // stays in it, so its size means something only after a successful read.
    bad.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Foo");
    CVeskAttachmentHardwareSettingList stopped;
    EXPECT_FALSE(stopped.FromXML(bad));
    EXPECT_EQ(stopped.size(), 1u); // the empty default entry before it
    EXPECT_FALSE(stopped.FromXML(ForeignAttachment()));
}

TEST_F(VeskAttachmentsTest, HardwareSettingRecordReadsBackFromItsNodeAndOnlyFromSuchANode) {
    CHardwareSetting written;
    written.m_name = CVeskString(u"Seq 1");
    CScannerSettingRecord zoom;
    zoom.Set(L"Zoom", CLVariant(LONG(3)), 0, L"", L"Zoom");
    written.m_scannerSetting.AddRecord(zoom);
    CFilterSettingRecord filter;
    filter.m_csClassName = L"CAotf";
    filter.m_csObjectName = L"AOTF 1";
    written.m_filterSetting.AddRecord(filter);

    // Construction from a node returns no status; a node that is refused shows only as empty
    // members.
    const CHardwareSetting read(written.ToXML());
    EXPECT_TRUE(read.m_name == u"Seq 1");
    EXPECT_TRUE(read.m_scannerSetting == written.m_scannerSetting);
    ASSERT_EQ(read.m_filterSetting.size(), 1u);
    EXPECT_EQ(read.m_filterSetting.begin()->second.GetKey(), filter.GetKey());

    // Without "Name" and "FilterSetting": an empty name and the default filter setting.
    CXML_DOMDocument document;
    CXML_DOMNode partial =
        document.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"HardwareSetting");
    partial.CopyAndAppendChildNode(written.m_scannerSetting.GetAsXML());
    const CHardwareSetting partly(partial);
    EXPECT_TRUE(partly.m_name.IsEmpty());
    EXPECT_TRUE(partly.m_scannerSetting == written.m_scannerSetting);
    EXPECT_TRUE(partly.m_filterSetting.empty());

    // A node of another name with the record's content, and no node at all, read empty.
    CXML_DOMNode foreign =
        document.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"ScannerSetting");
    // Name and scanner setting match a valid record, which leaves the element's own name as the
    // sole reason to read nothing.
    foreign.SetAttribute(u"Name", CVeskString(u"Seq 1"));
    foreign.CopyAndAppendChildNode(written.m_scannerSetting.GetAsXML());
    for (const CXML_DOMNode& node : {foreign, CXML_DOMNode()}) {
        const CHardwareSetting empty(node);
        EXPECT_TRUE(empty.m_name.IsEmpty());
        EXPECT_TRUE(empty.m_scannerSetting.empty());
        EXPECT_TRUE(empty.m_filterSetting.empty());
    }
}

TEST_F(VeskAttachmentsTest, ImageXmlDocumentTravelsWholeAndLeavesDocumentsAloneWhenEmpty) {
    CXML_DOMDocument source;
    CXML_DOMNode root = source.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"RootNode");
    root.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Note")
        .CreateAndAppendChildNode(KetraVessamo::NODE_TEXT, u"")
        .SetText(CVeskString(u"hi"));
    CVeskAttachmentImageXMLDocument attachment;
    attachment.SetFromDocument(source);
    CVeskAttachmentImageXMLDocument read;
    ASSERT_TRUE(read.FromXML(attachment.ToXML()));
    CXML_DOMDocument target;
    // The old root must give way to the copied one, since a document has a single root element.
    target.GetAsNode().CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"Old");
    read.CopyToDocument(target);
    EXPECT_EQ(Text(target.GetRootElementNode()), L"<RootNode><Note>hi</Note></RootNode>");

    CVeskAttachmentImageXMLDocument none;
    // An attachment without content is still valid XML of its kind: reading it succeeds, and only
    // HoldsElement tells it apart.
    ASSERT_TRUE(none.FromXML(CVeskAttachmentImageXMLDocument().ToXML()));
    EXPECT_FALSE(none.HoldsElement());
    // The target still holds the earlier copy, so unchanged text shows that an empty attachment
    // neither clears nor replaces it.
    none.CopyToDocument(target);
    EXPECT_EQ(Text(target.GetRootElementNode()), L"<RootNode><Note>hi</Note></RootNode>");
    EXPECT_FALSE(none.FromXML(CNDChannelAttachment().ToXML()));
}

} // namespace
