#include "devices/framework/HardwareTreeReader.h"

#include "devices/framework/Device.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "foundation/LMessageManager.h"

#include <algorithm>
#include <set>
#include <utility>

void CHardwareTreeReader::ObjectDeleter::operator()(CObject* object) const {
    if (auto* device = dynamic_cast<CDevice*>(object))
        CDevice::Delete(device);
    else
        delete object;
}

size_t CHardwareTreeReader::NodeSlotWatch::Read(void* data, size_t size) {
    if (CLObTreeNode* completed = std::exchange(m_completed, nullptr); completed && size == sizeof(LONG)) {
        delete completed;
        throw CArchiveException(CArchiveException::badClass, "tree node where a device belongs");
    }
    return m_source.Read(data, size);
}

CHardwareTreeReader::CHardwareTreeReader(platform::ArchiveStream& source)
    : m_watch(std::in_place, source), m_ownArchive(std::in_place, *m_watch, CArchive::load),
      m_archive(*m_ownArchive) {
    m_archive.SetObjectLoadedHandler([this](CObject* object) { OnObjectLoaded(object); });
}

CHardwareTreeReader::CHardwareTreeReader(CArchive& archive) : m_archive(archive) {
    m_archive.SetObjectLoadedHandler([this](CObject* object) { OnObjectLoaded(object); });
}

CHardwareTreeReader::~CHardwareTreeReader() {
    m_archive.SetObjectLoadedHandler({});
}

void CHardwareTreeReader::OnObjectLoaded(CObject* object) {
    if (m_watch)
        m_watch->Watch(nullptr);
    if (auto* node = dynamic_cast<CLObTreeNode*>(object)) {
        CheckCompletedNode(node);
        return;
    }
    if (dynamic_cast<CLObTree*>(object) || dynamic_cast<CDevice*>(object))
        m_owned.emplace_back(object);
    // Anything else is a field of the device that read it and belongs to that device.
}

// Runs the moment a node is complete, before its parent takes it: a node holding anything but a
// device is refused, and deleted here since nobody owns it yet. What it holds is left alone: a node
// read there new was refused by the slot watch already, anything else belongs to its owner.
void CHardwareTreeReader::CheckCompletedNode(CLObTreeNode* node) {
    CObject* held = node->GetObject();
    if (!held || dynamic_cast<CDevice*>(held)) {
        if (m_watch)
            m_watch->Watch(node);
        return;
    }
    const CArchiveException refusal(CArchiveException::badClass,
                                    std::string("tree node holding a ") +
                                        held->GetRuntimeClass()->m_lpszClassName);
    delete node;
    throw refusal;
}

std::unique_ptr<CDeviceTree> CHardwareTreeReader::ReadTreeObject() {
    CDeviceTree* tree;
    m_archive >> tree;
    if (!tree)
        return nullptr;
    // The tree is one of the objects read, owned by the list until now.
    const auto entry = std::find_if(m_owned.begin(), m_owned.end(),
                                    [tree](const auto& owned) { return owned.get() == tree; });
    if (entry == m_owned.end())
        throw CArchiveException(CArchiveException::badIndex, "tree read before");
    entry->release();
    m_owned.erase(entry);
    return HandOver(std::unique_ptr<CDeviceTree>(tree));
}

std::unique_ptr<CDeviceTree> CHardwareTreeReader::ReadTreeFields() {
    auto tree = std::make_unique<CDeviceTree>();
    tree->Serialize(m_archive);
    return HandOver(std::move(tree));
}

std::unique_ptr<CDeviceTree> CHardwareTreeReader::HandOver(std::unique_ptr<CDeviceTree> tree) {
    const std::vector<CDevice*> devices = tree->GetDevices();
    const std::set<CDevice*> placed(devices.begin(), devices.end());
    if (placed.size() != devices.size()) {
        // The tree's nodes go with it; the devices stay with the list and are deleted with it.
        tree->DeleteAll();
        throw CLErrorPtr(CLMessageManager::GetInstance()
                             ->AddErrorGeneral(E_HW_INVALIDMACHINEDAT, L"DeviceTree", __LINE__)
                             ->AppendText(L"class CDeviceTree"));
    }
    for (auto& owned : m_owned)
        if (auto* device = dynamic_cast<CDevice*>(owned.get()); device && placed.contains(device))
            owned.release();
    m_owned.clear();
    return tree;
}
