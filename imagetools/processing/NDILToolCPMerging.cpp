/*
 * Merges the source collection two images at a time and adds one new target per pair. Run puts the
 * pair into m_first and m_second, which the planning and merging methods read, so both have to be
 * set before any of those is called. PlanTarget completes the merge list, sizes the target and
 * sorts its kinds into an SPlan: those alike in both sources and the target are walked as lines,
 * the others element by element. MergePair then moves three offset lists in parallel and hands
 * each line to an arithmetic operator, with null for a source that does not reach the element.
 */
#include "imagetools/processing/NDILToolCPMerging.h"

#include "foundation/ToolCtrlProgress.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDGenericCoordinate.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/NDTimeInfo.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/arithmetic/core/ArithmeticToolSupport.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/processing/MergingDimSteps.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CNDILToolCPMerging, CNDILToolCP)

namespace {

// Null both for an empty slot and for an image that is not multidimensional; Run checks the result
// through IsImageValid before it uses the pair.
const CNDMultiDimImage* SourceImage(CNDImageCollection& source, int32_t index) {
    CNDAImage* image = source.GetAt(index);
    return image ? image->AsMultiDimImage() : nullptr;
}

// Highest value of an unsigned sample of that depth, for example 4095 for 12 bits. MergePair
// divides by it, so the depth must not be 0.
double MaxValueOf(uint32_t bits) {
    return std::ldexp(1.0, int(bits)) - 1.0;
}

// One dimension of the block walk: its size and the samples between its elements in each image.
struct SBlockDimension {
    uint32_t size = 1;
    // Indexed as in MergePair: first source, second source, target. They count samples, so
    // MergePair multiplies them by each image's sample size before moving a byte pointer.
    uint32_t strides[3] = {0, 0, 0};
};

// The block kinds as lines: dimensions that follow each other without a gap in all three images are
// joined, the target's fastest first; the first entry is the line.
std::vector<SBlockDimension> BuildBlockLines(const CDOF_IDList& kinds, const CImageAnalyser* images[3]) {
    std::vector<SBlockDimension> dimensions;
    for (uint32_t kind : kinds.Kinds()) {
        SBlockDimension dimension;
        // Each pass overwrites size and the target's value remains. That is enough because a kind
        // enters blockKinds only with one size in both sources and the target.
        for (int i = 0; i < 3; ++i)
            images[i]->GetDimensionStrideAndSize(kind, dimension.strides[i], dimension.size);
        dimensions.push_back(dimension);
    }
    // Joining compares a dimension only with the one before it, so neighbours in memory must also
    // be neighbours here.
    std::sort(dimensions.begin(), dimensions.end(),
              [](const SBlockDimension& a, const SBlockDimension& b) { return a.strides[2] < b.strides[2]; });
    std::vector<SBlockDimension> joined;
    for (const SBlockDimension& dimension : dimensions) {
        if (!joined.empty()) {
            SBlockDimension& last = joined.back();
            // An X of 512 samples with stride 1 followed by a Y of 512 with stride 512 in all
            // three images becomes one line of 262144 samples. A gap in just one image keeps the
            // two apart, since a single step per image has to carry the operator along the whole
            // line. The product is taken in 64 bits so that it cannot wrap.
            bool follows = true;
            for (int i = 0; i < 3; ++i)
                follows = follows && uint64_t(last.strides[i]) * last.size == dimension.strides[i];
            if (follows) {
                last.size *= dimension.size;
                continue;
            }
        }
        joined.push_back(dimension);
    }
    // With no block kinds the line is a single sample, so callers can rely on a first entry.
    if (joined.empty())
        joined.push_back(SBlockDimension{1, {1, 1, 1}});
    return joined;
}

} // namespace

void CNDILToolCPMerging::CMergeChannelInfo::Clear() {
    m_entries.clear();
    m_entries.shrink_to_fit();
}

void CNDILToolCPMerging::CMergeChannelInfo::Allocate(int32_t count) {
    // Resizing alone would keep entries filled for an earlier layout; after clearing, each entry
    // starts with source 0 and channel 0.
    Clear();
    m_entries.resize(size_t(std::max(count, 0)));
}

void CNDILToolCPMerging::CMergeChannelInfo::Fill(int32_t first, int32_t last, int32_t source) {
    const int32_t from = std::max(first, 1);
    // Fill(3, 5, 2) makes result channels 3, 4 and 5 show channels 1, 2 and 3 of source 2.
    // Channels beyond the table are dropped, and a later call overwrites what an earlier one put
    // into the same span.
    for (int32_t channel = from; channel <= std::min(last, GetCount()); ++channel)
        m_entries[size_t(channel - 1)] = SEntry{source, channel - from + 1};
}

bool CNDILToolCPMerging::CMergeChannelInfo::GetSource(int32_t resultChannel, SEntry& entry) const {
    if (resultChannel < 1 || resultChannel > GetCount())
        return false;
    entry = m_entries[size_t(resultChannel - 1)];
    return true;
}

void CNDILToolCPMerging::SetParameters(const SParameters& parameters) {
    m_parameters = parameters;
    // With the limits in order, the scale that MergePair derives from maximum minus minimum cannot
    // turn negative. Equal limits stay as they are and give a scale of 0.
    if (m_parameters.amplitudeMin1 > m_parameters.amplitudeMax1)
        std::swap(m_parameters.amplitudeMin1, m_parameters.amplitudeMax1);
    if (m_parameters.amplitudeMin2 > m_parameters.amplitudeMax2)
        std::swap(m_parameters.amplitudeMin2, m_parameters.amplitudeMax2);
}

uint32_t CNDILToolCPMerging::GetTargetBits(EITBitConverterOptionTyp resolution) {
    switch (resolution) {
    case eITC__8_Bit:
        return 8;
    case eITC_12_Bit:
        return 12;
    case eITC_16_Bit:
        return 16;
    default:
        // The operators write no more than 16 bits from sources of up to 16.
        return 0;
    }
}

std::unique_ptr<CAritmeticOperator>
CNDILToolCPMerging::CreateArithmeticOperator(uint32_t firstBits, uint32_t secondBits, uint32_t outputBits,
                                             EITCalculationOperationTyp operation) {
    // The null makes MergePair return before it touches any samples.
    if (firstBits > 16 || secondBits > 16)
        return nullptr;
    const std::unique_ptr<CAritmeticOperatorFactory> factory =
        CreateAritmeticOperatorFactory(firstBits, secondBits);
    return factory ? factory->CreateOperator(outputBits, operation) : nullptr;
}

bool CNDILToolCPMerging::AppendTimeStamps(CNDTimeInfo& destination, const CNDTimeInfo& source) {
    const int32_t count = source.GetTimeStampCount();
    if (count == 0)
        return true;
    // The source's time axis tells which index of the coordinate selects the frame. The other
    // indices up to it stay 0, so one stamp is taken per time index.
    const int32_t timeAxis = source.GetTimeDimension();
    if (timeAxis < 0)
        return false;
    CNDGenericCoordinate at;
    at.Fill(timeAxis + 1, 0);
    for (int32_t i = 0; i < count; ++i) {
        at.SetAt(timeAxis, i);
        const CNDTimeStamp* stamp = source.GetTimeStampAt(at);
        if (!stamp)
            return false;
        destination.AddTimeStamp(std::make_unique<CNDTimeStamp>(*stamp));
    }
    return true;
}

bool CNDILToolCPMerging::BuildDimensionOrder(CDOF_OrderList& order) const {
    order.RemoveAll();
    const CImageAnalyser first(m_first), second(m_second);
    // The image with more dimensions sets the order, and the first image does so on a tie. Kinds
    // from the merge list follow, which brings in those that only the other image or the list
    // knows.
    const CImageAnalyser& larger = second.GetDimensionCount() > first.GetDimensionCount() ? second : first;
    for (int32_t i = 0; i < larger.GetDimensionCount(); ++i) {
        uint32_t kind = 0;
        if (!larger.GetDimensionDOF(i, kind))
            return false;
        order.Add(kind);
    }
    const CITMergeDimList& list = *m_parameters.dimensions;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        // Entries of another type, which carry no dimension name to translate, are passed over.
        const auto* entry = dynamic_cast<const CImageToolMergeDimensions*>(list.GetAt(i));
        if (!entry)
            continue;
        SMergeDimensionEntry dimension;
        entry->GetEntry(dimension);
        const uint32_t kind = CNDDegreeOfFreedom::FromCode(dimension.name);
        // An unknown name gives up the whole plan instead of leaving out a dimension the list asks
        // for.
        if (kind == NDKind::Undefined)
            return false;
        order.Add(kind);
    }
    return true;
}

// Describes one kind of the target and files it under blockKinds, steppedKinds or, with skip set,
// under neither. For channels it also fills the plan's channel table, which AddChannelLUTs needs
// later.
bool CNDILToolCPMerging::ComputeTargetDimension(uint32_t kind, SPlan& plan, CNDDimensionSingle& output,
                                                bool& skip) const {
    const CImageAnalyser first(m_first), second(m_second);
    CNDDimensionSingle other;
    const bool inSecond = second.FindDimension(kind, other);
    const bool found = first.FindDimension(kind, output) && (kind != NDKind::Channel || inSecond);
    uint32_t count1 = found ? output.GetSize() : 0, count2 = inSecond ? other.GetSize() : 0;
    skip = !found;
    // A kind without a usable dimension in the first image starts as one element of zero length,
    // with both counts set to 1. The merge list then decides below whether the target needs more
    // than that.
    if (!found) {
        CQuantity zero;
        zero.SetFromUnitText(0.0, L"s");
        output = CNDDimensionSingle();
        output.SetDegreeOfFreedom(CNDDegreeOfFreedom(kind));
        output.SetSize(1);
        output.SetStride(1);
        output.SetOriginAndLength(zero, zero);
        count1 = count2 = 1;
    }
    bool identical = false;
    if (kind == NDKind::Channel) {
        SMergeChannelEntry entry;
        if (!m_parameters.dimensions->FindChannelEntry(entry))
            return false;
        const SMergeChannelLayout layout =
            MergeChannelLayout(entry.start1, int32_t(count1), entry.start2, int32_t(count2));
        // The dimension keeps at least one element even for an empty layout, while the channel
        // table takes the layout's count as it is.
        output.SetSize(uint32_t(std::max(layout.count, 1)));
        plan.channels.Allocate(layout.count);
        // Source 1 wins where both claim a channel.
        plan.channels.Fill(layout.first2, layout.last2, 2);
        plan.channels.Fill(layout.first1, layout.last1, 1);
        // Two sources of 2 channels with a layout of 2 lie over each other and can be walked in
        // blocks; a layout of 4 sets them side by side and has to be stepped.
        identical = count1 == count2 && int32_t(count1) == layout.count;
    } else {
        SMergeDimensionEntry entry;
        if (!m_parameters.dimensions->GetDimensionEntry(kind, entry))
            return false;
        double low = 0.0, high = 0.0;
        MergeUnionRange(entry.Start1, entry.Length1, entry.Start2, entry.Length2, low, high);
        if (!MergeSetDimensionExtent(output, low, high - low, entry.ResultElements))
            return false;
        // Equal counts are not enough: two stacks of 10 planes, one starting 5 planes later, must
        // be stepped because equal indices mean different places. Start and length are therefore
        // compared exactly.
        identical = count1 == count2 && int32_t(count1) == entry.ResultElements &&
                    entry.Start1 == entry.Start2 && entry.Length1 == entry.Length2;
    }
    // Only a kind that was not found and also stays at one identical element is left out. If the
    // merge list asks for 5 elements of it, the kind is added to the target and stepped.
    skip = skip && identical;
    if (!skip)
        (identical ? plan.blockKinds : plan.steppedKinds).Append(kind);
    return true;
}

bool CNDILToolCPMerging::AddTimeInfo(CNDImageDescription& description) const {
    auto times = std::make_unique<CNDTimeInfo>();
    times->SetDimensionArray(description.GetDimensionArray());
    // The counts start at 0, so a source that reports no time dimension fails the test below and
    // the target gets time information without stamps.
    uint32_t stride = 0, count1 = 0, count2 = 0;
    CImageAnalyser(m_first).GetDimensionStrideAndSize(NDKind::T, stride, count1);
    CImageAnalyser(m_second).GetDimensionStrideAndSize(NDKind::T, stride, count2);
    if (count1 > 0 && count2 > 0) {
        SMergeDimensionEntry entry;
        if (!m_parameters.dimensions->GetDimensionEntry(NDKind::T, entry))
            return false;
        const CNDTimeInfo* first = m_first->GetDescription()->GetTimeInfo();
        const CNDTimeInfo* second = m_second->GetDescription()->GetTimeInfo();
        // Frames laid one after the other keep their stamps, the earlier source's first.
        if (entry.ResultElements == int32_t(count1 + count2) && first && second &&
            first->GetTimeDimension() == second->GetTimeDimension()) {
            // On equal starts the first image counts as the earlier one. With 10 and 5 frames the
            // stamps are joined only for a result of 15 elements; at 12 the frames overlap and no
            // stamp is copied.
            const bool firstEarlier = entry.Start1 <= entry.Start2;
            const CNDTimeInfo& earlier = firstEarlier ? *first : *second;
            if (!AppendTimeStamps(*times, earlier) ||
                !AppendTimeStamps(*times, firstEarlier ? *second : *first))
                return false;
            times->SetTimeDimension(earlier.GetTimeDimension());
        }
    }
    description.SetTimeInfo(std::move(times));
    return true;
}

bool CNDILToolCPMerging::AddChannelLUTs(CNDImageDescription& description,
                                        const CMergeChannelInfo& channels) const {
    auto luts = std::make_unique<CNDLUTAttachment>();
    CDBLookUpTables* catalogue = CDBLookUpTables::GetInstance();
    const int32_t catalogueCount = catalogue ? catalogue->GetLUTCount() : 0;
    // Result channels are visited in ascending order because the tables are appended, not placed
    // by index.
    for (int32_t c = 1; c <= channels.GetCount(); ++c) {
        CMergeChannelInfo::SEntry entry;
        if (!channels.GetSource(c, entry))
            return false;
        const CNDMultiDimImage* source = entry.source == 1 ? m_first : m_second;
        const CNDLUTAttachment* own = source->GetDescription()->GetLUTAttachment();
        // A source without a table for its channel falls back to the catalogue, which is used
        // cyclically: channel 7 with 5 catalogue entries takes index 6 % 5 = 1. A result channel
        // that no source claims has channel 0 and takes the catalogue's first entry.
        if (own && entry.channel >= 1 && own->GetSize() >= entry.channel)
            luts->Add(own->ElementAt(entry.channel - 1));
        else if (catalogueCount > 0)
            luts->Add(catalogue->GetLUTDescription((std::max(entry.channel, 1) - 1) % catalogueCount));
    }
    description.SetLUTAttachment(std::move(luts));
    return true;
}

// The tests run from left to right on purpose: BuildFromImages completes the list for this pair
// before the channel entry is looked up and the order is built from it.
std::unique_ptr<CNDImageDescription> CNDILToolCPMerging::PlanTarget(SPlan& plan) const {
    SMergeChannelEntry channelEntry;
    CITMergeDimList* list = m_parameters.dimensions;
    if (!list || !m_first || !m_second || !list->BuildFromImages(m_first, m_second) ||
        !list->FindChannelEntry(channelEntry) || !BuildDimensionOrder(plan.order))
        return nullptr;
    std::unique_ptr<CNDImageDescription> description =
        m_first->GetDescription()->CopyPart(0, false, GetDescriptionCopyFlags());
    if (!description)
        return nullptr;
    for (uint32_t kind : plan.order.Kinds()) {
        CNDDimensionSingle dimension;
        bool skip = false;
        if (!ComputeTargetDimension(kind, plan, dimension, skip))
            return nullptr;
        if (!skip)
            description->AddDimension(dimension, 0);
    }
    // Both calls depend on the loop above. The time information takes over the finished dimension
    // array, and the tables follow the channel table filled for the channel kind.
    if (!AddTimeInfo(*description) || !AddChannelLUTs(*description, plan.channels))
        return nullptr;
    return description;
}

std::unique_ptr<CNDImageDescription> CNDILToolCPMerging::CreateTargetDescription() const {
    // Only the description is wanted here and the plan is dropped, so Run calls PlanTarget again
    // to get one for MergePair.
    SPlan plan;
    return PlanTarget(plan);
}

// Builds one step triple for each stepped kind, in the order of steppedKinds. The target must
// already exist, because its real dimensions, strides included, are read from it.
bool CNDILToolCPMerging::PrepareSteps(const SPlan& plan, const CNDMultiDimImage& target,
                                      CMergeDimStepList& steps) const {
    const CImageAnalyser first(m_first), second(m_second), result(&target);
    for (uint32_t kind : plan.steppedKinds.Kinds()) {
        CNDDimensionSingle targetDimension, dimension1, dimension2;
        if (!result.FindDimension(kind, targetDimension))
            return false;
        // A source without the kind lies in one element of it.
        const bool has1 = first.FindDimension(kind, dimension1),
                   has2 = second.FindDimension(kind, dimension2);
        for (auto [has, dimension] : {std::pair{has1, &dimension1}, std::pair{has2, &dimension2}}) {
            if (!has) {
                *dimension = targetDimension;
                dimension->SetSize(1);
            }
        }
        if (kind == NDKind::Channel) {
            CImageToolMergeChannels entry;
            SMergeChannelEntry place;
            // PlanTarget has already refused a list without a channel entry, so the result is not
            // tested again.
            m_parameters.dimensions->FindChannelEntry(place);
            entry.SetEntry(place);
            steps.AddChannelDimension(entry, dimension1, dimension2, targetDimension);
        } else {
            CImageToolMergeDimensions entry;
            if (!m_parameters.dimensions->FindDimensionEntry(kind, entry))
                return false;
            steps.AddDimension(entry, dimension1, dimension2, targetDimension);
        }
        // A stride of 0 keeps such a source on its only element, whatever index the step computes.
        // The borrowed target stride would otherwise move the pointer through unrelated samples.
        if (!has1)
            steps.back().image1.stride = 0;
        if (!has2)
            steps.back().image2.stride = 0;
    }
    return true;
}

// Walks the stepped kinds outside and the block lines inside, writing the target line by line.
// Without an operator or steps it returns with the target's samples untouched.
void CNDILToolCPMerging::MergePair(const SPlan& plan, const CNDMultiDimImage& target,
                                   CIToolCtrl_Progress* progress) {
    const std::unique_ptr<CAritmeticOperator> op =
        CreateArithmeticOperator(m_firstBits, m_secondBits, m_targetBits, m_parameters.overlap);
    CMergeDimStepList steps;
    if (!op || !PrepareSteps(plan, target, steps))
        return;
    const CNDMultiDimImage* images[3] = {m_first, m_second, &target};
    uint32_t bytes[3];
    CMergingDimStepInfoList offsets[3];
    for (int i = 0; i < 3; ++i)
        bytes[i] = uint32_t(images[i]->GetDescription()->GetBytesPerSample());
    for (const SMergeDimStepTriple& triple : steps) {
        // Each list pairs its own image's step with the result's step, so all three run over the
        // same target elements and a source can report that it does not cover one.
        const SMergeDimStep* sides[3] = {&triple.image1, &triple.image2, &triple.result};
        for (int i = 0; i < 3; ++i) {
            offsets[i].emplace_back();
            offsets[i].back().Init(*sides[i], triple.result, int32_t(bytes[i]));
        }
    }
    const CImageAnalyser analysers[3] = {CImageAnalyser(m_first), CImageAnalyser(m_second),
                                         CImageAnalyser(&target)};
    const CImageAnalyser* analyserPointers[3] = {&analysers[0], &analysers[1], &analysers[2]};
    const std::vector<SBlockDimension> lines = BuildBlockLines(plan.blockKinds, analyserPointers);
    const SBlockDimension& line = lines.front();
    // Maps raw samples linearly onto the amplitude range. For 8 bits and amplitudes 0 to 100 the
    // scale is 100 / 255, so raw 255 becomes 100 and raw 0 becomes 0.
    const auto transform = [](double min, double max, uint32_t bits, uint32_t step) {
        return SLineParameters{step, (max - min) / MaxValueOf(bits), min};
    };
    op->SetLineParameters(
        transform(m_parameters.amplitudeMin1, m_parameters.amplitudeMax1, m_firstBits, line.strides[0]),
        transform(m_parameters.amplitudeMin2, m_parameters.amplitudeMax2, m_secondBits, line.strides[1]),
        SLineParameters{line.strides[2], 1.0, 0.0});
    // The joint range of both sources; Run sets the same range on the target image, and the two
    // must agree for its samples to be read as amplitudes.
    const double low = std::min(m_parameters.amplitudeMin1, m_parameters.amplitudeMin2);
    const double high = std::max(m_parameters.amplitudeMax1, m_parameters.amplitudeMax2);

    // The base pointers below come from these holders, which therefore have to last until the walk
    // is over.
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access[3] = {
        VeskHeld<KetraVessamo::CVeskMemoryAccess>(m_first->GetDataPointer(KetraVessamo::VeskFlushNone)),
        VeskHeld<KetraVessamo::CVeskMemoryAccess>(m_second->GetDataPointer(KetraVessamo::VeskFlushNone)),
        VeskHeld<KetraVessamo::CVeskMemoryAccess>(target.GetDataPointer(KetraVessamo::VeskFlushSync))};
    if (!access[0] || !access[1] || !access[2])
        return;
    BYTE* base[3];
    for (int i = 0; i < 3; ++i)
        base[i] = access[i]->GetMemoryPtr();

    for (CMergingDimStepInfoList& list : offsets)
        list.Reset();
    // At least 1, so that neither the division nor the remainder below can divide by zero. 1000
    // steps give 100 chunks of 10.
    const uint64_t total = std::max<uint64_t>(offsets[2].GetTotalCount(), 1);
    const uint64_t chunks = std::min<uint64_t>(total, 100);
    const uint64_t perChunk = total / chunks;
    std::vector<uint32_t> counters(lines.size(), 0);
    uint64_t done = 0;
    for (bool more = true; more;) {
        uint32_t at[3];
        bool covered[3];
        for (int i = 0; i < 3; ++i)
            covered[i] = offsets[i].GetCurrentOffset(at[i]);
        if (!covered[2])
            return;
        // The outer block dimensions as an odometer over the lines.
        std::fill(counters.begin(), counters.end(), 0);
        // The first line entry is left to the operator; the counters run over the entries from
        // index 1. Outer sizes of 3 and 2 give 6 lines per stepped position.
        for (bool lineLeft = true; lineLeft;) {
            uint64_t position[3] = {at[0], at[1], at[2]};
            for (size_t d = 1; d < lines.size(); ++d)
                for (int i = 0; i < 3; ++i)
                    position[i] += uint64_t(counters[d]) * lines[d].strides[i] * bytes[i];
            op->ProcessLineScaled(covered[0] ? base[0] + position[0] : nullptr,
                                  covered[1] ? base[1] + position[1] : nullptr, base[2] + position[2], 0,
                                  int32_t(line.size), low, high);
            lineLeft = false;
            // Carries like an odometer: a counter that reaches its size returns to 0 and the next
            // one advances. When all have wrapped, lineLeft stays false and the block is done.
            for (size_t d = 1; d < lines.size() && !lineLeft; ++d) {
                if (++counters[d] < lines[d].size)
                    lineLeft = true;
                else
                    counters[d] = 0;
            }
        }
        // The lists have equal counts; all three move on together.
        const bool first = offsets[0].Next(), second = offsets[1].Next();
        // The other two results are stored beforehand because && stops at the first false and
        // would leave a list behind.
        more = offsets[2].Next() && first && second;
        // Abort and progress are handled only at chunk ends, which keeps them out of most steps.
        // After an abort the target stays partly filled.
        if (++done % perChunk == 0) {
            if (IsAbortRequested())
                break;
            if (progress)
                progress->AddFraction(1.0 / double(chunks));
        }
    }
    if (progress)
        progress->Complete();
}

bool CNDILToolCPMerging::Run(int32_t /*targetMode*/) {
    if (!CanExecute())
        return true;
    CNDImageCollection& source = *GetSource();
    const int32_t count = source.GetCount();
    // Checked before the first pair, so an odd collection adds no target at all.
    if (count % 2 != 0)
        return false;
    CNDImageCollection& targets = *GetTarget();
    const int32_t pairs = count / 2;
    for (int32_t pair = 0; pair < pairs; ++pair) {
        if (IsAborted())
            return true;
        m_first = SourceImage(source, 2 * pair);
        m_second = SourceImage(source, 2 * pair + 1);
        m_targetBits = GetTargetBits(m_parameters.resolution);
        if (!CImageAnalyser(m_first).IsImageValid() || !CImageAnalyser(m_second).IsImageValid() ||
            m_targetBits == 0)
            return false;
        m_firstBits = uint32_t(m_first->GetBitsPerSample());
        m_secondBits = uint32_t(m_second->GetBitsPerSample());
        // The pair and the target depth are set by now; CreateTargetDescription works from the
        // current pair.
        std::unique_ptr<CNDMultiDimImage> image = CreateTargetImage(int32_t(m_targetBits), kGreyKind);
        SPlan plan;
        if (!CImageAnalyser(image.get()).IsImageValid() || !PlanTarget(plan))
            return false;
        SetTargetValueRange(*image, std::min(m_parameters.amplitudeMin1, m_parameters.amplitudeMin2),
                            std::max(m_parameters.amplitudeMax1, m_parameters.amplitudeMax2));
        // The reference is taken before release() empties the pointer. From then on the target
        // belongs to the collection, and MergePair fills it there.
        CNDMultiDimImage& target = *image;
        targets.Add(image.release());
        CIToolCtrl_Progress* progress = GetProgressContext();
        MergePair(plan, target, progress ? progress->CreateSubProgress(1.0 / pairs, false) : nullptr);
    }
    return true;
}
