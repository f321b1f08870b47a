#pragma once
// Whether an image's stored samples are mapped now: writing through the block file succeeds only while
// the store's memory is mapped. It writes 0 into the image's first byte.

#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "store/client/VeskMemoryInterface.h"

inline bool SamplesMapped(const CNDMultiDimImage& image) {
    const VeskHeld<KetraVessamo::CVeskImage> data(image.GetDataObject());
    const BYTE zero = 0;
    return data && data->GetDCObject_Image()->GetMemoryInterface()->WriteRange(0, &zero, 1);
}
