/*
 * Opens the microscope stand through the stand library and serves the component drivers below it
 * in the hardware tree with handles and error handling. The configuration index selects an ini
 * file; Initialize first matches that file to the drivers present and to the chosen port, then
 * opens the stand, switching off optional components the library reports as absent. A time-out
 * during later calls is recorded, thrown to the caller and published once the library lock is
 * free. DeInitialize closes the drivers and whatever else uses the stand before the stand itself.
 */
#include "drivers/stand/DrvSDKMicroscopeController.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/DrvZDriveDevice.h"
#include "drivers/stand/StandLibraryLock.h"
#include "drivers/stand/core/MicroscopeExecutionErrorMessage.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "libs/standlib/Autofocus.h"
#include "libs/standlib/Pelmora.h"
#include "platform/Folders.h"
#include "platform/classlib/Archive.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <cstring>
#include <iterator>

IMPLEMENT_SERIAL(CDrvSDKMicroscopeController, CPhysicalDevice, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvSDKMicroscopeController";
// Number of the record layout Serialize writes. A new field needs a higher number and a read that
// is skipped for lower ones.
constexpr DWORD kArchiveVersion = 8;
constexpr LONG kStandTypeBase = 100;
// Limits the choices offered, not the ports that SetPort takes.
constexpr LONG kChoosablePorts = 6;
constexpr int32_t kTimeout = 503;
constexpr int32_t kNoHardware = 800;
constexpr int32_t kCommunicationClass = 1;
constexpr DWORD kEntrySize = 256;
constexpr int32_t kEpromBuffer = 64;
constexpr const wchar_t* kFamilyWord = L"Tovaro";

// The position in this list is what the archive and the automation property hold, and GetStandType
// adds 100 to it: "TovaroGavrix-7" is index 3 and stand type 103. Reordering or inserting would
// therefore give stored configurations another stand. The texts are also the base names of the ini
// files.
const std::array<CString, CDrvSDKMicroscopeController::kConfigurationCount> kConfigNames = {
    L"TovaroManual",      L"TovaroNuvelo",     L"TovaroJastrovel", L"TovaroGavrix-7", L"TovaroGavrix2-7",
    L"TovaroHolvex-6",    L"TovaroHolvex-7",   L"TovaroKolmi2",    L"TovaroGavrix-6", L"TovaroGavrix2-6",
    L"TovaroBostra",      L"TovaroEskel-6",    L"TovaroEskel-7",   L"TovaroCuvel",    L"TovaroFenmar",
    L"TovaroGavrix2UV-6", L"TovaroGavrix2UV-7"};

// The configuration entries that name a component's port, the stand's first.
constexpr std::pair<const wchar_t*, const wchar_t*> kPortEntries[] = {
    {L"MicStand", L"Stand"},        {L"Configuration", L"Focus"},    {L"Configuration", L"Lamp1"},
    {L"Configuration", L"Turret"},  {L"Configuration", L"Tube"},     {L"Configuration", L"Tubeoptic"},
    {L"Configuration", L"Fluomod"}, {L"Configuration", L"Autofocus"}};

// The stand library's component names, by the kind a driver asks for.
const char* ComponentName(SDKComponentKind kind) {
    // A value outside the enumeration falls through to nullptr, on which GetComponentHandle
    // refuses without a library call.
    switch (kind) {
    case kSDKFocus:
        return "Focus";
    case kSDKTurret:
        return "Turret";
    case kSDKTube:
        return "Tube";
    case kSDKTubeoptic:
        return "Tubeoptic";
    case kSDKFluomod:
        return "Fluomod";
    case kSDKLamp1:
        return "Lamp1";
    }
    return nullptr;
}

const wchar_t* ErrorClassText(int32_t errorClass) {
    switch (errorClass) {
    case 0:
        return L"Unknown Error Class on ";
    case 1:
        return L"Communication Error on ";
    case 2:
        return L"Hardware Error on ";
    case 3:
        return L"General Error on ";
    default:
        return L"";
    }
}

const wchar_t* ErrorComponentText(int32_t component) {
    switch (component) {
    case 1:
        return L"Lamp";
    case 2:
        return L"Focus";
    case 3:
        return L"Lens Turret";
    case 4:
        return L"Lens";
    case 5:
        return L"Stage";
    case 6:
        return L"Tube";
    case 7:
        return L"Tubeoptic";
    case 8:
        return L"Fluorescence Module";
    case 9:
        return L"Transmission Diaphraghma Module";
    case 10:
        return L"Kastrel";
    case 11:
        return L"Foto System";
    case 12:
        return L"IC Turret";
    case 100:
        return L"download";
    case 700:
        return L"Autofocus";
    case 65535:
        return L"Unspecific";
    default:
        return L"Unknown Component";
    }
}

// The optional components a missing-hardware error switches off, by component id.
const wchar_t* HealableComponent(int32_t component) {
    switch (component) {
    case 6:
        return L"Tube";
    case 7:
        return L"Tubeoptic";
    case 8:
        return L"Fluomod";
    case 700:
        return L"Autofocus";
    default:
        return nullptr;
    }
}

CString PortText(LONG port) {
    CString text;
    text.Format(L"COM%d", port);
    return text;
}

// The controller's error with the text appended.
CLErrorPtr ControllerError(DWORD code, const CString& text, int line) {
    return CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(code, kUnit, line)->AppendText(text));
}

bool IsClass(const CDevice* device, const wchar_t* className) {
    return device && device->GetClassName() == className;
}

} // namespace

CDrvSDKMicroscopeController::CDrvSDKMicroscopeController() {
    OnLinkChanged();
}

CDrvSDKMicroscopeController::~CDrvSDKMicroscopeController() {
    DeInitialize();
}

// Throws for an index outside the list, which keeps a controller without a configuration from
// building an ini path. OnLinkChanged and GetDescription test for kNoConfiguration first because
// they must answer in that state too.
const CString& CDrvSDKMicroscopeController::ConfigName() const {
    if (m_nConfigIndex < 0 || m_nConfigIndex >= kConfigurationCount)
        throw ControllerError(E_HW_INITIALIZATIONERROR, GetName(), __LINE__);
    return kConfigNames[size_t(m_nConfigIndex)];
}

void CDrvSDKMicroscopeController::OnLinkChanged() {
    SetName(m_nConfigIndex == kNoConfiguration ? CString(L"Tovaro Unknown Controller!")
                                               : ConfigName() + L" Controller");
}

// Cuts the six letters of the family word off the configuration name and sets them apart:
// "TovaroKolmi2" becomes "Tovaro Kolmi2 (SDK)".
CString CDrvSDKMicroscopeController::GetDescription() const {
    if (m_nConfigIndex == kNoConfiguration)
        return L"Tovaro ??? (SDK)";
    return CString(kFamilyWord) + L" " + ConfigName().Mid(int(std::wcslen(kFamilyWord))) + L" (SDK)";
}

LONG CDrvSDKMicroscopeController::GetStandType() {
    return m_nConfigIndex >= 0 && m_nConfigIndex < kConfigurationCount ? kStandTypeBase + m_nConfigIndex : -1;
}

// OpenStand hands the library the same file as a root and a relative path; both must change
// together, or the edits made here would miss the file being opened.
std::filesystem::path CDrvSDKMicroscopeController::ConfigurationFile() const {
    return platform::DataDir() / "mic" / (ConfigName() + L".ini").ToUtf8();
}

// Keeps number and text in step: 3 gives "COM3", 0 gives "none". WritePortsIntoConfiguration tests
// the number but writes the text.
void CDrvSDKMicroscopeController::SetPort(LONG port) {
    m_nPortNumber = port;
    m_strPortName = port != 0 ? PortText(port) : CString(L"none");
}

// Refused while initialised, because the port reaches the ini file and the library only during
// Initialize.
bool CDrvSDKMicroscopeController::SetPortNumber(LONG port) {
    if (IsInitialized() || port < 1)
        return false;
    SetPort(port);
    return true;
}

// ---- opening ----------------------------------------------------------------------------------------

void CDrvSDKMicroscopeController::Initialize() {
    if (IsInitialized())
        return;
    InitializeOrFail([this] {
        // The count goes to 0 before ClearStandError, which resets the last error number only when
        // no time-out is counted. In the other order a time-out from the previous session would
        // survive.
        m_nPublishedErrors = 0;
        ClearStandError();
        CPhysicalDevice::Initialize();
        // Both edits of the ini file must be done before OpenStand, which passes that file to the
        // library. The steps after it need the open stand: the lens database takes its handle and
        // SetStandAckMode refuses without one.
        SyncConfiguredComponents();
        WritePortsIntoConfiguration();
        OpenStand();
        InstallLensStandCalls();
        m_lensDatabase.Open(true, m_hStand);
        {
            StandLibraryLock lock;
            m_bAutofocusExtended = af_IsExtended() != 0;
        }
        SetStandAckMode(1);
        char version[kEpromBuffer] = {};
        int32_t flag = 0;
        {
            StandLibraryLock lock;
            PelmoraGetStandEpromVersion(m_hStand, version, kEpromBuffer, &flag);
        }
        CLMessageManager::GetInstance()
            ->AddNotify(E_HW_INITIALIZE, kUnit, __LINE__)
            ->AppendText(CString::FromUtf8(version));
    });
}

void CDrvSDKMicroscopeController::OpenStand() {
    const std::string root = platform::DataDir().string();
    const std::string logical = "mic/" + (ConfigName() + L".ini").ToUtf8();
    m_healed.clear();
    StandLibraryLock lock;
    const auto open = [&] {
        m_nStandError = 0;
        m_hStand = PelmoraPrivateOpn(root.c_str(), logical.c_str(), "mic/psi.ini", "ENG", &m_nStandError);
        if (m_nStandError)
            PelmoraGetLastError(&m_openError);
    };
    open();
    // Opens again as long as a repair changed the ini file. The loop ends because a component id
    // is repaired once per OpenStand: the five repairable ids 1, 6, 7, 8 and 700 allow at most six
    // attempts. An error that is left makes ReportOpenError throw; a null handle without an error
    // is caught after it.
    while (m_nStandError == 1 && HealOpenError())
        open();
    ReportOpenError();
    if (!m_hStand)
        throw ControllerError(E_HW_INITIALIZATIONERROR, GetName(), __LINE__);
}

// Switches the component named by the last opening error off in the ini file and answers whether
// another attempt makes sense. For example, error 800 of class 2 on component 8 disables
// "Fluomod". Communication errors, other error numbers, a component already tried and a failed
// write all give false and so end the retries.
bool CDrvSDKMicroscopeController::HealOpenError() {
    const int32_t component = m_openError.componentId;
    if (m_openError.errorNumber != kNoHardware || m_openError.errorClass == kCommunicationClass ||
        !m_healed.insert(component).second)
        return false;
    // The lamp is switched off by replacing its whole entry and not just the third word. An entry
    // that is already off, or has another word count, leaves nothing to change, so a retry would
    // fail the same way.
    if (component == 1) {
        Words words = ReadConfigEntry(L"Configuration", L"Lamp1");
        const Words off = {L"None", L"None", L"0"};
        if (words.size() != 3 || words == off)
            return false;
        return WriteConfigEntry(L"Configuration", L"Lamp1", off);
    }
    const wchar_t* name = HealableComponent(component);
    return name && SetComponentConfigured(name, true);
}

void CDrvSDKMicroscopeController::ReportOpenError() {
    if (m_nStandError == 0)
        return;
    // Class 2 with component 8 reads "Hardware Error on Fluorescence Module", followed by the
    // library's own text on the next line.
    CString text = CString(ErrorClassText(m_openError.errorClass)) +
                   ErrorComponentText(m_openError.componentId) + L"\r\n" +
                   CString::FromUtf8(m_openError.text);
    // The flag comes from WritePortsIntoConfiguration. If the file could not be written, the
    // library saw the old ports and components, so the user is told about the likely cause.
    if (m_bConfigReadOnly)
        text += L"\r\nFile " + CString::FromUtf8(ConfigurationFile().string()) +
                L" is READ ONLY. Disable the write protection!";
    throw ControllerError(E_HW_INITIALIZATIONERROR, text, __LINE__);
}

// The member follows the stand: it takes the new mode only after the library accepted it, so a
// refused mode leaves the previous one recorded.
bool CDrvSDKMicroscopeController::SetStandAckMode(LONG mode) {
    if ((mode != 1 && mode != 2) || !m_hStand)
        return false;
    int32_t flag = 0;
    StandLibraryLock lock;
    PelmoraSetStandAckMode(m_hStand, mode, &flag);
    if (flag)
        return false;
    m_nAckMode = mode;
    return true;
}

// Closes in the reverse direction of use: drivers, autofocus and lens database first, the stand
// last, since they work on the open stand. The stand's handle is cleared whatever error the
// closing call wrote, after which GetComponentHandle and SetStandAckMode refuse.
void CDrvSDKMicroscopeController::DeInitialize() {
    if (!CPhysicalDevice::IsInitialized())
        return;
    DeInitializeDroppingErrors([this] {
        CPhysicalDevice::DeInitialize();
        m_nPublishedErrors = 0;
        // The component drivers use their handles and event subscriptions only while the stand is open.
        for (CDevice* child : Children())
            if (auto* driver = dynamic_cast<CDrvSDKDevice*>(child))
                driver->DeInitialize();
        if (m_bAutofocusOpen) {
            StandLibraryLock lock;
            af_Close();
            m_bAutofocusOpen = false;
        }
        if (m_lensDatabase.IsOpen())
            m_lensDatabase.Close();
        if (m_hStand) {
            StandLibraryLock lock;
            PelmoraClo(m_hStand, &m_nStandError);
        }
        m_hStand = nullptr;
    });
}

// ---- the configuration file ------------------------------------------------------------------------

std::vector<CDevice*> CDrvSDKMicroscopeController::Children() const {
    std::vector<CDevice*> children;
    CDeviceContainer* container = GetContainer();
    const LONG count = container ? container->GetChildCount(this) : 0;
    for (LONG i = 0; i < count; ++i)
        if (CDevice* child = container->GetChild(this, i))
            children.push_back(child);
    return children;
}

// Makes the ini file agree with the hardware tree: an optional component is enabled exactly when a
// child of its driver class exists. Without a container there are no children, so all four are
// disabled. Focus, turret and lamp entries are not touched here. Z drives receive the turret mover
// setting on the same pass.
void CDrvSDKMicroscopeController::SyncConfiguredComponents() {
    bool tube = false, tubeOptic = false, fluorescence = false, autofocus = false;
    m_bAutofocusDriver = false;
    for (CDevice* child : Children()) {
        if (IsClass(child, L"CDrvSDKAutofocus"))
            SyncAutofocusDriver(child);
        autofocus = autofocus || IsClass(child, L"CDrvSDKAutofocus");
        tube = tube || IsClass(child, L"CDrvSDKTube");
        tubeOptic = tubeOptic || IsClass(child, L"CDrvSDKTubeOptic");
        fluorescence = fluorescence || IsClass(child, L"CDrvSDKFluorescenceModule");
        if (IsClass(child, L"CDrvSDKZDrive"))
            if (auto* drive = dynamic_cast<IDrvZDriveDevice*>(child))
                drive->SetDirection(m_bTurretMover);
    }
    SetComponentConfigured(L"Tube", !tube);
    SetComponentConfigured(L"Tubeoptic", !tubeOptic);
    SetComponentConfigured(L"Fluomod", !fluorescence);
    SetComponentConfigured(L"Autofocus", !autofocus);
}

// The third word of an entry is its on/off switch: disabling turns the words A, COM2, 1 into A,
// COM2, 0. An entry with fewer than three words has no switch; it is left alone and the answer is
// false.
bool CDrvSDKMicroscopeController::SetComponentConfigured(const wchar_t* name, bool disable) {
    Words words = ReadConfigEntry(L"Configuration", name);
    if (words.size() <= 2)
        return false;
    words[2] = disable ? L"0" : L"1";
    return WriteConfigEntry(L"Configuration", name, words);
}

void CDrvSDKMicroscopeController::WritePortsIntoConfiguration() {
    bool first = true;
    for (const auto& [section, key] : kPortEntries) {
        Words words = ReadConfigEntry(section, key);
        // Looks for the port by its text because its place in the entry is not fixed. With port 3
        // chosen, a word COM1 becomes COM3; an entry without such a word keeps its words.
        const auto port = std::find_if(words.begin(), words.end(),
                                       [](const CString& word) { return word.Find(L"COM") >= 0; });
        // Only a chosen port replaces the configured one.
        if (port != words.end() && m_nPortNumber >= 1 && *port != m_strPortName)
            *port = m_strPortName;
        // Written back even when nothing changed, since the write is also the test for a read-only
        // file. The result for the first entry stands for the whole file.
        const bool written = WriteConfigEntry(section, key, words);
        if (first)
            m_bConfigReadOnly = !written;
        first = false;
    }
}

CDrvSDKMicroscopeController::Words CDrvSDKMicroscopeController::ReadConfigEntry(const wchar_t* section,
                                                                                const wchar_t* key) const {
    CString value;
    platform::GetPrivateProfileString(section, key, L"", value, kEntrySize, ConfigurationFile());
    Words words;
    const std::wstring& text = value.Str();
    size_t at = 0;
    while (true) {
        // Leading blanks, tabs and line ends are skipped, but a word ends only at a space, so a
        // tab inside a word stays in it. "  COM1  A 1 " gives the three words COM1, A and 1. After
        // the last word at becomes npos, which makes this search fail and ends the loop.
        at = text.find_first_not_of(L" \t\r\n", at);
        if (at == std::wstring::npos)
            break;
        const size_t end = text.find(L' ', at);
        words.emplace_back(
            text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at).c_str());
        at = end;
    }
    return words;
}

bool CDrvSDKMicroscopeController::WriteConfigEntry(const wchar_t* section, const wchar_t* key,
                                                   const Words& words) const {
    CString value;
    for (const CString& word : words)
        value += word + L" ";
    return platform::WritePrivateProfileString(section, key, value.Str().c_str(), ConfigurationFile());
}

// ---- component handles and stand errors ---------------------------------------------------------------

bool CDrvSDKMicroscopeController::GetComponentHandle(SDKComponentKind kind, void*& handle) {
    // A refusal before the library call leaves handle unwritten, so callers must preset it. After
    // the call it holds what the library returned, even when the answer is false. Port 0 refuses
    // here although a stand may be open.
    const char* name = ComponentName(kind);
    if (m_nPortNumber < 1 || !name || !m_hStand)
        return false;
    StandLibraryLock lock;
    handle = PelmoraGetComponentHandle(m_hStand, name, &m_nStandError);
    return m_nStandError == 0;
}

bool CDrvSDKMicroscopeController::GetStandEventHandle(void*& handle) {
    if (m_nPortNumber < 1 || !m_hStand)
        return false;
    StandLibraryLock lock;
    handle = PelmoraGetEventHandle(m_hStand, &m_nStandError);
    return m_nStandError == 0 && handle;
}

bool CDrvSDKMicroscopeController::IsStandFirmwareSufficient() {
    // Only this configuration has a minimum version; the others pass without a stand call.
    // Comparing the first six characters as text works because the digits have fixed places:
    // "V02.39" fails, "V02.40" and "V03.00" pass. A version that cannot be read counts as
    // insufficient.
    if (ConfigName() != L"TovaroJastrovel")
        return true;
    char version[kEpromBuffer] = {};
    int32_t flag = 0;
    StandLibraryLock lock;
    PelmoraGetStandEpromVersion(m_hStand, version, kEpromBuffer, &flag);
    return flag == 0 && std::strncmp(version, "V02.40", 6) >= 0;
}

// An error other than a time-out is returned, and recorded only while no time-out awaits
// publication, so that it cannot overwrite the number PublishExecutionError looks for. A time-out
// is recorded completely and its message queued before the throw, since nothing after the throw
// runs.
int32_t CDrvSDKMicroscopeController::ReportStandError() {
    StandErrorRecord record{};
    PelmoraGetLastError(&record);
    if (record.errorNumber != kTimeout) {
        if (m_nPublishedErrors == 0)
            m_nLastStandError = record.errorNumber;
        return record.errorNumber;
    }
    m_bStandErrorPending = true;
    m_strLastStandError = CString::FromUtf8(record.text);
    ++m_nPublishedErrors;
    m_nLastStandError = kTimeout;
    // Decoupled receivers wait for the GUI thread, which may be waiting for the stand library.
    StandLibraryLock::AfterRelease([this] { PublishExecutionError(); });
    throw CLErrorPtr(CLMessageManager::GetInstance()
                         ->AddErrorGeneral(E_HW_TIMEOUT, kUnit, __LINE__)
                         ->AppendText(L"Microscope"));
}

// Runs after the lock was released, when the controller may have been closed or the number
// replaced; then nothing is sent. Setting the count to 0 lets the next ClearStandError reset the
// number.
void CDrvSDKMicroscopeController::PublishExecutionError() {
    if (!IsInitialized() || m_nLastStandError != kTimeout)
        return;
    m_nPublishedErrors = 0;
    PublishNew(new TM_HW_MicroscopeExecutionError(m_strLastStandError, m_nLastStandError));
}

// Called after a stand call without an error. While a time-out is still to be published, just the
// pending flag is cleared: after a time-out the count is 1 and the number stays 503 for
// PublishExecutionError, and the first clearing after that sets it to 0. The answer 0 is the "no
// error" result for the caller.
int32_t CDrvSDKMicroscopeController::ClearStandError() {
    m_bStandErrorPending = false;
    if (m_nPublishedErrors == 0)
        m_nLastStandError = 0;
    return 0;
}

void CDrvSDKMicroscopeController::SetStopOnStandError(bool stop) {
    for (CDevice* child : Children())
        if (auto* driver = dynamic_cast<CDrvSDKDevice*>(child); driver && !IsClass(child, L"CDrvSDKTurret"))
            driver->SetSuspendOnStandError(stop);
}

// Offline drivers answer without calling the stand: the fluorescence module then gives position 0
// and shutter position -1. The turret driver is left out, here and in SetStopOnStandError, and
// keeps its access.
void CDrvSDKMicroscopeController::SetComponentsOffline(bool offline) {
    for (CDevice* child : Children())
        if (auto* driver = dynamic_cast<CDrvSDKDevice*>(child); driver && !IsClass(child, L"CDrvSDKTurret"))
            driver->SetStandAccessSuspended(offline);
}

// Compares the start of the device name without regard to case: the first 12 characters of
// "TovaroKolmi2 Controller" match "TovaroKolmi2". It can only switch the setting on; for other
// models the value stays as it was.
void CDrvSDKMicroscopeController::DetectTurretMover() {
    const CString name = GetName();
    for (const wchar_t* model : {L"TovaroNuvelo", L"TovaroKolmi2", L"TovaroJastrovel"})
        if (name.Left(int(std::wcslen(model))).CompareNoCase(model) == 0)
            m_bTurretMover = true;
}

// ---- archive ------------------------------------------------------------------------------------------

void CDrvSDKMicroscopeController::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion << m_nConfigIndex << m_nPortNumber << m_dImageSizeFactor
                << LONG(m_bInverse ? 1 : 0) << m_nObjectiveDataLevel << LONG(m_bTurretMover ? 1 : 0);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    const auto readLong = [&] {
        LONG value = 0;
        archive >> value;
        return value;
    };
    // The record has no field marks, so fields must be read in the order they are written and only
    // from the version that has them. Version 2 holds the port as text, version 3 and later as a
    // number, and a negative number is taken as no port.
    if (version >= 1)
        m_nConfigIndex = readLong();
    if (version == 2) {
        CString port;
        archive >> port;
        m_strPortName = port;
    }
    if (version >= 3) {
        const LONG port = readLong();
        SetPort(port > 0 ? port : 0);
    }
    if (version >= 4)
        archive >> m_dImageSizeFactor;
    // The version test stands first so that readLong is not run on older records, where it would
    // consume a word of the next field. Those records give false.
    m_bInverse = version >= 5 && readLong() != 0;
    if (version >= 6)
        m_nObjectiveDataLevel = readLong();
    if (version >= 8)
        m_bTurretMover = readLong() != 0;
    // DetectTurretMover reads the device name, so the name has to be rebuilt from the loaded index
    // before it. Version 8 records carry the setting themselves and skip the detection.
    OnLinkChanged();
    if (version < 8)
        DetectTurretMover();
}

// ---- automation ---------------------------------------------------------------------------------------

HRESULT CDrvSDKMicroscopeController::get_ConfigFileName(LONG* index) {
    return AutomationCall([&] {
        const HRESULT result = AnswerValue(index, m_nConfigIndex);
        OnLinkChanged();
        return result;
    });
}

// Accepts kNoConfiguration as well as the listed indexes. Index 0, "TovaroManual", also drops the
// port, and without a port no component handle is given out. The choices start at 1 and do not
// offer it.
HRESULT CDrvSDKMicroscopeController::put_ConfigFileName(LONG index) {
    return AutomationCall([&] {
        if (index < kNoConfiguration || index >= kConfigurationCount)
            return E_INVALIDARG;
        m_nConfigIndex = index;
        if (index == 0)
            SetPort(0);
        OnLinkChanged();
        return S_OK;
    });
}

HRESULT CDrvSDKMicroscopeController::get_ConfigFileName_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        for (LONG i = 1; i < kConfigurationCount; ++i)
            list.AddChoice(kConfigNames[size_t(i)], i);
        list.GetAsVariant(choices);
        return S_OK;
    });
}

HRESULT CDrvSDKMicroscopeController::get_PortName(LONG* port) {
    return AutomationCall([&] { return AnswerValue(port, m_nPortNumber); });
}

HRESULT CDrvSDKMicroscopeController::put_PortName(LONG port) {
    return AutomationCall([&] {
        // Changes the members only; the next Initialize writes the port into the ini file and
        // opens the stand with it.
        SetPort(port);
        return S_OK;
    });
}

HRESULT CDrvSDKMicroscopeController::get_PortName_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        list.AddChoice(L"none", 0);
        for (LONG port = 1; port <= kChoosablePorts; ++port)
            list.AddChoice(PortText(port), port);
        list.GetAsVariant(choices);
        return S_OK;
    });
}

HRESULT CDrvSDKMicroscopeController::get_Inverse(LONG* inverse) {
    return AutomationCall([&] { return AnswerValue(inverse, LONG(m_bInverse ? 1 : 0)); });
}

HRESULT CDrvSDKMicroscopeController::put_Inverse(LONG inverse) {
    return AutomationCall([&] {
        m_bInverse = inverse != 0;
        return S_OK;
    });
}

HRESULT CDrvSDKMicroscopeController::get_Inverse_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Yes", 1}, {L"No", 0}}); });
}

HRESULT CDrvSDKMicroscopeController::get_ImageSizeFactor(double* factor) {
    return AutomationCall([&] { return AnswerValue(factor, m_dImageSizeFactor); });
}

HRESULT CDrvSDKMicroscopeController::put_ImageSizeFactor(double factor) {
    return AutomationCall([&] {
        m_dImageSizeFactor = factor;
        return S_OK;
    });
}

HRESULT CDrvSDKMicroscopeController::get_IsTurretMover(LONG* mover) {
    return AutomationCall([&] { return AnswerValue(mover, LONG(m_bTurretMover ? 1 : 0)); });
}

HRESULT CDrvSDKMicroscopeController::put_IsTurretMover(LONG mover) {
    return AutomationCall([&] {
        // An unchanged value returns before the drive is touched. A changed one goes to the first
        // Z drive found, so it takes effect without another Initialize.
        if ((mover != 0) == m_bTurretMover)
            return S_OK;
        m_bTurretMover = mover != 0;
        for (CDevice* child : Children())
            if (auto* drive = dynamic_cast<IDrvZDriveDevice*>(child);
                drive && IsClass(child, L"CDrvSDKZDrive")) {
                drive->SetDirection(m_bTurretMover);
                break;
            }
        return S_OK;
    });
}

HRESULT CDrvSDKMicroscopeController::get_IsTurretMover_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Yes", 1}, {L"No", 0}}); });
}
