#pragma once
// The look-up tables an image window shows its images with, one reference of the LUT catalogue per
// image, so that the catalogue counts the window among the tables' users. Every reference goes back to
// the catalogue when it is replaced or removed, and with the subset.

#include <cstdint>
#include <memory>
#include <vector>

class CNDImageCollection;
class CNDLookUpTable;
class CNDLUTDescription;
class CNDMultiDimImage;

// One reference counted by the catalogue: the table image it handed out.
class CNDLUTRef {
public:
    explicit CNDLUTRef(CNDLookUpTable* handle) : m_handle(handle) {}
    CNDLookUpTable* GetHandle() const { return m_handle; }

private:
    CNDLookUpTable* m_handle;
};

class CDBLUTSubset {
public:
    CDBLUTSubset() = default;
    CDBLUTSubset(const CDBLUTSubset&) = delete;
    CDBLUTSubset& operator=(const CDBLUTSubset&) = delete;
    virtual ~CDBLUTSubset() { RemoveAll(); }

    int32_t GetCount() const { return int32_t(m_refs.size()); }
    // Null outside the references.
    CNDLUTRef* GetRef(int32_t index) const;
    // Null outside the references.
    CNDLookUpTable* GetHandle(int32_t index) const;
    // Whether a collection of images filled the subset.
    bool IsFilled() const { return m_filled; }

    // Appends a reference with as many values as the image's samples have, one without a table for
    // samples above 16 bits; nothing for an image without a description.
    void AddForImage(const CNDLUTDescription& description, const CNDMultiDimImage* image);
    // Every image past the references gets the catalogue's tables in turn; an empty catalogue gives
    // none.
    void FillFromCollection(const CNDImageCollection* images);
    // A reference for that many values: below the count it replaces the one there, at the count it is
    // appended; further out nothing changes.
    void SetAt(int32_t index, const CNDLUTDescription& description, int32_t valueCount);
    // As SetAt with 2 to the power of the image's bits per sample; nothing above 16 bits.
    void SetForImage(int32_t index, const CNDLUTDescription& description, const CNDMultiDimImage* image);
    // Gives every reference back, the last first.
    void RemoveAll();

private:
    static void Release(const CNDLUTRef& ref);

    std::vector<std::unique_ptr<CNDLUTRef>> m_refs;
    bool m_filled = false;
};
