/*
 * Looks up a source image by name, reads its channel count through the image analyser and names
 * list entries by channel number.
 */
#include "Applications/imagetools/ITChannelLists.h"

#include "Applications/imagetool_forms/core/ExchangeComboBoxLists.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/core/ImageAnalyser.h"

namespace ITChannelLists {

CNDMultiDimImage* FindSourceImage(const CString& name) {
    return name.IsEmpty() ? nullptr : CExchangeComboBoxImageNameList::FindImage(name);
}

std::optional<uint32_t> ChannelCount(const CNDMultiDimImage* image) {
    uint32_t stride = 0;
    uint32_t size = 0;
    // The null test comes first because the analyser is built from the pointer; an empty result
    // stays distinct from a count of zero.
    if (!image || !CImageAnalyser(image).GetDimensionStrideAndSize(NDKind::Channel, stride, size))
        return std::nullopt;
    return size;
}

CString EntryName(int32_t channel) {
    CString name;
    name.Format(L"Channel_%d", int(channel));
    return name;
}

} // namespace ITChannelLists
