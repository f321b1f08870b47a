#pragma once
// Small records of the scan engine that the scan settings and configurators name: the z-use modes,
// the sequential modes, the airy-disc interface with its two named values, and the manager of
// virtual scanner-setting lists.

#include "Applications/core/ResourceManager.h"
#include "foundation/LValidObject.h"
#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <memory>
#include <vector>

class CAiryDiscFace;
class CInstrumentSettingsMask;
class CScannerSetting;
class CVirtualScannerSettings;

struct SZUseMode {
    LONG mode = 0;
    CString name;
    bool operator==(const SZUseMode&) const = default;
};

class CZUseArray : public std::vector<SZUseMode> {
public:
    void AddGalvo() { push_back({1, L"z-Galvo"}); }
    void AddWide() { push_back({2, L"z-Wide"}); }
};

class CSequentialMode {
public:
    CSequentialMode(const CString& name, LONG value) : m_name(name), m_value(value) {}
    virtual ~CSequentialMode() = default;
    CString m_name;
    LONG m_value;
};

class CSequentialModeArray : public std::vector<CSequentialMode> {
public:
    // -1 when no mode has the value.
    LONG FindByValue(LONG value) const;
    // The first mode of the value only; false when there is none.
    bool RemoveByValue(LONG value);
    // A range outside the array raises std::invalid_argument.
    void RemoveAt(size_t index, size_t count = 1);
};

// Forwards to the airy-disc configurator; without one it answers as without a pinhole.
class CAiryDiscInterface {
public:
    static constexpr int kGroupPinhole = 18000;

    explicit CAiryDiscInterface(CAiryDiscFace* configurator = nullptr) : m_configurator(configurator) {}
    void SetConfigurator(CAiryDiscFace* configurator) { m_configurator = configurator; }

    void SetPinholeAiry(double airy);
    LONG GetPinholePosition() const;
    // 1.0 without a pinhole.
    double GetPinholeAiry() const;
    void SetPinholePhysical(double metres);
    void SetPinholeDev(LONG position);
    bool HasPinhole() const;
    // The diameter in metres; 0.0 without a pinhole.
    double GetPinholeMetres() const;

    // "dblPinholeAiry" always, "dblPinhole" with a pinhole.
    void WriteSetting(CScannerSetting& setting) const;
    // Under the pinhole group: the stored Airy value, applied when it differs.
    void ReadSetting(const CScannerSetting& setting, const CInstrumentSettingsMask& mask);

private:
    CAiryDiscFace* m_configurator;
};

// A named list of virtual scanner settings, each held by one reference; its validity mark tells the
// manager whether a registered list still lives.
class CApp_VirtualScannerSettingList : public CLValidObject<0> {
public:
    CApp_VirtualScannerSettingList() = default;
    CApp_VirtualScannerSettingList(const CApp_VirtualScannerSettingList&) = delete;
    CApp_VirtualScannerSettingList& operator=(const CApp_VirtualScannerSettingList&) = delete;
    ~CApp_VirtualScannerSettingList() override;
    // Adds a reference of its own.
    void Add(CVirtualScannerSettings* settings);
    const std::vector<CVirtualScannerSettings*>& GetSettings() const { return m_settings; }

private:
    std::vector<CVirtualScannerSettings*> m_settings;
};

// The process-wide manager of the virtual scanner-setting lists: created at start-up, deleted at exit.
// A list that its owner deleted while registered is no longer handed out.
class CApp_VirtualScannerSettingListManager : public TCApp_ResourceManager<CApp_VirtualScannerSettingList> {
public:
    static CApp_VirtualScannerSettingListManager* Create();
    // Null before Create and after Destroy.
    static CApp_VirtualScannerSettingListManager* GetInstance();
    static void Destroy();

protected:
    bool IsValidResource(const CApp_VirtualScannerSettingList* list) const override {
        return CApp_VirtualScannerSettingList::IsValid(list);
    }
};
