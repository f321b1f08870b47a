/*
 * Stores the slice coordinates as child elements of the attachment node and reads them back in
 * document order, so the sequence of the vector is kept.
 */
#include "roi/core/ROIAttachmentSlicePositions.h"

using KetraVessamo::CXML_DOMNode;

CXML_DOMNode CROIAttachmentSlicePositions::ToXML() const {
    CXML_DOMNode node = CreateAttachmentNode();
    for (double coordinate : *this)
        node.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, u"SLICE_POSITION")
            .SetAttribute(u"Coordinate", coordinate);
    return node;
}

bool CROIAttachmentSlicePositions::FromXML(const CXML_DOMNode& node) {
    if (!CheckAttachmentNode(node))
        return false;
    for (int i = 0; i < node.GetNumberOfChildNodes(); ++i) {
        const CXML_DOMNode child = node.GetChildNode(i);
        // Other children are passed over; equal coordinates are all kept, as nothing here sorts or
        // compares them.
        if (child.GetNodeType() != KetraVessamo::NODE_ELEMENT || child.GetName() != u"SLICE_POSITION")
            continue;
        double coordinate = 0.0;
        child.GetAttribute(u"Coordinate", coordinate);
        push_back(coordinate);
    }
    return true;
}
