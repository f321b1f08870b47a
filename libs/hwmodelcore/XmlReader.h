#pragma once
// The core's own XML reader: a pull tokenizer over a 1024-byte window, an event parser that calls a
// handler per element, and the handler that builds a node tree. It knows elements, double-quoted
// attributes, text, comments and processing instructions; it decodes no entities and knows no CDATA.

#include "libs/hwmodelcore/XmlNodeImpl.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace trevik {

class XmlSource {
public:
    virtual ~XmlSource() = default;
    // The number of bytes delivered, 0 at the end.
    virtual int32_t read(char* buffer, int32_t maximum) = 0;
};

// A file read in text mode; one that cannot be opened delivers nothing.
class XmlFileSource final : public XmlSource {
public:
    explicit XmlFileSource(const std::string& path);
    ~XmlFileSource() override;
    int32_t read(char* buffer, int32_t maximum) override;

private:
    std::FILE* m_file;
};

class XmlStringSource final : public XmlSource {
public:
    explicit XmlStringSource(std::string text) : m_text(std::move(text)) {}
    int32_t read(char* buffer, int32_t maximum) override;

private:
    std::string m_text;
    size_t m_position = 0;
};

enum XmlToken : int32_t {
    kTokenEnd = 0,
    kTokenStartTag = 1,
    kTokenEndTag = 2,
    kTokenAttribute = 3,
    kTokenText = 4,
    kTokenError = -1
};

class XmlTokenizer {
public:
    static constexpr size_t kWindow = 1024;

    void setSource(XmlSource* source);
    int32_t next();

    int32_t kind() const { return m_kind; }
    const std::string& elementName() const { return m_elementName; }
    // True when the current end tag is the "/>" of an empty element.
    bool isEmptyElementEnd() const { return m_emptyEnd; }
    const std::string& attributeName() const { return m_attributeName; }
    const std::string& attributeValue() const { return m_attributeValue; }
    const char* text() const { return m_window + m_textStart; }
    size_t textLength() const { return m_textLength; }
    // 0-based.
    int32_t line() const { return m_line; }
    int32_t column() const { return m_column; }

private:
    int32_t fail() { return m_kind = kTokenError; }
    int32_t token(int32_t kind) { return m_kind = kind; }
    // Moves the unread bytes to the window's start and fills the rest; the number of bytes read.
    size_t compact();
    void consume(size_t count);
    size_t find(char byte, size_t from) const;
    // Skips up to and including the terminator, reading on as needed; false when the input ends first.
    bool skipPast(std::string_view terminator);
    int32_t nextInTag();
    int32_t markup();

    XmlSource* m_source = nullptr;
    char m_window[kWindow] = {};
    size_t m_valid = 0;
    size_t m_position = 0;
    int32_t m_kind = kTokenEnd;
    size_t m_pending = 0;
    std::string m_elementName;
    std::string m_attributeName;
    std::string m_attributeValue;
    size_t m_textStart = 0;
    size_t m_textLength = 0;
    int32_t m_line = 0;
    int32_t m_column = 0;
    bool m_inTag = false;
    bool m_emptyEnd = false;
};

class XmlAttributes {
public:
    int32_t count() const { return int32_t(m_names.size()); }
    const char* name(int32_t index) const { return m_names[size_t(index)].c_str(); }
    const char* value(int32_t index) const { return m_values[size_t(index)].c_str(); }
    // Ignored when either is null.
    void add(const char* name, const char* value);

private:
    std::vector<std::string> m_names;
    std::vector<std::string> m_values;
};

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    virtual void startDocument() {}
    virtual void endDocument() {}
    // The text is not zero-terminated.
    virtual void characters(const char* text, size_t length) = 0;
    virtual void startElement(const std::string& name, const XmlAttributes& attributes) = 0;
    virtual void endElement(const std::string& name) = 0;
};

class XmlErrorHandler {
public:
    virtual ~XmlErrorHandler() = default;
    // Line and column from 1.
    virtual void error(int32_t line, int32_t column, const char* message, XmlSource* source) = 0;
};

class XmlParser {
public:
    // Elements nested deeper than this are a syntax error, so that no file can exhaust the stack.
    static constexpr int32_t kMaxDepth = 256;

    void setHandler(XmlHandler* handler) { m_handler = handler; }
    void setErrorHandler(XmlErrorHandler* handler) { m_errorHandler = handler; }
    // True on success; the handler keeps what it collected up to an error.
    bool parse(XmlSource* source);

private:
    bool element(int32_t depth);
    // Passes white-space text to the handler; false on a tokenizer error.
    bool skipBlankText();
    bool advance();
    void report(const char* message);

    XmlHandler* m_handler = nullptr;
    XmlErrorHandler* m_errorHandler = nullptr;
    XmlSource* m_source = nullptr;
    XmlTokenizer m_tokenizer;
};

bool IsBlank(const char* text, size_t length);

// Builds the node tree of a document: the root, or null when it had none.
class XmlTreeBuilder final : public XmlHandler {
public:
    void characters(const char* text, size_t length) override;
    void startElement(const std::string& name, const XmlAttributes& attributes) override;
    void endElement(const std::string& name) override;
    Ref<XmlNodeImpl> root() const { return m_root; }

private:
    Ref<XmlNodeImpl> m_root;
    std::vector<XmlNodeImpl*> m_open;
};

// Sets the attributes of the list on the node, in list order.
void SetAttributes(XmlNodeImpl& node, const XmlAttributes& attributes);

} // namespace trevik
