#pragma once
// How the scan data source delivers the lines of a scan: line by line or in bursts. The configurator
// offers the modes the data source supports, forces a lighter mode while a continuous scan runs and, in
// "Automatic", picks the data source's mode from the frame time. It keeps the free burst ratio in the
// scan properties' archive.

#include "foundation/LSubscriber.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <functional>
#include <vector>

class CArchive;
class CScanDataSource;

struct CBurstModeEx {
    LONG m_mode = 0;
    CString m_name;
};

class CBurstModeArrayEx : public std::vector<CBurstModeEx> {
public:
    // The index of the first entry of that mode, -1 when none.
    int Find(LONG mode) const;
};

// What the configurator needs of the scan settings: the frame time in seconds and whether the scan
// engine is idle.
struct SBurstScanState {
    std::function<double()> frameSeconds;
    std::function<bool()> scanIdle;
};

class CBurstConfigurator : public CLSubscriber {
public:
    enum EMode : LONG {
        kNoBurst = 0,
        kFrameBurst = 1,
        kCompleteBurst = 2,
        kFreeRatioBurst = 3,
        kAutomatic = 4
    };

    explicit CBurstConfigurator(SBurstScanState scanState = {});
    ~CBurstConfigurator() override;

    // Takes the logical scan data source and offers its modes; a source without any raises an
    // invalid-argument error. Without a data source nothing is offered.
    void Initialize();
    void ClearModes();

    const CBurstModeArrayEx& GetBurstModes() const { return m_modes; }
    const CBurstModeEx& GetCurrentMode() const { return m_current; }
    bool CanChangeBurstMode() const;
    // A mode that is not offered changes nothing.
    void SetBurstMode(LONG mode);
    void SetFreeBurstRatio(int ratio);
    int GetFreeBurstRatio() const;
    // In "Automatic": mode 0 below 0.2 s a frame, 1 while a burst of ratio frames stays below it, else 3.
    void UpdateAutomaticBurst();
    // Version 1000, then the free burst ratio (10 without a data source). Loading takes the ratio
    // whatever the version and hands it to an initialised data source.
    void Serialize(CArchive& archive);

    void OnMessage(CLSubscriptive* message) override;

private:
    void OnScanState(LONG state);

    SBurstScanState m_scanState;
    CBurstModeEx m_current;
    // The operator's mode while a continuous scan forces another one.
    CBurstModeEx m_remembered;
    CBurstModeArrayEx m_modes;
    CScanDataSource* m_dataSource = nullptr;
};
