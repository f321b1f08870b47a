#pragma once
// Tool parameters that are small records rather than one number: which elements of a dimension and
// which channels a separation keeps, how two images' channels and dimensions line up in a merge. Each
// value writes and reads its own one-line text (its items, each followed by "$&§"; numbers in the C
// locale) and travels in an owning list of mixed values.

#include "platform/classlib/CString.h"

#include <deque>
#include <memory>
#include <typeinfo>

class CImageToolMultiDataTyp {
public:
    virtual ~CImageToolMultiDataTyp() = default;
    // False, the value unchanged, for a text of the wrong number of items.
    virtual bool FromString(const CString& text) = 0;
    virtual void ToString(CString& text) const = 0;
    // The concrete class, exactly.
    virtual const std::type_info& GetType() const = 0;
    virtual std::unique_ptr<CImageToolMultiDataTyp> Clone() const = 0;

    // The leading number of the text (12 of "12ab"); false, the value untouched, without one.
    static bool ReadInt(int32_t& value, const CString& text);
    static bool ReadDouble(double& value, const CString& text);
    static bool ReadBool(bool& value, const CString& text);
    static CString FormatInt(int32_t value);
    static CString FormatBool(bool value) { return FormatInt(value ? 1 : 0); }
    // Exponent form with six decimals ("1.500000e+00").
    static CString FormatDouble(double value);

protected:
    CImageToolMultiDataTyp() = default;
    CImageToolMultiDataTyp(const CImageToolMultiDataTyp&) = default;
    CImageToolMultiDataTyp& operator=(const CImageToolMultiDataTyp&) = default;
};

// The value classes share these: a concrete class names and copies itself.
template <typename Derived> class TCImageToolMultiDataTyp : public CImageToolMultiDataTyp {
public:
    const std::type_info& GetType() const override { return typeid(Derived); }
    std::unique_ptr<CImageToolMultiDataTyp> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    // No data here: the values compare by their own fields.
    bool operator==(const TCImageToolMultiDataTyp&) const { return true; }
};

// Elements first to last (counted from 1) of the dimension whose code the name is, every step-th.
class CImageToolDimensionSelection : public TCImageToolMultiDataTyp<CImageToolDimensionSelection> {
public:
    bool FromString(const CString& text) override;
    void ToString(CString& text) const override;

    void SetSelection(const CString& name, int32_t first, int32_t last, int32_t step);
    void GetSelection(CString& name, int32_t& first, int32_t& last, int32_t& step) const;
    void GetFirst(int32_t& first) const { first = m_first; }
    void GetStep(int32_t& step) const { step = m_step; }
    // The elements selected: every one for a step up to 1, else the span over the step (at least 1).
    void GetCount(int32_t& count) const;

    friend bool operator==(const CImageToolDimensionSelection&,
                           const CImageToolDimensionSelection&) = default;

private:
    CString m_name;
    int32_t m_first = 0;
    int32_t m_last = 0;
    int32_t m_step = 0;
};

// One flag per channel (channel 1 first); the number of flags is the channel count.
class CImageToolChannelSelection : public TCImageToolMultiDataTyp<CImageToolChannelSelection> {
public:
    // Any number of integer items; stops false at the first other one, keeping the flags before it.
    bool FromString(const CString& text) override;
    void ToString(CString& text) const override;

    // False for a channel below 1; channels up to it are added unselected.
    bool SetChannelFlag(int32_t channel, bool flag);
    // False (flag false) below channel 1; true with the flag false beyond the count.
    bool GetChannelFlag(int32_t channel, bool& flag) const;
    void GetSelectedCount(int32_t& count) const;
    int32_t GetChannelCount() const { return int32_t(m_flags.size()); }

    friend bool operator==(const CImageToolChannelSelection&, const CImageToolChannelSelection&) = default;

private:
    std::deque<bool> m_flags;
};

struct SMergeChannelEntry {
    int32_t start1 = 0;
    int32_t start2 = 0;
    friend bool operator==(const SMergeChannelEntry&, const SMergeChannelEntry&) = default;
};

// The first result channel of each of the two merged images.
class CImageToolMergeChannels : public TCImageToolMultiDataTyp<CImageToolMergeChannels> {
public:
    bool FromString(const CString& text) override;
    void ToString(CString& text) const override;
    void SetEntry(const SMergeChannelEntry& entry) { m_entry = entry; }
    void GetEntry(SMergeChannelEntry& entry) const { entry = m_entry; }

    friend bool operator==(const CImageToolMergeChannels&, const CImageToolMergeChannels&) = default;

private:
    SMergeChannelEntry m_entry;
};

// How the dimension whose code the name is lines up in a merge of two images.
struct SMergeDimensionEntry {
    CString name;
    double Start1 = 0.0;
    double Length1 = 0.0;
    double Start2 = 0.0;
    double Length2 = 0.0;
    int32_t ResultElements = 0;
    friend bool operator==(const SMergeDimensionEntry&, const SMergeDimensionEntry&) = default;
};

class CImageToolMergeDimensions : public TCImageToolMultiDataTyp<CImageToolMergeDimensions> {
public:
    bool FromString(const CString& text) override;
    void ToString(CString& text) const override;
    void SetEntry(const SMergeDimensionEntry& entry) { m_entry = entry; }
    void GetEntry(SMergeDimensionEntry& entry) const { entry = m_entry; }

    friend bool operator==(const CImageToolMergeDimensions&, const CImageToolMergeDimensions&) = default;

private:
    SMergeDimensionEntry m_entry;
};

// An owning list of mixed values: it holds clones of what is added and copies as clones.
class CImageToolMultiDataTypList {
public:
    CImageToolMultiDataTypList() = default;
    CImageToolMultiDataTypList(const CImageToolMultiDataTypList& other) { *this = other; }
    CImageToolMultiDataTypList& operator=(const CImageToolMultiDataTypList& other);
    virtual ~CImageToolMultiDataTypList() = default;

    // Holds a clone of the value; the caller keeps its own.
    bool Add(const CImageToolMultiDataTyp& value);
    int32_t GetCount() const { return int32_t(m_values.size()); }
    // Null outside the list.
    CImageToolMultiDataTyp* GetAt(int32_t index) const;
    // The first index from start on of a value of exactly that class; -1 for none.
    int32_t FindByType(const std::type_info& type, int32_t start = 0) const;
    void RemoveAll() { m_values.clear(); }

private:
    std::deque<std::unique_ptr<CImageToolMultiDataTyp>> m_values;
};

// The selections of a separation: dimension selections and at most one channel selection.
class CITDimensionList : public CImageToolMultiDataTypList {
public:
    // The first channel selection; null for none.
    CImageToolChannelSelection* GetChannelSelection() const;
    // Every channel without a channel selection; else the selection's flag (channels from 1).
    bool IsChannelSelected(int32_t channel) const;
};
