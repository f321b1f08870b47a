/*
 * Draws the height profile of a depth map along the first ROI of the profile set, levels it if the
 * window asks for that, and lists its roughness values. ComputeResult fills the profile made by
 * CreateResult and passes it to Level, which may replace it by a levelled copy; ComputeStatistics
 * then works on whatever the collection holds. With two-point measurement on, the statistics also
 * store positions and heights in members. RememberResult copies these into rows that are appended
 * to later tables, so it depends on statistics having run before.
 */
#include "Applications/quantification/views/MQVMaterialsProfile.h"

#include "Applications/core/MIVProgressReporter.h"
#include "Applications/quantification/views/MQVAreaTables.h"
#include "automation/core/Model.h"
#include "imagemodel/NDDimensionSingle.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/VeskReleasing.h"
#include "imagetools/processing/core/ProfileTools.h"
#include "render3d/core/MIVContext.h"
#include "render3d/core/MIVState.h"
#include "roi/core/ROIs.h"
#include "viewer/miv/MIVInteractionModel.h"

#include <cmath>

IMPLEMENT_DYNCREATE(CMQVMaterialsProfile, CObject)

namespace {

// Degrees per radian as the slope has always been shown (not 180 / pi).
constexpr double kDegreesPerRadian = 57.297469361769856;

// The unit is set from its text so that the angle is shown in degrees; the value is not converted
// here.
CQuantity Degrees(double value) {
    CQuantity angle;
    angle.SetFromUnitText(value, L"°");
    return angle;
}

uint32_t SampleCount(const CNDMultiDimImage& profile) {
    CNDDimensionSingle axis;
    return profile.GetDimension(0, axis) ? axis.GetSize() : 0;
}

// Samples are read as 32 bits wide, so index 10 needs at least 44 bytes. A shorter or unmapped
// profile reads as 0.
uint32_t SampleAt(const CNDMultiDimImage& profile, uint32_t index) {
    VeskHeld<KetraVessamo::CVeskMemoryAccess> access(profile.GetDataPointer(KetraVessamo::VeskFlushNone));
    if (!access || access->GetSize() < (size_t(index) + 1) * sizeof(uint32_t))
        return 0;
    return reinterpret_cast<const uint32_t*>(access->GetMemoryPtr())[index];
}

CString Named(const wchar_t* format, const CQuantity& position) {
    CString name;
    name.Format(format, FormatQuantity(position).GetString());
    return name;
}

} // namespace

// Only the head of the set is considered; a profile ROI further down the list is not found. A
// non-null answer also guarantees that the stage 3 collection exists, which CreateResult and
// ComputeResult rely on when they use it without a test.
CROI* CMQVMaterialsProfile::ProfileROI(CMIVContext& context) const {
    CROIs* rois = ROIsOfSet(context, GetROISetIndex());
    CROI* roi = rois ? rois->GetHead() : nullptr;
    return context.GetStage3Collection() && IsProfileROI(roi) ? roi : nullptr;
}

CNDAImage* CMQVMaterialsProfile::CreateResult(CMIVContext& context) {
    CROI* roi = ProfileROI(context);
    if (!roi)
        return nullptr;
    CNDImageCollection* analysed = context.GetStage3Collection();
    auto* profiles = new CNDImageCollection;
    // Images for which no profile can be made are left out, so the returned collection may be
    // empty.
    for (int32_t i = 0; i < analysed->GetCount(); ++i)
        if (CNDMultiDimImage* image = ImageElement(analysed, i))
            if (std::unique_ptr<CNDMultiDimImage> profile = CreateProfile(image, roi))
                profiles->Add(profile.release());
    return profiles;
}

bool CMQVMaterialsProfile::ComputeResult(CMIVContext& context, CNDAImage& result,
                                         CMIVProgressReporter* progress) {
    const CMIVProgressReporter::CShare whole(progress, 1.0);
    CROI* roi = ProfileROI(context);
    CNDImageCollection* profiles = result.AsImageCollection();
    // Having no ROI to evaluate is not an error: the result stays as it is and the call succeeds.
    if (!roi || !profiles)
        return true;
    CNDImageCollection* analysed = context.GetStage3Collection();
    for (int32_t i = 0; i < analysed->GetCount(); ++i) {
        CNDMultiDimImage* image = ImageElement(analysed, i);
        // The profile has to be fetched again in each round, because Level may have destroyed the
        // previous one and put another in its place.
        CNDMultiDimImage* profile = ImageElement(profiles, 0);
        if (!image || !profile)
            continue;
        FillProfile(image, profile, roi);
        Level(*profiles);
    }
    return true;
}

void CMQVMaterialsProfile::Level(CNDImageCollection& result) {
    auto* window = dynamic_cast<CMIVInteractionModel*>(GetImageViewer());
    CNDMultiDimImage* profile = ImageElement(&result, 0);
    if (!window || !profile)
        return;
    const CMIVState& state = window->GetState();
    std::unique_ptr<CNDMultiDimImage> levelled;
    if (state.GetLevellingMode() == CMIVState::kLevelAutomatic) {
        levelled = LevelProfileAutomatically(profile);
    } else if (state.GetLevellingMode() == CMIVState::kLevelInteractive) {
        // Freezing keeps the two sample indices from the last reading, so moving the markers no
        // longer changes the levelling.
        if (!state.GetLevellingFrozen()) {
            // On a scale of no length the points read last stay.
            if (const std::optional<SMarkers> markers = ReadMarkers();
                markers && markers->scaleEnd != markers->scaleStart) {
                // The 64-bit type keeps the product of samples and marker from overflowing before
                // the division. With 500 samples, marker 30 on a scale of 100 becomes index 150.
                const uint64_t samples = SampleCount(*profile);
                const uint32_t scale = markers->scaleEnd - markers->scaleStart;
                m_markerIndex1 = uint32_t(samples * markers->first / scale);
                m_markerIndex2 = uint32_t(samples * markers->second / scale);
            }
        }
        levelled = LevelProfileByTwoPoints(profile, m_markerIndex1, m_markerIndex2);
    }
    // Any other levelling mode, or a levelling that yields nothing, leaves the filled profile in
    // place.
    if (!levelled)
        return;
    // The levelled copy is complete by now, so the source may go. It is taken out of the
    // collection before it is destroyed, so that the collection never refers to a destroyed image;
    // a caller's pointer to the old profile is invalid afterwards.
    result.RemoveAll();
    profile->Destroy();
    result.Add(levelled.release());
}

void CMQVMaterialsProfile::ComputeStatistics(std::vector<CParameterPool>& pools, CNDMultiDimImage& profile,
                                             int32_t pane, int32_t /*element*/) {
    SStatisticValues values;
    if (pane != 0 || !ComputeProfileStatistics(&profile, values))
        return;
    // Positions within the values that ComputeProfileStatistics fills in; those not shown in the
    // table are left out.
    enum { kMean = 1, kRMS = 3, kAverageDeviation = 4, kHighest = 5, kLowest = 7 };
    CNDDimensionSingle axis;
    profile.GetDimension(0, axis);
    CParameterPool pool;
    pool.emplace_back(L"Evaluation Length: l(P)", axis.GetRange().Interpolate(1.0));
    // Peak and valley are measured from the mean, so together they make up the height: highest 9,
    // mean 5 and lowest 2 give 4, 3 and 7.
    pool.emplace_back(L"Max. Peak: Pp", values[kHighest] - values[kMean]);
    pool.emplace_back(L"Min. Valley: Pv", values[kMean] - values[kLowest]);
    pool.emplace_back(L"Height: Py", values[kHighest] - values[kLowest]);
    pool.emplace_back(L"Deviation: Pa", values[kAverageDeviation]);
    pool.emplace_back(L"RMS: Pq", values[kRMS]);

    // Each step passes on a missing value, so the point rows appear only while two points are
    // measured, the markers can be read and their scale has a length.
    const std::optional<SMarkers> markers = IsTwoPointMeasurement() ? ReadMarkers() : std::nullopt;
    const std::optional<double> first = markers ? MarkerFraction(*markers, markers->first) : std::nullopt;
    const std::optional<double> second = markers ? MarkerFraction(*markers, markers->second) : std::nullopt;
    const uint32_t samples = SampleCount(profile);
    if (first && second && samples > 0) {
        const CQuantityRange& heights = profile.GetDescription()->GetSampleDescription().GetRange();
        const double full = std::ldexp(1.0, std::clamp(profile.GetBitsPerSample(), 1, 32));
        // The marker is used directly as a sample index and limited to the last sample. The test
        // for samples above 0 keeps the subtraction from wrapping round.
        auto heightAt = [&](uint32_t position) {
            return heights.Interpolate(double(SampleAt(profile, std::min(position, samples - 1))) / full);
        };
        // Kept in members rather than locals because RememberResult reads them after this call has
        // ended.
        m_position1 = axis.GetRange().Interpolate(*first);
        m_position2 = axis.GetRange().Interpolate(*second);
        m_height1 = heightAt(markers->first);
        m_height2 = heightAt(markers->second);
        const CQuantity dh = (m_height2 - m_height1).Abs();
        const CQuantity dx = (m_position2 - m_position1).Abs();
        pool.emplace_back(Named(L"h(%s)", m_position1), m_height1);
        pool.emplace_back(Named(L"h(%s)", m_position2), m_height2);
        pool.emplace_back(L"Step Height dh", dh);
        pool.emplace_back(L"dx", dx);
        // Points at the same position would divide by zero and are shown as a vertical step of
        // 90°. Equal dh and dx give about 45°.
        pool.emplace_back(L"alpha", dx.GetValue() == 0 ? Degrees(90)
                                                       : Degrees(std::atan(dh.GetValue() / dx.GetValue()) *
                                                                 kDegreesPerRadian));
    }
    // Remembered rows follow the current ones in each table, also when no measurement is active.
    pool.insert(pool.end(), m_remembered.begin(), m_remembered.end());
    pools.push_back(std::move(pool));
}

// Takes the points last stored by ComputeStatistics and adds three rows per call. Calling it again
// without new statistics repeats the same rows.
void CMQVMaterialsProfile::RememberResult() {
    m_remembered.emplace_back(Named(L"  h(%s)", m_position1), m_height1);
    m_remembered.emplace_back(Named(L"  h(%s)", m_position2), m_height2);
    CString name;
    name.Format(L" dh(%s,%s)", FormatQuantity(m_position1).GetString(),
                FormatQuantity(m_position2).GetString());
    // Unlike the table's step height this difference keeps its sign: heights of 5 and then 3 are
    // remembered as -2, while dh shows 2.
    m_remembered.emplace_back(name, m_height2 - m_height1);
}
