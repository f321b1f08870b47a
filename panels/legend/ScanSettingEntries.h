#pragma once
// The legend lines of the scan settings: mode, format, averaging, sections, time period, zoom, the
// series' begin and end marks, the z position, the scan direction and speed, the image's extents and the
// voxel size. Each reads the scanner model; a model
// error while the legend asks for the texts leaves the line's defaults.

#include "jobs/ModelScanner.h"
#include "panels/legend/EntryObj.h"
#include "scanning/engine/ScanEngineMessages.h"
#include "scanning/settings/ScanFieldMessages.h"
#include "scanning/settings/ScanSettingsMessages.h"

class CEntryObjScanMode : public CEntryObj {
public:
    explicit CEntryObjScanMode(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;
};

class CEntryObjScanSize : public CEntryObj {
public:
    explicit CEntryObjScanSize(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;
};

// A count the message carries and the scanner reads back; "-" while it cannot be read.
class CEntryObjScanCount : public CEntryObj {
public:
    using Read = LONG (CModelScanner::*)() const;
    template <class Message>
    CEntryObjScanCount(const SLegendEntrySpec& spec, Read read, const Message*)
        : CEntryObj(spec, {&typeid(Message)}), m_read(read), m_count(&CountOf<Message>) {}
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;

private:
    template <class Message> static bool CountOf(CLSubscriptive* message, LONG& count) {
        const auto* counted = dynamic_cast<const Message*>(message);
        if (counted != nullptr)
            count = counted->GetValue();
        return counted != nullptr;
    }
    Read m_read;
    bool (*m_count)(CLSubscriptive*, LONG&);
};

class CEntryObjAverageFrame : public CEntryObjScanCount {
public:
    explicit CEntryObjAverageFrame(const SLegendEntrySpec& spec)
        : CEntryObjScanCount(spec, &CModelScanner::GetFrameAverage,
                             static_cast<TM_SCN_AverageFrame*>(nullptr)) {}
};

class CEntryObjAverageLine : public CEntryObjScanCount {
public:
    explicit CEntryObjAverageLine(const SLegendEntrySpec& spec)
        : CEntryObjScanCount(spec, &CModelScanner::GetLineAverage,
                             static_cast<TM_SCN_AverageLine*>(nullptr)) {}
};

// The sections of the series the next scan takes: the stack's in a mode with one, else the lambda
// series' bands; "-" in a mode with neither, whose time series the period line counts.
class CEntryObjSections : public CEntryObj {
public:
    explicit CEntryObjSections(const SLegendEntrySpec& spec);
    // A new count of the stack, a new mode or a new lambda series.
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;
};

class CEntryObjTPeriode : public CEntryObj {
public:
    explicit CEntryObjTPeriode(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    // The period and count from the scanner, shown only in a mode with a time dimension.
    void ShowCurrentValue() override;
    // Shows the period whatever the mode.
    void RefreshLegendRow() override;

private:
    void ShowPeriod(const SYSTEMTIME& period, LONG count, bool timeMode) const;
};

class CEntryObjZoom : public CEntryObj {
public:
    explicit CEntryObjZoom(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;
};

// The begin or the end mark of a z series, in micrometres.
class CEntryObjSeriesMark : public CEntryObj {
public:
    enum class EMark { Begin, End };
    CEntryObjSeriesMark(const SLegendEntrySpec& spec, EMark mark);
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;

private:
    EMark m_mark;
};

class CEntryObjBegin : public CEntryObjSeriesMark {
public:
    explicit CEntryObjBegin(const SLegendEntrySpec& spec) : CEntryObjSeriesMark(spec, EMark::Begin) {}
};

class CEntryObjEnd : public CEntryObjSeriesMark {
public:
    explicit CEntryObjEnd(const SLegendEntrySpec& spec) : CEntryObjSeriesMark(spec, EMark::End) {}
};

// The z positioner's present position; any actuator's move refreshes it.
class CEntryObjPos3Dim : public CEntryObj {
public:
    explicit CEntryObjPos3Dim(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;
};

class CEntryObjBidirectional : public CEntryObj {
public:
    explicit CEntryObjBidirectional(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;
};

// The speed's name in the controller's list of discrete speeds.
class CEntryObjScanSpeed : public CEntryObj {
public:
    explicit CEntryObjScanSpeed(const SLegendEntrySpec& spec);
    // A speed outside the list shows its number and the controller's unit where the controller takes
    // such speeds, else "-".
    void Receive(CLSubscriptive* message) override;
    // "-" for a speed outside the list.
    void RefreshLegendRow() override;
};

// The first three extents of the image with their units in one text; "-" with fewer.
class CEntryObjImageSize : public CEntryObj {
public:
    explicit CEntryObjImageSize(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;
};

// One extent of the image: its number and unit, captioned with its dimension's name; "-" in all three
// cells while the mode has no such extent.
class CEntryObjImageDimension : public CEntryObj {
public:
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;

protected:
    CEntryObjImageDimension(const SLegendEntrySpec& spec, size_t extent);

private:
    size_t m_extent;
};

class CEntryObj_1_Dimenstion : public CEntryObjImageDimension {
public:
    explicit CEntryObj_1_Dimenstion(const SLegendEntrySpec& spec) : CEntryObjImageDimension(spec, 0) {}
};

class CEntryObj_2_Dimenstion : public CEntryObjImageDimension {
public:
    explicit CEntryObj_2_Dimenstion(const SLegendEntrySpec& spec) : CEntryObjImageDimension(spec, 1) {}
};

// The series' extent, shown without its sign.
class CEntryObj_3_Dimenstion : public CEntryObjImageDimension {
public:
    explicit CEntryObj_3_Dimenstion(const SLegendEntrySpec& spec) : CEntryObjImageDimension(spec, 2) {}
};

// "x x y [x z]" in the numbers' and the units' cells, z only with a series: "0.23 x0.23 x1.00", "µmxµmxµm";
// "-" without a scan mode.
class CEntryObj_VoxelSize : public CEntryObj {
public:
    explicit CEntryObj_VoxelSize(const SLegendEntrySpec& spec);
    void Receive(CLSubscriptive* message) override;
    void RefreshLegendRow() override;
};
