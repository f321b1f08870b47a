#include "store/base/XML_DOMDocument.h"

#include "platform/TextFile.h"
#include "platform/Utf.h"
#include "store/base/XmlDocumentState.h"

#include <filesystem>
#include <string>

namespace KetraVessamo {
namespace {

constexpr unsigned kParseOptions = pugi::parse_full;

// A failed parse leaves the document empty. The text is held in UTF-8 from now on, and so is every file
// saved from it: a declared encoding says so.
bool TakeParsed(XmlDocumentState& target, XmlDocumentState& parsed, bool parsedWell) {
    parsedWell = parsedWell &&
                 !XmlDocumentState::NestsDeeperThan(parsed.document, CXML_DOMDocument::kMaxDocumentDepth);
    if (!parsedWell)
        parsed.document.reset();
    for (pugi::xml_node child : parsed.document.children())
        if (child.type() == pugi::node_declaration && child.attribute("encoding"))
            child.attribute("encoding").set_value("UTF-8");
    target.ReplaceContents(parsed);
    return parsedWell;
}

// Every tag on a line of its own ("\r\n" before all but the first), indented by one tab per open level.
std::string ReadableText(const std::string& xml) {
    if (xml.empty())
        return xml;
    std::string out;
    int depth = 0;
    bool opensLevel = false;
    bool firstTag = true;
    char held = xml.front();
    for (size_t i = 1; i < xml.size(); ++i) {
        const char next = xml[i];
        if (held == '<') {
            if (next == '/')
                depth = std::max(depth - 1, 0);
            opensLevel = next != '/' && next != '!' && next != '?';
            if (!firstTag)
                out += "\r\n";
            firstTag = false;
            out.append(size_t(depth), '\t');
        } else if (next == '>') {
            if (held == '/')
                opensLevel = false;
            else if (opensLevel)
                ++depth;
            // A ">" in the text after the tag must not open another level.
            opensLevel = false;
        }
        out += held;
        held = next;
    }
    out += held;
    return out;
}

bool WriteFile(const CVeskString& path, const std::string& xml, bool inTextMode) {
    platform::TextFile file;
    // The store's documents hold its users' experiments: they are for their owner alone.
    if (!file.Open(std::filesystem::path(path.ToUtf8()), platform::TextFile::Mode::Write,
                   platform::TextFile::Access::Private))
        return false;
    // In text mode every line feed is stored as CR LF, the one of each "\r\n" too.
    const bool written = inTextMode ? file.Write(platform::Utf8ToWide(xml)) : file.WriteBytes(xml);
    return file.Close() && written;
}

} // namespace

CXML_DOMDocument::CXML_DOMDocument() : m_state(std::make_shared<XmlDocumentState>()) {}

CXML_DOMDocument::CXML_DOMDocument(const CXML_DOMDocument& other) : CXML_DOMDocument() {
    m_state->ReplaceContents(*other.m_state);
}

CXML_DOMDocument& CXML_DOMDocument::operator=(const CXML_DOMDocument& other) {
    if (this != &other)
        m_state->ReplaceContents(*other.m_state);
    return *this;
}

CXML_DOMDocument::~CXML_DOMDocument() = default;

CXML_DOMNode CXML_DOMDocument::GetAsNode() const {
    return CXML_DOMNode(m_state, m_state->document);
}

CXML_DOMNode CXML_DOMDocument::GetRootElementNode() const {
    for (pugi::xml_node child = m_state->FirstVisibleChild(m_state->document); child;
         child = m_state->NextVisibleSibling(child))
        if (child.type() == pugi::node_element)
            return CXML_DOMNode(m_state, child);
    return {};
}

bool CXML_DOMDocument::LoadDocument(const CVeskString& path) {
    XmlDocumentState parsed;
    return TakeParsed(*m_state, parsed, parsed.document.load_file(path.ToUtf8().c_str(), kParseOptions));
}

bool CXML_DOMDocument::LoadXML(const CVeskString& text) {
    XmlDocumentState parsed;
    const std::string utf8 = text.ToUtf8();
    return TakeParsed(
        *m_state, parsed,
        parsed.document.load_buffer(utf8.data(), utf8.size(), kParseOptions, pugi::encoding_utf8));
}

bool CXML_DOMDocument::SaveDocument(const CVeskString& path) const {
    return SaveDocument(path, false);
}

bool CXML_DOMDocument::SaveDocument(const CVeskString& path, bool readable) const {
    const std::string xml = m_state->XmlText(m_state->document);
    return readable ? WriteFile(path, ReadableText(xml), true) : WriteFile(path, xml, false);
}

bool CXML_DOMDocument::GetXMLAsString(CVeskString& xml) const {
    xml = CVeskString::FromUtf8(m_state->XmlText(m_state->document));
    return true;
}

} // namespace KetraVessamo
