#pragma once
// Linear filtering: smoothing, sharpening or high-pass along the image dimensions the operator ticks.
// Fifty leaves of the tree of operations open it, each with its own kind, kernel size and sharpening
// factor, which every start and every reset restore; the chooser's thumbnails show each leaf's filter.

#include "Applications/framework/App_AutoFormViewContainers.h"
#include "Applications/framework/App_FormWidgets.h"
#include "Applications/imagetool_forms/App_FormView_ImageTool_LinearFilter.h"
#include "Applications/imagetools/App_Application_ImageTool.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/processing/PreviewImageCreating.h"

#include <optional>
#include <vector>

// The settings one leaf starts with.
struct SFilteringSettings {
    EITLinearFilteringFilterTyp kind = eITCSmoothFilter;
    int32_t kernelSize = 3;
    double sharpFactor = 0.0;
    std::vector<uint32_t> directions;

    // The leaf's settings; none for a tree id that is no filtering leaf.
    static std::optional<SFilteringSettings> ForLeaf(const CString& treeId);
};

// Keeps "FilterDimCheckBoxes" (one entry per dimension of the source other than the channels) and
// "FilterDimDOFs" (the ticked ones) in step: a new source ticks its first two dimensions, the ticks
// survive until the source changes.
class CITFilteringValidator : public CLSubjectValidator {
public:
    CITFilteringValidator(uint32_t sourceId, uint32_t directionsId, uint32_t checkBoxesId);

    // "Dimension_%d" of the position from 0.
    static CString EntryName(int position);

protected:
    void Check() override;

private:
    void TakeNewSource(CLSubject& subject, const CString& name);

    uint32_t m_sourceId;
    uint32_t m_directionsId;
    uint32_t m_checkBoxesId;
    uint32_t m_seenSourceCount = 0;
    std::vector<uint32_t> m_kinds;
};

// The thumbnail of a leaf: its filter along the image's first two dimensions, as an overlay.
class CPreviewImageCreating_Filtering : public CPreviewImageCreating {
public:
    explicit CPreviewImageCreating_Filtering(const SFilteringSettings& settings)
        : CPreviewImageCreating(nullptr), m_settings(settings) {}
    std::unique_ptr<CNDMultiDimImage> CreatePreview() override;

private:
    SFilteringSettings m_settings;
};

class CApp_Application_ImageTool_Filtering : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        SAppDescription(const SFilteringSettings& settings, const CString& treeId)
            : CApp_Application_ImageTool::SAppDescription(treeId), m_settings(settings) {}
        CApp_Application* CreateApplication() const override;
        CPreviewImageCreating* CreatePreviewCreator() const override;
        int GetOperationId() const override { return 42002; }
        const SFilteringSettings& GetSettings() const { return m_settings; }

    private:
        SFilteringSettings m_settings;
    };
    using CDimensionForms = TCApp_AutoFormViewScrollContainer<CApp_FormView_ImageTool_LinearFilter_Dimension>;

    explicit CApp_Application_ImageTool_Filtering(const SAppDescription& description);
    ~CApp_Application_ImageTool_Filtering() override;

    CDimensionForms* GetDimensionForms() const { return m_dimensionForms.get(); }
    CApp_FormView_ImageTool_LinearFilter* GetFilterForm() const { return m_filterForm; }
    CApp_FormViewSliderEdit* GetSharpFactorForm() const { return m_sharpFactorForm; }

protected:
    bool SetupToolParameters() override;
    bool SetDefaultState() override;
    bool CreateApplicationForms() override;

private:
    SFilteringSettings m_settings;
    uint32_t m_checkBoxesId;
    std::unique_ptr<CITFilteringValidator> m_toolValidator;
    std::unique_ptr<CDimensionForms> m_dimensionForms;
    CApp_FormView_ImageTool_LinearFilter* m_filterForm = nullptr;
    CApp_FormViewSliderEdit* m_sharpFactorForm = nullptr;
};
