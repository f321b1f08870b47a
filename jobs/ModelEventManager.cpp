/*
 * Routes panel box buttons and knob turns to the scanner, the image viewer or the event handler
 * assigned to the knob. A message enters at OnMessage, which marks the manager busy, checks the
 * gates under m_lock and calls Handle; a knob turn goes on to Dispatch, which takes the knob's key
 * from m_table and finds its handler in m_handlers. Initialize has to come first, as the handler
 * lookups for knobs find nothing before it. SuspendKnobs waits for a message in progress before it
 * closes the gate. The assignment and the step settings of the knobs are saved to and loaded from
 * a file together.
 */
#include "jobs/ModelEventManager.h"

#include "automation/core/ApplicationFace.h"
#include "automation/core/HardwareFace.h"
#include "automation/core/KnobMessages.h"
#include "automation/core/ModelImageViewerFace.h"
#include "devices/logical/DeviceAccess.h"
#include "devices/logical/EventHandlerClasses.h"
#include "devices/logical/Objective.h"
#include "devices/logical/PanelBox.h"
#include "devices/logical/PanelBoxEx.h"
#include "devices/logical/PanelBoxMessages.h"
#include "devices/logical/PanelBoxSelectivityArray.h"
#include "drivers/optics/CameraMessages.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageBase.h"
#include "foundation/LMessageManager.h"
#include "jobs/ModelScanner.h"
#include "platform/ReplacingFile.h"
#include "platform/classlib/Archive.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/settings/ScanSettingsMessages.h"

#include <algorithm>
#include <array>
#include <typeinfo>

IMPLEMENT_DYNAMIC(CModelEventManager, CModel)

namespace {

const wchar_t* const kSource = L"ModelEventManager";
const wchar_t* const kClassName = L"class CModelEventManager";
const wchar_t* const kZPositionHandler = L"class CEvtH_ZPosition";

// Used both to subscribe and to unsubscribe, so the two stay in step; a type added here also needs
// a branch in Handle to have an effect.
const std::array<const std::type_info*, 7> kMessages = {
    &typeid(TM_HW_PanelBoxButton), &typeid(TM_HW_PanelBox),
    &typeid(TM_SCN_ScanMode),      &typeid(TM_HW_CurrentMicroscopeStand),
    &typeid(TM_SCN_ZUseMode),      &typeid(TM_HW_DigitalCameraChanged),
    &typeid(TM_HW_Objective)};

// Knobs 0 to 6; knob 3 has none.
const std::array<const wchar_t*, 7> kDefaultAssignment = {
    L"class CEvtH_PMT1_HighVoltage", L"class CEvtH_PMT2_HighVoltage",
    L"class CEvtH_PMT3_HighVoltage", L"",
    L"class CEvtH_Pinhole",          L"class CEvtH_Zoom",
    L"class CEvtH_ZPosition"};

// The line is a parameter because __LINE__ used in here would name this function and not the place
// that failed.
[[noreturn]] void Throw(DWORD code, const CString& parameter, int line) {
    throw CLErrorPtr(
        CLMessageManager::GetInstance()->AddErrorGeneral(code, kSource, line)->AddParam(parameter));
}

// The extended box only when there is no plain one.
CPanelBox* FindPanelBox() {
    if (CPanelBox* box = GetPanelBox())
        return box;
    return GetPanelBoxEx();
}

bool ContainsNoCase(const std::vector<CString>& names, const CString& name) {
    return std::any_of(names.begin(), names.end(),
                       [&](const CString& entry) { return entry.CompareNoCase(name) == 0; });
}

// Every value of the block takes four bytes, so a count beyond the data ends at its end and throws.
LONG ReadCount(CArchive& archive) {
    LONG count = 0;
    archive >> count;
    // A negative count reads as 0, so the loop over it is skipped.
    return std::max<LONG>(count, 0);
}

} // namespace

CModelEventManager::CModelEventManager(CModelScanner* scanner) : m_scanner(scanner) {}

CModelEventManager::~CModelEventManager() {
    // DeInitialize clears the flag, so the subscriptions are not taken back twice.
    if (m_initialized)
        Subscribe(false);
    // Another manager may have registered itself since; its registration must stay.
    if (CEventManagerFace::Get() == this)
        CEventManagerFace::Set(nullptr);
}

void CModelEventManager::Initialize() {
    // A message handled before the flags below are set is refused by RefusalReason, so no handler
    // runs on a half-built table.
    Subscribe(true);
    CPanelBox* box = FindPanelBox();
    // Without a box the steps per turn are -1, and Dispatch passes that value on to the handlers.
    m_steps = box ? box->GetStepsPerTurn() : -1;
    RegisterHandlers();
    MakeDefaultAssignment();
    m_initialized = true;
    m_processing = true;
    CEventManagerFace::Set(this);
}

void CModelEventManager::DeInitialize() {
    // Comes first so that no handler is running when the map is replaced. A timeout throws from
    // here and leaves the handlers and subscriptions in place.
    SuspendKnobs();
    m_handlers = CEventHandlerMap();
    if (m_initialized)
        Subscribe(false);
    m_initialized = false;
}

bool CModelEventManager::IsInitialized() const {
    return m_initialized;
}

void CModelEventManager::SuspendKnobs() {
    if (!m_initialized)
        return;
    // Must not be called from within a handler: the message being handled keeps m_busy set, so the
    // wait would run into its timeout and throw.
    std::unique_lock busy(m_busyMutex);
    if (!m_idle.wait_for(busy, m_suspendTimeout, [this] { return !m_busy; }))
        Throw(E_TIMEOUT, kClassName, __LINE__);
    // Cleared while m_busyMutex is still held: a message that marks itself busy afterwards finds
    // the gate closed.
    m_processing = false;
}

bool CModelEventManager::ResumeKnobs() {
    if (m_initialized)
        m_processing = true;
    return m_initialized;
}

bool CModelEventManager::IsBusy() const {
    std::lock_guard busy(m_busyMutex);
    return m_busy;
}

void CModelEventManager::Subscribe(bool on) {
    for (const std::type_info* type : kMessages) {
        if (on)
            CLSubscriber::Subscribe(*type, kSubscribeDecoupled);
        else
            Unsubscribe(*type);
    }
}

void CModelEventManager::RegisterHandlers() {
    // Starting from an empty map gives a handler that Handle removed earlier another chance to be
    // added.
    m_handlers = CEventHandlerMap();
    for (std::unique_ptr<CEventHandlerBase>& handler : CreateEventHandlers())
        m_handlers.AddAttached(std::move(handler));
}

void CModelEventManager::MakeDefaultAssignment() {
    // Without a panel box the table stays empty, and Dispatch then drops each turn as out of
    // range.
    m_table.clear();
    CPanelBox* box = FindPanelBox();
    if (!box)
        return;
    m_table.resize(size_t(std::max<LONG>(box->GetKnobCount(), 0)));
    // The shorter of the two lengths limits the loop: a box with 4 knobs takes the first four
    // defaults, and one with 9 gets none for knobs 7 and 8.
    for (size_t knob = 0; knob < std::min(m_table.size(), kDefaultAssignment.size()); ++knob)
        m_table[knob] = kDefaultAssignment[knob];
    CModelHardwareFace::RefreshPanelbox();
}

// Null before Initialize and for a negative knob. The callers turn null into a neutral answer:
// false, 0, a null table, or 1 for a knob state.
CEventHandlerBase* CModelEventManager::Handler(LONG knob) const {
    if (!m_initialized || knob < 0)
        return nullptr;
    return m_table.GetHandler(knob, m_handlers);
}

bool CModelEventManager::SetSelectivity(LONG knob, LONG index, LONG steps) {
    CEventHandlerBase* handler = Handler(knob);
    return handler && handler->SelectStep(index, steps);
}

// Without a handler the index keeps the caller's value, so only a result other than 0 tells that
// it may be used.
LONG CModelEventManager::GetSelectivity(LONG knob, LONG& index) const {
    const CEventHandlerBase* handler = Handler(knob);
    return handler ? handler->GetStep(index) : 0;
}

CPanelBoxSelectivityArray* CModelEventManager::GetSelectivityTable(LONG knob) const {
    CEventHandlerBase* handler = Handler(knob);
    return handler ? handler->GetStepTable() : nullptr;
}

LONG CModelEventManager::GetKnobStateCount(LONG knob) const {
    const CEventHandlerBase* handler = Handler(knob);
    return handler ? handler->GetStepSettingCount() : 0;
}

LONG CModelEventManager::GetKnobState(LONG knob, LONG state, LONG& companion) const {
    const CEventHandlerBase* handler = Handler(knob);
    LONG value = 1;
    // States count from 1. The value is set back to 1 on failure because the handler may have
    // written to it before refusing; the companion is not reset.
    if (handler && !handler->GetStepSetting(state, companion, value))
        value = 1;
    return value;
}

bool CModelEventManager::SetKnobState(LONG knob, LONG state, LONG companion, LONG value) {
    CEventHandlerBase* handler = Handler(knob);
    return handler && handler->SetStepSetting(state, companion, value);
}

// The contents are built in memory and replace the file in one step at the end, so an error while
// serializing leaves the existing file as it was.
void CModelEventManager::SaveAssignment(const CString& path) {
    platform::MemoryArchiveStream bytes;
    {
        CArchive archive(bytes, CArchive::store);
        archive << kFileVersion;
        CModel::Serialize(archive);
        m_table.Serialize(archive);
        archive << kKnobStateVersion << LONG(m_table.size());
        for (LONG knob = 0; knob < LONG(m_table.size()); ++knob) {
            const LONG count = GetKnobStateCount(knob);
            // Each knob writes its own count and then its pairs, value before companion, the order
            // ReadKnobStates expects. A knob with two states gives 2, value, companion, value,
            // companion; one without a handler gives just 0.
            archive << count;
            for (LONG state = 1; state <= count; ++state) {
                LONG companion = 0;
                const LONG value = GetKnobState(knob, state, companion);
                archive << value << companion;
            }
        }
        // Closing flushes the archive's buffer into the stream; the bytes taken below would
        // otherwise lack the end.
        archive.Close();
    }
    if (!platform::ReplaceFileContents(path.ToUtf8(), bytes.Bytes()))
        Throw(E_CANNOTSAVEFILE, path, __LINE__);
}

// Has to follow Initialize, which puts the default assignment in place of a loaded one, and
// without which no handler is found to take the steps.
void CModelEventManager::LoadAssignment(const CString& path) {
    platform::FileArchiveStream file;
    if (!file.Open(path.ToUtf8(), platform::FileArchiveStream::Mode::Read))
        Throw(E_CANNOTLOADFILE, path, __LINE__);
    // The table and the states are read into locals, so a file that breaks off or is too new
    // leaves the knob assignment in use untouched.
    CEventHandlerAssignmentTable table;
    DWORD version = 0;
    std::vector<SKnobStates> states;
    try {
        CArchive archive(file, CArchive::load);
        archive >> version;
        if (version > kFileVersion)
            Throw(E_GENERALFILEERROR, kClassName, __LINE__);
        CModel::Serialize(archive);
        table.Serialize(archive);
        if (version == 1)
            states = ReadKnobStates(archive);
    } catch (const CArchiveException&) {
        Throw(E_GENERALFILEERROR, kClassName, __LINE__);
    }
    // The swap has to precede the steps: both branches below find their handlers through m_table
    // and would otherwise set the knobs of the previous assignment.
    m_table.swap(table);
    if (version == 0)
        SelectDefaultSteps();
    else
        ApplyKnobStates(states);
    m_assignmentFileName = path;
}

// Block versions 0 and 1 held one selectivity per knob (index; steps then index): state 1 of version 2.
std::vector<CModelEventManager::SKnobStates> CModelEventManager::ReadKnobStates(CArchive& archive) {
    DWORD version = 0;
    archive >> version;
    if (version > kKnobStateVersion)
        Throw(E_GENERALFILEERROR, kClassName, __LINE__);
    std::vector<SKnobStates> knobs;
    for (LONG knob = 0, count = ReadCount(archive); knob < count; ++knob) {
        SKnobStates& read = knobs.emplace_back();
        LONG value = 0;
        LONG companion = 0;
        switch (version) {
        case 0:
            archive >> companion;
            // This version stores no steps, so the handler is later given 0 as the value.
            read.states.emplace_back(0, companion);
            break;
        case 1:
            archive >> value >> companion;
            // A stored pair of 10 and 2 becomes state 1 with value 10 and companion 2.
            read.states.emplace_back(value, companion);
            break;
        default:
            // The count is read for each knob, so knobs may differ in their number of states.
            for (LONG state = 0, states = ReadCount(archive); state < states; ++state) {
                archive >> value >> companion;
                read.states.emplace_back(value, companion);
            }
        }
    }
    return knobs;
}

void CModelEventManager::ApplyKnobStates(const std::vector<SKnobStates>& knobs) {
    for (LONG knob = 0; knob < LONG(knobs.size()); ++knob) {
        const auto& states = knobs[size_t(knob)].states;
        for (LONG state = 1; state <= LONG(states.size()); ++state) {
            // States count from 1 and the vector from 0, so state 1 is element 0.
            const auto& [value, companion] = states[size_t(state - 1)];
            // The result is ignored: a knob without a handler, or a setting its handler refuses,
            // does not keep the rest from being applied.
            SetKnobState(knob, state, companion, value);
        }
    }
}

// Files without knob states: each knob takes the entry of its table's default steps, or else the first
// "others" entry, which is given the default steps.
void CModelEventManager::SelectDefaultSteps() {
    for (LONG knob = 0; knob < LONG(m_table.size()); ++knob) {
        CPanelBoxSelectivityArray* table = GetSelectivityTable(knob);
        if (!table)
            continue;
        const LONG steps = table->GetDefaultSteps();
        LONG chosen = -1;
        // Both searches end at the first hit, and the second starts only when this one found none.
        // With default steps of 20 and entries of 5, 10 and 20, index 2 is chosen.
        for (LONG index = 0; index < table->GetSize() && chosen < 0; ++index)
            if (table->GetAt(index).steps == steps)
                chosen = index;
        for (LONG index = 0; index < table->GetSize() && chosen < 0; ++index) {
            if (CPanelBoxSelectivityArray::IsOthers(table->GetAt(index).text)) {
                // The entry is a copy, so the new steps count only once SetAt has written it back.
                StructSelectivity entry = table->GetAt(index);
                entry.steps = steps;
                table->SetAt(index, entry);
                chosen = index;
            }
        }
        // When neither search finds an entry, the index passed on is -1, together with the default
        // steps.
        SetSelectivity(knob, chosen, steps);
    }
}

bool CModelEventManager::SetExecutionRestriction(bool on, const std::vector<CString>* allowed) {
    std::lock_guard lock(m_lock);
    if (!m_initialized)
        return false;
    // Without a list the switch concerns everything: RefusalReason then turns away buttons and
    // knobs alike. With a list only knob turns are filtered, in Dispatch, and buttons go on
    // working. Setting one kind lifts the other.
    if (!allowed) {
        m_blocked = on;
        m_restricted = false;
        return true;
    }
    m_blocked = false;
    m_allowed.clear();
    if (!on) {
        m_restricted = false;
        return true;
    }
    if (allowed->empty())
        return false;
    m_allowed = *allowed;
    m_restricted = true;
    return true;
}

bool CModelEventManager::IsExecutionRestricted() const {
    std::lock_guard lock(m_lock);
    return m_blocked || m_restricted;
}

// Handle calls this while OnMessage holds m_lock, so the mutex has to remain one that the same
// thread can lock again. The knob assignment is kept; only the handlers and the restrictions start
// afresh.
void CModelEventManager::Reset() {
    std::lock_guard lock(m_lock);
    RegisterHandlers();
    m_blocked = false;
    m_restricted = false;
    m_allowed.clear();
}

void CModelEventManager::SetAssignment(LONG position, const CString& key) {
    // A position outside the table is ignored. The key is not checked here; one without a handler
    // shows up as kNoHandler when the knob is turned.
    if (position >= 0 && size_t(position) < m_table.size())
        m_table[size_t(position)] = key;
}

std::vector<CEventManagerFace::HandlerEntry> CModelEventManager::GetHandlers() const {
    std::vector<HandlerEntry> entries;
    // The pointers refer to handlers kept in m_handlers, so a caller should not hold them across
    // Reset or DeInitialize, which replace the map.
    for (CEventHandlerBase* handler : m_handlers.GetHandlers())
        entries.emplace_back(handler->GetIdentity(), handler);
    return entries;
}

void CModelEventManager::OnMessage(CLSubscriptive* message) {
    {
        // Set before m_lock is taken, so that SuspendKnobs also waits for a message that is still
        // queuing for the lock.
        std::lock_guard busy(m_busyMutex);
        m_busy = true;
    }
    std::optional<LONG> reason;
    {
        std::lock_guard lock(m_lock);
        reason = RefusalReason();
        if (!reason)
            Handle(message);
    }
    {
        // Changed under the mutex and before the notification, so that a waiting SuspendKnobs sees
        // the new value when it wakes.
        std::lock_guard busy(m_busyMutex);
        m_busy = false;
    }
    m_idle.notify_all();
    // Published after m_lock is released and m_busy cleared, so a subscriber that reacts by
    // calling SuspendKnobs does not wait for this very message.
    if (reason)
        PublishPrevented(*reason);
}

// The first reason that applies wins: after DeInitialize both the first and the second hold, and
// kNotInitialized is reported. A restriction by list is not tested here because it needs the key
// of the knob.
std::optional<LONG> CModelEventManager::RefusalReason() const {
    if (!m_initialized)
        return TM_APP_PanelBoxExecutionPrevented::kNotInitialized;
    if (!m_processing)
        return TM_APP_PanelBoxExecutionPrevented::kSuspended;
    if (m_blocked)
        return TM_APP_PanelBoxExecutionPrevented::kRestricted;
    return std::nullopt;
}

void CModelEventManager::Handle(CLSubscriptive* message) {
    if (const auto* button = dynamic_cast<TM_HW_PanelBoxButton*>(message)) {
        OnButton(button->m_nButton);
    } else if (const auto* knob = dynamic_cast<TM_HW_PanelBox*>(message)) {
        Dispatch(knob->m_nKnob, knob->m_nCount, knob->m_nPanel);
    } else if (dynamic_cast<TM_SCN_ScanMode*>(message) || dynamic_cast<TM_SCN_ZUseMode*>(message) ||
               dynamic_cast<TM_HW_Objective*>(message)) {
        // These changes can decide whether the Z handler is usable, so it is attached anew. If
        // that fails it is removed, and its knob is answered with kNoHandler until the handlers
        // are registered again.
        CEventHandlerBase* zPosition = m_handlers.Lookup(kZPositionHandler);
        if (zPosition && !zPosition->Attach())
            m_handlers.Remove(kZPositionHandler);
    } else if (dynamic_cast<TM_HW_CurrentMicroscopeStand*>(message) ||
               dynamic_cast<TM_HW_DigitalCameraChanged*>(message)) {
        Reset();
    }
}

void CModelEventManager::OnButton(LONG button) {
    // Switching the pane needs no scanner, so this button is served before the scanner is tested.
    if (button == 2) {
        const CMirellApplicationFace* application = CMirellApplicationFace::Get();
        if (CModelImageViewerFace* viewer = application ? application->GetActiveImageViewer() : nullptr)
            viewer->SelectNextPane();
        return;
    }
    if (button != 1 || !m_scanner)
        return;
    // The same button starts and stops, depending on whether a scan is running at that moment.
    if (m_scanner->IsScanRunning())
        m_scanner->StopScan();
    else
        m_scanner->StartContinuousScan();
}

void CModelEventManager::Dispatch(LONG knob, LONG count, LONG panel) {
    if (knob < 0 || size_t(knob) >= m_table.size())
        return;
    const CString& key = m_table[size_t(knob)];
    // With only "class CEvtH_Zoom" allowed, the default assignment lets knob 5 through and refuses
    // knob 4. The test precedes the lookup, so a key that is both barred and without a handler is
    // reported as restricted.
    if (m_restricted && !ContainsNoCase(m_allowed, key)) {
        PublishPrevented(TM_APP_PanelBoxExecutionPrevented::kRestricted);
        return;
    }
    CEventHandlerBase* handler = m_handlers.Lookup(key);
    if (!handler) {
        PublishPrevented(TM_APP_PanelBoxExecutionPrevented::kNoHandler);
        return;
    }
    handler->OnKnobTurned(count, m_steps, panel);
}

// Dispatch calls this with m_lock held and OnMessage after releasing it, so nothing in here may
// rely on the lock.
void CModelEventManager::PublishPrevented(LONG reason) {
    auto* message = new TM_APP_PanelBoxExecutionPrevented;
    message->m_nReason = reason;
    CLPublisher::PublishNew(message);
}
