/*
 * Builds and walks a tree of "Table" and "Entry" elements in which the level handed to each
 * accessor decides what it may hold. The root accessor starts with the table's depth, every step
 * down passes on one less, and entries are accepted only at level 0. With depth 2 the root has
 * level 2, its sub-tables 1, and the tables below those 0 with the entries. Accessors share the
 * document's elements instead of copying them, so a change through one shows in all others on the
 * same element.
 */
#include "automation/reports/App_QuantTable.h"

#include "automation/reports/XmlTextAttributes.h"

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;

namespace {

const CVeskString kTable = u"Table";
const CVeskString kEntry = u"Entry";
const CVeskString kStatus = u"Status";
const CVeskString kHierarchy = u"Hierarchy";
const CVeskString kRealPosition = u"RealPosition";
const CVeskString kCustomData = u"CustomData";

} // namespace

// Making an accessor can write to the document, so even a walk with GetChild adds "Status" where
// it is missing. A status that reads as a number is kept.
CApp_QuantTable_Access::CApp_QuantTable_Access(const CXML_DOMNode& element) : m_node(element) {
    uint32_t status;
    if (!m_node.GetAttribute(kStatus, status))
        m_node.SetAttribute(kStatus, uint32_t(1));
}

bool CApp_QuantTable_Access::GetCustomData(uint32_t& value) const {
    return m_node.GetAttribute(kCustomData, value);
}

bool CApp_QuantTable_Access::SetCustomData(uint32_t value) {
    return m_node.SetAttribute(kCustomData, value);
}

// Taking the pointer by value ends the accessor on return, whether or not an element was removed.
// A null pointer and an element without a parent are accepted and change nothing.
void CApp_QuantTable_Access::RemoveAndDelete(std::unique_ptr<CApp_QuantTable_Access> access) {
    if (access && access->m_node.GetParentNode().HasValidNode())
        access->m_node.Destroy();
}

CApp_QuantTable_TableAccess::CApp_QuantTable_TableAccess(const CXML_DOMNode& element, int32_t level)
    : CApp_QuantTable_Access(element), m_level(level) {
    uint32_t hierarchy;
    // The stored value is only filled in, never read back into m_level: the level passed by the
    // caller governs what this accessor allows.
    if (!m_node.GetAttribute(kHierarchy, hierarchy))
        m_node.SetAttribute(kHierarchy, uint32_t(level));
}

bool CApp_QuantTable_TableAccess::SetHead(const CString& head, const CString& brief) {
    const bool headSet = SetTextAttribute(m_node, u"Head", head);
    // The call stands before the && so that the brief is written even when the head failed.
    return SetTextAttribute(m_node, u"Brief", brief) && headSet;
}

bool CApp_QuantTable_TableAccess::GetHead(CString& head, CString& brief, int32_t& realPosition) const {
    const bool headRead = GetTextAttribute(m_node, u"Head", head);
    const bool briefRead = GetTextAttribute(m_node, u"Brief", brief);
    return m_node.GetAttribute(kRealPosition, realPosition) && headRead && briefRead;
}

std::unique_ptr<CApp_QuantTable_TableAccess> CApp_QuantTable_TableAccess::AddTable(int32_t realPosition) {
    if (m_level <= 0)
        return nullptr;
    const int count = m_node.GetNumberOfChildNodes();
    int stop = 0;
    // Finds the first child with a greater position; children without a readable position are
    // passed over. With 10, 20, 30 and a new 20 the stop is index 2, so equal positions keep the
    // order in which they were added.
    for (; stop < count; ++stop) {
        int32_t position;
        if (m_node.GetChildNode(stop).GetAttribute(kRealPosition, position) && position > realPosition)
            break;
    }
    CXML_DOMNode table = m_node.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, kTable);
    if (!table.HasValidNode())
        return nullptr;
    // The wrapper only appends: the children from the stop on go behind the new table, in order.
    for (int moved = stop; moved < count; ++moved) {
        // The index stays at stop because each append takes that child away and the next one
        // slides into its place. In the example one pass moves 30 behind the new table, giving 10,
        // 20, 20, 30.
        CXML_DOMNode child = m_node.GetChildNode(stop);
        m_node.AppendChildNode(child);
    }
    table.SetAttribute(kRealPosition, realPosition);
    return std::make_unique<CApp_QuantTable_TableAccess>(table, m_level - 1);
}

std::unique_ptr<CApp_QuantTable_EntryAccess> CApp_QuantTable_TableAccess::AddEntry() {
    if (m_level != 0)
        return nullptr;
    const CXML_DOMNode entry = m_node.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, kEntry);
    if (!entry.HasValidNode())
        return nullptr;
    return std::make_unique<CApp_QuantTable_EntryAccess>(entry);
}

std::unique_ptr<CApp_QuantTable_Access> CApp_QuantTable_TableAccess::GetChild(int index) const {
    const CXML_DOMNode child = m_node.GetChildNode(index);
    if (!child.HasValidNode())
        return nullptr;
    const CVeskString name = child.GetName();
    // The element name alone is not enough: a "Table" at level 0 or an "Entry" above it gives
    // null, so no accessor gets a negative level.
    if (name == kTable && m_level > 0)
        return std::make_unique<CApp_QuantTable_TableAccess>(child, m_level - 1);
    if (name == kEntry && m_level == 0)
        return std::make_unique<CApp_QuantTable_EntryAccess>(child);
    return nullptr;
}

std::unique_ptr<CApp_QuantTable_Access>
CApp_QuantTable_TableAccess::FindByRealPosition(int32_t realPosition) const {
    const int count = m_node.GetNumberOfChildNodes();
    for (int index = 0; index < count; ++index) {
        int32_t position;
        // The first match in document order wins when positions repeat. The result can still be
        // null if GetChild refuses the matching element at this level.
        if (m_node.GetChildNode(index).GetAttribute(kRealPosition, position) && position == realPosition)
            return GetChild(index);
    }
    return nullptr;
}

bool CApp_QuantTable_EntryAccess::SetValues(const CString& name, const CString& value, const CString& unit,
                                            COLORREF colour) {
    bool all = SetTextAttribute(m_node, u"Name", name);
    all = SetTextAttribute(m_node, u"Value", value) && all;
    all = SetTextAttribute(m_node, u"Unit", unit) && all;
    return m_node.SetAttribute(CVeskString(u"Color"), uint32_t(colour)) && all;
}

bool CApp_QuantTable_EntryAccess::GetValues(CString& name, CString& value, CString& unit,
                                            COLORREF& colour) const {
    bool all = GetTextAttribute(m_node, u"Name", name);
    all = GetTextAttribute(m_node, u"Value", value) && all;
    all = GetTextAttribute(m_node, u"Unit", unit) && all;
    uint32_t read;
    // Without a readable colour the caller's colour stays as it was, although the three texts have
    // already been asked for by then.
    if (!m_node.GetAttribute(CVeskString(u"Color"), read))
        return false;
    colour = read;
    return all;
}

CApp_QuantTable::CApp_QuantTable(int32_t depth) : m_depth(depth) {
    CXML_DOMNode document = m_document.GetAsNode();
    document.CreateAndAppendProcessingInstruction(u"xml", u"version=\"1.0\"");
    m_root = document.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, kTable);
}

std::unique_ptr<CApp_QuantTable_TableAccess> CApp_QuantTable::GetTableAccess() const {
    if (!m_root.HasValidNode())
        return nullptr;
    return std::make_unique<CApp_QuantTable_TableAccess>(m_root, m_depth);
}

bool CApp_QuantTable::CopyTo(CXML_DOMNode& node) const {
    if (!node.HasValidNode() || !m_root.HasValidNode())
        return false;
    return node.CopyAndAppendChildNode(m_root).HasValidNode();
}
