#pragma once
// The instrument settings of an acquisition as the stored image keeps them: a list of named scanner
// and filter setting pairs, the image-wide one ("default") kept apart from one per sequential scan.

#include "automation/core/FilterSetting.h"
#include "automation/core/ScannerSetting.h"
#include "store/client/VeskAttachment.h"

#include <vector>

class CHardwareSetting {
public:
    CHardwareSetting() = default;
    CHardwareSetting(const KetraVessamo::CVeskString& name, const CScannerSetting& scanner,
                     const CFilterSetting& filter)
        : m_name(name), m_scannerSetting(scanner), m_filterSetting(filter) {}
    CHardwareSetting(const CHardwareSetting& other) { *this = other; }
    CHardwareSetting& operator=(const CHardwareSetting& other);
    virtual ~CHardwareSetting() = default;
    // From a "HardwareSetting" element; settings that the element lacks stay empty, and any other node
    // gives an empty record.
    explicit CHardwareSetting(const KetraVessamo::CXML_DOMNode& element);

    // A "HardwareSetting" element with the attribute "Name" and the two settings' elements.
    virtual KetraVessamo::CXML_DOMNode ToXML() const;

    KetraVessamo::CVeskString m_name;
    CScannerSetting m_scannerSetting;
    CFilterSetting m_filterSetting;
};

class CVeskAttachmentHardwareSettingList : public KetraVessamo::CVeskAttachment,
                                           public std::vector<CHardwareSetting> {
public:
    CVeskAttachmentHardwareSettingList() = default;
    virtual ~CVeskAttachmentHardwareSettingList() = default;

    KetraVessamo::CVeskString GetName() const override {
        return KetraVessamo::CVeskString(u"HardwareSettingList");
    }
    KetraVessamo::CVeskString GetApplication() const override {
        return KetraVessamo::CVeskString(u"Quorvel");
    }
    // The default entry first, then the sequence entries.
    KetraVessamo::CXML_DOMNode ToXML() const override;
    // Appends the entries read (one named "default" replaces the default entry); false at the first
    // child that is no "HardwareSetting", keeping what was read before.
    bool FromXML(const KetraVessamo::CXML_DOMNode& node) override;

    CHardwareSetting m_default;
};
