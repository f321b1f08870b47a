/*
 * Cuts a single row or column out of the source images by handing the work to a local
 * CNDILToolCPSeparation. Run first turns the line number into two dimension selections, read from
 * the first source image, then lends the separation its own source, contexts and handlers. The
 * finished target moves over to this tool, and with m_squeeze set its images lose their
 * one-element dimensions.
 */
#include "imagetools/processing/NDILToolCP1DLineSeparation.h"

#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/DOFText.h"
#include "imagetools/processing/NDILToolCPSeparation.h"

#include <array>
#include <atomic>

IMPLEMENT_DYNCREATE(CLineSeparationTool, CNDILToolCP)

// Callers create the tool by the declared class name.
static const CRuntimeClass s_lineSeparationClass = {
    CNDILToolCP1DLineSeparation::kClassName, int32_t(sizeof(CLineSeparationTool)), kNoArchiveSchema,
    CLineSeparationTool::CreateObject, RUNTIME_CLASS(CNDILToolCP)};
static const CRuntimeClassRegistration s_lineSeparationRegistration(s_lineSeparationClass);

namespace {

// The image with its dimensions of one element dropped, strides kept, so that a line is one-dimensional;
// an image of a single sample stays as it is.
void Squeeze(CNDMultiDimImage& image) {
    const std::unique_ptr<CNDMultiDimImage> squeezed = image.CreateSqueezed();
    if (squeezed && squeezed->GetDimensionCount() > 0)
        image.SetDescription(*squeezed->GetDescription());
}

} // namespace

bool CLineSeparationTool::BuildSelections(CITDimensionList& selections) const {
    // Only the first image sets the kinds and sizes, and the resulting selections apply to all the
    // source images.
    CNDAImage* first = GetSource()->GetAt(0);
    const CImageAnalyser analyser(first ? first->AsMultiDimImage() : nullptr);
    std::array<uint32_t, 2> kinds{};
    std::array<std::pair<uint32_t, uint32_t>, 2> ranges{};
    for (int32_t i = 0; i < 2; ++i)
        if (!analyser.GetDimensionDOF(i, kinds[i]) || !analyser.GetDimensionRangeAt(i, ranges[i]))
            return false;
    std::array<int32_t, 2> firsts{1, 1};
    // Selections count from 1 and include both ends, so a whole dimension of 512 elements is 1 to
    // 512.
    std::array<int32_t, 2> lasts{int32_t(ranges[0].second), int32_t(ranges[1].second)};
    // A row runs along dimension 0, so row mode narrows dimension 1. On a 512 by 256 image, row 10
    // gives 1 to 512 and 10 to 10.
    const int32_t narrowed = m_parameters.rowMode ? 1 : 0;
    firsts[narrowed] = lasts[narrowed] = m_parameters.rowMode ? m_parameters.row : m_parameters.column;
    for (int32_t i = 0; i < 2; ++i) {
        CImageToolDimensionSelection selection;
        selection.SetSelection(GetDOFCodeText(kinds[i]), firsts[i], lasts[i], 1);
        selections.Add(selection);
    }
    return true;
}

bool CLineSeparationTool::Run(int32_t imageKind) {
    // Dropping the old target first means that a run that fails early leaves no earlier result
    // behind.
    SetTarget(nullptr);
    CITDimensionList selections;
    if (!CanExecute() || !BuildSelections(selections))
        return false;
    // The separation's own abort flag stays clear; the operator's cancel still reaches it.
    const std::atomic<uint32_t> neverAborted{0};
    CNDILToolCPSeparation separation;
    separation.SetSource(GetSource());
    separation.SetPreviewContext(GetPreviewContext());
    // The separation gets the address of the local list, as it does for the abort flag. Both are
    // declared before it and so outlive it.
    separation.SetSelection(&selections);
    separation.SetProgressHandler(GetProgressHandler());
    separation.SetProgressContext(GetProgressContext());
    separation.SetAbortHandler(&neverAborted);
    separation.SetCancelTester(GetCancelTester());
    separation.SetNotifier(GetNotifier());
    if (!separation.Run(imageKind))
        return false;
    SetTarget(separation.TakeTarget());
    if (m_squeeze)
        for (int32_t i = 0; i < GetTarget()->GetCount(); ++i)
            if (CNDAImage* image = GetTarget()->GetAt(i); image && image->AsMultiDimImage())
                Squeeze(*image->AsMultiDimImage());
    return true;
}
