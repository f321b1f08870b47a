#pragma once
// A position in the index space of an N-dimensional image (entry i is the index in dimension i, the
// last entry the most significant) and a box in that space between two positions, both included.
// Every index is checked: one outside the entries raises std::invalid_argument.

#include <cstdint>
#include <memory>
#include <vector>

class CNDGenericRange;

class CNDGenericCoordinate {
public:
    CNDGenericCoordinate() = default;
    CNDGenericCoordinate(std::initializer_list<int32_t> entries) : m_entries(entries) {}
    virtual ~CNDGenericCoordinate() = default;
    CNDGenericCoordinate(const CNDGenericCoordinate&) = default;
    CNDGenericCoordinate& operator=(const CNDGenericCoordinate&) = default;

    int32_t GetSize() const { return int32_t(m_entries.size()); }
    int32_t GetAt(int32_t index) const;
    void SetAt(int32_t index, int32_t value);
    int32_t operator[](int32_t index) const { return GetAt(index); }
    void Add(int32_t value) { m_entries.push_back(value); }
    void InsertAt(int32_t index, int32_t value);
    void RemoveAt(int32_t index);
    void RemoveAll() { m_entries.clear(); }
    const std::vector<int32_t>& Entries() const { return m_entries; }

    void Prepend(int32_t value) { InsertAt(0, value); }
    // a goes in first, then b, so the coordinate begins b, a.
    void Prepend(int32_t a, int32_t b);
    bool Fill(int32_t count, int32_t value);
    // Entries 0 to n (inclusive) or 0 to n - 1; 0 when there is nothing to add.
    int32_t Sum(int32_t n, bool inclusive) const;
    void Append(const CNDGenericCoordinate& other);
    void AssignBegin(const CNDGenericRange& range);
    bool IsEqual(const CNDGenericCoordinate& other) const { return m_entries == other.m_entries; }
    // Compares the common entries from the last down; equal common entries are not greater.
    bool IsGreater(const CNDGenericCoordinate& other) const;
    // Every entry of this position equals the pattern's or the pattern's is -1.
    bool Matches(const CNDGenericCoordinate& pattern) const;

private:
    void CheckIndex(int32_t index, int32_t limit) const;

    std::vector<int32_t> m_entries;
};

class CNDGenericRange {
public:
    CNDGenericRange() = default;
    CNDGenericRange(const CNDGenericCoordinate& begin, const CNDGenericCoordinate& end)
        : m_begin(begin), m_end(end) {}
    CNDGenericRange(const CNDGenericRange&) = default;
    CNDGenericRange& operator=(const CNDGenericRange&) = default;
    virtual ~CNDGenericRange() = default;

    CNDGenericCoordinate& Begin() { return m_begin; }
    CNDGenericCoordinate& End() { return m_end; }
    const CNDGenericCoordinate& Begin() const { return m_begin; }
    const CNDGenericCoordinate& End() const { return m_end; }

    void PrependDimension(int32_t begin, int32_t end);
    void Clear();
    // -1 when begin and end differ in their number of entries.
    int32_t GetDimensionCount() const;
    // Entries k to the last; empty when fewer than one would remain or the range is inconsistent.
    std::unique_ptr<CNDGenericRange> CreateTail(int32_t k) const;
    // Entries 0 to n - 1; empty for n below 1; n above the entries raises std::invalid_argument.
    std::unique_ptr<CNDGenericRange> CreateHead(int32_t n) const;

private:
    CNDGenericCoordinate m_begin;
    CNDGenericCoordinate m_end;
};
