/*
 * Builds, holds and tears down the single application object, and answers its automation interface
 * by passing calls on to the models it owns. The constructor wires hardware, scanner, job list and
 * documents together, and the destructor undoes those links before the models go. SetActiveView
 * and SetActiveDocument record what is in front, and the save, scan, settings and Active* queries
 * read that state. Initialize must run before IsInitialized answers true, since it brings the
 * instrument models up in dependency order; DeInitialize walks them in reverse. Methods that may
 * throw run inside AutomationCall, so that clients get a result code instead of an exception.
 */
#include "automation/ModelApplication.h"

#include "automation/COMMessageRouter.h"
#include "automation/CommandAvailability.h"
#include "automation/ModelPrinter.h"
#include "automation/ModelServerNodes.h"
#include "automation/core/MirellExperiment.h"
#include "automation/core/ModelImagesFace.h"
#include "automation/core/ModelViewsFace.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/documents/OpenDocumentFilesGuard.h"
#include "automation/documents/SpezExperimentsAnalyser.h"
#include "automation/hardware/ModelCamera.h"
#include "automation/hardware/ModelHardware.h"
#include "automation/hardware/ModelMicroscope.h"
#include "automation/imagetool/ModelImageTool.h"
#include "automation/support/ModelHighLevelXYZCalibration.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelImages.h"
#include "foundation/LErrorCodes.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/files/IOImageFileAdapter.h"
#include "imagetools/processing/core/ImageCopy.h"
#include "jobs/LastRecent.h"
#include "jobs/ModelBleach.h"
#include "jobs/ModelEventManager.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "jobs/ModelTimeLapse.h"
#include "platform/com/OleVariant.h"
#include "render3d/core/annotation/ModelAnnotation.h"
#include "render3d/core/annotation/ModelAnnotationViewer.h"
#include "render3d/core/annotation/ModelAnnotations.h"
#include "scanning/engine/ScanND.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/ModelMessages.h"
#include "automation/core/UserEnvironment.h"
#include "automation/hardware/ModelSettings.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "foundation/LMessageManager.h"
#include "platform/Folders.h"
#include "platform/UiHooks.h"
#include "roi/analyses/CalibrationMeasurements.h"

#include <chrono>
#include <filesystem>
#include <mutex>

IMPLEMENT_DYNAMIC(CModelApplication, CModel)

namespace {

// Two different names: kSource goes into the errors raised here as their origin, while kProgId is
// the source that clients read in the automation error information set by ReportError.
constexpr const wchar_t* kSource = L"ModelApplication";
constexpr const wchar_t* kProgId = L"Mirell.Application";
// The system's default beep.
constexpr UINT kDefaultBeep = 1;

// Guards the two variables below. s_disconnecting is true only between the two locked sections of
// Disconnect, while s_instance still points to the object being deleted.
std::mutex s_instanceLock;
CModelApplication* s_instance = nullptr;
bool s_disconnecting = false;

// Message must be constructible from a bool and reference counted. The type itself is the topic
// under which receivers find the message.
template <class Message> void PublishFlag(bool flag) {
    auto* message = new Message(flag);
    CLPublisher::Publish(typeid(Message), message);
    // Gives up the creator's own reference. The pointer must not be used after this line.
    message->Release();
}

// Shared ending of the text getters: a null out pointer gives E_POINTER and a failed allocation
// E_OUTOFMEMORY. On success the caller owns the string, as is the COM rule for out parameters.
HRESULT ReturnText(BSTR* out, const std::wstring& text) {
    if (!out)
        return E_POINTER;
    *out = platform::AllocBstr(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

} // namespace

// The constructor runs while s_instanceLock is held, and std::mutex is not recursive. Nothing the
// constructor calls may therefore ask for the instance through GetInstance or FindInstance, or the
// thread would block on itself.
CModelApplication* CModelApplication::GetInstance() {
    CModelApplication* made = nullptr;
    {
        std::lock_guard lock(s_instanceLock);
        if (s_instance)
            return s_instance;
        // s_instance is assigned only after the constructor has returned, so a constructor that
        // throws leaves it null and the next call tries again.
        made = s_instance = new CModelApplication;
    }
    // Announced outside the lock: a receiver may ask for the instance, on this thread or the GUI thread.
    made->UpdateGUI();
    return made;
}

// Unlike GetInstance, which still hands out the object while it is being deleted, this answers
// null from the moment Disconnect has begun.
CModelApplication* CModelApplication::FindInstance() {
    std::lock_guard lock(s_instanceLock);
    return s_disconnecting ? nullptr : s_instance;
}

CDBLookUpTables* CModelApplication::GetLookUpTables() {
    return CDBLookUpTables::GetInstance();
}

// Works in three steps: mark under the lock, delete without it, clear under it again. A second
// call that arrives during the deletion, even from a receiver on the same thread, sees
// s_disconnecting and returns at once without waiting for the end.
void CModelApplication::Disconnect() {
    CModelApplication* dying = nullptr;
    {
        std::lock_guard lock(s_instanceLock);
        if (!s_instance || s_disconnecting)
            return;
        s_disconnecting = true;
        dying = s_instance;
    }
    // Deleted outside the lock: what its end announces may reach receivers that ask for it, and until
    // it has gone they get it rather than a new one.
    delete dying;
    // Only now may GetInstance make a new object. Clearing s_instance before the deletion would
    // let a receiver create a second application while the first was still going.
    std::lock_guard lock(s_instanceLock);
    s_instance = nullptr;
    s_disconnecting = false;
}

// The order of the body matters: the hardware must exist before its settings and microscope are
// given the scanner, the job list before the scanner that takes it by reference, and both document
// collections before the guard that watches them.
CModelApplication::CModelApplication()
    : m_pVirtualSettings(std::make_unique<CVirtualScannerSettingsStore>()),
      m_pServerNodes(new CModelServerNodes), m_pRecentList(std::make_unique<CLastRecent>()),
      m_events(*this, ObjectLock()) {
    // Errors and the lower layers reach the application through these two registrations. The
    // destructor withdraws each one only if it still names this object.
    SetErrorRoot(this);
    CMirellApplicationFace::Set(this);
    // Hardware and scanner share one store of virtual settings by plain pointer. The store stays
    // owned here and must outlive both of them.
    m_pHardware = new CModelHardware(m_pVirtualSettings.get());
    AddChild(m_pHardware);
    // The scanner keeps the job list it starts its scans on; the list is attached after it.
    auto* jobs = new CModelJobs;
    m_pScanner = new CModelScanner(*jobs, m_pVirtualSettings.get());
    AddChild(m_pScanner);
    // Settings, microscope and time lapse hold the scanner as a borrowed pointer. Any further
    // borrower added here needs a matching SetScanner(nullptr) in the destructor.
    m_pHardware->GetSettings()->SetScanner(m_pScanner);
    m_pHardware->GetMicroscope()->SetScanner(m_pScanner);
    m_pJobs = jobs;
    m_pJobs->GetTimeLapse()->SetScanner(m_pScanner);
    AddChild(m_pJobs);
    m_pPrinter = new CModelPrinter;
    AddChild(m_pPrinter);
    m_pEventManager = std::make_unique<CModelEventManager>(m_pScanner);
    RegisterExperimentModels();
    InstallScanFieldCorrection();
    m_pExperiments = new CModelExperiments;
    m_pExperiments->SetParent(this);
    m_pAnnotations = new CModelAnnotations;
    m_pAnnotations->SetParent(this);
    // The guard keeps plain pointers to the two collections, which is why the destructor drops it
    // before anything else.
    m_pOpenDocumentFiles = std::make_unique<COpenDocumentFilesGuard>(
        std::vector<const CModelDocuments*>{m_pExperiments, m_pAnnotations});
    m_pXYZCalibration = new CModelHighLevelXYZCalibration;
    AddChild(m_pXYZCalibration);
    // The callback captures this, so it must be taken away before the members it touches, above
    // all the router, are destroyed.
    m_events.SetSinkWatcher([this](bool advised) { OnSinkAdvised(advised); });
    m_bConstructed = true;
}

// Takes things apart from the outside in: first whatever watches or uses the models, then the
// documents, then the borrowed scanner pointers, then the models themselves and last the store
// they share.
CModelApplication::~CModelApplication() {
    m_pOpenDocumentFiles.reset();
    // With the watcher gone, a sink that leaves from here on no longer reaches OnSinkAdvised, so
    // it cannot touch the router reset on the next line.
    m_events.SetSinkWatcher(nullptr);
    m_pRouter.reset();
    // The event manager was made with the scanner's pointer, so it goes while the scanner still
    // exists.
    m_pEventManager.reset();
    // Documents close while the hardware, scanner and job models are still there for whatever
    // their closing calls.
    CloseAllDocuments();
    m_pHardware->GetSettings()->SetScanner(nullptr);
    m_pHardware->GetMicroscope()->SetScanner(nullptr);
    m_pJobs->GetTimeLapse()->SetScanner(nullptr);
    RemoveAllChildren();
    // The pointers are cleared because later steps may still reach this object. Queries such as
    // IsBusy and NotifyAllWindows test them for null and then answer as if idle or do nothing.
    m_pHardware = nullptr;
    m_pScanner = nullptr;
    m_pJobs = nullptr;
    m_pPrinter = nullptr;
    m_pXYZCalibration = nullptr;
    m_pExperiments = nullptr;
    m_pAnnotations = nullptr;
    // The calibration model made the scan engine when nothing else had.
    CScanND::DestroyInstance();
    m_pServerNodes->Release();
    // Released after the children, because the hardware and scanner models were given a plain
    // pointer to this store.
    m_pVirtualSettings.reset();
    if (GetErrorRoot() == this)
        SetErrorRoot(nullptr);
    if (CMirellApplicationFace::Get() == this)
        CMirellApplicationFace::Set(nullptr);
}

// The router lives exactly as long as at least one sink is advised. The first sink creates it and
// is not passed to AddSink; later ones are added, and when RemoveSink reports that none is left
// the router goes. With two sinks the calls are: create, AddSink, RemoveSink, then RemoveSink and
// reset. m_pAotfModels is read only at creation, so a change made while sinks are advised takes
// effect with the next router.
void CModelApplication::OnSinkAdvised(bool advised) {
    if (advised && m_pRouter)
        m_pRouter->AddSink();
    else if (advised)
        m_pRouter = std::make_unique<CCOMMessageRouter>(*this, m_pAotfModels);
    else if (m_pRouter && !m_pRouter->RemoveSink())
        m_pRouter.reset();
}

// Null both when no document is active and when the active one is not an experiment, such as an
// annotation sheet.
CMirellExperiment* CModelApplication::GetActiveExperiment() {
    return dynamic_cast<CMirellExperiment*>(m_pActiveDocument);
}

bool CModelApplication::WaitForInitialized(DWORD milliseconds) {
    std::unique_lock lock(m_initializedLock);
    // The predicate covers spurious wake-ups and an Initialize that finished before the wait
    // began. The flag is not cleared by DeInitialize, so after one start-up this returns true at
    // once even when the instrument is shut down again; IsInitialized tells the present state.
    return m_initializedEvent.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                       [this] { return m_bInitializedSignalled; });
}

// A null view, or one that is neither an image viewer nor an annotation viewer, changes only the
// active view: the active document and the last image viewer stay as they were. That is what lets
// a scan find its image window while another kind of window is in front.
void CModelApplication::SetActiveView(CModel* view) {
    m_pActiveView = view;
    if (m_pAnnotations)
        m_pAnnotations->SetActiveFromView(view);
    if (auto* viewer = dynamic_cast<CModelImageViewerFace*>(view)) {
        // Remembered even if the viewer has no document. Only image viewers are stored here, which
        // GetLastImageViewer relies on when it casts back.
        m_pLastImageViewer = view;
        if (CModel* document = viewer->GetDocument())
            SetActiveDocument(document);
    } else if (auto* annotationViewer = dynamic_cast<CModelAnnotationViewer*>(view)) {
        if (CModelAnnotation* annotation = annotationViewer->GetAnnotation())
            SetActiveDocument(annotation);
    }
}

// Must be called before a view is destroyed: m_pLastImageViewer is a plain pointer, and
// GetLastImageViewer calls through it.
void CModelApplication::ForgetView(CModel* view) {
    CMirellApplicationFace::ForgetView(view);
    if (m_pLastImageViewer == view)
        m_pLastImageViewer = nullptr;
}

CModelImageViewerFace* CModelApplication::ActivateScanTarget() {
    CModelImageViewerFace* viewer = GetLastImageViewer();
    // Activates the window only when it is not in front already, so a scan started from the active
    // image window causes no extra activation. Null when no image window is left to scan into.
    if (viewer && viewer != GetImageViewer())
        viewer->ActivateView();
    return viewer;
}

CModelImageViewerFace* CModelApplication::GetLastImageViewer() const {
    if (CModelImageViewerFace* active = GetImageViewer())
        return active;
    // A closed window leaves its experiment's windows before it goes.
    return m_pLastImageViewer && m_pLastImageViewer->GetParent()
               ? dynamic_cast<CModelImageViewerFace*>(m_pLastImageViewer)
               : nullptr;
}

// Falls back to the remembered window only when an annotation sheet is in front. With any other
// kind of window active, or none, the answer is null, where GetLastImageViewer would still give
// the remembered one.
CModelImageViewerFace* CModelApplication::GetShownImageViewer() const {
    return dynamic_cast<CModelAnnotationViewer*>(m_pActiveView) ? GetLastImageViewer() : GetImageViewer();
}

// Example: a sheet lies in front of an experiment's image window. If the sheet has changes, the
// sheet is returned; if not, the experiment is. When no image window is behind it, the unchanged
// sheet itself is returned, so null comes back only when no document is active.
CModelDocument* CModelApplication::GetDocumentToSave() const {
    auto* active = dynamic_cast<CModelDocument*>(m_pActiveDocument);
    // Casting a null active pointer also gives null, so having no active document takes this early
    // return.
    if (!dynamic_cast<CModelAnnotation*>(active) || active->NeedsSaving())
        return active;
    CModelImageViewerFace* behind = GetShownImageViewer();
    auto* experiment = behind ? dynamic_cast<CModelDocument*>(behind->GetDocument()) : nullptr;
    return experiment ? experiment : active;
}

CModelAnnotation* CModelApplication::GetCurrentAnnotations() const {
    return m_pAnnotations ? m_pAnnotations->GetAnnotation(0) : nullptr;
}

void CModelApplication::SetActiveDocument(CModel* document) {
    m_pActiveDocument = document;
    UpdateGUI();
}

bool CModelApplication::CanShowOrthoSection(CModel* context) const {
    return CanExecuteSetCalculationMethod(context, eCalcOrthoSection);
}

// A model that is not an image viewer is not an error: the search then goes on to the active view,
// just as for null.
CModelImageViewerFace* CModelApplication::GetImageViewer(CModel* model) const {
    if (auto* viewer = dynamic_cast<CModelImageViewerFace*>(model))
        return viewer;
    return dynamic_cast<CModelImageViewerFace*>(m_pActiveView);
}

void CModelApplication::OpenDocument(const CString& path) {
    // The full path serves only the duplicate check, so that a relative and an absolute spelling
    // of the same file are recognised as one. The opening itself gets the path as given.
    const CString fullPath = CModelDocument::FullPath(path);
    try {
        // Both collections are asked before either opens anything, so a refusal leaves the
        // documents unchanged.
        m_pExperiments->RefuseOpeningTwice(fullPath, kSource, 584);
        m_pAnnotations->RefuseOpeningTwice(fullPath, kSource, 584);
        // A file that neither collection recognises is ignored without an error; only the user
        // interface is refreshed.
        if (CModelExperiment::IsExperimentFile(path))
            m_pExperiments->AddExperiment(path);
        else if (CModelAnnotations::IsAnnotationFile(path))
            m_pAnnotations->CreateAnnotation(path);
        else
            UpdateGUI();
    } catch (...) {
        // A refused file ends the progress that its reading began, or that the open began.
        EndProgress();
        // Rethrown so that the caller still learns the reason; the handler only ends the progress
        // display.
        throw;
    }
}

// Each format adds a label and a pattern, and the final bar ends the list. A single format
// described as Picture with the extension abc gives "Picture (*.abc)|*.abc||".
CString CModelApplication::GetOpenFileFilter() {
    CFileFormatArray formats;
    CIOImageFileAdapter().BuildFileFilter(formats, 1);
    CModelAnnotations::GetFileFormats(formats);
    CString filter;
    for (const SFileFormat& format : formats)
        filter.AppendFormat(L"%s (*.%s)|*.%s|", format.description.Str().c_str(),
                            format.extension.Str().c_str(), format.extension.Str().c_str());
    return filter + L"|";
}

CString CModelApplication::GetSelectionText(CNDAImage* element, CModelExperiment* experiment) {
    return CSpezExperimentsAnalyser::MakeImagePath(experiment, element);
}

void CModelApplication::MoveImage(const CString& newName, const CString& targetName, const CString& imageName,
                                  const CString& sourceName) {
    // Names are resolved first; one that finds no experiment arrives in the other overload as null
    // and ends in its beep. When two experiments share a name, callers should use the pointer
    // overload.
    MoveImage(newName, m_pExperiments->FindByName(targetName), imageName,
              m_pExperiments->FindByName(sourceName));
}

// Moves by copying: the copy joins the target before the original leaves the source, so a failed
// lookup or copy changes nothing. With the same experiment as source and target the effect is a
// rename.
void CModelApplication::MoveImage(const CString& newName, CModelExperiment* target, const CString& imageName,
                                  CModelExperiment* source) {
    if (!source || !target) {
        platform::MessageBeep(kDefaultBeep);
        UpdateGUI();
        return;
    }
    auto* images = dynamic_cast<CModelImagesFace*>(source->GetImages());
    CNDAImage* found = images ? images->FindImageByName(imageName) : nullptr;
    // Null for an image that is not multidimensional, which then stays where it is.
    CNDMultiDimImage* original = found ? found->AsMultiDimImage() : nullptr;
    std::unique_ptr<CNDMultiDimImage> copy = original ? CopyImage(*original) : nullptr;
    if (copy) {
        copy->SetNameAndComment(newName, L"");
        // The target takes over the copy here, so the pointer is used below only for showing the
        // image.
        CNDMultiDimImage* moved = copy.release();
        target->AddImage(moved, 0);
        source->RemoveImage(original, false);
        if (auto* views = dynamic_cast<CModelViewsFace*>(target->GetWindows()))
            views->ShowImage(moved);
    }
    UpdateGUI();
}

// Works through the conditions from cheap to detailed and gives false at the first missing object:
// no viewer, no image, no multidimensional image or no description.
bool CModelApplication::CanApplyFilterSettings() const {
    if (m_pScanner && m_pScanner->IsScanRunning())
        return false;
    CModelImageViewerFace* viewer = GetImageViewer();
    CNDAImage* image = viewer ? viewer->GetImage() : nullptr;
    CNDMultiDimImage* multi = image ? image->AsMultiDimImage() : nullptr;
    const CNDImageDescription* description = multi ? multi->GetDescription() : nullptr;
    if (!description)
        return false;
    const CScannerSetting* scanner = description->GetScannerSetting();
    // A missing scanner setting already decides for false; the block below can only take the
    // answer away, never restore it.
    bool result = scanner != nullptr;
    if (scanner) {
        COleVariant sequential;
        DWORD data = 0;
        // A value that is missing or cannot be converted to a boolean counts as not sequential, so
        // that image needs only its main scanner and filter settings.
        if (scanner->GetValue(L"bIsSequential", sequential, data) && sequential.ChangeType(VT_BOOL) == S_OK &&
            sequential.boolVal != 0) {
            const int32_t count = description->GetSequenceInfoCount();
            // A scan marked sequential but without entries has nothing to apply and is refused.
            result = result && count > 0;
            for (int32_t i = 0; i < count; ++i) {
                SSequenceInfo entry;
                // Once result is false the short circuit skips the remaining lookups. With three
                // entries of which the second lacks a filter setting, the loop ends with false,
                // and the third entry is not read.
                result = result && description->GetSequenceInfo(i, entry) && !entry.scannerSetting.empty() &&
                         !entry.filterSetting.empty();
            }
        }
        result = result && !scanner->empty();
    }
    // A description always holds a filter setting object; an empty one carries none.
    const CFilterSetting* filter = description->GetFilterSetting();
    // Asked for sequential images too: the main filter setting must be filled in addition to those
    // of the entries.
    return result && filter && !filter->empty();
}

// Meant for after a document has closed: experiments take precedence over annotations, whichever
// was used last.
void CModelApplication::ActivateNextDocument() {
    if (m_pExperiments && m_pExperiments->GetChildCount() > 0) {
        m_pExperiments->ActivateFirstDocument();
    } else if (m_pAnnotations && m_pAnnotations->GetChildCount() > 0) {
        m_pAnnotations->ActivateFirstDocument();
    } else {
        // With no document left, both pointers are cleared so that neither keeps naming something
        // that has closed.
        m_pActiveDocument = nullptr;
        m_pActiveView = nullptr;
    }
    UpdateGUI();
}

void CModelApplication::CloseAllDocuments() {
    if (m_pExperiments)
        m_pExperiments->CloseAll();
    if (m_pAnnotations)
        m_pAnnotations->CloseAll();
}

bool CModelApplication::AreBleachRegionsEvaluatedOn(const CNDMultiDimImage& image) const {
    // An empty id means that no measurement is being evaluated. Without this test, an image whose
    // own id is empty could match it.
    if (m_evaluatedMeasurement.IsEmpty())
        return false;
    // A scan may replace the description meanwhile.
    const std::lock_guard lock(image.GetImageLock());
    const CNDImageDescription* description = image.GetDescription();
    CString kind, measurementId;
    DWORD record = 0;
    return description && description->GetExperimentInformation(kind, measurementId, record) &&
           kind == m_evaluatedKind && measurementId == m_evaluatedMeasurement;
}

void CModelApplication::SetBleachRegionsEvaluatedOn(const CString& kind, const CString& measurementId) {
    // An unchanged pair returns early and spares every window the reassignment of its ROI sets.
    if (kind == m_evaluatedKind && measurementId == m_evaluatedMeasurement)
        return;
    m_evaluatedKind = kind;
    m_evaluatedMeasurement = measurementId;
    // A window picks its panes' ROI sets when it lays them out: without this, each one would keep
    // showing, or not showing, the regions until its next layout.
    if (m_pExperiments)
        m_pExperiments->ReassignWindowsROISets();
}

void CModelApplication::NotifyAllWindows() {
    if (m_pExperiments)
        m_pExperiments->NotifyAllWindows();
}

void CModelApplication::SetStandMessageWindow(HWND window) {
    m_pHardware->SetStandMessageWindow(window);
}

bool CModelApplication::IsCameraMessageLoopActive() const {
    return m_pHardware->GetMicroscope()->GetCamera()->IsMessageLoopActive();
}

bool CModelApplication::ProcessCameraMessage(const MSG& message) {
    return m_pHardware->GetMicroscope()->GetCamera()->ProcessMessage(message);
}

bool CModelApplication::IsXYZCalibrationRunning() const {
    return m_pXYZCalibration && m_pXYZCalibration->IsShown();
}

void CModelApplication::ClearYLineSelection() {
    m_pHardware->SetYLineSelectionActive(false);
}

bool CModelApplication::IsBusy() const {
    return (m_pScanner && m_pScanner->IsScanRunning()) || (m_pJobs && m_pJobs->IsBusy());
}

// A job without a known target experiment counts as busy with every document. With a known one,
// only that experiment is busy; an annotation sheet casts to null and so does not match.
bool CModelApplication::IsBusyWith(const CModel& document) const {
    if (!IsBusy())
        return false;
    // Scans and jobs run from the job list, for the experiment that was active at their start.
    const CMirellExperiment* target = m_pJobs ? m_pJobs->GetTargetExperiment() : nullptr;
    return target == nullptr || target == dynamic_cast<const CMirellExperiment*>(&document);
}

// Differs from IsScanBlocked only in virtual mode: there this is false and IsScanBlocked true,
// whether or not something runs. Outside virtual mode both equal IsBusy.
bool CModelApplication::IsHardwareBusy() const {
    return !(m_pScanner && m_pScanner->IsVirtualMode()) && IsBusy();
}

bool CModelApplication::IsScanBlocked() const {
    return (m_pScanner && m_pScanner->IsVirtualMode()) || IsBusy();
}

void CModelApplication::ResetDeviceCache() {
    if (m_pHardware)
        m_pHardware->ResetDeviceLookups();
}

void CModelApplication::ClearDeviceCache() {
    // This is the member function, while the call after it names the global function of the same
    // name. Without its leading colons that call would find the member again, and the program's
    // device cache would stay filled.
    ResetDeviceCache();
    ::ResetDeviceCache();
}

bool CModelApplication::IsWorking() const {
    return IsBusy() || CModel::IsWorking();
}

// Devices come first, then the models that use them: hardware, scanner, jobs and the event
// manager. An exception from any of these steps leaves the waiters unreleased and the initialised
// flag unset.
void CModelApplication::Initialize() {
    InitializeAllDevices();
    m_pHardware->Initialize();
    m_pScanner->Initialize();
    m_pJobs->Initialize();
    m_pEventManager->Initialize();
    {
        // The flag is set under the same lock the waiters test it with; otherwise a waiter could
        // test it, miss the notification and sleep until its time runs out.
        std::lock_guard lock(m_initializedLock);
        m_bInitializedSignalled = true;
    }
    m_initializedEvent.notify_all();
    m_bHardwareInitialized = true;
    // Also after a de-initialisation, which cleared it.
    m_bInitializationGood = true;
    UpdateGUI();
    CString failed;
    // Failed devices are reported last, after the state is set and the waiters are released. The
    // exception therefore does not undo the start-up: IsInitialized is true although the caller
    // receives an error naming the devices.
    if (GetFailedDeviceNames(failed))
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_PHD_DEVICEERROR, kSource, 344)
                             ->AddParam(failed));
}

// The reverse of the order in Initialize, so each model shuts down while those it depends on still
// work. The casts give the list one common element type.
void CModelApplication::DeInitialize() {
    for (CModel* model : {static_cast<CModel*>(m_pEventManager.get()), static_cast<CModel*>(m_pJobs),
                          static_cast<CModel*>(m_pScanner), static_cast<CModel*>(m_pHardware)}) {
        // The try block sits inside the loop so that one failing model does not keep the ones
        // after it from shutting down.
        try {
            if (model)
                model->DeInitialize();
        } catch (...) {
            // Shutting down goes on whatever a model reports.
        }
    }
    m_bHardwareInitialized = false;
    m_bInitializationGood = false;
}

HRESULT CModelApplication::ReportError(CLErrorPtr error) {
    return SetAutomationErrorInfo(error, kProgId);
}

HRESULT CModelApplication::IdentityQueryInterface(REFIID iid, void** result) {
    using platform::com::ComInterface;
    using Events = platform::com::IConnectionPointContainerImpl<CModelApplication>;
    using ClassInfo =
        platform::com::IProvideClassInfo2Impl<&CLSID_Mirell, &DIID__IMirellEvents, &LIBID_MIRELLLIB, 1, 0>;
    // Static, so the table is built once and serves every query. Several ids may share a base:
    // IDispatch and IMirell both lead to the dispatch helper, and both class information ids to
    // the same implementation.
    static constexpr platform::com::ComInterfaceEntry<CModelApplication> map[] = {
        ComInterface<CModelApplication, CLComAutomationHelper<IMirell>>(IID_IDispatch),
        ComInterface<CModelApplication, CLComAutomationHelper<IMirell>>(IID_IMirell),
        ComInterface<CModelApplication, Events>(IID_IConnectionPointContainer),
        ComInterface<CModelApplication, ClassInfo>(IID_IProvideClassInfo),
        ComInterface<CModelApplication, ClassInfo>(IID_IProvideClassInfo2),
    };
    return QueryFromMap<CModelApplication>(this, map, iid, result);
}

// Each reference also counts on the module, if one is set. SetModule should run before clients
// take references, since a later change would leave the Lock and Unlock calls unpaired.
ULONG CModelApplication::IdentityAddRef() {
    if (m_pModule)
        m_pModule->Lock();
    return InternalAddRef();
}

ULONG CModelApplication::IdentityRelease() {
    if (m_pModule)
        m_pModule->Unlock();
    return InternalRelease();
}

// The number given becomes the line recorded in the error. It is independent of where the call
// stands, so callers may pass fixed values.
void CModelApplication::Fail(const wchar_t* text, int32_t line) {
    throw CLErrorPtr(CLMessageManager::GetInstance()->AddGenericError(text, kSource, line));
}

HRESULT CModelApplication::get_Application(IMirell** application) {
    return GetChildInterface(this, IID_IMirell, reinterpret_cast<void**>(application));
}

// The program's one device tree container.
HRESULT CModelApplication::get_HardwareTree(IDispatch** tree) {
    if (!tree)
        return E_POINTER;
    // QueryInterface adds the reference that the client later releases, so none is added here.
    IDeviceTreeContainer* container = GetDeviceTreeContainer();
    return container->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(tree));
}

HRESULT CModelApplication::get_Hardware(IDispatch** hardware) {
    return GetChildInterface(m_pHardware, IID_IDispatch, reinterpret_cast<void**>(hardware));
}
HRESULT CModelApplication::get_Scanner(IDispatch** scanner) {
    return GetChildInterface(m_pScanner, IID_IDispatch, reinterpret_cast<void**>(scanner));
}
HRESULT CModelApplication::get_Bleacher(IDispatch** bleacher) {
    return GetChildInterface(m_pScanner ? m_pScanner->GetBleachModel() : nullptr, IID_IDispatch,
                             reinterpret_cast<void**>(bleacher));
}
// The models behind these getters arrive with their subsystems; until then they do not exist.
HRESULT CModelApplication::get_TimeLapse(IDispatch** timeLapse) {
    return GetChildInterface(m_pJobs ? m_pJobs->GetTimeLapse() : nullptr, IID_IDispatch,
                             reinterpret_cast<void**>(timeLapse));
}
HRESULT CModelApplication::get_Experiments(IDispatch** experiments) {
    // Asks for the collection's own interface and hands it out through an IDispatch slot, so that
    // interface must derive from IDispatch. The annotations and image tool getters do the same.
    return GetChildInterface(m_pExperiments, IID_Experiments, reinterpret_cast<void**>(experiments));
}
HRESULT CModelApplication::get_Annotations(IDispatch** annotations) {
    return GetChildInterface(m_pAnnotations, IID_Annotations, reinterpret_cast<void**>(annotations));
}
CModelImageTool* CModelApplication::GetImageToolModel() {
    // Made on demand, so a program that does not use image tools does not create the object. Later
    // calls return the same one.
    if (!m_pImageTool) {
        m_pImageTool = new CModelImageTool;
        m_pImageTool->SetParent(this);
    }
    return m_pImageTool;
}

HRESULT CModelApplication::get_ImageTool(IDispatch** imageTool) {
    // Wrapped, unlike the plain child getters above, because the first call constructs the tool
    // and an exception must not cross a COM method.
    return AutomationCall([&] {
        return GetChildInterface(GetImageToolModel(), IID_ImageTool, reinterpret_cast<void**>(imageTool));
    });
}
HRESULT CModelApplication::get_ServerNodes(IDispatch** serverNodes) {
    if (!serverNodes)
        return E_POINTER;
    *serverNodes = m_pServerNodes->GetInterface();
    (*serverNodes)->AddRef();
    // The reference added just above belongs to the client, which must release it.
    return S_OK;
}

HRESULT CModelApplication::get_IsInitialized(BOOL* initialized) {
    if (!initialized)
        return E_POINTER;
    *initialized = IsInitialized() ? 1 : 0;
    return S_OK;
}

HRESULT CModelApplication::raw_Initialize() {
    return AutomationCall([this] {
        // Initialize throws when devices failed, so a client can get an error here and still find
        // get_IsInitialized true.
        Initialize();
        return S_OK;
    });
}

HRESULT CModelApplication::raw_DeInitialize() {
    return AutomationCall([this] {
        DeInitialize();
        return S_OK;
    });
}

HRESULT CModelApplication::LoadInstrumentParameterSetting(BSTR name, EUserGroup group) {
    return AutomationCall([this, name, group] {
        // Any group other than these two gives S_FALSE before the scan state or the name is looked
        // at: no error is raised and nothing is loaded.
        if (group != eCurrentUser && group != eCompany)
            return S_FALSE;
        RefuseSettingDuringScan(1287);
        const CString folder = group == eCurrentUser ? UserSettingFolder() : CompanySettingFolder();
        // The folder already ends with a slash, so the parts are simply joined: folder /u/s/, name
        // Green and extension .abc give /u/s/Green.abc.
        LoadSettingFile(folder + PlainSettingName(name) + CAppEnvironment::GetInstance().GetIPSExtension());
        return S_OK;
    });
}

HRESULT CModelApplication::Beep() {
    return AutomationCall([] {
        platform::Beep(500, 500);
        return S_OK;
    });
}

HRESULT CModelApplication::SaveInstrumentParameterSetting(BSTR name) {
    return AutomationCall([this, name] {
        // Goes to the user's folder in every case; the company's settings can be loaded by name
        // but not saved by name. Saving has no scan check, unlike loading.
        StoreSettingFile(UserSettingFolder() + PlainSettingName(name) +
                         CAppEnvironment::GetInstance().GetIPSExtension());
        return S_OK;
    });
}

HRESULT CModelApplication::SaveInstrumentParameterSettingAsFile(BSTR path) {
    return AutomationCall([this, path] {
        // The client's path is used as given, without the name check and extension of the saving
        // by name.
        StoreSettingFile(platform::BstrToWide(path));
        return S_OK;
    });
}

HRESULT CModelApplication::LoadInstrumentParameterSettingFromFile(BSTR path) {
    return AutomationCall([this, path] {
        RefuseSettingDuringScan(1314);
        LoadSettingFile(platform::BstrToWide(path));
        return S_OK;
    });
}

// Splits the path of the setting in force back into the name and group that
// LoadInstrumentParameterSetting takes. For /u/s/Green.abc the folder is /u/s/ and the name Green.
// A file outside both folders gives group 0, which that method answers with S_FALSE.
HRESULT CModelApplication::GetActualInstrumentParameterSettingName(BSTR* name, EUserGroup* group) {
    return AutomationCall([this, name, group]() -> HRESULT {
        if (!name || !group)
            return E_POINTER;
        const std::filesystem::path path(m_pHardware->GetSettings()->GetSettingName().Str());
        // parent_path drops the last slash, and the folders it is compared with end in one, so it
        // is put back; without it neither comparison could match.
        const CString folder = path.parent_path().wstring() + L"/";
        *group = folder.CompareNoCase(CompanySettingFolder()) == 0 ? eCompany
                 : folder.CompareNoCase(UserSettingFolder()) == 0  ? eCurrentUser
                                                                   : EUserGroup(0);
        // stem removes only the last extension: Green.2.abc gives Green.2.
        return ReturnText(name, path.stem().wstring());
    });
}

HRESULT CModelApplication::GetActualInstrumentParameterSettingFile(BSTR* path) {
    return ReturnText(path, m_pHardware->GetSettings()->GetSettingName().Str());
}

void CModelApplication::RefuseSettingDuringScan(int32_t line) const {
    // Loading would change the instrument's settings under the running scan, so callers ask this
    // before they touch a file.
    if (m_pScanner->IsScanRunning())
        throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(E_AL_CANNOTLOADIPS, kSource, line));
}

// Throws for an empty name, for . and .. and for anything containing a slash or backslash; Green
// or Green.2 pass unchanged. It must be called inside AutomationCall, which turns the exception
// into a result.
CString CModelApplication::PlainSettingName(BSTR name) {
    const std::wstring text = platform::BstrToWide(name);
    // A client's name stays inside its settings folder.
    if (text.empty() || text == L"." || text == L".." || text.find_first_of(L"/\\") != std::wstring::npos)
        Fail((L"Not a setting name: " + text).c_str(), __LINE__);
    return text;
}

CString CModelApplication::UserSettingFolder() {
    return CUserEnvironment::GetInstance().GetIPSFolder() + L"/";
}

CString CModelApplication::CompanySettingFolder() {
    return CAppEnvironment::GetInstance().GetIPSPath();
}

void CModelApplication::LoadSettingFile(const CString& path) {
    // The scanner's present setting goes along with the path, so a scanner must exist whenever a
    // setting is loaded.
    m_pHardware->GetSettings()->LoadSetting(path, m_pScanner->GetCurrentSetting());
}

void CModelApplication::StoreSettingFile(const CString& path) {
    m_pHardware->GetSettings()->SaveSetting(path);
}

HRESULT CModelApplication::get_Version(BSTR* version) {
    return ReturnText(version, GetVersionText().Str());
}

HRESULT CModelApplication::get_Path(BSTR* path) {
    return ReturnText(path, platform::ProgramDir().wstring());
}

HRESULT CModelApplication::get_FullName(BSTR* name) {
    // On Linux this link names the running executable, so the client gets the path of the program
    // file itself, whatever the working directory.
    return ReturnText(name, std::filesystem::read_symlink("/proc/self/exe").wstring());
}

HRESULT CModelApplication::get_ActiveExperiment(IDispatch** experiment) {
    return AutomationCall([this, experiment]() -> HRESULT {
        if (!experiment)
            return E_POINTER;
        *experiment = nullptr;
        if (!m_pActiveDocument)
            Fail(L"No Active Experiment !", 1507);
        auto* active = dynamic_cast<CModelExperiment*>(m_pActiveDocument);
        // An active annotation sheet is not an error here: the client gets S_OK with a null
        // experiment. Only the absence of any active document raises one.
        return active ? active->IdentityQueryInterface(IID_Experiment, reinterpret_cast<void**>(experiment))
                      : S_OK;
    });
}

HRESULT CModelApplication::get_ActiveImage(IDispatch** image) {
    // Goes from the active document to its images and on to the active image, with an error at
    // each missing link. Unlike get_ActiveExperiment, an annotation sheet in front is an error
    // here.
    return AutomationCall([this, image]() -> HRESULT {
        if (!image)
            return E_POINTER;
        *image = nullptr;
        if (!m_pActiveDocument)
            Fail(L"No Active Experiment !", 1579);
        auto* active = dynamic_cast<CModelExperiment*>(m_pActiveDocument);
        if (!active)
            Fail(L"No Active Experiment !", 1574);
        auto* images = dynamic_cast<CModelImages*>(active->GetImages());
        CModel* model = images ? images->GetActiveImageModel() : nullptr;
        if (!model)
            Fail(L"No Active Image !", 1569);
        return model->IdentityQueryInterface(IID_Image, reinterpret_cast<void**>(image));
    });
}

HRESULT CModelApplication::get_ActiveWindow(IDispatch** window) {
    return AutomationCall([this, window]() -> HRESULT {
        if (!window)
            return E_POINTER;
        *window = nullptr;
        if (!m_pActiveView)
            Fail(L"No Active Window !", 1533);
        // Any kind of view is accepted, annotation sheets included; get_ActiveImageWindow narrows
        // it to image viewers.
        return m_pActiveView->IdentityQueryInterface(IID_IDispatch, reinterpret_cast<void**>(window));
    });
}

HRESULT CModelApplication::get_ActiveImageWindow(IDispatch** window) {
    return AutomationCall([this, window]() -> HRESULT {
        if (!window)
            return E_POINTER;
        *window = nullptr;
        if (!m_pActiveView)
            Fail(L"No Active Image Window !", 1613);
        // Looks only at the active view and does not fall back to the image window behind a sheet,
        // as GetLastImageViewer would.
        auto* viewer = dynamic_cast<CModelImageViewer*>(m_pActiveView);
        if (!viewer)
            Fail(L"No Active Image Window !", 1613);
        return viewer->IdentityQueryInterface(IID_IDispatch, reinterpret_cast<void**>(window));
    });
}

HRESULT CModelApplication::get_Visible(LONG* visible) {
    if (!visible)
        return E_POINTER;
    *visible = m_bShown ? 1 : 0;
    return S_OK;
}

HRESULT CModelApplication::put_Visible(LONG visible) {
    return AutomationCall([this, visible] {
        // Only showing sets the flag. Hiding publishes its request and leaves m_bShown alone, so
        // get_Visible answers 1 from the first show on.
        if (visible != 0)
            m_bShown = true;
        PublishFlag<TM_APPLOGIC_ShowApplication>(visible != 0);
        return S_OK;
    });
}

HRESULT CModelApplication::get_ContinueOnError(LONG* continueOnError) {
    if (!continueOnError)
        return E_POINTER;
    *continueOnError = m_bContinueOnError ? 1 : 0;
    return S_OK;
}

HRESULT CModelApplication::put_ContinueOnError(LONG continueOnError) {
    // Any value other than 0 counts as true, so a client may pass 1 or the automation value -1;
    // the getter answers with 0 or 1.
    m_bContinueOnError = continueOnError != 0;
    return S_OK;
}

HRESULT CModelApplication::ShowHWTree(LONG newVal) {
    return AutomationCall([newVal] {
        PublishFlag<TM_APPLOGIC_ShowHWTree>(newVal != 0);
        return S_OK;
    });
}

// The base class receives a creator that asks the singleton for the interface, so the application
// is made when the first client asks and not when the factory is.
CClassFactoryApp::CClassFactoryApp(CComModule* module)
    : CComClassFactory(
          [](REFIID iid, void** result) {
              return CModelApplication::GetInstance()->IdentityQueryInterface(iid, result);
          },
          module) {}

HRESULT CClassFactoryApp::CreateInstance(IUnknown* outer, REFIID iid, void** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (outer && !(iid == IID_IUnknown))
        return CLASS_E_NOAGGREGATION;
    // Nothing new is created per client: each one gets another reference to the same object. The
    // result was set to null before, so the refusal above leaves no stray pointer behind.
    return CModelApplication::GetInstance()->IdentityQueryInterface(iid, result);
}
