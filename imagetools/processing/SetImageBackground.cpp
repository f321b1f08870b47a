/*
 * Checks two images, picks an algorithm object for the target's type and the sample width, and
 * runs it on one plane after another. Both ApplyTyped versions get each contribution from Add,
 * which weighs the background by the complement of Curve in fixed point with 12 fraction bits.
 * Sizes and steps are set once, before the first Apply, and hold for all planes.
 */
#include "imagetools/processing/SetImageBackground.h"

#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "numerics/imagecore/ImageDimensionIterator.h"

#include <algorithm>
#include <memory>

using KetraVessamo::CVeskMemoryAccess;
using KetraVessamo::VeskFlushSync;

namespace {

// The shift that brings samples of the bits to 8 bits.
uint32_t ToEightBits(uint32_t bits) {
    // 12 bits give a shift of 4; samples narrower than 8 bits are not scaled up.
    return bits > 8 ? bits - 8 : 0;
}

} // namespace

uint32_t CSetBackground::Curve(uint32_t v) const {
    // The parabola rises to 255 at about 84 and falls again further up; from there on it is held.
    if (v >= 84)
        return 255;
    // The negative m_a wraps as unsigned, but the bracket comes out right modulo 2^32 and is
    // positive for v below 84. A value of 40 gives (14634 * 40 + 2048) >> 12 = 143.
    const uint32_t f = ((uint32_t(m_a) * v + uint32_t(m_b)) * v + m_half) >> m_shift;
    return std::min<uint32_t>(f, 255);
}

uint32_t CSetBackground::Add(uint32_t v, uint32_t g) const {
    // A fifth in fixed point is 819 of 4096. For v = 40 and g = 200 the weight is 255 - 143 = 112,
    // the product comes to 88 and its fifth to 18; black under g = 255 gets 51.
    const uint32_t k = uint32_t(m_one * 0.2);
    return ((((g * (255 - Curve(v)) + 128) >> 8) * k + m_half) >> m_shift);
}

template <typename T> bool TCSetRAWImageBackground<T>::ApplyTyped(T* target, const T* background) const {
    const uint32_t shift = ToEightBits(this->GetBitsPerSample());
    for (uint32_t y = 0; y < m_height; ++y) {
        T* t = target + size_t(y) * m_targetLine;
        const T* b = background + size_t(y) * m_backgroundLine;
        for (uint32_t x = 0; x < m_width; ++x, t += m_targetSample, b += m_backgroundSample)
            *t = T(*t | Add(uint32_t(*t), uint32_t(*b) >> shift));
    }
    return true;
}

template <typename T>
bool TCSetRGBImageBackground<T>::ApplyTyped(uint8_t* target, const T* background) const {
    const uint32_t shift = ToEightBits(this->GetBitsPerSample());
    for (uint32_t y = 0; y < m_height; ++y) {
        // Target steps count pixels here and are multiplied by the bytes per pixel, while the
        // background's steps count samples of T.
        uint8_t* t = target + size_t(y) * m_targetLine * m_components;
        const T* b = background + size_t(y) * m_backgroundLine;
        for (uint32_t x = 0; x < m_width;
             ++x, t += size_t(m_targetSample) * m_components, b += m_backgroundSample) {
            uint32_t c = 0;
            for (uint32_t k = 0; k < m_channelCount; ++k)
                c |= uint32_t(b[size_t(k) * m_channelStep]);
            // The OR of the three bytes stands for the pixel's brightness, and one value goes into
            // all three, so the addition is grey; a fourth byte is left alone.
            const uint8_t d = uint8_t(Add(uint32_t(t[0] | t[1] | t[2]), c >> shift));
            for (int i = 0; i < 3; ++i)
                t[i] = uint8_t(t[i] | d);
        }
    }
    return true;
}

template class TCSetRAWImageBackground<uint8_t>;
template class TCSetRAWImageBackground<uint16_t>;
template class TCSetRAWImageBackground<uint32_t>;
template class TCSetRGBImageBackground<uint8_t>;
template class TCSetRGBImageBackground<uint16_t>;
template class TCSetRGBImageBackground<uint32_t>;

namespace {

template <template <typename> class Algo> std::unique_ptr<CSetBackground> ByBits(uint32_t bits) {
    if (bits <= 8)
        return std::make_unique<Algo<uint8_t>>(bits);
    if (bits <= 16)
        return std::make_unique<Algo<uint16_t>>(bits);
    if (bits <= 32)
        return std::make_unique<Algo<uint32_t>>(bits);
    return nullptr;
}

} // namespace

bool SetImageBackground(uint32_t p, uint32_t q, CNDMultiDimImage* target,
                        const CNDMultiDimImage* background) {
    const CImageAnalyser targetAnalyser(target), backgroundAnalyser(background);
    int32_t type = 0, components = 0;
    if (!targetAnalyser.IsImageValid() || !backgroundAnalyser.IsImageValid() ||
        !targetAnalyser.GetDataType(type))
        return false;
    targetAnalyser.GetPixelFormatCode(components);
    std::pair<uint32_t, uint32_t> channels, bp, bq, tp, tq;
    // Each pair holds the step in first and the number of positions in second. Only the sizes must
    // agree, the steps may differ. The background needs a channel dimension even for a grey
    // target.
    if (!backgroundAnalyser.GetDimensionRange(NDKind::Channel, channels) ||
        !backgroundAnalyser.GetDimensionRange(p, bp) || !backgroundAnalyser.GetDimensionRange(q, bq) ||
        !targetAnalyser.GetDimensionRange(p, tp) || !targetAnalyser.GetDimensionRange(q, tq) ||
        tp.second != bp.second || tq.second != bq.second)
        return false;
    const bool colour = type == 30 || type == 40;
    std::unique_ptr<CSetBackground> algorithm;
    if (type == 10) {
        algorithm = ByBits<TCSetRAWImageBackground>(uint32_t(target->GetBitsPerSample()));
    } else if (colour) {
        // A colour target is written as bytes, so the background's bits choose T here, while the
        // grey branch goes by the target's.
        algorithm = ByBits<TCSetRGBImageBackground>(uint32_t(background->GetBitsPerSample()));
        if (auto* rgb = dynamic_cast<CSetRGBImageBackground*>(algorithm.get())) {
            rgb->SetComponents(uint32_t(components));
            rgb->SetBackgroundChannels(channels.first, channels.second);
        }
    }
    if (!algorithm)
        return false;
    algorithm->SetSize(tp.second, tq.second);
    algorithm->SetTargetSteps(tp.first, tq.first);
    algorithm->SetBackgroundSteps(bp.first, bq.first);
    CImageDimensionIterator planes;
    const int targetIndex = planes.AddImage(target);
    const int backgroundIndex = planes.AddImage(background);
    // Apply walks p and q itself, and the channels too for a colour target, so the iterator must
    // step only through the remaining dimensions.
    planes.ExcludeDimension(p, true);
    planes.ExcludeDimension(q, true);
    if (colour)
        planes.ExcludeDimension(NDKind::Channel, true);
    if (!planes.Start())
        return false;
    do {
        const VeskHeld<CVeskMemoryAccess> targetBlock(planes.GetCurrentBlock(targetIndex, VeskFlushSync));
        const VeskHeld<CVeskMemoryAccess> backgroundBlock(
            planes.GetCurrentBlock(backgroundIndex, VeskFlushSync));
        if (!targetBlock || !backgroundBlock)
            return false;
        algorithm->Apply(targetBlock->GetMemoryPtr(), backgroundBlock->GetMemoryPtr());
    } while (planes.Next());
    return true;
}
