#pragma once
// The owner of the hardware tree: creates and deletes the tree and its devices, numbers devices per
// class, finds them by name, class or capability, and keeps the tree in the hardware-tree file and on
// the clipboard. CDeviceContainer is what devices know of their owner; CDeviceTreeContainer holds the
// tree. The program's own container comes from GetDeviceTreeContainer; repositories are further ones.

#include "automation/core/DeviceContainerInterfaces.h"
#include "devices/framework/Device.h"
#include "devices/framework/DeviceTree.h"
#include "drivers/transport/core/MotorState.h"
#include "foundation/LPublisher.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <array>
#include <atomic>
#include <memory>
#include <span>
#include <vector>

namespace platform {
class ArchiveStream;
}
class CFilterSetting;
class CInstrumentSettingsMask;

// Devices collected in tree order; the list does not own them.
using CDeviceList = std::vector<CDevice*>;

// The controller and FPGA versions the scan-head electronics must report, and whether they are
// compared (only when the check flag is 1); -1 where the version file says nothing.
struct SExpectedVersions {
    LONG controller = -1;
    std::array<LONG, 3> fpga = {-1, -1, -1};
    LONG check = -1;
};

class CDeviceContainer : public CObject {
    DECLARE_DYNAMIC(CDeviceContainer)
public:
    CDeviceContainer() = default;
    CDeviceContainer(const CDeviceContainer&) = delete;
    CDeviceContainer& operator=(const CDeviceContainer&) = delete;
    ~CDeviceContainer() override = default;

    // The file last loaded or created; empty at first.
    const CString& GetPath() const { return m_path; }
    LONG GetStoredTreeNumber() const { return m_storedTreeNumber; }
    LONG GetProgramTreeNumber() const { return m_programTreeNumber; }
    void SetProgramTreeNumber(LONG number) { m_programTreeNumber = number; }
    // Into the first hardware-tree root folder, when the tree holds a scan control unit and the number
    // is not 0; load step 6.
    void SetRootFolderTreeNumber(LONG number);

    virtual bool NewTree() = 0;
    // Stores the path; the tree container also creates an empty tree with a hardware-tree root folder.
    virtual bool CreateTree(const CString& path);
    virtual void DeleteTree() = 0;

    virtual void CollectByType(const CRuntimeClass* type, CDeviceList& list) const = 0;
    virtual void CollectByClassNames(std::span<const CString> names, CDeviceList& list) const = 0;
    // Every device that implements the capability interface I, without a duplicate check.
    template <class I> void CollectDrivers(std::vector<I*>& list) const {
        for (CDevice* device : GetDevices())
            if (I* driver = dynamic_cast<I*>(device))
                list.push_back(driver);
    }

    virtual CDevice* FindByName(const CString& name) const = 0;
    virtual CDevice* GetAt(LONG index) const = 0;
    virtual CDevice* FindActivatedByType(const CRuntimeClass* type) const = 0;
    // Answers the added device; null (and the device deleted) when the parent is not in the tree.
    virtual CDevice* AddDevice(CDevice* parent, CDeviceOwner device) = 0;
    virtual void AttachAll() = 0;
    virtual void RemoveDevice(CDevice* device) = 0;
    virtual void NotifyDeviceRemoved(CDevice* device) = 0;
    virtual void DeleteAllDevices() = 0;
    virtual LONG GetCount() const = 0;
    virtual LONG GetChildCount(const CDevice* device) const = 0;
    virtual LONG GetDescendantCount(const CDevice* device) const = 0;
    virtual CDevice* GetChild(const CDevice* device, LONG index) const = 0;
    virtual CDevice* GetParent(const CDevice* device) const = 0;
    virtual void SetActivated(const CDevice* device, bool on) = 0;
    virtual bool IsActivated(const CDevice* device) const = 0;
    virtual LONG GetNextFreeID(const CDevice* device) const = 0;
    // Every device in tree order.
    virtual std::vector<CDevice*> GetDevices() const = 0;

    // Reads the file into a new tree and replaces the old one only when the whole file was read: a
    // failed load leaves tree, path and tree numbers as they were. 0x20000002 when the file cannot be
    // opened; the reading checks of the file frame and the archive's own errors otherwise.
    void LoadFromFile(const CString& path);
    // Writes a temporary file beside the target and renames it over the target, so that a failure
    // keeps the old file; 0x20000003 with the path when the file cannot be written. The path is not
    // stored.
    void SaveToFile(const CString& path);
    void SaveToCurrentFile() { SaveToFile(m_path); }
    // The frame read from any stream, as LoadFromFile reads it (outside input: every count, length and
    // object number is checked against the data).
    virtual void LoadFromStream(platform::ArchiveStream& stream) = 0;

    // Empties the setting, then adds the records of the root, of its children and of every activated
    // logical device below those with its sub-tree (children before their parent); a key already
    // present keeps its first records.
    void SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask);
    // Applies the setting over the same levels; a sub-tree whose top does not take part gets nothing.
    // Then waits for every motor a device moved and publishes TM_HW_FilterSettingChanged. A failed
    // device below a child of the root (or a motor that never came to rest) raises 0x2000200E at the
    // end; 0x20002011 and 0x20002273 from a device end the restore at once.
    void LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask);
    // Matches detection units and spectral mirror units to the detector and mirror drivers present, by
    // the numbers in their driver names; only for program tree numbers from 298 on.
    void RelinkDetectors();

    // From "Version.ini" in the data folder, read at each call.
    SExpectedVersions GetExpectedVersions() const;

    // The motorised devices the last restore moved.
    std::vector<CMotorState*>& GetMotorStates() { return m_motorStates; }
    // How many 10 ms pauses a restore waits for each motor; 4000 (about 40 s) unless changed.
    void SetMotorSettlePauses(int pauses) { m_motorSettlePauses = pauses; }

protected:
    // The container's part of the frame: version 1 and the program tree number. Reading answers the
    // stored tree number (the given one for version 0) without storing it, after checking it against
    // the program's: warning 0x20002010 when that is unset, 0x2000200F when the file is newer.
    LONG SerializeContainerPart(CArchive& archive, LONG storedTreeNumber) const;

    CString m_path;
    LONG m_storedTreeNumber = -1;
    LONG m_programTreeNumber = -1;

private:
    // One sub-tree of a restore, children first; false when its top device failed.
    bool LoadSubTree(CDevice& device, CFilterSetting& setting, const CInstrumentSettingsMask& mask);
    bool LoadDevice(CDevice& device, CFilterSetting& setting, const CInstrumentSettingsMask& mask);
    void SaveSubTree(CDevice& device, CFilterSetting& setting, const CInstrumentSettingsMask& mask) const;
    // The number of motors that did not come to rest.
    int WaitForMotors();
    std::vector<CDevice*> Children(const CDevice& device) const;
    // The level-2 devices both walks visit with their sub-trees.
    std::vector<CDevice*> ActivatedLogicalChildren(const CDevice& device) const;

    std::vector<CMotorState*> m_motorStates;
    int m_motorSettlePauses = 4000;
};

// Automation clients reach it as IDeviceTreeContainer; their references never own it.
class CDeviceTreeContainer : public CDeviceContainer,
                             public CLPublisher,
                             public CLComAutomationHelper<IDeviceTreeContainer> {
    DECLARE_SERIAL(CDeviceTreeContainer)
public:
    CDeviceTreeContainer() = default;
    // Deletes the tree with its devices, de-initialising them first.
    ~CDeviceTreeContainer() override;

    CDeviceTree* GetTree() const { return m_tree.get(); }

    bool NewTree() override;
    bool CreateTree(const CString& path) override;
    void DeleteTree() override;

    void CollectByType(const CRuntimeClass* type, CDeviceList& list) const override;
    void CollectByClassNames(std::span<const CString> names, CDeviceList& list) const override;
    CDevice* FindByName(const CString& name) const override;
    CDevice* GetAt(LONG index) const override;
    CDevice* FindActivatedByType(const CRuntimeClass* type) const override;
    CDevice* FindByType(const CRuntimeClass* type) const;
    // The device gets the next free ID of its class and this container; it becomes the last child of
    // the parent, or the root without one (a tree that has a root already keeps it and takes the new
    // device as the root's last child). A tree is created when there is none.
    CDevice* AddDevice(CDevice* parent, CDeviceOwner device) override;
    void AttachAll() override;
    // De-initialises the device and its subtree, tells every remaining device of each removed one,
    // then deletes them. A device that is not in the tree is left alone.
    void RemoveDevice(CDevice* device) override;
    void NotifyDeviceRemoved(CDevice* device) override;
    // De-initialises every device, then deletes them all and empties the tree.
    void DeleteAllDevices() override;
    LONG GetCount() const override;
    LONG GetChildCount(const CDevice* device) const override;
    LONG GetDescendantCount(const CDevice* device) const override;
    CDevice* GetChild(const CDevice* device, LONG index) const override;
    CDevice* GetParent(const CDevice* device) const override;
    void SetActivated(const CDevice* device, bool on) override;
    bool IsActivated(const CDevice* device) const override;
    LONG GetNextFreeID(const CDevice* device) const override;
    std::vector<CDevice*> GetDevices() const override;

    // The whole frame: version 0, the container's part, the tree as an object. Loading replaces the
    // tree (old devices de-initialised and deleted) only when everything was read.
    void Serialize(CArchive& archive) override;
    void LoadFromStream(platform::ArchiveStream& stream) override;

    // Clipboard form of the subtree below the device (version 0 and the root node of a copy sharing the
    // devices); empty when it cannot be written.
    std::vector<BYTE> CopySubTreeToData(const CDevice* device) const;
    // Clipboard and drag data larger than this is refused unread: far above any instrument's tree.
    static constexpr size_t kMaxSubTreeDataBytes = size_t(16) << 20;
    // Reads a clipboard form and grafts it below the parent. Data that is too large or damaged raises
    // 0x2000200A saying why, with the tree unchanged; false (unchanged) when there is no such parent.
    bool PasteSubTreeFromData(CDevice* parent, std::span<const BYTE> data);
    // The same, answering false for refused data as well.
    bool InsertSubTreeFromData(CDevice* parent, std::span<const BYTE> data);
    // Copies the source's nodes (same devices) below the parent node, flags the appended node as
    // inserted and gives every grafted device a fresh ID and this container.
    void GraftSubTree(CLObTreeNode* parent, const CDeviceTree& source);

    // Asks the micro-controller behind the serial-port driver of that name for its version, the digit
    // at position 11 of its reply. The version stays -1 when the device is no serial port or the digit
    // is none; false when the exchange fails or the reply is too short.
    bool AutoDetectMicrocontrollerVersion(const CString& port, LONG& version);
    // The motor status text of the micro-controller; false when the exchange fails or the reply holds
    // no status.
    bool AutoDetectMicrocontrollerStatus(const CString& port, CString& status);

    // Announces a step of the hardware initialisation as TM_HW_InitDevice.
    void ReportDeviceInitialization(const CString& name, LONG phase);

    // The interface clients hold, without a reference.
    IDeviceTreeContainer* GetInterface() { return this; }
    HRESULT IdentityQueryInterface(REFIID iid, void** result) override;
    ULONG IdentityAddRef() override { return ++m_comReferences; }
    ULONG IdentityRelease() override { return --m_comReferences; }

    // IDeviceContainer.
    HRESULT get_Count(LONG* count) override;
    HRESULT DeleteAll() override;
    HRESULT Activate(IDispatch** device) override;
    HRESULT DeActivate(IDispatch** device) override;
    HRESULT get_IsActivated(IDispatch** device, LONG* activated) override;
    HRESULT SaveAs(BSTR path) override;
    HRESULT Save() override;
    HRESULT Load(BSTR path) override;
    HRESULT AutoDetectMicrocontrollerVersion(BSTR port, LONG* version) override;
    HRESULT AutoDetectMicrocontrollerStatus(BSTR port, BSTR* status) override;
    HRESULT get_Item(VARIANT index, IDispatch** device) override;
    // IDeviceTreeContainer.
    HRESULT Add(BSTR className, IDispatch** parent, IDispatch** device) override;
    HRESULT get_RootDevice(IDispatch** root) override;
    HRESULT SetXBlankingStateMachine(LONG speed, LONG on1, LONG off1, LONG on2, LONG off2) override;
    HRESULT SetPhaseCalPoint(LONG speed, LONG zoom, LONG phase) override;
    HRESULT CreatePhaseArray(LONG speedSize, LONG zoomSize) override;

private:
    // An automation member's body: an error it throws becomes the thread's error information.
    template <class Body> HRESULT AutomationCall(Body&& body) noexcept;
    HRESULT SetActivatedFromClient(IDispatch** device, bool on);
    // Everything that must be forgotten when devices leave the tree.
    void TreeChanged();
    CLObTreeNode* NodeOf(const CDevice* device) const;
    void ReplaceTree(std::unique_ptr<CDeviceTree> tree);
    void ReadFrame(class CHardwareTreeReader& reader);

    std::unique_ptr<CDeviceTree> m_tree;
    std::atomic<ULONG> m_comReferences{0};
};
