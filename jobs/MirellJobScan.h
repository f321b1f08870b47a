#pragma once
// The scanning jobs: the scan job turns a scan of the engine into images of the target experiment,
// named so that no name there repeats; the button jobs set the scan mode first; the auto-gain job
// scans twice. They announce their course on the bus.

#include "foundation/LPublisher.h"
#include "jobs/MirellJob.h"
#include "platform/ManualResetEvent.h"

class CNDMultiDimImage;
class CScanJobEngine;

class CMirellJobScan : public CMirellJob, public CLPublisher {
public:
    explicit CMirellJobScan(LONG number, CString kindName = L"JOB_SCAN_BASE")
        : CMirellJob(std::move(kindName), number) {}

    // Without a target experiment it does nothing; else one scan between the before-scan message and
    // TM_JobsFinished. Always true.
    bool Run() override;
    void WaitForScanEnd() override;
    void Stop(bool keepData) override;

    void PublishJobsFinished();
    void PublishPrepareReady();
    void PublishBeforeScan();
    virtual CString GetNextImageName(LONG number);

    // Names, prepares and adds the target images and starts the scan; the event, when given, is set
    // at the scan's end. False when a preparation failed: what was not added is deleted and the scan
    // may start again.
    bool DoScan(platform::ManualResetEvent* completion);
    // Gives an image that the caller made a free name (its name followed by the image number) and
    // prepares it; it is neither added nor scanned.
    bool PrepareNamedImage(CNDMultiDimImage* image);
    // Scans into one image, which becomes the experiment's last.
    bool ScanIntoImage(CNDMultiDimImage* image, platform::ManualResetEvent* completion, LONG callMode,
                       LONG callVariant);

protected:
    static CScanJobEngine& Engine();
};

// A scan job that sets its scan mode (1 continuous, 2 single, 3 series) before it scans.
class CMirellJobScanInMode : public CMirellJobScan {
public:
    CMirellJobScanInMode(LONG number, CString kindName, LONG mode)
        : CMirellJobScan(number, std::move(kindName)), m_mode(mode) {}
    bool Run() override;

private:
    LONG m_mode;
};

class CMirellJobScanSingle : public CMirellJobScanInMode {
public:
    explicit CMirellJobScanSingle(LONG number) : CMirellJobScanInMode(number, L"JOB_SCAN_SINGLE", 2) {}
};

class CMirellJobScanSeries : public CMirellJobScanInMode {
public:
    explicit CMirellJobScanSeries(LONG number) : CMirellJobScanInMode(number, L"JOB_SCAN_SERIES", 3) {}
    // A series scan without the messages of Run, for jobs that scan series of their own.
    bool ScanSeries();
};

class CMirellJobScanCont : public CMirellJobScanInMode {
public:
    explicit CMirellJobScanCont(LONG number) : CMirellJobScanInMode(number, L"JOB_SCAN_CONT", 1) {}
};

// A short scan that lets the detectors find their gain, then a single scan.
class CMirellJobAutoGain : public CMirellJobScan {
public:
    explicit CMirellJobAutoGain(LONG number) : CMirellJobScan(number, L"JOB_AUTOGAIN") {}
    bool Run() override;

    static constexpr LONG kMinimumLines = 32;

private:
    platform::ManualResetEvent m_completion;
};
