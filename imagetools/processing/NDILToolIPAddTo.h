#pragma once
// The tools that compose an overlay from channel images: add-to adds a source onto a target of the
// same kind, or the three colour components that a colour table gives for each grey source value onto
// an RGB target, each added value first divided by the divisor when it is above 1; or-to combines the
// same way with a bitwise OR and ignores the divisor. Sums wrap at the sample width. Set to overwrite,
// either writes the (divided) values in place of the target's. Onto an RGB target, further channels
// with tables of their own are combined in the same pass.

#include "imagetools/processing/core/NDILToolIP.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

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

    // CombineBytes does the same in each of the four bytes of two words; CombineWhole too, for words
    // whose bytes sum to at most a byte each.
    struct SAdd {
        template <typename T> static T Combine(T target, uint32_t value) { return T(target + value); }
        static uint32_t CombineBytes(uint32_t a, uint32_t b) {
            return ((a & 0x7F7F7F7Fu) + (b & 0x7F7F7F7Fu)) ^ ((a ^ b) & 0x80808080u);
        }
        static uint32_t CombineWhole(uint32_t a, uint32_t b) { return a + b; }
    };
    struct SOr {
        template <typename T> static T Combine(T target, uint32_t value) { return T(target | value); }
        static uint32_t CombineBytes(uint32_t a, uint32_t b) { return a | b; }
        static uint32_t CombineWhole(uint32_t a, uint32_t b) { return a | b; }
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
    // One channel of a colour pass: its samples from the row's first and its table of four-byte
    // entries, of which the last is taken for larger samples.
    template <typename Sample> struct SColourRun {
        const Sample* source = nullptr;
        const BYTE* table = nullptr;
        size_t lastEntry = 0;
    };
    // The entry's components (its bytes 0, 1, 2) in the low three bytes of a word, each divided
    // through the 256 quotients.
    struct SQuotients {
        const BYTE* quotients;
        uint32_t operator()(uint32_t entry) const {
            return uint32_t(quotients[entry & 0xFF]) | uint32_t(quotients[entry >> 8 & 0xFF]) << 8 |
                   uint32_t(quotients[entry >> 16 & 0xFF]) << 16;
        }
    };
    // The same for a divisor of 2 to the shift, which divides each byte by shifting the word. Both give
    // a zero fourth byte.
    struct SShift {
        uint32_t shift;
        uint32_t operator()(uint32_t entry) const { return entry >> shift & (0xFFu >> shift) * 0x010101u; }
    };
    // The components of each channel's entry for its sample, divided, combined onto the target's
    // pixel (or, overwriting, onto zero) with the operation per byte, so that the channels read and
    // write each target pixel once. Overwriting, the channels' divided components must sum to at most
    // a byte (as no more channels than the divisor do), so whole words are combined. Without the clamp
    // every sample must have its entry. The channels come by value: the byte writes could change
    // anything behind a pointer, which would reload them for every pixel.
    template <typename Operation, bool overwrite, bool clamp, size_t runCount, typename Sample,
              typename Divide>
    static void CombineColours(BYTE* target, const std::array<SColourRun<Sample>, runCount> runs,
                               Divide divide, size_t count, size_t sourceStep, size_t componentStep) {
        static_assert(runCount > 0);
        static_assert(std::endian::native == std::endian::little, "byte 0 of an entry is the word's lowest");
        auto value = [&](const SColourRun<Sample>& channel, size_t i) {
            const size_t sample = channel.source[i * sourceStep];
            uint32_t entry;
            std::memcpy(&entry, channel.table + 4 * (clamp ? std::min(sample, channel.lastEntry) : sample),
                        sizeof entry);
            return divide(entry);
        };
        // The divided entries have no fourth byte, so combining leaves the fourth byte of the pixel's
        // word as it was.
        auto combined = [&](size_t i, uint32_t pixelWord) {
            uint32_t pixel = value(runs[0], i);
            if constexpr (!overwrite)
                pixel = Operation::CombineBytes(pixelWord, pixel);
            for (size_t r = 1; r < runCount; ++r)
                pixel = overwrite ? Operation::CombineWhole(pixel, value(runs[r], i))
                                  : Operation::CombineBytes(pixel, value(runs[r], i));
            return pixel;
        };
        // Packed components as words, each reaching into the next pixel, which is written after it
        // (overwriting, the fourth byte is zero until then); the last pixel has no next one.
        const size_t words = componentStep == 1 && count > 0 ? count - 1 : 0;
        for (size_t i = 0; i < words; ++i) {
            uint32_t word = 0;
            if constexpr (!overwrite)
                std::memcpy(&word, target + 3 * i, sizeof word);
            word = combined(i, word);
            std::memcpy(target + 3 * i, &word, sizeof word);
        }
        for (size_t i = words; i < count; ++i) {
            BYTE* at = target + 3 * componentStep * i;
            const uint32_t pixel =
                combined(i, overwrite ? 0u
                                      : uint32_t(at[0]) | uint32_t(at[componentStep]) << 8 |
                                            uint32_t(at[2 * componentStep]) << 16);
            at[0] = BYTE(pixel);
            at[componentStep] = BYTE(pixel >> 8);
            at[2 * componentStep] = BYTE(pixel >> 16);
        }
    }

    // A further channel of the source's layout, coloured through its own table in the same pass as
    // the source (colour targets only), so that the target is read and written once for all of them.
    // Borrowed; its memory stays locked until the tool goes. A missing table raises the tool's
    // assertion at the run, as a missing table of the source does.
    void AddColouredSource(CNDMultiDimImage& source, CNDMultiDimImage* table);

protected:
    // The block with the operation (or overwriting, when set), checked by the rules of adding or of
    // ORing; the name stands for the tool in its internal-assertion errors.
    template <typename Operation> void CombineBlock(const SNDILToolIPBlockArgs& block, const wchar_t* name);
    template <typename Operation, bool isOr>
    void CombineBlockAs(const SNDILToolIPBlockArgs& block, const wchar_t* name);

    uint32_t m_divisor = 1;
    CNDMultiDimImage* m_colourTable = nullptr;
    bool m_overwrite = false;
    struct SColouredSource {
        CNDMultiDimImage* source;
        CNDMultiDimImage* table;
        VeskHeld<KetraVessamo::CVeskMemoryLock> lock;
    };
    std::vector<SColouredSource> m_furtherSources;
};

class CNDILToolIPOrTo : public CNDILToolIPAddTo {
public:
    void ProcessBlock(const SNDILToolIPBlockArgs& block) override;
};
