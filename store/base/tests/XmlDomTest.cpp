#include "store/base/XML_DOMDocument.h"
#include "store/base/XML_DOMNode.h"
#include "store/base/tests/NestedXml.h"

#include "platform/testing/HermeticTest.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace KetraVessamo {
namespace {

class XmlDomTest : public platform::testing::HermeticTest {
protected:
    CVeskString PathOf(const std::string& name) const {
        return CVeskString::FromUtf8((Root() / name).string());
    }
    std::string ReadBytes(const std::string& name) const {
        std::ifstream file(Root() / name, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    static std::string XmlOf(const CXML_DOMNode& node) {
        CVeskString xml;
        EXPECT_TRUE(node.GetNodeAsString(xml));
        return xml.ToUtf8();
    }
    static std::string XmlOf(const CXML_DOMDocument& document) {
        CVeskString xml;
        EXPECT_TRUE(document.GetXMLAsString(xml));
        return xml.ToUtf8();
    }
    static std::vector<std::string> ChildNames(const CXML_DOMNode& node) {
        std::vector<std::string> names;
        for (int i = 0; i < node.GetNumberOfChildNodes(); ++i)
            names.push_back(node.GetChildNode(i).GetName().ToUtf8());
        return names;
    }
};

TEST_F(XmlDomTest, BuiltDocumentSavesAndLoadsBack) {
    CXML_DOMDocument document;
    CXML_DOMNode top = document.GetAsNode();
    ASSERT_TRUE(top.CreateAndAppendProcessingInstruction(u"xml", u"version=\"1.0\""));
    ASSERT_TRUE(top.CreateAndAppendComment(u" settings "));
    CXML_DOMNode root = top.CreateAndAppendChildNode(NODE_ELEMENT, u"RootNode");
    ASSERT_TRUE(root.HasValidNode());
    EXPECT_FALSE(top.CreateAndAppendChildNode(NODE_ELEMENT, u"Second").HasValidNode()); // one root only
    CXML_DOMNode data = root.CreateAndAppendChildNode(NODE_ELEMENT, u"Data");
    EXPECT_TRUE(data.SetAttribute(u"Name", CVeskString(u"Gr\u00fcn & <blau>")));
    EXPECT_TRUE(data.SetAttribute(u"Count", int32_t(-12)));
    EXPECT_TRUE(data.SetAttribute(u"Mask", uint32_t(4294967295u)));
    EXPECT_TRUE(data.SetAttribute(u"Time", 0.1));
    CXML_DOMNode text = data.CreateAndAppendChildNode(NODE_TEXT, CVeskString());
    EXPECT_TRUE(text.SetText(u"a < b"));

    const std::string expected =
        "<?xml version=\"1.0\"?><!-- settings --><RootNode><Data Name=\"Gr\xC3\xBCn &amp; "
        "&lt;blau>\" Count=\"-12\" Mask=\"4294967295\" Time=\"0.1\">a &lt; b</Data>"
        "</RootNode>";
    EXPECT_EQ(XmlOf(document), expected);
    ASSERT_TRUE(document.SaveDocument(PathOf("plain.xml")));
    EXPECT_EQ(ReadBytes("plain.xml"), expected);

    CXML_DOMDocument loaded;
    ASSERT_TRUE(loaded.LoadDocument(PathOf("plain.xml")));
    CXML_DOMNode loadedData = loaded.GetRootElementNode().GetChildNode(u"Data");
    CVeskString name;
    ASSERT_TRUE(loadedData.GetAttribute(u"Name", name));
    EXPECT_EQ(name, u"Gr\u00fcn & <blau>");
    int32_t count = 0;
    uint32_t mask = 0;
    double time = 0;
    EXPECT_TRUE(loadedData.GetAttribute(u"Count", count));
    EXPECT_TRUE(loadedData.GetAttribute(u"Mask", mask));
    EXPECT_TRUE(loadedData.GetAttribute(u"Time", time));
    EXPECT_EQ(count, -12);
    EXPECT_EQ(mask, 4294967295u);
    EXPECT_EQ(time, 0.1);
    CVeskString content;
    EXPECT_TRUE(loadedData.GetText(content));
    EXPECT_EQ(content, u"a < b");
    EXPECT_EQ(XmlOf(loaded), expected);
}

TEST_F(XmlDomTest, ReadableSavePutsEveryTagOnAnIndentedLine) {
    CXML_DOMDocument document;
    ASSERT_TRUE(document.LoadXML(u"<?xml version=\"1.0\"?><a><b x=\"1\"/><c><d>t</d></c><!--n--></a>"));
    ASSERT_TRUE(document.SaveDocument(PathOf("readable.xml"), true));
    // The line breaks go through text mode, which stores "\r\n" as CR CR LF.
    EXPECT_EQ(ReadBytes("readable.xml"),
              "<?xml version=\"1.0\"?>\r\r\n<a>\r\r\n\t<b x=\"1\"/>\r\r\n\t<c>\r\r\n\t\t<d>t"
              "\r\r\n\t\t</d>\r\r\n\t</c>\r\r\n\t<!--n-->\r\r\n</a>");
    CXML_DOMDocument loaded;
    ASSERT_TRUE(loaded.LoadDocument(PathOf("readable.xml")));
    EXPECT_EQ(ChildNames(loaded.GetRootElementNode()), (std::vector<std::string>{"b", "c", "#comment"}));
}

TEST_F(XmlDomTest, ParseErrorsFailAndLeaveTheDocumentEmpty) {
    CXML_DOMDocument document;
    ASSERT_TRUE(document.LoadXML(u"<a/>"));
    EXPECT_FALSE(document.LoadXML(u"<a><b></a>"));
    EXPECT_FALSE(document.GetRootElementNode().HasValidNode());
    EXPECT_EQ(XmlOf(document), "");
    EXPECT_FALSE(document.LoadXML(CVeskString()));
    EXPECT_FALSE(document.LoadDocument(PathOf("missing.xml")));
    EXPECT_FALSE(document.SaveDocument(PathOf("no/such/folder.xml")));
}

CVeskString Nested(int levels) {
    return testing::NestedXml(u"r", levels);
}

TEST_F(XmlDomTest, TextsNestedBeyondTheBoundAreRefusedFromTextsAndFiles) {
    CXML_DOMDocument document;
    ASSERT_TRUE(document.LoadXML(Nested(CXML_DOMDocument::kMaxDocumentDepth - 1)));
    EXPECT_TRUE(document.GetRootElementNode().NestsDeeperThan(CXML_DOMDocument::kMaxDocumentDepth - 2));
    EXPECT_FALSE(document.GetRootElementNode().NestsDeeperThan(CXML_DOMDocument::kMaxDocumentDepth - 1));
    for (const int levels : {CXML_DOMDocument::kMaxDocumentDepth, 200000}) {
        EXPECT_FALSE(document.LoadXML(Nested(levels))) << levels;
        EXPECT_FALSE(document.GetRootElementNode().HasValidNode());
        std::ofstream(Root() / "deep.xml", std::ios::binary) << Nested(levels).ToUtf8();
        EXPECT_FALSE(document.LoadDocument(PathOf("deep.xml"))) << levels;
    }
}

TEST_F(XmlDomTest, LoadedEncodingIsKeptInUtf8) {
    std::ofstream(Root() / "latin1.xml", std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a n=\"\xFC\"/>";
    CXML_DOMDocument document;
    ASSERT_TRUE(document.LoadDocument(PathOf("latin1.xml")));
    ASSERT_TRUE(document.SaveDocument(PathOf("again.xml")));
    EXPECT_EQ(ReadBytes("again.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a n=\"\xC3\xBC\"/>");
}

TEST_F(XmlDomTest, PathsAndXPathSelectFromTheNode) {
    CXML_DOMDocument document;
    ASSERT_TRUE(document.LoadXML(
        u"<Root><Info/><Data><Channels n=\"2\"/></Data><Data><Channels n=\"3\"/></Data></Root>"));
    const CXML_DOMNode root = document.GetRootElementNode();
    uint32_t channels = 0;
    EXPECT_TRUE(root.GetChildNodeFromPath(u"/Data/Channels").GetAttribute(u"n", channels));
    EXPECT_EQ(channels, 2u);
    EXPECT_FALSE(root.GetChildNodeFromPath(u"Data").HasValidNode());
    EXPECT_FALSE(root.GetChildNodeFromPath(u"//Data").HasValidNode());
    EXPECT_FALSE(root.GetChildNodeFromPath(u"/Info/Channels").HasValidNode());
    EXPECT_EQ(root.GetChildNodeFromPath(u"/").GetName(), u"Root");
    EXPECT_FALSE(root.GetChildNodeFromPath(CVeskString()).HasValidNode());

    const std::vector<CXML_DOMNode> all = root.SelectNodes(u"Data/Channels[@n > 2]");
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(all[0].GetAttribute(u"n", channels));
    EXPECT_EQ(channels, 3u);
    EXPECT_EQ(document.GetAsNode().SelectSingleNode(u"//Channels").GetParentNode().GetName(), u"Data");
    EXPECT_TRUE(root.SelectNodes(u"Data[").empty());
    EXPECT_TRUE(root.SelectNodes(u"@n").empty());
}

TEST_F(XmlDomTest, AttributesAreReadAsScanfReadsThem) {
    CXML_DOMDocument document;
    ASSERT_TRUE(
        document.LoadXML(u"<a i=\"12abc\" s=\"abc\" b=\" -7\" big=\"3000000000\" u=\"-1\" d=\"2.5e-3x\"/>"));
    const CXML_DOMNode node = document.GetRootElementNode();
    int32_t number = 99;
    EXPECT_TRUE(node.GetAttribute(u"i", number));
    EXPECT_EQ(number, 12);
    EXPECT_TRUE(node.GetAttribute(u"b", number));
    EXPECT_EQ(number, -7);
    number = 99;
    EXPECT_FALSE(node.GetAttribute(u"s", number));
    EXPECT_FALSE(node.GetAttribute(u"big", number));
    EXPECT_FALSE(node.GetAttribute(u"missing", number));
    EXPECT_EQ(number, 99);
    uint32_t unsignedNumber = 0;
    EXPECT_TRUE(node.GetAttribute(u"big", unsignedNumber));
    EXPECT_EQ(unsignedNumber, 3000000000u);
    EXPECT_TRUE(node.GetAttribute(u"u", unsignedNumber));
    EXPECT_EQ(unsignedNumber, 4294967295u);
    double real = 0;
    EXPECT_TRUE(node.GetAttribute(u"d", real));
    EXPECT_EQ(real, 2.5e-3);

    CVeskString name, value;
    EXPECT_EQ(node.GetNumberOfAttributes(), 6);
    ASSERT_TRUE(node.GetAttribute(2, name, value));
    EXPECT_EQ(name, u"b");
    EXPECT_EQ(value, u" -7");
    EXPECT_FALSE(node.GetAttribute(6, name, value));
}

TEST_F(XmlDomTest, OnlyElementsTakeAttributesAndNamesMustBeXmlNames) {
    CXML_DOMDocument document;
    ASSERT_TRUE(document.LoadXML(u"<a>text</a>"));
    CXML_DOMNode text = document.GetRootElementNode().GetChildNode(0);
    EXPECT_EQ(text.GetNodeType(), NODE_TEXT);
    EXPECT_EQ(text.GetName(), u"#text");
    EXPECT_FALSE(text.SetAttribute(u"x", int32_t(1)));
    EXPECT_FALSE(document.GetRootElementNode().SetAttribute(u"bad name", int32_t(1)));
    EXPECT_FALSE(document.GetRootElementNode().CreateAndAppendChildNode(NODE_ELEMENT, u"1st").HasValidNode());
    EXPECT_FALSE(text.CreateAndAppendChildNode(NODE_ELEMENT, u"b").HasValidNode());
    EXPECT_FALSE(CXML_DOMNode(document, 2, u"attribute").HasValidNode());
    EXPECT_EQ(XmlOf(document), "<a>text</a>");
}

TEST_F(XmlDomTest, NodeAsStringLeavesTheChildWhereItWas) {
    CXML_DOMDocument document;
    ASSERT_TRUE(document.LoadXML(u"<a><b1 x=\"1\"><c/></b1><b2/><b3/></a>"));
    const CXML_DOMNode root = document.GetRootElementNode();
    EXPECT_EQ(XmlOf(root.GetChildNode(0)), "<b1 x=\"1\"><c/></b1>");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"b1", "b2", "b3"}));
    EXPECT_EQ(XmlOf(document.GetAsNode()), XmlOf(document));
}

TEST_F(XmlDomTest, TakenOutNodesStayUsableWhileReferred) {
    CXML_DOMDocument document;
    ASSERT_TRUE(document.LoadXML(u"<a><b><c/></b><d/></a>"));
    CXML_DOMNode root = document.GetRootElementNode();
    CXML_DOMNode b = root.GetChildNode(u"b");
    CXML_DOMNode c = b.GetChildNode(0);

    CXML_DOMNode(b).Destroy(); // a second wrapper goes; b and c stay alive, unattached
    EXPECT_EQ(ChildNames(root), std::vector<std::string>{"d"});
    EXPECT_FALSE(b.GetParentNode().HasValidNode());
    EXPECT_EQ(c.GetParentNode().GetName(), u"b");
    EXPECT_TRUE(c.SetAttribute(u"kept", int32_t(1)));
    EXPECT_EQ(XmlOf(b), "<b><c kept=\"1\"/></b>");
    EXPECT_EQ(XmlOf(document), "<a><d/></a>");
    EXPECT_TRUE(document.GetAsNode().SelectNodes(u"//c").empty());
    EXPECT_EQ(document.GetAsNode().GetNumberOfChildNodes(), 1);

    ASSERT_TRUE(root.AppendChildNode(b));
    EXPECT_EQ(XmlOf(document), "<a><d/><b><c kept=\"1\"/></b></a>");

    // The held root survives the removal of every child of the document and can be copied back.
    document.GetAsNode().RemoveAllChildNodes();
    EXPECT_EQ(XmlOf(document), "");
    EXPECT_TRUE(document.GetAsNode().CopyAndAppendChildNode(root).HasValidNode());
    EXPECT_EQ(XmlOf(document), "<a><d/><b><c kept=\"1\"/></b></a>");
    EXPECT_FALSE(root.GetParentNode().HasValidNode());
}

TEST_F(XmlDomTest, NewAndCopiedNodesAreUnattachedUntilAppended) {
    CXML_DOMDocument document;
    ASSERT_TRUE(document.LoadXML(u"<a><b n=\"1\"/></a>"));
    CXML_DOMNode root = document.GetRootElementNode();
    CXML_DOMNode fresh(document, NODE_ELEMENT, u"New");
    ASSERT_TRUE(fresh.HasValidNode());
    EXPECT_TRUE(fresh.CreateAndAppendChildNode(NODE_ELEMENT, u"Inner").HasValidNode());
    CXML_DOMNode copy = root.GetChildNode(0).CopyNode();
    EXPECT_TRUE(copy.SetAttribute(u"n", int32_t(2)));
    EXPECT_EQ(XmlOf(document), "<a><b n=\"1\"/></a>");

    ASSERT_TRUE(root.AppendChildNode(fresh));
    ASSERT_TRUE(root.AppendChildNode(copy));
    EXPECT_FALSE(fresh.AppendChildNode(root)); // into its own subtree
    EXPECT_EQ(XmlOf(document), "<a><b n=\"1\"/><New><Inner/></New><b n=\"2\"/></a>");
    EXPECT_EQ(ChildNames(fresh.GetParentNode()), (std::vector<std::string>{"b", "New", "b"}));

    CXML_DOMNode(document, NODE_ELEMENT, u"Dropped").Destroy();
    EXPECT_EQ(XmlOf(document), "<a><b n=\"1\"/><New><Inner/></New><b n=\"2\"/></a>");
}

TEST_F(XmlDomTest, NodesMoveBetweenDocuments) {
    CXML_DOMDocument source;
    ASSERT_TRUE(source.LoadXML(u"<s><m v=\"1\"/><k/></s>"));
    CXML_DOMDocument target;
    CXML_DOMNode targetRoot = target.GetAsNode().CreateAndAppendChildNode(NODE_ELEMENT, u"t");

    CXML_DOMNode moved = source.GetRootElementNode().GetChildNode(u"m");
    ASSERT_TRUE(targetRoot.AppendChildNode(moved));
    EXPECT_EQ(XmlOf(source), "<s><k/></s>");
    EXPECT_TRUE(moved.SetAttribute(u"v", int32_t(2))); // now the node in the target
    EXPECT_EQ(XmlOf(target), "<t><m v=\"2\"/></t>");

    EXPECT_TRUE(targetRoot.CopyAndAppendChildNode(source.GetRootElementNode()).HasValidNode());
    EXPECT_EQ(XmlOf(target), "<t><m v=\"2\"/><s><k/></s></t>");

    const CXML_DOMDocument copy(target);
    targetRoot.RemoveAllChildNodes();
    EXPECT_EQ(XmlOf(copy), "<t><m v=\"2\"/><s><k/></s></t>");
    CXML_DOMDocument assigned;
    assigned = copy;
    EXPECT_EQ(XmlOf(assigned), XmlOf(copy));
}

TEST_F(XmlDomTest, NodeKeepsItsDocumentAlive) {
    CXML_DOMNode node;
    {
        CXML_DOMDocument document;
        ASSERT_TRUE(document.LoadXML(u"<a><b/></a>"));
        node = document.GetRootElementNode().GetChildNode(0);
    }
    EXPECT_EQ(node.GetParentNode().GetName(), u"a");
    node.ReleaseNode();
    EXPECT_FALSE(node.HasValidNode());
    EXPECT_EQ(node.GetName(), u"");
    EXPECT_EQ(node.GetNumberOfChildNodes(), 0);
    EXPECT_FALSE(node.GetChildNode(0).HasValidNode());
}

} // namespace
} // namespace KetraVessamo
