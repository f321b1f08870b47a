#pragma once
// The keyed, ordered, lockable list of setting records behind the scanner setting of an image and the
// stored instrument parameter setting. Keys are ordered by UTF-16 code unit; several records may share
// a key and then keep their insertion order. The lock is re-entrant.

#include "automation/core/SettingForms.h"
#include "foundation/IODataAkkumulator.h"
#include "foundation/IOValueFinder.h"
#include "platform/classlib/CString.h"
#include "store/base/XML_DOMDocument.h"
#include "store/base/XML_DOMNode.h"

#include <map>
#include <mutex>

class CArchive;

// Orders texts as their UTF-16 code units compare: BMP characters above the surrogate range sort after
// every supplementary character.
struct SUtf16KeyLess {
    static wchar_t Weight(wchar_t c) { return (c >= 0xE000 && c <= 0xFFFF) ? wchar_t(c + 0x200000) : c; }
    bool operator()(const CString& a, const CString& b) const {
        const wchar_t* x = a.GetString();
        const wchar_t* y = b.GetString();
        for (; *x && *x == *y; ++x, ++y) {
        }
        return Weight(*x) < Weight(*y);
    }
};

template <typename Record> class CSetting : public std::multimap<CString, Record, SUtf16KeyLess> {
public:
    using Records = std::multimap<CString, Record, SUtf16KeyLess>;

    CSetting() = default;
    CSetting(const CSetting&) = delete;
    CSetting& operator=(const CSetting&) = delete;
    virtual ~CSetting() = default;

    virtual void Serialize(CArchive& /*archive*/) {}
    // Keeps the present records and adds copies of the other's under their keys.
    virtual void AddRecords(const CSetting& other) {
        std::lock_guard lock(m_Lock);
        if (&other == this)
            return;
        for (const auto& [key, record] : other)
            this->emplace(key, record);
    }
    // The block tagged for the setting and the sequence index -1; false when such a block exists but
    // is damaged (nothing is added then).
    virtual bool ReadDataBlocks(const CIODataAkkumulator& blocks) = 0;
    virtual bool WriteDataBlocks(CIODataAkkumulator& blocks) = 0;

    // Every record with the key; true when one was removed.
    bool RemoveKey(const CString& key) { return this->erase(key) > 0; }

    std::recursive_mutex& GetLock() const { return m_Lock; }

    // The packed parameter table of all records in key order.
    std::vector<BYTE> PackTable() const {
        std::lock_guard lock(m_Lock);
        CIOValueFinder table;
        for (const auto& entry : *this)
            entry.second.WriteParameter(table);
        const std::span<const BYTE> packed = table.MakeBlock();
        return {packed.begin(), packed.end()};
    }
    // Adds one record per entry of a packed table; false, adding none, when the table is damaged.
    bool AddPackedTable(std::span<const BYTE> packed) {
        Records read;
        const bool intact = setting_forms::ForEachEntry(packed, [this, &read](const SIODataSub& entry) {
            Record record;
            record.ReadParameter(entry);
            CString key;
            if (KeyOf(record, key))
                read.emplace(key, record);
        });
        if (!intact)
            return false;
        std::lock_guard lock(m_Lock);
        this->insert(read.begin(), read.end());
        return true;
    }

protected:
    // The key a record is filed under; false for a record that cannot be filed.
    virtual bool KeyOf(const Record& record, CString& key) const = 0;

    bool WriteTableBlock(CIODataAkkumulator& blocks, DWORD tag) const {
        const std::vector<BYTE> packed = PackTable();
        blocks.AddBlock(tag, setting_forms::kBlockVersion, DWORD(packed.size()), packed.data());
        return true;
    }
    // Without such a block nothing changes; a damaged one adds nothing and gives false.
    bool ReadTableBlock(const CIODataAkkumulator& blocks, DWORD tag) {
        const auto packed = setting_forms::FindBlock(blocks, tag);
        return !packed || AddPackedTable(*packed);
    }
    // A new element of that name holding one child per record in key order, made in a fresh document
    // and handed out as an unattached copy for the caller's own tree.
    KetraVessamo::CXML_DOMNode MakeXML(const char16_t* element) const {
        std::lock_guard lock(m_Lock);
        KetraVessamo::CXML_DOMDocument document;
        KetraVessamo::CXML_DOMNode root = document.GetAsNode().CreateAndAppendChildNode(
            KetraVessamo::NODE_ELEMENT, KetraVessamo::CVeskString(element));
        for (const auto& entry : *this)
            entry.second.WriteXML(root);
        return root.CopyNode();
    }
    // Adds the records of the children named recordElement; a node of another name adds nothing.
    void ReadXML(const KetraVessamo::CXML_DOMNode& node, const char16_t* element,
                 const char16_t* recordElement) {
        if (!node.HasValidNode() || node.GetName() != element)
            return;
        std::lock_guard lock(m_Lock);
        for (int i = 0; i < node.GetNumberOfChildNodes(); ++i) {
            const KetraVessamo::CXML_DOMNode child = node.GetChildNode(i);
            if (!child.HasValidNode() || child.GetName() != recordElement)
                continue;
            const Record record(child);
            CString key;
            if (KeyOf(record, key))
                this->emplace(key, record);
        }
    }
    // Tags of sequential-scan entries start at base and count the index, capped at 499.
    static DWORD BlockTag(DWORD single, DWORD base, int32_t index) {
        return index < 0 ? single : base + DWORD(index > 499 ? 499 : index);
    }
    // Removes everything, then copies the other's records.
    void ReplaceWith(const CSetting& other) {
        std::lock_guard lock(m_Lock);
        if (&other == this)
            return;
        this->clear();
        for (const auto& [key, record] : other)
            this->emplace(key, record);
    }

    mutable std::recursive_mutex m_Lock;
};
