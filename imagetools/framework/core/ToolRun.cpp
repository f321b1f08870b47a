/*
 * Lends the caller's images to a tool for one run through a collection on the stack, then hands
 * out the first image of the tool's target collection.
 */
#include "imagetools/framework/core/ToolRun.h"

#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/NDILToolCP.h"

OwnedImage RunToolOnImages(CNDILToolCP& tool, std::initializer_list<CNDMultiDimImage*> images,
                           CPreviewContext* preview) {
    CNDImageCollection sources;
    for (CNDMultiDimImage* image : images)
        sources.Add(image);
    tool.SetSource(&sources);
    tool.SetPreviewContext(preview);
    tool.SetProgressContext(nullptr);
    tool.SetProgressHandler(nullptr);
    tool.SetAbortHandler(nullptr);
    tool.SetNotifier(nullptr);
    const bool ran = tool.Run(CNDILToolCP::kTargetCollection);
    // The collection ends with this call while the tool lives on, so the tool must not keep its
    // address.
    tool.SetSource(nullptr);
    // The collection does not own the sources.
    sources.RemoveAll();
    OwnedImage target = tool.TakeTarget();
    CNDImageCollection* targets = target ? target->AsImageCollection() : nullptr;
    if (!ran || !targets || targets->GetCount() == 0 || !targets->GetAt(0))
        return nullptr;
    OwnedImage first(targets->GetAt(0));
    // Now owned by first, the image leaves its old collection before target is destroyed.
    targets->RemoveAt(0);
    return first;
}
