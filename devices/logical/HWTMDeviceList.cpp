#include "devices/logical/HWTMDeviceList.h"

#include "automation/core/SettingStrings.h"

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMNode;

namespace {

const char16_t* const kRootName = u"DeviceList";
const char16_t* const kSectionNames[] = {u"OldDevice", u"DoubleDevice", u"LogicalDeviceWithoutPhysicalLink"};
const char16_t* const kPoint = u"Point";

// The three comments name the product, its maker and the maker's address.
const char16_t* const kComments[] = {u"Quorvel", u"Varnok", u"https://www.example.com/"};

void SetText(CXML_DOMNode& point, const char16_t* name, const CString& value) {
    point.SetAttribute(CVeskString(name), StringToVeskString(value));
}

// The attribute's text; false (the field left empty) when it is missing.
bool ReadText(const CXML_DOMNode& point, const char16_t* name, CString& field) {
    CVeskString value;
    if (!point.GetAttribute(CVeskString(name), value))
        return false;
    field = VeskStringToString(value);
    return true;
}

// A decimal 32-bit integer; false (the field left 0) when it is missing or no number.
bool ReadNumber(const CXML_DOMNode& point, const char16_t* name, LONG& field) {
    int32_t value = 0;
    if (!point.GetAttribute(CVeskString(name), value))
        return false;
    field = value;
    return true;
}

} // namespace

CHWTMDeviceList::CHWTMDeviceList() {
    BuildEmpty();
}

void CHWTMDeviceList::BuildEmpty() {
    m_document = KetraVessamo::CXML_DOMDocument();
    CXML_DOMNode document = m_document.GetAsNode();
    document.CreateAndAppendProcessingInstruction(u"xml", u"version=\"1.0\"");
    for (const char16_t* comment : kComments)
        document.CreateAndAppendComment(CVeskString(comment));
    m_root = document.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, CVeskString(kRootName));
    for (int kind = kOldDevice; kind <= kUnlinkedDevice; ++kind)
        Section(kind) = m_root.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, kSectionNames[kind - 1]);
}

void CHWTMDeviceList::Reset(int kind) {
    if (kind == kAll) {
        BuildEmpty();
        return;
    }
    if (kind < kOldDevice || kind > kUnlinkedDevice)
        return;
    if (Section(kind).HasValidNode())
        Section(kind).Destroy();
    Section(kind) = m_root.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, kSectionNames[kind - 1]);
}

bool CHWTMDeviceList::Load(const CString& path) {
    KetraVessamo::CXML_DOMDocument loaded;
    if (!loaded.LoadDocument(StringToVeskString(path)) ||
        loaded.GetRootElementNode().GetName() != CVeskString(kRootName)) {
        BuildEmpty();
        return false;
    }
    m_document = loaded;
    m_root = m_document.GetRootElementNode();
    for (CXML_DOMNode& section : m_sections)
        section = CXML_DOMNode();
    for (int index = 0; index < m_root.GetNumberOfChildNodes(); ++index) {
        CXML_DOMNode child = m_root.GetChildNode(index);
        for (int kind = kOldDevice; kind <= kUnlinkedDevice; ++kind)
            if (child.GetNodeType() == KetraVessamo::NODE_ELEMENT &&
                child.GetName() == CVeskString(kSectionNames[kind - 1]))
                Section(kind) = child;
    }
    for (int kind = kOldDevice; kind <= kUnlinkedDevice; ++kind)
        if (!Section(kind).HasValidNode())
            Section(kind) =
                m_root.CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, kSectionNames[kind - 1]);
    return true;
}

bool CHWTMDeviceList::Save(const CString& path) const {
    return m_document.SaveDocument(StringToVeskString(path), true);
}

CXML_DOMNode CHWTMDeviceList::AppendPoint(int kind) {
    if (!Section(kind).HasValidNode())
        return {};
    return Section(kind).CreateAndAppendChildNode(KetraVessamo::NODE_ELEMENT, CVeskString(kPoint));
}

void CHWTMDeviceList::AddReplacement(const HWTMReplacement& record) {
    CXML_DOMNode point = AppendPoint(kOldDevice);
    if (!point.HasValidNode())
        return;
    SetText(point, u"OldLogicName", record.OldLogicName);
    SetText(point, u"OldPhysicalName", record.OldPhysicalName);
    SetText(point, u"NewLogicName", record.NewLogicName);
    SetText(point, u"NewPhysicalName", record.NewPhysicalName);
    point.SetAttribute(CVeskString(u"Interchanger"), int32_t(record.Interchanger));
    SetText(point, u"Group", record.Group);
}

void CHWTMDeviceList::AddDoubleDevice(const HWTMDoubleDevice& record) {
    CXML_DOMNode point = AppendPoint(kDoubleDevice);
    if (!point.HasValidNode())
        return;
    SetText(point, u"DeviceName", record.DeviceName);
    point.SetAttribute(CVeskString(u"Count"), int32_t(record.Count));
}

void CHWTMDeviceList::AddUnlinkedDevice(const HWTMUnlinkedDevice& record) {
    CXML_DOMNode point = AppendPoint(kUnlinkedDevice);
    if (!point.HasValidNode())
        return;
    SetText(point, u"DeviceName", record.DeviceName);
    point.SetAttribute(CVeskString(u"IsActivated"), int32_t(record.IsActivated));
}

bool CHWTMDeviceList::ReadReplacements(std::vector<HWTMReplacement>& records) const {
    records.clear();
    const CXML_DOMNode& section = Section(kOldDevice);
    if (!section.HasValidNode())
        return false;
    bool complete = true;
    for (int index = 0; index < section.GetNumberOfChildNodes(); ++index) {
        const CXML_DOMNode point = section.GetChildNode(index);
        HWTMReplacement& record = records.emplace_back();
        // Every attribute is read, so that one missing leaves only its own field empty.
        complete &= ReadText(point, u"OldLogicName", record.OldLogicName);
        complete &= ReadText(point, u"OldPhysicalName", record.OldPhysicalName);
        complete &= ReadText(point, u"NewLogicName", record.NewLogicName);
        complete &= ReadText(point, u"NewPhysicalName", record.NewPhysicalName);
        complete &= ReadNumber(point, u"Interchanger", record.Interchanger);
        complete &= ReadText(point, u"Group", record.Group);
    }
    return complete;
}

bool CHWTMDeviceList::ReadDoubleDevices(std::vector<HWTMDoubleDevice>& records) const {
    records.clear();
    const CXML_DOMNode& section = Section(kDoubleDevice);
    if (!section.HasValidNode())
        return false;
    bool complete = true;
    for (int index = 0; index < section.GetNumberOfChildNodes(); ++index) {
        const CXML_DOMNode point = section.GetChildNode(index);
        HWTMDoubleDevice& record = records.emplace_back();
        complete &= ReadText(point, u"DeviceName", record.DeviceName);
        complete &= ReadNumber(point, u"Count", record.Count);
    }
    return complete;
}
