#pragma once
// The scanner setting of an image: one record per scan parameter, keyed by the parameter's identifier,
// written as the XML element "ScannerSetting", as an archive, as data block 50 (200 + index for the
// entries of a sequential scan) and as a packed parameter table.

#include "automation/core/Setting.h"
#include "foundation/IOValueFinder.h"
#include "foundation/LVariant.h"
#include "store/base/XML_DOMNode.h"

class CScannerSettingRecord {
public:
    CScannerSettingRecord() = default;
    CScannerSettingRecord(const CScannerSettingRecord&) = default;
    CScannerSettingRecord& operator=(const CScannerSettingRecord&) = default;
    virtual ~CScannerSettingRecord() = default;

    // A default record for a node that is missing or has another name.
    explicit CScannerSettingRecord(const KetraVessamo::CXML_DOMNode& node);

    // Reads an entry of the parameter table ("µm" comes back as "m" and the value scaled).
    virtual void ReadParameter(const SIODataSub& entry);
    // Appends this record as one entry, "m" written as "µm" with the value scaled.
    virtual void WriteParameter(CIOValueFinder& table) const;

    bool Set(const CString& identifier, const VARIANT& value, DWORD data, const CString& unit,
             const CString& description);
    void WriteXML(KetraVessamo::CXML_DOMNode& parent) const;
    bool operator==(const CScannerSettingRecord& other) const;

    CString m_csIdentifier;
    CString m_csDescription;
    DWORD m_dwData = 0;
    CLVariant m_Variant;
    CString m_csUnit;
};

class CScannerSetting : public CSetting<CScannerSettingRecord> {
public:
    CScannerSetting() = default;
    CScannerSetting(const CScannerSetting& other) : CSetting() { *this = other; }
    explicit CScannerSetting(const KetraVessamo::CXML_DOMNode& node);
    CScannerSetting& operator=(const CScannerSetting& other);

    // False, storing nothing, for an empty identifier.
    bool AddRecord(const CScannerSettingRecord& record);
    bool GetValue(const CString& identifier, VARIANT& value, DWORD& data) const;
    bool RemoveRecord(const CString& identifier) { return RemoveKey(identifier); }
    void RemoveExperimentRecords();
    void KeepExperimentRecords();
    bool operator==(const CScannerSetting& other) const;

    // A new "ScannerSetting" element, unattached, for the caller to append to its own tree.
    KetraVessamo::CXML_DOMNode GetAsXML() const;
    // Storing writes 2000, the table's size and the packed table; loading adds the table's records.
    // Damaged data raise CArchiveException and add nothing.
    void Serialize(CArchive& archive) override;
    bool ReadDataBlocks(const CIODataAkkumulator& blocks) override { return ReadDataBlocks(blocks, -1); }
    bool WriteDataBlocks(CIODataAkkumulator& blocks) override { return WriteDataBlocks(blocks, -1); }
    bool ReadDataBlocks(const CIODataAkkumulator& blocks, int32_t index);
    bool WriteDataBlocks(CIODataAkkumulator& blocks, int32_t index);

protected:
    bool KeyOf(const CScannerSettingRecord& record, CString& key) const override;
};
