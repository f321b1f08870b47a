#pragma once
// Free projection: an image stack rendered as seen from a chosen direction, as a parallel projection
// (maximum, average or transparent), a stereo pair, a projection with simulated light (SFP) or the
// colour-coded extended depth of field (HCCDOF). Which of them a tree leaf offers, and with which
// settings, its description's setup record says; the chooser's thumbnail renders the leaf's settings.

#include "Applications/imagetools/App_Application_ImageTool.h"
#include "imagetools/processing/PreviewImageCreating.h"

#include <optional>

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

class CApp_Application_ImageTool_FreeProjection {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        // Keeps the record normalised: HCCDOF has no stereo pair, a fixed view no rotations.
        SAppDescription(const SFreeProjectionSetup& setup, const CString& treeId);
        // The settings of the leaf of the id at the path (its groups, "\"-separated): the extended-focus
        // leaves, the visual groups' leaves and their galleries; none for another leaf.
        static std::optional<SFreeProjectionSetup> SetupOf(const CString& treeId, const CString& path);

        // No window yet: the leaves offer their thumbnails in the chooser, and opening one does nothing.
        CApp_Application* CreateApplication() const override { return nullptr; }
        CPreviewImageCreating* CreatePreviewCreator() const override;
        // 42005 SFP, 42028 HCCDOF, 42003 parallel.
        int GetOperationId() const override;
        const SFreeProjectionSetup& GetSetup() const { return m_setup; }

    private:
        SFreeProjectionSetup m_setup;
    };
};
