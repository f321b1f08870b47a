/*
 * Keeps a list of experiment actions, each with a name, a time and a type, and carries it to and
 * from XML. The table writes one list element and lets each action append its own child element,
 * with the values as attributes; reading takes the same path back. Access by index goes through
 * one range check, but the methods differ in how they report a bad index.
 */
#include "automation/reports/App_ExperimentAction.h"

#include <algorithm>
#include <stdexcept>

using KetraVessamo::CVeskString;

namespace {

// Writing and reading share these names, so changing one makes files written earlier unreadable.
const CVeskString kElement = u"ExperimentAction";
const CVeskString kName = u"Name";
const CVeskString kTime = u"Time";
const CVeskString kType = u"Type";
const CVeskString kList = u"ExperimentActionList";

} // namespace

// The time is compared exactly, without tolerance; Remove relies on this comparison.
bool CApp_ExperimentAction::operator==(const CApp_ExperimentAction& other) const {
    return m_name == other.m_name && m_time == other.m_time && m_type == other.m_type;
}

bool CApp_ExperimentAction::WriteXML(KetraVessamo::CXML_DOMNode& parent) const {
    if (!parent.HasValidNode())
        return false;
    KetraVessamo::CXML_DOMNode element =
        parent.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, kElement);
    element.SetAttribute(kName, m_name);
    element.SetAttribute(kTime, m_time);
    element.SetAttribute(kType, m_type);
    return true;
}

bool CApp_ExperimentAction::ReadXML(const KetraVessamo::CXML_DOMNode& node) {
    if (!node.HasValidNode() || node.GetNodeType() != KetraVessamo::NODE_ELEMENT ||
        node.GetName() != kElement)
        return false;
    // Read into locals first, so a missing attribute leaves the action as it was.
    CVeskString name;
    double time;
    int32_t type;
    if (!node.GetAttribute(kName, name) || !node.GetAttribute(kTime, time) || !node.GetAttribute(kType, type))
        return false;
    m_name = name;
    m_time = time;
    m_type = type;
    return true;
}

const CApp_ExperimentAction& CApp_ExperimentActionTable::GetAt(int32_t index) const {
    if (!IsIndexInTable(index))
        throw std::out_of_range("invalid vector<T> subscript");
    return m_actions[size_t(index)];
}

// A bad index leaves the action untouched. The count is returned either way, so the caller has to
// compare the index with it.
int32_t CApp_ExperimentActionTable::Get(CApp_ExperimentAction& action, int32_t index) const {
    if (IsIndexInTable(index))
        action = m_actions[size_t(index)];
    return GetCount();
}

int32_t CApp_ExperimentActionTable::Replace(const CApp_ExperimentAction& action, int32_t index) {
    if (IsIndexInTable(index)) {
        m_actions[size_t(index)] = action;
        ++m_changeCount;
    }
    return GetCount();
}

void CApp_ExperimentActionTable::Add(const CApp_ExperimentAction& action) {
    m_actions.push_back(action);
    ++m_changeCount;
}

// Takes out the first equal action only: removing A from A, B, A leaves B, A.
bool CApp_ExperimentActionTable::Remove(const CApp_ExperimentAction& action) {
    const auto found = std::find(m_actions.begin(), m_actions.end(), action);
    if (found == m_actions.end())
        return false;
    m_actions.erase(found);
    ++m_changeCount;
    return true;
}

bool CApp_ExperimentActionTable::RemoveAt(int32_t index) {
    if (!IsIndexInTable(index))
        return false;
    m_actions.erase(m_actions.begin() + index);
    ++m_changeCount;
    return true;
}

void CApp_ExperimentActionTable::AppendAllTo(std::vector<CApp_ExperimentAction>& list) const {
    list.insert(list.end(), m_actions.begin(), m_actions.end());
}

bool CApp_ExperimentActionTable::WriteXML(KetraVessamo::CXML_DOMNode& parent) const {
    if (!parent.HasValidNode())
        return false;
    KetraVessamo::CXML_DOMNode list = parent.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, kList);
    bool ok = true;
    // The write stands before the && so that it still runs after an earlier action has failed.
    for (const CApp_ExperimentAction& action : m_actions)
        ok = action.WriteXML(list) && ok;
    return ok;
}

bool CApp_ExperimentActionTable::ReadXML(const KetraVessamo::CXML_DOMNode& node) {
    if (!node.HasValidNode())
        return false;
    // From here on the old content is gone, even if the element turns out to be another one; only
    // an invalid node leaves the table as it was.
    m_actions.clear();
    if (node.GetNodeType() != KetraVessamo::NODE_ELEMENT || node.GetName() != kList)
        return false;
    bool ok = true;
    const int count = node.GetNumberOfChildNodes();
    for (int i = 0; i < count; ++i) {
        CApp_ExperimentAction action;
        ok = action.ReadXML(node.GetChildNode(i)) && ok;
        // After the first failure nothing more is added: of good, bad, good only the first is
        // kept, and the answer is false.
        if (ok)
            m_actions.push_back(action);
    }
    return ok;
}
