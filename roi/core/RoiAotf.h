#pragma once
// A region of the ROI scan: a ROI born with three laser-line attachments (ordinary AOTFs, chaser AOTFs,
// the beam splitter) filled from the instrument's present laser settings, optionally keeping the values
// a region already had for lines the instrument still has. And the small records in which the bleach
// wizards list the laser lines in use.

#include "roi/core/ROI.h"

#include <cstdint>
#include <map>
#include <vector>

// What a ROI-scan region reads of the instrument. The scan engine, which reaches the devices, installs
// it; without one a region's attachments start empty.
class CRoiAotfInstrument {
public:
    struct SLine {
        int32_t wavelength = 0;
        int32_t intensity = 0;
    };
    struct SAotf {
        bool chaser = false;
        int32_t intensityDevMin = 0;
        int32_t intensityDevMax = 0;
        std::vector<SLine> lines;
    };

    virtual ~CRoiAotfInstrument() = default;
    // Every AOTF below the scan control unit but the beam splitter, in the tree's order.
    virtual std::vector<SAotf> GetAotfs() const = 0;
    // The scan settings' on/off flag, the value of a 405 nm line that can only be switched.
    virtual bool IsSwitchedLineOn() const = 0;
    // False while the beam splitter's configurator is not active.
    virtual bool IsWelvarActive() const = 0;
    // The beam splitter's lines and the configurator's value for each.
    virtual std::map<int32_t, int32_t> GetWelvarLines() const = 0;

    static CRoiAotfInstrument* Get();
    // Null removes it.
    static void Set(CRoiAotfInstrument* instrument);
};

class CRoiAotf : public CROI {
public:
    CRoiAotf();
    // A copy of the source (shape, name, number, contexts and attachments), its attachments then built
    // afresh; keeping existing values lets a line the source already had keep its value.
    CRoiAotf(const CROI& source, bool keepExisting);

    // Writes the three attachments into the region, each replacing the one of its kind; false for a
    // null region.
    static bool InitAttachments(CROI* region, bool keepExisting);
};

struct CWaveLengthUse {
    CWaveLengthUse() = default;
    CWaveLengthUse(bool inUse, int32_t wavelength) : m_bInUse(inUse), m_nWaveLength(wavelength) {}
    virtual ~CWaveLengthUse() = default;

    bool m_bInUse = false;
    int32_t m_nWaveLength = 0;
};

class CWaveLengthArray : public std::vector<CWaveLengthUse> {
public:
    void Add(int32_t wavelength, bool inUse) { emplace_back(inUse, wavelength); }
};
