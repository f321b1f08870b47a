#pragma once
// A named group of images, itself an image, so collections nest. It holds pointers only: members are
// deleted by whoever made them or by the collection's Destroy.

#include "imagemodel/NDAImage.h"

#include <vector>

class CNDImageCollection : public CNDAImage {
public:
    CNDImageCollection() = default;
    // Deletes no member.
    ~CNDImageCollection() override = default;

    // Indexed access raises std::invalid_argument outside 0 .. count - 1.
    int32_t GetCount() const { return int32_t(m_members.size()); }
    CNDAImage* GetAt(int32_t index) const;
    // Null is allowed.
    bool Add(CNDAImage* image);
    // Closes the gap; the image is not deleted.
    bool RemoveAt(int32_t index);
    void RemoveAll() { m_members.clear(); }
    // Appends the N-dimensional leaves of the other collection, descending into nested collections;
    // false when a null entry or an entry of another kind was met (and skipped).
    bool AddFlattened(const CNDImageCollection& other);
    // True when all N-dimensional members have equal dimension arrays.
    bool HaveSameDimensions() const;
    void SetModifiedAll(bool modified);

    // Identifies the content: members' check sums with the same flags, then comment (flag 4) and name.
    uint32_t GetCheckSum(uint32_t flags) const override;
    void Refresh() override;
    std::unique_ptr<CNDAImage> CreateEmpty() const override;
    void SetNameAndComment(const CString& name, const CString& comment) override;
    CString GetName() const override { return m_name; }
    CString GetComment() const override { return m_comment; }
    void SyncAccess(uint32_t unused) override;
    // An unnamed collection of the members' clones, a null entry for each member without one.
    std::unique_ptr<CNDAImage> Clone() override;
    // Destroys every valid member, then the collection itself.
    void Destroy() override;
    // Releases every member's data and empties the list; the members stay alive.
    void ReleaseData() override;
    // Passed on to every member.
    void UnlockVirtual(int32_t unused) override;
    CNDImageCollection* AsImageCollection() override { return this; }
    bool IsEmpty() const override { return m_members.empty(); }
    // The sum of the members' description data sizes.
    uint64_t GetDataSize(bool onlyModified) const override;
    // True when one member is modified.
    bool IsModified() const override;

private:
    // Runs the operation on every member present when the walk starts; a member that shrinks the list
    // makes the next access raise.
    template <typename Operation> void ForEachMember(Operation operation) const;

    std::vector<CNDAImage*> m_members;
    CString m_name;
    CString m_comment;
};
