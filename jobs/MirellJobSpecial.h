#pragma once
// The scan jobs of particular applications: the fast multi-series job scans a prepared list of images
// one after the other with actions and transfers scheduled before given images; the application scan
// job repeats single scans whose images carry the application's values.

#include "jobs/MirellJobScan.h"

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class CNDInterScanActionBase;

// One scan with the spectrophotometer that also fills a one-dimensional spectrum image.
class CMirellJobEMSpectrumAnalyser : public CMirellJobScan {
public:
    explicit CMirellJobEMSpectrumAnalyser(LONG number);
    ~CMirellJobEMSpectrumAnalyser() override;

    void SetContinuous(bool continuous) { m_bContinuous = continuous; }
    // False, with TM_JobsFinished and no scan, without an available analyser, an experiment or a
    // spectrum image.
    bool Run() override;
    CNDMultiDimImage* GetSpectrumImage() const { return m_spectrumImage.get(); }

private:
    bool PrepareSpectrumImage();

    platform::ManualResetEvent m_completion;
    bool m_bContinuous = false;
    std::unique_ptr<CNDMultiDimImage> m_spectrumImage;
};

class CMirellJobFastScanMultiSeries : public CMirellJobScan {
public:
    explicit CMirellJobFastScanMultiSeries(LONG number);
    ~CMirellJobFastScanMultiSeries() override;

    // Filled before the run, on the GUI thread.
    // A new image named after the name and a two-digit counter, set up from the scanner's current
    // settings. The job keeps it until its scan hands it to the experiment, or drops it when cleared;
    // null without an experiment or when the engine cannot set it up.
    CNDMultiDimImage* PrepareImage(const CString& name);
    // False for a null image.
    bool AddImage(CNDMultiDimImage* image);
    bool AddFrameTime(const SYSTEMTIME& time);
    // The action runs before the scan of the image at the position (from 1); the job keeps a copy.
    bool AddAction(const CNDInterScanActionBase* action, LONG position);
    // The engine gets the value and a copy of the action before the scan of the image at the position.
    bool AddTransfer(DWORD value, const CNDInterScanActionBase* action, LONG position);
    // Forgets images, frame times, actions and transfers, and drops the prepared images no scan took;
    // answers false.
    bool Clear();
    // Ends the run after the image that is being scanned; from any thread.
    void RequestStop() { m_bStop = true; }
    // Without an experiment nothing is scanned.
    bool Run() override;

private:
    struct SISAAction {
        LONG position;
        std::unique_ptr<CNDInterScanActionBase> action;
    };
    struct STransferISA {
        LONG position;
        DWORD value;
        std::unique_ptr<CNDInterScanActionBase> action;
    };
    // Keeps the entries ordered by position, a new one after those of equal position.
    template <class Entry> static void InsertByPosition(std::vector<Entry>& entries, Entry entry);
    void RunActionsAt(LONG position);
    void HandOverTransfersAt(LONG position);

    std::vector<SISAAction> m_actions;
    std::vector<STransferISA> m_transfers;
    std::vector<CNDMultiDimImage*> m_images;
    // The prepared images not yet scanned into the experiment.
    std::vector<std::unique_ptr<CNDMultiDimImage>> m_prepared;
    std::vector<SYSTEMTIME> m_frameTimes;
    size_t m_nextAction = 0;
    platform::ManualResetEvent m_completion;
    std::atomic<bool> m_bStop{false};
};

class CMirellJobUbiqScan : public CMirellJobScan {
public:
    static constexpr size_t kValueCount = 6;
    static constexpr size_t kValueNameCount = 7;

    explicit CMirellJobUbiqScan(LONG number) : CMirellJobScan(number, L"JOB_SCAN_APP") {}

    void SetExperimentInformation(const CString& name, const CString& text, DWORD id);
    // The first name is the image counter's, the others the values'.
    void SetValueNames(const std::array<CString, kValueNameCount>& names) { m_valueNames = names; }
    void SetValues(const std::array<double, kValueCount>& values) { m_values = values; }

    CString GetNextImageName(LONG number) override;
    // One scan in the mode; the newest image gets the application's values. False when it failed.
    bool ScanOnce(LONG mode);
    // Single scans until stopped or one fails.
    bool Run() override;
    // Ends the repetition and stops the scan that runs.
    void Stop(bool keepData) override;

private:
    void AnnotateNewestImage();

    std::atomic<bool> m_bDone{false};
    std::array<double, kValueCount> m_values{};
    CString m_infoName;
    CString m_infoText;
    DWORD m_infoId = 0;
    LONG m_imageCounter = -1;
    std::array<CString, kValueNameCount> m_valueNames;
};
