/*
 * Draws one colour ratio map from the first two images of the source collection. Run settles the
 * target first, either a new image added to the collection or the first one already there, then
 * prepares its own settings and hands everything to a single map tool. Source and target are each
 * split by the same range, which gives the tool a description and a range for either side.
 */
#include "imagetools/processing/PhysiologyRatioTool.h"

#include "imagetools/processing/ImageRangeLayout.h"
#include "imagetools/processing/core/PhysiologyMap.h"

#include <cmath>

IMPLEMENT_DYNCREATE(CPhysiologyRatioTool, CNDILToolCP)

// Callers create the ratio map by the declared class name.
static const CRuntimeClass s_physiologyClass = {
    CNDILToolCPPhysiology::kClassName, int32_t(sizeof(CPhysiologyRatioTool)), kNoArchiveSchema,
    CPhysiologyRatioTool::CreateObject, RUNTIME_CLASS(CNDILToolCP)};
static const CRuntimeClassRegistration s_physiologyRegistration(s_physiologyClass);

bool CPhysiologyRatioTool::Run(int32_t) {
    if (!CanExecute() || IsAbortRequested() || GetSource()->GetCount() < 2)
        return false;
    CNDMultiDimImage* channel1 = GetSource()->GetAt(0) ? GetSource()->GetAt(0)->AsMultiDimImage() : nullptr;
    CNDMultiDimImage* channel2 = GetSource()->GetAt(1) ? GetSource()->GetAt(1)->AsMultiDimImage() : nullptr;
    if (!channel1 || !channel2)
        return false;

    CNDMultiDimImage* target = nullptr;
    if (!HasTarget()) {
        std::unique_ptr<CNDMultiDimImage> made = CreateTargetImage(m_resultBits, kColourKind);
        if (!made)
            return false;
        made->GetDescription()->GetSampleDescription().SetRange(
            CQuantityRange(CQuantity(0.0, CUnit()), CQuantity(255.0, CUnit())));
        // The image is released to the collection only after Add accepts it, so a refused one is
        // still destroyed by its unique_ptr.
        if (!GetTarget()->Add(made.get()))
            return false;
        target = made.release();
    } else if (GetTarget()->GetCount() > 0 && GetTarget()->GetAt(0)) {
        // A first entry that is no multi-dimensional image leaves the target null and ends the run
        // below.
        target = GetTarget()->GetAt(0)->AsMultiDimImage();
    }
    if (!target)
        return false;

    // The run clamps a copy: the caller's calibration stays as it was entered.
    CPhysMapSettings settings;
    if (m_settings) {
        settings = *m_settings;
    } else {
        settings.SetMode(int32_t(m_calibration.mode));
        settings.SetLUTDescription(m_calibration.lut);
    }
    // The limit is two to the first channel's bit depth, so 12 bits give 4096; holding the depth
    // in 1 to 30 keeps the power within int32_t.
    settings.GetTriangle().Clamp(int32_t(std::ldexp(1.0, std::clamp(channel1->GetBitsPerSample(), 1, 30))));

    SImageRangeLayout input, output;
    if (!input.Split(*channel1->GetDescription(), m_range) ||
        !output.Split(*target->GetDescription(), m_range))
        return false;
    {
        // The braces end the tool's life before SyncAccess is called on the two channels it reads.
        CNDILToolIPPhysMap map;
        map.SetSourceImage(channel1);
        map.SetSecondSourceImage(channel2);
        map.SetTargetImage(target);
        map.SetSourceDescription(input.description);
        map.SetTargetDescription(output.description);
        map.SetSourceRange(input.range);
        map.SetTargetRange(output.range);
        map.SetProgress(GetProgressContext());
        map.SetSettings(&settings);
        map.SetLUT(m_lut);
        map.SetErrorColour(m_errorColour);
        map.Execute();
    }
    channel1->SyncAccess(0);
    channel2->SyncAccess(0);
    return true;
}
