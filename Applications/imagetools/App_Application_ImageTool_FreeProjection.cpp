#include "Applications/imagetools/App_Application_ImageTool_FreeProjection.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "imagemodel/NDSampleDescription.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/PreviewTools.h"

#include <cmath>

namespace {

using Description = CApp_Application_ImageTool_FreeProjection::SAppDescription;

constexpr int32_t kMaximum = 0, kAverage = 1, kTransparent = 2;
constexpr int kGalleryLeaves = 15;

const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_FreeProjection",
        [](const CString& treeId, const CString& path) -> std::unique_ptr<SApplicationDescription> {
            const std::optional<SFreeProjectionSetup> setup = Description::SetupOf(treeId, path);
            if (!setup)
                return nullptr;
            return std::make_unique<Description>(*setup, treeId);
        });
    return true;
}();

bool PathHolds(const CString& path, const CString& group) {
    int start = 0;
    while (start <= path.GetLength()) {
        int end = path.Find(L'\\', start);
        if (end < 0)
            end = path.GetLength();
        if (path.Mid(start, end - start) == group)
            return true;
        start = end + 1;
    }
    return false;
}

// The number k of "<prefix>k" from 1 to 15; none for another id.
std::optional<int> GalleryNumber(const CString& treeId, const wchar_t* prefix) {
    for (int number = 1; number <= kGalleryLeaves; ++number) {
        CString id;
        id.Format(L"%s%d", prefix, number);
        if (treeId == id)
            return number;
    }
    return std::nullopt;
}

std::optional<SFreeProjectionSetup> ExtendedFocusSetup(const CString& treeId) {
    static const std::pair<const wchar_t*, int32_t> kOptions[] = {
        {L"__ProjAverage", kAverage}, {L"__ProjMaximum", kMaximum}, {L"__ProjTransparent", kTransparent}};
    for (const auto& [base, option] : kOptions)
        for (const bool stereo : {true, false})
            if (treeId == CString(base) + (stereo ? L"StereoFix" : L"SmallRot")) {
                SFreeProjectionSetup setup;
                setup.projectionOption = option;
                setup.stereoOn = stereo;
                setup.animationOn = !stereo;
                setup.freeRotation = false;
                return setup;
            }
    return std::nullopt;
}

// The settings of a visual group's leaf, or of a leaf of the galleries under them, with the group's
// animation and stereo flags already set.
std::optional<SFreeProjectionSetup> VisualSetup(const CString& treeId, const CString& suffix,
                                                SFreeProjectionSetup setup) {
    const auto keyed = [&suffix](const wchar_t* base) { return CString(base) + suffix; };
    if (treeId == keyed(L"__ProjAverage")) {
        setup.projectionOption = kAverage;
    } else if (treeId == keyed(L"__ProjMaximum")) {
        setup.projectionOption = kMaximum;
    } else if (treeId == keyed(L"__ProjTransparent")) {
        setup.projectionOption = kTransparent;
    } else if (treeId == keyed(L"__ProjSFP")) {
        setup.sfp = true;
    } else if (treeId == keyed(L"__ProjSFPShadow") && !setup.stereoOn) {
        setup.sfp = setup.shadowOn = true;
        setup.xLightRotation = 5.0;
    } else if (treeId == keyed(L"__ProjHCCDOF") && !setup.stereoOn) {
        setup.hccdof = true;
    } else if (const std::optional<int> k = GalleryNumber(treeId, L"__ProjTransp")) {
        setup.projectionOption = kTransparent;
        setup.transparentFactor = double(*k) / kGalleryLeaves;
    } else if (const std::optional<int> k = GalleryNumber(treeId, L"__SFPMaterials")) {
        setup.sfp = true;
        setup.projectionOption = kMaximum;
        setup.xLightRotation = 5.0;
        setup.lightFactor = double(*k) / kGalleryLeaves;
    } else if (const std::optional<int> k = GalleryNumber(treeId, L"__ShadowSFP"); k && !setup.stereoOn) {
        // A spiral of light directions.
        setup.sfp = setup.shadowOn = true;
        setup.projectionOption = kMaximum;
        const double radius = 10.0 * *k / kGalleryLeaves, turn = 12.56 * *k / kGalleryLeaves;
        setup.xLightRotation = radius * std::sin(turn);
        setup.yLightRotation = radius * std::cos(turn);
    } else {
        return std::nullopt;
    }
    return setup;
}

} // namespace

// Thumbnail.

std::unique_ptr<CNDMultiDimImage> CPreviewImageCreating_FreeProjection::CreatePreview() {
    CPreviewImageSource* source = GetImageSource();
    if (!source || !source->GetReduced())
        return nullptr;
    CNDILPreviewTool_FreeProjection tool;
    tool.SetPreviewContext(GetContext());
    tool.AddImage(source->GetReduced());
    tool.SetMode(m_setup.sfp ? 1 : m_setup.hccdof ? 2 : 0);
    CNDILPreviewTool_FreeProjection::SRotation rotation = tool.GetRotationParameters();
    rotation.z = m_setup.zRotation;
    rotation.y = m_setup.yRotation;
    rotation.x = m_setup.xRotation;
    tool.SetRotationParameters(rotation);
    CNDILPreviewTool_FreeProjection::SStereo stereo = tool.GetStereoParameters();
    stereo.stereo = m_setup.stereoOn;
    stereo.eyeAngle = kStereoEyeAngle;
    tool.SetStereoParameters(stereo);
    if (m_setup.sfp) {
        CNDILPreviewTool_FreeProjection::SLighting lighting = tool.GetLightingParameters();
        lighting.lightFactor = m_setup.lightFactor;
        lighting.xRotation = m_setup.xLightRotation;
        lighting.yRotation = m_setup.yLightRotation;
        tool.SetLightingParameters(lighting, m_setup.shadowOn);
    } else {
        tool.SetProjectionParameters({m_setup.projectionOption, m_setup.transparentFactor});
    }
    std::unique_ptr<CNDMultiDimImage> projection = tool.GetPreviewImage();
    int32_t kind = 0;
    if (!projection || !CImageAnalyser(projection.get()).GetDataType(kind) || kind != NDSampleKind::Single)
        return projection;
    CNDILPreviewTool_Overlay overlay;
    overlay.SetPreviewContext(GetContext());
    overlay.AddImage(projection.get());
    return overlay.GetPreviewImage();
}

// Description.

CApp_Application_ImageTool_FreeProjection::SAppDescription::SAppDescription(const SFreeProjectionSetup& setup,
                                                                            const CString& treeId)
    : CApp_Application_ImageTool::SAppDescription(treeId), m_setup(setup) {
    if (m_setup.hccdof)
        m_setup.stereoOn = false;
    if (!m_setup.freeRotation)
        m_setup.xRotation = m_setup.yRotation = m_setup.zRotation = 0.0;
}

std::optional<SFreeProjectionSetup>
CApp_Application_ImageTool_FreeProjection::SAppDescription::SetupOf(const CString& treeId,
                                                                    const CString& path) {
    if (PathHolds(path, L"__ExtendedFocus"))
        return ExtendedFocusSetup(treeId);
    struct SGroup {
        const wchar_t* name;
        const wchar_t* suffix;
        bool animation, stereo;
    };
    static const SGroup kGroups[] = {{L"__VisualProjections", L"Free", false, false},
                                     {L"__VisualMovie", L"Movie", true, false},
                                     {L"__VisualStereo", L"Stereo", false, true},
                                     {L"__VisualStereoMovies", L"StereoMovie", true, true}};
    for (const SGroup& group : kGroups)
        if (PathHolds(path, group.name)) {
            SFreeProjectionSetup setup;
            setup.animationOn = group.animation;
            setup.stereoOn = group.stereo;
            return VisualSetup(treeId, group.suffix, setup);
        }
    return std::nullopt;
}

CPreviewImageCreating*
CApp_Application_ImageTool_FreeProjection::SAppDescription::CreatePreviewCreator() const {
    return new CPreviewImageCreating_FreeProjection(m_setup);
}

int CApp_Application_ImageTool_FreeProjection::SAppDescription::GetOperationId() const {
    return m_setup.sfp ? 42005 : m_setup.hccdof ? 42028 : 42003;
}
