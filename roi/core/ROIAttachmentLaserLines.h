#pragma once
// Per-ROI laser-line values of the application "Quorvel": an ordered map from a laser line's wavelength
// (nm) to a value; for the ROI scan a value above 0 means the line is on inside the ROI. One
// "LASER_LINE" element with "Wavelength" and "Intensity" per entry, in ascending wavelength.

#include "store/client/VeskAttachment.h"

#include <cstdint>
#include <map>

class CROIAttachmentLaserLines : public KetraVessamo::CVeskAttachment, public std::map<int32_t, int32_t> {
public:
    explicit CROIAttachmentLaserLines(const char16_t* name) : m_name(name) {}
    CROIAttachmentLaserLines(const CROIAttachmentLaserLines&) = default;
    CROIAttachmentLaserLines& operator=(const CROIAttachmentLaserLines&) = default;
    virtual ~CROIAttachmentLaserLines() = default;

    KetraVessamo::CVeskString GetName() const override { return m_name; }
    KetraVessamo::CVeskString GetApplication() const override { return u"Quorvel"; }
    KetraVessamo::CXML_DOMNode ToXML() const override;
    // Adds the element's entries to those held; false when the element is not this attachment.
    bool FromXML(const KetraVessamo::CXML_DOMNode& node) override;
    // 0 for a line without entry.
    int32_t ValueOf(int32_t wavelength) const;
    // Every line kept, each switched off.
    void ClearIntensities() {
        for (auto& entry : *this)
            entry.second = 0;
    }

private:
    const char16_t* m_name;
};

// The visible and UV AOTFs' lines.
class CROIAttachmentAOTF : public CROIAttachmentLaserLines {
public:
    CROIAttachmentAOTF() : CROIAttachmentLaserLines(u"AOTF_SETTING") {}
};

// The chaser AOTFs' lines.
class CROIAttachmentChaserAOTF : public CROIAttachmentLaserLines {
public:
    CROIAttachmentChaserAOTF() : CROIAttachmentLaserLines(u"CHASER_AOTF_SETTING") {}
};

// The beam splitter's crystal lines.
class CROIAttachmentWelvar : public CROIAttachmentLaserLines {
public:
    CROIAttachmentWelvar() : CROIAttachmentLaserLines(u"WELVAR_SETTING") {}
};
