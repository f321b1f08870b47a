#pragma once
// The objective database of the stand reached through the hardware-model core: one XML document whose
// root "ObjectiveDB" holds four tables; a table's children are its records, a record's children its
// fields. The stand knows only the order number of each mounted objective; the rest comes from here.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "store/base/XML_DOMDocument.h"

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

class CObjective;

class PrativObjectiveDatabase {
public:
    // A record's field texts in document order.
    using Fields = std::vector<CString>;
    using Keys = std::vector<std::pair<const char16_t*, CString>>;

    // The folder the installation names in the registry, else the warning box and the local copy.
    static std::filesystem::path Folder();
    // The program's own copy, put in place from the shipped one when missing.
    static std::filesystem::path LocalFolder();
    // Loads "Objectives.xml" from the folder; a file that does not load, or a root of another name,
    // leaves every table empty.
    void Load(const std::filesystem::path& folder);
    void Clear();

    // The text's leading decimal integer; 0 without one.
    static LONG OrderNumber(const CString& text);

    // The first record of the table whose key fields hold the values exactly.
    std::optional<Fields> Lookup(const char16_t* table, const Keys& keys) const;
    // Fills the objective of the order-number text; "Did not find any corresponding data in database
    // for objective <text> !" for one the database lacks.
    void FillObjective(CObjective& objective, const CString& orderNumber, const wchar_t* unit) const;

private:
    KetraVessamo::CXML_DOMNode Table(const char16_t* name) const;

    std::optional<KetraVessamo::CXML_DOMDocument> m_document;
    KetraVessamo::CXML_DOMNode m_root;
};
