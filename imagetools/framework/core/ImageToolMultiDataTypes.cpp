/*
 * Turns small tool parameter records into text and back, and keeps mixed records in a list that
 * owns them. Reading splits the text into items and hands the numeric ones to a shared locale-free
 * scanner; writing formats the fields in the same order and joins them, so the two directions of a
 * class must change together. The list stores clones and finds an entry by its exact class, which
 * is how the dimension list reaches its channel selection. Channels are counted from 1 towards
 * callers and from 0 in storage.
 */
#include "imagetools/framework/core/ImageToolMultiDataTypes.h"

#include "imagetools/framework/core/TextList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// The text's leading number, as scanf reads it (blanks and a plus sign skipped), independent of the
// locale; false, the value untouched, without one.
template <typename T> bool ScanValue(const CString& text, T& value) {
    std::string narrow;
    // A character outside ASCII becomes 0x7f, which no number contains, so it ends the number; a
    // plain narrowing cast could turn it into a digit.
    for (const wchar_t character : text.Str())
        narrow += character < 128 ? char(character) : '\x7f';
    size_t start = narrow.find_first_not_of(" \t\n\r\f\v");
    if (start == std::string::npos)
        return false;
    // from_chars accepts a minus sign but no plus, so a plus is stepped over here. In "+-5" it
    // stays, which makes the scan fail instead of reading -5.
    if (narrow[start] == '+' && start + 1 < narrow.size() && narrow[start + 1] != '-')
        ++start;
    T read{};
    const auto [end, error] = std::from_chars(narrow.data() + start, narrow.data() + narrow.size(), read);
    // Covers both a text without a number and one out of range for T: "3000000000" read as int32_t
    // is refused and the caller's value stays as it was.
    if (error != std::errc())
        return false;
    value = read;
    return true;
}

CString Joined(const CTextList& items) {
    CString text;
    items.Join(text);
    return text;
}

} // namespace

bool CImageToolMultiDataTyp::ReadInt(int32_t& value, const CString& text) {
    return ScanValue(text, value);
}

bool CImageToolMultiDataTyp::ReadDouble(double& value, const CString& text) {
    return ScanValue(text, value);
}

// Goes through ReadInt, so a non-zero number such as "2" reads as true, while a word such as
// "true" has no leading number and is refused.
bool CImageToolMultiDataTyp::ReadBool(bool& value, const CString& text) {
    int32_t number = 0;
    if (!ReadInt(number, text))
        return false;
    value = number != 0;
    return true;
}

CString CImageToolMultiDataTyp::FormatInt(int32_t value) {
    return CString(std::to_wstring(value));
}

CString CImageToolMultiDataTyp::FormatDouble(double value) {
    char buffer[64];
    // to_chars writes no terminating null, so the string is built from the range up to end. The
    // longest finite result, such as "-1.797693e+308", takes 14 characters and fits the buffer
    // easily.
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    return CString(std::string(buffer, error == std::errc() ? end : buffer));
}

bool CImageToolDimensionSelection::FromString(const CString& text) {
    CTextList items;
    items.Split(text);
    if (items.size() != 4)
        return false;
    m_name = items[0];
    ReadInt(m_first, items[1]);
    ReadInt(m_last, items[2]);
    return ReadInt(m_step, items[3]);
}

// The item order name, first, last, step is the one FromString indexes by position.
void CImageToolDimensionSelection::ToString(CString& text) const {
    CTextList items;
    items.assign({m_name, FormatInt(m_first), FormatInt(m_last), FormatInt(m_step)});
    text = Joined(items);
}

void CImageToolDimensionSelection::SetSelection(const CString& name, int32_t first, int32_t last,
                                                int32_t step) {
    m_name = name;
    m_first = first;
    m_last = last;
    m_step = step;
}

void CImageToolDimensionSelection::GetSelection(CString& name, int32_t& first, int32_t& last,
                                                int32_t& step) const {
    name = m_name;
    first = m_first;
    last = m_last;
    step = m_step;
}

// Elements 1 to 12 with step 4 give 12 / 4 = 3. With step 20 the quotient 0.6 truncates to 0 and
// is raised to 1. A step up to 1, the default 0 included, returns before the division, so the
// divisor is at least 2.
void CImageToolDimensionSelection::GetCount(int32_t& count) const {
    const int32_t span = m_last - m_first + 1;
    if (m_step <= 1) {
        count = span;
        return;
    }
    count = std::max(int32_t(std::trunc(double(span) / double(m_step))), 1);
}

bool CImageToolChannelSelection::FromString(const CString& text) {
    CTextList items;
    items.Split(text);
    // Cleared first, so that the text replaces the flags instead of adding to them; the item count
    // alone sets the new channel count.
    m_flags.clear();
    for (const CString& item : items) {
        bool flag = false;
        if (!ReadBool(flag, item))
            return false;
        m_flags.push_back(flag);
    }
    return true;
}

void CImageToolChannelSelection::ToString(CString& text) const {
    CTextList items;
    for (const bool flag : m_flags)
        items.push_back(FormatBool(flag));
    text = Joined(items);
}

bool CImageToolChannelSelection::SetChannelFlag(int32_t channel, bool flag) {
    if (channel < 1)
        return false;
    // Only ever grows: setting channel 3 in an empty selection makes three flags and writes index
    // 2, while setting channel 1 afterwards leaves the count at 3.
    if (m_flags.size() < size_t(channel))
        m_flags.resize(size_t(channel), false);
    m_flags[size_t(channel - 1)] = flag;
    return true;
}

bool CImageToolChannelSelection::GetChannelFlag(int32_t channel, bool& flag) const {
    // Written before the range checks, so the caller's variable is defined on every return path.
    flag = false;
    if (channel < 1)
        return false;
    if (size_t(channel) <= m_flags.size())
        flag = m_flags[size_t(channel - 1)];
    return true;
}

void CImageToolChannelSelection::GetSelectedCount(int32_t& count) const {
    count = int32_t(std::count(m_flags.begin(), m_flags.end(), true));
}

bool CImageToolMergeChannels::FromString(const CString& text) {
    CTextList items;
    items.Split(text);
    if (items.size() != 2)
        return false;
    ReadInt(m_entry.start1, items[0]);
    return ReadInt(m_entry.start2, items[1]);
}

void CImageToolMergeChannels::ToString(CString& text) const {
    CTextList items;
    items.assign({FormatInt(m_entry.start1), FormatInt(m_entry.start2)});
    text = Joined(items);
}

bool CImageToolMergeDimensions::FromString(const CString& text) {
    CTextList items;
    items.Split(text);
    if (items.size() != 6)
        return false;
    m_entry.name = items[0];
    ReadDouble(m_entry.Start1, items[1]);
    ReadDouble(m_entry.Length1, items[2]);
    ReadDouble(m_entry.Start2, items[3]);
    ReadDouble(m_entry.Length2, items[4]);
    return ReadInt(m_entry.ResultElements, items[5]);
}

void CImageToolMergeDimensions::ToString(CString& text) const {
    CTextList items;
    items.assign({m_entry.name, FormatDouble(m_entry.Start1), FormatDouble(m_entry.Length1),
                  FormatDouble(m_entry.Start2), FormatDouble(m_entry.Length2),
                  FormatInt(m_entry.ResultElements)});
    text = Joined(items);
}

CImageToolMultiDataTypList& CImageToolMultiDataTypList::operator=(const CImageToolMultiDataTypList& other) {
    // Without this test a self-assignment would destroy the entries in RemoveAll before they could
    // be cloned.
    if (&other == this)
        return *this;
    RemoveAll();
    for (const auto& value : other.m_values)
        if (value)
            Add(*value);
    return *this;
}

bool CImageToolMultiDataTypList::Add(const CImageToolMultiDataTyp& value) {
    std::unique_ptr<CImageToolMultiDataTyp> clone = value.Clone();
    if (!clone)
        return false;
    m_values.push_back(std::move(clone));
    return true;
}

// The list keeps ownership, so the pointer is good until RemoveAll or an assignment to the list.
// The -1 that FindByType gives for no match yields null here, which GetChannelSelection relies on.
CImageToolMultiDataTyp* CImageToolMultiDataTypList::GetAt(int32_t index) const {
    return index >= 0 && index < GetCount() ? m_values[size_t(index)].get() : nullptr;
}

// To walk through all values of a class, pass the previous hit plus 1 as start; a negative start
// counts as 0.
int32_t CImageToolMultiDataTypList::FindByType(const std::type_info& type, int32_t start) const {
    for (int32_t index = std::max(start, 0); index < GetCount(); ++index)
        if (m_values[size_t(index)] && m_values[size_t(index)]->GetType() == type)
            return index;
    return -1;
}

CImageToolChannelSelection* CITDimensionList::GetChannelSelection() const {
    // A static_cast is enough because FindByType matches only entries whose GetType is exactly
    // this class.
    return static_cast<CImageToolChannelSelection*>(GetAt(FindByType(typeid(CImageToolChannelSelection))));
}

bool CITDimensionList::IsChannelSelected(int32_t channel) const {
    const CImageToolChannelSelection* selection = GetChannelSelection();
    bool flag = true;
    // With a selection present, a channel below 1 or beyond its flags counts as not selected; with
    // none, the channel number is not looked at.
    return !selection || (selection->GetChannelFlag(channel, flag) && flag);
}
