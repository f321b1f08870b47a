#pragma once
// Separation: cuts a sub-volume out of the source image by a start, end and step per dimension and a
// selection of channels. The validator keeps "Dimensions" in step with the source image: one entry per
// dimension, rebuilt for a new image, kept with the operator's choices for the same one.

#include "Applications/imagetools/App_Application_ImageTool.h"
#include "Applications/imagetools/App_FormView_ImageTool_Separation.h"
#include "foundation/LSubjectValidator.h"

class CImageAnalyser;

class CITSeparationValidator : public CLSubjectValidator {
public:
    CITSeparationValidator();

    // The identifiers of "Source_Image" and "Dimensions"; nothing is checked before.
    void SetParamIds(uint32_t sourceId, uint32_t dimensionsId);

protected:
    void Check() override;

private:
    // The entries of the image, from its last dimension to its first, keyed by the dimension's code.
    CLSubject BuildEntries(const CImageAnalyser& image) const;

    uint32_t m_sourceId = 0;
    uint32_t m_dimensionsId = 0;
    CString m_imageName;
    CLSubject m_dimensionPrototype{true};
    CLSubject m_descriptionPrototype{true};
};

class CApp_Application_ImageTool_Separation : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        using CApp_Application_ImageTool::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return 42007; }
    };

    explicit CApp_Application_ImageTool_Separation(const SAppDescription& description);
    ~CApp_Application_ImageTool_Separation() override;

    CApp_AutoFormViewScrollContainer_Separation* GetDimensionForms() const { return m_dimensionForms.get(); }

protected:
    bool SetupToolParameters() override;
    bool CreateApplicationForms() override;

private:
    CITSeparationValidator m_toolValidator;
    std::unique_ptr<CApp_AutoFormViewScrollContainer_Separation> m_dimensionForms;
};
