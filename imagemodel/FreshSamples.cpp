#include "imagemodel/FreshSamples.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "store/base/VeskException.h"
#include "store/client/KeptViews.h"

void FaultInFreshSamples(const CNDMultiDimImage& image) {
    using namespace KetraVessamo;
    try {
        const VeskHeld<CVeskMemoryAccess> access(image.GetDataPointer(VeskFlushNone));
        if (access && access->GetSize() <= CKeptViews::kMostBytes)
            access->FaultInForWriting();
    } catch (const CVeskException&) {
        // The tool's own access reports what is wrong with the memory.
    }
}
