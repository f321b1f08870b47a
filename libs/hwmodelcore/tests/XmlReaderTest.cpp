/*
 * Checks the XML parser's events and error reports, the node tree built from them, and the editing
 * and writing of nodes. Recorder turns handler calls into lines of text that can be compared as
 * lists, while Tree runs the parser into a tree builder and returns the root. The remaining tests
 * cover the limits: texts and tags longer than the read window and the nesting depth.
 */
#include "libs/hwmodelcore/XmlReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trevik {
namespace {

// Keeps the handler's events and the reports, one line each.
class Recorder final : public XmlHandler, public XmlErrorHandler {
public:
    void startDocument() override { events.push_back("document"); }
    void endDocument() override { events.push_back("end document"); }
    void characters(const char* text, size_t length) override {
        events.push_back("text '" + std::string(text, length) + "'");
    }
    void startElement(const std::string& name, const XmlAttributes& attributes) override {
        std::string event = "start " + name;
        // Attributes are written in the list's own order, so "start a x=&amp;" also shows that
        // entities arrive undecoded.
        for (int32_t i = 0; i < attributes.count(); ++i)
            event += std::string(" ") + attributes.name(i) + "=" + attributes.value(i);
        events.push_back(event);
    }
    void endElement(const std::string& name) override { events.push_back("end " + name); }
    void error(int32_t line, int32_t column, const char* message, XmlSource*) override {
        reports.push_back(std::to_string(line) + ":" + std::to_string(column) + " " + message);
    }

    std::vector<std::string> events;
    std::vector<std::string> reports;
};

// Empty events mean that the events are not compared; empty reports mean that none may come.
struct ParseCase {
    const char* name;
    std::string input;
    bool succeeds;
    std::vector<std::string> reports;
    std::vector<std::string> events;
};

TEST(XmlReaderTest, EventsAndReportsOfDocuments) {
    // Lines and columns count from 1. A wrong end tag is reported just behind it: "<a></b>" has 7
    // characters, so column 8. A missing root is reported but does not fail the parse, as the
    // empty and the blank input show, whereas text before the root does.
    const ParseCase cases[] = {
        {"entity kept",
         R"(<a x="&amp;"/>)",
         true,
         {},
         {"document", "start a x=&amp;", "end a", "end document"}},
        {"single quotes", "<a x='1'/>", false, {"1:4 syntax"}, {}},
        {"wrong end tag", "<a></b>", false, {"1:8 expected end tag \"a\""}, {"document", "start a"}},
        {"end tag on a later line", "<a>\n<b>\n</c></a>", false, {"3:5 expected end tag \"b\""}, {}},
        {"two roots", "<a/><b/>", false, {"1:7 only one root element"}, {}},
        {"text before the root",
         "x<a/>",
         false,
         {"1:1 root element expected", "1:1 only one root element"},
         {}},
        {"empty input", "", true, {"1:1 root element expected"}, {"document", "end document"}},
        {"blank input",
         " \n",
         true,
         {"2:1 root element expected"},
         {"document", "text ' \n'", "end document"}},
        {"unterminated comment", "<a><!-- open</a>", false, {"1:15 syntax"}, {}},
        {"unterminated declaration", "<?xml version=\"1.0\"", false, {"1:19 syntax"}, {}},
        {"comments and declarations skipped",
         "<?xml version=\"1.0\"?>\n<!-- c --><a><?pi x?><b/><!-- d --></a>",
         true,
         {},
         {"document", "text '\n'", "start a", "start b", "end b", "end a", "end document"}},
        {"no end tag", "<a>", false, {"1:4 end tag expected"}, {}},
        {"attribute without value", "<a x/>", false, {"1:4 syntax"}, {}},
    };
    for (const ParseCase& test : cases) {
        // A new recorder and parser for each case keep one document's state out of the next.
        Recorder recorder;
        XmlParser parser;
        parser.setHandler(&recorder);
        parser.setErrorHandler(&recorder);
        XmlStringSource source(test.input);
        EXPECT_EQ(parser.parse(&source), test.succeeds) << test.name;
        EXPECT_EQ(recorder.reports, test.reports) << test.name;
        if (!test.events.empty()) {
            EXPECT_EQ(recorder.events, test.events) << test.name;
        }
    }
}

// Returns what was built even when the parse failed; callers that care pass succeeded. The counted
// root outlives the builder and the parser.
Ref<XmlNodeImpl> Tree(const std::string& text, bool* succeeded = nullptr) {
    XmlTreeBuilder builder;
    XmlParser parser;
    parser.setHandler(&builder);
    XmlStringSource source(text);
    const bool result = parser.parse(&source);
    if (succeeded)
        *succeeded = result;
    return builder.root();
}

TEST(XmlReaderTest, OnlyTheLastNonBlankTextOfAnElementSurvives) {
    // "first" is replaced by "last", while the blanks before "c" and after "d" replace nothing.
    Ref<XmlNodeImpl> root = Tree("<a>first<b/>  <c/>last<d/> </a>");
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->text(), "last");
    EXPECT_EQ(root->child("b", 0)->text(), nullptr);
}

TEST(XmlReaderTest, NodesAreWrittenWithAttributesInOrderThenChildrenThenText) {
    Ref<XmlNodeImpl> root = Tree(R"(<b y="2" a="1">t<c/></b>)");
    ASSERT_TRUE(root);
    // Attributes are written by name, so a comes before y although it was given second, and the
    // text follows the child although it came first.
    EXPECT_EQ(root->toString(), R"(<b a="1" y="2"><c/>t</b>)");
    // Attributes with an empty value are left out; a node without text and children is empty.
    root->setAttribute("empty", "");
    // The removed child is handed over with a reference, which the caller has to give back.
    solvik::counterOf(root->removeChild("c", 0))->release();
    root->setText("");
    EXPECT_EQ(root->toString(), R"(<b a="1" y="2"/>)");
}

TEST(XmlReaderTest, TagsAndTextsCrossTheWindow) {
    // A tag that starts near the end of the first window is read whole; a long text comes in pieces.
    const std::string text(1000, 't');
    // The tag starts after 1003 characters and is 25 long, so it ends at 1028. The second text
    // must replace the first completely: what is left may hold no "t".
    Ref<XmlNodeImpl> root =
        Tree("<a>" + text + R"(<b first="1" second="2"/>)" + std::string(2000, 'u') + "</a>");
    ASSERT_TRUE(root);
    EXPECT_STREQ(root->child("b", 0)->attribute("second"), "2");
    EXPECT_EQ(std::string(root->text()).find_first_not_of('u'), std::string::npos);

    // A name that does not fit into the window is a syntax error.
    bool succeeded = true;
    // The name alone has 1100 characters, more than the window takes.
    Tree("<" + std::string(1100, 'n') + "/>", &succeeded);
    EXPECT_FALSE(succeeded);
}

TEST(XmlReaderTest, NestingDeeperThanTheLimitIsASyntaxError) {
    const auto nested = [](int32_t depth) {
        std::string text;
        for (int32_t i = 0; i < depth; ++i)
            text += "<a>";
        for (int32_t i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    bool succeeded = false;
    // The limit itself is still allowed; one level more is the first depth that fails.
    EXPECT_TRUE(Tree(nested(XmlParser::kMaxDepth), &succeeded));
    EXPECT_TRUE(succeeded);
    Recorder recorder;
    XmlParser parser;
    parser.setErrorHandler(&recorder);
    XmlStringSource source(nested(XmlParser::kMaxDepth + 1));
    EXPECT_FALSE(parser.parse(&source));
    // The parser must give up with a single report instead of one for each level still open. The
    // position is not compared, since it depends on the limit.
    ASSERT_EQ(recorder.reports.size(), 1u);
    EXPECT_NE(recorder.reports[0].find("syntax"), std::string::npos);
}

TEST(XmlReaderTest, NodesAreEditedInPlace) {
    // A node made without a name calls itself "undef".
    Ref<XmlNodeImpl> root(new XmlNodeImpl(nullptr));
    EXPECT_STREQ(root->name(), "undef");
    EXPECT_EQ(root->appendChild(nullptr), nullptr);
    solvik::XmlNode* first = root->appendChild("x");
    root->appendChild("x");
    root->appendChild("w");
    EXPECT_EQ(first->parent(), root.get());
    EXPECT_EQ(root->childCount("x"), 2);
    EXPECT_EQ(root->child("x", 2), nullptr);
    EXPECT_EQ(root->child("x", -1), nullptr);
    // Each name is listed once and in sorted order: x, x, w gives w, x.
    solvik::XmlNameList* names = root->childNames();
    ASSERT_EQ(names->count(), 2);
    EXPECT_STREQ(names->name(0), "w");
    EXPECT_STREQ(names->name(1), "x");
    EXPECT_EQ(names->name(2), nullptr);
    EXPECT_EQ(root->removeChild(first), 1);
    // The node is looked for among the current children, so a second removal finds nothing and
    // answers 0.
    EXPECT_EQ(root->removeChild(first), 0);
    EXPECT_EQ(root->childCount("x"), 1);

    EXPECT_EQ(root->setAttribute(nullptr, "v"), 0);
    // A null value is stored as an empty one, so the attribute exists and can be removed once; a
    // null name is refused.
    EXPECT_EQ(root->setAttribute("k", nullptr), 1);
    EXPECT_STREQ(root->attribute("k"), "");
    EXPECT_STREQ(root->attributeName(0), "k");
    EXPECT_EQ(root->attributeName(1), nullptr);
    EXPECT_EQ(root->removeAttribute("k"), 1);
    EXPECT_EQ(root->removeAttribute("k"), 0);
    EXPECT_EQ(root->setText(nullptr), 0);
    EXPECT_EQ(root->text(), nullptr);
}

} // namespace
} // namespace trevik
