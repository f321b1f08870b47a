/*
 * Holds an ordered list of raw image pointers, null entries allowed, and passes image operations
 * on to its members. Most of these run through ForEachMember, which hands over null entries too,
 * so the operations test for them. Adding or removing an entry moves just the pointer; Destroy is
 * where the members are destroyed along with the collection.
 */
#include "imagemodel/NDImageCollection.h"

#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "numerics/core/Crc32.h"

#include <stdexcept>

namespace {

// Entries the check sum always covers, so that adding a member changes more than the length fed.
constexpr int32_t kCheckSumEntries = 100;
constexpr uint32_t kCommentFlag = CNDAImage::kCheckSumGeometry;

} // namespace

CNDAImage* CNDImageCollection::GetAt(int32_t index) const {
    if (index < 0 || index >= GetCount())
        throw std::invalid_argument("image collection index out of range");
    return m_members[size_t(index)];
}

bool CNDImageCollection::Add(CNDAImage* image) {
    m_members.push_back(image);
    return true;
}

bool CNDImageCollection::RemoveAt(int32_t index) {
    // Called for its range check alone: erasing at an index outside the vector would be undefined.
    GetAt(index);
    m_members.erase(m_members.begin() + index);
    return true;
}

bool CNDImageCollection::AddFlattened(const CNDImageCollection& other) {
    bool complete = true;
    // The count is taken once, so images appended while a collection is flattened into itself are
    // not visited again.
    for (int32_t i = 0, count = other.GetCount(); i < count; ++i) {
        CNDAImage* entry = other.GetAt(i);
        if (!entry) {
            // A null entry or one of another type is skipped and makes the result false, but the
            // remaining entries are still added.
            complete = false;
        } else if (CNDMultiDimImage* image = entry->AsMultiDimImage()) {
            Add(image);
        } else if (CNDImageCollection* nested = entry->AsImageCollection()) {
            // The call stands before complete, since the short circuit would otherwise skip nested
            // collections after the first failure.
            complete = AddFlattened(*nested) && complete;
        } else {
            complete = false;
        }
    }
    return complete;
}

bool CNDImageCollection::HaveSameDimensions() const {
    for (int32_t i = 0, count = GetCount(); i < count; ++i) {
        CNDAImage* member = GetAt(i);
        CNDMultiDimImage* image = member ? member->AsMultiDimImage() : nullptr;
        if (!image || !image->GetDescription())
            continue;
        // Each described image is compared with all described ones before it, so four of them take
        // up to six comparisons. Members without a description are passed over, and an empty
        // collection gives true.
        for (int32_t j = 0; j < i; ++j) {
            CNDAImage* earlier = GetAt(j);
            CNDMultiDimImage* other = earlier ? earlier->AsMultiDimImage() : nullptr;
            if (other && other->GetDescription() &&
                !image->GetDescription()->HasSameDimensions(*other->GetDescription()))
                return false;
        }
    }
    return true;
}

template <typename Operation> void CNDImageCollection::ForEachMember(Operation operation) const {
    // The count is fixed at the start; an operation that removed members would make GetAt raise
    // near the end.
    for (int32_t i = 0, count = GetCount(); i < count; ++i)
        operation(GetAt(i));
}

void CNDImageCollection::SetModifiedAll(bool modified) {
    ForEachMember([modified](CNDAImage* member) {
        if (member)
            member->SetModified(modified);
    });
}

uint32_t CNDImageCollection::GetCheckSum(uint32_t flags) const {
    CCrc32 crc;
    int32_t index = 0;
    ForEachMember([&](const CNDAImage* member) {
        // A null member feeds 0 but still takes an index, so its place counts.
        FeedU32(crc, member ? member->GetCheckSum(flags) : 0);
        FeedU32(crc, uint32_t(index++));
    });
    // Three members are followed by 97 pairs of zeros; from 100 members on nothing is padded.
    for (int32_t missing = GetCount(); missing < kCheckSumEntries; ++missing) {
        FeedU32(crc, 0);
        FeedU32(crc, 0);
    }
    // Without the flag a single blank stands in for both texts, so renaming the collection leaves
    // the check sum unchanged.
    const bool withTexts = flags & kCommentFlag;
    FeedPaddedText(crc, withTexts ? m_comment : CString(L" "));
    FeedPaddedText(crc, withTexts ? m_name : CString(L" "));
    return crc.GetValue();
}

void CNDImageCollection::Refresh() {
    ForEachMember([](CNDAImage* member) {
        if (member)
            member->Refresh();
    });
}

std::unique_ptr<CNDAImage> CNDImageCollection::CreateEmpty() const {
    return std::make_unique<CNDImageCollection>();
}

void CNDImageCollection::SetNameAndComment(const CString& name, const CString& comment) {
    m_name = name;
    m_comment = comment;
}

void CNDImageCollection::SyncAccess(uint32_t unused) {
    ForEachMember([unused](CNDAImage* member) {
        if (member)
            member->SyncAccess(unused);
    });
}

std::unique_ptr<CNDAImage> CNDImageCollection::Clone() {
    auto clone = std::make_unique<CNDImageCollection>();
    // Members are cloned, not shared, and release hands each clone to the new list as a raw
    // pointer. Null entries keep their places.
    ForEachMember([&clone](CNDAImage* member) { clone->Add(member ? member->Clone().release() : nullptr); });
    return clone;
}

void CNDImageCollection::Destroy() {
    ForEachMember([](CNDAImage* member) {
        if (CLValidObject<0>::IsValid(member))
            member->Destroy();
    });
    RemoveAll();
    // The collection must have been created with new, and nothing may use it after this call.
    delete this;
}

void CNDImageCollection::UnlockVirtual(int32_t unused) {
    ForEachMember([unused](CNDAImage* member) {
        if (member)
            member->UnlockVirtual(unused);
    });
}

void CNDImageCollection::ReleaseData() {
    ForEachMember([](CNDAImage* member) {
        if (member)
            member->ReleaseData();
    });
    // The list is emptied as well, without destroying the members here.
    RemoveAll();
}

uint64_t CNDImageCollection::GetDataSize(bool onlyModified) const {
    uint64_t bytes = 0;
    ForEachMember([&](const CNDAImage* member) {
        if (!member || (onlyModified && !member->IsModified()))
            return;
        if (const CNDImageDescription* description = member->GetDescription())
            bytes += description->GetDataSize();
    });
    return bytes;
}

bool CNDImageCollection::IsModified() const {
    for (int32_t i = 0, count = GetCount(); i < count; ++i) {
        const CNDAImage* member = GetAt(i);
        if (member && member->IsModified())
            return true;
    }
    return false;
}
