#pragma once
// Tool 42007 "Separation": cuts a sub-image out of one image by a start, end and step per dimension and
// a selection of channels. "Dimensions" holds one group per degree of freedom, named by its code: for a
// dimension "Start", "End" and "Step" (1-based elements, both ends included), for the channel ("ch") one
// flag per channel named by its 0-based index.

#include "imagetools/framework/core/ImageToolOperation.h"
#include "imagetools/processing/NDILToolCPSeparation.h"

class CImageTool_Separation : public CImageToolOperation {
public:
    static constexpr int32_t kToolId = 42007;

    CImageTool_Separation();

    // The process-wide group of a dimension: Start 0, End 0, Step 1.
    static const CLSubject& GetDimensionTemplate();
    const CITDimensionList& GetDimensionList() const { return m_dimensionList; }

protected:
    bool RegisterParameters() override;
    bool ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult& result) override;
    bool Execute(CImageToolResult& result) override;

private:
    // Each appends the selection of one group; false, with the error reported, for a fault that ends
    // the check. A selection of no channel is reported and appended but does not end it.
    bool AddDimensionSelection(const CString& name, uint32_t kind, const CLSubject& group);
    bool AddChannelSelection(const CString& name, const CLSubject& group, bool& anySelected);

    CString m_sourceName;
    CNDMultiDimImage* m_sourceImage = nullptr;
    CITDimensionList m_dimensionList;
    CLSubject m_dimensions{true};
};
