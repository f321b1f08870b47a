#pragma once
// Lays a faint copy of a background image into the dark parts of a target image, plane by plane: about
// a fifth of the background's brightness (brought to 8 bits) is ORed into dark samples, bright samples
// stay as they are.

#include "imagetools/framework/core/ImageToolBaseTemplate.h"

#include <cstdint>

class CNDMultiDimImage;

class CSetBackground {
public:
    virtual ~CSetBackground() = default;

    void SetSize(uint32_t width, uint32_t height) {
        m_width = width;
        m_height = height;
    }
    void SetTargetSteps(uint32_t sample, uint32_t line) {
        m_targetSample = sample;
        m_targetLine = line;
    }
    void SetBackgroundSteps(uint32_t sample, uint32_t line) {
        m_backgroundSample = sample;
        m_backgroundLine = line;
    }
    // Blends one plane.
    virtual bool Apply(void* target, const void* background) const = 0;

    // How much of the background a target value lets in: 0 for black, 255 from 84 up.
    uint32_t Curve(uint32_t v) const;
    // The share of an 8-bit background value g that goes into a target value v.
    uint32_t Add(uint32_t v, uint32_t g) const;

protected:
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_targetSample = 1;
    uint32_t m_targetLine = 0;
    uint32_t m_backgroundSample = 1;
    uint32_t m_backgroundLine = 0;
    const uint32_t m_shift = 12;
    const uint32_t m_one = 4096;
    const uint32_t m_half = 2048;
    const int32_t m_a = -49;
    const int32_t m_b = 16594;
};

// A grey target and a background of the same sample type.
template <typename T>
class TCSetRAWImageBackground : public CSetBackground, public TCImageToolBaseTemplate<T> {
public:
    explicit TCSetRAWImageBackground(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}
    bool Apply(void* target, const void* background) const override {
        return ApplyTyped(static_cast<T*>(target), static_cast<const T*>(background));
    }
    bool ApplyTyped(T* target, const T* background) const;
};

// An 8-bit colour target; the background's channels are ORed into one value.
class CSetRGBImageBackground : public CSetBackground {
public:
    void SetBackgroundChannels(uint32_t step, uint32_t count) {
        m_channelStep = step;
        m_channelCount = count;
    }
    // Bytes per target pixel (3 or 4).
    void SetComponents(uint32_t components) { m_components = components; }

protected:
    uint32_t m_components = 3;
    uint32_t m_channelStep = 0;
    uint32_t m_channelCount = 1;
};

template <typename T>
class TCSetRGBImageBackground : public CSetRGBImageBackground, public TCImageToolBaseTemplate<T> {
public:
    explicit TCSetRGBImageBackground(uint32_t bits) : TCImageToolBaseTemplate<T>(bits) {}
    bool Apply(void* target, const void* background) const override {
        return ApplyTyped(static_cast<uint8_t*>(target), static_cast<const T*>(background));
    }
    bool ApplyTyped(uint8_t* target, const T* background) const;
};

// Every plane spanned by the kinds p and q of the target blended with the background's plane at the
// same position (a grey target channel by channel, a colour target with all background channels);
// false, with nothing changed, when a dimension is missing, the planes differ in size, or the target
// is neither grey nor colour or has more than 32 bits.
bool SetImageBackground(uint32_t p, uint32_t q, CNDMultiDimImage* target, const CNDMultiDimImage* background);
