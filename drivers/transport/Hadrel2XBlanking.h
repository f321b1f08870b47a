#pragma once
// The X-blanking table of the Hadrel2 controller: for every (reduced) image line one 32-bit mask entry
// per controller clock tick of the line's scan interval, saying which AOTF channels pass there. The
// calculators fill it from pixel ranges, mapping a pixel to its tick through the arcsine of the
// sinusoidal X galvanometer or linearly. There is one table for the whole program: every calculator
// shares it, and it lives while any calculator does. Calls come from the thread that drives the AOTF.
//
// Bits of a mask: 0 to 7 the visible AOTF's channels, 8 to 11 the UV AOTF's, 12 to 19 the beam
// splitter's, 20 and 21 the multiphoton modulator's; 24 to 27 flag that a group (UV, visible, beam
// splitter, modulator) has a channel set. The controller takes an entry as two 16-bit halves, each most
// significant byte first, lower half first.

#include "platform/wintypes.h"

#include <memory>
#include <vector>

struct SHadrel2XBlankTable {
    static constexpr size_t kEntryBytes = 4;

    bool exists = false;
    std::vector<BYTE> entries;
    LONG width = 0;
    LONG lines = 0;
    LONG lineShift = 0;
    LONG entriesPerLine = 0;
    double tickScale = 0.0;
    double step = 0.0;
    LONG halfShift = 0;
    // Set by the AOTF driver while the table is in use; cleared by every Init.
    bool enabled = false;
    // Set by Init and every range; cleared by the driver after an upload.
    bool changed = true;

    DWORD GetEntry(size_t index) const;
    void SetEntry(size_t index, DWORD mask);
};

class CHadrel2XBlankInterface {
public:
    virtual ~CHadrel2XBlankInterface() = default;
    CHadrel2XBlankInterface(const CHadrel2XBlankInterface&) = delete;
    CHadrel2XBlankInterface& operator=(const CHadrel2XBlankInterface&) = delete;

    // Marks (set) or clears the mask's channels over the ticks that the pixels [x0, x1) of the image
    // line cover; false before the first Init. Nothing outside the line's entries is written.
    virtual bool SetBlankRange(DWORD mask, LONG line, LONG x0, LONG x1, bool set) = 0;
    // A new cleared table for a line-frequency selector a, an image of width x height pixels and d clock
    // ticks per line; every entry lets the modulator's channels pass.
    virtual bool Init(LONG a, LONG width, LONG height, LONG d) = 0;

    // The program's one table.
    SHadrel2XBlankTable& Table() const { return *m_table; }

protected:
    CHadrel2XBlankInterface();

    // The table's size and the parameters both variants share.
    void InitTable(LONG width, LONG height, double tickScale, LONG entriesPerLine);
    // The range algorithm, with the variant's map from pixel to tick.
    template <class Tick> bool MarkRange(DWORD mask, LONG line, LONG x0, LONG x1, bool set, Tick&& tick);

private:
    std::shared_ptr<SHadrel2XBlankTable> m_table;
};

// The sinusoidal X galvanometer: ticks over the interval where the deflection stays within +-0.8.
class CHadrel2XBlanking : public CHadrel2XBlankInterface {
public:
    bool SetBlankRange(DWORD mask, LONG line, LONG x0, LONG x1, bool set) override;
    bool Init(LONG a, LONG width, LONG height, LONG d) override;
};

// The linear X galvanometer.
class CHadrel2XBlankingNew : public CHadrel2XBlankInterface {
public:
    bool SetBlankRange(DWORD mask, LONG line, LONG x0, LONG x1, bool set) override;
    bool Init(LONG a, LONG width, LONG height, LONG d) override;
};
