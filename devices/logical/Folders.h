#pragma once
// The grouping nodes of the logical hardware tree. They drive no hardware: a plain folder, the three
// folders of fixed name that hold the objectives, filters and stains, and the tree's root, which
// carries the instrument's serial, its scanner system type and the program tree number it was saved
// with, and refuses instrument parameter settings made on another system type.

#include "automation/core/ScanEnumerations.h"
#include "devices/framework/LogicalDevice.h"
#include "platform/classlib/Archive.h"

class CFolder : public CLogicalDeviceDispatch<CLogicalDevice, IFolder> {
    DECLARE_SERIAL(CFolder)
public:
    static constexpr LONG kStateBase = 3;

    // A folder has no driver: a new link leaves the name alone.
    void OnLinkChanged() override {}
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    // Version 0 only.
    void Serialize(CArchive& archive) override;
};

// A folder whose name is fixed: set at construction and again by every change of the driver link.
template <class I> class CFixedNameFolder : public CLogicalDeviceDispatch<CFolder, I> {
public:
    void OnLinkChanged() override { this->SetName(FixedName()); }
    LONG GetState() const override { return this->GetStateIndex(StateBase()); }

protected:
    virtual const wchar_t* FixedName() const = 0;
    virtual LONG StateBase() const = 0;
    // Its own version 0, then the whole CFolder record; another version raises 0x2000200A (source unit).
    void SerializeFolder(CArchive& archive, const wchar_t* unit) {
        if (archive.IsStoring())
            archive << DWORD(0);
        else
            ReadArchiveVersion(archive, 0, unit, this->GetName());
        CFolder::Serialize(archive);
    }
};

class CFolderObjectives : public CFixedNameFolder<IFolderObjectives> {
    DECLARE_SERIAL(CFolderObjectives)
public:
    CFolderObjectives() { SetName(FixedName()); }
    // Restoring a setting skips this folder and everything below it.
    bool TakesPartInFilterSetting() const override { return false; }
    void Serialize(CArchive& archive) override { SerializeFolder(archive, L"FolderObjectives"); }

protected:
    const wchar_t* FixedName() const override { return L"Objectives"; }
    LONG StateBase() const override { return 75; }
};

class CFolderFilters : public CFixedNameFolder<IFolderFilters> {
    DECLARE_SERIAL(CFolderFilters)
public:
    CFolderFilters() { SetName(FixedName()); }
    bool TakesPartInFilterSetting() const override { return false; }
    void Serialize(CArchive& archive) override { SerializeFolder(archive, L"FolderFilters"); }

protected:
    const wchar_t* FixedName() const override { return L"Filters"; }
    LONG StateBase() const override { return 78; }
};

class CFolderStains : public CFixedNameFolder<IFolderStains> {
    DECLARE_SERIAL(CFolderStains)
public:
    CFolderStains() { SetName(FixedName()); }
    void Serialize(CArchive& archive) override { SerializeFolder(archive, L"FolderStains"); }

protected:
    const wchar_t* FixedName() const override { return L"Stains"; }
    LONG StateBase() const override { return 81; }
};

class CFolderHardwareTree : public CLogicalDeviceDispatch<CFolder, IFolderHardwareTree> {
    DECLARE_SERIAL(CFolderHardwareTree)
public:
    static constexpr LONG kStateBase = 24;
    static constexpr const wchar_t* kMachineType = L"Machine_Type";

    CFolderHardwareTree();

    // The name of a system type number; "Unknown system type" for any number without one.
    static CString GetSystemTypeName(LONG systemType);

    const CString& GetSerial() const { return m_serial; }
    // Stores the text as it comes and renames the folder after it.
    void SetSerial(const CString& serial);
    LONG GetSystemType() const { return m_systemType; }
    void SetSystemType(LONG systemType) { m_systemType = systemType; }
    LONG GetSoftwareVersion() const { return m_softwareVersion; }
    void SetSoftwareVersion(LONG version) { m_softwareVersion = version; }

    void OnLinkChanged() override { Rename(); }
    LONG GetState() const override { return GetStateIndex(kStateBase); }
    // The "Machine_Type" record with the system type.
    void SaveFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    // Raises 0x20002011 for a setting of another system type (one of system 1 passes on the
    // simulator); answers false otherwise.
    bool LoadFilterSetting(CFilterSetting& setting, const CInstrumentSettingsMask& mask) override;
    // Writes version 4; reads 0 to 4, the system type from versions 2 and 3.
    void Serialize(CArchive& archive) override;

    // IFolderHardwareTree.
    HRESULT get_Serial(BSTR* serial) override;
    HRESULT put_Serial(BSTR serial) override;
    HRESULT get_SWVersion(LONG* version) override;

private:
    void Rename();
    // The system type of the setting's first "Machine_Type" record of this class; -1 without one.
    LONG SettingSystemType(const CFilterSetting& setting) const;

    LONG m_systemType = eUnknownSystem;
    LONG m_softwareVersion = 0;
    CString m_serial = L"000.000";
};
