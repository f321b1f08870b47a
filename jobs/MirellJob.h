#pragma once
// The base of every acquisition job, and the two job kinds that do not scan: the collection, which runs
// jobs one after the other, and the settings job, which holds one set of instrument settings and
// applies it. Jobs run on the job thread, one at a time; the job list creates, numbers and owns them.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <memory>
#include <vector>

class CFilterSetting;
class CInstrumentSettingsMask;
class CMirellExperiment;
class CScannerSetting;

class CMirellJob {
public:
    CMirellJob(CString kindName, LONG number) : m_kindName(std::move(kindName)), m_number(number) {}
    CMirellJob(const CMirellJob&) = delete;
    CMirellJob& operator=(const CMirellJob&) = delete;
    virtual ~CMirellJob() = default;

    virtual void Prepare() {}
    virtual bool Run() = 0;
    // Defines an undefined lapse or undefines a defined one; the new "Defined" state.
    virtual bool Toggle() { return false; }
    virtual void Define() {}
    virtual void Undefine() {}
    virtual void Apply() {}
    // Returns when the scan that the job started has ended.
    virtual void WaitForScanEnd() {}
    virtual CMirellExperiment* SetExperiment(CMirellExperiment* experiment) {
        return m_experiment = experiment;
    }
    // Called from another thread while the job runs.
    virtual void Stop(bool /*keepData*/) {}
    virtual bool MeasureApplyTime() { return false; }
    virtual bool ComputeTransferTime() { return false; }
    virtual bool UpdateMinimumPause() { return false; }
    virtual double GetMinimumPause() { return 0.0; }
    virtual double GetApplyTime() { return 0.0; }
    virtual bool IsLapseRunning() { return false; }

    CMirellExperiment* GetExperiment() const { return m_experiment; }
    const CString& GetKindName() const { return m_kindName; }
    const CString& GetDisplayName() const { return m_displayName; }
    void SetDisplayName(const CString& name) { m_displayName = name; }
    LONG GetNumber() const { return m_number; }
    void SetNumber(LONG number) { m_number = number; }
    bool IsFinal() const { return m_bFinal; }
    void SetFinal(bool final) { m_bFinal = final; }

private:
    bool m_bFinal = false;
    CString m_kindName;
    CString m_displayName;
    LONG m_number;
    CMirellExperiment* m_experiment = nullptr;
};

// Runs its members in order and stops after the first that fails; it owns none of them.
class CMirellJobCollection : public CMirellJob {
public:
    explicit CMirellJobCollection(LONG number) : CMirellJob(L"JOB_COLLECTION", number) {}

    void Prepare() override;
    bool Run() override;
    // The members get the experiment; the collection's own target stays.
    CMirellExperiment* SetExperiment(CMirellExperiment* experiment) override;
    // Every member is asked: the one that runs ends, the others have nothing to stop.
    void Stop(bool keepData) override;

    std::vector<CMirellJob*>& GetMembers() { return m_members; }

private:
    std::vector<CMirellJob*> m_members;
};

// One captured set of instrument settings: the devices' filter setting and the scan settings.
class CMirellJobChangeSettings : public CMirellJob {
public:
    explicit CMirellJobChangeSettings(LONG number);
    ~CMirellJobChangeSettings() override;

    // Applies under the mask of setting loads: the scan settings first, then the devices.
    bool Run() override;
    // Applies under the time-lapse mask: the devices first, then the scan settings.
    virtual bool ApplyTimeLapseSettings();
    void Undefine() override;
    void Capture();
    bool SaveToFile(const CString& path);
    bool LoadFromFile(const CString& path);
    // The groups a lapse that runs this job may change.
    CInstrumentSettingsMask& GetMask() { return *m_mask; }

private:
    std::unique_ptr<CInstrumentSettingsMask> m_mask;
    std::unique_ptr<CFilterSetting> m_filterSetting;
    std::unique_ptr<CScannerSetting> m_scannerSetting;
};
