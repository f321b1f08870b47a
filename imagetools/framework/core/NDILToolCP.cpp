/*
 * Makes the target images of the image tools and recycles the memory of earlier ones.
 * CreateTargetImage adjusts a copy of the first source image's description; CreateImage then asks
 * the preview context for a pooled image of the same dense data size and allocates only when there
 * is none. The context works with two image sets: images gather in the incoming one until Commit
 * makes it the pool. A set holds data objects and data locks beside its images, so both must be
 * added and removed together.
 */
#include "imagetools/framework/core/NDILToolCP.h"

#include "Applications/core/ImageToolControls.h"
#include "foundation/LErrorPtr.h"
#include "imagemodel/FreshSamples.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/MultiBlockIterator.h"
#include "imagetools/framework/core/ToolAssertion.h"
#include "store/client/VeskImage.h"
#include "store/client/VeskObject.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

IMPLEMENT_DYNAMIC(CNDILToolCP, CObject)

CNDImageCollection* CNDILToolCP::GetTarget() {
    if (!m_target)
        m_target.reset(new CNDImageCollection);
    return m_target->AsImageCollection();
}

void CNDILToolCP::SetTarget(OwnedImage target) {
    if (target && !target->AsImageCollection())
        throw std::invalid_argument("a tool's target is a collection");
    m_target = std::move(target);
}

bool CNDILToolCP::IsAbortRequested() const {
    return m_cancelTester && m_cancelTester->IsCancelRequested();
}

void CNDILToolCP::Notify(const CString& label, const CString& text) const {
    if (m_notifier)
        m_notifier->push_back({label, text});
}

std::unique_ptr<CNDImageDescription> CNDILToolCP::CreateTargetDescription() const {
    if (!m_source || m_source->GetCount() == 0)
        return nullptr;
    CNDAImage* first = m_source->GetAt(0);
    const CNDMultiDimImage* image = first ? first->AsMultiDimImage() : nullptr;
    if (!image || !image->GetDescription())
        return nullptr;
    return image->GetDescription()->Copy(true, m_descriptionCopyFlags);
}

namespace {

// Bytes per sample of a target of the kind and bits; 0 keeps what the description says.
uint32_t TargetBytesPerSample(int32_t sampleKind, int32_t bitsPerSample) {
    // The operators write one byte per sample for every depth up to 8 bits.
    if (sampleKind == CNDILToolCP::kGreyKind && bitsPerSample <= 16)
        return bitsPerSample <= 8 ? 1 : 2;
    if (sampleKind == CNDILToolCP::kColourKind)
        return 3;
    if (sampleKind == CNDILToolCP::kColourAlphaKind)
        return 4;
    // Grey above 16 bits ends here, so a 32-bit grey target keeps the described size; so does an
    // unknown kind, which CreateImage rejects later.
    return 0;
}

// The copy gets strides without gaps, so images compare by their samples alone and padding in a
// layout does not count.
uint64_t DenseDataSize(const CNDImageDescription& description) {
    return description.Copy(true, 0)->GetDataSize();
}

} // namespace

struct CPreviewContext::SReference {
    CNDAImage* image = nullptr;
    VeskHeld<KetraVessamo::CVeskImage> dataObject;
    VeskHeld<KetraVessamo::CVeskObjectDataLock> dataLock;
};

// Members are destroyed in reverse order, which would drop the references first; the destructor
// therefore resets the images explicitly.
struct CPreviewContext::SImageSet {
    // Destroys the images before their references let go of the data.
    ~SImageSet() { images.reset(); }
    OwnedImage images{new CNDImageCollection};
    std::vector<SReference> references;

    CNDImageCollection& Collection() const { return *images->AsImageCollection(); }
    // The image's reference taken out of the set.
    void Forget(CNDAImage* image) {
        std::erase_if(references, [image](const SReference& reference) { return reference.image == image; });
    }
};

CPreviewContext::CPreviewContext() : m_pool(std::make_unique<SImageSet>()) {}

CPreviewContext::~CPreviewContext() = default;

CNDImageCollection* CPreviewContext::GetValue() const {
    return &m_pool->Collection();
}

// A refused image is destroyed on return, as the parameter still owns it. Otherwise its reference
// is stored before ownership goes to the collection.
void CPreviewContext::Put(SImageSet& set, OwnedImage image) {
    const CNDMultiDimImage* pooled = image ? image->AsMultiDimImage() : nullptr;
    if (!pooled || !pooled->HasData())
        return;
    SReference reference;
    reference.image = image.get();
    reference.dataObject.reset(pooled->GetDataObject());
    reference.dataLock.reset(pooled->LockData());
    set.references.push_back(std::move(reference));
    set.Collection().Add(image.release());
}

void CPreviewContext::AddImages(CNDImageCollection& images) {
    const int32_t count = images.GetCount();
    // The pointers are noted first because RemoveAll lets go of the images without destroying
    // them; each is then owned again by the OwnedImage built for it.
    std::vector<CNDAImage*> moved;
    for (int32_t i = 0; i < count; ++i)
        moved.push_back(images.GetAt(i));
    images.RemoveAll();
    for (CNDAImage* image : moved)
        AddImage(OwnedImage(image));
}

void CPreviewContext::AddImage(OwnedImage image) {
    if (!image)
        return;
    if (!m_incoming)
        m_incoming = std::make_unique<SImageSet>();
    Put(*m_incoming, std::move(image));
}

void CPreviewContext::Commit() {
    // Without incoming images the pool is still replaced, by an empty set. The move leaves
    // m_incoming null, so the next AddImage starts a new set.
    m_pool = m_incoming ? std::move(m_incoming) : std::make_unique<SImageSet>();
}

void CPreviewContext::Add(OwnedImage image) {
    Put(*m_pool, std::move(image));
}

int32_t CPreviewContext::GetCount() const {
    return m_pool->Collection().GetCount();
}

void CPreviewContext::RemoveAll() {
    m_pool = std::make_unique<SImageSet>();
}

OwnedImage CPreviewContext::TakeImageOfDataSize(uint64_t bytes) {
    CNDImageCollection& pool = m_pool->Collection();
    for (int32_t i = 0; i < pool.GetCount(); ++i) {
        CNDAImage* image = pool.GetAt(i);
        const CNDMultiDimImage* candidate = image ? image->AsMultiDimImage() : nullptr;
        if (candidate && candidate->GetDescription() &&
            DenseDataSize(*candidate->GetDescription()) == bytes) {
            // Removal shifts the later indices, which does not matter because the function returns
            // at once. Forget then drops the pool's hold on the data, and ownership passes to the
            // caller.
            pool.RemoveAt(i);
            m_pool->Forget(image);
            return OwnedImage(image);
        }
    }
    return nullptr;
}

// The cap keeps Fill from copying past the four bytes of its value.
CSetImageMemory_RGB::CSetImageMemory_RGB(uint32_t bytesPerSample)
    : m_bytesPerSample(std::min(bytesPerSample, 4u)) {}

bool CSetImageMemory_RGB::Fill(void* first, uint32_t step, uint64_t count, uint32_t value) const {
    auto* sample = static_cast<BYTE*>(first);
    // Zeroing in one go is right only for adjacent samples: 100 samples of 3 bytes are 300 bytes.
    // With step 2 the loop advances 6 bytes per sample and leaves the 3 between untouched.
    if (step == 1 && value == 0) {
        std::memset(sample, 0, count * m_bytesPerSample);
        return true;
    }
    for (uint64_t i = 0; i < count; ++i, sample += uint64_t(step) * m_bytesPerSample)
        std::memcpy(sample, &value, m_bytesPerSample);
    return true;
}

void CNDILToolCP::ClearImage(CNDMultiDimImage& image) {
    const CNDImageDescription* description = image.GetDescription();
    if (!description)
        return;
    const int32_t bits = description->GetBitsPerSample();
    // The filler's type sets the width of each write, so 12-bit grey is written as uint16_t; other
    // kinds go by bytes per sample.
    std::unique_ptr<CSetImageMemory> filler;
    if (description->GetSampleDescription().GetKind() != kGreyKind)
        filler = std::make_unique<CSetImageMemory_RGB>(uint32_t(description->GetBytesPerSample()));
    else if (bits < 9)
        filler = std::make_unique<TCSetImageMemory<uint8_t>>(uint32_t(bits));
    else if (bits < 17)
        filler = std::make_unique<TCSetImageMemory<uint16_t>>(uint32_t(bits));
    else if (bits < 33)
        filler = std::make_unique<TCSetImageMemory<uint32_t>>(uint32_t(bits));
    else
        return;
    CMultiBlockIterator blocks(&image);
    uint32_t samples = 0, step = 0;
    uint64_t blockCount = 0;
    if (!blocks.Begin(0, samples, blockCount) || !blocks.GetBlockStride(0, step))
        return;
    do {
        // Released at the end of each pass, before NextBlock moves on. A chunk that cannot be
        // mapped ends the clearing.
        VeskHeld<KetraVessamo::CVeskMemoryAccess> chunk(
            blocks.GetChunkMemory(0, 0, KetraVessamo::VeskFlushSync));
        if (!chunk || !chunk->GetMemoryPtr())
            return;
        filler->Fill(chunk->GetMemoryPtr(), step, samples, 0);
    } while (blocks.NextBlock(samples));
}

std::unique_ptr<CNDMultiDimImage> CNDILToolCP::FindReusableImage(const CNDImageDescription& description) {
    if (!m_preview)
        return nullptr;
    // Only the byte count has to agree: a pooled 200 x 100 image of 1 byte serves a 100 x 100
    // target of 2 bytes, both being 20000 bytes. That is why the description is replaced below.
    OwnedImage taken = m_preview->TakeImageOfDataSize(DenseDataSize(description));
    if (!taken)
        return nullptr;
    std::unique_ptr<CNDMultiDimImage> image(taken.release()->AsMultiDimImage());
    image->GetDescription()->SetTimeInfo(nullptr);
    // Runs while the earlier dimensions and sample type still stand, so the walk follows the old
    // layout.
    if (m_clearReusedImages)
        ClearImage(*image);
    // The pool's images are written by their tools alone.
    image->SetDescriptionAsSoleWriter(*description.Copy(true, 0xFFFF));
    return image;
}

std::unique_ptr<CNDMultiDimImage>
CNDILToolCP::CreateTargetImage(int32_t bitsPerSample, int32_t sampleKind, const CNDMultiDimImage* namedLike,
                               VeskHeld<KetraVessamo::CVeskMemoryAccess>* heldSamples) {
    const std::unique_ptr<CNDImageDescription> description = CreateTargetDescription();
    if (!description)
        return nullptr;
    description->GetSampleDescription().SetKind(sampleKind);
    description->SetBitsPerSample(bitsPerSample);
    // Bytes per sample must be settled before CreateImage, since the search in the pool compares
    // sizes computed from them.
    if (const uint32_t bytes = TargetBytesPerSample(sampleKind, bitsPerSample))
        description->SetBytesPerSample(int32_t(bytes));
    return CreateImage(*description, namedLike, heldSamples);
}

std::unique_ptr<CNDMultiDimImage>
CNDILToolCP::CreateImage(const CNDImageDescription& description, const CNDMultiDimImage* namedLike,
                         VeskHeld<KetraVessamo::CVeskMemoryAccess>* heldSamples) {
    std::unique_ptr<CNDMultiDimImage> image = FindReusableImage(description);
    if (!image) {
        image = std::make_unique<CNDMultiDimImage>();
        if (!image->SetDescription(description))
            return nullptr;
    }
    if (namedLike)
        image->SetNameAndComment(namedLike->GetName(), namedLike->GetComment());
    else
        image->SetNameAndComment(CString(GetRuntimeClass()->m_lpszClassName), CString());
    CNDImageDescription& own = *image->GetDescription();
    const int32_t kind = own.GetSampleDescription().GetKind();
    if (kind != kGreyKind && kind != kColourKind && kind != kColourAlphaKind)
        RaiseToolAssertion(L"NDILToolCP", 0);
    if (const uint32_t bytes = TargetBytesPerSample(kind, own.GetBitsPerSample()))
        own.SetBytesPerSample(int32_t(bytes));
    // A reused image brings its data along, so it skips this block and heldSamples stays as the
    // caller passed it.
    if (!image->HasData()) {
        CString failure = L"The target image could not be created.";
        bool created = false;
        // CreateData can fail by returning false or by throwing a CLErrorPtr; both end in one
        // notification, with the error's own text when it has one. Other exceptions pass through.
        try {
            created = image->CreateData();
        } catch (const CLErrorPtr& error) {
            if (error.GetMessage())
                failure = error.GetMessage()->GetText();
        }
        if (!created) {
            Notify(L"Target Image Creation", failure);
            return nullptr;
        }
        VeskHeld<KetraVessamo::CVeskMemoryAccess> fresh = FaultInFreshSamples(*image);
        if (heldSamples)
            *heldSamples = std::move(fresh);
    }
    // The preview context's images go back to its pool and come again with the next run: their samples
    // stay mapped meanwhile, so that a run takes none of them from the store anew.
    if (m_preview)
        image->KeepSamplesMapped();
    return image;
}

std::unique_ptr<CNDILToolCP> CNDILToolCP::Create(std::string_view className) {
    std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(className));
    // The cast comes before the release, so an object of another class is still owned here and
    // gets destroyed.
    if (auto* tool = dynamic_cast<CNDILToolCP*>(object.get())) {
        object.release();
        return std::unique_ptr<CNDILToolCP>(tool);
    }
    return nullptr;
}
