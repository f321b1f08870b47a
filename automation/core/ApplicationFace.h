#pragma once
// What the layers below the object model need of its root: the experiment that is active, the refresh
// of the user interface, and what the documents ask of it (busy test, active document and view, the
// recent list). The root registers itself; null before.

class CLastRecent;
class CMirellExperiment;
class CModel;
class CModelImageViewerFace;
class CNDMultiDimImage;

class CMirellApplicationFace {
public:
    // The active document when it is an experiment, else null.
    virtual CMirellExperiment* GetActiveExperiment() = 0;
    virtual void UpdateGUI() = 0;
    // While a scan, a bleach or a job runs.
    virtual bool IsBusy() const { return false; }
    // While a scan, a bleach or a job may write into the document: the one it runs for, any when that is
    // not known.
    virtual bool IsBusyWith(const CModel& /*document*/) const { return IsBusy(); }
    virtual CModel* GetActiveDocument() const { return nullptr; }
    virtual void SetActiveDocument(CModel*) {}
    virtual CModel* GetActiveView() const { return nullptr; }
    virtual void SetActiveView(CModel*) {}
    // A view on its way out is no longer the active one, nor remembered as any other.
    virtual void ForgetView(CModel* view) {
        if (GetActiveView() == view)
            SetActiveView(nullptr);
    }
    // Another open document becomes active, or none.
    virtual void ActivateNextDocument() {}
    virtual CLastRecent* GetRecentList() { return nullptr; }
    // The image window of the active view, or null.
    virtual CModelImageViewerFace* GetActiveImageViewer() const { return nullptr; }
    // The image window a scan goes to, made the active view again while another kind of window, an
    // annotation sheet, is in front; null when there is none.
    virtual CModelImageViewerFace* ActivateScanTarget() { return GetActiveImageViewer(); }
    // The scan-field selections exclude each other: switching one on first switches the y line selection
    // off and lets every window of every experiment drop its ROI selection.
    virtual void ClearYLineSelection() {}
    virtual void NotifyAllWindows() {}
    // While the XYZ calibration dialog is shown.
    virtual bool IsXYZCalibrationRunning() const { return false; }
    // While the FRET experiment wizard lets the user draw its regions in the image windows.
    virtual bool IsFRETWizardROIMode() const { return false; }
    // While a bleaching wizard evaluates the regions it bleached: whether the image is one of the
    // evaluated measurement's, over which the windows show them.
    virtual bool AreBleachRegionsEvaluatedOn(const CNDMultiDimImage&) const { return false; }

    static CMirellApplicationFace* Get();
    static void Set(CMirellApplicationFace* application);

protected:
    ~CMirellApplicationFace() = default;
};
