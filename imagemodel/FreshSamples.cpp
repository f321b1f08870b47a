/*
 * Opens the samples of a new image, faults in their pages unless the view is too large to be kept,
 * and hands the access on; a store exception becomes a null result.
 */
#include "imagemodel/FreshSamples.h"

#include "imagemodel/NDMultiDimImage.h"
#include "store/base/VeskException.h"
#include "store/client/KeptViews.h"

VeskHeld<KetraVessamo::CVeskMemoryAccess> FaultInFreshSamples(const CNDMultiDimImage& image) {
    using namespace KetraVessamo;
    try {
        VeskHeld<CVeskMemoryAccess> access(image.GetDataPointer(VeskFlushNone));
        if (access && access->GetSize() <= CKeptViews::kMostBytes)
            access->FaultInForWriting();
        return access;
    } catch (const CVeskException&) {
        // The tool's own access reports what is wrong with the memory.
        return nullptr;
    }
}
