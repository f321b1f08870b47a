#pragma once
// The beam splitter's channel bookkeeping: each visible laser line that is on needs a channel tuned to
// its wavelength (main channel) and gets a second one (supplementary channel, double mode) while
// channels are free. A configuration serves one line; the array holds as many configurations as
// lines can be served at once, keyed by wavelength, or by a placeholder key (-1, -2, ...) while free.

#include "foundation/LPublisher.h"
#include "foundation/LSubscriber.h"
#include "platform/wintypes.h"

#include <map>
#include <memory>
#include <vector>

class CAotf;
class CCrystalChannelPool;
class CScannerSetting;
class CInstrumentSettingsMask;
struct CLineMuxAotf;

class CCrystalLineConfig : public CLPublisher, public CLSubscriber {
public:
    static constexpr LONG kUnset = -99;
    static constexpr LONG kSingle = 1;
    static constexpr LONG kDouble = 2;
    enum EUpdate { kActivate = 0, kDeactivate = 1 };

    explicit CCrystalLineConfig(CCrystalChannelPool& pool) : m_pool(pool) {}
    ~CCrystalLineConfig() override;

    // Binds the beam splitter and follows its channel intensities; true when there is one.
    bool Attach();
    void Detach();

    LONG GetLine() const { return m_line; }
    LONG GetMode() const { return m_mode; }
    // True while the configuration serves a line.
    bool GetChannels(LONG& main, LONG& supplementary) const;
    LONG GetChannelCount() const;
    // Held channels plus the free ones of the pool, at most two.
    LONG GetAvailableChannels() const;
    bool IsChannelFree(LONG channel) const {
        return channel != m_mainChannel && channel != m_supplementaryChannel;
    }
    // Both channels closed; a missing channel counts as closed.
    bool IsIdle() const;
    bool IsFixed() const { return m_fixed; }
    void SetFixed(bool fixed) { m_fixed = fixed; }
    bool IsTakenWhileFixed() const { return m_takenWhileFixed; }
    void SetTakenWhileFixed(bool taken) { m_takenWhileFixed = taken; }

    // On both held channels (normal value set, announced); true when a main channel is held.
    bool SetIntensity(LONG value);
    bool SetLowIntensity(LONG value);
    // The main channel's; 0 without one.
    LONG GetIntensity() const;
    LONG GetLowIntensity() const;

    // The first key, only once: a wavelength takes channels when some are available.
    void InitKey(LONG key);
    // Tunes the configuration to the wavelength, taking channels from the pool, in double mode when
    // two are available. False, nothing changed, when no channel is available.
    bool SetLine(LONG wavelength);
    // Gives the channels back and takes the placeholder key. While fixed it refuses: the key then
    // receives the current line.
    bool ChangeLine(LONG& key);
    // 1 single, 2 double; no free channel for double mode leaves it single and raises 0x20005220.
    bool SetMode(LONG mode);
    // Activating opens channels that are closed or fully open, so that an intermediate intensity
    // chosen by the user stays; deactivating closes them.
    bool Update(EUpdate state);
    // Pass 0 only lowers modes, pass 1 sets them, so that channels are freed before they are taken.
    void ReadSetting(const CScannerSetting& setting, int pass);

    void OnMessage(CLSubscriptive* message) override;

private:
    // Gives the field's channel to the pool unless fixed; a fixed configuration gives up only its
    // double-mode supplementary channel. Answers the fixed flag.
    bool ReleaseChannel(LONG& channel);
    LONG ChannelIntensity(LONG channel) const;
    void SetChannelIntensity(LONG channel, LONG value);
    void PublishMode();
    void PublishIntensity();

    CCrystalChannelPool& m_pool;
    CAotf* m_welvar = nullptr;
    LONG m_line = kUnset;
    LONG m_mainChannel = -1;
    LONG m_supplementaryChannel = -1;
    LONG m_mode = -1;
    bool m_fixed = false;
    bool m_takenWhileFixed = false;
    bool m_attached = false;
};

class CCrystalLineArray {
public:
    using EUpdate = CCrystalLineConfig::EUpdate;

    explicit CCrystalLineArray(CCrystalChannelPool& pool) : m_pool(pool) {}
    ~CCrystalLineArray() { Clear(); }

    // As many placeholders as visible laser lines can be served; false without crystals.
    bool Initialize();
    bool Clear();
    // A line that comes on takes a placeholder while channels are free, else the first idle line's
    // configuration, else a supplementary channel of the shortest double line. False when the line
    // got no configuration (or, switched off, had none).
    bool UpdateLine(LONG wavelength, EUpdate state);
    bool DeactivateLine(LONG wavelength);
    void SetFixed(bool fixed);
    // After fixing, marks the placeholders; after unfixing, frees those that got a line since.
    void SettleFixed(bool on);
    bool WriteSetting(CScannerSetting& setting) const;
    // Count mismatch: a generic error, nothing read. False without the count record.
    bool ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask);

    bool Contains(LONG key) const { return m_configs.count(key) != 0; }
    size_t GetCount() const { return m_configs.size(); }
    // 0x20005210 for a wavelength without configuration.
    bool SetIntensity(LONG wavelength, LONG value);
    bool SetLowIntensity(LONG wavelength, LONG value);
    bool SetDoubleMode(LONG wavelength, bool on);
    // -1 without configuration.
    LONG GetIntensity(LONG wavelength) const;
    LONG GetLowIntensity(LONG wavelength) const;
    bool IsDoubleMode(LONG wavelength) const;
    // The outs are written only when the wavelength has a configuration.
    bool GetChannels(LONG wavelength, LONG& main, LONG& supplementary) const;
    // Ascending; true when any line is served.
    bool GetActiveLines(std::vector<LONG>& lines) const;
    // Appends the visible AOTF's wavelengths in laser-line order; true when it exists.
    static bool GetAllLines(std::vector<LONG>& lines);
    bool IsChannelFree(LONG channel) const;
    // Every used channel with its line's intensity.
    void CollectLineMux(CLineMuxAotf& record) const;
    // The configuration's mode; -1 without one.
    LONG GetMode(LONG wavelength) const;

private:
    CCrystalLineConfig* Find(LONG key) const;
    CCrystalLineConfig& Get(LONG wavelength) const;
    CCrystalLineConfig* FindPlaceholder() const;
    CCrystalLineConfig* FindIdle() const;
    bool DowngradeLowestDouble();
    bool Rekey(CCrystalLineConfig& config, LONG wavelength);
    bool MakePlaceholder(CCrystalLineConfig& config);
    void DistributeFreeChannels();
    void Move(LONG from, LONG to);
    std::vector<CCrystalLineConfig*> InKeyOrder() const;

    CCrystalChannelPool& m_pool;
    std::map<LONG, std::unique_ptr<CCrystalLineConfig>> m_configs;
};
