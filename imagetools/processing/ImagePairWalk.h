#pragma once
// Visits a source and a target image in lock-step over every position of the dimensions outside the
// excluded kinds (the lines or planes a tool processes whole), with both images' data mapped whole.

#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "numerics/imagecore/ImageDimensionIterator.h"

#include <cstdint>
#include <vector>

// Calls visit(sourceBytes, targetBytes), the first bytes of the two images at the position; a false
// answer ends the walk. False when the data cannot be mapped or the images do not walk together.
// The first bytes of the two images at one position.
struct SPositionPair {
    const uint8_t* source;
    uint8_t* target;
};

// Calls visitAll(pairs) once with every position in walking order, both images mapped while it runs.
// False when the data cannot be mapped or the images do not walk together.
template <typename VisitAll>
bool ForAllPositionPairs(const CNDMultiDimImage& source, const CNDMultiDimImage& target,
                         const std::vector<uint32_t>& excludedKinds, VisitAll&& visitAll) {
    CImageDimensionIterator positions;
    const int in = positions.AddImage(&source);
    const int out = positions.AddImage(&target);
    for (uint32_t kind : excludedKinds)
        positions.ExcludeDimension(kind);
    if (!positions.Start())
        return false;
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> read(source.GetDataPointer(KetraVessamo::VeskFlushNone));
    const VeskHeld<KetraVessamo::CVeskMemoryAccess> write(target.GetDataPointer(KetraVessamo::VeskFlushSync));
    if (!read || !write)
        return false;
    const auto* from = static_cast<const uint8_t*>(read->GetMemoryPtr());
    auto* to = static_cast<uint8_t*>(write->GetMemoryPtr());
    std::vector<SPositionPair> pairs;
    do
        pairs.push_back({from + positions.GetCurrentOffset(in), to + positions.GetCurrentOffset(out)});
    while (positions.Next());
    visitAll(pairs);
    return true;
}

// Calls visit(sourceBytes, targetBytes), the first bytes of the two images at the position; a false
// answer ends the walk. False when the data cannot be mapped or the images do not walk together.
template <typename Visit>
bool ForEachPositionPair(const CNDMultiDimImage& source, const CNDMultiDimImage& target,
                         const std::vector<uint32_t>& excludedKinds, Visit&& visit) {
    return ForAllPositionPairs(source, target, excludedKinds, [&](const std::vector<SPositionPair>& pairs) {
        for (const SPositionPair& pair : pairs)
            if (!visit(pair.source, pair.target))
                break;
    });
}
