/*
 * Checks how a channel selection handed to the simulated frame grabber ends up as intensities in
 * the AOTF driver. The index of a sequence picks the value set, and the kind of the AOTF decides
 * whether the sequence's values, the current ones or none are written.
 */
#include "drivers/optics/DrvFrameGrabberSimulator32.h"

#include "devices/logical/tests/LightPathFixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class ChannelSelectionTest : public LightPathFixture {
protected:
    // Two sequences: the first sets the lines of the AOTF to 10, 20, ..., the second to 15, 25, ....
    static CLineMuxRunArray Sequences(CAotf* aotf) {
        CLineMuxRunArray runs(2);
        for (LONG line = 0; line < 8; ++line) {
            runs[0].aotfs[0].lines[size_t(line)] = {line, 10 * (line + 1)};
            // The second sequence uses slot 2 on purpose: its values must still land in value set
            // 1, that of the sequence.
            runs[1].aotfs[2].lines[size_t(line)] = {line, 10 * (line + 1) + 5};
        }
        runs[0].aotfs[0].aotf = aotf;
        runs[1].aotfs[2].aotf = aotf;
        return runs;
    }

    CDrvFrameGrabberSimulator32 simulator;
};

TEST_F(ChannelSelectionTest, EachSequenceFillsItsValueSetOfTheAotfsItNames) {
    using Intensities = std::map<std::pair<LONG, LONG>, LONG>;
    struct Case {
        LONG kind;
        Intensities expected;
    };
    Intensities set;
    for (LONG line = 0; line < 8; ++line) {
        set[{line, 0}] = 10 * (line + 1);
        set[{line, 1}] = 10 * (line + 1) + 5;
    }
    // The multiphoton modulator keeps its current intensities (7 on line 2) in every value set.
    Intensities modulator = {{{2, 0}, 7}, {{2, 1}, 7}};
    for (const Case& c : {Case{10, set}, Case{50, modulator}, Case{0, {{{2, 0}, 7}}}}) {
        aotfDriver->m_kind = c.kind;
        // Each kind starts from the same single intensity. Kind 10 overwrites it with 10 * (2 + 1)
        // = 30, kind 0 leaves it alone.
        aotfDriver->m_intensities = {{{2, 0}, 7}};
        aotf->Initialize();
        const CLineMuxRunArray runs = Sequences(aotf);
        IDrvScanDataSourceDevice& source = simulator;
        source.SetChannelSelection(&runs);
        // Withdrawing the selection must not undo the intensities already set.
        source.SetChannelSelection(nullptr);
        EXPECT_EQ(aotfDriver->m_intensities, c.expected) << c.kind;
    }
}

} // namespace
