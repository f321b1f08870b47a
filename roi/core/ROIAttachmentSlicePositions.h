#pragma once
// The slice coordinates that the stack profile keeps for a ROI, as the ROI's "SLICE_POSITIONS"
// attachment: one "SLICE_POSITION" element with a "Coordinate" per value.

#include "store/client/VeskAttachment.h"

#include <vector>

class CROIAttachmentSlicePositions : public KetraVessamo::CVeskAttachment, public std::vector<double> {
public:
    KetraVessamo::CVeskString GetName() const override { return u"SLICE_POSITIONS"; }
    KetraVessamo::CVeskString GetApplication() const override { return u"Quorvel"; }
    KetraVessamo::CXML_DOMNode ToXML() const override;
    // Appends the element's values to those held; false when the element is not this attachment.
    bool FromXML(const KetraVessamo::CXML_DOMNode& node) override;
};
