// The TWAIN source manager with simulated sources: cameras that deliver 8-bit grey images by native
// transfer, keep the capability values set on them, and post their events to the parent window. A
// source enabled without its user interface offers one image and then asks to be closed; with its
// user interface it waits for the user (the test face).

#include "platform/DibHeader.h"
#include "platform/gui_queue/WindowMessages.h"
#include "platform/plugins/TwainInterface.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <strings.h>
#include <vector>

// Calls enter through DSM_Entry, which takes the manager's lock and routes by destination: without
// one to ManagerCall, otherwise to SourceCall for the source with that id. An application opens
// the manager, opens a source by name, enables it, fetches the pending image, ends the transfer
// and disables the source. An event travels in two halves: its code is queued in the source, while
// the window message posted to the parent carries just the source's id. The application hands that
// message back with MSG_PROCESSEVENT to learn the code. The TwainSim functions set up and inspect
// the same shared manager under the same lock.
#define TWAIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct SValue {
    TW_UINT16 type;
    TW_UINT32 value;
};

struct SSource {
    TW_IDENTITY identity{};
    TW_INT32 width = 0;
    TW_INT32 height = 0;
    // Current values by capability, set by the application or by TwainSimSetValue; closing the
    // source keeps them.
    std::map<TW_UINT16, SValue> values;
    // The item type and the items offered, by capability.
    std::map<TW_UINT16, std::pair<TW_UINT16, std::vector<TW_UINT32>>> enumerations;
    bool open = false;
    bool enabled = false;
    bool showUI = false;
    // Images ready for transfer, 0 or 1 here; image info and transfers are refused at 0.
    TW_UINT16 pending = 0;
    // Event codes not yet fetched, oldest first; one window message is posted for each.
    std::deque<TW_UINT16> events;
    // Counts the images built so far and shifts their grey values; closing the source does not
    // reset it.
    int frame = 0;
};

struct SManager {
    // Held for the whole of each exported call; being recursive, it lets a thread that already
    // holds it call in again.
    std::recursive_mutex lock;
    bool open = false;
    HWND parent{};
    std::vector<SSource> sources;
    // Index of the source the next MSG_GETNEXT returns.
    size_t next = 0;
    TW_UINT16 condition = TWCC_SUCCESS;
};

SManager& Manager() {
    static SManager manager;
    return manager;
}

// The pointer leads into the vector, so it holds only until a source is added or the list is
// cleared; use it under the lock that was held to get it.
SSource* SourceOf(SManager& manager, TW_UINT32 id) {
    for (SSource& source : manager.sources)
        if (source.identity.Id == id)
            return &source;
    return nullptr;
}

TW_UINT16 Fail(SManager& manager, TW_UINT16 condition) {
    manager.condition = condition;
    return TWRC_FAILURE;
}

// Queues the code before posting, so that it is already there when the parent handles the message.
void Post(SManager& manager, SSource& source, TW_UINT16 event) {
    source.events.push_back(event);
    platform::PostMessage(manager.parent, MSG{kTwainSourceMessage, source.identity.Id, 0});
}

// Returns a zeroed, unlocked block starting with the record; the extra bytes behind it are for the
// caller to fill. Nothing here frees the block, it is handed on to the application.
template <class Record> HGLOBAL NewContainer(const Record& record, size_t extra = 0) {
    HGLOBAL block = GlobalAlloc(GHND, sizeof(Record) + extra);
    std::memcpy(GlobalLock(block), &record, sizeof(Record));
    GlobalUnlock(block);
    return block;
}

// Builds a packed bitmap in one block: header, colour table, pixels. With a row size of 12 and a
// height of 4 the pixels take 48 bytes and the block 40 + 1024 + 48 = 1112.
HGLOBAL NewBitmap(SSource& source) {
    const DWORD rowSize = DibRowSize(source.width, 8);
    const DWORD tableSize = 256 * sizeof(RGBQUAD);
    const DWORD imageSize = rowSize * DWORD(source.height);
    HGLOBAL block = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + tableSize + imageSize);
    auto* bytes = static_cast<BYTE*>(GlobalLock(block));
    const BITMAPINFOHEADER header{40, source.width, source.height, 1, 8, BI_RGB, imageSize, 0, 0, 0, 0};
    std::memcpy(bytes, &header, sizeof header);
    BYTE* pixels = bytes + sizeof header + tableSize;
    // Bottom-up rows: the first row stored is the image's last. A pixel's value counts along the image
    // from the frame number.
    for (TW_INT32 y = 0; y < source.height; ++y)
        for (TW_INT32 x = 0; x < source.width; ++x)
            pixels[size_t(source.height - 1 - y) * rowSize + size_t(x)] =
                BYTE(source.frame + y * source.width + x);
    // The next image starts one grey step higher, so successive images differ. Values wrap at 256:
    // in frame 1 of a 100 pixel wide image, x 56 in row 2 gives 1 + 200 + 56 = 257, stored as 1.
    ++source.frame;
    GlobalUnlock(block);
    return block;
}

// What data points to depends on dat: a window handle, a status or an identity. Opening and
// closing come before the check for an open manager because they must work while it is closed.
TW_UINT16 ManagerCall(SManager& manager, TW_UINT16 dat, TW_UINT16 msg, void* data) {
    if (dat == DAT_PARENT && msg == MSG_OPENDSM) {
        manager.open = true;
        manager.parent = *static_cast<HWND*>(data);
        return TWRC_SUCCESS;
    }
    if (dat == DAT_PARENT && msg == MSG_CLOSEDSM) {
        manager.open = false;
        return TWRC_SUCCESS;
    }
    if (dat == DAT_STATUS && msg == MSG_GET) {
        *static_cast<TW_STATUS*>(data) = {manager.condition, 0};
        return TWRC_SUCCESS;
    }
    if (!manager.open)
        return Fail(manager, TWCC_SEQERROR);
    auto* identity = static_cast<TW_IDENTITY*>(data);
    // MSG_GETFIRST rewinds and then shares the path of MSG_GETNEXT. With two sources the calls
    // give the first, the second, then TWRC_ENDOFLIST; an empty list gives that at once.
    if (dat == DAT_IDENTITY && (msg == MSG_GETFIRST || msg == MSG_GETNEXT)) {
        if (msg == MSG_GETFIRST)
            manager.next = 0;
        if (manager.next >= manager.sources.size())
            return TWRC_ENDOFLIST;
        *identity = manager.sources[manager.next++].identity;
        return TWRC_SUCCESS;
    }
    // Finds the source by product name, ignoring case; the first match wins and the id passed in
    // is not looked at. The identity is overwritten with the source's own, which gives the caller
    // the id that later calls need as their destination.
    if (dat == DAT_IDENTITY && msg == MSG_OPENDS) {
        for (SSource& source : manager.sources)
            if (strcasecmp(source.identity.ProductName, identity->ProductName) == 0) {
                source.open = true;
                *identity = source.identity;
                return TWRC_SUCCESS;
            }
        return Fail(manager, TWCC_NODS);
    }
    if (dat == DAT_IDENTITY && msg == MSG_CLOSEDS) {
        SSource* source = SourceOf(manager, identity->Id);
        if (!source || !source->open)
            return Fail(manager, TWCC_SEQERROR);
        // Closing also ends an enabled state and drops the pending image and unread events, so a
        // reopened source starts idle.
        source->open = source->enabled = false;
        source->pending = 0;
        source->events.clear();
        return TWRC_SUCCESS;
    }
    return Fail(manager, TWCC_BUMMER);
}

// MSG_SET stores a value; any other message is answered as a read, and only MSG_GET can return an
// enumeration.
TW_UINT16 CapabilityCall(SManager& manager, SSource& source, TW_UINT16 msg, TW_CAPABILITY& capability) {
    if (msg == MSG_SET) {
        if (source.enabled)
            return Fail(manager, TWCC_SEQERROR);
        // The container stays the caller's: it is only locked for reading, and unlocked on both
        // ways out.
        const auto* one = static_cast<const TW_ONEVALUE*>(GlobalLock(capability.hContainer));
        if (!one || capability.ConType != TWON_ONEVALUE) {
            GlobalUnlock(capability.hContainer);
            return Fail(manager, TWCC_BUMMER);
        }
        // Taken as given: a capability without an earlier value gets an entry, and the value is
        // not compared with the enumeration.
        source.values[capability.Cap] = {one->ItemType, one->Item};
        GlobalUnlock(capability.hContainer);
        return TWRC_SUCCESS;
    }
    const auto listed = source.enumerations.find(capability.Cap);
    // An enumeration goes before the single value; for a listed capability the current value is
    // read with another message, such as MSG_GETCURRENT.
    if (msg == MSG_GET && listed != source.enumerations.end()) {
        const auto& [type, items] = listed->second;
        // Current and default index are both 0, the first item. Each item takes 32 bits whatever
        // its type, so three items add 12 bytes behind the header.
        const TW_ENUMERATION header{type, TW_UINT32(items.size()), 0, 0};
        capability.ConType = TWON_ENUMERATION;
        capability.hContainer = NewContainer(header, items.size() * sizeof(TW_UINT32));
        auto* bytes = static_cast<BYTE*>(GlobalLock(capability.hContainer));
        std::memcpy(bytes + sizeof header, items.data(), items.size() * sizeof(TW_UINT32));
        GlobalUnlock(capability.hContainer);
        return TWRC_SUCCESS;
    }
    const auto found = source.values.find(capability.Cap);
    if (found == source.values.end())
        return Fail(manager, TWCC_CAPUNSUPPORTED);
    capability.ConType = TWON_ONEVALUE;
    capability.hContainer = NewContainer(TW_ONEVALUE{found->second.type, found->second.value});
    return TWRC_SUCCESS;
}

// Handles the calls addressed to one source; a combination not matched below ends in TWCC_BUMMER.
TW_UINT16 SourceCall(SManager& manager, SSource& source, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg,
                     void* data) {
    if (!source.open)
        return Fail(manager, TWCC_SEQERROR);
    if (group == DG_CONTROL && dat == DAT_CAPABILITY)
        return CapabilityCall(manager, source, msg, *static_cast<TW_CAPABILITY*>(data));
    if (group == DG_CONTROL && dat == DAT_USERINTERFACE && msg == MSG_ENABLEDS) {
        auto* ui = static_cast<TW_USERINTERFACE*>(data);
        source.enabled = true;
        source.showUI = ui->ShowUI != 0;
        ui->ModalUI = 0;
        // Without a user interface the image is ready at once, and pending is set before the event
        // that announces it. With one, nothing happens until TwainSimUserAction.
        if (!source.showUI) {
            source.pending = 1;
            Post(manager, source, MSG_XFERREADY);
        }
        return TWRC_SUCCESS;
    }
    if (group == DG_CONTROL && dat == DAT_USERINTERFACE && msg == MSG_DISABLEDS) {
        source.enabled = false;
        // Messages already posted may still arrive after this; with the source disabled they are
        // answered with TWRC_NOTDSEVENT.
        source.events.clear();
        return TWRC_SUCCESS;
    }
    // Each message that belongs to this source takes one code off the queue. TWMessage is set to
    // MSG_NULL first, so the caller finds no event in it when the message is not the source's.
    if (group == DG_CONTROL && dat == DAT_EVENT && msg == MSG_PROCESSEVENT) {
        auto* event = static_cast<TW_EVENT*>(data);
        event->TWMessage = MSG_NULL;
        const MSG& message = *event->pEvent;
        if (!source.enabled || message.message != kTwainSourceMessage ||
            message.wParam != source.identity.Id || source.events.empty())
            return TWRC_NOTDSEVENT;
        event->TWMessage = source.events.front();
        source.events.pop_front();
        return TWRC_DSEVENT;
    }
    if (group == DG_IMAGE && dat == DAT_IMAGEINFO && msg == MSG_GET) {
        if (source.pending == 0)
            return Fail(manager, TWCC_SEQERROR);
        TW_IMAGEINFO info{};
        info.ImageWidth = source.width;
        info.ImageLength = source.height;
        info.SamplesPerPixel = 1;
        info.BitsPerSample[0] = 8;
        info.BitsPerPixel = 8;
        info.PixelType = TWPT_GRAY;
        *static_cast<TW_IMAGEINFO*>(data) = info;
        return TWRC_SUCCESS;
    }
    // The new block goes to the caller. The pending count stays as it is until MSG_ENDXFER, so a
    // second request before that builds a further frame.
    if (group == DG_IMAGE && dat == DAT_IMAGENATIVEXFER && msg == MSG_GET) {
        if (source.pending == 0)
            return Fail(manager, TWCC_SEQERROR);
        *static_cast<HGLOBAL*>(data) = NewBitmap(source);
        return TWRC_XFERDONE;
    }
    if (group == DG_CONTROL && dat == DAT_PENDINGXFERS && (msg == MSG_ENDXFER || msg == MSG_RESET)) {
        // MSG_ENDXFER counts down by one but not below 0; MSG_RESET drops what is left. With 1
        // pending either gives 0.
        source.pending = msg == MSG_ENDXFER && source.pending > 0 ? source.pending - 1 : 0;
        static_cast<TW_PENDINGXFERS*>(data)->Count = source.pending;
        // With its user interface shown, the source stays enabled and quiet so that the user can
        // scan again.
        if (source.pending == 0 && source.enabled && !source.showUI)
            Post(manager, source, MSG_CLOSEDSREQ);
        return TWRC_SUCCESS;
    }
    // Accepted without effect, as no layout is kept.
    if (group == DG_IMAGE && dat == DAT_IMAGELAYOUT && msg == MSG_RESET)
        return TWRC_SUCCESS;
    return Fail(manager, TWCC_BUMMER);
}

} // namespace

// A destination selects the source by its id alone; an unknown id, or a manager not open, gives
// TWCC_NODS.
TWAIN_EXPORT TW_UINT16 DSM_Entry(TW_IDENTITY* origin, TW_IDENTITY* dest, TW_UINT32 group, TW_UINT16 dat,
                                 TW_UINT16 msg, void* data) {
    SManager& manager = Manager();
    std::lock_guard lock(manager.lock);
    if (!origin)
        return Fail(manager, TWCC_BUMMER);
    manager.condition = TWCC_SUCCESS;
    if (!dest)
        return ManagerCall(manager, dat, msg, data);
    SSource* source = SourceOf(manager, dest->Id);
    if (!manager.open || !source)
        return Fail(manager, TWCC_NODS);
    return SourceCall(manager, *source, group, dat, msg, data);
}

// Forgets the sources with their values; ids handed out before become invalid, and the next source
// added gets 1 again.
TWAIN_EXPORT void TwainSimReset() {
    SManager& manager = Manager();
    std::lock_guard lock(manager.lock);
    manager.open = false;
    manager.parent = {};
    manager.sources.clear();
    manager.next = 0;
}

TWAIN_EXPORT TW_UINT32 TwainSimAddSource(const char* productName, TW_INT32 width, TW_INT32 height) {
    SManager& manager = Manager();
    std::lock_guard lock(manager.lock);
    SSource source;
    // Ids count from 1 and stay unique because sources are only removed all together.
    source.identity.Id = TW_UINT32(manager.sources.size() + 1);
    // Copies at most one byte less than the field, whose last byte is already zero, so a longer
    // name is cut but still terminated.
    std::strncpy(source.identity.ProductName, productName, sizeof source.identity.ProductName - 1);
    source.width = width;
    source.height = height;
    manager.sources.push_back(source);
    return source.identity.Id;
}

// Sets a value even while the source is enabled, unlike MSG_SET; an unknown id is ignored.
TWAIN_EXPORT void TwainSimSetValue(TW_UINT32 id, TW_UINT16 cap, TW_UINT16 type, TW_UINT32 value) {
    SManager& manager = Manager();
    std::lock_guard lock(manager.lock);
    if (SSource* source = SourceOf(manager, id))
        source->values[cap] = {type, value};
}

TWAIN_EXPORT int TwainSimGetValue(TW_UINT32 id, TW_UINT16 cap, TW_UINT32* value) {
    SManager& manager = Manager();
    std::lock_guard lock(manager.lock);
    SSource* source = SourceOf(manager, id);
    // Tests with count first, as indexing the map would add an entry for a missing capability. On
    // 0 the caller's value is left untouched.
    if (!source || !source->values.count(cap))
        return 0;
    *value = source->values[cap].value;
    return 1;
}

// Copies the items, so the caller's array may go afterwards; an earlier list for the capability is
// replaced.
TWAIN_EXPORT void TwainSimSetEnumeration(TW_UINT32 id, TW_UINT16 cap, TW_UINT16 type, const TW_UINT32* values,
                                         TW_UINT32 count) {
    SManager& manager = Manager();
    std::lock_guard lock(manager.lock);
    if (SSource* source = SourceOf(manager, id))
        source->enumerations[cap] = {type, std::vector<TW_UINT32>(values, values + count)};
}

// Gives 0 for an unknown or closed source, 1 for open, 2 for enabled without the user interface
// and 3 for enabled with it.
TWAIN_EXPORT int TwainSimState(TW_UINT32 id) {
    SManager& manager = Manager();
    std::lock_guard lock(manager.lock);
    const SSource* source = SourceOf(manager, id);
    if (!source || !source->open)
        return 0;
    return source->enabled ? (source->showUI ? 3 : 2) : 1;
}

// Plays the user at the source's window: a nonzero scan offers an image, 0 asks to be closed. It
// does nothing unless the source is enabled.
TWAIN_EXPORT void TwainSimUserAction(TW_UINT32 id, int scan) {
    SManager& manager = Manager();
    std::lock_guard lock(manager.lock);
    SSource* source = SourceOf(manager, id);
    if (!source || !source->enabled)
        return;
    // Set to 1, not added to: two scans before a transfer post two events but offer one image.
    if (scan)
        source->pending = 1;
    Post(manager, *source, scan ? MSG_XFERREADY : MSG_CLOSEDSREQ);
}
