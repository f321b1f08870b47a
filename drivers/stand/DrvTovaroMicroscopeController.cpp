/*
 * Carries out the serial conversation with the stand and holds the model settings that the turret
 * and z-drive go by. A command travels through Exchange, which writes it and reads the reply under
 * one lock; CheckReplyCode then tells whether the reply belongs to the command. SetType and
 * Serialize set the stand type code, and IsManualStand turns that code into the choice between the
 * base without a port and the serial base for bring-up, shutdown and state checks. The
 * turret-mover flag reaches the z-drive as its direction. FillObjectives works without the line,
 * from the lens database.
 */
#include "drivers/stand/DrvTovaroMicroscopeController.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/PropertyChoices.h"
#include "devices/logical/DrvZDriveDevice.h"
#include "devices/logical/Objective.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/RuntimeClass.h"

#include <array>
#include <cwchar>
#include <vector>

IMPLEMENT_SERIAL(CDrvTovaroMicroscopeController, CDrvV24Device, 0)

namespace {

constexpr const wchar_t* kUnit = L"DrvTovaroMicroscopeController";
constexpr DWORD kArchiveVersion = 7;
constexpr DWORD kReplyLimit = 1024;
// Commands and replies are both compared by this many leading characters: "630120" is answered
// under the code "63012".
constexpr int kCodeLength = 5;
const wchar_t* const kTerminator = L"\r";
const wchar_t* const kAliveCode = L"50999";
// The box-2 focus drive, known by its class name only: the stand drivers link no peripheral driver.
const wchar_t* const kTurretMoverBoxClass = L"CDrvZTurretActuator2";

// The index is the type that SetType takes and the archive stores, so 3 is "Tovaro Gavrix".
// Reordering the names would rename stored stands, and DeriveTurretMover also matches on their
// beginnings.
constexpr std::array<const wchar_t*, 11> kModelNames = {
    L"Tovaro Manual",    L"Tovaro Opril",    L"Tovaro Holvex",    L"Tovaro Gavrix",
    L"Tovaro Jastrovel", L"Tovaro Jastro",   L"Tovaro Eskel",     L"Tovaro Anvel",
    L"Tovaro Manual-6",  L"Tovaro Manual-7", L"Tovaro Manual-4Pi"};

// A text shorter than the start is compared whole and so does not match.
bool BeginsWithNoCase(const CString& text, const wchar_t* start) {
    return text.Left(int(std::wcslen(start))).CompareNoCase(start) == 0;
}

// The four numbers in the tables of FillSubModes are cube, DIC, condenser and shutter, in this
// order: "BS MP" with 3, 0, 0, 0 means cube 3 and shutter 0.
MICROSCOPE_CS_MODES Mode(LONG id, const wchar_t* name, const wchar_t* description, LONG cube, LONG dic,
                         LONG condenser, LONG shutter) {
    MICROSCOPE_CS_MODES mode;
    mode.nSubMode = id;
    mode.shortName = name;
    mode.description = description;
    mode.nCube = cube;
    mode.nDIC = dic;
    mode.nCondenser = condenser;
    mode.nShutter = shutter;
    return mode;
}

} // namespace

CDrvTovaroMicroscopeController::CDrvTovaroMicroscopeController() {
    OnLinkChanged();
}

CDrvTovaroMicroscopeController::~CDrvTovaroMicroscopeController() = default;

CString CDrvTovaroMicroscopeController::GetDescription() const {
    return m_nType >= 0 && m_nType < LONG(kModelNames.size()) ? CString(kModelNames[size_t(m_nType)])
                                                              : CString(L"Tovaro ???");
}

void CDrvTovaroMicroscopeController::OnLinkChanged() {
    SetName(GetDescription() + L" Controller");
}

void CDrvTovaroMicroscopeController::SetType(LONG type) {
    m_nType = type;
    // Several models share one code: type 5 behaves as code 4, types 6 and 7 as code 2, and the
    // rest keep their own number. The modules test the code, while the description follows the
    // type.
    m_nStandTypeCode = type == 5 ? 4 : (type == 6 || type == 7) ? 2 : type;
    // Overwrites whatever was put into Inverse before, so a caller that wants another value has to
    // set it after the type.
    m_bInverse = m_nStandTypeCode == 4;
    OnLinkChanged();
}

// Tests the code and not the type. SetType yields neither 5 nor 7 as a code; these can only come
// from an archive, whose code is taken as stored.
bool CDrvTovaroMicroscopeController::IsManualStand() const {
    switch (m_nStandTypeCode) {
    case 0:
    case 1:
    case 5:
    case 7:
    case 8:
    case 9:
    case 10:
        return true;
    default:
        return false;
    }
}

// A manual stand opens no port, so asking the serial base would report it as down for good.
bool CDrvTovaroMicroscopeController::IsInitialized() const {
    return IsManualStand() ? CDevice::IsInitialized() : CDrvV24Device::IsInitialized();
}

void CDrvTovaroMicroscopeController::CheckInitialized(bool noCheck) const {
    if (IsManualStand())
        CPhysicalDevice::CheckInitialized(noCheck);
    else
        CDrvV24Device::CheckInitialized(noCheck);
}

void CDrvTovaroMicroscopeController::Exchange(const CString& command, CString& code, CString& value) {
    CheckInitialized(false);
    CString reply;
    {
        // Held over both the write and the read: without it a command from another module could
        // slip in between, and each would read the other's reply.
        const auto held = m_lock.Take(GetName(), kUnit);
        Write(command + kTerminator);
        Read(reply, kTerminator, kReplyLimit);
    }
    code.Empty();
    value.Empty();
    // The outputs are already empty here, so a short reply fails CheckReplyCode for any command
    // that is not empty.
    if (reply.GetLength() <= kCodeLength)
        return;
    code = reply.Left(kCodeLength);
    // Leaves out the code in front and the last character: "5002512" followed by the terminator
    // gives code "50025" and value "12".
    value = reply.Mid(kCodeLength, reply.GetLength() - kCodeLength - 1);
}

void CDrvTovaroMicroscopeController::CheckReplyCode(const CString& command, const CString& code) {
    // Only the command's code is compared, so arguments after it play no part: "630023" accepts a
    // reply under "63002".
    if (command.Left(kCodeLength).CompareNoCase(code) != 0)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_PHD_TOVARO_COMMANDERROR, kUnit, __LINE__)
                             ->AddParam(command)
                             ->AddParam(code));
}

void CDrvTovaroMicroscopeController::CheckAlive() {
    CString code, value;
    // A failed exchange and a wrong answer are to end in the same error, so an exception here only
    // empties the code, which then cannot match.
    try {
        Exchange(L"", code, value);
    } catch (const CLErrorPtr&) {
        code.Empty();
    }
    if (code.CompareNoCase(kAliveCode) != 0)
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_PHD_TOVARO_NOTALIVE, kUnit, __LINE__)
                             ->AddParam(GetName()));
}

void CDrvTovaroMicroscopeController::FillSubModes() {
    // Assigns whole tables and does not append, so a second bring-up leaves no duplicates.
    m_transmittedModes = {Mode(0, L"---", L"Undefined", 0, 0, 0, 1),
                          Mode(10, L"BF", L"Default setting for TLDs", 0, 0, 0, 1),
                          Mode(20, L"DIC", L"Special setting for DIC mode", 0, 1, 1, 1),
                          Mode(1000, L"TLD/RLD", L"Combi mode for TLD and RLD", 0, 0, 0, 0)};
    m_reflectedModes = {Mode(0, L"---", L"Undefined", 0, 0, 0, 1),
                        Mode(10, L"BS MP", L"Default setting for RLDs", 3, 0, 0, 0),
                        Mode(1000, L"TLD/RLD", L"Combi mode for TLD and RLD", 0, 0, 0, 0)};
}

void CDrvTovaroMicroscopeController::Initialize() {
    if (!IsInitialized())
        InitializeOrFail([this] {
            if (IsManualStand()) {
                CPhysicalDevice::Initialize();
                FillSubModes();
            } else {
                // The port has to be up before CheckAlive, whose exchange starts with
                // CheckInitialized.
                CDrvV24Device::Initialize();
                CheckAlive();
            }
        });
    PassTurretMoverOn();
}

void CDrvTovaroMicroscopeController::DeInitialize() {
    DeInitializeDroppingErrors([this] {
        if (IsManualStand())
            CPhysicalDevice::DeInitialize();
        else
            CDrvV24Device::DeInitialize();
    });
}

void CDrvTovaroMicroscopeController::SetTurretMover(bool mover) {
    // Without a change the z-drive is left alone; Initialize passes the flag on regardless of this
    // test.
    if (mover == m_bTurretMover)
        return;
    m_bTurretMover = mover;
    PassTurretMoverOn();
}

// Stops at the first child that is a z-drive; without a container the count is 0 and nothing
// happens. Passing the same value again does no harm, since the z-drive's SetDirection returns
// when its direction already matches.
void CDrvTovaroMicroscopeController::PassTurretMoverOn() {
    CDeviceContainer* container = GetContainer();
    const LONG count = container ? container->GetChildCount(this) : 0;
    for (LONG i = 0; i < count; ++i)
        if (auto* drive = dynamic_cast<IDrvZDriveDevice*>(container->GetChild(this, i))) {
            drive->SetDirection(m_bTurretMover);
            return;
        }
}

CString CDrvTovaroMicroscopeController::QueryValue(const CString& command) {
    CString code, value;
    Exchange(command, code, value);
    CheckReplyCode(command, code);
    return value + L" ";
}

// The switch picks the queries by stand type code and the loop joins the answers, so values "12"
// and "7" give "12 7 ". One failing query throws and no partial text is returned.
CString CDrvTovaroMicroscopeController::GetVersionInfo() {
    if (!IsInitialized())
        return L"???";
    std::vector<const wchar_t*> queries;
    switch (m_nStandTypeCode) {
    case 0:
    case 1:
    case 8:
    case 9:
        return L"Manual";
    case 2:
        queries = {L"50025", L"50024"};
        break;
    case 3:
    case 4:
        queries = {L"50026", L"50025", L"50024"};
        break;
    default:
        return L"???";
    }
    CString text;
    for (const wchar_t* command : queries)
        text += QueryValue(command);
    return text;
}

bool CDrvTovaroMicroscopeController::GetContrastSubModes(CMicCS_SubModesArray* modes, bool transmitted) {
    if (!modes)
        return false;
    *modes = transmitted ? m_transmittedModes : m_reflectedModes;
    return true;
}

// Without an open lens database the update state stays as it is, so a later call can still do the
// work. The steps have to run in rising order of data level, because each one raises the level and
// a higher level shuts out the lower steps.
void CDrvTovaroMicroscopeController::FillObjectives(CObjectiveArray* objectives) {
    if (m_nObjectiveUpdateState >= kObjectivesUpdated || !objectives || !m_lensDatabase ||
        !m_lensDatabase->IsDatabaseOpen())
        return;
    // One lookup object serves all records. After a miss it may still hold an earlier record's
    // data, so its values are used only where found is true.
    CObjective scratch;
    for (CObjective* record : *objectives) {
        if (!record)
            continue;
        scratch.SetOrderNumber(record->GetOrderNumber());
        const bool found = m_lensDatabase->FillObjective(&scratch);
        // A record at level 0 that is found passes through all steps and ends at 4; one that is
        // not found ends at 3.
        if (found && record->GetDataLevel() < 1) {
            record->SetPhaseRing(scratch.GetPhaseRing());
            record->SetICPrism(scratch.GetICPrism());
            record->SetDescription(scratch.GetDescription());
            record->SetDataLevel(1);
        }
        if (found && record->GetDataLevel() < 2) {
            record->SetCoverGlass(scratch.GetCoverGlass());
            record->SetDataLevel(2);
        }
        // Falls back on the record's own thickness: 0.17 becomes the text "0.170000". A thickness
        // of 0 counts as unknown and leaves the text alone.
        if (!found && record->GetDataLevel() < 2 && record->GetCoverGlassThickness() != 0.0) {
            CString text;
            text.Format(L"%f", record->GetCoverGlassThickness());
            record->SetCoverGlass(text);
            record->SetDataLevel(2);
        }
        if (record->GetDataLevel() < 3) {
            record->SetResolutionXY(record->GetLateralResolution(CObjective::kResolutionWavelength, 0.0));
            record->SetResolutionXZ(record->GetAxialResolution(CObjective::kResolutionWavelength, 0.0, 0.0));
            record->SetDataLevel(3);
        }
        // Repeats the prism for records that came in at levels 1 to 3 and so skipped the first
        // step.
        if (found && record->GetDataLevel() < 4) {
            record->SetICPrism(scratch.GetICPrism());
            record->SetDataLevel(4);
        }
    }
    m_nObjectiveUpdateState = kObjectivesUpdated;
}

void CDrvTovaroMicroscopeController::DeriveTurretMover() {
    const CString name = GetName();
    // The longer name matters: type 4, "Tovaro Jastrovel", matches, while type 5, "Tovaro Jastro",
    // does not.
    if (BeginsWithNoCase(name, L"Tovaro Jastrovel") || BeginsWithNoCase(name, L"Tovaro Opril")) {
        m_bTurretMover = true;
        return;
    }
    if (!BeginsWithNoCase(name, L"Tovaro Manual"))
        return;
    // Null when no class of this name is registered; the count is then 0 and the flag keeps its
    // value.
    const CRuntimeClass* box = CRuntimeClass::FromName(std::wstring_view(kTurretMoverBoxClass));
    CDeviceContainer* container = GetContainer();
    const LONG count = container && box ? container->GetChildCount(this) : 0;
    for (LONG i = 0; i < count; ++i)
        if (const CDevice* child = container->GetChild(this, i); child && child->IsKindOf(box))
            m_bTurretMover = true;
}

// Reading follows the order of writing, and each version's block adds to those before it; a field
// that an older archive lacks keeps its present value.
void CDrvTovaroMicroscopeController::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CDrvV24Device::Serialize(archive);
        archive << m_nStandTypeCode << LONG(m_bInverse ? 1 : 0) << m_nType << m_dImageSizeFactor
                << m_nObjectiveUpdateState << LONG(m_bTurretMover ? 1 : 0);
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CDrvV24Device::Serialize(archive);
    LONG value = 0;
    if (version == 1) {
        archive >> value;
        m_nStandTypeCode = m_nType = value;
    }
    if (version >= 2) {
        // Version 2 has no type of its own, so the code stands in for it until version 3 and later
        // read the real one.
        archive >> m_nStandTypeCode >> value;
        m_bInverse = value != 0;
        m_nType = m_nStandTypeCode;
    }
    if (version >= 3)
        archive >> m_nType;
    if (version >= 4)
        archive >> m_dImageSizeFactor;
    if (version >= 5) {
        archive >> m_nObjectiveUpdateState;
        // The result, 0 or 1, is below kObjectivesUpdated, so objectives from a version 5 archive
        // go through FillObjectives again.
        if (version == 5)
            m_nObjectiveUpdateState = m_nObjectiveUpdateState != 0 ? 1 : 0;
    }
    if (version >= 7) {
        archive >> value;
        m_bTurretMover = value != 0;
    }
    // Must come before DeriveTurretMover, which reads the model from the name set here.
    OnLinkChanged();
    if (version < 7)
        DeriveTurretMover();
}

HRESULT CDrvTovaroMicroscopeController::put_Type(LONG type) {
    return AutomationCall([&] {
        SetType(type);
        return S_OK;
    });
}

HRESULT CDrvTovaroMicroscopeController::get_Type_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        // The order shown to the user, not the numeric one. Each entry is also an index into
        // kModelNames and has to stay within it.
        for (const LONG type : {0, 8, 9, 10, 1, 4, 5, 2, 3, 6, 7})
            list.AddChoice(kModelNames[size_t(type)], type);
        list.GetAsVariant(choices);
        return S_OK;
    });
}

HRESULT CDrvTovaroMicroscopeController::get_VersionInfo(BSTR* version) {
    return AutomationCall([&] { return AnswerText(version, GetVersionInfo()); });
}

HRESULT CDrvTovaroMicroscopeController::put_Inverse(LONG inverse) {
    m_bInverse = inverse != 0;
    return S_OK;
}

HRESULT CDrvTovaroMicroscopeController::get_Inverse_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Yes", 1}, {L"No", 0}}); });
}

HRESULT CDrvTovaroMicroscopeController::put_IsTurretMover(LONG mover) {
    return AutomationCall([&] {
        SetTurretMover(mover != 0);
        return S_OK;
    });
}

HRESULT CDrvTovaroMicroscopeController::get_IsTurretMover_Choices(VARIANT* choices) {
    return AutomationCall([&] { return AnswerChoices(choices, {{L"Yes", 1}, {L"No", 0}}); });
}
