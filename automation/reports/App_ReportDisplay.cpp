/*
 * Reads a report's XML, finds the style sheet it names, compiles that sheet and applies it, and
 * hands the result back as HTML text. One collector takes the messages of libxml and libxslt for
 * the length of a call, so a failure returns its reason together with what the libraries said. The
 * security preferences are made once and reused by later calls. The HTML is set only after the
 * last step that can fail.
 */
#include "automation/reports/App_ReportDisplay.h"

#include "platform/UiHooks.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xslt.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// No network, no DTD loading, no entity substitution.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOWARNING;

// A unique_ptr calls its deleter only for a pointer that is not null, so a failed library call
// needs no cleanup branch.
struct DocumentFree {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentFree>;
struct StyleFree {
    void operator()(xsltStylesheet* style) const { xsltFreeStylesheet(style); }
};
struct ContextFree {
    void operator()(xsltTransformContext* context) const { xsltFreeTransformContext(context); }
};

// What libxml and libxslt report while one report is shown.
class ErrorCollector {
public:
    // The collector's own address is registered as the callback context, so it must outlive the
    // library calls that may report to it. A second collector would take the handlers over, and
    // its end would restore the library defaults, not the first collector.
    ErrorCollector() {
        xmlSetGenericErrorFunc(this, &ErrorCollector::Collect);
        xsltSetGenericErrorFunc(this, &ErrorCollector::Collect);
    }
    ~ErrorCollector() {
        xmlSetGenericErrorFunc(nullptr, nullptr);
        xsltSetGenericErrorFunc(nullptr, nullptr);
    }
    ErrorCollector(const ErrorCollector&) = delete;
    ErrorCollector& operator=(const ErrorCollector&) = delete;

    // The libraries may deliver one message in several pieces, so each is appended as it comes. A
    // piece longer than 1023 bytes is cut but still terminated.
    static void Collect(void* self, const char* format, ...) {
        char text[1024];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        static_cast<ErrorCollector*>(self)->m_text += text;
    }
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
};

// Reading local files stays allowed: the style sheet may take parts of the report's folder.
xsltSecurityPrefs* Restrictions() {
    // Built on the first call and kept for the rest of the process, because the library's default
    // setting goes on pointing to it.
    static xsltSecurityPrefs* const prefs = [] {
        xsltSecurityPrefs* made = xsltNewSecurityPrefs();
        for (const xsltSecurityOption option : {XSLT_SECPREF_WRITE_FILE, XSLT_SECPREF_CREATE_DIRECTORY,
                                                XSLT_SECPREF_READ_NETWORK, XSLT_SECPREF_WRITE_NETWORK})
            xsltSetSecurityPrefs(made, option, xsltSecurityForbid);
        // Style sheets that import others are checked while they are compiled, before any context.
        xsltSetDefaultSecurityPrefs(made);
        return made;
    }();
    return prefs;
}

// The href of the document's "xml-stylesheet" instruction; empty when there is none.
std::string StyleSheetName(xmlDoc* document) {
    // Only top-level nodes are searched, and the first matching instruction decides: if its href
    // is missing or badly quoted, no later one is tried.
    for (xmlNode* node = document->children; node; node = node->next) {
        if (node->type != XML_PI_NODE ||
            std::strcmp(reinterpret_cast<const char*>(node->name), "xml-stylesheet"))
            continue;
        const std::string data = node->content ? reinterpret_cast<const char*>(node->content) : "";
        const size_t href = data.find("href=");
        if (href == std::string::npos || href + 5 >= data.size())
            return {};
        const char quote = data[href + 5];
        // For the data href="a.xsl" the quote is at 5 and the search from 6 finds its partner at
        // 11, so 11 - 0 - 6 = 5 characters are taken: a.xsl.
        const size_t end = data.find(quote, href + 6);
        if ((quote != '"' && quote != '\'') || end == std::string::npos)
            return {};
        return data.substr(href + 6, end - href - 6);
    }
    return {};
}

bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

bool Fail(CString& error, const std::string& reason, const ErrorCollector& collected) {
    error = CString::FromUtf8(collected.Text().empty() ? reason : reason + ": " + collected.Text());
    return false;
}

} // namespace

bool CApp_ReportDisplay::Transform(const CString& xmlPath, CString& html, CString& error) {
    xsltSecurityPrefs* restrictions = Restrictions();
    // Has to exist before the first parse, or the messages of that parse would be missing from the
    // error text.
    ErrorCollector collected;
    const std::string path = xmlPath.ToUtf8();
    const Document report(xmlReadFile(path.c_str(), nullptr, kParseOptions));
    if (!report)
        return Fail(error, "The report " + path + " cannot be read", collected);
    const std::string styleName = StyleSheetName(report.get());
    if (!IsPlainFileName(styleName))
        return Fail(error, "The report " + path + " names no style sheet in its own folder", collected);
    const std::string stylePath = (std::filesystem::path(path).parent_path() / styleName).string();
    Document styleDocument(xmlReadFile(stylePath.c_str(), nullptr, kParseOptions));
    if (!styleDocument)
        return Fail(error, "The style sheet " + stylePath + " cannot be read", collected);
    // A compiled style sheet owns its document; a failed compilation leaves it to the caller.
    const std::unique_ptr<xsltStylesheet, StyleFree> style(xsltParseStylesheetDoc(styleDocument.get()));
    if (!style)
        return Fail(error, "The style sheet " + stylePath + " is not usable", collected);
    // Given up only after the null check: until then this pointer must free the document,
    // afterwards a second free would follow from the style sheet's own.
    styleDocument.release();
    // A sheet can be returned and still have counted errors while it was compiled.
    if (style->errors)
        return Fail(error, "The style sheet " + stylePath + " is not usable", collected);

    const std::unique_ptr<xsltTransformContext, ContextFree> context(
        xsltNewTransformContext(style.get(), report.get()));
    if (!context)
        return Fail(error, "The report cannot be transformed", collected);
    xsltSetCtxtSecurityPrefs(restrictions, context.get());
    // Documents that the style sheet loads itself during the transformation are parsed with the
    // same options as the report.
    xsltSetCtxtParseOptions(context.get(), kParseOptions);
    xsltSetTransformErrorFunc(context.get(), &collected, &ErrorCollector::Collect);
    const Document result(
        xsltApplyStylesheetUser(style.get(), report.get(), nullptr, nullptr, nullptr, context.get()));
    // A result tree alone is not enough: any collected text, even a mere warning, makes the
    // transformation fail.
    if (!result || context->state != XSLT_STATE_OK || !collected.Text().empty())
        return Fail(error, "The style sheet " + stylePath + " was refused", collected);

    xmlChar* text = nullptr;
    int length = 0;
    if (xsltSaveResultToString(&text, &length, result.get(), style.get()) != 0)
        return Fail(error, "The report cannot be shown", collected);
    // An empty result may come as a null text with length 0, which gives an empty string here.
    html = CString::FromUtf8(std::string_view(reinterpret_cast<const char*>(text), size_t(length)));
    xmlFree(text);
    return true;
}

bool CApp_ReportDisplay::Show(const CString& xmlPath) {
    return platform::ShowHelpTopic(xmlPath.GetString());
}
