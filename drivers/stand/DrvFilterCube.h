#pragma once
// One filter cube of the stand's fluorescence module: its name in the stand's filter-name tables, its
// order number and optical data, and the group of names it comes from. A passive item of the hardware
// tree below the module's driver, which fills it at its initialisation (child p - 1 describes position
// p); it talks to no hardware.

#include "automation/core/StandTurretDriverInterfaces.h"
#include "devices/framework/PhysicalDevice.h"

class CDrvFilterCube : public CDeviceDispatch<CPhysicalDevice, IDrvFilterCube> {
    DECLARE_SERIAL(CDrvFilterCube)
public:
    // The groups of filter names.
    enum Group : LONG { kNoCube = 1, kPredefined = 2, kUserDefined = 3, kAllCubes = 4, kAllAdvanced = 5 };

    CDrvFilterCube();

    void SetVarnokName(const CString& name) { m_strVarnokName = name; }
    CString GetVarnokName() const { return m_strVarnokName; }
    void SetOrderNumber(const CString& text) { m_strOrderNumber = text; }
    void SetDazzleProtection(const CString& text) { m_strDazzleProtection = text; }
    void SetRangeOfExcitation(const CString& text) { m_strRangeOfExcitation = text; }
    void SetExcitationFilters(const CString& text) { m_strExcitationFilters = text; }
    void SetDichromaticMirror(const CString& text) { m_strDichromaticMirror = text; }
    void SetSuppressionFilter(const CString& text) { m_strSuppressionFilter = text; }
    // Values outside the groups are ignored.
    void SetGroupName(LONG group);
    LONG GetGroupName() const { return m_nGroupName; }

    // "Empty FilterCube" for an empty position, else the cube's name followed by " FilterCube".
    void OnLinkChanged() override;
    // A cube is never initialised and never fails.
    bool IsInitialized() const override { return false; }
    void Initialize() override {}
    void DeInitialize() override {}
    void CheckInitialized(bool) const override {}
    CString GetDescription() const override { return L"FilterCube"; }
    LONG GetState() const override { return GetStateIndex(87); }
    // Version 0 and the cube's own fields only.
    void Serialize(CArchive& archive) override;

    // IDrvFilterCube.
    HRESULT get_VarnokName(BSTR* name) override { return GetAutomationText(name, m_strVarnokName); }
    HRESULT get_AliasName(BSTR* name) override { return GetAutomationText(name, m_strAliasName); }
    HRESULT get_OrderNumber(BSTR* number) override { return GetAutomationText(number, m_strOrderNumber); }
    HRESULT get_DazzleProtection(BSTR* text) override {
        return GetAutomationText(text, m_strDazzleProtection);
    }
    HRESULT get_RangeOfExcitation(BSTR* text) override {
        return GetAutomationText(text, m_strRangeOfExcitation);
    }
    HRESULT get_ExcitationFilters(BSTR* text) override {
        return GetAutomationText(text, m_strExcitationFilters);
    }
    HRESULT get_DichromaticMirror(BSTR* text) override {
        return GetAutomationText(text, m_strDichromaticMirror);
    }
    HRESULT get_SuppressionFilter(BSTR* text) override {
        return GetAutomationText(text, m_strSuppressionFilter);
    }
    HRESULT get_GroupName(LONG* group) override { return GetAutomationValue(group, m_nGroupName); }
    HRESULT get_GroupName_Choices(VARIANT* choices) override;

private:
    CString m_strVarnokName = L"--";
    CString m_strAliasName;
    CString m_strOrderNumber;
    CString m_strDazzleProtection;
    CString m_strRangeOfExcitation;
    CString m_strExcitationFilters;
    CString m_strDichromaticMirror;
    CString m_strSuppressionFilter;
    LONG m_nGroupName = kNoCube;
};
