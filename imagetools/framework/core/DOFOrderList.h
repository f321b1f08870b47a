#pragma once
// Ordered lists of dimension kinds: in insertion order, and without duplicates; the channel variant
// puts the channel kind third, once two other kinds are listed.

#include <cstdint>
#include <deque>

class CDOF_IDList {
public:
    // The first position of the kind from the front; -1 when absent.
    int32_t IndexOf(uint32_t kind) const;
    bool Contains(uint32_t kind) const { return IndexOf(kind) >= 0; }
    int32_t GetCount() const { return int32_t(m_kinds.size()); }
    uint32_t GetAt(int32_t index) const { return m_kinds.at(size_t(index)); }
    void Append(uint32_t kind) { m_kinds.push_back(kind); }
    void RemoveAll() { m_kinds.clear(); }
    const std::deque<uint32_t>& Kinds() const { return m_kinds; }

private:
    std::deque<uint32_t> m_kinds;
};

class CDOF_OrderList : public CDOF_IDList {
public:
    virtual ~CDOF_OrderList() = default;
    // Appends the kind unless it is listed already.
    virtual bool Add(uint32_t kind);
};

class CDoF_OrderList_WithChannel : public CDOF_OrderList {
public:
    // The channel kind goes in when exactly two kinds are listed; added on its own it is dropped.
    bool Add(uint32_t kind) override;
};
