/*
 * Drives a TWAIN source through its states: library loaded, manager open, source selected, opened,
 * enabled, transferring. Each step checks the flag of the one before, and closing walks the same
 * way back. Requests go through CallSourceManager, which leaves the exact result in m_returnCode
 * for callers that need more than success or failure. Once enabled, the source is driven by
 * ProcessMessage: a ready event runs the transfers, a close request ends the cycle or, in live
 * mode, starts the next one.
 */
#include "render3d/core/TwainHelper.h"

#include <cmath>
#include <cstring>
#include <strings.h>
#include <utility>

namespace {

constexpr const char* kSourceManagerFile = "TWAIN_32.dll";

void CopyText(char (&target)[34], const char* text) {
    // strncpy writes no terminator when the text fills the space, so the last byte is set by hand;
    // at most 33 characters survive.
    std::strncpy(target, text, sizeof target - 1);
    target[sizeof target - 1] = '\0';
}

// Reads a container's contents and frees it.
template <class Body> bool ReadContainer(HGLOBAL container, Body&& body) {
    // Stays false when the block cannot be locked; the container is freed on either path, so the
    // callers must not free it again.
    bool read = false;
    if (const auto* bytes = static_cast<const BYTE*>(GlobalLock(container))) {
        read = body(bytes, GlobalSize(container));
        GlobalUnlock(container);
    }
    GlobalFree(container);
    return read;
}

} // namespace

double TwainFix32ToDouble(TW_FIX32 value) {
    // The fraction is unsigned and counts upwards even for negative values: -1.5 is Whole -2 with
    // Frac 32768.
    return double(value.Whole) + double(value.Frac) / 65536.0;
}

TW_FIX32 DoubleToTwainFix32(double value) {
    // The cast truncates towards zero, so the half is added with the value's own sign. -1.5 scales
    // to -98304, which splits into -2 and 32768.
    const auto scaled = int32_t(value * 65536.0 + (value < 0 ? -0.5 : 0.5));
    return {TW_INT16(scaled >> 16), TW_UINT16(scaled & 0xFFFF)};
}

TW_UINT32 TwainFix32ToWord(TW_FIX32 value) {
    // Going through TW_UINT16 stops a negative whole part from spreading its sign over the
    // fraction: -2 and 32768 give 0x8000FFFE.
    return TW_UINT32(TW_UINT16(value.Whole)) | TW_UINT32(value.Frac) << 16;
}

TW_FIX32 TwainWordToFix32(TW_UINT32 word) {
    return {TW_INT16(word & 0xFFFF), TW_UINT16(word >> 16)};
}

size_t TwainItemSize(int itemType) {
    switch (itemType) {
    case 0:
    case 3:
        return 1;
    case 2:
    case 5:
    case 7:
        return 4;
    case 8:
        return 16;
    case 9:
        return 34;
    case 10:
        return 66;
    case 11:
        return 130;
    case 12:
        return 256;
    default:
        return 2;
    }
}

CTwainHelper::CTwainHelper(HWND parent) : m_parent(parent) {
    // During construction InitIdentity resolves to this class's version; a derived class with its
    // own identity passes no window here and calls LoadSourceManager later.
    if (parent)
        LoadSourceManager(parent);
}

CTwainHelper::~CTwainHelper() {
    // An override of DisableSource is no longer reached from here, so a derived class that needs
    // its own must unload in its own destructor.
    UnloadSourceManager();
    GlobalFree(TakeLastImage());
}

void CTwainHelper::InitIdentity() {
    m_application = {};
    m_application.Version = {2, 1347, 2, 49, {}};
    CopyText(m_application.Version.Info, "not available");
    m_application.ProtocolMajor = 1;
    m_application.ProtocolMinor = 8;
    m_application.SupportedGroups = DG_CONTROL_AND_IMAGE;
    CopyText(m_application.Manufacturer, "Varnok");
    CopyText(m_application.ProductFamily, "Generic");
    CopyText(m_application.ProductName, "Quorvel");
}

// Once the library is loaded the window argument is ignored and m_parent stays. A manager that
// failed to open is tried again at the next call; the result speaks for the library,
// IsSourceManagerOpen for the manager.
bool CTwainHelper::LoadSourceManager(HWND window) {
    if (!m_library) {
        m_application = {};
        if (!window)
            return false;
        m_parent = window;
        platform::PluginLoadError error;
        m_library = platform::PluginLibrary::LoadByName(kSourceManagerFile, error);
        if (m_library) {
            // CallSourceManager reads m_entry under the same lock.
            std::lock_guard lock(m_managerLock);
            if (!m_library->Bind("DSM_Entry", m_entry))
                m_library.reset();
        }
    }
    if (!m_library)
        return false;
    if (!m_managerOpen) {
        InitIdentity();
        m_managerOpen = CallSourceManager(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &m_parent);
    }
    return true;
}

void CTwainHelper::UnloadSourceManager() {
    if (!m_library)
        return;
    // The manager must be closed while its entry point can still be called. Clearing m_entry
    // afterwards makes later calls end in TWRC_FAILURE instead of jumping into an unloaded
    // library.
    CloseSourceManager();
    std::lock_guard lock(m_managerLock);
    m_entry = nullptr;
    m_library.reset();
}

void CTwainHelper::CloseSourceManager() {
    if (!m_managerOpen)
        return;
    // TWAIN wants the states left in order: source disabled, source closed, then the manager.
    if (m_sourceOpen) {
        DisableSource();
        CallSourceManager(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &m_source);
    }
    CallSourceManager(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &m_parent);
    m_sourceFound = m_sourceOpen = m_sourceEnabled = m_managerOpen = false;
}

bool CTwainHelper::CallSourceManager(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg,
                                     void* data) {
    std::lock_guard lock(m_managerLock);
    if (!m_entry) {
        m_returnCode = TWRC_FAILURE;
        return false;
    }
    m_returnCode = m_entry(&m_application, destination, group, dat, msg, data);
    // The status goes into m_status and its own return code is dropped, so m_returnCode still
    // belongs to the request. False also covers answers that are no errors, such as TWRC_XFERDONE;
    // callers expecting those must look at m_returnCode.
    if (m_returnCode != TWRC_SUCCESS)
        m_entry(&m_application, destination, DG_CONTROL, DAT_STATUS, MSG_GET, &m_status);
    return m_returnCode == TWRC_SUCCESS;
}

bool CTwainHelper::SelectSourceByName(const std::string& name) {
    m_source = {};
    m_sourceFound = false;
    TW_IDENTITY candidate{};
    // The walk continues to the end of the list even after a match; the first match is kept.
    for (bool more = CallSourceManager(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETFIRST, &candidate); more;
         more = CallSourceManager(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETNEXT, &candidate))
        if (!m_sourceFound && strcasecmp(candidate.ProductName, name.c_str()) == 0) {
            m_source = candidate;
            m_sourceFound = true;
        }
    return m_sourceFound;
}

bool CTwainHelper::OpenSource() {
    if (m_managerOpen && m_sourceFound && !m_sourceOpen)
        m_sourceOpen = CallSourceManager(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &m_source);
    return m_sourceOpen;
}

bool CTwainHelper::EnableSource(bool showUserInterface) {
    // An enabled source is stopped first, so each call starts a new cycle with no transfers
    // pending from the old one.
    if (m_sourceEnabled)
        DisableSource();
    if (!m_sourceOpen)
        return false;
    TW_USERINTERFACE ui{TW_BOOL(showUserInterface), 0, m_parent};
    m_userInterfaceShown = true;
    m_sourceEnabled = CallSourceManager(&m_source, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui);
    // The source reports through ModalUI whether its window is modal; a failed enable counts as
    // modal.
    m_modal = m_sourceEnabled ? ui.ModalUI != 0 : true;
    return m_sourceEnabled;
}

void CTwainHelper::DisableSource() {
    if (!m_sourceEnabled)
        return;
    // A source can be disabled only when no transfer is pending, so the remaining images are
    // discarded first.
    ResetPendingTransfers();
    TW_USERINTERFACE ui{0, 0, m_parent};
    CallSourceManager(&m_source, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    m_sourceEnabled = false;
}

bool CTwainHelper::GetCapability(TW_UINT16 capability, TW_UINT32& value, bool current) {
    if (!m_sourceOpen)
        return false;
    // The source chooses the container type, which is why the answer's ConType is checked before
    // the block is interpreted. On a mismatch the caller's value stays untouched.
    TW_CAPABILITY request{capability, TWON_DONTCARE16, nullptr};
    if (!CallSourceManager(&m_source, DG_CONTROL, DAT_CAPABILITY, current ? MSG_GETCURRENT : MSG_GET,
                           &request))
        return false;
    return ReadContainer(request.hContainer, [&](const BYTE* bytes, size_t size) {
        if (request.ConType != TWON_ONEVALUE || size < sizeof(TW_ONEVALUE))
            return false;
        TW_ONEVALUE one;
        std::memcpy(&one, bytes, sizeof one);
        value = one.Item;
        return true;
    });
}

bool CTwainHelper::GetFixedEnumeration(TW_UINT16 capability, std::vector<double>& values) {
    if (!m_sourceOpen)
        return false;
    TW_CAPABILITY request{capability, TWON_DONTCARE16, nullptr};
    if (!CallSourceManager(&m_source, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &request))
        return false;
    return ReadContainer(request.hContainer, [&](const BYTE* bytes, size_t size) {
        TW_ENUMERATION header;
        if (request.ConType != TWON_ENUMERATION || size < sizeof header)
            return false;
        std::memcpy(&header, bytes, sizeof header);
        // The item count is the source's word: only the items the block holds are read.
        if (header.ItemType != TWTY_FIX32 || header.NumItems > (size - sizeof header) / sizeof(TW_FIX32))
            return false;
        for (TW_UINT32 i = 0; i < header.NumItems; ++i) {
            TW_FIX32 item;
            std::memcpy(&item, bytes + sizeof header + i * sizeof item, sizeof item);
            // Items are appended; what the caller's vector held before remains.
            values.push_back(TwainFix32ToDouble(item));
        }
        return true;
    });
}

bool CTwainHelper::SetCapability(TW_UINT16 capability, TW_UINT32 value, TW_UINT16 itemType) {
    if (!m_sourceOpen)
        return false;
    TW_CAPABILITY request{capability, TWON_ONEVALUE, GlobalAlloc(GHND, sizeof(TW_ONEVALUE))};
    const TW_ONEVALUE one{itemType, value};
    std::memcpy(GlobalLock(request.hContainer), &one, sizeof one);
    GlobalUnlock(request.hContainer);
    const bool set = CallSourceManager(&m_source, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &request);
    // The container remains the application's after MSG_SET, whether or not the source accepted
    // it.
    GlobalFree(request.hContainer);
    return set;
}

bool CTwainHelper::SetTransferCount(TW_INT16 count) {
    // The inner cast keeps a count of -1 to 16 bits: the item becomes 0x0000FFFF.
    if (SetCapability(CAP_XFERCOUNT, TW_UINT32(TW_UINT16(count)), TWTY_INT16)) {
        m_transferCount = count;
        return true;
    }
    TW_UINT32 current = 0;
    // TWRC_CHECKSTATUS means the source adjusted the request; its own count is read back, set and
    // recorded. The code must be tested first, because GetCapability overwrites m_returnCode.
    if (m_returnCode == TWRC_CHECKSTATUS && GetCapability(CAP_XFERCOUNT, current) &&
        SetCapability(CAP_XFERCOUNT, current & 0xFFFF, TWTY_UINT16)) {
        m_transferCount = LONG(current & 0xFFFF);
        return true;
    }
    return false;
}

bool CTwainHelper::ResetImageLayout() {
    TW_IMAGELAYOUT layout{};
    return m_sourceOpen && CallSourceManager(&m_source, DG_IMAGE, DAT_IMAGELAYOUT, MSG_RESET, &layout);
}

bool CTwainHelper::ProcessMessage(const MSG& message) {
    if (!m_sourceEnabled)
        return false;
    TW_EVENT event{&message, MSG_NULL};
    CallSourceManager(&m_source, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
    // The bool result is no use here: an event that belongs to the source answers TWRC_DSEVENT,
    // which is not TWRC_SUCCESS.
    if (m_returnCode == TWRC_NOTDSEVENT)
        return false;
    switch (event.TWMessage) {
    case MSG_XFERREADY:
        RunTransfers();
        break;
    case MSG_CLOSEDSREQ:
    case MSG_CLOSEDSOK:
        DisableSource();
        // Live mode starts the next cycle here without the source's window. StopContinuous only
        // clears m_acquisition, so live mode really ends at the next close request, and
        // IsContinuous stays true until then.
        if (m_closeRequestMode == 1 && m_acquisition != 0) {
            EnableSource(false);
            break;
        }
        m_closeRequestMode = 0;
        m_idle = true;
        m_userInterfaceShown = false;
        // Called last, so an override already finds the helper idle and the source disabled.
        CloseSource();
        break;
    default:
        break;
    }
    return true;
}

bool CTwainHelper::StartContinuous() {
    if (!EnableSource(false))
        return false;
    // Set only after the source was enabled, so a failed start leaves the live-mode state as it
    // was.
    m_acquisition = -1;
    m_idle = false;
    m_closeRequestMode = 1;
    return true;
}

HGLOBAL CTwainHelper::TakeLastImage() {
    std::lock_guard lock(m_imageLock);
    // Ownership passes to the caller, who frees the bitmap; a second call gets null until another
    // transfer finishes.
    return std::exchange(m_lastImage, nullptr);
}

void CTwainHelper::ResetPendingTransfers() {
    TW_PENDINGXFERS pending{0, 0};
    CallSourceManager(&m_source, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
}

// Handles each pending image in turn: information, decision, transfer, then MSG_ENDXFER, whose
// count tells whether more follow. A skipped image goes straight to MSG_ENDXFER, which drops it.
// Leaving the loop by break discards everything still pending.
void CTwainHelper::RunTransfers() {
    for (;;) {
        if (!CallSourceManager(&m_source, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &m_imageInfo))
            break;
        const ETransfer decision = OnImageInfo(m_imageInfo);
        if (decision == kStop)
            break;
        bool transferred = false;
        if (decision == kTake) {
            HGLOBAL image = nullptr;
            CallSourceManager(&m_source, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &image);
            if (m_returnCode == TWRC_FAILURE) {
                ResetPendingTransfers();
                return;
            }
            // Other answers, such as a cancelled transfer, deliver no image to keep; a handle
            // received with them is freed.
            transferred = m_returnCode == TWRC_XFERDONE;
            if (transferred) {
                std::lock_guard lock(m_imageLock);
                // A bitmap nobody took is freed when the next one replaces it.
                GlobalFree(std::exchange(m_lastImage, image));
            } else {
                GlobalFree(image);
            }
        }
        TW_PENDINGXFERS pending{0, 0};
        CallSourceManager(&m_source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        // Only a finished transfer uses up the suppression; skipped or cancelled images leave it
        // set for the next one.
        if (transferred)
            OnImageTransferred(!std::exchange(m_suppressNotification, false));
        if (pending.Count == 0)
            return;
    }
    ResetPendingTransfers();
}
