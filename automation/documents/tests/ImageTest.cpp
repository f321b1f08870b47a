/*
 * Checks the automation model that wraps an image: its pixel data, dimensions, names, deletion and
 * its part as the active image. Most tests add an image to an experiment, fetch the model through
 * ModelOf, and then call it directly for plain results or by name where the error text matters.
 * Changes made through the model are checked on the image or the experiment behind it. The last
 * test also goes through the application root, whose answers depend on which image a window shows
 * and on the settings recorded with that image.
 */
#include "automation/core/ModelImagesFace.h"
#include "automation/core/ModelViewsFace.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelImage.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageDescription.h"
#include "platform/com/SafeArray.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using documents_testing::DispatchOf;
using documents_testing::DocumentsTest;
using documents_testing::ReferenceTo;
using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;
using platform::com::testing::PutProperty;

constexpr uint32_t kPlaneSide = 512;

// An application that reports itself busy and leaves everything else to the root.
class BusyApplication : public CMirellApplicationFace {
public:
    // The object installs itself as the current application and its destructor puts the root back,
    // so the enclosing block decides how long the busy state lasts. Only a reference to the root
    // is kept, so the root must outlive this object.
    explicit BusyApplication(CMirellApplicationFace& root) : m_root(root) { Set(this); }
    ~BusyApplication() { Set(&m_root); }
    CMirellExperiment* GetActiveExperiment() override { return m_root.GetActiveExperiment(); }
    void UpdateGUI() override { m_root.UpdateGUI(); }
    bool IsBusy() const override { return true; }

private:
    CMirellApplicationFace& m_root;
};

class ImageTest : public DocumentsTest {
protected:
    // The lookup goes through the experiment's own list of images, so the image must already have
    // been added to this experiment. The list returns the general model type, hence the cast at
    // the end.
    CModelImage& ModelOf(CModelExperiment& experiment, CNDAImage& image) {
        auto* images = dynamic_cast<CModelImagesFace*>(experiment.GetImages());
        CModel* model = images ? images->FindImageModel(&image) : nullptr;
        EXPECT_NE(model, nullptr);
        return *static_cast<CModelImage*>(model);
    }
};

// Direct calls: the out-value of the array stays the caller's.
std::vector<BYTE> Plane(CModelImage& model, LONG channel, LONG slice, HRESULT& hr) {
    SAFEARRAY* array = nullptr;
    hr = model.GetImageData(EChannel(channel), slice, &array);
    // A refused call gives an empty plane, and the caller reads the reason from hr.
    if (hr != S_OK || !array)
        return {};
    LONG upperX = 0, upperY = 0;
    // Array dimensions are counted from 1, and the upper bound is the last valid index. A width of
    // 16 is reported as 15, so one is added to each bound for the size.
    SafeArrayGetUBound(array, 1, &upperX);
    SafeArrayGetUBound(array, 2, &upperY);
    BYTE* data = nullptr;
    // The data pointer is valid only while the array is locked, so the copy is made before the
    // unlock. The unlock comes before the destroy because a locked array cannot be destroyed.
    SafeArrayAccessData(array, reinterpret_cast<void**>(&data));
    std::vector<BYTE> plane(data, data + size_t(upperX + 1) * size_t(upperY + 1));
    SafeArrayUnaccessData(array);
    SafeArrayDestroy(array);
    return plane;
}

TEST_F(ImageTest, UniqueImageNamesFollowTheHighestNumberRightAfterTheBase) {
    struct SCase {
        std::vector<const wchar_t*> names;
        const wchar_t* expected;
    };
    // A bare "Series" counts as number 0 and leads to 001, and "Series007" leads to 008. In
    // "SeriesA12" a letter follows the base, so 12 is not read as its number, yet the result is
    // still 001 and not the bare base. "series3" differs in case and does not count at all.
    const SCase cases[] = {
        {{}, L"Series"},
        {{L"Other"}, L"Series"},
        {{L"Series"}, L"Series001"},
        {{L"Series", L"Series007"}, L"Series008"},
        {{L"SeriesA12"}, L"Series001"},
        {{L"series3"}, L"Series"},
    };
    for (const SCase& item : cases) {
        CModelExperiment& experiment = AddExperiment();
        for (const wchar_t* name : item.names)
            AddImage(experiment, name, {{NDKind::X, 4}, {NDKind::Y, 4}});
        EXPECT_EQ(experiment.MakeUniqueImageName(L"Series").Str(), item.expected);
        experiment.CloseModel();
    }
}

TEST_F(ImageTest, ImageDataCopiesThePlaneOfTheChannelAndSliceAsLowBytes) {
    CModelExperiment& experiment = AddExperiment();
    const uint64_t plane = uint64_t(kPlaneSide) * kPlaneSide;
    CNDMultiDimImage& grey =
        AddImage(experiment, L"Grey", {{NDKind::X, kPlaneSide}, {NDKind::Y, kPlaneSide}});
    // The generator receives the index of a byte, not of a sample. With two bytes per sample, the
    // even indexes are the low bytes, so the plane must consist of 0x02 alone and any 0x01 would
    // be a high byte.
    CNDMultiDimImage& deep = AddImage(experiment, L"Deep", {{NDKind::X, kPlaneSide}, {NDKind::Y, kPlaneSide}},
                                      2, [](uint64_t i) { return BYTE(i % 2 == 0 ? 0x02 : 0x01); });
    // Of the four bytes of a sample only the first, 0x07, may appear in the result. The sides
    // differ, so the copy has to respect width and height separately.
    CNDMultiDimImage& wide = AddImage(experiment, L"Wide", {{NDKind::X, 64}, {NDKind::Y, 32}}, 4,
                                      [](uint64_t i) { return BYTE(i % 4 == 0 ? 0x07 : 0x55); });
    // A plane has 16 * 8 = 128 bytes, so dividing the byte index by 128 fills each plane with its
    // own number, from 0 to 5.
    CNDMultiDimImage& stack = AddImage(
        experiment, L"Stack", {{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::Channel, 3}, {NDKind::Z, 2}}, 1,
        [](uint64_t i) { return BYTE(i / (16 * 8)); });

    HRESULT hr = E_FAIL;
    const std::vector<BYTE> greySamples = Samples(grey);
    EXPECT_EQ(Plane(ModelOf(experiment, grey), 1, 1, hr), greySamples);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(Plane(ModelOf(experiment, deep), 1, 1, hr), std::vector<BYTE>(plane, 0x02));
    EXPECT_EQ(Plane(ModelOf(experiment, wide), 1, 1, hr), std::vector<BYTE>(64 * 32, 0x07));
    // Channel 2 of slice 1 is the second plane; slice 2 starts three planes further.
    EXPECT_EQ(Plane(ModelOf(experiment, stack), 2, 1, hr), std::vector<BYTE>(16 * 8, 1));
    // Channels vary faster than slices, so the plane is (slice - 1) * 3 + (channel - 1). Channel 1
    // of slice 2 gives 3, and channel 3 of slice 2 gives 5.
    EXPECT_EQ(Plane(ModelOf(experiment, stack), 1, 2, hr), std::vector<BYTE>(16 * 8, 3));
    EXPECT_EQ(Plane(ModelOf(experiment, stack), 3, 2, hr), std::vector<BYTE>(16 * 8, 5));
}

TEST_F(ImageTest, ImageDataRefusesChannelsAndSlicesOutsideTheImage) {
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& stack = AddImage(
        experiment, L"Stack", {{NDKind::X, 16}, {NDKind::Y, 8}, {NDKind::Channel, 3}, {NDKind::Z, 2}});
    CModelImage& model = ModelOf(experiment, stack);
    struct SCase {
        LONG channel;
        LONG slice;
        const wchar_t* error;
    };
    // Both numbers start at 1, so 0 is refused, as are channel 4 of three and slice 3 of two. Only
    // one argument is wrong in each row, so the rows do not settle which is checked first.
    const SCase cases[] = {
        {0, 1, L"Wrong channel specified"}, {11, 1, L"Wrong channel specified"},
        {4, 1, L"Wrong channel specified"}, {1, 0, L"Wrong slice specified"},
        {1, 3, L"Wrong slice specified"},
    };
    for (const SCase& item : cases) {
        COleVariant data;
        // The array comes back through the last argument, which therefore has to be passed by
        // reference.
        Outcome outcome = CallByName(DispatchOf(&model).Get(), u"GetImageData", DISPATCH_METHOD,
                                     {COleVariant(item.channel), COleVariant(item.slice), ReferenceTo(data)});
        EXPECT_EQ(outcome.hr, DISP_E_EXCEPTION) << item.channel << " " << item.slice;
        EXPECT_EQ(outcome.description, item.error) << item.channel << " " << item.slice;
    }
}

TEST_F(ImageTest, DimensionQuestionsAnswerThroughTheDegreesOfFreedomAndLeaveZeroOnErrors) {
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& image = AddImage(experiment, L"Image", {{NDKind::X, 16}, {NDKind::Y, 8}});
    CModelImage& model = ModelOf(experiment, image);

    // The start value 5 is neither of the two answers, so a method that wrote nothing would be
    // noticed. The true answer is VARIANT_TRUE, which is -1 and not 1.
    BOOL exists = 5;
    EXPECT_EQ(model.ExistDimension(eITCX, &exists), S_OK);
    EXPECT_EQ(exists, VARIANT_TRUE);
    // Asking whether a missing dimension exists succeeds with 0, whereas asking for its size or
    // origin further down is an error.
    EXPECT_EQ(model.ExistDimension(eITCZ, &exists), S_OK);
    EXPECT_EQ(exists, 0);
    LONG size = 0;
    EXPECT_EQ(model.GetDimensionSize(eITCY, &size), S_OK);
    EXPECT_EQ(size, 8);
    double value = 0;
    EXPECT_EQ(model.GetDimensionLength(eITCX, &value), S_OK);
    EXPECT_DOUBLE_EQ(value, 1e-4);

    struct SCase {
        EITCOMDegreeOfFreedom dim;
        const wchar_t* error;
    };
    // The first two values name no dimension at all. Z is a valid dimension that this flat image
    // lacks, and it has a message of its own.
    const SCase cases[] = {{EITCOMDegreeOfFreedom(19), L"No Valid Dimension !"},
                           {eITCVoid, L"No Valid Dimension !"},
                           {eITCZ, L"Dimension Does Not Exist In This Image !"}};
    for (const SCase& item : cases) {
        // Both values start at 7, so the zeros expected below prove that a failing call clears its
        // output.
        size = 7;
        value = 7;
        COleVariant out;
        Outcome outcome = CallByName(DispatchOf(&model).Get(), u"GetDimensionSize", DISPATCH_METHOD,
                                     {COleVariant(LONG(item.dim)), ReferenceTo(out)});
        EXPECT_EQ(outcome.description, item.error);
        // A direct call returns the exception code but no text, which is why the message is read
        // from the late-bound call above.
        EXPECT_EQ(model.GetDimensionSize(item.dim, &size), DISP_E_EXCEPTION);
        EXPECT_EQ(size, 0);
        EXPECT_EQ(model.GetDimensionOrigin(item.dim, &value), DISP_E_EXCEPTION);
        EXPECT_EQ(value, 0);
    }
}

TEST_F(ImageTest, NamesAndDescriptionsOfImagesAndOfAModelWithoutOne) {
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& image = AddImage(experiment, L"Image", {{NDKind::X, 4}, {NDKind::Y, 4}});
    CComPtr<IDispatch> model = DispatchOf(&ModelOf(experiment, image));
    // Setting the name on the model renames the image itself, and the complete name below already
    // contains the new name.
    EXPECT_EQ(PutProperty(model.Get(), u"Name", COleVariant(L"Renamed")).hr, S_OK);
    EXPECT_EQ(image.GetName(), CString(L"Renamed"));
    Outcome complete = GetProperty(model.Get(), u"CompleteName");
    EXPECT_EQ(CString::FromUtf16(platform::BstrView(complete.result.bstrVal)),
              experiment.GetPathName() + L"/Renamed");
    EXPECT_EQ(GetProperty(model.Get(), u"Resolution").result.iVal, 8);

    auto* empty = new CModelImage(nullptr);
    CComPtr<IDispatch> emptyDispatch = DispatchOf(empty);
    // The dispatch pointer holds a reference of its own, so the one from the creation is dropped
    // here and the model lives until that pointer goes.
    empty->Release();
    // Without an image the new name is accepted and dropped: the call succeeds, but reading the
    // name still gives "Empty". The complete name fails instead.
    EXPECT_EQ(PutProperty(emptyDispatch.Get(), u"Name", COleVariant(L"Ignored")).hr, S_OK);
    Outcome name = GetProperty(emptyDispatch.Get(), u"Name");
    EXPECT_EQ(CString::FromUtf16(platform::BstrView(name.result.bstrVal)), CString(L"Empty"));
    EXPECT_EQ(GetProperty(emptyDispatch.Get(), u"CompleteName").description, L"No Valid Image !");
}

TEST_F(ImageTest, DeleteRemovesTheImageUnlessTheInstrumentIsBusy) {
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& image = AddImage(experiment, L"Image", {{NDKind::X, 4}, {NDKind::Y, 4}});
    CComPtr<IDispatch> model = DispatchOf(&ModelOf(experiment, image));
    {
        BusyApplication busy(Root());
        EXPECT_EQ(CallByName(model.Get(), u"Delete", DISPATCH_METHOD, {}).hr, S_OK);
    }
    // Delete answered S_OK while busy, yet the image is still there, so a caller cannot tell from
    // the return code whether anything was removed.
    EXPECT_EQ(experiment.GetImageCollection()->GetCount(), 1);
    // The block above has ended and the root is the application again, so the same call now
    // removes the image.
    EXPECT_EQ(CallByName(model.Get(), u"Delete", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_EQ(experiment.GetImageCollection()->GetCount(), 0);
    EXPECT_TRUE(experiment.IsModified());
}

TEST_F(ImageTest, TheActiveImageIsTheOneItsWindowShowsAndItsSettingsDecideWhetherTheyApply) {
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& image = AddImage(experiment, L"Image", {{NDKind::X, 4}, {NDKind::Y, 4}});
    Outcome none = GetProperty(RootDispatch(), u"ActiveImage");
    EXPECT_EQ(none.description, L"No Active Image !");
    EXPECT_FALSE(Root().CanApplyFilterSettings());

    // Adding an image does not make it active; it becomes active once a window of the experiment
    // shows it.
    dynamic_cast<CModelViewsFace*>(experiment.GetWindows())->ShowImage(&image);
    Outcome active = GetProperty(RootDispatch(), u"ActiveImage");
    ASSERT_EQ(active.hr, S_OK);
    EXPECT_EQ(active.result.pdispVal, DispatchOf(&ModelOf(experiment, image)).Get());

    // This refers to the description held by the image, so each record added below counts at the
    // next question without being written back.
    CNDImageDescription& description = *image.GetDescription();
    EXPECT_FALSE(Root().CanApplyFilterSettings());
    // A scanner record alone is not enough to apply the settings; the answer turns true only once
    // a filter record is there as well.
    CScannerSettingRecord gain;
    gain.Set(L"dblGain", COleVariant(1.5), 0, L"", L"");
    description.GetScannerSetting()->AddRecord(gain);
    EXPECT_FALSE(Root().CanApplyFilterSettings());
    CFilterSettingRecord wheel;
    wheel.m_csClassName = L"CFilterWheel";
    wheel.m_csObjectName = L"Wheel 1";
    description.GetFilterSetting()->AddRecord(wheel);
    EXPECT_TRUE(Root().CanApplyFilterSettings());
    // A sequential scan needs settings for each of its entries, and has at least one.
    CScannerSettingRecord sequential;
    // The type is given explicitly so that the value is stored as a boolean and not as a number.
    sequential.Set(L"bIsSequential", COleVariant(LONG(VARIANT_TRUE), VT_BOOL), 0, L"", L"");
    description.GetScannerSetting()->AddRecord(sequential);
    // The filter record that was enough before no longer suffices, because no settings were
    // recorded for an entry of the sequential scan.
    EXPECT_FALSE(Root().CanApplyFilterSettings());
}

} // namespace
