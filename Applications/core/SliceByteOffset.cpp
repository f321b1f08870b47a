/*
 * Turns a position subject into the byte at which the selected slice begins, by summing count
 * times stride over the dimensions beyond the first two.
 */
#include "Applications/core/SliceByteOffset.h"

#include "foundation/LSubject.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagetools/framework/core/ImageAnalyser.h"

bool ReadPositionCount(const CLSubject& position, const CString& name, int64_t& count) {
    uint32_t unsignedCount = 0;
    int32_t signedCount = 0;
    // Tried as unsigned first; the 64-bit result holds both ranges, so a negative count reaches
    // the caller's range check intact.
    if (position.GetValueByName(name, unsignedCount))
        count = unsignedCount;
    else if (position.GetValueByName(name, signedCount))
        count = signedCount;
    else
        return false;
    return true;
}

bool GetSliceByteOffset(const CImageAnalyser& analyser, const CLSubject& position, uint64_t& byteOffset) {
    byteOffset = 0;
    int32_t bytesPerSample = 0;
    if (!analyser.IsImageValid() || !analyser.GetPixelFormatCode(bytesPerSample))
        return false;
    uint64_t samples = 0;
    for (int i = 0; i < position.GetParamCount(); ++i) {
        const CString name = position.GetNameAt(i);
        const uint32_t kind = CNDDegreeOfFreedom::FromCode(name);
        if (kind == NDKind::Undefined || analyser.GetDimensionIndex(kind) < 2)
            continue;
        int64_t count = 0;
        uint32_t stride = 0;
        uint32_t size = 0;
        if (!ReadPositionCount(position, name, count) ||
            !analyser.GetDimensionStrideAndSize(kind, stride, size))
            continue;
        if (count < 0 || count >= int64_t(size))
            return false;
        // Strides count samples, so bytes come in only at the end: counts 3 and 2 at strides 100
        // and 1000 give 2300 samples, or 4600 bytes at two bytes each.
        samples += uint64_t(count) * stride;
    }
    byteOffset = samples * uint64_t(bytesPerSample);
    return true;
}
