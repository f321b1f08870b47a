#pragma once
// Free projection: an image stack rendered as seen from a chosen direction, as a parallel projection
// (maximum, average or transparent), a stereo pair, a projection with simulated light (SFP) or the
// colour-coded extended depth of field (HCCDOF). Which of them a tree leaf offers, and with which
// settings, its description's setup record says; the chooser's thumbnail renders the leaf's settings.

#include "Applications/framework/App_PageWnd.h"
#include "Applications/imagetools/App_Application_ImageTool.h"
#include "imagetools/processing/PreviewImageCreating.h"

#include <QPointer>

#include <optional>

class CApp_FormView_ImageTool;
class QTabBar;

// A leaf's ready-made settings.
struct SFreeProjectionSetup {
    bool sfp = false;
    bool shadowOn = false;
    bool hccdof = false;
    // 0 maximum, 1 average, 2 transparent.
    int32_t projectionOption = 1;
    bool animationOn = false;
    bool stereoOn = false;
    bool freeRotation = true;
    double xLightRotation = 0.0;
    double yLightRotation = 0.0;
    double xRotation = 0.0;
    double yRotation = 0.0;
    double zRotation = 0.0;
    double transparentFactor = 0.9;
    double projectionThreshold = 163.8;
    double lightFactor = 0.9;

    bool operator==(const SFreeProjectionSetup&) const = default;
};

// The chooser's thumbnail: the leaf's rendering of the reduced copy, a raw result's channels overlaid.
class CPreviewImageCreating_FreeProjection : public CPreviewImageCreating {
public:
    static constexpr double kStereoEyeAngle = 30.0;

    explicit CPreviewImageCreating_FreeProjection(const SFreeProjectionSetup& setup)
        : CPreviewImageCreating(nullptr), m_setup(setup) {}
    std::unique_ptr<CNDMultiDimImage> CreatePreview() override;

private:
    SFreeProjectionSetup m_setup;
};

class CApp_Application_ImageTool_FreeProjection : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        // Keeps the record normalised: HCCDOF has no stereo pair, a fixed view no rotations.
        SAppDescription(const SFreeProjectionSetup& setup, const CString& treeId);
        // The settings of the leaf of the id at the path (its groups, "\"-separated): the extended-focus
        // leaves, the visual groups' leaves and their galleries; none for another leaf.
        static std::optional<SFreeProjectionSetup> SetupOf(const CString& treeId, const CString& path);

        CApp_Application* CreateApplication() const override;
        CPreviewImageCreating* CreatePreviewCreator() const override;
        // 42005 SFP, 42028 HCCDOF, 42003 parallel.
        int GetOperationId() const override;
        const SFreeProjectionSetup& GetSetup() const { return m_setup; }

    private:
        SFreeProjectionSetup m_setup;
    };
    static constexpr UINT kTabControlId = 1;

    explicit CApp_Application_ImageTool_FreeProjection(const SAppDescription& description);
    ~CApp_Application_ImageTool_FreeProjection() override;

    const SFreeProjectionSetup& GetSetup() const { return m_setup; }
    CApp_TabDialogCtrl_PageWnd& GetPages() { return m_pages; }
    QTabBar* GetTabControl() const { return m_tabs; }

protected:
    bool SetupToolParameters() override;
    // The leaf's settings; a fixed view also its animation of ten views turning by 15 degrees.
    bool SetDefaultState() override;
    bool CreateApplicationForms() override;

private:
    CApp_PageWnd& AddPage(const wchar_t* helpKey) { return AddTabPage(m_pages, helpKey); }
    // A percentage of 0 to 100 on the slider's 0 to 1.
    bool AddFactor(CApp_PageWnd& page, const wchar_t* name, const wchar_t* labelKey);

    SFreeProjectionSetup m_setup;
    CApp_TabDialogCtrl_PageWnd m_pages;
    QPointer<QTabBar> m_tabs;
    uint32_t m_maxIntensityId = 0;
};
