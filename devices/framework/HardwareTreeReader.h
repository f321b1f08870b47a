#pragma once
// Reads device trees from outside input (the hardware-tree file, clipboard data) and owns every device
// it created until the tree is handed over, so that damaged input can fail at any byte without a leak,
// a double owner or a half-read tree reaching the container.

#include "devices/framework/DeviceTree.h"
#include "platform/classlib/ArchiveStream.h"

#include <memory>
#include <optional>
#include <vector>

class CHardwareTreeReader {
public:
    // Reads through an archive of its own over the stream.
    explicit CHardwareTreeReader(platform::ArchiveStream& source);
    // Reads through the caller's archive, which must be loading. Without the slot watch, a damaged
    // archive that puts a new tree node where a device belongs and then breaks off inside the holder
    // loses that node; the stream readers refuse it at once.
    explicit CHardwareTreeReader(CArchive& archive);
    CHardwareTreeReader(const CHardwareTreeReader&) = delete;
    CHardwareTreeReader& operator=(const CHardwareTreeReader&) = delete;
    // Deletes whatever was read and not handed over.
    ~CHardwareTreeReader();

    CArchive& GetArchive() { return m_archive; }
    // A tree stored as an object (the file), or null for a null reference.
    std::unique_ptr<CDeviceTree> ReadTreeObject();
    // A tree's fields stored directly (clipboard data).
    std::unique_ptr<CDeviceTree> ReadTreeFields();

private:
    // Ends a device as its owner must (CDevice::Delete), anything else by deletion.
    struct ObjectDeleter {
        void operator()(CObject* object) const;
    };

    // Watches the reads that follow a completed tree node: a node read as a child is followed by a
    // class tag (2 bytes), a node read where a device belongs by the holder's flag word (4 bytes).
    // The latter has no owner and would be lost if the holder failed, so it is refused right there.
    class NodeSlotWatch final : public platform::ArchiveStream {
    public:
        explicit NodeSlotWatch(platform::ArchiveStream& source) : m_source(source) {}
        void Watch(CLObTreeNode* node) { m_completed = node; }
        size_t Read(void* data, size_t size) override;
        bool Write(const void*, size_t) override { return false; }
        bool Flush() override { return true; }

    private:
        platform::ArchiveStream& m_source;
        CLObTreeNode* m_completed = nullptr;
    };

    void OnObjectLoaded(CObject* object);
    void CheckCompletedNode(CLObTreeNode* node);
    // Every device in exactly one node; devices read but placed in no node are deleted.
    std::unique_ptr<CDeviceTree> HandOver(std::unique_ptr<CDeviceTree> tree);

    std::optional<NodeSlotWatch> m_watch;
    std::optional<CArchive> m_ownArchive;
    CArchive& m_archive;
    // Devices and trees read so far; tree nodes belong to their parents instead.
    std::vector<std::unique_ptr<CObject, ObjectDeleter>> m_owned;
};
