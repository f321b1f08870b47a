#include "automation/reports/App_ExperimentAction.h"

using KetraVessamo::CVeskString;

namespace {

const CVeskString kElement = u"ExperimentAction";
const CVeskString kName = u"Name";
const CVeskString kTime = u"Time";
const CVeskString kType = u"Type";

} // namespace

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
