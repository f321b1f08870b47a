#pragma once
// The TWAIN side of a camera driver: loads the source manager from the plug-in folder, identifies the
// application, opens a source by product name, gets and sets its capabilities, enables it, feeds it the
// owner window's messages, runs its native image transfers and keeps the last bitmap. All calls into
// the manager are serialised; the last bitmap is replaced and taken under a lock of its own.

#include "platform/GlobalMemory.h"
#include "platform/PluginLibrary.h"
#include "platform/plugins/TwainInterface.h"
#include "platform/wintypes.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Whole part in the low 16 bits, the fraction / 65536 in the high ones; the reverse rounds half away
// from zero.
double TwainFix32ToDouble(TW_FIX32 value);
TW_FIX32 DoubleToTwainFix32(double value);
TW_UINT32 TwainFix32ToWord(TW_FIX32 value);
TW_FIX32 TwainWordToFix32(TW_UINT32 word);
// The bytes of one item of a TWAIN item type.
size_t TwainItemSize(int itemType);

class CTwainHelper {
public:
    // What OnImageInfo decides for a pending image.
    enum ETransfer { kTake = 0, kSkip = 1, kStop = 2 };

    explicit CTwainHelper(HWND parent = {});
    virtual ~CTwainHelper();
    CTwainHelper(const CTwainHelper&) = delete;
    CTwainHelper& operator=(const CTwainHelper&) = delete;

    // Loads the manager ("TWAIN_32" of the plug-in folder) and opens it for the window; false for a
    // null window or when the library is not there.
    bool LoadSourceManager(HWND window);
    void UnloadSourceManager();
    // Closes the source (disabled first) and the manager.
    void CloseSourceManager();
    bool IsSourceManagerOpen() const { return m_managerOpen; }
    virtual void InitIdentity();
    // Walks the manager's sources for one whose product name equals the name, ignoring case.
    virtual bool SelectSourceByName(const std::string& name);
    // Opens the selected source; whether it is open.
    virtual bool OpenSource();
    bool IsSourceOpen() const { return m_sourceOpen; }
    bool IsSourceEnabled() const { return m_sourceEnabled; }
    bool EnableSource(bool showUserInterface);
    virtual void DisableSource();
    // Called when the source asks to end an acquisition cycle outside live mode, after it has been
    // disabled.
    virtual void CloseSource() {}

    // The 32-bit item of the capability's one-value (current: its current value).
    bool GetCapability(TW_UINT16 capability, TW_UINT32& value, bool current = true);
    // The fixed-point items of the capability's enumeration; false for any other answer.
    bool GetFixedEnumeration(TW_UINT16 capability, std::vector<double>& values);
    bool SetCapability(TW_UINT16 capability, TW_UINT32 value, TW_UINT16 itemType);
    bool SetTransferCount(TW_INT16 count);
    // Resets the source's image layout to its full frame.
    bool ResetImageLayout();

    // Hands a window message to the enabled source; false when it is not the source's.
    bool ProcessMessage(const MSG& message);
    // Live mode: the source is enabled again after each cycle until StopContinuous.
    bool StartContinuous();
    void StopContinuous() { m_acquisition = 0; }
    bool IsContinuous() const { return m_closeRequestMode == 1; }
    // False while live mode runs.
    bool IsIdle() const { return m_idle; }

    // The next finished transfer announces nothing.
    void SuppressNextNotification() { m_suppressNotification = true; }
    // Information of the last transfer.
    const TW_IMAGEINFO& GetImageInfo() const { return m_imageInfo; }
    // Hands over the last bitmap under the image lock; null when there is none.
    HGLOBAL TakeLastImage();
    TW_UINT16 GetLastReturnCode() const { return m_returnCode; }

protected:
    bool CallSourceManager(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg,
                           void* data);
    // Decides about a pending image; takes it by default.
    virtual ETransfer OnImageInfo(const TW_IMAGEINFO&) { return kTake; }
    // A transfer ended; announce is false for the one transfer after SuppressNextNotification. The
    // driver publishes its new-image message when told to announce.
    virtual void OnImageTransferred(bool /*announce*/) {}

private:
    void RunTransfers();
    void ResetPendingTransfers();

    std::unique_ptr<platform::PluginLibrary> m_library;
    DSM_EntryFunction m_entry = nullptr;
    TW_IDENTITY m_application{};
    TW_IDENTITY m_source{};
    TW_STATUS m_status{};
    TW_UINT16 m_returnCode = TWRC_SUCCESS;
    HWND m_parent;
    bool m_sourceFound = false;
    bool m_managerOpen = false;
    bool m_sourceOpen = false;
    bool m_sourceEnabled = false;
    bool m_modal = true;
    TW_IMAGEINFO m_imageInfo{};
    BYTE m_closeRequestMode = 0;
    bool m_idle = true;
    LONG m_acquisition = 0;
    bool m_suppressNotification = false;
    LONG m_transferCount = -1;
    bool m_userInterfaceShown = false;
    HGLOBAL m_lastImage = nullptr;
    std::mutex m_imageLock;
    std::recursive_mutex m_managerLock;
};
