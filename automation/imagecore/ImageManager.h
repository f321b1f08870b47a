#pragma once
// The process-wide registry behind image handles: floating applications, analysis tools and automation
// wrappers hand images to each other by small numbers instead of pointers. A handle is registered under
// a name, bound to an image (holding a reference to the image's stored data), looked up, unbound and
// removed. An image about to leave its experiment is forgotten, so a stale handle yields null rather than
// a dangling pointer. Jobs call it from the job thread: one lock guards both maps.

#include "foundation/LSubscriber.h"
#include "foundation/LValidObject.h"
#include "imagemodel/VeskReleasing.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"
#include "store/client/VeskImage.h"

#include <map>
#include <mutex>

class CNDMultiDimImage;

// Handles 1, 2, 3 ... in a 32-bit count that skips 0 when it wraps.
class CImageHandleCounter {
public:
    explicit CImageHandleCounter(DWORD last = 0) : m_last(last) {}
    LONG Next();

private:
    DWORD m_last;
};

class CApp_ImageManager : public CLSubscriber {
public:
    // Handle 0 names no image: it is never registered, bound or found.
    static constexpr LONG kNoHandle = 0;

    // The shell creates the one manager at start-up and destroys it at exit; null outside that time.
    static CApp_ImageManager* GetInstance();
    static bool CreateInstance();
    static void DestroyInstance();

    CApp_ImageManager();
    // Lets go of every data reference.
    ~CApp_ImageManager() override;

    LONG RegisterImage(const CString& name);
    bool IsRegistered(LONG handle) const;
    // Binds the handle to the image (an invalid image counts as none), replacing an earlier binding;
    // creates the entry also for no image. The two further arguments are not read.
    void SetImage(LONG handle, CNDMultiDimImage* image, LONG = 0, LONG = 0);
    CNDMultiDimImage* GetImage(LONG handle) const;
    // Unbinds and unregisters the handle.
    void RemoveImage(LONG handle);

    // TM_DOCUMENT_Image_WILL_BE_REMOVED: every entry of that image keeps its handle and data reference but
    // no longer names the image.
    void OnMessage(CLSubscriptive* message) override;

    // Counts on from the given last handle: for tests of the wrap.
    void SetLastHandle(DWORD last);

private:
    struct SEntry {
        CNDMultiDimImage* image = nullptr;
        VeskHeld<KetraVessamo::CVeskImage> data;
    };

    mutable std::mutex m_lock;
    std::map<LONG, SEntry> m_entries;
    std::map<LONG, CString> m_names;
    CImageHandleCounter m_counter;
};

// One handle an application owns.
struct SImageHandle {
    explicit SImageHandle(LONG handle) : m_handle(handle) {}
    // Null without a manager or binding.
    CNDMultiDimImage* GetImage() const;

    LONG m_handle;
};
