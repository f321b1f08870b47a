#pragma once
// The device-list file that the hardware-tree analysis reads as its script and writes as its report, and
// that the update acts on: an XML document with a DeviceList root and three sections of Point elements.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "store/base/XML_DOMDocument.h"
#include "store/base/XML_DOMNode.h"

#include <vector>

// A device that is to get a new name (logical device, driver or both); Interchanger non-zero means the
// replacement is to be carried out.
struct HWTMReplacement {
    CString OldLogicName;
    CString OldPhysicalName;
    CString NewLogicName;
    CString NewPhysicalName;
    LONG Interchanger = 0;
    CString Group;
};

struct HWTMDoubleDevice {
    CString DeviceName;
    LONG Count = 0;
};

struct HWTMUnlinkedDevice {
    CString DeviceName;
    LONG IsActivated = 0;
};

class CHWTMDeviceList {
public:
    enum ESection : int { kAll = 0, kOldDevice = 1, kDoubleDevice = 2, kUnlinkedDevice = 3 };

    CHWTMDeviceList();

    // kAll builds the empty document again; a section kind replaces that section by an empty one at the
    // end of the root.
    void Reset(int kind);
    // False, with the empty document, for a file that cannot be read or whose root is not DeviceList.
    bool Load(const CString& path);
    bool Save(const CString& path) const;

    // Nothing happens when the section is missing.
    void AddReplacement(const HWTMReplacement& record);
    void AddDoubleDevice(const HWTMDoubleDevice& record);
    void AddUnlinkedDevice(const HWTMUnlinkedDevice& record);

    // One record per child of the section; false when an attribute of a child was missing or malformed
    // (its field stays empty) or the section is missing.
    bool ReadReplacements(std::vector<HWTMReplacement>& records) const;
    bool ReadDoubleDevices(std::vector<HWTMDoubleDevice>& records) const;

    const KetraVessamo::CXML_DOMDocument& GetDocument() const { return m_document; }

private:
    static constexpr int kSectionCount = 3;

    void BuildEmpty();
    KetraVessamo::CXML_DOMNode& Section(int kind) { return m_sections[kind - 1]; }
    const KetraVessamo::CXML_DOMNode& Section(int kind) const { return m_sections[kind - 1]; }
    // A new Point of the section, or an invalid node when the section is missing.
    KetraVessamo::CXML_DOMNode AppendPoint(int kind);

    KetraVessamo::CXML_DOMDocument m_document;
    KetraVessamo::CXML_DOMNode m_root;
    KetraVessamo::CXML_DOMNode m_sections[kSectionCount];
};
