#include "imagetools/processing/ChannelOverlayTool.h"

#include "foundation/NumberHelpers.h"
#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDLookUpTable.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/arithmetic/core/NDILToolIPArithmeticInPlace.h"
#include "imagetools/processing/ImageRangeLayout.h"
#include "imagetools/processing/NDILToolIAMaximum.h"
#include "imagetools/processing/NDILToolIPAddTo.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The built-in colour of the i-th set bit of the mask: green, red, blue, green ... by bit position;
// a mask with too few set bits gives bit 32, blue.
int32_t DefaultColourID(int32_t i, uint32_t mask) {
    const double bit = double(GetNthSetBit(i, mask));
    return int32_t(std::log(bit) / std::log(2.0) + 0.5) % 3;
}

// The default tables of the channel slots, handed back to the catalogue at the end of the run.
class CDefaultOverlayTables {
public:
    CDefaultOverlayTables(int32_t count, uint32_t mask, const CNDMultiDimImage* first) {
        CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
        for (int32_t i = 0; catalogue && i < count; ++i)
            m_tables.push_back(catalogue->AddLUTReferenceForImage(
                CNDLUTDescription::FromID(DefaultColourID(i, mask)), first));
    }
    ~CDefaultOverlayTables() {
        CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
        for (size_t i = m_tables.size(); catalogue && i-- > 0;)
            catalogue->ReleaseLUTReference(m_tables[i]);
    }
    CDefaultOverlayTables(const CDefaultOverlayTables&) = delete;
    CDefaultOverlayTables& operator=(const CDefaultOverlayTables&) = delete;

    CNDMultiDimImage* At(size_t i) const { return i < m_tables.size() ? m_tables[i] : nullptr; }

private:
    std::vector<CNDLookUpTable*> m_tables;
};

// Samples of the same depth at the same places of their memory.
bool HaveOneLayout(const CNDMultiDimImage& a, const CNDMultiDimImage& b) {
    const CNDImageDescription* first = a.GetDescription();
    const CNDImageDescription* second = b.GetDescription();
    return first && second && first->HasSameDimensions(*second) &&
           first->GetSampleDescription() == second->GetSampleDescription();
}

// The stage's share of the progress, completed when the stage ends.
class CStageProgress {
public:
    explicit CStageProgress(CIToolCtrl_Progress* progress)
        : m_stage(progress ? progress->CreateSubProgress(1.0, false) : nullptr) {}
    ~CStageProgress() {
        if (m_stage)
            m_stage->Complete();
    }
    CStageProgress(const CStageProgress&) = delete;
    CStageProgress& operator=(const CStageProgress&) = delete;

    CIToolCtrl_Progress* Get() const { return m_stage; }

private:
    CIToolCtrl_Progress* m_stage;
};

// An in-place tool on the target alone.
void ChangeInPlace(CNDMultiDimImage& target, int32_t mode, double value, const SImageRangeLayout& layout,
                   CIToolCtrl_Progress* progress) {
    const CStageProgress stage(progress);
    CNDILToolIPArithmeticInPlace tool;
    tool.SetSourceImage(&target);
    tool.SetTargetImage(&target);
    tool.SetSourceDescription(layout.description);
    tool.SetTargetDescription(layout.description);
    tool.SetSourceRange(layout.range);
    tool.SetTargetRange(layout.range);
    tool.SetValue(value);
    tool.mode = mode;
    tool.SetProgress(stage.Get());
    tool.Execute();
}

} // namespace

IMPLEMENT_DYNCREATE(CChannelOverlayTool, CNDILToolCP)

// The overlay's callers create it by the declared class name.
static const CRuntimeClass s_overlayClass = {CNDILToolCPOverlay::kClassName,
                                             int32_t(sizeof(CChannelOverlayTool)), kNoArchiveSchema,
                                             CChannelOverlayTool::CreateObject, RUNTIME_CLASS(CNDILToolCP)};
static const CRuntimeClassRegistration s_overlayRegistration(s_overlayClass);

CNDMultiDimImage* CChannelOverlayTool::PrepareTarget(const CNDMultiDimImage* namedLike) {
    if (HasTarget() && GetTarget()->GetCount() > 0) {
        CNDAImage* existing = GetTarget()->GetAt(0);
        return existing ? existing->AsMultiDimImage() : nullptr;
    }
    std::unique_ptr<CNDMultiDimImage> target = CreateTargetImage(m_bitsPerComponent, kColourKind, namedLike);
    if (!target)
        return nullptr;
    CNDSampleDescription& sample = target->GetDescription()->GetSampleDescription();
    sample.SetRange(CQuantityRange(CQuantity(0.0, CUnit()), CQuantity(255.0, CUnit())));
    if (!GetTarget()->Add(target.get()))
        return nullptr;
    return target.release();
}

bool CChannelOverlayTool::Run(int32_t) {
    if (!CanExecute() || IsAborted())
        return false;
    CNDImageCollection* source = GetSource();
    const int32_t count = source->GetCount();
    const int32_t tableCount = m_channelColours->GetCount();
    const CDefaultOverlayTables defaults(m_useDefaultLUTs ? tableCount : 0, m_channelMask,
                                         source->GetAt(0)->AsMultiDimImage());
    const CNDGenericRange* range = m_normalize ? nullptr : m_range;
    // A target passed in is added onto; one made here over its whole extent is written by the first
    // channel, so one taken from the preview context needs clearing only for a range.
    const bool madeHere = !(HasTarget() && GetTarget()->GetCount() > 0);
    const bool overwriteFirst = !range && madeHere;
    SetOption(range != nullptr);
    // Without a range the combining names the target after the first channel, so one made here
    // takes that name at once instead of the class name first.
    CNDMultiDimImage* target = PrepareTarget(range ? nullptr : source->GetAt(0)->AsMultiDimImage());
    if (!target)
        return false;
    // Mapped before the stages lock it, the one view serves them and the caller.
    m_targetMemory.reset(m_keepTargetMemory ? target->GetDataPointer(KetraVessamo::VeskFlushNone) : nullptr);
    CIToolCtrl_Progress* progress = GetProgressContext();
    SImageRangeLayout sourceLayout, targetLayout;
    const CNDImageDescription* firstSource = source->GetAt(0)->GetDescription();
    if (!firstSource || !sourceLayout.Split(*firstSource, range) ||
        !targetLayout.Split(*target->GetDescription(), range))
        return false;
    if (m_rangeFlag)
        ChangeInPlace(*target, CNDILToolIPArithmeticInPlace::kFill, 0.0, targetLayout, progress);

    {
        const CStageProgress stage(progress);
        std::vector<CNDMultiDimImage*> channels, tables;
        for (int32_t i = 0; i < count; ++i) {
            CNDMultiDimImage* channel = source->GetAt(i) ? source->GetAt(i)->AsMultiDimImage() : nullptr;
            if (!channel)
                continue;
            const size_t slot = size_t(i % tableCount);
            CNDAImage* table = m_channelColours->GetAt(int32_t(slot));
            channels.push_back(channel);
            tables.push_back(m_useDefaultLUTs ? defaults.At(slot)
                             : table          ? table->AsMultiDimImage()
                                              : nullptr);
        }
        // Into a colour target the channels of one layout are coloured in one pass, any of another
        // layout in a pass of their own; a grey target adds them one by one.
        const bool colourTarget =
            target->GetDescription()->GetSampleDescription().GetKind() == NDSampleKind::Rgb;
        std::vector<bool> combined(channels.size(), false);
        bool overwrite = overwriteFirst;
        bool named = !range && madeHere;
        for (size_t first = 0; first < channels.size() && !IsAborted(); ++first) {
            if (combined[first])
                continue;
            std::unique_ptr<CNDILToolIPAddTo> combine =
                m_or ? std::make_unique<CNDILToolIPOrTo>() : std::make_unique<CNDILToolIPAddTo>();
            combine->SetTargetImage(target);
            if (named)
                combine->SetTargetNamed();
            combine->SetTargetDescription(targetLayout.description);
            combine->SetTargetRange(targetLayout.range);
            combine->SetDivisor(uint32_t(count));
            combine->SetOverwrite(std::exchange(overwrite, false));
            combine->SetColourTableImage(tables[first]);
            combine->SetSourceImage(channels[first]);
            combine->SetSourceDescription(range ? sourceLayout.description
                                                : channels[first]->GetDescription());
            combine->SetSourceRange(sourceLayout.range);
            std::vector<CNDMultiDimImage*> pass{channels[first]};
            for (size_t other = first + 1; other < channels.size(); ++other)
                if (colourTarget && !combined[other] && HaveOneLayout(*channels[first], *channels[other])) {
                    combine->AddColouredSource(*channels[other], tables[other]);
                    combined[other] = true;
                    pass.push_back(channels[other]);
                }
            combine->SetProgress(
                stage.Get() ? stage.Get()->CreateSubProgress(double(pass.size()) / count, false) : nullptr);
            combine->Execute();
            named = !range;
            // A scan writing into a channel finishes its block before the target is combined further.
            for (CNDMultiDimImage* channel : pass) {
                const KetraVessamo::CThreadLock handshake(channel->GetImageLock());
            }
        }
    }

    if (m_normalize && !IsAborted()) {
        CNDILToolIAMaximum maximum;
        {
            const CStageProgress stage(progress);
            maximum.SetSourceImage(target);
            maximum.SetSourceDescription(target->GetDescription());
            maximum.SetProgress(stage.Get());
            maximum.Execute();
        }
        // Whole factors only, and never more than the channel count that the adding divided by.
        const int32_t factor = std::min(int32_t(maximum.GetNormalisationFactor()), count);
        ChangeInPlace(*target, CNDILToolIPArithmeticInPlace::kFactor, double(factor), targetLayout, progress);
    }
    if (progress)
        progress->Complete();
    return true;
}
