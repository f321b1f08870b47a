#pragma once
// Deconvolution of an image with a point-spread function given as a second image. Three leaves of the
// tree of operations open it, each with its method (two pseudo-inverse filters and the Wiener filter);
// the operator chooses the PSF image, sets the regularisation and can switch to the PSF generator of
// the same group to make a PSF first.

#include "Applications/imagetools/App_Application_ImageTool.h"
#include "foundation/LSubjectValidator.h"

#include <optional>

class CApp_FormViewSliderEdit;

class CApp_Application_ImageTool_Deconvolution : public CApp_Application_ImageTool {
public:
    // The slider's largest regularisation and the form's help key of a method.
    struct SRegularisation {
        double maximum;
        const wchar_t* helpKey;
    };
    static SRegularisation RegularisationOf(int32_t method);
    // The path with its last node replaced by the leaf; none for a path without a group before its leaf.
    static std::optional<CString> SiblingPath(const CString& path, const wchar_t* leaf);

    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        SAppDescription(int32_t method, const CString& treeId)
            : CApp_Application_ImageTool::SAppDescription(treeId), m_method(method) {}
        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return 42017; }
        int32_t GetMethod() const { return m_method; }

    private:
        int32_t m_method;
    };

    struct SIds {
        uint32_t source = 0;
        uint32_t psf = 0;
        uint32_t regularisation = 0;
        uint32_t useSelectedImage = 0;
        uint32_t generatePSF = 0;
    };

    // Keeps "Regularisation1" within 0 to 1 once both images are named; not a number becomes 0.
    class CValidator : public CLSubjectValidator {
    public:
        void Configure(const SIds& ids);

    protected:
        void Check() override;

    private:
        SIds m_ids;
        bool m_configured = false;
    };

    explicit CApp_Application_ImageTool_Deconvolution(const SAppDescription& description);
    ~CApp_Application_ImageTool_Deconvolution() override;

    int32_t GetMethod() const { return m_method; }
    CApp_FormViewSliderEdit* GetRegularisationForm() const { return m_regularisationForm; }

protected:
    bool SetupToolParameters() override;
    bool SetDefaultState() override;
    bool CreateApplicationForms() override;
    void OnOwnSubjectChanged() override;

private:
    // Replaces the leaf of the manager's tree selection by the PSF generator of the same group.
    void SwitchToPSFGenerator();

    int32_t m_method;
    SIds m_ids;
    CValidator m_toolValidator;
    CApp_FormViewSliderEdit* m_regularisationForm = nullptr;
};
