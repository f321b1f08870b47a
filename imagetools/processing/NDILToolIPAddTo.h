#pragma once
// The tools that compose an overlay from channel images: add-to adds a source onto a target of the
// same kind, or the three colour components that a colour table gives for each grey source value onto
// an RGB target, each added value first divided by the divisor when it is above 1; or-to combines the
// same way with a bitwise OR and ignores the divisor. Sums wrap at the sample width. Set to overwrite,
// either writes the (divided) values in place of the target's.

#include "imagetools/processing/core/NDILToolIP.h"

#include <algorithm>
#include <cstddef>

class CNDILToolIPAddTo : public CNDILToolIP {
public:
    void SetDivisor(uint32_t divisor) { m_divisor = divisor; }
    void SetOverwrite(bool overwrite) { m_overwrite = overwrite; }
    // Four-byte entries; entry i gives the components (bytes 0, 1, 2) for grey value i.
    void SetColourTableImage(CNDMultiDimImage* table) { m_colourTable = table; }
    bool CapabilityB() override { return false; }
    bool CheckParameters() override { return true; }
    // The whole part when the target description fits the source's and both are dense; else planes
    // of lines, or lines.
    int32_t GetBlockDimensionCount(const SNDILToolIPBlockArgs& block) override;
    void ProcessBlock(const SNDILToolIPBlockArgs& block) override;

    struct SAdd {
        template <typename T> static T Combine(T target, uint32_t value) { return T(target + value); }
    };
    struct SOr {
        template <typename T> static T Combine(T target, uint32_t value) { return T(target | value); }
    };
    struct SOverwrite {
        template <typename T> static T Combine(T, uint32_t value) { return T(value); }
    };

    // The value a source value adds with the divisor.
    static uint32_t Divided(uint32_t value, uint32_t divisor);

    // Steps in elements of the arrays; the colour target moves three component steps per sample.
    template <typename Operation, typename Sample>
    static void CombineGrey(Sample* target, const Sample* source, size_t count, uint32_t divisor,
                            size_t sourceStep, size_t targetStep) {
        auto run = [&](size_t sStep, size_t tStep, auto value) {
            for (size_t i = 0; i < count; ++i)
                target[i * tStep] = Operation::Combine(target[i * tStep], value(source[i * sStep]));
        };
        auto divided = [divisor](uint32_t value) { return Divided(value, divisor); };
        auto plain = [](uint32_t value) { return value; };
        // The common dense case without a divisor as one contiguous loop the compiler can vectorise.
        if (sourceStep == 1 && targetStep == 1 && divisor <= 1)
            run(1, 1, plain);
        else
            run(sourceStep, targetStep, divided);
    }
    // The components of the entries come divided from the 256 quotients of the divisor.
    template <typename Operation, typename Sample>
    static void CombineColour(BYTE* target, const Sample* source, const BYTE* table, size_t entries,
                              const BYTE* quotients, size_t count, size_t sourceStep, size_t componentStep) {
        auto run = [&](size_t step) {
            for (size_t i = 0; i < count; ++i, target += 3 * step) {
                const BYTE* entry = table + 4 * std::min<size_t>(source[i * sourceStep], entries - 1);
                // All read before the first write, which as far as the compiler knows may change them.
                const BYTE first = quotients[entry[0]], second = quotients[entry[1]],
                           third = quotients[entry[2]];
                target[0] = Operation::Combine(target[0], first);
                target[step] = Operation::Combine(target[step], second);
                target[2 * step] = Operation::Combine(target[2 * step], third);
            }
        };
        // Packed components, the common case, with their step known to the compiler.
        if (componentStep == 1)
            run(1);
        else
            run(componentStep);
    }

protected:
    // The block with the operation (or overwriting, when set), checked by the rules of adding or of
    // ORing; the name stands for the tool in its internal-assertion errors.
    template <typename Operation> void CombineBlock(const SNDILToolIPBlockArgs& block, const wchar_t* name);
    template <typename Operation, bool isOr>
    void CombineBlockAs(const SNDILToolIPBlockArgs& block, const wchar_t* name);

    uint32_t m_divisor = 1;
    CNDMultiDimImage* m_colourTable = nullptr;
    bool m_overwrite = false;
};

class CNDILToolIPOrTo : public CNDILToolIPAddTo {
public:
    void ProcessBlock(const SNDILToolIPBlockArgs& block) override;
};
