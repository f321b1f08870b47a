/*
 * Keeps the tree of hardware devices alive and consistent: it builds, loads, saves, edits and
 * tears down the tree, and offers the same operations to automation clients. Loads run from a
 * stream through CHardwareTreeReader into a separate tree, which takes the old one's place only
 * after reading has succeeded. Lookups walk the device list in tree order, while parent, child and
 * activation queries go through the device's node. Devices leave in a fixed order: de-initialise,
 * unlink the nodes, forget cached pointers, delete. The automation members translate arguments and
 * errors around the ordinary C++ methods, and work that concerns particular devices goes through
 * hooks that may be unset.
 */
#include "devices/framework/DeviceContainer.h"

#include "automation/core/Model.h"
#include "devices/framework/DeviceClassRegistry.h"
#include "devices/framework/DeviceMessages.h"
#include "devices/framework/DeviceTreeHooks.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/HardwareTreeReader.h"
#include "drivers/transport/core/SerialPort.h"
#include "drivers/transport/core/XBlankingTable.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "platform/Folders.h"
#include "platform/ReplacingFile.h"
#include "platform/classlib/Archive.h"
#include "platform/classlib/ArchiveStream.h"
#include "platform/com/Bstr.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <set>

// The base has pure virtual methods, so it gets run-time type information only. The tree container
// is registered for serialisation with schema 0, which requires its default constructor.
IMPLEMENT_DYNAMIC(CDeviceContainer, CObject)
IMPLEMENT_SERIAL(CDeviceTreeContainer, CDeviceContainer, 0)

namespace {

// First number of the frame. Reading accepts exactly this value, so changing it makes frames
// written before unreadable unless ReadFrame learns both.
constexpr LONG kTreeContainerVersion = 0;
// Version 1 is followed by a tree number, version 0 by nothing. A new version needs its own
// reading branch in SerializeContainerPart, which refuses numbers it does not know.
constexpr LONG kContainerVersion = 1;

CLMessageManager& Messages() {
    return *CLMessageManager::GetInstance();
}

// The text appended to version errors, for example "class CDeviceTreeContainer"; it follows the
// object's actual class, not the static type of the reference.
CString RuntimeTypeName(const CObject& object) {
    return CString(L"class ") + CString(object.GetRuntimeClass()->m_lpszClassName);
}

// The caller passes its own unit name and line, so that the message points at the failed check and
// not at this helper.
[[noreturn]] void ThrowInvalidVersion(const CObject& object, const wchar_t* sourceUnit, int line) {
    throw CLErrorPtr(Messages()
                         .AddErrorGeneral(E_HW_INVALIDMACHINEDAT, sourceUnit, line)
                         ->AppendText(RuntimeTypeName(object)));
}

[[noreturn]] void ThrowFileError(DWORD code, const CString& path, int line) {
    throw CLErrorPtr(Messages().AddErrorGeneral(code, L"DeviceContainer", line)->AppendText(path));
}

// Logs what a device's de-initialisation threw, so that the rest of the tree is still shut down.
template <class Action> void RunLogged(Action&& action, int line) {
    try {
        action();
    } catch (const CLErrorPtr&) {
        // Recorded in the message list when it was raised.
    } catch (const std::exception& error) {
        Messages().AddGenericError(CString::FromUtf8(error.what()), L"DeviceContainer", line);
    }
}

// Children before their parents, so that a logical device is shut down before the driver below it.
// A device that marked itself running is shut down too when it reports otherwise (a board whose port
// stopped on its own): it may still reach that port from a thread or its destructor, and the port
// may go first.
void DeInitializeChildrenFirst(const std::vector<CDevice*>& devicesInTreeOrder) {
    // Tree order lists a parent before its children, so walking it backwards is enough: root, A,
    // A1 is shut down as A1, A, root. Each device has its own RunLogged, so one failure does not
    // end the loop.
    for (auto device = devicesInTreeOrder.rbegin(); device != devicesInTreeOrder.rend(); ++device)
        if ((*device)->IsInitialized() || (*device)->CDevice::IsInitialized())
            RunLogged([&] { (*device)->DeInitialize(); }, __LINE__);
}

// Compares the run-time class records themselves, so an object of a derived class does not match
// its base class.
bool IsExactly(const CDevice* device, const CRuntimeClass* type) {
    return device->GetRuntimeClass() == type;
}

} // namespace

// ---- CDeviceContainer: path, tree numbers and the file ----

void CDeviceContainer::SetRootFolderTreeNumber(LONG number) {
    // Without an installed hook the number is dropped silently; the container itself knows nothing
    // of folder devices.
    if (const auto& hook = GetDeviceTreeHooks().setRootFolderTreeNumber)
        hook(*this, number);
}

bool CDeviceContainer::CreateTree(const CString& path) {
    m_path = path;
    return true;
}

// Storing writes the program's tree number, not the one that was loaded, so a saved file carries
// the number of the program that wrote it. Reading returns the number instead of setting the
// member, because the caller may still fail on the tree that follows.
LONG CDeviceContainer::SerializeContainerPart(CArchive& archive, LONG storedTreeNumber) const {
    if (archive.IsStoring()) {
        archive << kContainerVersion << m_programTreeNumber;
        return storedTreeNumber;
    }
    LONG version;
    archive >> version;
    if (version == 1)
        archive >> storedTreeNumber;
    else if (version != 0)
        ThrowInvalidVersion(*this, L"DeviceContainer", __LINE__);
    // With program number 300, a file numbered 298 or 300 passes and one numbered 305 is refused
    // with both numbers in the message. An unset program number (-1) cannot be compared, so the
    // file is accepted with a warning.
    if (m_programTreeNumber < 1) {
        Messages().AddWarning(E_HW_MACHINEDATWARNING, L"DeviceContainer", __LINE__);
    } else if (m_programTreeNumber < storedTreeNumber) {
        throw CLErrorPtr(Messages()
                             .AddErrorGeneral(E_HW_MACHINEDATINCOMPATIBLE, L"DeviceContainer", __LINE__)
                             ->AddParamInt(storedTreeNumber)
                             ->AddParamInt(m_programTreeNumber));
    }
    return storedTreeNumber;
}

void CDeviceContainer::LoadFromFile(const CString& path) {
    platform::FileArchiveStream stream;
    if (!stream.Open(std::filesystem::path(path.ToUtf8()), platform::FileArchiveStream::Mode::Read))
        ThrowFileError(E_CANNOTLOADFILE, path, __LINE__);
    // Throws on any refused content, so the path below changes only after the new tree is in
    // place.
    LoadFromStream(stream);
    stream.Close();
    m_path = path;
    // The devices just read must learn their container; this needs the new tree to be installed
    // already.
    AttachAll();
    Messages().AddNotify(E_LOADFILE, L"DeviceContainer", __LINE__)->AppendText(path);
}

void CDeviceContainer::SaveToFile(const CString& path) {
    // The whole archive is made first, so that a device that cannot be written touches no file.
    platform::MemoryArchiveStream bytes;
    {
        // The archive buffers its output, so it is closed before the bytes are taken from the
        // memory stream.
        CArchive archive(bytes, CArchive::store);
        Serialize(archive);
        archive.Close();
    }
    // Written beside and renamed, keeping the access rights of the file it replaces.
    if (!platform::ReplaceFileContents(std::filesystem::path(path.ToUtf8()), bytes.Bytes()))
        ThrowFileError(E_CANNOTSAVEFILE, path, __LINE__);
    Messages().AddNotify(E_SAVEFILE, L"DeviceContainer", __LINE__)->AppendText(path);
}

// ---- CDeviceTreeContainer ----

CDeviceTreeContainer::~CDeviceTreeContainer() {
    // Runs while the base class members still exist, since deleting the tree also clears the motor
    // list kept there. Inside a destructor the virtual call reaches this class's DeleteTree.
    DeleteTree();
}

// Starts over under the current path; the file of that name is not touched until something is
// saved.
bool CDeviceTreeContainer::NewTree() {
    return CreateTree(m_path);
}

bool CDeviceTreeContainer::CreateTree(const CString& path) {
    CDeviceContainer::CreateTree(path);
    // The old devices are shut down and deleted before the new tree exists, so the two sets never
    // run side by side.
    DeleteTree();
    m_tree = std::make_unique<CDeviceTree>();
    Messages().AddNotify(E_HW_CREATEDEVICECONTAINER, L"DeviceContainer", __LINE__);
    // When the folder class is not available the tree stays without a root, and the first device
    // added later without a parent takes that place.
    if (CDeviceOwner root = CreateDeviceByClassName(L"CFolderHardwareTree"))
        AddDevice(nullptr, std::move(root));
    return true;
}

// Unlike DeleteAllDevices, which leaves an empty tree object behind, this also drops the object,
// so m_tree is null afterwards.
void CDeviceTreeContainer::DeleteTree() {
    DeleteAllDevices();
    m_tree.reset();
}

// Both the hardware cache and the motor list refer to devices without owning them. Every path that
// changes which devices the tree holds must come through here, and on removal before the devices
// are deleted.
void CDeviceTreeContainer::TreeChanged() {
    CHardware::ResetDeviceCache();
    GetMotorStates().clear();
}

void CDeviceTreeContainer::DeleteAllDevices() {
    if (!m_tree)
        return;
    // A copy of the pointers is needed, because emptying the tree removes the nodes through which
    // the devices could be found, while the devices themselves are deleted last.
    const std::vector<CDevice*> devices = m_tree->GetDevices();
    DeInitializeChildrenFirst(devices);
    m_tree->DeleteAll();
    TreeChanged();
    for (CDevice* device : devices)
        CDevice::Delete(device);
}

void CDeviceTreeContainer::ReplaceTree(std::unique_ptr<CDeviceTree> tree) {
    // The old tree goes first, so its devices have released their hardware before the new ones can
    // be used. Call this only with a completely read tree: from here on the old one cannot be
    // brought back.
    DeleteTree();
    m_tree = std::move(tree);
    TreeChanged();
}

std::vector<CDevice*> CDeviceTreeContainer::GetDevices() const {
    return m_tree ? m_tree->GetDevices() : std::vector<CDevice*>{};
}

// Answers null without a tree or for a device that is not in it. The other methods rely on this to
// treat foreign devices as absent.
CLObTreeNode* CDeviceTreeContainer::NodeOf(const CDevice* device) const {
    return m_tree ? m_tree->FindDeviceNode(device) : nullptr;
}

void CDeviceTreeContainer::CollectByType(const CRuntimeClass* type, CDeviceList& list) const {
    // The list may already hold entries from an earlier call; they stay, and a device among them
    // is not added twice.
    for (CDevice* device : GetDevices())
        if (IsExactly(device, type) && std::find(list.begin(), list.end(), device) == list.end())
            list.push_back(device);
}

void CDeviceTreeContainer::CollectByClassNames(std::span<const CString> names, CDeviceList& list) const {
    // The outer loop runs over devices, so the result is in tree order whatever the order of the
    // names. The search in the list also keeps a name given twice from adding a device twice.
    for (CDevice* device : GetDevices())
        for (const CString& name : names)
            if (device->GetClassName() == name && std::find(list.begin(), list.end(), device) == list.end())
                list.push_back(device);
}

CDevice* CDeviceTreeContainer::FindByName(const CString& name) const {
    // Names need not be unique; the first device in tree order wins.
    for (CDevice* device : GetDevices())
        if (device->GetName() == name)
            return device;
    return nullptr;
}

CDevice* CDeviceTreeContainer::GetAt(LONG index) const {
    const std::vector<CDevice*> devices = GetDevices();
    // The sign is tested before the conversion to size_t, which would turn -1 into a huge index.
    return index >= 0 && size_t(index) < devices.size() ? devices[size_t(index)] : nullptr;
}

CDevice* CDeviceTreeContainer::FindActivatedByType(const CRuntimeClass* type) const {
    for (CDevice* device : GetDevices())
        if (IsExactly(device, type) && IsActivated(device))
            return device;
    return nullptr;
}

CDevice* CDeviceTreeContainer::FindByType(const CRuntimeClass* type) const {
    for (CDevice* device : GetDevices())
        if (IsExactly(device, type))
            return device;
    return nullptr;
}

CDevice* CDeviceTreeContainer::AddDevice(CDevice* parent, CDeviceOwner device) {
    if (!device)
        return nullptr;
    if (!m_tree)
        m_tree = std::make_unique<CDeviceTree>();
    // A null parent means the root, which may itself be null in a new tree; a given parent that is
    // not in the tree ends the call, and the owner pointer then deletes the device.
    CLObTreeNode* parentNode = parent ? NodeOf(parent) : m_tree->GetRoot();
    if (parent && !parentNode)
        return nullptr;
    // The ID is chosen before insertion, so the device's own initial ID does not count as used.
    device->SetID(GetNextFreeID(device.get()));
    // From here the tree holds the device, and DeleteAllDevices or RemoveDevice has to delete it.
    CDevice* added = device.release();
    m_tree->InsertObject(parentNode, added);
    added->SetContainer(this);
    TreeChanged();
    return added;
}

void CDeviceTreeContainer::AttachAll() {
    for (CDevice* device : GetDevices())
        device->SetContainer(this);
}

void CDeviceTreeContainer::RemoveDevice(CDevice* device) {
    CLObTreeNode* node = NodeOf(device);
    if (!node)
        return;
    // Collected before the node is moved, with the device itself included, for use in each of the
    // steps below.
    const std::vector<CDevice*> removed = CDeviceTree::GetSubtreeDevices(node);
    DeInitializeChildrenFirst(removed);
    // Moving the node into a temporary tree takes the subtree out of m_tree while the devices
    // still exist. NotifyDeviceRemoved therefore reaches only the remaining devices, and they
    // receive a pointer that is still valid.
    CDeviceTree detached;
    m_tree->RemoveNode(node, &detached);
    for (CDevice* each : removed)
        NotifyDeviceRemoved(each);
    // Drops the nodes only; the devices follow after the caches are cleared.
    detached.DeleteAll();
    TreeChanged();
    for (CDevice* each : removed)
        CDevice::Delete(each);
}

void CDeviceTreeContainer::NotifyDeviceRemoved(CDevice* device) {
    // A device that throws while handling the notice is logged, and the others are still told.
    for (CDevice* each : GetDevices())
        RunLogged([&] { each->OnDeviceRemoved(device); }, __LINE__);
}

LONG CDeviceTreeContainer::GetCount() const {
    return LONG(GetDevices().size());
}

LONG CDeviceTreeContainer::GetChildCount(const CDevice* device) const {
    const CLObTreeNode* node = NodeOf(device);
    return node ? LONG(node->GetChildCount()) : 0;
}

LONG CDeviceTreeContainer::GetDescendantCount(const CDevice* device) const {
    const CLObTreeNode* node = NodeOf(device);
    // The collected subtree includes its top device, which is not its own descendant: a device
    // with two children and no grandchildren gives 3 - 1 = 2.
    return node ? LONG(CDeviceTree::GetSubtreeDevices(node).size()) - 1 : 0;
}

CDevice* CDeviceTreeContainer::GetChild(const CDevice* device, LONG index) const {
    const CLObTreeNode* node = NodeOf(device);
    if (!node || index < 0)
        return nullptr;
    CLObTreeNode* child = node->GetFirstChildPosition();
    // Steps from sibling to sibling and stops early when they run out, so an index past the last
    // child ends with a null position.
    for (LONG i = 0; child && i < index; ++i)
        node->GetNextSibling(child);
    return CDeviceTree::GetDevice(child);
}

CDevice* CDeviceTreeContainer::GetParent(const CDevice* device) const {
    const CLObTreeNode* node = NodeOf(device);
    return node ? CDeviceTree::GetDevice(node->GetParent()) : nullptr;
}

void CDeviceTreeContainer::SetActivated(const CDevice* device, bool on) {
    // Changes one bit of the node's data and keeps the others, such as kNodeInserted. The state
    // belongs to the node, not to the device, and no device is called.
    if (CLObTreeNode* node = NodeOf(device))
        node->SetData(on ? node->GetData() | kNodeActivated : node->GetData() & ~kNodeActivated);
}

bool CDeviceTreeContainer::IsActivated(const CDevice* device) const {
    const CLObTreeNode* node = NodeOf(device);
    return node && (node->GetData() & kNodeActivated);
}

// IDs are counted per exact class, so devices of different classes may share a number. Gaps are
// not filled in the normal case: used IDs 0, 1 and 5 give 6.
LONG CDeviceTreeContainer::GetNextFreeID(const CDevice* device) const {
    std::set<LONG> used;
    for (const CDevice* each : GetDevices())
        if (IsExactly(each, device->GetRuntimeClass()))
            used.insert(each->GetID());
    if (used.empty())
        return 0;
    // The test comes before the addition, which would overflow at the largest LONG. The lower
    // bound of 0 covers negative IDs: if only -3 is used, -2 becomes 0.
    if (*used.rbegin() < std::numeric_limits<LONG>::max())
        return std::max<LONG>(*used.rbegin() + 1, 0);
    // Nothing lies above the largest ID (a pasted or stored device may carry it): the lowest free one
    // serves instead.
    LONG next = 0;
    // Starts at the first non-negative ID and counts up while the set has no gap: for 0, 1 and
    // 2147483647 the count stops at 2, which is the answer.
    for (auto id = used.lower_bound(0); id != used.end() && *id == next; ++id)
        ++next;
    return next;
}

void CDeviceTreeContainer::Serialize(CArchive& archive) {
    if (archive.IsStoring()) {
        archive << kTreeContainerVersion;
        SerializeContainerPart(archive, m_storedTreeNumber);
        // Written as an object, with its class record ahead of its fields; ReadTreeObject expects
        // that form, unlike the clipboard data.
        archive << static_cast<const CObject*>(m_tree.get());
        return;
    }
    CHardwareTreeReader reader(archive);
    ReadFrame(reader);
}

void CDeviceTreeContainer::LoadFromStream(platform::ArchiveStream& stream) {
    CHardwareTreeReader reader(stream);
    ReadFrame(reader);
}

// Shared by Serialize and LoadFromStream. The reading order must match the storing branch of
// Serialize: frame version, container part, tree.
void CDeviceTreeContainer::ReadFrame(CHardwareTreeReader& reader) {
    CArchive& archive = reader.GetArchive();
    LONG version;
    archive >> version;
    if (version != kTreeContainerVersion)
        ThrowInvalidVersion(*this, L"DeviceTreeContainer", __LINE__);
    const LONG storedTreeNumber = SerializeContainerPart(archive, m_storedTreeNumber);
    // The reader's call is the last one that can refuse the data, and it finishes before
    // ReplaceTree starts deleting. The stored number is set after that, so it describes the tree
    // now held.
    ReplaceTree(reader.ReadTreeObject());
    m_storedTreeNumber = storedTreeNumber;
    // Needs the new tree in place, since the hook looks for the folder in this container.
    SetRootFolderTreeNumber(m_programTreeNumber);
}

std::vector<BYTE> CDeviceTreeContainer::CopySubTreeToData(const CDevice* device) const {
    const CLObTreeNode* node = NodeOf(device);
    if (!node)
        return {};
    CDeviceTree copy;
    // The copy has nodes of its own but points to the same devices, so nothing is cloned or
    // re-initialised here.
    copy.CopyFrom(node);
    try {
        platform::MemoryArchiveStream bytes;
        CArchive archive(bytes, CArchive::store);
        // Calls Serialize directly, so the data holds only the tree's fields without a class
        // record. PasteSubTreeFromData reads it with ReadTreeFields to match.
        copy.Serialize(archive);
        archive.Close();
        return bytes.Bytes();
    } catch (const CLErrorPtr&) {
        return {};
    } catch (const std::exception& error) {
        Messages().AddGenericError(CString::FromUtf8(error.what()), L"DeviceContainer", __LINE__);
        return {};
    }
}

bool CDeviceTreeContainer::PasteSubTreeFromData(CDevice* parent, std::span<const BYTE> data) {
    CLObTreeNode* parentNode = NodeOf(parent);
    if (!parentNode)
        return false;
    // Records the error and returns it, leaving the throw to the caller; the line passed in is
    // therefore that of the failed check.
    const auto refuse = [](const CString& why, int line) {
        return CLErrorPtr(
            Messages().AddErrorGeneral(E_HW_INVALIDMACHINEDAT, L"DeviceContainer", line)->AppendText(why));
    };
    // Checked before the data is copied into the stream. The shift by 20 turns bytes into
    // megabytes for the text: 16777216 gives 16.
    if (data.size() > kMaxSubTreeDataBytes)
        throw refuse(L"The pasted hardware tree is larger than " +
                         CString::FromUtf8(std::to_string(kMaxSubTreeDataBytes >> 20)) + L" MB.",
                     __LINE__);
    std::unique_ptr<CDeviceTree> subtree;
    try {
        platform::MemoryArchiveStream bytes(std::vector<BYTE>(data.begin(), data.end()));
        CHardwareTreeReader reader(bytes);
        // Everything is parsed into a tree of its own, so damaged data is found before the
        // container's tree is touched.
        subtree = reader.ReadTreeFields();
    } catch (const std::exception& error) {
        throw refuse(L"The pasted hardware tree is damaged: " + CString::FromUtf8(error.what()), __LINE__);
    }
    if (!subtree->GetRoot())
        throw refuse(L"The pasted hardware tree is empty.", __LINE__);
    GraftSubTree(parentNode, *subtree);
    AttachAll();
    // The grafted devices now belong to this tree; the temporary one only held nodes.
    subtree->DeleteAll();
    return true;
}

// False does not tell a missing parent from refused data; the reason for a refusal is found in the
// message list.
bool CDeviceTreeContainer::InsertSubTreeFromData(CDevice* parent, std::span<const BYTE> data) {
    try {
        return PasteSubTreeFromData(parent, data);
    } catch (const CLErrorPtr&) {
        return false;
    }
}

// The parent must be a node of m_tree, which has to exist. The source keeps its nodes, and its
// devices are then referenced by both trees until the caller empties it.
void CDeviceTreeContainer::GraftSubTree(CLObTreeNode* parent, const CDeviceTree& source) {
    CLObTreeNode* appended = m_tree->InsertTree(parent, source);
    if (!appended)
        return;
    // Only the top node of the graft is marked, not the nodes below it.
    appended->SetData(appended->GetData() | kNodeInserted);
    for (CDevice* device : source.GetDevices()) {
        // The devices are already in the tree here, so their incoming IDs count as used, and
        // renumbering one at a time keeps them apart. Two devices numbered 0 and 1, pasted beside
        // two of the same class with 0 and 1, become 2 and 3.
        device->SetID(GetNextFreeID(device));
        device->SetContainer(this);
    }
    TreeChanged();
}

void CDeviceTreeContainer::ReportDeviceInitialization(const CString& name, LONG phase) {
    PublishDeviceInitialization(name, phase);
}

namespace {

constexpr int kReplyTimeout = 5000;
constexpr int kMaxReplyLength = 1024;
constexpr wchar_t kReplyEnd = 26;
// Counted from 0, so a reply needs at least 12 characters to have a digit here.
constexpr int kVersionPosition = 11;
// Both the command sent and the marker searched for in the reply; its 7 characters are the 7
// skipped in the status parsing.
const wchar_t* const kMotorStatus = L"MOTSTAT";

// The "ayt" greeting, then the command; the command's reply.
CString Exchange(IDrvSerialPort& port, const wchar_t* command) {
    port.Query(L"ayt\r", kReplyTimeout);
    // The answer to the greeting is read and discarded, so that it is not taken for the reply to
    // the command.
    port.Read(kReplyEnd, kReplyTimeout, kMaxReplyLength);
    port.Query(CString(command) + L"\r", kReplyTimeout);
    port.ClearReceiveBuffer();
    return port.Read(kReplyEnd, kReplyTimeout, kMaxReplyLength);
}

// Runs the exchange on the initialised port and always leaves the port de-initialised; false when
// anything failed. A device that is no serial port is not touched.
template <class Body> bool WithSerialPort(CDevice* device, Body&& body) {
    // A null device also fails the cast, so an unknown port name answers true with the caller's
    // result left at its initial value.
    auto* port = dynamic_cast<IDrvSerialPort*>(device);
    if (!port)
        return true;
    bool done = false;
    try {
        device->Initialize();
        done = body(*port);
    } catch (const CLErrorPtr&) {
        done = false;
    }
    // Runs after a failed Initialize too, since that may have got part of the way. An error raised
    // here is logged and does not change the result of the exchange.
    RunLogged([&] { device->DeInitialize(); }, __LINE__);
    return done;
}

} // namespace

bool CDeviceTreeContainer::AutoDetectMicrocontrollerVersion(const CString& port, LONG& version) {
    version = -1;
    return WithSerialPort(FindByName(port), [&](IDrvSerialPort& serial) {
        const CString reply = Exchange(serial, L"version");
        if (reply.GetLength() <= kVersionPosition)
            return false;
        // One character only: '3' gives version 3. Any other character leaves -1, and the call
        // still answers true because the exchange itself worked.
        const wchar_t digit = reply[kVersionPosition];
        if (digit >= L'0' && digit <= L'9')
            version = LONG(digit - L'0');
        return true;
    });
}

bool CDeviceTreeContainer::AutoDetectMicrocontrollerStatus(const CString& port, CString& status) {
    status.Empty();
    return WithSerialPort(FindByName(port), [&](IDrvSerialPort& serial) {
        const CString reply = Exchange(serial, kMotorStatus);
        const int first = reply.Find(kMotorStatus);
        if (first < 0)
            return false;
        status = reply.Mid(first + 7);
        // When the marker occurs twice, the status is the text after the second one.
        // "MOTSTAT\rMOTSTAT 1" is first cut to "\rMOTSTAT 1" and then to " 1"; with a single
        // marker the first cut stands.
        const int second = status.Find(kMotorStatus);
        if (second >= 0)
            status = status.Mid(second + 7);
        return true;
    });
}

// ---- Automation ----

template <class Body> HRESULT CDeviceTreeContainer::AutomationCall(Body&& body) noexcept {
    // No C++ exception may cross the COM boundary. The bad_alloc handler has to stand before the
    // one for std::exception, its base class, or it would never be reached.
    try {
        return body();
    } catch (const CLErrorPtr& error) {
        return SetAutomationErrorInfo(error, L"DeviceTreeContainer");
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception& error) {
        return SetAutomationErrorInfo(CLErrorPtr(Messages().AddGenericError(CString::FromUtf8(error.what()),
                                                                            L"DeviceContainer", __LINE__)),
                                      L"DeviceTreeContainer");
    }
}

HRESULT CDeviceTreeContainer::IdentityQueryInterface(REFIID iid, void** result) {
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != IID_IDeviceTreeContainer)
        return E_NOINTERFACE;
    // The reference is counted as COM requires, but the count does not control lifetime: releasing
    // the last one deletes nothing.
    GetInterface()->AddRef();
    *result = GetInterface();
    return S_OK;
}

HRESULT CDeviceTreeContainer::get_Count(LONG* count) {
    if (!count)
        return E_POINTER;
    *count = GetCount();
    return S_OK;
}

HRESULT CDeviceTreeContainer::DeleteAll() {
    return AutomationCall([&] {
        DeleteAllDevices();
        return S_OK;
    });
}

// Fails for a null pointer at either level and for an object that FromDispatch cannot turn into a
// device.
HRESULT CDeviceTreeContainer::SetActivatedFromClient(IDispatch** device, bool on) {
    CDevice* target = device && *device ? CDevice::FromDispatch(*device) : nullptr;
    if (!target)
        return E_FAIL;
    SetActivated(target, on);
    return S_OK;
}

HRESULT CDeviceTreeContainer::Activate(IDispatch** device) {
    return SetActivatedFromClient(device, true);
}

HRESULT CDeviceTreeContainer::DeActivate(IDispatch** device) {
    return SetActivatedFromClient(device, false);
}

HRESULT CDeviceTreeContainer::get_IsActivated(IDispatch** device, LONG* activated) {
    CDevice* target = device && *device ? CDevice::FromDispatch(*device) : nullptr;
    if (!target || !activated)
        return E_FAIL;
    *activated = IsActivated(target) ? 1 : 0;
    return S_OK;
}

HRESULT CDeviceTreeContainer::SaveAs(BSTR path) {
    return AutomationCall([&] {
        // The current path stays as it was, so a later Save still writes to the file last loaded
        // or created.
        SaveToFile(CString(platform::BstrToWide(path)));
        return S_OK;
    });
}

HRESULT CDeviceTreeContainer::Save() {
    return AutomationCall([&] {
        SaveToCurrentFile();
        return S_OK;
    });
}

HRESULT CDeviceTreeContainer::Load(BSTR path) {
    return AutomationCall([&] {
        LoadFromFile(CString(platform::BstrToWide(path)));
        return S_OK;
    });
}

HRESULT CDeviceTreeContainer::AutoDetectMicrocontrollerVersion(BSTR port, LONG* version) {
    if (!version)
        return E_POINTER;
    return AutomationCall([&] {
        return AutoDetectMicrocontrollerVersion(CString(platform::BstrToWide(port)), *version) ? S_OK
                                                                                               : E_FAIL;
    });
}

HRESULT CDeviceTreeContainer::AutoDetectMicrocontrollerStatus(BSTR port, BSTR* status) {
    if (!status)
        return E_POINTER;
    return AutomationCall([&] {
        CString text;
        // The text is handed out even when the answer is E_FAIL, and is empty then; the client has
        // to free the string in both cases.
        const bool ok = AutoDetectMicrocontrollerStatus(CString(platform::BstrToWide(port)), text);
        *status = platform::AllocBstr(text.Str());
        return ok ? S_OK : E_FAIL;
    });
}

HRESULT CDeviceTreeContainer::get_Item(VARIANT index, IDispatch** device) {
    if (!device)
        return E_POINTER;
    *device = nullptr;
    return AutomationCall([&] {
        CDevice* found = nullptr;
        // Script clients often pass a variable as a reference to another VARIANT; one such level
        // is unwrapped before the type is looked at.
        const VARIANT& value = index.vt == (VT_BYREF | VT_VARIANT) && index.pvarVal ? *index.pvarVal : index;
        // Strings select by name, 16-bit and 32-bit integers by position in tree order starting at
        // 0, each also by reference. Other types, a null reference and an index out of range all
        // end as E_INVALIDARG.
        switch (value.vt) {
        case VT_BSTR:
            found = FindByName(CString(platform::BstrToWide(value.bstrVal)));
            break;
        case VT_BYREF | VT_BSTR:
            found = value.pbstrVal ? FindByName(CString(platform::BstrToWide(*value.pbstrVal))) : nullptr;
            break;
        case VT_I2:
            found = GetAt(value.iVal);
            break;
        case VT_BYREF | VT_I2:
            found = value.piVal ? GetAt(*value.piVal) : nullptr;
            break;
        case VT_I4:
            found = GetAt(value.lVal);
            break;
        case VT_BYREF | VT_I4:
            found = value.plVal ? GetAt(*value.plVal) : nullptr;
            break;
        default:
            break;
        }
        return found ? found->QueryDispatch(device) : E_INVALIDARG;
    });
}

HRESULT CDeviceTreeContainer::Add(BSTR className, IDispatch** parent, IDispatch** device) {
    if (!device)
        return E_POINTER;
    *device = nullptr;
    return AutomationCall([&] {
        // Without a parent the null pointer is passed on, and AddDevice puts the device at or
        // below the root.
        CDevice* parentDevice = parent && *parent ? CDevice::FromDispatch(*parent) : nullptr;
        CDeviceOwner created = CreateDeviceByClassName(CString(platform::BstrToWide(className)));
        if (!created)
            return E_FAIL;
        // Ownership moves to AddDevice whatever the outcome; the client receives only an interface
        // to a device the container owns.
        CDevice* added = AddDevice(parentDevice, std::move(created));
        return added ? added->QueryDispatch(device) : E_FAIL;
    });
}

HRESULT CDeviceTreeContainer::get_RootDevice(IDispatch** root) {
    if (!root)
        return E_POINTER;
    *root = nullptr;
    CDevice* device = m_tree ? CDeviceTree::GetDevice(m_tree->GetRoot()) : nullptr;
    return device ? device->QueryDispatch(root) : E_FAIL;
}

HRESULT CDeviceTreeContainer::SetXBlankingStateMachine(LONG speed, LONG on1, LONG off1, LONG on2, LONG off2) {
    return AutomationCall([&] {
        std::vector<IDrvXBlankingTable*> boards;
        CollectDrivers(boards);
        // Only the first board in tree order is programmed; a tree without one still answers S_OK.
        if (!boards.empty())
            boards.front()->SetXBlanking(speed, on1, off1, on2, off2);
        return S_OK;
    });
}

// The phase table lives with the scan control unit; a tree without one has nothing to change.
HRESULT CDeviceTreeContainer::SetPhaseCalPoint(LONG speed, LONG zoom, LONG phase) {
    return AutomationCall([&] {
        if (const auto& hook = GetDeviceTreeHooks().setPhaseCalPoint)
            hook(*this, speed, zoom, phase);
        return S_OK;
    });
}

HRESULT CDeviceTreeContainer::CreatePhaseArray(LONG speedSize, LONG zoomSize) {
    return AutomationCall([&] {
        if (const auto& hook = GetDeviceTreeHooks().createPhaseArray)
            hook(*this, speedSize, zoomSize);
        return S_OK;
    });
}

SExpectedVersions CDeviceContainer::GetExpectedVersions() const {
    const std::filesystem::path file = platform::DataDir() / "Version.ini";
    // A missing key yields -1, the same value as the defaults of SExpectedVersions, so absent
    // entries look unset to the reader.
    const auto version = [&](const wchar_t* section, const wchar_t* key) {
        return platform::GetPrivateProfileInt(section, key, -1, file);
    };
    SExpectedVersions expected;
    expected.controller = version(L"Microcontroller", L"Version");
    expected.fpga = {version(L"FPGA0", L"Version"), version(L"FPGA1", L"Version"),
                     version(L"FPGA2", L"Version")};
    expected.check = version(L"General", L"Check");
    return expected;
}
