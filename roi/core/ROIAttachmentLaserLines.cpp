/*
 * Turns the map of laser lines into attachment XML and back, one child element per entry. Reading
 * accepts only a node that passes CheckAttachmentNode and merges its lines into the map; ValueOf
 * looks entries up without adding any.
 */
#include "roi/core/ROIAttachmentLaserLines.h"

using KetraVessamo::CXML_DOMNode;

namespace {

constexpr const char16_t* kElement = u"LASER_LINE";

} // namespace

CXML_DOMNode CROIAttachmentLaserLines::ToXML() const {
    CXML_DOMNode node = CreateAttachmentNode();
    if (!node.HasValidNode())
        return node;
    for (const auto& [wavelength, value] : *this) {
        CXML_DOMNode line = node.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, kElement);
        if (!line.HasValidNode())
            continue;
        line.SetAttribute(u"Wavelength", wavelength);
        line.SetAttribute(u"Intensity", value);
    }
    return node;
}

bool CROIAttachmentLaserLines::FromXML(const CXML_DOMNode& node) {
    if (!CheckAttachmentNode(node))
        return false;
    for (int i = 0; i < node.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode child = node.GetChildNode(i);
        // Other children are skipped and do not make the read fail. A wavelength already held, or
        // listed twice, ends with the value read last: 488 with 10 and then 30 gives 30.
        if (child.GetNodeType() != KetraVessamo::NODE_ELEMENT || child.GetName() != kElement)
            continue;
        // A missing attribute reads as 0.
        int32_t wavelength = 0;
        int32_t value = 0;
        child.GetAttribute(u"Wavelength", wavelength);
        child.GetAttribute(u"Intensity", value);
        (*this)[wavelength] = value;
    }
    return true;
}

int32_t CROIAttachmentLaserLines::ValueOf(int32_t wavelength) const {
    const auto entry = find(wavelength);
    return entry == end() ? 0 : entry->second;
}
