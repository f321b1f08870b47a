#pragma once
// The import of 4Pi stacks (".oni" files of big-endian 16-bit samples) as grey images of 8 or 12 bits,
// and the converters that scale the file's samples to that depth.

#include "imagetools/framework/core/ImageToolBaseTemplate.h"
#include "platform/classlib/CString.h"

#include <cstdint>
#include <memory>

class CNDMultiDimImage;

// A new image of the file's samples, x, z, channel and y; null when the file cannot be read. Samples
// spanning more than 255 give 12 bits, else 8; each is scaled by the full scale over the file's maximum
// (a maximum of 0 gives an image of zeros).
std::unique_ptr<CNDMultiDimImage> Import4PiImage(const CString& path);

class CBitConverter4PI {
public:
    virtual ~CBitConverter4PI() = default;
    // Converts count samples from element index on.
    virtual void Convert(const int32_t* source, void* target, uint64_t index, uint64_t count) const = 0;
    // Steps in samples; the input value that maps to the target's full scale.
    virtual void SetParameters(uint32_t sourceStep, uint32_t targetStep, int32_t fullScaleInput);
    virtual bool ConvertLine(const int32_t* source, void* target, uint64_t count) const = 0;

protected:
    uint32_t m_sourceStep = 1;
    uint32_t m_targetStep = 1;
    int32_t m_fullScaleInput = 0;
};

template <typename T> class TCBitConverter4PI : public CBitConverter4PI {
public:
    explicit TCBitConverter4PI(uint32_t bits) : m_depth(bits) {}
    void Convert(const int32_t* source, void* target, uint64_t index, uint64_t count) const override;
    // Every target sample = truncate(source x (2^bits - 1) / full scale + 0.5), cut to the type; 0 for a
    // full scale of 0.
    bool ConvertLine(const int32_t* source, void* target, uint64_t count) const override;

private:
    TCImageToolBaseTemplate<T> m_depth;
};
