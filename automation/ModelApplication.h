#pragma once
// The root of the object model and the one creatable class of the program's automation server
// ("Mirell.Application"): a process-wide singleton that owns the top-level models, tracks the active
// window and document, reports automation errors as error information and fires the application's
// events. Every client that creates the class receives this one object.

#include "automation/MirellEvents.h"
#include "automation/MirellTypeLib.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/Model.h"
#include "automation/core/ModelImageViewerFace.h"
#include "automation/core/VirtualScannerSettingsStore.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ConnectionPoint.h"

#include <condition_variable>
#include <memory>

class CAotfModelsFace;
class CCOMMessageRouter;
class CDBLookUpTables;
class CLastRecent;
class CNDAImage;
class CModelAnnotation;
class CModelDocument;
class CModelExperiment;
class CModelAnnotations;
class CModelExperiments;
class CModelHardware;
class CModelHighLevelXYZCalibration;
class CModelImageTool;
class CModelImageViewer;
class CModelJobs;
class CModelServerNodes;
class CModelEventManager;
class CModelScanner;
class CModelPrinter;
class COpenDocumentFilesGuard;

class CModelApplication : public CModel,
                          public CLComAutomationHelper<IMirell>,
                          public platform::com::IConnectionPointContainerImpl<CModelApplication>,
                          public platform::com::IProvideClassInfo2Impl<&CLSID_Mirell, &DIID__IMirellEvents,
                                                                       &LIBID_MIRELLLIB, 1, 0>,
                          public CMirellApplicationFace {
    DECLARE_DYNAMIC(CModelApplication)
public:
    // The singleton, made on first need; its first UpdateGUI is published once it is the instance.
    static CModelApplication* GetInstance();
    // The singleton when there is one and it is not being deleted; never makes one.
    static CModelApplication* FindInstance();
    // Cuts the clients off and deletes the singleton (GetInstance gives the dying one while its end is
    // announced); the next GetInstance makes a new one.
    static void Disconnect();

    // Receives Lock on every AddRef and Unlock on every Release; null leaves the count alone.
    void SetModule(CComModule* module) { m_pModule = module; }

    // The instrument, scanner, job-list and XYZ-calibration models: children of the root for its whole life.
    CModelHardware* GetHardware() const { return m_pHardware; }
    CModelScanner* GetScanner() const { return m_pScanner; }
    CModelHighLevelXYZCalibration* GetXYZCalibration() const { return m_pXYZCalibration; }
    CModelEventManager* GetEventManager() const { return m_pEventManager.get(); }
    CModel* GetActiveView() const override { return m_pActiveView; }
    CModel* GetActiveDocument() const override { return m_pActiveDocument; }
    CModelJobs* GetJobs() const { return m_pJobs; }
    CModelPrinter* GetPrinter() const { return m_pPrinter; }
    // The program's LUT catalogue, read on first use.
    static CDBLookUpTables* GetLookUpTables();
    // The server nodes, which live as long as the root; not a child of it.
    CModelServerNodes* GetServerNodes() const { return m_pServerNodes; }
    // The router of bus messages to events, while sinks are advised; null otherwise.
    CCOMMessageRouter* GetRouter() const { return m_pRouter.get(); }
    // The AOTF models whose branch a new router adds to the server nodes; null: none.
    void SetAotfModels(CAotfModelsFace* aotfs) { m_pAotfModels = aotfs; }
    // CMirellApplicationFace.
    CMirellExperiment* GetActiveExperiment() override;
    void UpdateGUI() override { CModel::UpdateGUI(); }
    CVirtualScannerSettingsStore* GetVirtualScannerSettingsStore() const { return m_pVirtualSettings.get(); }
    bool IsConstructed() const { return m_bConstructed; }
    void SetConstructed(bool constructed) { m_bConstructed = constructed; }
    bool IsShown() const { return m_bShown; }
    CProxy_IMirellEvents& GetEvents() { return m_events; }

    // A view of a document makes that document active.
    void SetActiveView(CModel* view) override;
    void ForgetView(CModel* view) override;
    void SetActiveDocument(CModel* document) override;
    // While the scanner model reports a running scan or bleach, or a job runs.
    bool IsBusy() const override;
    bool IsBusyWith(const CModel& document) const override;
    // Whether the start-up's check found the microscope stand usable.
    bool IsMicroscopeUsable() const { return m_bMicroscopeUsable; }
    void SetMicroscopeUsable(bool usable) { m_bMicroscopeUsable = usable; }
    // Like IsBusy, but never while the scanner model works on the virtual record.
    bool IsHardwareBusy() const;
    // While the scanner model works on the virtual record, or the instrument is busy.
    bool IsScanBlocked() const;
    // The hardware model forgets the devices it looked up.
    void ResetDeviceCache();
    // Before the device tree changes: the hardware model's lookups and the program's device cache.
    void ClearDeviceCache();
    // The documents side.
    CModelExperiments* GetExperiments() const { return m_pExperiments; }
    CLastRecent* GetRecentList() override { return m_pRecentList.get(); }
    // The given model when it is an image viewer; else the active view's when it is one; else null.
    CModelImageViewerFace* GetImageViewer(CModel* model = nullptr) const;
    // The active view's image window, else the one last active while it is still open: the window a scan
    // goes to while another kind of window, an annotation sheet, is in front.
    CModelImageViewerFace* GetLastImageViewer() const;
    // The image window whose settings the panels show and edit: the active view's, or while a sheet is in
    // front the one behind it, which its scans and Snap go to.
    CModelImageViewerFace* GetShownImageViewer() const;
    // The document Save and Save As act on: the active one, except that a sheet in front with nothing to
    // save leaves them to the experiment of the image window behind it.
    CModelDocument* GetDocumentToSave() const;
    CModelImageViewerFace* ActivateScanTarget() override;
    CModelAnnotations* GetAnnotations() const { return m_pAnnotations; }
    // The first annotation document, which snapshots and prints go to; null while there is none.
    CModelAnnotation* GetCurrentAnnotations() const;
    // Raises 0x20000013 for a document already open; experiment files go to the experiments model,
    // annotation files to the annotations.
    void OpenDocument(const CString& path);
    // The open-file dialog's filter text.
    static CString GetOpenFileFilter();
    // Copies the image from the source to the target experiment under the new name; beeps when either
    // experiment is missing.
    void MoveImage(const CString& newName, const CString& targetName, const CString& imageName,
                   const CString& sourceName);
    // The same between experiments the caller holds, which their names may not tell apart; null for one
    // that is missing.
    void MoveImage(const CString& newName, CModelExperiment* target, const CString& imageName,
                   CModelExperiment* source);
    // The text that names the image within its experiment, which the document tree publishes as its
    // selection and the image tools resolve again; empty without an image or an experiment.
    static CString GetSelectionText(CNDAImage* element, CModelExperiment* experiment);
    void ActivateNextDocument() override;
    void CloseAllDocuments();
    // Whether the settings of the active window's image can be applied to the instrument: no scan runs,
    // and the image carries a scanner setting and a filter setting (for a sequential scan, each of its
    // entries both).
    bool CanApplyFilterSettings() const;
    // Ortho-sections of the model's image window (the active one for null): neither ROI scan nor
    // zoom-in is on, and the image's extended dimensions but the channels are at most three, all
    // spatial.
    bool CanShowOrthoSection(CModel* context) const;
    void NotifyAllWindows() override;
    // The camera's message window: it hands its handle to the stand and offers each window message to
    // the camera first, which consumes it while it runs a message loop of its own.
    void SetStandMessageWindow(HWND window);
    bool IsCameraMessageLoopActive() const;
    bool ProcessCameraMessage(const MSG& message);
    // The hardware model's y line selection is no longer applied.
    void ClearYLineSelection() override;
    CModelImageViewerFace* GetActiveImageViewer() const override { return GetImageViewer(); }
    // The image-tool object, made at the first call; the runner of the image-tool applications.
    CModelImageTool* GetImageToolModel();
    // While the XYZ calibration dialog is shown.
    bool IsXYZCalibrationRunning() const override;
    // What the FRET experiment wizard keeps on the application: its ROI mode is on while the wizard
    // lets the user draw its regions.
    struct SFRETRecord {
        uint8_t roiMode = 0;
    };
    SFRETRecord& GetFRETRecord() { return m_fretRecord; }
    bool IsFRETWizardROIMode() const override { return m_fretRecord.roiMode != 0; }
    // The image's "Experiment_Information" names the evaluated measurement.
    bool AreBleachRegionsEvaluatedOn(const CNDMultiDimImage& image) const override;
    // The image windows show the scanner's bleach regions over the images of the measurement of the kind
    // and id, over none for an empty id.
    void SetBleachRegionsEvaluatedOn(const CString& kind, const CString& measurementId);

    // Blocks until Initialize has run once, or the time has passed; true when it has run.
    bool WaitForInitialized(DWORD milliseconds);

    bool IsWorking() const override;
    void Initialize() override;
    void DeInitialize() override;
    bool IsInitialized() const override { return m_bHardwareInitialized && m_bInitializationGood; }
    // Error information with the source "Mirell.Application" and the error's text; DISP_E_EXCEPTION.
    HRESULT ReportError(CLErrorPtr error) override;

    // IUnknown of every interface of the object.
    HRESULT QueryInterface(REFIID iid, void** result) override { return IdentityQueryInterface(iid, result); }
    ULONG AddRef() override { return IdentityAddRef(); }
    ULONG Release() override { return IdentityRelease(); }
    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;
    ULONG IdentityAddRef() override;
    // Never deletes: the object lives until Disconnect.
    ULONG IdentityRelease() override;
    std::span<platform::com::ConnectionPoint* const> ConnectionPoints() { return m_points; }
    IMirell* GetInterface() { return static_cast<CLComAutomationHelper<IMirell>*>(this); }

    // IMirell
    HRESULT get_Application(IMirell** application) override;
    HRESULT get_Hardware(IDispatch** hardware) override;
    HRESULT get_HardwareTree(IDispatch** tree) override;
    HRESULT get_Scanner(IDispatch** scanner) override;
    HRESULT get_Bleacher(IDispatch** bleacher) override;
    HRESULT get_TimeLapse(IDispatch** timeLapse) override;
    HRESULT get_IsInitialized(BOOL* initialized) override;
    HRESULT raw_Initialize() override;
    HRESULT raw_DeInitialize() override;
    HRESULT LoadInstrumentParameterSetting(BSTR name, EUserGroup group) override;
    HRESULT Beep() override;
    HRESULT SaveInstrumentParameterSetting(BSTR name) override;
    HRESULT SaveInstrumentParameterSettingAsFile(BSTR path) override;
    HRESULT LoadInstrumentParameterSettingFromFile(BSTR path) override;
    HRESULT GetActualInstrumentParameterSettingName(BSTR* name, EUserGroup* group) override;
    HRESULT GetActualInstrumentParameterSettingFile(BSTR* path) override;
    HRESULT get_Experiments(IDispatch** experiments) override;
    HRESULT get_Version(BSTR* version) override;
    HRESULT get_Path(BSTR* path) override;
    HRESULT get_ActiveExperiment(IDispatch** experiment) override;
    HRESULT get_ActiveImage(IDispatch** image) override;
    HRESULT get_FullName(BSTR* name) override;
    HRESULT get_ActiveWindow(IDispatch** window) override;
    HRESULT get_ActiveImageWindow(IDispatch** window) override;
    HRESULT get_Annotations(IDispatch** annotations) override;
    HRESULT get_Visible(LONG* visible) override;
    HRESULT put_Visible(LONG visible) override;
    HRESULT get_ImageTool(IDispatch** imageTool) override;
    HRESULT get_ContinueOnError(LONG* continueOnError) override;
    HRESULT put_ContinueOnError(LONG continueOnError) override;
    HRESULT ShowHWTree(LONG newVal) override;
    HRESULT get_ServerNodes(IDispatch** serverNodes) override;

private:
    CModelApplication();
    ~CModelApplication() override;

    // A general error of this file with that text, thrown.
    [[noreturn]] static void Fail(const wchar_t* text, int32_t line);
    void OnSinkAdvised(bool advised);
    // The instrument parameter settings: 0x2000520A while a scan runs; names the client gives for the
    // settings folders are plain file names.
    void RefuseSettingDuringScan(int32_t line) const;
    static CString PlainSettingName(BSTR name);
    // Both end with "/".
    static CString UserSettingFolder();
    static CString CompanySettingFolder();
    // The path becomes the setting in force; the scanner applies it with its current mask.
    void LoadSettingFile(const CString& path);
    void StoreSettingFile(const CString& path);

    CModelHardware* m_pHardware = nullptr;
    CModelScanner* m_pScanner = nullptr;
    CModelHighLevelXYZCalibration* m_pXYZCalibration = nullptr;
    SFRETRecord m_fretRecord;
    // The measurement whose images show the evaluated bleach regions; none while the id is empty.
    CString m_evaluatedKind, m_evaluatedMeasurement;
    // The panel-box knobs; initialised after the instrument, de-initialised before it.
    std::unique_ptr<CModelEventManager> m_pEventManager;
    bool m_bHardwareInitialized = false;
    bool m_bInitializationGood = true;
    std::mutex m_initializedLock;
    std::condition_variable m_initializedEvent;
    bool m_bInitializedSignalled = false;
    std::unique_ptr<CVirtualScannerSettingsStore> m_pVirtualSettings;
    CModelServerNodes* const m_pServerNodes;
    CAotfModelsFace* m_pAotfModels = nullptr;
    std::unique_ptr<CCOMMessageRouter> m_pRouter;
    CModel* m_pActiveView = nullptr;
    // The image viewer last made the active view, until it goes.
    CModel* m_pLastImageViewer = nullptr;
    CModel* m_pActiveDocument = nullptr;
    CModelJobs* m_pJobs = nullptr;
    CModelPrinter* m_pPrinter = nullptr;
    CModelExperiments* m_pExperiments = nullptr;
    CModelAnnotations* m_pAnnotations = nullptr;
    // Lets the layers below refuse to write over the files of the documents open in both collections.
    std::unique_ptr<COpenDocumentFilesGuard> m_pOpenDocumentFiles;
    // Made on first use.
    CModelImageTool* m_pImageTool = nullptr;
    std::unique_ptr<CLastRecent> m_pRecentList;
    bool m_bContinueOnError = false;
    bool m_bShown = false;
    bool m_bMicroscopeUsable = false;
    CComModule* m_pModule = nullptr;
    bool m_bConstructed = false;
    CProxy_IMirellEvents m_events;
    platform::com::ConnectionPoint* const m_points[1] = {&m_events};
};

// Hands every client the application object.
class CClassFactoryApp : public CComClassFactory {
public:
    explicit CClassFactoryApp(CComModule* module = nullptr);
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** result) override;
};
