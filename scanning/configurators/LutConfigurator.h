#pragma once
// The look-up table each detection channel is shown with: kept per channel number, stored with the
// instrument parameter setting, announced when it changes, and attached to the description of every
// newly scanned image, in a sequential scan as the sequences ask.

#include "foundation/LPublisher.h"
#include "foundation/LSubscriptive.h"
#include "render3d/core/LutIdentifier.h"

class CInstrumentSettingsMask;
class CNDLUTAttachment;
class CNDImageDescription;
class CScanSettingsResponder;
class CScannerSetting;

// A look-up table of the scan changed.
class TM_SCN_LutChanged : public CLSubscriptive {};

class CLutConfigurator : public CLPublisher {
public:
    static constexpr int kGroupLuts = 8000;

    explicit CLutConfigurator(CScanSettingsResponder& responder) : m_responder(responder) {}

    const CLutIdentifierArray& GetLuts() const { return m_luts; }
    // Replaces the first entry of the same number; always announces. False when there was none.
    bool SetLut(const CLutIdentifier& lut);
    // Takes the entries ordered by number, equal numbers in their given order; announces nothing.
    void SetLuts(const CLutIdentifierArray& luts);

    // "csLutName0", "csLutName1", ... in entry order: the name as text, the number as data.
    bool WriteSetting(CScannerSetting& setting) const;
    // Under the "LUTs" group only. The records from 0 up to the first missing one give each held entry
    // the name of the last record of its number; records of numbers not held are dropped. Announces
    // only a change.
    bool ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask);
    // Attaches one look-up table per scanned channel: the held entries of the active detection units,
    // or, in a sequential scan, those the sequences name.
    bool DescribeLuts(CNDImageDescription& description) const;

private:
    void AddHeldByChannelIndex(CNDLUTAttachment& attachment, int32_t channels) const;

    CScanSettingsResponder& m_responder;
    CLutIdentifierArray m_luts;
};
