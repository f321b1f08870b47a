/*
 * Edits and compares index positions of any length, and cuts boxes between two such positions into
 * leading and trailing dimensions. Access by index goes through CheckIndex, which raises before
 * the vector is touched. A range keeps its two ends as separate coordinates, so its methods add
 * entries to both in step and GetDimensionCount reports a mismatch.
 */
#include "imagemodel/NDGenericCoordinate.h"

#include <stdexcept>

void CNDGenericCoordinate::CheckIndex(int32_t index, int32_t limit) const {
    if (index < 0 || index >= limit)
        throw std::invalid_argument("coordinate index out of range");
}

int32_t CNDGenericCoordinate::GetAt(int32_t index) const {
    CheckIndex(index, GetSize());
    return m_entries[size_t(index)];
}

void CNDGenericCoordinate::SetAt(int32_t index, int32_t value) {
    CheckIndex(index, GetSize());
    m_entries[size_t(index)] = value;
}

void CNDGenericCoordinate::InsertAt(int32_t index, int32_t value) {
    // The limit is one higher than elsewhere so that an index equal to the size appends; Prepend
    // relies on this for an empty coordinate.
    CheckIndex(index, GetSize() + 1);
    m_entries.insert(m_entries.begin() + index, value);
}

void CNDGenericCoordinate::RemoveAt(int32_t index) {
    CheckIndex(index, GetSize());
    m_entries.erase(m_entries.begin() + index);
}

void CNDGenericCoordinate::Prepend(int32_t a, int32_t b) {
    Prepend(a);
    Prepend(b);
}

bool CNDGenericCoordinate::Fill(int32_t count, int32_t value) {
    // A negative count would become a huge size_t, so it empties the coordinate instead.
    m_entries.assign(size_t(count < 0 ? 0 : count), value);
    return true;
}

int32_t CNDGenericCoordinate::Sum(int32_t n, bool inclusive) const {
    const int32_t last = inclusive ? n : n - 1;
    if (m_entries.empty() || last < 0)
        return 0;
    int32_t sum = 0;
    // For the entries 4, 5, 6 and n = 2 the sum is 15 inclusive and 9 otherwise. An n past the
    // entries raises in GetAt, unless the coordinate is empty.
    for (int32_t i = 0; i <= last; ++i)
        sum += GetAt(i);
    return sum;
}

void CNDGenericCoordinate::Append(const CNDGenericCoordinate& other) {
    // Inserting a vector's own elements into itself is not allowed, since the insertion may move
    // the storage that the source iterators point to.
    if (&other == this)
        throw std::invalid_argument("coordinate appended to itself");
    m_entries.insert(m_entries.end(), other.m_entries.begin(), other.m_entries.end());
}

void CNDGenericCoordinate::AssignBegin(const CNDGenericRange& range) {
    *this = range.Begin();
}

bool CNDGenericCoordinate::IsGreater(const CNDGenericCoordinate& other) const {
    const size_t common = std::min(m_entries.size(), other.m_entries.size());
    // The last entry decides first, so {9, 1} is not greater than {0, 2}. The decrement in the
    // condition lets the unsigned counter stop at 0.
    for (size_t i = common; i-- > 0;)
        if (m_entries[i] != other.m_entries[i])
            return m_entries[i] > other.m_entries[i];
    return false;
}

bool CNDGenericCoordinate::Matches(const CNDGenericCoordinate& pattern) const {
    for (int32_t i = 0; i < GetSize(); ++i) {
        // A pattern shorter than this position raises here once the entries before matched;
        // surplus pattern entries are ignored.
        const int32_t wanted = pattern.GetAt(i);
        if (wanted != -1 && wanted != m_entries[size_t(i)])
            return false;
    }
    return true;
}

void CNDGenericRange::PrependDimension(int32_t begin, int32_t end) {
    m_begin.Prepend(begin);
    m_end.Prepend(end);
}

void CNDGenericRange::Clear() {
    m_begin.RemoveAll();
    m_end.RemoveAll();
}

int32_t CNDGenericRange::GetDimensionCount() const {
    return m_begin.GetSize() == m_end.GetSize() ? m_begin.GetSize() : -1;
}

std::unique_ptr<CNDGenericRange> CNDGenericRange::CreateTail(int32_t k) const {
    auto tail = std::make_unique<CNDGenericRange>();
    if (GetDimensionCount() - k < 1)
        return tail;
    // A negative k keeps the whole range.
    for (int32_t i = k < 0 ? 0 : k; i < GetDimensionCount(); ++i) {
        tail->m_begin.Add(m_begin[i]);
        tail->m_end.Add(m_end[i]);
    }
    return tail;
}

std::unique_ptr<CNDGenericRange> CNDGenericRange::CreateHead(int32_t n) const {
    auto head = std::make_unique<CNDGenericRange>();
    for (int32_t i = 0; i < n; ++i) {
        head->m_begin.Add(m_begin[i]);
        head->m_end.Add(m_end[i]);
    }
    return head;
}
