#pragma once
// The instrument parameter setting: one record per device attribute, keyed by the device's class name
// followed by its object name, written as the XML element "FilterSetting", as an archive, as data
// block 30 (700 + index for the entries of a sequential scan) and as a packed parameter table.

#include "automation/core/Setting.h"
#include "foundation/IOValueFinder.h"
#include "foundation/LVariant.h"
#include "platform/classlib/CObject.h"
#include "store/base/XML_DOMNode.h"

#include <vector>

class CFilterSettingRecord : public CObject {
    DECLARE_SERIAL(CFilterSettingRecord)
public:
    CFilterSettingRecord();
    CFilterSettingRecord(const CFilterSettingRecord& other) : CObject() { CopyValues(other); }
    CFilterSettingRecord& operator=(const CFilterSettingRecord& other) {
        CopyValues(other);
        return *this;
    }
    // A default record for a node that is missing or has another name.
    explicit CFilterSettingRecord(const KetraVessamo::CXML_DOMNode& node);

    // Version 1 is stored; version 0 (no description) and 1 are loaded; another version loads nothing
    // more and leaves the record as it was.
    void Serialize(CArchive& archive) override;
    virtual void ReadParameter(const SIODataSub& entry);
    virtual void WriteParameter(CIOValueFinder& table) const;

    void CopyValues(const CFilterSettingRecord& other);
    CString GetKey() const { return m_csClassName + m_csObjectName; }
    void WriteXML(KetraVessamo::CXML_DOMNode& parent) const;
    bool operator==(const CFilterSettingRecord& other) const;

    CString m_csObjectName;
    CString m_csClassName;
    CString m_csAttribute;
    CString m_csDescription;
    DWORD m_dwData = 0;
    CLVariant m_Variant;
};

class CFilterSetting : public CSetting<CFilterSettingRecord> {
public:
    CFilterSetting() = default;
    CFilterSetting(const CFilterSetting& other) : CSetting() { Assign(other); }
    explicit CFilterSetting(const KetraVessamo::CXML_DOMNode& node);

    void AddRecord(const CFilterSettingRecord& record);
    // Adds the other's records of every key that this setting does not hold yet; present keys keep
    // their records.
    void MergeNewKeys(const CFilterSetting& other);
    void Assign(const CFilterSetting& other) { ReplaceWith(other); }
    bool RemoveRecord(const CString& key);
    // Copies of the records of the key (class name followed by object name), taken under the lock.
    std::vector<CFilterSettingRecord> FindRecords(const CString& key) const;

    KetraVessamo::CXML_DOMNode GetAsXML() const;
    // Version 0. A load of another version reads nothing more and keeps the present records; a damaged
    // archive raises CArchiveException and keeps them too.
    void Serialize(CArchive& archive) override;
    bool ReadDataBlocks(const CIODataAkkumulator& blocks) override { return ReadDataBlocks(blocks, -1); }
    bool WriteDataBlocks(CIODataAkkumulator& blocks) override { return WriteDataBlocks(blocks, -1); }
    bool ReadDataBlocks(const CIODataAkkumulator& blocks, int32_t index);
    bool WriteDataBlocks(CIODataAkkumulator& blocks, int32_t index);

protected:
    bool KeyOf(const CFilterSettingRecord& record, CString& key) const override;
};
