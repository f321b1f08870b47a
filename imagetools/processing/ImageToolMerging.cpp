/*
 * Joins two source images into one result image, matching them dimension by dimension. Validation
 * resolves both images, turns the parameter groups into the entries of m_dimensionList, completes
 * that list from the images and checks it. Execute then hands the images and m_merge to
 * CNDILToolCPMerging. Since m_merge only points at m_dimensionList, the run sees the list exactly
 * as the last validation left it, so a successful validation must come before each run.
 */
#include "imagetools/processing/ImageToolMerging.h"

#include "automation/core/ExperimentAnalyser.h"
#include "imagemodel/NDImageCollection.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/core/ImageToolEntryTemplates.h"

namespace {

constexpr const wchar_t* kSourceImage1 = L"Source_Image1";
constexpr const wchar_t* kSourceImage2 = L"Source_Image2";
constexpr const wchar_t* kResolution = L"ResolutionOption";
constexpr const wchar_t* kNoValidImage = L"No Valid Image";

// Constructed during static initialization, so the factory is in the registry without any explicit
// call; the object itself holds no data.
const struct SRegistration {
    SRegistration() {
        CImageToolOperationRegistry::Register(L"CImageTool_Merging", [](const SImageToolContext&) {
            return std::make_unique<CImageTool_Merging>();
        });
    }
} s_registration;

} // namespace

CImageTool_Merging::CImageTool_Merging() : CImageToolOperation(kToolId, L"Merging") {
    InitParameters();
    // The merge parameters refer to this object's own list rather than a copy. The address stays
    // the same while validation empties and refills the list, so it is set just once.
    m_merge.dimensions = &m_dimensionList;
}

const CLSubject& CImageTool_Merging::GetDimensionTemplate() {
    // Built on the first call and shared afterwards; callers get a reference to the one constant
    // group.
    static const CLSubject dimension = MergingEntryTemplate();
    return dimension;
}

// The lookups' outcomes are not passed on, so the caller must give all five variables meaningful
// values beforehand.
bool CImageTool_Merging::GetDimensionValues(const CLSubject& group, double& start1, double& length1,
                                            double& start2, double& length2, int& resultElements) {
    group.GetValueByName(L"Start1", start1);
    group.GetValueByName(L"Length1", length1);
    group.GetValueByName(L"Start2", start2);
    group.GetValueByName(L"Length2", length2);
    group.GetValueByName(L"ResultElements", resultElements);
    return true;
}

bool CImageTool_Merging::SetDimensionValues(CLSubject& group, double start1, double length1, double start2,
                                            double length2, int resultElements) {
    group.SetValueByName(L"Start1", start1);
    group.SetValueByName(L"Length1", length1);
    group.SetValueByName(L"Start2", start2);
    group.SetValueByName(L"Length2", length2);
    group.SetValueByName(L"ResultElements", resultElements);
    return true;
}

// The amplitude, overlap and resolution values are bound straight to the fields of m_merge, which
// lets Execute pass the block on without copying values one by one.
bool CImageTool_Merging::RegisterParameters() {
    AddParameter(kSourceImage1, CString(), &m_sourceName1);
    AddParameter(kSourceImage2, CString(), &m_sourceName2);
    AddParameter(L"AmplitudeMin1", 0.0, &m_merge.amplitudeMin1);
    AddParameter(L"AmplitudeMax1", 0.0, &m_merge.amplitudeMax1);
    AddParameter(L"AmplitudeMin2", 0.0, &m_merge.amplitudeMin2);
    AddParameter(L"AmplitudeMax2", 0.0, &m_merge.amplitudeMax2);
    AddParameter(L"OverlapOption", eITCMaximum, &m_merge.overlap);
    AddParameter(kResolution, eITC__8_Bit, &m_merge.resolution);
    AddParameter(L"Dimensions", CLSubject(true), &m_dimensions);
    return true;
}

// Appends one entry per group, in the order of the groups, and relies on the caller having emptied
// the list. An unreadable group stops the reading, with the entries before it still in the list.
bool CImageTool_Merging::ReadDimensionGroups() {
    for (int i = 0; i < m_dimensions.GetParamCount(); ++i) {
        const CLParam* parameter = m_dimensions.GetParam(i);
        const CString name = parameter->GetName();
        CLSubject group(true);
        if (!parameter->GetValue(group)) {
            AddError(name, L"Parameter is not valid");
            return false;
        }
        SMergeDimensionEntry entry;
        entry.name = name;
        GetDimensionValues(group, entry.Start1, entry.Length1, entry.Start2, entry.Length2,
                           entry.ResultElements);
        // For channels only the two starts count, cut to whole numbers (2.9 becomes 2); lengths
        // and "ResultElements" are dropped. A name that is no known code is not refused here: it
        // becomes an ordinary dimension entry, which CheckEntries looks for.
        if (CNDDegreeOfFreedom::FromCode(name) == NDKind::Channel) {
            CImageToolMergeChannels channels;
            channels.SetEntry(SMergeChannelEntry{int32_t(entry.Start1), int32_t(entry.Start2)});
            m_dimensionList.Add(channels);
        } else {
            CImageToolMergeDimensions dimension;
            dimension.SetEntry(entry);
            m_dimensionList.Add(dimension);
        }
    }
    return true;
}

// Checks every entry it reaches so that several errors can be reported in one pass; only an
// unknown dimension name ends the check at once. Alongside, it multiplies up the element count of
// the result for the size warning.
bool CImageTool_Merging::CheckEntries() {
    bool valid = true;
    uint64_t elements = 1;
    for (int32_t i = 0; i < m_dimensionList.GetCount(); ++i) {
        const CImageToolMultiDataTyp* item = m_dimensionList.GetAt(i);
        // The list mixes two entry types behind one base class, so the type decides which check
        // applies; an entry of neither type makes the parameters invalid.
        if (const auto* dimension = dynamic_cast<const CImageToolMergeDimensions*>(item)) {
            SMergeDimensionEntry entry;
            dimension->GetEntry(entry);
            if (CNDDegreeOfFreedom::FromCode(entry.name) == NDKind::Undefined) {
                AddError(entry.name, L"Dimension is not valid");
                return false;
            }
            // Lengths matter only where the two ranges differ. Starts 0 and 0 with lengths 0 and 0
            // pass, while starts 0 and 5 with lengths 0 and 10 report source image 1.
            if (entry.Start1 != entry.Start2 || entry.Length1 != entry.Length2) {
                if (entry.Length1 == 0.0) {
                    AddError(entry.name, L"Dimension of source image 1 has no valid length");
                    valid = false;
                }
                if (entry.Length2 == 0.0) {
                    AddError(entry.name, L"Dimension of source image 2 has no valid length");
                    valid = false;
                }
            }
            // A negative count is raised to 0 first, because converting it to an unsigned type
            // would give a huge number. A zero keeps the whole product at 0, and so below the
            // warning limit.
            elements *= uint64_t(std::max(entry.ResultElements, 0));
        } else if (const auto* channels = dynamic_cast<const CImageToolMergeChannels*>(item)) {
            SMergeChannelEntry entry;
            channels->GetEntry(entry);
            uint32_t stride = 0, count1 = 0, count2 = 0;
            // Only the two channel counts are used afterwards; the stride is required by the call.
            // If either lookup fails, the layout cannot be worked out, so the entry is refused and
            // the check moves on to the next one.
            if (!CImageAnalyser(m_sourceImage1).GetDimensionStrideAndSize(NDKind::Channel, stride, count1) ||
                !CImageAnalyser(m_sourceImage2).GetDimensionStrideAndSize(NDKind::Channel, stride, count2)) {
                valid = false;
                continue;
            }
            const int32_t count =
                MergeChannelLayout(entry.start1, int32_t(count1), entry.start2, int32_t(count2)).count;
            if (count > 32) {
                AddError(L"Result channel number", L"Must between 1 and 32");
                valid = false;
            }
            elements *= uint64_t(std::max(count, 0));
        } else {
            valid = false;
        }
    }
    // Counts elements, not bytes, and leaves the answer unchanged. 2048 x 2048 x 25 is exactly the
    // limit of 104857600 and gives no warning; 2048 x 2048 x 26 does.
    if (elements > kLargeResult)
        AddWarning(L"Memory", L"The result image is very large !");
    return valid;
}

// The order matters: the list is emptied before groups are appended, and the images are resolved
// before BuildFromImages and CheckEntries use them. Failures up to BuildFromImages return at once,
// since later steps build on those results; after that, errors are collected, so a bad entry and a
// bad resolution can be reported together.
bool CImageTool_Merging::ValidateParameters(CExperimentAnalyser& analyser, CImageToolResult&) {
    m_dimensionList.RemoveAll();
    m_sourceImage1 = GetSourceImage(analyser, m_sourceName1, kSourceImage1, true);
    m_sourceImage2 = GetSourceImage(analyser, m_sourceName2, kSourceImage2, true);
    // Image 1 must also have at least two dimensions, a demand not made of image 2 here.
    if (!CImageAnalyser(m_sourceImage1).IsImageValid() ||
        CImageAnalyser(m_sourceImage1).GetDimensionCount() < 2) {
        AddError(kSourceImage1, kNoValidImage);
        return false;
    }
    if (!CImageAnalyser(m_sourceImage2).IsImageValid()) {
        AddError(kSourceImage2, kNoValidImage);
        return false;
    }
    if (!ReadDimensionGroups())
        return false;
    if (!m_dimensionList.BuildFromImages(m_sourceImage1, m_sourceImage2)) {
        // The failure concerns the pair, so it is reported at both source parameters.
        AddError(kSourceImage1, L"Dimension Parameter are not valid");
        AddError(kSourceImage2, L"Dimension Parameter are not valid");
        return false;
    }
    bool valid = CheckEntries();
    // The tool has no target depth for 24 and 32 bits.
    if (CNDILToolCPMerging::GetTargetBits(m_merge.resolution) == 0) {
        AddError(kResolution, L"Parameter has no valid value");
        valid = false;
    }
    return valid;
}

// The tool gets the address of the local collection, which therefore has to outlive the run. The
// result is taken over only if the run succeeds.
bool CImageTool_Merging::Execute(CImageToolResult& result) {
    CNDImageCollection source;
    source.Add(m_sourceImage1);
    source.Add(m_sourceImage2);
    CNDILToolCPMerging tool;
    tool.SetSource(&source);
    tool.SetParameters(m_merge);
    PrepareTool(tool);
    return tool.Run() && TakeResultImage(result, tool);
}
