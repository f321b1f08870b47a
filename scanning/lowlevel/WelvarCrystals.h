#pragma once
// The beam splitter's two crystals, which must be told which wavelength each channel serves, and the
// pool of its free channels. A channel number is also the beam splitter's laser-line index.

#include "foundation/LPublisher.h"
#include "platform/wintypes.h"

#include <vector>

class CAotf;
class CAOTFCrystal;
class CCrystalLineArray;

class CWelvarCrystals {
public:
    static constexpr LONG kRoleMain = 1;
    static constexpr LONG kRoleSupplementary = 2;

    static CWelvarCrystals* GetInstance();
    // The next GetInstance creates a fresh one.
    static void DestroyInstance();
    virtual ~CWelvarCrystals() = default;

    // Takes the crystals numbered 1 and 2 below the beam splitter; true when there are exactly two.
    bool Initialize();
    // Each on crystal 1, then crystal 2, where present.
    bool SetLine(LONG wavelength, LONG channel, LONG role);
    bool ClearChannel(LONG channel);
    // Crystal 1's; 0 without it.
    LONG GetChannelCount() const;
    // Both crystals' update times added up; a missing crystal counts 0.
    LONG GetUpdateTime() const;

private:
    CAOTFCrystal* m_crystal1 = nullptr;
    CAOTFCrystal* m_crystal2 = nullptr;
};

class CCrystalChannelPool : public CLPublisher {
public:
    // Every channel, channel 0 on top; true when the crystals have channels.
    bool Initialize();
    // -1 when empty; the pop that empties the pool publishes TM_SCN_WELVARChannelsEmpty (true).
    LONG Pop();
    // Returns the channel closed; false for -1. A change of emptiness is published.
    bool Release(LONG channel);
    // Recomputes the free channels from the configurations; nothing is published or closed.
    void Rebuild(const CCrystalLineArray& lines);
    // Empties the pool and drops the crystals.
    void Clear();
    size_t GetSize() const { return m_free.size(); }
    bool IsEmpty() const { return m_free.empty(); }

private:
    // At the beam splitter's smallest intensity, and free on both crystals.
    void ClearChannel(LONG channel);
    void PushAll(const CCrystalLineArray* lines);

    std::vector<LONG> m_free;
    CAotf* m_welvar = nullptr;
};
