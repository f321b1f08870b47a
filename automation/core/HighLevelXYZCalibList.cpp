/*
 * Keeps the factors in a vector that is searched front to back by exact zoom, and carries them and
 * the Z factor to and from XML. Saving builds the list element with GetAsXML and hands it to the
 * file frame; loading checks the root element first and then lets ReadFromXML replace the entries.
 * One attribute table drives both writing and reading, so the two stay in step.
 */
#include "automation/core/HighLevelXYZCalibList.h"

#include "automation/core/XmlFileFrame.h"

#include <algorithm>

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;

namespace {

constexpr const char16_t* kListElement = u"HighLevelXYZCalibList";
constexpr const char16_t* kEntryElement = u"HighLevelXYZCalibFactors";
constexpr const char16_t* kDescription = u"High-level XYZ calibration";

using SRealAttribute = SXmlAttribute<SHighLevelXYZCalibFactors, double>;

// In file order.
constexpr SRealAttribute kEntryAttributes[] = {
    {u"Zoom", &SHighLevelXYZCalibFactors::m_dZoom},
    {u"XFactor", &SHighLevelXYZCalibFactors::m_dXFactor},
    {u"YFactor", &SHighLevelXYZCalibFactors::m_dYFactor},
};

} // namespace

void CHighLevelXYZCalibList::Clear() {
    m_Factors.clear();
    m_Factors.shrink_to_fit();
}

CHighLevelXYZCalibList& CHighLevelXYZCalibList::Assign(const CHighLevelXYZCalibList& other) {
    m_Factors = other.m_Factors;
    m_dZFactor = other.m_dZFactor;
    return *this;
}

// The four-iterator std::equal also compares lengths, so a list of 2 steps differs from one of 3.
// The Z factor is not looked at either.
bool CHighLevelXYZCalibList::operator==(const CHighLevelXYZCalibList& other) const {
    return std::equal(m_Factors.begin(), m_Factors.end(), other.m_Factors.begin(), other.m_Factors.end(),
                      [](const SHighLevelXYZCalibFactors& a, const SHighLevelXYZCalibFactors& b) {
                          return a.m_dZoom == b.m_dZoom;
                      });
}

bool CHighLevelXYZCalibList::SetFactors(const SHighLevelXYZCalibFactors& factors) {
    // The doubles must match exactly: an entry keyed 0.1 + 0.2 is not found by 0.3.
    const auto entry =
        std::find_if(m_Factors.begin(), m_Factors.end(),
                     [&](const SHighLevelXYZCalibFactors& e) { return e.m_dZoom == factors.m_dZoom; });
    if (entry == m_Factors.end())
        return false;
    *entry = factors;
    return true;
}

void CHighLevelXYZCalibList::GetFactors(double zoom, SHighLevelXYZCalibFactors& factors) const {
    const auto entry = std::find_if(m_Factors.begin(), m_Factors.end(),
                                    [&](const SHighLevelXYZCalibFactors& e) { return e.m_dZoom == zoom; });
    // The caller's struct is overwritten as a whole. With zooms 1.0 and 2.0 listed, asking for 1.5
    // gives {1.5, 1.0, 1.0}, which looks the same as a listed but uncalibrated step.
    factors = entry != m_Factors.end() ? *entry : SHighLevelXYZCalibFactors{zoom, 1.0, 1.0};
}

// Leaves the zooms and the Z factor as they are.
int32_t CHighLevelXYZCalibList::ResetFactors() {
    for (SHighLevelXYZCalibFactors& entry : m_Factors)
        entry.m_dXFactor = entry.m_dYFactor = 1.0;
    return int32_t(m_Factors.size());
}

CXML_DOMNode CHighLevelXYZCalibList::GetAsXML() const {
    CXML_DOMNode list = NewXmlElement(kListElement);
    list.SetAttribute(CVeskString(u"ZFactor"), m_dZFactor);
    for (const SHighLevelXYZCalibFactors& entry : m_Factors) {
        CXML_DOMNode child =
            list.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, CVeskString(kEntryElement));
        for (const SRealAttribute& attribute : kEntryAttributes)
            child.SetAttribute(CVeskString(attribute.name), entry.*attribute.field);
    }
    return list.CopyNode();
}

void CHighLevelXYZCalibList::ReadFromXML(const CXML_DOMNode& node) {
    Clear();
    if (!IsElementNamed(node, kListElement))
        return;
    // Clear does not touch the Z factor, so without the attribute the previous value stays.
    ReadXmlAttribute(node, u"ZFactor", m_dZFactor);
    for (int i = 0; i < node.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode child = node.GetChildNode(i);
        if (!IsElementNamed(child, kEntryElement))
            continue;
        // Declared inside the loop so that a missing attribute cannot pick up the value of the
        // entry before.
        SHighLevelXYZCalibFactors entry;
        for (const SRealAttribute& attribute : kEntryAttributes)
            ReadXmlAttribute(child, attribute.name, entry.*attribute.field);
        m_Factors.push_back(entry);
    }
}

bool CHighLevelXYZCalibList::SaveToFile(const CString& path) const {
    CXML_DOMNode list = GetAsXML();
    return ReplaceXmlFileFrame(path, list, kDescription);
}

bool CHighLevelXYZCalibList::LoadFromFile(const CString& path) {
    const CXML_DOMNode root = LoadXmlFileRoot(path, kListElement);
    // Must come before ReadFromXML, which empties the list first; a failed load would otherwise
    // lose the current entries.
    if (!root.HasValidNode())
        return false;
    ReadFromXML(root);
    return true;
}
