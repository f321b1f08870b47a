/*
 * Sets up the merging of two images: a validator derives the parameters from the chosen pair, and
 * the application shows them on a tab control with a general page and pages for the dimensions.
 * Choosing images leads to Check, which reads amplitudes and extents and writes one record per
 * dimension code into the shared "Dimensions" parameter; the dimension forms are connected to that
 * same parameter. Records are rebuilt only when the pair changes, so settings made in them last as
 * long as the pair does. The validator needs its ids from SetupToolParameters before it can do
 * anything.
 */
#include "Applications/imagetools/App_Application_ImageTool_Merging.h"

#include "Applications/core/App_DescriptionMakers.h"
#include "Applications/framework/App_FormTemplates.h"
#include "Applications/framework/App_FormView_SourceImage.h"
#include "Applications/imagetools/ITChannelLists.h"
#include "foundation/LParam.h"
#include "foundation/Unit.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/NDTimeStamp.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/MergeDimList.h"
#include "imagetools/processing/DOFText.h"
#include "imagetools/processing/ImageToolMerging.h"

#include <QTabBar>

#include <cmath>

namespace {

using SDimInfo = CApp_FormView_ImageTool_Merging::SDimInfo;
using STimeInfo = CApp_FormView_ImageTool_Merging_Dimension::STimeInfo;
using SAmpiltudeInfo = CApp_FormView_ImageTool_Merging_General::SAmpiltudeInfo;

constexpr UINT kTabControlId = 10;
constexpr int32_t kPageTopMargin = 5;
constexpr const wchar_t* kTimeCode = L"t";

const bool kRegistered = [] {
    CApp_DescriptionMakers::Register(
        L"CApp_Application_ImageTool_Merging",
        [](const CString& treeId, const CString&) -> std::unique_ptr<SApplicationDescription> {
            return std::make_unique<CApp_Application_ImageTool_Merging::SAppDescription>(treeId);
        });
    return true;
}();

// Every dimension's record starts as a copy of this one. It extends the merging tool's own
// template, which supplies values such as the start and length of each image's part, by what the
// dialog needs: the original extents, the name and the fitting options.
CLSubject RecordPrototype() {
    CLSubject record = CImageTool_Merging::GetDimensionTemplate();
    record.AddParamTyped(L"OriginalData1", SDimInfo{});
    record.AddParamTyped(L"OriginalData2", SDimInfo{});
    record.AddParamTyped(L"DimName", CString());
    record.AddParamTyped(L"AppendSecondImage", false);
    record.AddParamTyped(L"UseBestFit", true);
    record.AddParamTyped(L"Factor1", 0.0);
    record.AddParamTyped(L"Factor2", 0.0);
    record.AddParamTyped(L"PowerUnit1", CString());
    record.AddParamTyped(L"PowerUnit2", CString());
    return record;
}

// The names of image k's values in a record.
struct SImageNames {
    const wchar_t* extent;
    const wchar_t* start;
    const wchar_t* length;
};
// Image 1 gets the first set of names and any other number the second, so callers pass 1 or 2.
SImageNames NamesOf(int image) {
    return image == 1 ? SImageNames{L"OriginalData1", L"Start1", L"Length1"}
                      : SImageNames{L"OriginalData2", L"Start2", L"Length2"};
}

// Sets the image's extent and its part to the whole extent; false when a value is missing.
bool SetExtent(CLSubject& record, int image, const SDimInfo& extent) {
    const SImageNames names = NamesOf(image);
    return record.SetValueByName(names.extent, extent) && record.SetValueByName(names.start, extent.origin) &&
           record.SetValueByName(names.length, extent.length);
}

// The extent of a dimension: the channels from 1, any other from its origin over its length widened
// by one element spacing.
SDimInfo ExtentOf(uint32_t kind, const CNDDimensionSingle& dimension) {
    SDimInfo extent;
    extent.elementCount = int32_t(dimension.GetSize());
    extent.unit = dimension.GetLength().GetUnit().Format(true, 1);
    if (kind == NDKind::Channel) {
        extent.origin = 1.0;
        extent.length = double(extent.elementCount);
        return extent;
    }
    extent.origin = dimension.GetOrigin().GetValue();
    extent.length = dimension.GetLength().GetValue();
    // The length is taken to reach from the first element to the last, so one spacing is added to
    // cover the last element too: 5 elements over a length of 8 are 2 apart and give 8 + 8 / 4 =
    // 10. With a single element there is no spacing to derive, and the length stays as it is.
    if (extent.elementCount >= 2)
        extent.length += extent.length / double(extent.elementCount - 1);
    return extent;
}

} // namespace

// Validator.

CITMergingValidator::CITMergingValidator() : m_prototype(RecordPrototype()) {}

void CITMergingValidator::SetIds(const SIds& ids) {
    m_ids = ids;
    // Forgetting the last pair makes the next Check rebuild the records for the new ids.
    Forget();
    CountChange();
}

void CITMergingValidator::Forget() {
    m_dimensionCount1 = m_dimensionCount2 = 0;
    m_name1.Empty();
    m_name2.Empty();
}

CString CITMergingValidator::FormatStartTime(const SYSTEMTIME& time) {
    CString text;
    // The fields are padded to at least two digits, the milliseconds included: 7 ms ends in "07"
    // and 250 ms in "250".
    text.Format(L"%4u/%02hu/%02hu, %02hu:%02hu:%02hu:%02hu", unsigned(time.wYear), time.wMonth, time.wDay,
                time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    return text;
}

// Does nothing until the ids are set and both names and the list can be read. After that it either
// empties the list, leaves it untouched or rebuilds it completely.
void CITMergingValidator::Check() {
    CLSubject* subject = GetSubject();
    if (!subject || m_ids.image1 == 0 || m_ids.image2 == 0)
        return;
    CString name1, name2;
    CLSubject dimensions(true);
    if (!subject->GetValue(m_ids.image1, name1) || !subject->GetValue(m_ids.image2, name2) ||
        !subject->GetValue(m_ids.dimensions, dimensions))
        return;
    const CImageAnalyser image1(ITChannelLists::FindSourceImage(name1));
    const CImageAnalyser image2(ITChannelLists::FindSourceImage(name2));
    // A global reset empties the list, which asks for a rebuild.
    if (dimensions.GetParamCount() == 0)
        Forget();
    // One invalid image is enough to clear the list, since a record describes both. Forgetting the
    // pair as well makes the records come back once both images are valid again.
    if (!image1.IsImageValid() || !image2.IsImageValid()) {
        Forget();
        subject->SetValue(m_ids.dimensions, CLSubject(true));
        return;
    }
    // The names and the dimension counts decide whether the pair is still the same. Returning here
    // is what preserves the user's settings, because everything below overwrites them.
    if (image1.GetDimensionCount() == m_dimensionCount1 && image2.GetDimensionCount() == m_dimensionCount2 &&
        name1 == m_name1 && name2 == m_name2)
        return;

    subject->SetValue(m_ids.overlap, eITCMaximum);
    WriteAmplitudes(image1, image2);
    // The order matters: image 1 creates its records, image 2 then fills in its side of those they
    // share and adds its own, and the time record is completed last because it needs the extents
    // of both.
    dimensions.RemoveAll();
    AddDimensionsOfImage(1, image1, dimensions);
    AddDimensionsOfImage(2, image2, dimensions);
    CompleteTimeRecord(image1, image2, dimensions);
    // The pair is remembered before the list is written, so a further check that follows this
    // write finds the images known and does not rebuild again.
    m_dimensionCount1 = image1.GetDimensionCount();
    m_dimensionCount2 = image2.GetDimensionCount();
    m_name1 = name1;
    m_name2 = name2;
    subject->SetValue(m_ids.dimensions, dimensions);
}

void CITMergingValidator::WriteAmplitudes(const CImageAnalyser& image1, const CImageAnalyser& image2) {
    CLSubject& subject = *GetSubject();
    SAmpiltudeInfo info;
    int32_t deepest = 0;
    // Both images go through the same steps, each with its own part of the info and its own pair
    // of ids, while the larger sample depth of the two is kept for the resolution.
    for (const auto& [image, amplitude, minId, maxId] :
         {std::tuple{&image1, &info.image1, m_ids.min1, m_ids.max1},
          std::tuple{&image2, &info.image2, m_ids.min2, m_ids.max2}}) {
        const CNDSampleDescription& sample = image->GetImageDescription()->GetSampleDescription();
        amplitude->minimum = sample.GetMinimum().GetValue();
        amplitude->maximum = sample.GetMaximum().GetValue();
        amplitude->bitsPerSample = sample.GetBitsPerSample();
        amplitude->unit = sample.GetMaximum().GetUnit().Format(true, 1);
        subject.SetValue(minId, amplitude->minimum);
        subject.SetValue(maxId, amplitude->maximum);
        deepest = std::max(deepest, amplitude->bitsPerSample);
    }
    subject.SetValue(m_ids.voxelInfo, info);
    // The smallest of the three depths that holds the deeper image: 8 and 8 bits give 8, 8 and 10
    // give 12, and 12 and 14 give 16.
    const EITBitConverterOptionTyp resolution = deepest > 12  ? eITC_16_Bit
                                                : deepest > 8 ? eITC_12_Bit
                                                              : eITC__8_Bit;
    subject.SetValue(m_ids.resolution, resolution);
}

// Enters image k, 1 or 2, into the list. It stops at the first value it cannot read or write and
// returns false; records entered before that stay in the list.
bool CITMergingValidator::AddDimensionsOfImage(int k, const CImageAnalyser& image,
                                               CLSubject& dimensions) const {
    // Swaps 1 and 2.
    const int other = 3 - k;
    for (int32_t index = 0; index < image.GetDimensionCount(); ++index) {
        uint32_t kind = 0;
        if (!image.GetDimensionDOF(index, kind))
            return false;
        const CString code = GetDOFCodeText(kind);
        const SDimInfo extent = ExtentOf(kind, image.GetDimension(kind));
        CLSubject record = m_prototype;
        bool valid = true;
        if (!dimensions.GetValueByName(code, record)) {
            // The other image has one element there, at the same origin.
            SDimInfo single = extent;
            single.elementCount = 1;
            if (extent.elementCount != 0)
                single.length = extent.length / double(extent.elementCount);
            valid = record.SetValueByName(L"DimName", code) && SetExtent(record, other, single);
        } else if (const CLParam* time = record.FindParamByName(L"TimeInfo")) {
            // The times are left to CompleteTimeRecord, which adds them afresh from both images.
            record.RemoveParam(time->GetId());
        }
        SDimInfo otherExtent;
        valid = valid && SetExtent(record, k, extent) &&
                record.GetValueByName(NamesOf(other).extent, otherExtent);
        if (!valid)
            return false;
        // Called for each image with the other's current extent. For a dimension that both images
        // have, the count from image 2 replaces the one worked out against the single element. A
        // count of 0 leaves the record's previous value in place.
        const uint32_t count = MergeResultElementCount(
            extent.origin, extent.length, uint32_t(extent.elementCount), otherExtent.origin,
            otherExtent.length, uint32_t(std::max(otherExtent.elementCount, 0)));
        if (count != 0 && !record.SetValueByName(L"ResultElements", int32_t(count)))
            return false;
        // The record is a local copy, so it has to be put back into the list, either as a new
        // parameter or over the one it was read from.
        if (!dimensions.HasParam(code))
            dimensions.AddParamTyped(code, record);
        else if (!dimensions.SetValueByName(code, record))
            return false;
    }
    return true;
}

void CITMergingValidator::CompleteTimeRecord(const CImageAnalyser& image1, const CImageAnalyser& image2,
                                             CLSubject& dimensions) const {
    CLSubject record = m_prototype;
    // A time record must exist even if neither image has a time dimension. Both sides then get a
    // single element at origin 0 with length 1, and the result has one element.
    if (!dimensions.GetValueByName(kTimeCode, record)) {
        const SDimInfo single{0.0, 1.0, 1, CString()};
        record.SetValueByName(L"DimName", CString(kTimeCode));
        SetExtent(record, 1, single);
        SetExtent(record, 2, single);
        record.SetValueByName(L"ResultElements", int32_t{1});
        dimensions.AddParamTyped(kTimeCode, record);
    }
    SDimInfo extent1, extent2;
    record.GetValueByName(L"OriginalData1", extent1);
    record.GetValueByName(L"OriginalData2", extent2);
    STimeInfo times;
    times.timeOrigin1 = extent1.origin;
    times.timeOrigin2 = extent2.origin;
    const CNDTimeStamp* stamp1 = image1.GetFirstTimeStamp();
    const CNDTimeStamp* stamp2 = image2.GetFirstTimeStamp();
    SYSTEMTIME time{};
    if (stamp1 && stamp1->GetAsSystemTime(time))
        times.startTime1 = FormatStartTime(time);
    if (stamp2 && stamp2->GetAsSystemTime(time))
        times.startTime2 = FormatStartTime(time);
    if (stamp1 && stamp2) {
        // Rounding to whole seconds removes the fraction left by the day count, and the
        // milliseconds are then added separately. Half a day apart with 900 ms and 100 ms gives
        // 43200 - 0.8 = 43199.2 seconds.
        const double seconds = std::round((stamp2->GetDayCount() - stamp1->GetDayCount()) * 86400.0);
        const double d =
            seconds + (int32_t(stamp2->GetMilliseconds()) - int32_t(stamp1->GetMilliseconds())) * 0.001;
        // The image that started later is moved back in time by the gap: for d = 5 the origin of
        // image 2 grows by 5, for d = -3 that of image 1 grows by 3. Without both time stamps the
        // origins stay as the images have them.
        if (d != 0.0 && extent1.length >= 0.0 && extent2.length >= 0.0)
            (d > 0.0 ? times.timeOrigin2 : times.timeOrigin1) += std::fabs(d);
    }
    // An older entry is removed first, so the record holds exactly one "TimeInfo".
    if (const CLParam* existing = record.FindParamByName(L"TimeInfo"))
        record.RemoveParam(existing->GetId());
    record.AddParamTyped(L"TimeInfo", times);
    dimensions.SetValueByName(kTimeCode, record);
}

// Application.

CApp_Application* CApp_Application_ImageTool_Merging::SAppDescription::CreateApplication() const {
    return new CApp_Application_ImageTool_Merging(*this);
}

CApp_Application_ImageTool_Merging::CApp_Application_ImageTool_Merging(const SAppDescription& description)
    : CApp_Application_ImageTool(description, true) {
    // These parameters are added here because SetupToolParameters and CreateApplicationForms look
    // them up by name later.
    GetOwnSubject().AddParamTyped(L"MaxIntensity", int32_t{0});
    GetOwnSubject().AddParamTyped(L"OriginalVoxelInfo", SAmpiltudeInfo{});
    m_useSelectedId = GetOwnSubject().AddParamTyped(L"UseSelectedImage", false);
    GetParamValidator().SetSubValidator(&m_toolValidator);
}

CApp_Application_ImageTool_Merging::~CApp_Application_ImageTool_Merging() {
    // The base's validator holds a pointer to a member of this class, which is destroyed before
    // the base, so it is detached first. The dimension forms are likewise taken off the change
    // manager while they still exist; they are null if the forms were never created.
    GetParamValidator().SetSubValidator(nullptr);
    if (m_dimensionForms)
        GetOwnChangeManager().RemoveObserver(m_dimensionForms.get());
}

bool CApp_Application_ImageTool_Merging::SetupToolParameters() {
    const uint32_t image1 = ParamId(L"Source_Image1");
    const uint32_t image2 = ParamId(L"Source_Image2");
    GetParamValidator().AddImageRule(image1, true, 0, ParamId(L"MaxIntensity"));
    GetParamValidator().AddImageRule(image2, true, m_useSelectedId);
    // The order follows the members of SIds. The ids come before RunUpdate, because Check returns
    // at once as long as the image ids are 0.
    m_toolValidator.SetIds({image1, image2, ParamId(L"AmplitudeMin1"), ParamId(L"AmplitudeMax1"),
                            ParamId(L"AmplitudeMin2"), ParamId(L"AmplitudeMax2"), ParamId(L"OverlapOption"),
                            ParamId(L"ResolutionOption"), ParamId(L"OriginalVoxelInfo"),
                            ParamId(L"Dimensions")});
    RunUpdate();
    BindSourceImage(image1);
    return image1 != 0 && image2 != 0;
}

bool CApp_Application_ImageTool_Merging::SetDefaultState() {
    const bool base = CApp_Application_ImageTool::SetDefaultState();
    // Written after the base's defaults, and left of the && so that it runs even if they failed.
    return Write(m_useSelectedId, false) && base;
}

// Stacks the second source image, the tab area, the previews and the reset and apply form, in this
// order. A missing tab control or general page ends it early with false.
bool CApp_Application_ImageTool_Merging::CreateApplicationForms() {
    const uint32_t enabled = GetBaseIds().validAndEditAllowed;
    auto* second = new CApp_FormView_SourceImage(&GetHelpTipMap());
    second->SetCaption(L"Second Source Image");
    second->Connect(ParamId(L"Source_Image2"), GetBaseIds().imageList, m_useSelectedId,
                    GetBaseIds().editAllowed);
    bool created = AddForm(second);

    SIZE wide{0, 0}, narrow{0, 0};
    MeasureFormSize(AppFormTemplates::kSliderEdit, wide);
    MeasureFormSize(AppFormTemplates::kSliderEditNarrow, narrow);
    // The tab control and its pages are placed in the column of forms as one form.
    auto* area = new CApp_FormView_ImageTool(0, &GetHelpTipMap());
    m_dimensionForms =
        std::make_unique<CApp_AutoFormViewTabCtrlContainer_Merging>(L"__MergeGeneral", &GetHelpTipMap());
    m_dimensionForms->Connect(ParamId(L"Dimensions"), enabled);
    // Half the difference in width on either side centres a narrow form in the space of a wide
    // one: widths of 300 and 280 give a margin of 10.
    m_dimensionForms->GetPageControl().SetPageMargins((wide.cx - narrow.cx) / 2, kPageTopMargin);
    GetOwnChangeManager().AddObserver(m_dimensionForms.get());
    // The rectangle is provisional; the tab control gets its real size further down, once the
    // pages have been measured.
    QTabBar* tabs = m_dimensionForms->Create(area->ItemWindow(), RECT{0, 0, 100, 100}, kTabControlId);
    CApp_PageWnd* generalPage = m_dimensionForms->GetGeneralPage();
    if (!tabs || !generalPage)
        return false;
    FollowTabs(*tabs, m_dimensionForms->GetPageControl());

    auto* general = new CApp_FormView_ImageTool_Merging_General(&GetHelpTipMap());
    general->ObserveParameters(ParamId(L"AmplitudeMin1"), ParamId(L"AmplitudeMax1"),
                               ParamId(L"AmplitudeMin2"), ParamId(L"AmplitudeMax2"),
                               ParamId(L"OverlapOption"), ParamId(L"ResolutionOption"),
                               ParamId(L"OriginalVoxelInfo"), enabled);
    GetOwnChangeManager().AddObserver(general);
    // Create stands left of the && so that the general form is created even if an earlier form
    // failed.
    created = general->Create(RECT{0, 0, general->width(), general->height()}, generalPage, 1) && created;
    generalPage->AddWindow(general);

    // Room for the tallest page, also for the dimension pages that come with the images.
    QWidget probe;
    // The dimension form is built into a temporary widget only to learn its size, as its pages may
    // not exist yet.
    SIZE dimensionForm{0, 0};
    MergingFormTemplates::Build(MergingFormTemplates::kDimension, probe, dimensionForm);
    SIZE size = m_dimensionForms->GetPageControl().GetPagesSize();
    const SIZE generalSize = generalPage->GetLayoutSize();
    size.cx = std::max({size.cx, wide.cx, dimensionForm.cx + (wide.cx - narrow.cx)});
    // Grows the area only by what a dimension page needs beyond the general one: a form 200 high
    // needs 210 with both margins, so a general page of 180 adds 30. A general page that is
    // already taller adds nothing.
    size.cy += std::max<LONG>(0, dimensionForm.cy + 2 * kPageTopMargin - generalSize.cy);
    m_dimensionForms->GetPageControl().RegisterTabTips(&GetHelpTipMap());
    area->resize(size.cx, size.cy);
    tabs->setGeometry(0, 0, size.cx, size.cy);
    // The area has its final size before it joins the column, and the tabs are laid out after
    // that, with the general page in front.
    created = AddForm(area) && created;
    m_dimensionForms->GetPageControl().Tabs().Layout();
    m_dimensionForms->GetPageControl().Tabs().SelectPage(0);
    AddPreviewForms(true);
    AddResetApplyForm();
    return created;
}
