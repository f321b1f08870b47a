#pragma once
// Tool 42014 "Merging": joins two images into one along their dimensions. "Dimensions" holds one group
// per degree of freedom, named by its code, with "Start1", "Length1", "Start2", "Length2" (each source's
// range in the dimension's unit) and "ResultElements"; for "ch" the Starts are the result channels at
// which each source's channels begin. Where both sources cover an element, "OverlapOption" combines
// their values, mapped to "AmplitudeMin1" … "AmplitudeMax2"; "ResolutionOption" gives the depth.

#include "imagetools/framework/core/ImageToolOperation.h"
#include "imagetools/processing/NDILToolCPMerging.h"

class CImageTool_Merging : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42014;
    // The element count above which the result is reported as very large.
    static constexpr uint64_t kLargeResult = 104857600;

    CImageTool_Merging();

    // The process-wide group of a dimension: the four ranges 0.0 and "ResultElements" 0.
    static const CLSubject& GetDimensionTemplate();
    // Read or write the five values by name; a missing one is left as it was. Both answer true.
    static bool GetDimensionValues(const CLSubject& group, double& start1, double& length1, double& start2,
                                   double& length2, int& resultElements);
    static bool SetDimensionValues(CLSubject& group, double start1, double length1, double start2,
                                   double length2, int resultElements);

    const CITMergeDimList& GetDimensionList() const { return m_dimensionList; }

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    // The entries of "Dimensions"; false, reported, for an unreadable group.
    bool ReadDimensionGroups();
    // Each entry's ranges and the result's size; false when an entry is refused.
    bool CheckEntries();

    CString m_sourceName1;
    CString m_sourceName2;
    CNDMultiDimImage* m_sourceImage1 = nullptr;
    CNDMultiDimImage* m_sourceImage2 = nullptr;
    CNDILToolCPMerging::SParameters m_merge;
    CLSubject m_dimensions{true};
    CITMergeDimList m_dimensionList;
};
