#pragma once
// Merging: joins two images into one, dimension by dimension. The validator rebuilds the whole set-up
// from the two images whenever either changes (a record per degree of freedom with both extents, the
// time offset of the acquisitions, the intensity ranges, the overlap rule and the depth); the same two
// images keep the operator's edits. A tab container shows the general form and a page per record.

#include "Applications/imagetool_forms/App_FormView_ImageTool_Merging.h"
#include "Applications/imagetools/App_Application_ImageTool.h"
#include "foundation/LSubjectValidator.h"

class CImageAnalyser;

class CITMergingValidator : public CLSubjectValidator {
public:
    struct SIds {
        uint32_t image1 = 0, image2 = 0, min1 = 0, max1 = 0, min2 = 0, max2 = 0, overlap = 0, resolution = 0,
                 voxelInfo = 0, dimensions = 0;
    };

    CITMergingValidator();
    // Nothing is checked before both image ids are set.
    void SetIds(const SIds& ids);

    // The start of each image's acquisition as the time record shows it.
    static CString FormatStartTime(const SYSTEMTIME& time);

protected:
    void Check() override;

private:
    // The records of image k's dimensions, added to or completed in the list; false when one could not
    // be read or stored, after the records before it.
    bool AddDimensionsOfImage(int k, const CImageAnalyser& image, CLSubject& dimensions) const;
    // The "t" record when the images lack one, and its time record.
    void CompleteTimeRecord(const CImageAnalyser& image1, const CImageAnalyser& image2,
                            CLSubject& dimensions) const;
    void WriteAmplitudes(const CImageAnalyser& image1, const CImageAnalyser& image2);
    void Forget();

    SIds m_ids;
    CLSubject m_prototype{true};
    int32_t m_dimensionCount1 = 0;
    int32_t m_dimensionCount2 = 0;
    CString m_name1;
    CString m_name2;
};

class CApp_Application_ImageTool_Merging : public CApp_Application_ImageTool {
public:
    class SAppDescription : public CApp_Application_ImageTool::SAppDescription {
    public:
        using CApp_Application_ImageTool::SAppDescription::SAppDescription;
        CApp_Application* CreateApplication() const override;
        int GetOperationId() const override { return 42014; }
    };

    explicit CApp_Application_ImageTool_Merging(const SAppDescription& description);
    ~CApp_Application_ImageTool_Merging() override;

    CApp_AutoFormViewTabCtrlContainer_Merging* GetDimensionForms() const { return m_dimensionForms.get(); }

protected:
    bool SetupToolParameters() override;
    bool SetDefaultState() override;
    bool CreateApplicationForms() override;

private:
    CITMergingValidator m_toolValidator;
    std::unique_ptr<CApp_AutoFormViewTabCtrlContainer_Merging> m_dimensionForms;
    uint32_t m_useSelectedId;
};
