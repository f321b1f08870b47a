/*
 * Refines a filtered image by combining it, sample by sample, with the source it is compared to.
 * The target is both operand and result, so it must hold the filtered samples before Run, and a
 * second Run would work on the refined ones. Run walks both images in step and hands each chunk to
 * ProcessBlock, which relies on the block length and steps that Run keeps in members.
 */
#include "imagetools/processing/FilterRefinementTools.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/MultiBlockIterator.h"

#include <algorithm>

void CFilterRefinementTool::SetImages(const CNDMultiDimImage* source, const CNDMultiDimImage* target) {
    m_source = source;
    m_target = target;
}

bool CFilterRefinementTool::Run() {
    if (!m_source || !m_target)
        return false;
    CMultiBlockIterator walk;
    const int32_t in = walk.AddImage(m_source);
    const int32_t out = walk.AddImage(m_target);
    uint64_t blocks = 0;
    if (in < 0 || out < 0 || !walk.Begin(0, m_blockLength, blocks) ||
        !walk.GetBlockStride(in, m_sourceStep) || !walk.GetBlockStride(out, m_targetStep))
        return false;
    do {
        // Both holders live inside the loop body, so they are destroyed before NextBlock moves the
        // walk on. A failure here returns at once and leaves the chunks already written changed.
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> read(
            walk.GetChunkMemory(in, 0, KetraVessamo::VeskFlushNone));
        const VeskHeld<KetraVessamo::CVeskMemoryAccess> write(
            walk.GetChunkMemory(out, 0, KetraVessamo::VeskFlushSync));
        if (!read || !write || !ProcessBlock(read->GetMemoryPtr(), write->GetMemoryPtr()))
            return false;
    } while (walk.NextBlock(m_blockLength));
    return true;
}

template <typename T> bool TCFilterHigthPassTemplate<T>::ProcessBlock(const void* source, void* target) {
    const T* s = static_cast<const T*>(source);
    T* t = static_cast<T*>(target);
    const int64_t max = this->GetMaxValue();
    // Half the maximum is added so that negative differences stay visible: with 8 bits, equal
    // samples give 127, and source 100 with target 90 gives 137.
    for (uint32_t i = 0; i < m_blockLength; ++i, s += m_sourceStep, t += m_targetStep)
        *t = T(std::clamp<int64_t>(int64_t(*s) - int64_t(*t) + (max >> 1), 0, max));
    return true;
}

template <typename T> bool TCFilterSharperTemplate<T>::ProcessBlock(const void* source, void* target) {
    const T* s = static_cast<const T*>(source);
    T* t = static_cast<T*>(target);
    const double max = this->GetMaxValue();
    for (uint32_t i = 0; i < m_blockLength; ++i, s += m_sourceStep, t += m_targetStep) {
        // Adds the difference from the target, times the factor, to the source: factor 1, source
        // 100 and target 90 give 110. The limits are applied before the cast because converting an
        // out-of-range double to an integer type is undefined.
        double v = (m_factor + 1.0) * double(*s) - m_factor * double(*t);
        if (v > max)
            v = max;
        if (v < 0)
            v = 0;
        *t = T(v);
    }
    return true;
}

std::unique_ptr<CFilterRefinementTool> CreateFilterRefinement(int32_t filterType, int32_t bits,
                                                              double factor) {
    if (filterType != 1 && filterType != 2)
        return nullptr;
    std::unique_ptr<CFilterRefinementTool> tool;
    // The sample argument serves only for its type; the high-pass variant ignores the factor.
    DispatchBySampleBits(bits, [&](auto sample) {
        using T = decltype(sample);
        if (filterType == 1)
            tool = std::make_unique<TCFilterSharperTemplate<T>>(uint32_t(bits), factor);
        else
            tool = std::make_unique<TCFilterHigthPassTemplate<T>>(uint32_t(bits));
    });
    return tool;
}
