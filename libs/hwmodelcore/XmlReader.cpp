#include "libs/hwmodelcore/XmlReader.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace trevik {
namespace {

bool IsSpace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
}

bool StartsName(char byte) {
    return std::isalpha(static_cast<unsigned char>(byte)) || byte == '_';
}

std::string Trimmed(const char* begin, const char* end) {
    while (begin < end && IsSpace(*begin))
        ++begin;
    while (end > begin && IsSpace(end[-1]))
        --end;
    return std::string(begin, end);
}

} // namespace

bool IsBlank(const char* text, size_t length) {
    return std::all_of(text, text + length, IsSpace);
}

XmlFileSource::XmlFileSource(const std::string& path) : m_file(std::fopen(path.c_str(), "r")) {}

XmlFileSource::~XmlFileSource() {
    if (m_file)
        std::fclose(m_file);
}

int32_t XmlFileSource::read(char* buffer, int32_t maximum) {
    return m_file && maximum > 0 ? int32_t(std::fread(buffer, 1, size_t(maximum), m_file)) : 0;
}

int32_t XmlStringSource::read(char* buffer, int32_t maximum) {
    const size_t count = std::min(m_text.size() - m_position, size_t(std::max(maximum, 0)));
    std::memcpy(buffer, m_text.data() + m_position, count);
    m_position += count;
    return int32_t(count);
}

void XmlTokenizer::setSource(XmlSource* source) {
    m_source = source;
    m_valid = m_position = m_pending = 0;
    m_kind = kTokenEnd;
    m_elementName.clear();
    m_attributeName.clear();
    m_attributeValue.clear();
    m_textStart = m_textLength = 0;
    m_line = m_column = 0;
    m_inTag = m_emptyEnd = false;
}

size_t XmlTokenizer::compact() {
    std::memmove(m_window, m_window + m_position, m_valid - m_position);
    m_valid -= m_position;
    m_position = 0;
    size_t read = 0;
    while (m_source && m_valid < kWindow) {
        const int32_t count = m_source->read(m_window + m_valid, int32_t(kWindow - m_valid));
        if (count <= 0)
            break;
        m_valid += size_t(count);
        read += size_t(count);
    }
    return read;
}

void XmlTokenizer::consume(size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (m_window[m_position + i] == '\n') {
            ++m_line;
            m_column = 0;
        } else {
            ++m_column;
        }
    }
    m_position += count;
}

size_t XmlTokenizer::find(char byte, size_t from) const {
    const void* found = from < m_valid ? std::memchr(m_window + from, byte, m_valid - from) : nullptr;
    return found ? size_t(static_cast<const char*>(found) - m_window) : std::string_view::npos;
}

bool XmlTokenizer::skipPast(std::string_view terminator) {
    for (;;) {
        const std::string_view window(m_window + m_position, m_valid - m_position);
        const size_t found = window.find(terminator);
        if (found != std::string_view::npos) {
            consume(found + terminator.size());
            return true;
        }
        // Keep what could be the start of a terminator that the next read completes.
        if (window.size() >= terminator.size())
            consume(window.size() - (terminator.size() - 1));
        if (compact() == 0)
            return false;
    }
}

int32_t XmlTokenizer::next() {
    consume(m_pending);
    m_pending = 0;
    m_emptyEnd = false;
    for (;;) {
        if (m_position >= m_valid && compact() == 0)
            return token(kTokenEnd);
        if (m_inTag) {
            const int32_t kind = nextInTag();
            if (kind != kTokenEnd)
                return kind;
            continue;
        }
        const size_t open = find('<', m_position);
        if (open != m_position) {
            m_textStart = m_position;
            m_textLength = (open == std::string_view::npos ? m_valid : open) - m_position;
            m_pending = m_textLength;
            return token(kTokenText);
        }
        const int32_t kind = markup();
        if (kind != kTokenEnd)
            return kind;
    }
}

// At a '<': a start or end tag, or a comment or declaration that is skipped (kTokenEnd asks the caller
// to go on).
int32_t XmlTokenizer::markup() {
    consume(1);
    compact();
    if (m_position >= m_valid)
        return fail();
    const char first = m_window[m_position];
    if (StartsName(first)) {
        const char* begin = m_window + m_position;
        const char* end = std::find_if(begin, static_cast<const char*>(m_window + m_valid),
                                       [](char byte) { return IsSpace(byte) || byte == '/' || byte == '>'; });
        if (end == m_window + m_valid)
            return fail();
        m_elementName = Trimmed(begin, end);
        consume(size_t(end - begin));
        m_inTag = true;
        return token(kTokenStartTag);
    }
    if (first == '/') {
        if (m_position + 1 >= m_valid || !StartsName(m_window[m_position + 1]))
            return fail();
        const size_t close = find('>', m_position + 1);
        if (close == std::string_view::npos)
            return fail();
        m_elementName = Trimmed(m_window + m_position + 1, m_window + close);
        consume(close + 1 - m_position);
        return token(kTokenEndTag);
    }
    if (first == '!' && std::string_view(m_window + m_position, m_valid - m_position).starts_with("!--")) {
        consume(3);
        return skipPast("-->") ? kTokenEnd : fail();
    }
    if (first == '?' || first == '!') {
        consume(1);
        const char terminator[] = {first, '>'};
        return skipPast(std::string_view(terminator, 2)) ? kTokenEnd : fail();
    }
    return fail();
}

// Inside a start tag: an attribute, the "/>" of an empty element, or the '>' that ends the tag
// (kTokenEnd asks the caller to go on with the content).
int32_t XmlTokenizer::nextInTag() {
    while (m_position < m_valid && IsSpace(m_window[m_position]))
        consume(1);
    if (m_position >= m_valid)
        return kTokenEnd;
    // A tag's parts need only fit into the window one at a time.
    compact();
    const char first = m_window[m_position];
    if (first == '>') {
        consume(1);
        m_inTag = false;
        return kTokenEnd;
    }
    if (first == '/') {
        if (m_position + 1 >= m_valid || m_window[m_position + 1] != '>')
            return fail();
        consume(2);
        m_inTag = false;
        m_emptyEnd = true;
        m_elementName.clear();
        return token(kTokenEndTag);
    }
    if (!StartsName(first))
        return fail();
    const size_t equals = find('=', m_position);
    if (equals == std::string_view::npos)
        return fail();
    size_t quote = equals + 1;
    while (quote < m_valid && IsSpace(m_window[quote]))
        ++quote;
    if (quote >= m_valid || m_window[quote] != '"')
        return fail();
    const size_t closing = find('"', quote + 1);
    if (closing == std::string_view::npos)
        return fail();
    m_attributeName = Trimmed(m_window + m_position, m_window + equals);
    m_attributeValue.assign(m_window + quote + 1, closing - quote - 1);
    consume(closing + 1 - m_position);
    return token(kTokenAttribute);
}

void XmlAttributes::add(const char* name, const char* value) {
    if (!name || !value)
        return;
    m_names.emplace_back(name);
    m_values.emplace_back(value);
}

void XmlParser::report(const char* message) {
    if (m_errorHandler)
        m_errorHandler->error(m_tokenizer.line() + 1, m_tokenizer.column() + 1, message, m_source);
}

bool XmlParser::advance() {
    if (m_tokenizer.next() != kTokenError)
        return true;
    report("syntax");
    return false;
}

bool XmlParser::skipBlankText() {
    while (m_tokenizer.kind() == kTokenText && IsBlank(m_tokenizer.text(), m_tokenizer.textLength())) {
        if (m_handler)
            m_handler->characters(m_tokenizer.text(), m_tokenizer.textLength());
        if (!advance())
            return false;
    }
    return true;
}

bool XmlParser::parse(XmlSource* source) {
    if (!source)
        return false;
    m_source = source;
    m_tokenizer.setSource(source);
    // An empty input is a document without a root, as a blank one is.
    if (!advance())
        return false;
    if (m_handler)
        m_handler->startDocument();
    if (!skipBlankText())
        return false;
    if (m_tokenizer.kind() == kTokenStartTag) {
        if (!element(1))
            return false;
    } else {
        report("root element expected");
    }
    if (!skipBlankText())
        return false;
    if (m_tokenizer.kind() != kTokenEnd) {
        report("only one root element");
        return false;
    }
    if (m_handler)
        m_handler->endDocument();
    return true;
}

bool XmlParser::element(int32_t depth) {
    if (depth > kMaxDepth) {
        report("syntax");
        return false;
    }
    const std::string name = m_tokenizer.elementName();
    if (!advance())
        return false;
    XmlAttributes attributes;
    while (m_tokenizer.kind() == kTokenAttribute) {
        attributes.add(m_tokenizer.attributeName().c_str(), m_tokenizer.attributeValue().c_str());
        if (!advance())
            return false;
    }
    if (m_handler)
        m_handler->startElement(name, attributes);
    for (;;) {
        if (m_tokenizer.kind() == kTokenText) {
            if (m_handler)
                m_handler->characters(m_tokenizer.text(), m_tokenizer.textLength());
            if (!advance())
                return false;
        } else if (m_tokenizer.kind() == kTokenStartTag) {
            if (!element(depth + 1))
                return false;
        } else {
            break;
        }
    }
    if (m_tokenizer.kind() != kTokenEndTag) {
        report("end tag expected");
        return false;
    }
    if (!m_tokenizer.isEmptyElementEnd() && m_tokenizer.elementName() != name) {
        report(("expected end tag \"" + name + "\"").c_str());
        return false;
    }
    if (m_handler)
        m_handler->endElement(name);
    return advance();
}

void SetAttributes(XmlNodeImpl& node, const XmlAttributes& attributes) {
    for (int32_t i = 0; i < attributes.count(); ++i)
        node.setAttribute(attributes.name(i), attributes.value(i));
}

void XmlTreeBuilder::characters(const char* text, size_t length) {
    if (!m_open.empty() && !IsBlank(text, length))
        m_open.back()->setText(std::string(text, length).c_str());
}

void XmlTreeBuilder::startElement(const std::string& name, const XmlAttributes& attributes) {
    XmlNodeImpl* node = nullptr;
    if (m_open.empty()) {
        m_root = Ref<XmlNodeImpl>(new XmlNodeImpl(name.c_str()));
        node = m_root.get();
    } else {
        node = m_open.back()->appendNode(name.c_str());
    }
    m_open.push_back(node);
    SetAttributes(*node, attributes);
}

void XmlTreeBuilder::endElement(const std::string&) {
    if (!m_open.empty())
        m_open.pop_back();
}

} // namespace trevik
