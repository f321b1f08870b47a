/*
 * Converts stage points and their list to and from XML and stores the list in a file. Writing and
 * reading share one table of leading integer attributes, with the remaining attributes handled one
 * by one. Loading checks the root before the list is touched, then builds each point from defaults
 * and the attributes that pass their checks.
 */
#include "automation/core/StagePoint.h"

#include "automation/core/XmlFileFrame.h"

#include <cmath>

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;

namespace {

constexpr const char16_t* kPointElement = u"XYZStagePointDefinition";
constexpr const char16_t* kListElement = u"XYZStagePointDefinitionList";

// The integer attributes in file order up to StepSize, then those after it.
using SIntegerAttribute = SXmlAttribute<SStagePoint, LONG>;

// Member pointers let one table serve both directions; its order is the order of writing, so a new
// row changes the file layout.
constexpr SIntegerAttribute kLeadingIntegers[] = {
    {u"PosX", &SStagePoint::PosX},   {u"PosY", &SStagePoint::PosY},
    {u"PosZ", &SStagePoint::PosZ},   {u"PosZNonStage", &SStagePoint::PosZNonStage},
    {u"ZMode", &SStagePoint::ZMode}, {u"Begin", &SStagePoint::Begin},
    {u"End", &SStagePoint::End},     {u"Sections", &SStagePoint::Sections},
};

// A file is outside input: counts below one and times that are negative or no number are not taken.
bool IsCount(LONG value) {
    return value >= 1;
}
bool IsFinite(double value) {
    return std::isfinite(value);
}
// Infinity and NaN fail the first test; zero passes.
bool IsDuration(double value) {
    return std::isfinite(value) && value >= 0.0;
}

} // namespace

CXML_DOMNode SStagePoint::ToXML() const {
    CXML_DOMNode element = NewXmlElement(kPointElement);
    // The cast to int32_t selects the integer type that the reader also uses for ValidStack.
    for (const SIntegerAttribute& attribute : kLeadingIntegers)
        element.SetAttribute(CVeskString(attribute.name), int32_t(this->*attribute.field));
    element.SetAttribute(CVeskString(u"StepSize"), StepSize);
    element.SetAttribute(CVeskString(u"CycleCount"), int32_t(CycleCount));
    element.SetAttribute(CVeskString(u"CycleTime"), CycleTime);
    element.SetAttribute(CVeskString(u"WaitTime"), WaitTime);
    element.SetAttribute(CVeskString(u"ValidStack"), int32_t(ValidStack ? 1 : 0));
    return element.CopyNode();
}

void SStagePoint::FromXML(const CXML_DOMNode& node) {
    if (!IsElementNamed(node, kPointElement))
        return;
    // Sections alone in this table must be at least one: "0" leaves the old value, while PosX may
    // be negative.
    for (const SIntegerAttribute& attribute : kLeadingIntegers)
        if (attribute.field == &SStagePoint::Sections)
            ReadXmlAttribute(node, attribute.name, Sections, IsCount);
        else
            ReadXmlAttribute(node, attribute.name, this->*attribute.field);
    ReadXmlAttribute(node, u"StepSize", StepSize, IsFinite);
    ReadXmlAttribute(node, u"CycleCount", CycleCount, IsCount);
    ReadXmlAttribute(node, u"CycleTime", CycleTime, IsDuration);
    ReadXmlAttribute(node, u"WaitTime", WaitTime, IsDuration);
    // A missing attribute keeps the flag; a present one sets it, so 1 gives true and 2 gives
    // false.
    int32_t validStack = 0;
    if (node.GetAttribute(CVeskString(u"ValidStack"), validStack))
        ValidStack = validStack == 1;
}

CXML_DOMNode CStagePointList::ToXML() const {
    CXML_DOMNode list = NewXmlElement(kListElement);
    for (const SStagePoint& point : *this) {
        CXML_DOMNode child = point.ToXML();
        list.AppendChildNode(child);
    }
    return list.CopyNode();
}

void CStagePointList::FromXML(const CXML_DOMNode& node) {
    // Clearing comes before the name check, so a node of another name leaves an empty list.
    clear();
    if (!IsElementNamed(node, kListElement))
        return;
    for (int i = 0; i < node.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode child = node.GetChildNode(i);
        if (!IsElementNamed(child, kPointElement))
            continue;
        // A fresh point per child keeps values of the previous one from filling missing
        // attributes.
        SStagePoint point;
        point.FromXML(child);
        push_back(point);
    }
}

bool CStagePointList::SaveToFile(const CString& path) const {
    CXML_DOMNode list = ToXML();
    return SaveXmlFileFrame(path, list, kMakerAddressComment);
}

bool CStagePointList::LoadFromFile(const CString& path) {
    const CXML_DOMNode root = LoadXmlFileRoot(path, kListElement);
    // Returning before FromXML matters, since that call would empty the list. A valid file without
    // points still returns true and empties it.
    if (!root.HasValidNode())
        return false;
    FromXML(root);
    return true;
}
