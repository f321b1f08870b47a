#pragma once
// The numbers a quantification produces (named values with units and colours) in a tree of tables of
// fixed depth, held as an XML document: sub-tables ordered by their real position, entries only on
// the lowest level. Accessors read and write one element of the tree.

#include "Applications/core/ResourceManager.h"
#include "foundation/LValidObject.h"
#include "platform/wintypes.h"
#include "store/base/XML_DOMDocument.h"

#include <memory>

class CApp_QuantTable_Access {
public:
    // Marks an element that has no "Status" with status 1.
    explicit CApp_QuantTable_Access(const KetraVessamo::CXML_DOMNode& element);
    virtual ~CApp_QuantTable_Access() = default;

    // False when missing or not a number.
    bool GetCustomData(uint32_t& value) const;
    bool SetCustomData(uint32_t value);
    // Takes the accessed element out of its parent; the accessor goes with it.
    static void RemoveAndDelete(std::unique_ptr<CApp_QuantTable_Access> access);

    // Shares the element.
    KetraVessamo::CXML_DOMNode GetNode() const { return m_node; }

protected:
    // Copies share the element.
    KetraVessamo::CXML_DOMNode m_node;
};

class CApp_QuantTable_EntryAccess;

class CApp_QuantTable_TableAccess : public CApp_QuantTable_Access {
public:
    // The level counts the table levels still allowed below; an element without "Hierarchy" gets it.
    CApp_QuantTable_TableAccess(const KetraVessamo::CXML_DOMNode& element, int32_t level);

    int32_t GetLevel() const { return m_level; }
    bool SetHead(const CString& head, const CString& brief);
    // True only when head, brief and real position were all read.
    bool GetHead(CString& head, CString& brief, int32_t& realPosition) const;
    // Inserted after every sub-table whose position is not greater; null on the lowest level.
    std::unique_ptr<CApp_QuantTable_TableAccess> AddTable(int32_t realPosition);
    // Appended; null above the lowest level.
    std::unique_ptr<CApp_QuantTable_EntryAccess> AddEntry();
    int GetChildCount() const { return m_node.GetNumberOfChildNodes(); }
    // A table accessor for a sub-table, an entry accessor for an entry on the lowest level, else null.
    std::unique_ptr<CApp_QuantTable_Access> GetChild(int index) const;
    std::unique_ptr<CApp_QuantTable_Access> FindByRealPosition(int32_t realPosition) const;

private:
    int32_t m_level;
};

class CApp_QuantTable_EntryAccess : public CApp_QuantTable_Access {
public:
    using CApp_QuantTable_Access::CApp_QuantTable_Access;

    // The value is text, kept as written ("1.50" stays "1.50").
    bool SetValues(const CString& name, const CString& value, const CString& unit, COLORREF colour);
    // True only when all four were read.
    bool GetValues(CString& name, CString& value, CString& unit, COLORREF& colour) const;
};

class CApp_QuantTable : public CLValidObject<0> {
public:
    // Depth: the number of table levels below the root.
    explicit CApp_QuantTable(int32_t depth);
    CApp_QuantTable(const CApp_QuantTable&) = delete;
    CApp_QuantTable& operator=(const CApp_QuantTable&) = delete;

    int32_t GetDepth() const { return m_depth; }
    // The root with level = depth; null when the root is not held.
    std::unique_ptr<CApp_QuantTable_TableAccess> GetTableAccess() const;
    // Appends a deep copy of the whole table to the node, also of another document.
    bool CopyTo(KetraVessamo::CXML_DOMNode& node) const;

private:
    KetraVessamo::CXML_DOMDocument m_document;
    KetraVessamo::CXML_DOMNode m_root;
    int32_t m_depth;
};

// The program-wide manager of tables; a table deleted by its owner is dropped when looked up.
class CApp_TableManager : public TCApp_ResourceManager<CApp_QuantTable>,
                          public TCApp_ProcessWideManager<CApp_TableManager> {
protected:
    bool IsValidResource(const CApp_QuantTable* table) const override {
        return CApp_QuantTable::IsValid(table);
    }
};
