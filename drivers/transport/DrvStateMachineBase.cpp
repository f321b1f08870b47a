/*
 * Brings the scan board up and down over its linked digital I/O port, samples its trigger inputs
 * in the background, and keeps its settings in the archive and the automation interface.
 * Initialize starts the port, takes the named mutex, sets up the registers and only then starts
 * the sampler; DeInitialize stops the sampler first and gives up the mutex last. Each register
 * sequence here takes m_boardLock and builds a short-lived bus on the port, so the sampler cannot
 * cut into one. Failures are raised as CLErrorPtr, which the sampler turns into its own end and
 * the shutdown steps drop.
 */
#include "drivers/transport/DrvStateMachineBase.h"

#include "devices/framework/DeviceContainer.h"
#include "devices/framework/LinkableDevice.h"
#include "devices/framework/PropertyChoices.h"
#include "drivers/transport/StateMachineBus.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/classlib/Archive.h"

#include <chrono>
#include <cstdio>

// The schema number stays apart from kArchiveVersion, which Serialize writes itself and which
// tells the layouts apart.
IMPLEMENT_SERIAL(CDrvStateMachineBase, CPhysicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"DrvStateMachineBase";
// Goes up whenever Serialize stores another field, and the reading half then needs a matching
// version test.
constexpr DWORD kArchiveVersion = 6;
constexpr size_t kFrameBufferWords = 65536;
constexpr size_t kGateWords = 8192;
constexpr WORD kIdentificationRegister = 13;
// Bit 3 decides on the power cycle in InitializeBoard; bits 1 and 2 are the trigger inputs.
constexpr WORD kStatusRegister = 24;

// The message enters the message manager as it is built, so it stays listed even where the
// exception is caught and dropped.
CLMessageBase* NewError(bool critical, DWORD code, int line, const CString& name) {
    CLMessageManager* messages = CLMessageManager::GetInstance();
    return (critical ? messages->AddErrorCritical(code, kUnit, line)
                     : messages->AddErrorGeneral(code, kUnit, line))
        ->AddParam(name);
}

} // namespace

CDrvStateMachineBase::CDrvStateMachineBase()
    : m_frameBuffer(kFrameBufferWords), m_gateA(kGateWords), m_gateB(kGateWords) {}

// DeInitialize stops the sampler only if the device flag is set, hence the second stop before the
// members go.
CDrvStateMachineBase::~CDrvStateMachineBase() {
    DeInitialize();
    StopTriggerThread();
}

void CDrvStateMachineBase::SetPort(CPhysicalDevice* port) {
    m_port.SetObject(port);
}

void CDrvStateMachineBase::SetSpeedDevRange(LONG min, LONG max) {
    m_speedDevMin = min;
    m_speedDevMax = max;
}

void CDrvStateMachineBase::OnDeviceRemoved(CDevice* device) {
    if (device && m_port.GetObject() == device) {
        // No sample may run through a port that is about to go.
        StopTriggerThread();
        m_port.Forget();
    }
    CPhysicalDevice::OnDeviceRemoved(device);
}

bool CDrvStateMachineBase::IsInitialized() const {
    const CPhysicalDevice* port = GetPort();
    return CPhysicalDevice::IsInitialized() && port && port->IsInitialized();
}

void CDrvStateMachineBase::SetContainer(CDeviceContainer* container) {
    CPhysicalDevice::SetContainer(container);
    m_port.SetContainer(container);
}

// The link is tested even when noCheck is true; that argument reaches only the base check.
void CDrvStateMachineBase::CheckInitialized(bool noCheck) const {
    CPhysicalDevice::CheckInitialized(noCheck);
    if (!GetPort())
        throw CLErrorPtr(NewError(false, E_HW_PERFORMACTIONERROR, __LINE__, GetName()));
}

IDrvPIODevice& CDrvStateMachineBase::Port() const {
    // A missing port and a port of the wrong kind both give null here and so end in the same
    // error.
    auto* port = dynamic_cast<IDrvPIODevice*>(GetPort());
    if (!port)
        throw CLErrorPtr(NewError(false, E_HW_PERFORMACTIONERROR, __LINE__, GetName()));
    return *port;
}

// Built anew for each sequence, so a changed m_lockTimeout counts from the next one. The bus
// relies on the port staying alive, so it is not kept.
CStateMachineBus CDrvStateMachineBase::Bus() const {
    return CStateMachineBus(Port(), m_lockTimeout, GetName());
}

CString CDrvStateMachineBase::GetRevisionText() const {
    // 0 means no board has been set up, 1 that the identification bits read 0 after the reset.
    if (m_revision <= 1)
        return L"unknown";
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"Revision %02d", int(m_revision));
    return text;
}

void CDrvStateMachineBase::Initialize() {
    CPhysicalDevice* port = GetPort();
    if (!port)
        throw CLErrorPtr(NewError(false, E_HW_CONFIGERROR, __LINE__, GetName()));
    // A port that is not ours to drive is refused before anything is marked.
    if (!dynamic_cast<IDrvPIODevice*>(port))
        throw CLErrorPtr(NewError(false, E_HW_CONFIGERROR, __LINE__, GetName()));
    port->Initialize();
    // Ends a repeated call, so that a running board is neither reset nor its mutex waited for
    // again.
    if (IsInitialized())
        return;
    // The device flag has to be set before InitializeBoard, because the register services it calls
    // refuse a device that is not initialised.
    CPhysicalDevice::Initialize();
    bool boardAnswering = false;
    try {
        if (!m_boardMutex)
            m_boardMutex = std::make_unique<platform::NamedMutex>(L"StateMachineMutex");
        if (!m_boardMutexHeld) {
            // A negative time-out is raised to 0; cast directly, -1 would become 0xFFFFFFFF, an
            // endless wait.
            if (!m_boardMutex->IsValid() ||
                !platform::IsOwned(m_boardMutex->Wait(DWORD(std::max(m_lockTimeout, LONG(0))))))
                throw CLErrorPtr(NewError(true, E_PHD_LOCKTIMEOUT, __LINE__, GetName()));
            m_boardMutexHeld = true;
        }
        // Set once the mutex is held, before any register is read. A lock time-out therefore
        // leaves the device without the error mark, while any CLErrorPtr from InitializeBoard sets
        // it.
        boardAnswering = true;
        InitializeBoard();
    } catch (const CLErrorPtr&) {
        // A retry must find the board not initialised, or it would report success on a dead board.
        DeInitializeDroppingErrors([this] { CPhysicalDevice::DeInitialize(); });
        if (m_boardMutexHeld && m_boardMutex->Release())
            m_boardMutexHeld = false;
        if (boardAnswering)
            SetError(true);
        throw;
    }
    StartTriggerThread();
}

void CDrvStateMachineBase::InitializeBoard() {
    std::lock_guard lock(m_boardLock);
    CStateMachineBus bus = Bus();
    // The low three bits plus one give the revision: a reading of 3 is revision 4, and a reading
    // of 0 gives 1, which counts as no working board.
    if ((bus.ReadRegisterOf(kIdentificationRegister) & 7) + 1 == 1)
        throw CLErrorPtr(NewError(false, E_PHD_ELECNOTWORKING, __LINE__, GetName()));
    bus.ResetBoard();
    m_revision = (bus.ReadRegisterOf(kIdentificationRegister) & 7) + 1;
    if (!(bus.ReadRegisterOf(kStatusRegister) & 0x8))
        PowerCycle(bus);
    LoadRegisterDefaults(bus);
    LoadGalvoDefaults(bus);
    // These setters take m_boardLock again on the same thread, which works only because it is
    // recursive.
    SetChannels(1);
    SetFormat(512, 512);
    SetSpeed(400);
    SetScanDirection(1);
    SetPhase((m_phaseDevMax - m_phaseDevMin) / 2);
}

// Flips bit 7 for a second and back, then forces bit 3 low and high. From 0x00 the control word
// runs 0x80, 0x00, 0x00, 0x08; from 0x88 it runs 0x08, 0x88, 0x80, 0x88. Bit 7 ends as it began,
// bit 3 always ends set. Each change is written separately so that the board sees every edge.
void CDrvStateMachineBase::PowerCycle(CStateMachineBus& bus) {
    constexpr LONG kPowerLine = 1 << 7;
    constexpr LONG kShutterLine1 = 1 << 3;
    m_controlA ^= kPowerLine;
    WriteControlA(bus);
    WaitMs(1000);
    m_controlA ^= kPowerLine;
    WriteControlA(bus);
    m_controlA &= ~kShutterLine1;
    WriteControlA(bus);
    m_controlA |= kShutterLine1;
    WriteControlA(bus);
}

void CDrvStateMachineBase::DeInitialize() {
    // Asks for the device flag alone: the class's own IsInitialized also wants a running port, and
    // without one the flag would never be cleared.
    if (CPhysicalDevice::IsInitialized()) {
        // First, so that no sample runs through a port that is being stopped.
        StopTriggerThread();
        CPhysicalDevice* port = GetPort();
        if (port && port->IsInitialized()) {
            // The board and the port are shut down in separate guarded steps, so a board that no
            // longer answers does not keep the port from being stopped.
            DeInitializeDroppingErrors([&] {
                std::lock_guard lock(m_boardLock);
                CStateMachineBus bus = Bus();
                m_controlA &= ~(1 << 14);
                WriteControlA(bus);
                bus.ResetBoard();
            });
            DeInitializeDroppingErrors([&] { port->DeInitialize(); });
            m_revision = 0;
        } else {
            // With the port gone or already stopped the board cannot be reset; this is only
            // logged, and the shutdown goes on.
            CLMessageManager::GetInstance()
                ->AddErrorGeneral(E_HW_INITIALIZATIONERROR, kUnit, __LINE__)
                ->AddParam(GetName());
        }
        DeInitializeDroppingErrors([this] { CPhysicalDevice::DeInitialize(); });
    }
    // Outside the flag test, so a mutex still held is released even when the device was not marked
    // initialised.
    if (m_boardMutexHeld && m_boardMutex->Release())
        m_boardMutexHeld = false;
    m_boardMutex.reset();
}

// ---- the trigger thread ------------------------------------------------------------------------------

void CDrvStateMachineBase::StartTriggerThread() {
    m_triggerPoller.Start("SMTrigIn", [this] {
        try {
            SampleTriggerInputs();
            return true;
        } catch (const CLErrorPtr&) {
            // The board stopped answering: the error is in the list, and sampling ends with the board.
            return false;
        }
    });
}

// None of the callers here takes m_boardLock first; a sample under way needs that lock to finish.
void CDrvStateMachineBase::StopTriggerThread() {
    m_triggerPoller.Stop();
}

void CDrvStateMachineBase::SampleTriggerInputs() {
    std::lock_guard lock(m_boardLock);
    const WORD status = Bus().ReadRegisterOf(kStatusRegister);
    // The two inputs are inverted, so a low line reads as 1. Status 0x02 gives 1 after shift and
    // mask and is stored as 0xFE: input 0 is 0, input 1 is 1. The upper six bits are always set
    // and carry nothing.
    m_triggerInputs = BYTE(~((status >> 1) & 3));
}

void CDrvStateMachineBase::ArmTrigger(bool on, LONG periodMs) {
    m_triggerPoller.Arm(on, periodMs);
}

// ---- blanking table ------------------------------------------------------------------------------------

bool CDrvStateMachineBase::SetBlankingEntry(LONG frequency, LONG p1, LONG p2, LONG p3, LONG p4) {
    // Only existing rows are changed, none is added: with the default frequencies 220, 400 and
    // 950, a call for 400 fills the second row and one for 500 returns false.
    for (CXBlankingDescription& entry : m_blankingTable)
        if (entry.frequency == frequency) {
            entry.positions = {p1, p2, p3, p4};
            return true;
        }
    return false;
}

// The pointer leads to the live member, so later SetBlankingEntry calls show through it, unlike in
// CopyBlankingTable.
const CDrvStateMachineBase::CXBlankingTable* CDrvStateMachineBase::GetBlankingTable() const {
    return m_blankingTable[0].frequency == 0 ? nullptr : &m_blankingTable;
}

std::unique_ptr<CDrvStateMachineBase::CXBlankingTable> CDrvStateMachineBase::CopyBlankingTable() const {
    const CXBlankingTable* table = GetBlankingTable();
    return table ? std::make_unique<CXBlankingTable>(*table) : nullptr;
}

// ---- automation ----------------------------------------------------------------------------------------

HRESULT CDrvStateMachineBase::get_PIOInterface(IDispatch** port) {
    return AutomationCall([&] {
        if (!port)
            return E_POINTER;
        *port = nullptr;
        CPhysicalDevice* linked = GetPort();
        // An empty link is no error: the caller gets a null interface and S_OK.
        return linked ? linked->QueryDispatch(port) : S_OK;
    });
}

HRESULT CDrvStateMachineBase::put_PIOInterface(IDispatch* port) {
    return AutomationCall([&] {
        SetPort(LinkableDevice<CPhysicalDevice>(*this, port));
        return S_OK;
    });
}

HRESULT CDrvStateMachineBase::get_PIOInterface_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        if (!choices)
            return E_POINTER;
        CPropertyChoices list;
        // Outside a container the caller still receives a valid, empty list.
        if (const CDeviceContainer* container = GetContainer()) {
            std::vector<IDrvPIODevice*> ports;
            container->CollectDrivers(ports);
            for (IDrvPIODevice* port : ports)
                if (const auto* device = dynamic_cast<const CDevice*>(port))
                    list.AddDeviceChoice(*device);
        }
        list.GetAsVariant(choices);
        return S_OK;
    });
}

// ---- archive -------------------------------------------------------------------------------------------

void CDrvStateMachineBase::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kArchiveVersion;
        CPhysicalDevice::Serialize(archive);
        m_port.Serialize(archive);
        archive << m_lockTimeout << m_speedDevMin << m_speedDevMax << m_phaseDevMin << m_phaseDevMax
                << m_internalMagnification;
        for (const CXBlankingDescription& entry : m_blankingTable) {
            archive << entry.frequency;
            for (LONG position : entry.positions)
                archive << position;
        }
        return;
    }
    // Each test below follows one layout change. A version 2 file, for instance, holds the port
    // object, the time-out, the speed and phase ranges and two doubles, but no magnification or
    // blanking table; those keep their present values.
    const DWORD version = ReadArchiveVersion(archive, kArchiveVersion, kUnit, GetName());
    CPhysicalDevice::Serialize(archive);
    if (version >= 5) {
        m_port.Serialize(archive);
    } else {
        // Older files stored the port object itself; the link keeps its name and finds it by that.
        CPhysicalDevice* port = nullptr;
        archive >> port;
        m_port.SetObject(port);
        m_port.Forget();
    }
    archive >> m_lockTimeout >> m_speedDevMin >> m_speedDevMax;
    if (version >= 1)
        archive >> m_phaseDevMin >> m_phaseDevMax;
    if (version == 2 || version == 3) {
        double dropped = 0;
        // Read only to move the archive past two values that are no longer used.
        archive >> dropped >> dropped;
    }
    if (version >= 3)
        archive >> m_internalMagnification;
    // Tests for exactly 6, so it must be widened when kArchiveVersion goes up, or newer files
    // would leave the table unread.
    if (version == 6)
        for (CXBlankingDescription& entry : m_blankingTable) {
            archive >> entry.frequency;
            for (LONG& position : entry.positions)
                archive >> position;
        }
}
