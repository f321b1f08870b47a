#include "imagetools/framework/core/NDILToolCP.h"

#include "Applications/core/ImageToolControls.h"
#include "foundation/LErrorPtr.h"
#include "imagemodel/NDMultiDimImage.h"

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

std::unique_ptr<CNDMultiDimImage> CNDILToolCP::CreateTargetImage(int32_t bitsPerSample, int32_t sampleKind) {
    const std::unique_ptr<CNDImageDescription> description = CreateTargetDescription();
    if (!description)
        return nullptr;
    description->GetSampleDescription().SetKind(sampleKind);
    description->SetBitsPerSample(bitsPerSample);
    // The operators write one byte per sample for every depth up to 8 bits.
    if (sampleKind == kGreyKind && bitsPerSample <= 16)
        description->SetBytesPerSample(bitsPerSample <= 8 ? 1 : 2);
    else if (sampleKind == kColourKind)
        description->SetBytesPerSample(3);
    else if (sampleKind == kColourAlphaKind)
        description->SetBytesPerSample(4);

    auto image = std::make_unique<CNDMultiDimImage>();
    CString failure = L"The target image could not be created.";
    try {
        if (image->SetDescription(*description)) {
            image->SetNameAndComment(CString(GetRuntimeClass()->m_lpszClassName), CString());
            if (image->CreateData())
                return image;
        }
    } catch (const CLErrorPtr& error) {
        if (error.GetMessage())
            failure = error.GetMessage()->GetText();
    }
    Notify(L"Target Image Creation", failure);
    return nullptr;
}

std::unique_ptr<CNDILToolCP> CNDILToolCP::Create(std::string_view className) {
    std::unique_ptr<CObject> object(CRuntimeClass::CreateObject(className));
    if (auto* tool = dynamic_cast<CNDILToolCP*>(object.get())) {
        object.release();
        return std::unique_ptr<CNDILToolCP>(tool);
    }
    return nullptr;
}
