/*
 * Cuts a selection out of one image: a start, end and step for ordinary dimensions, and a flag per
 * channel for the channel dimension. Validation rebuilds m_dimensionList from the parameter
 * groups, and Execute passes that list by address to CNDILToolCPSeparation, so validation has to
 * succeed before a run.
 */
#include "imagetools/processing/ImageToolSeparation.h"

#include "automation/core/ExperimentAnalyser.h"
#include "imagetools/processing/DOFText.h"
#include "imagetools/processing/core/ImageToolEntryTemplates.h"

namespace {

constexpr const wchar_t* kSourceImage = L"Source_Image";
constexpr const wchar_t* kDimensions = L"Dimensions";
constexpr const wchar_t* kNotValid = L"Parameter is not valid";

const struct SRegistration {
    SRegistration() {
        CImageToolOperationRegistry::Register(L"CImageTool_Separation", [](const SImageToolContext&) {
            return std::make_unique<CImageTool_Separation>();
        });
    }
} s_registration;

} // namespace

CImageTool_Separation::CImageTool_Separation() : CImageToolOperation(kToolId, L"Separation") {
    InitParameters();
}

const CLSubject& CImageTool_Separation::GetDimensionTemplate() {
    static const CLSubject dimension = SeparationEntryTemplate();
    return dimension;
}

bool CImageTool_Separation::RegisterParameters() {
    AddParameter(kSourceImage, CString(), &m_sourceName);
    AddParameter(kDimensions, CLSubject(true), &m_dimensions);
    return true;
}

// Positions count from 1 and the end is included. With size 10, start 3, end 50 and step 2 are
// accepted and stored as 3 to 10 by 2, whereas start 11 with the same end is refused.
bool CImageTool_Separation::AddDimensionSelection(const CString& name, uint32_t kind,
                                                  const CLSubject& group) {
    int start = 0, end = 0, step = 1;
    GetStartEndStep(group, start, end, step);
    uint32_t stride = 0, size = 0;
    CImageAnalyser image;
    image.SetImage(m_sourceImage);
    const auto fail = [&](const wchar_t* text) {
        AddError(name, text);
        return false;
    };
    if (!image.GetDimensionStrideAndSize(kind, stride, size))
        return fail(L"Dimension does not exist");
    // The end is tested before the start is compared with it, so start 5 with end 0 is reported as
    // a bad end, not a bad start.
    if (end <= 0)
        return fail(L"End value is not valid");
    if (step <= 0)
        return fail(L"Step value is not valid");
    if (start <= 0 || start > end)
        return fail(L"Start value is not valid");
    if (start > int(size))
        return fail(L"No valid intervall selected");
    CImageToolDimensionSelection selection;
    // An end beyond the image is clipped rather than refused; the start is already known to lie
    // inside.
    selection.SetSelection(name, start, std::min(end, int(size)), step);
    m_dimensionList.Add(selection);
    return true;
}

// Two separate answers: the return value is false when checking cannot go on, while anySelected
// tells whether at least one channel was chosen.
bool CImageTool_Separation::AddChannelSelection(const CString& name, const CLSubject& group,
                                                bool& anySelected) {
    uint32_t stride = 0, channels = 0;
    CImageAnalyser image;
    image.SetImage(m_sourceImage);
    if (!image.GetDimensionStrideAndSize(NDKind::Channel, stride, channels)) {
        AddError(name, L"Image has no valid channel dimension");
        return false;
    }
    CImageToolChannelSelection selection;
    for (uint32_t c = 1; c <= channels; ++c) {
        bool flag = false;
        // Selection flags count from 1 but the parameter names from 0, so flag 1 is read from the
        // name made for index 0. A channel without a parameter stays unselected; one whose value
        // cannot be read ends the check.
        if (const CLParam* parameter = group.FindParamByName(FormatChannelIndex(int32_t(c) - 1))) {
            if (!parameter->GetValue(flag)) {
                AddError(name, kNotValid);
                return false;
            }
        }
        selection.SetChannelFlag(int32_t(c), flag);
    }
    int32_t selected = 0;
    selection.GetSelectedCount(selected);
    // The entry is added even when no channel is selected; the caller then refuses the parameters
    // as a whole.
    m_dimensionList.Add(selection);
    anySelected = selected > 0;
    if (!anySelected)
        AddError(name, L"No existing channel selected");
    return true;
}

// The list is emptied first, as the helpers only append to it. With no groups at all the
// parameters are valid and the list stays empty.
bool CImageTool_Separation::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_dimensionList.RemoveAll();
    m_sourceImage = GetSourceImage(analyser, m_sourceName, kSourceImage, false);
    if (!m_sourceImage)
        return false;
    bool valid = true;
    for (int i = 0; i < m_dimensions.GetParamCount(); ++i) {
        const CLParam* parameter = m_dimensions.GetParam(i);
        const CString name = parameter->GetName();
        const uint32_t kind = GetDOFKindFromCode(name);
        CLSubject group(true);
        // The group is read only for a known kind; an unknown name and an unreadable group give
        // the same error and stop the validation.
        if (kind == NDKind::Undefined || !parameter->GetValue(group)) {
            AddError(name, kNotValid);
            return false;
        }
        if (kind != NDKind::Channel) {
            if (!AddDimensionSelection(name, kind, group))
                return false;
        } else {
            bool anySelected = false;
            if (!AddChannelSelection(name, group, anySelected))
                return false;
            // Checking goes on after a selection of no channel.
            valid = valid && anySelected;
        }
    }
    return valid;
}

// Collection and selection list are passed by address, so both must stay in place until the run is
// over.
bool CImageTool_Separation::Execute(CImageToolResult& result) {
    CNDImageCollection source;
    source.Add(m_sourceImage);
    CNDILToolCPSeparation tool;
    tool.SetSource(&source);
    tool.SetSelection(&m_dimensionList);
    PrepareTool(tool);
    if (!tool.Run())
        return false;
    return TakeResultImage(result, tool);
}
