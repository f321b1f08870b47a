#pragma once
// The four quantification kinds of the "__Quantify" branch: the intensity profile along a line, the
// histogram and statistics of ROIs, the profile through a stack or series, and the surface values of
// topography images. A kind chooses the defaults of the shared parameters, its calculation, the name
// of its remembered values and a few reactions of its own.

#include "Applications/quantification/gui/App_Application_Quantification.h"

#include <memory>

class CApp_ScanStopObserver;

// The description that places a kind in the tree of operations and makes it.
template <class Kind> class TCApp_QuantificationDescription : public SApplicationDescription {
public:
    using SApplicationDescription::SApplicationDescription;
    int GetKind() const override { return kQuantification; }
    CApp_Application* CreateApplication() const override { return new Kind(*this); }
};

class CApp_Quantification_Profile : public CApp_Application_Quantification {
public:
    using SAppDescription = TCApp_QuantificationDescription<CApp_Quantification_Profile>;
    static constexpr const wchar_t* kClassName = L"CApp_Quantification_Profile";

    explicit CApp_Quantification_Profile(const SApplicationDescription& description);
    ~CApp_Quantification_Profile() override;

    int GetQuantificationKind() const override { return 1; }
    CString GetRecordName() const override { return L"Profile"; }
    CApp_ScanStopObserver* GetScanObserver() const { return m_scanObserver.get(); }

protected:
    bool OnApplicationHook() override;
    void OnOwnSubjectChanged() override;

private:
    // Line, polyline, the range tool on an x-t image, then the selection and clearing tools.
    void WriteButtons();
    bool IsXTImage() const;

    std::unique_ptr<CApp_ScanStopObserver> m_scanObserver;
};

class CApp_Quantification_Histogram : public CApp_Application_Quantification {
public:
    using SAppDescription = TCApp_QuantificationDescription<CApp_Quantification_Histogram>;
    static constexpr const wchar_t* kClassName = L"CApp_Quantification_Histogram";

    explicit CApp_Quantification_Histogram(const SApplicationDescription& description);

    int GetQuantificationKind() const override { return 2; }
    CString GetRecordName() const override { return L"Histogram"; }

protected:
    bool OnApplicationHook() override;
};

class CApp_Quantification_StackProfile : public CApp_Application_Quantification {
public:
    using SAppDescription = TCApp_QuantificationDescription<CApp_Quantification_StackProfile>;
    static constexpr const wchar_t* kClassName = L"CApp_Quantification_StackProfile";
    static constexpr const wchar_t* kUnmixingPath = L"__Processing\\__Multicolour\\__Unmixing";

    explicit CApp_Quantification_StackProfile(const SApplicationDescription& description);

    int GetQuantificationKind() const override { return 3; }
    CString GetRecordName() const override { return L"StackProfile"; }

protected:
    bool OnApplicationHook() override;
    void OnOwnSubjectChanged() override;
    // The time point of the shown series whose stack the profile follows, when it runs through another
    // dimension than the time: "t = 2 of 5".
    CString DescribeMeasuredPart() const override;

private:
    // "LambdaTool" follows whether the shown image has a wavelength dimension.
    void UpdateLambdaTool();
};

class CApp_Quantification_Material : public CApp_Application_Quantification {
public:
    using SAppDescription = TCApp_QuantificationDescription<CApp_Quantification_Material>;
    static constexpr const wchar_t* kClassName = L"CApp_Quantification_Material";
    static constexpr const wchar_t* kTopographyPath =
        L"__Processing\\__Materials\\__ProjTopoGroup\\__ProjTopoCenterOfMass";

    explicit CApp_Quantification_Material(const SApplicationDescription& description);

    int GetQuantificationKind() const override { return 4; }
    CString GetRecordName() const override { return L"Material"; }

protected:
    bool OnApplicationHook() override;
    void OnOwnSubjectChanged() override;
};
