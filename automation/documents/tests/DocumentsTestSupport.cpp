/*
 * Builds the surroundings of the document tests and gives them short ways to fill them. SetUp and
 * TearDown put the store service, the adapter, the type library, the subscription router and the
 * application object around each test. Experiments are made through the automation interface, as a
 * client makes them, while images are written straight into store memory. An image from MakeImage
 * belongs to the caller until AddImage hands it to an experiment.
 */
#include "automation/documents/tests/DocumentsTestSupport.h"

#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "foundation/LSubscriptionRouter.h"
#include "imagemodel/DBLookUpTables.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/files/tests/AdapterTestSupport.h"
#include "imagemodel/tests/TestValues.h"
#include "platform/com/TypeLib.h"
#include "store/client/VeskMemoryAccess.h"

namespace documents_testing {

void DocumentsTest::SetUp() {
    RealVessamoServiceTest::SetUp();
    adapter_testing::RegisterAdapter(L"tif", adapter_testing::TiffPluginPath());
    RegisterMirellTypeLibrary();
    CLSubscriptionRouter::CreateInstance();
    CModelApplication::GetInstance();
}

void DocumentsTest::TearDown() {
    // Goes backwards through SetUp: the application object leaves while the router, the type
    // library and the store service are still there.
    CModelApplication::Disconnect();
    CDBLookUpTables::DestroyInstance();
    CLSubscriptionRouter::DestroyInstance();
    platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
    RealVessamoServiceTest::TearDown();
}

CModelExperiments& DocumentsTest::Experiments() {
    return *Root().GetExperiments();
}

CComPtr<IDispatch> DocumentsTest::ExperimentsDispatch() {
    platform::com::testing::Outcome experiments =
        platform::com::testing::GetProperty(RootDispatch(), u"Experiments");
    EXPECT_EQ(experiments.hr, S_OK);
    return CComPtr<IDispatch>(experiments.result.pdispVal);
}

CModelExperiment& DocumentsTest::AddExperiment() {
    EXPECT_EQ(platform::com::testing::CallByName(ExperimentsDispatch().Get(), u"Add", DISPATCH_METHOD, {}).hr,
              S_OK);
    // Add puts the new experiment at the end, so the last child is the one just made.
    return *Experiments().GetExperiment(Experiments().GetChildCount() - 1);
}

std::unique_ptr<CNDMultiDimImage> DocumentsTest::MakeImage(const wchar_t* name,
                                                           const std::vector<SDimension>& dimensions,
                                                           int32_t bytesPerSample, const SampleFill& fill) {
    auto image = std::make_unique<CNDMultiDimImage>();
    for (const SDimension& dimension : dimensions)
        image->AddDimension(Dimension(dimension.kind, dimension.size, Q(0, L"m"), Q(1e-4, L"m")), 0);
    // The dimensions and the sample size are in place before CreateData makes the sample memory.
    image->GetDescription()->SetBytesPerSample(bytesPerSample);
    image->GetDescription()->SetBitsPerSample(bytesPerSample * 8);
    image->GetDescription()->SetNameAndComment(name, L"comment of " + CString(name));
    EXPECT_TRUE(image->CreateData());
    image->SetNameAndComment(name, L"comment of " + CString(name));
    KetraVessamo::CVeskMemoryAccess* access = image->GetDataPointer(KetraVessamo::VeskFlushSync);
    // ASSERT_NE works only in functions that return void, so a missing block is recorded as a
    // failure here and the filling is skipped.
    EXPECT_NE(access, nullptr);
    if (access) {
        // The default pattern steps by 31 and adds 1 every 251 bytes, which keeps it from
        // repeating after 256: byte 0 is 0, and byte 256 is 7936 + 1, cut to 1.
        for (ULONG i = 0; i < access->GetSize(); ++i)
            access->GetMemoryPtr()[i] = fill ? fill(i) : BYTE(i * 31 + i / 251);
        access->Release();
    }
    return image;
}

CNDMultiDimImage& DocumentsTest::AddImage(CModelExperiment& experiment, const wchar_t* name,
                                          const std::vector<SDimension>& dimensions, int32_t bytesPerSample,
                                          const SampleFill& fill) {
    std::unique_ptr<CNDMultiDimImage> image = MakeImage(name, dimensions, bytesPerSample, fill);
    // The reference is taken before release() empties the pointer. From then on the experiment
    // holds the image, and the reference is good only as long as it keeps it.
    CNDMultiDimImage& added = *image;
    EXPECT_TRUE(experiment.AddImage(image.release(), 0));
    return added;
}

std::vector<BYTE> DocumentsTest::Samples(const CNDMultiDimImage& image) {
    KetraVessamo::CVeskMemoryAccess* access = image.GetDataPointer(KetraVessamo::VeskFlushNone);
    if (!access)
        return {};
    // A copy, which can still be compared after the access is released and the image is gone.
    std::vector<BYTE> samples(access->GetMemoryPtr(), access->GetMemoryPtr() + access->GetSize());
    access->Release();
    return samples;
}

COleVariant ReferenceTo(COleVariant& variable) {
    COleVariant reference;
    // The variant only points at the variable, which must therefore outlive it.
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &variable;
    return reference;
}

CComPtr<IDispatch> DispatchOf(CModel* model) {
    CComPtr<IDispatch> dispatch;
    if (model)
        model->IdentityQueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.Put()));
    return dispatch;
}

} // namespace documents_testing
