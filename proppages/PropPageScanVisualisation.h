#pragma once
// "Scan Progress": the kind and mode of the running scan and, during a series, its total progress and
// its cycles as bars with counters. Only while it is the active page does it listen to the scan
// engine's updates, and it takes at most one update per 301 ms, process-wide, rewriting a bar only when
// its whole percentage changes.

#include "foundation/LSubscriber.h"
#include "platform/classlib/CObject.h"
#include "proppages/PropPageBase.h"

#include <cstdint>
#include <functional>
#include <memory>

// What the page reads of the running scan: the application's and the scanner model's state and the
// scan engine's counters. Tests give their own.
class CScanProgressSource {
public:
    virtual ~CScanProgressSource() = default;
    virtual bool IsBusy() const;
    virtual bool IsScanRunning() const;
    // 0 idle, 1 continuous, 2 single, 3 series.
    virtual LONG IsScanning() const;
    virtual LONG GetSeriesLength() const;
    virtual bool GetScanProgress(LONG& total, LONG& done, LONG& cycleTotal, LONG& cycle) const;
};

// No sheet of the program adds it; a sheet that wants it makes it by its class name.
class CPropPageScanVisualisation : public CPropPageBase, public CObject, public CLSubscriber {
    DECLARE_DYNCREATE(CPropPageScanVisualisation)

public:
    static constexpr UINT kId = 966;
    static constexpr UINT kItemType = 1924, kItemMode = 1925, kItemStatusFrame = 1937, kItemTotalLabel = 1939,
                          kItemTotalText = 1928, kItemTotalBar = 1926, kItemCycleLabel = 1942,
                          kItemCycleText = 1931, kItemCycleBar = 2420, kItemDisplayState = 1940;
    static constexpr uint64_t kThrottleMs = 301;

    // Milliseconds of a monotonic clock; tests give their own.
    using TickSource = std::function<uint64_t()>;
    static void SetTickSource(TickSource source);

    explicit CPropPageScanVisualisation(QWidget* parent = nullptr,
                                        std::unique_ptr<CScanProgressSource> source = nullptr);
    ~CPropPageScanVisualisation() override;

    bool OnSetActive() override;
    bool OnKillActive();
    bool IsSubscribed() const { return m_subscribed; }
    void OnMessage(CLSubscriptive* message) override;

protected:
    void UpdateControls() override;

private:
    // Whether the status rows are offered, from the engine's counters.
    void ComputeFlags();
    void ShowRows();
    void Show(std::initializer_list<UINT> ids, bool shown);
    // The bar and its counter, when the whole percentage changed.
    void SetProgress(UINT bar, UINT text, LONG done, LONG total);

    std::unique_ptr<CScanProgressSource> m_source;
    bool m_subscribed = false;
    bool m_displayState = true;
    bool m_series = false;
    bool m_totalOffered = false;
    bool m_cycleRowOffered = false;
    LONG m_lastCycleCount = 0;
    LONG m_seriesLength = 100;
};
