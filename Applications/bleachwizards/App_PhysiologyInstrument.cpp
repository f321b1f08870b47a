/*
 * Implements the physiology interface by forwarding to the models below the application root.
 * Scanner calls go straight to a scanner model bound at creation, while the job list, the hardware
 * model and the image viewer are fetched again when a call needs them, so their absence is
 * answered with null, false, 0 or an empty list. Images are reached by two routes: through a
 * document remembered earlier, or through the viewer that is active at the time of the call. An
 * installed factory takes precedence over this implementation.
 */
#include "Applications/bleachwizards/App_PhysiologyInstrument.h"

#include "automation/ModelApplication.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelImages.h"
#include "automation/windows/ModelROISets.h"
#include "automation/windows/ModelViews.h"
#include "commands/cmd/FileCommands.h"
#include "commands/core/CommandLogic.h"
#include "foundation/LTime.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDMultiDimImage.h"
#include "jobs/MirellJobPhysiologie.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"

namespace {

// The factory lives in a function-local static, so it is constructed on first use and Create and
// SetFactory work on the same object. It starts out empty, which Create takes as "use the
// application root".
CApp_PhysiologyInstrument::Factory& InstalledFactory() {
    static CApp_PhysiologyInstrument::Factory factory;
    return factory;
}

// Holds plain references, so the application and the scanner model must outlive every shared
// pointer to this face; sharing the face does not keep them alive.
class CModelPhysiologyInstrument : public CApp_PhysiologyInstrument {
public:
    CModelPhysiologyInstrument(CModelApplication& application, CModelScanner& scanner)
        : m_application(application), m_scanner(scanner) {}

    bool IsSequentialScan() const override { return m_scanner.IsSequentialScan(); }
    void EnableSequentialScan(bool on) override { m_scanner.EnableSequentialScan(on); }
    void LockSequentialScan(bool lock) override { m_scanner.LockSequentialScan(lock); }
    bool IsScanRunning() const override { return m_scanner.IsScanRunning(); }
    void GetScanFormat(LONG& width, LONG& height) const override { m_scanner.GetScanFormat(width, height); }
    void SetScanMode(const CString& name) override { m_scanner.SetScanMode(name); }
    bool GetElapsedScanTime(double& seconds) const override { return m_scanner.GetPhysiologyTime(seconds); }
    DWORD GetPhysiologyFrameCount(double& lastFrameEnd) const override {
        return m_scanner.GetPhysiologyFrameCount(lastFrameEnd);
    }
    void StopScanning() override { m_scanner.StopScanning(0); }
    void SetVirtualMode(bool on, DWORD recordId, bool capture) override {
        m_scanner.SetVirtualMode(on, recordId, capture);
    }
    void PublishVirtualRealAccessChanged() override { m_scanner.PublishVirtualRealAccessChanged(); }
    int32_t CreatePhysiologyJob() override {
        CModelJobs* jobs = m_application.GetJobs();
        // A missing job list counts as -1, and any number that is not positive becomes 0 below: -1
        // gives 0, 7 gives 7. That keeps 0 free as the "no job" handle, which FindPhysiologyJob
        // and SelectJob turn away before asking the list.
        const LONG number = jobs ? jobs->CreateJob(L"JOB_PHYSIOLOGIE", L"Physiologie") : -1;
        return number > 0 ? number : 0;
    }
    CMirellJobPhysiologie* FindPhysiologyJob(int32_t handle) const override {
        CModelJobs* jobs = m_application.GetJobs();
        // The cast also filters by kind: a number that belongs to another sort of job gives null,
        // just like an unknown one.
        return jobs && handle != 0 ? dynamic_cast<CMirellJobPhysiologie*>(jobs->FindJob(handle)) : nullptr;
    }
    bool SelectJob(int32_t handle) override {
        CModelJobs* jobs = m_application.GetJobs();
        return jobs && handle != 0 && jobs->SelectJobByNumber(handle);
    }
    bool StartCurrentJob() override {
        CModelJobs* jobs = m_application.GetJobs();
        return jobs && jobs->Start();
    }
    bool IsSafetyInterlockActive() const override {
        const CModelHardware* hardware = m_application.GetHardware();
        return hardware && hardware->IsSafetyInterlockActive();
    }
    bool NewExperiment() override {
        if (CCommandLogic* logic = GetCommandLogic())
            logic->ExecuteAndRelease(new CCmdFileNew());
        // The answer depends on the viewer alone, not on the command's outcome.
        return m_application.GetImageViewer() != nullptr;
    }
    CMirellExperiment* RememberActiveExperiment() override {
        // The document is kept whatever its kind; ShowLastImage repeats the cast, so remembering
        // something other than an experiment makes it answer false.
        m_remembered = m_application.GetActiveDocument();
        auto* experiment = dynamic_cast<CModelExperiment*>(m_remembered);
        return experiment;
    }
    bool ShowLastImage(const CString& kind, const CString& measurementId, DWORD role) override {
        // The remembered document may have been closed since, so its validity is tested before the
        // cast: dynamic_cast reads the object itself and must not touch a destroyed one.
        auto* experiment =
            CLValidObject<0>::IsValid(m_remembered) ? dynamic_cast<CModelExperiment*>(m_remembered) : nullptr;
        auto* images = experiment ? dynamic_cast<CModelImages*>(experiment->GetImages()) : nullptr;
        auto* views = experiment ? dynamic_cast<CModelViews*>(experiment->GetWindows()) : nullptr;
        CNDImageCollection collected;
        if (!images || !views ||
            !images->CollectByExperimentInformation(kind, measurementId, role, collected) ||
            collected.GetCount() == 0)
            return false;
        // The collection is known not to be empty here, so the index is in range: with 3 images,
        // index 2 is shown.
        views->ShowImage(collected.GetAt(collected.GetCount() - 1));
        return true;
    }

    CNDMultiDimImage* GetActiveImage() const override {
        auto* viewer = dynamic_cast<CModelImageViewer*>(m_application.GetImageViewer());
        CNDAImage* image = viewer ? viewer->GetImage() : nullptr;
        return image ? image->AsMultiDimImage() : nullptr;
    }
    // Searches the experiment of the active viewer, not the remembered one, so the result can
    // differ from what ShowLastImage finds.
    std::vector<CNDMultiDimImage*> FindMeasurementImages(const CString& kind, const CString& measurementId,
                                                         DWORD role) const override {
        auto* viewer = dynamic_cast<CModelImageViewer*>(m_application.GetImageViewer());
        CModelExperiment* experiment = viewer ? viewer->GetExperiment() : nullptr;
        auto* images = experiment ? dynamic_cast<CModelImages*>(experiment->GetImages()) : nullptr;
        CNDImageCollection collected;
        std::vector<CNDMultiDimImage*> found;
        if (!images || !images->CollectByExperimentInformation(kind, measurementId, role, collected))
            return found;
        // Entries without a multi-dimensional form are skipped, so the result may be shorter than
        // the collection but holds no null pointers.
        for (int32_t i = 0; i < collected.GetCount(); ++i)
            if (CNDAImage* image = collected.GetAt(i); image && image->AsMultiDimImage())
                found.push_back(image->AsMultiDimImage());
        return found;
    }
    void RefreshViewerROISet(int32_t setId) override {
        auto* viewer = dynamic_cast<CModelImageViewer*>(m_application.GetImageViewer());
        const CModelROISets* sets = viewer ? viewer->GetROISetsModel() : nullptr;
        if (CModelROISet* set = sets ? sets->GetItemByID(setId) : nullptr)
            set->UpdateGUI();
    }

private:
    CModelApplication& m_application;
    CModelScanner& m_scanner;
    // Not owned, and possibly stale once the document closes; test it for validity before use.
    // Null until RememberActiveExperiment finds a document.
    CModel* m_remembered = nullptr;
};

} // namespace

std::shared_ptr<CApp_PhysiologyInstrument> CApp_PhysiologyInstrument::Create() {
    // An installed factory decides alone: if it returns null, that null goes to the caller and the
    // application root is not tried.
    if (InstalledFactory())
        return InstalledFactory()();
    CModelApplication* application = CModelApplication::GetInstance();
    CModelScanner* scanner = application ? application->GetScanner() : nullptr;
    if (scanner == nullptr)
        return nullptr;
    return std::make_shared<CModelPhysiologyInstrument>(*application, *scanner);
}

void CApp_PhysiologyInstrument::SetFactory(Factory factory) {
    InstalledFactory() = std::move(factory);
}
