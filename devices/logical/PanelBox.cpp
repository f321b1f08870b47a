/*
 * Keeps a worker thread reading knob counts from the linked driver and turns non-zero counts into
 * published messages. Initialize starts the thread, whose loop runs from RunKnobThread through
 * ReadAndPublish to the virtual OnPanelEvent. Two shared states tie it to other threads:
 * m_bRunning carries the request to stop, m_stopped reports that the loop has ended. DeInitialize
 * waits for that within a time limit, while JoinKnobThread waits without one and serves restart,
 * driver removal and destruction.
 */
#include "devices/logical/PanelBox.h"

#include "devices/logical/DriverChoices.h"
#include "devices/logical/PanelBoxMessages.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "platform/ThreadName.h"
#include "platform/ThreadPriority.h"
#include "platform/gui_queue/GuiQueue.h"

#include <algorithm>
#include <array>
#include <chrono>

IMPLEMENT_SERIAL(CPanelBox, CLogicalDevice, 1)

namespace {

constexpr const wchar_t* kUnit = L"PanelBox";
constexpr LONG kPanelledKnobs = 7;

struct SPriorityChoice {
    const wchar_t* text;
    LONG priority;
};

// The position in this table is the number the automation interface exchanges, the priority is
// what the device stores and archives: choice 3 stands for kIdlePriority. Reordering would change
// the meaning of the numbers callers pass.
constexpr std::array<SPriorityChoice, 4> kPriorityChoices = {
    {{L"Above Normal", 1}, {L"Normal", 0}, {L"Below Normal", -1}, {L"Idle", CPanelBox::kIdlePriority}}};

} // namespace

CPanelBox::~CPanelBox() {
    // A time-out in DeInitialize can leave the thread unjoined, and destroying a joinable
    // std::thread ends the program.
    JoinKnobThread();
}

void CPanelBox::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << DWORD(2);
        CLogicalDevice::Serialize(archive);
        archive << DWORD(m_nShutdownTimeout) << m_nThreadPriority;
        return;
    }
    const DWORD version = ReadArchiveVersion(archive, 2, kUnit, GetName());
    CLogicalDevice::Serialize(archive);
    if (version >= 1) {
        DWORD timeout = 0;
        archive >> timeout;
        m_nShutdownTimeout = LONG(timeout);
    }
    if (version >= 2)
        archive >> m_nThreadPriority;
}

void CPanelBox::Initialize() {
    InitializeWithDriver(kUnit, true, [this](CPhysicalDevice& driver) {
        RequireCapability<IDrvPanelBoxDevice>(driver, kUnit);
        driver.Initialize();
        // A repeated call initialises the driver again but starts no second thread. The base class
        // comes before the thread because the loop begins with CheckInitialized.
        if (!CLogicalDevice::IsInitialized()) {
            CLogicalDevice::Initialize();
            StartKnobThread();
        }
    });
}

void CPanelBox::DeInitialize() {
    DeInitializeWithDriver([this](CPhysicalDevice& driver) {
        // The flag goes down before the read is cancelled; in the other order the thread could
        // return from the read, still see true and block in the next one.
        m_bRunning = false;
        if (auto* panelBox = dynamic_cast<IDrvPanelBoxDevice*>(&driver))
            panelBox->CancelRead();
        // A negative time-out counts as 0. Once the event is set the thread has little left to do
        // but return; after a time-out it stays joinable for JoinKnobThread.
        if (m_stopped.WaitFor(std::chrono::milliseconds(std::max<LONG>(m_nShutdownTimeout, 0)))) {
            platform::JoinServingGuiSends(m_knobThread);
        } else
            CLMessageManager::GetInstance()->AddWarning(E_HW_TIMEOUT, kUnit, __LINE__)->AppendText(GetName());
    });
}

void CPanelBox::OnDeviceRemoved(CDevice* device) {
    // The thread has to end before the base class handles the removal, since it reads through this
    // driver and JoinKnobThread cancels the read through it.
    if (device && device == GetPhysicalDevice())
        JoinKnobThread();
    CLogicalDevice::OnDeviceRemoved(device);
}

void CPanelBox::GetPhysicalDeviceChoices(VARIANT* choices) {
    GetDriverChoices<IDrvPanelBoxDevice>(GetContainer(), choices);
}

void CPanelBox::OnPanelEvent(LONG knob, LONG count) {
    auto* message = new TM_HW_PanelBox;
    message->m_nPanel = knob >= 0 && knob < kPanelledKnobs ? knob + 1 : 0;
    message->m_nKnob = knob;
    message->m_nCount = count;
    PublishNew(message);
}

LONG CPanelBox::GetKnobCount() const {
    auto* driver = GetDriverCapability<IDrvPanelBoxDevice>();
    return driver ? driver->GetKnobCount() : -1;
}

LONG CPanelBox::GetStepsPerTurn() const {
    auto* driver = GetDriverCapability<IDrvPanelBoxDevice>();
    return driver ? driver->GetStepsPerTurn() : -1;
}

void CPanelBox::StartKnobThread() {
    // Assigning to a std::thread that is still joinable would end the program, so an earlier
    // thread is joined first.
    JoinKnobThread();
    // Set before the thread exists, so that a DeInitialize right after the start still stops it.
    m_bRunning = true;
    // Reset before the start, or it could wipe out the signal of a thread that ends at once.
    m_stopped.Reset();
    // The priority is copied here, so a change through put_ThreadPriority takes effect at the next
    // start.
    m_knobThread = std::thread([this, priority = m_nThreadPriority] { RunKnobThread(priority); });
}

void CPanelBox::RunKnobThread(LONG priority) {
    platform::SetThreadName("PanelBox");
    platform::SetCurrentThreadPriority(priority);
    CPanelBoxEventArray counts;
    // An exception leaving a thread function would end the process, so the handlers show the error
    // and let the thread finish.
    try {
        while (m_bRunning) {
            CheckInitialized(false);
            if (!m_bRunning)
                break;
            ReadAndPublish(counts);
        }
        m_stopped.Set();
    } catch (const CLErrorPtr& error) {
        error.GetMessage()->Show();
    } catch (...) {
        CLMessageManager::GetInstance()->AddErrorCritical(E_UNSPECIFIC, kUnit, __LINE__)->Show();
    }
}

void CPanelBox::ReadAndPublish(CPanelBoxEventArray& counts) {
    LinkedCapability<IDrvPanelBoxDevice>(kUnit)->ReadKnobCounts(counts);
    // After a stop request the counts just read are dropped, including whatever a cancelled read
    // left in them.
    if (!m_bRunning)
        return;
    for (size_t knob = 0; knob < counts.size(); ++knob)
        if (counts[knob] != 0)
            OnPanelEvent(LONG(knob), counts[knob]);
}

void CPanelBox::JoinKnobThread() {
    if (!m_knobThread.joinable())
        return;
    m_bRunning = false;
    if (auto* driver = GetDriverCapability<IDrvPanelBoxDevice>())
        driver->CancelRead();
    // The knob thread's last event may be on its way to the GUI thread.
    platform::JoinServingGuiSends(m_knobThread);
}

HRESULT CPanelBox::get_ShuttdownTimeout(LONG* timeout) {
    return AutomationCall([&] { return AnswerValue(timeout, m_nShutdownTimeout); });
}

HRESULT CPanelBox::put_ShuttdownTimeout(LONG timeout) {
    return AutomationCall([&] {
        m_nShutdownTimeout = timeout;
        return S_OK;
    });
}

HRESULT CPanelBox::get_ShuttdownTimeout_Unit(BSTR* unit) {
    return AutomationCall([&] { return AnswerText(unit, L"ms"); });
}

HRESULT CPanelBox::get_ThreadPriority(LONG* choice) {
    return AutomationCall([&] {
        if (!choice)
            return E_POINTER;
        for (size_t index = 0; index < kPriorityChoices.size(); ++index)
            if (kPriorityChoices[index].priority == m_nThreadPriority)
                *choice = LONG(index);
        return S_OK;
    });
}

HRESULT CPanelBox::put_ThreadPriority(LONG choice) {
    return AutomationCall([&] {
        // An index outside the table changes nothing and still answers S_OK.
        if (choice >= 0 && size_t(choice) < kPriorityChoices.size())
            m_nThreadPriority = kPriorityChoices[size_t(choice)].priority;
        return S_OK;
    });
}

HRESULT CPanelBox::get_ThreadPriority_Choices(VARIANT* choices) {
    return AutomationCall([&] {
        return AnswerChoices(choices, {{kPriorityChoices[0].text, 0},
                                       {kPriorityChoices[1].text, 1},
                                       {kPriorityChoices[2].text, 2},
                                       {kPriorityChoices[3].text, 3}});
    });
}
