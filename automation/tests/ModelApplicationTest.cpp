/*
 * Exercises the automation root both as a client reaches it, by name through IDispatch, and
 * directly through its single C++ instance. The fixture registers the type library and creates the
 * message router before a test, and takes the root down afterwards, so no root is carried from one
 * test to the next. The cases cover reference counts, argument conversion, error reporting, event
 * connections, the root's children and its construction on a worker thread. The last ones look at
 * failed device names, camera messages and the blocking of scans.
 */
#include "automation/ModelApplication.h"
#include "automation/ModelPrinter.h"

#include "automation/core/MirellExperiment.h"
#include "automation/core/ModelMessages.h"
#include "automation/tests/RecordingSink.h"
#include "automation/tests/UnreachableDevice.h"
#include "devices/framework/DeviceContainer.h"
#include "devices/framework/Hardware.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "foundation/LSubscriber.h"
#include "foundation/LSubscriptionRouter.h"
#include "jobs/ModelJobs.h"
#include "jobs/ModelScanner.h"
#include "jobs/tests/JobTestSupport.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/HookRecorders.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;
using platform::com::testing::PutProperty;

namespace {

// Keeps the flags of the ShowHWTree messages in order of arrival. The direct subscription lets a
// test read them as soon as the call returns, with no queue to drain.
class FlagRecorder : public CLSubscriber {
public:
    FlagRecorder() { Subscribe(typeid(TM_APPLOGIC_ShowHWTree), kSubscribeDirect); }
    ~FlagRecorder() override { Unsubscribe(typeid(TM_APPLOGIC_ShowHWTree)); }
    void OnMessage(CLSubscriptive* message) override {
        // The cast is unchecked and holds because this class subscribes to one message type only.
        // Another subscription would need a look at the type first.
        flags.push_back(static_cast<CFlagMessage*>(message)->GetFlag());
    }
    std::vector<bool> flags;
};

// The name has to be set before the move, since the container owns the device afterwards. The
// returned pointer is borrowed and ends with the container's devices.
CDevice* AddNamedDevice(CDeviceOwner device, const wchar_t* name) {
    device->SetName(name);
    return GetDeviceTreeContainer()->AddDevice(nullptr, std::move(device));
}

class ModelApplicationTest : public platform::testing::HermeticTest {
protected:
    void SetUp() override {
        HermeticTest::SetUp();
        RegisterMirellTypeLibrary();
        CLSubscriptionRouter::CreateInstance();
    }
    void TearDown() override {
        // Hardware and root go while the router still exists, so that whatever they send or
        // unsubscribe on their way out still finds it.
        DeleteHardwareObjects();
        CModelApplication::Disconnect();
        CLSubscriptionRouter::DestroyInstance();
        platform::com::UnregisterTypeLibrary(LIBID_MIRELLLIB, 1, 0);
        HermeticTest::TearDown();
    }

    // The root as a client gets it: through the class factory.
    static CComPtr<IDispatch> CreateRoot(CComPtr<IClassFactory>& factory) {
        // The caller keeps the factory, so a second call with the same variable asks the same
        // factory again instead of making another.
        if (!factory)
            factory.Attach(CComObject<CClassFactoryApp>::Create());
        CComPtr<IDispatch> root;
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(root.Put())),
                  S_OK);
        return root;
    }
};

TEST_F(ModelApplicationTest, TwoClientsGetOneRootAndItOutlivesTheirReleases) {
    CComModule module;
    CModelApplication::GetInstance()->SetModule(&module);
    CComPtr<IClassFactory> factory;
    CComPtr<IDispatch> first = CreateRoot(factory);
    CComPtr<IDispatch> second = CreateRoot(factory);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first.Get(), static_cast<IDispatch*>(CModelApplication::GetInstance()->GetInterface()));

    Outcome application = GetProperty(first.Get(), u"Application");
    ASSERT_EQ(application.hr, S_OK);
    EXPECT_EQ(application.result.pdispVal, first.Get());
    // The three are first, second and the variant in application.result. The factory is alive too
    // but does not count, which is why the number can fall to 0 below while the test still holds
    // it.
    EXPECT_EQ(module.GetLockCount(), 3); // every reference a client holds keeps the server alive

    IUnknown* outer = first.Get();
    // Filled with a non-null value beforehand, so the null check proves that the factory cleared
    // the out pointer when it refused to aggregate.
    void* refused = &outer;
    EXPECT_EQ(factory->CreateInstance(outer, IID_IDispatch, &refused), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(refused, nullptr);

    first.Release();
    second.Release();
    application.result.Clear();
    EXPECT_EQ(module.GetLockCount(), 0);
    // The module is a local variable and the root outlives this test body, so the root has to
    // forget it here. Otherwise the references taken by the next call would count on a dead
    // object.
    CModelApplication::GetInstance()->SetModule(nullptr);
    EXPECT_EQ(GetProperty(CModelApplication::GetInstance()->GetInterface(), u"Visible").hr,
              S_OK); // the last release left the object alive
}

TEST_F(ModelApplicationTest, PropertiesAndMethodsByName) {
    CComPtr<IClassFactory> factory;
    CComPtr<IDispatch> root = CreateRoot(factory);
    FlagRecorder recorder;

    // Written in lower case on purpose: names are looked up without regard to case, and this reads
    // the same property as ContinueOnError below.
    Outcome unset = GetProperty(root.Get(), u"continueonerror");
    ASSERT_EQ(unset.hr, S_OK);
    EXPECT_EQ(unset.result.lVal, 0);
    // The string is converted to the number 7, and the property then keeps only whether it is
    // non-zero, so it reads back as 1.
    ASSERT_EQ(PutProperty(root.Get(), u"ContinueOnError", COleVariant(L"7")).hr, S_OK);
    Outcome set = GetProperty(root.Get(), u"ContinueOnError");
    ASSERT_EQ(set.hr, S_OK);
    EXPECT_EQ(set.result.lVal, 1);

    ASSERT_EQ(CallByName(root.Get(), u"ShowHWTree", DISPATCH_METHOD, {COleVariant(LONG(1))}).hr, S_OK);
    // The same method with its argument given by name instead of position. The two calls must
    // arrive as 1, then 0, which the recorder sees as true, then false.
    ASSERT_EQ(
        CallByName(root.Get(), u"ShowHWTree", DISPATCH_METHOD, {}, {{u"newVal", COleVariant(LONG(0))}}).hr,
        S_OK);
    EXPECT_EQ(recorder.flags, (std::vector<bool>{true, false}));

    platform::testing::SoundRecorder sounds;
    ASSERT_EQ(CallByName(root.Get(), u"Beep", DISPATCH_METHOD, {}).hr, S_OK);
    ASSERT_EQ(sounds.Seen().size(), 1u);
    EXPECT_EQ(sounds.Seen()[0].kind, platform::SoundRequest::Kind::Tone);
    EXPECT_EQ(sounds.Seen()[0].frequency, 500u);
    EXPECT_EQ(sounds.Seen()[0].duration, 500u);

    // Named arguments in any order; a group other than user or company loads nothing.
    ASSERT_EQ(CallByName(root.Get(), u"LoadInstrumentParameterSetting", DISPATCH_METHOD, {},
                         {{u"Name", COleVariant(L"Standard")}, {u"Group", COleVariant(LONG(3))}})
                  .hr,
              S_FALSE);

    Outcome version = GetProperty(root.Get(), u"Version");
    ASSERT_EQ(version.hr, S_OK);
    ASSERT_EQ(version.result.vt, VT_BSTR);
    EXPECT_EQ(platform::BstrToWide(version.result.bstrVal), L"2.61 Build 1538");

    // Nothing has called Initialize in this test, so the flag reads 0 although the Hardware object
    // can already be had.
    Outcome initialized = GetProperty(root.Get(), u"IsInitialized");
    ASSERT_EQ(initialized.hr, S_OK);
    EXPECT_EQ(initialized.result.lVal, 0);
    EXPECT_EQ(GetProperty(root.Get(), u"Hardware").hr, S_OK); // the root made it with itself

    // The program's device tree container, empty until a tree is loaded.
    Outcome tree = GetProperty(root.Get(), u"HardwareTree");
    ASSERT_EQ(tree.hr, S_OK);
    ASSERT_EQ(tree.result.vt, VT_DISPATCH);
    Outcome count = GetProperty(tree.result.pdispVal, u"Count");
    ASSERT_EQ(count.hr, S_OK);
    EXPECT_EQ(count.result.lVal, 0);
}

TEST_F(ModelApplicationTest, WrongArgumentsAndThrowingMembers) {
    CComPtr<IClassFactory> factory;
    CComPtr<IDispatch> root = CreateRoot(factory);
    // The conversion that turned "7" into a number for ContinueOnError has nothing to work with
    // here, so the call fails before the method runs.
    EXPECT_EQ(CallByName(root.Get(), u"ShowHWTree", DISPATCH_METHOD, {COleVariant(L"yes")}).hr,
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(CallByName(root.Get(), u"ShowHWTree", DISPATCH_METHOD, {}).hr, DISP_E_BADPARAMCOUNT);
    // An unknown argument name gives the same code as an unknown member such as Launch: both fail
    // while names are turned into ids.
    EXPECT_EQ(CallByName(root.Get(), u"LoadInstrumentParameterSetting", DISPATCH_METHOD, {},
                         {{u"NoSuchParameter", COleVariant(LONG(1))}})
                  .hr,
              DISP_E_UNKNOWNNAME);
    EXPECT_EQ(CallByName(root.Get(), u"Launch", DISPATCH_METHOD, {}).hr, DISP_E_UNKNOWNNAME);

    // Through IDispatch a throwing member comes back as DISP_E_EXCEPTION, with the source and text
    // in the exception record and not in the result.
    Outcome noExperiment = GetProperty(root.Get(), u"ActiveExperiment");
    ASSERT_EQ(noExperiment.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(noExperiment.source, L"Mirell.Application");
    EXPECT_EQ(noExperiment.description, L"No Active Experiment !");

    // A direct caller finds the same text as the thread's error information.
    IDispatch* experiment = root.Get();
    EXPECT_EQ(CModelApplication::GetInstance()->GetInterface()->get_ActiveExperiment(&experiment),
              DISP_E_EXCEPTION);
    EXPECT_EQ(experiment, nullptr);
    CComPtr<IErrorInfo> info;
    // GetErrorInfo hands the object over and clears it for the thread, so it can be fetched once
    // only, and before another call replaces it.
    ASSERT_EQ(GetErrorInfo(0, info.Put()), S_OK);
    BSTR source = nullptr;
    // The caller owns the returned string and must free it with SysFreeString, as happens after
    // the comparison.
    info->GetSource(&source);
    EXPECT_EQ(platform::BstrToWide(source), L"Mirell.Application");
    SysFreeString(source);

    // Without a scan control unit the scanner cannot come up: the root stays uninitialised.
    EXPECT_EQ(CallByName(root.Get(), u"Initialize", DISPATCH_METHOD, {}).hr, DISP_E_EXCEPTION);
    EXPECT_FALSE(CModelApplication::GetInstance()->WaitForInitialized(0));
    EXPECT_FALSE(CModelApplication::GetInstance()->IsInitialized());
}

TEST_F(ModelApplicationTest, AdvisedSinkReceivesEventsUntilUnadvised) {
    CComPtr<IClassFactory> factory;
    CComPtr<IDispatch> root = CreateRoot(factory);
    // The way a client connects: ask the root for its container, find the point by the id of the
    // event interface, then advise a sink on it.
    auto container = CComPtr<IConnectionPointContainer>::Query(root.Get(), IID_IConnectionPointContainer);
    ASSERT_TRUE(container);
    CComPtr<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(DIID__IMirellEvents, point.Put()), S_OK);

    // This reference keeps the sink alive after Unadvise, when the connection has given up its own
    // and the test still reads the recorded events.
    CComPtr<RecordingSink> sinkOwner;
    sinkOwner.Attach(CComObject<RecordingSink>::Create());
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<IDispatch*>(sinkOwner.Get()), &cookie), S_OK);
    CProxy_IMirellEvents& events = CModelApplication::GetInstance()->GetEvents();
    events.Fire_OnPhase(12.5);
    events.Fire_OnGenericChangeMessage(L"<List/>");
    // Both events are recorded as soon as the Fire calls return, so no queue has to be served
    // here.
    EXPECT_EQ(sinkOwner->Dispids(), (std::vector<DISPID>{kOnPhase, kOnGenericChangeMessage}));
    EXPECT_EQ(sinkOwner->events.back().text, L"<List/>");

    ASSERT_EQ(point->Unadvise(cookie), S_OK);
    events.Fire_OnPhase(1.0);
    // Still the two events from before: the phase of 1.0 fired after Unadvise did not arrive.
    EXPECT_EQ(sinkOwner->events.size(), 2u);

    // Scripting hosts use this interface to learn which event interface to connect to without
    // being told its id.
    auto classInfo = CComPtr<IProvideClassInfo2>::Query(root.Get(), IID_IProvideClassInfo2);
    ASSERT_TRUE(classInfo);
    GUID source{};
    EXPECT_EQ(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source), S_OK);
    EXPECT_EQ(source, DIID__IMirellEvents);
}

TEST_F(ModelApplicationTest, TheBleacherIsTheScannersChildAndAsksForTheBleachDialog) {
    COpenRequests open;
    CComPtr<IClassFactory> factory;
    CComPtr<IDispatch> root = CreateRoot(factory);
    Outcome bleacher = GetProperty(root.Get(), u"Bleacher");
    ASSERT_EQ(bleacher.hr, S_OK);
    ASSERT_EQ(bleacher.result.vt, VT_DISPATCH);
    // S_FALSE is a success code, so a client sees no error. Opening and closing reach the receiver
    // as one kind of request, told apart by true and false.
    EXPECT_EQ(CallByName(bleacher.result.pdispVal, u"OpenDialog", DISPATCH_METHOD, {}).hr, S_FALSE);
    EXPECT_EQ(CallByName(bleacher.result.pdispVal, u"CloseDialog", DISPATCH_METHOD, {}).hr, S_FALSE);
    EXPECT_EQ(open.requests, (std::vector<bool>{true, false}));
}

TEST_F(ModelApplicationTest, ThePrinterIsTheRootsChildAfterTheJobList) {
    CModelApplication* root = CModelApplication::GetInstance();
    ASSERT_NE(root->GetPrinter(), nullptr);
    EXPECT_EQ(root->GetPrinter()->GetParent(), root);
    std::vector<CModel*> children;
    for (int32_t i = 0; i < root->GetChildCount(); ++i)
        children.push_back(root->GetChild(i));
    // Compared as CModel pointers, because the job list and the printer have to be converted to
    // the base type in which the children are held.
    const auto jobs = std::find(children.begin(), children.end(), static_cast<CModel*>(root->GetJobs()));
    ASSERT_NE(jobs, children.end());
    // Checked before the next line reads that element: if the job list were the last child, jobs +
    // 1 would be the end and could not be dereferenced.
    ASSERT_NE(jobs + 1, children.end());
    EXPECT_EQ(*(jobs + 1), static_cast<CModel*>(root->GetPrinter()));
}

TEST_F(ModelApplicationTest, RootOwnsTheVirtualScannerSettingsStore) {
    CModelApplication* root = CModelApplication::GetInstance();
    EXPECT_EQ(CVirtualScannerSettingsStore::GetInstance(), root->GetVirtualScannerSettingsStore());
    EXPECT_TRUE(root->IsConstructed());
    // The store goes with the root. TearDown calls Disconnect again, so that call has to cope with
    // a root that is already gone.
    CModelApplication::Disconnect();
    EXPECT_EQ(CVirtualScannerSettingsStore::GetInstance(), nullptr);
}

} // namespace

namespace {

TEST_F(ModelApplicationTest, TypeLibraryDescribesEveryMemberOfTheRoot) {
    EXPECT_EQ(CLComTypeInfoHolder<IMirell>().CheckDispatchTable(), u"");
    CComPtr<ITypeLib> library;
    // Finds the library through its registration, so this works only after the fixture's SetUp has
    // registered version 1.0.
    ASSERT_EQ(LoadRegTypeLib(LIBID_MIRELLLIB, 1, 0, 0, library.Put()), S_OK);
    BSTR help = nullptr;
    // The index -1 asks for the documentation of the library itself and not of one of its types.
    ASSERT_EQ(library->GetDocumentation(-1, nullptr, &help, nullptr, nullptr), S_OK);
    EXPECT_EQ(platform::BstrToWide(help), L"Mirell 1.0 Type Library");
    SysFreeString(help);

    CComPtr<ITypeInfo> mirell;
    ASSERT_EQ(library->GetTypeInfoOfGuid(IID_IMirell, mirell.Put()), S_OK);
    const OLECHAR* names[] = {u"ServerNodes"};
    MEMBERID id = 0;
    ASSERT_EQ(mirell->GetIDsOfNames(names, 1, &id), S_OK);
    // Clients that bind early carry this id in their own code, so it has to stay the same for as
    // long as the interface keeps its IID.
    EXPECT_EQ(id, 0x81);
}

} // namespace

namespace {

// A document that is an experiment, as the experiment models are.
class CExperimentDocument : public CModel, public CMirellExperiment {
public:
    bool Save() override { return true; }
    void SetNameAndDescription(const CString&, const CString&) override {}
    bool RemoveImage(CNDAImage*, bool) override { return false; }
    bool SetPathAndFormat(const CString&, const SFileFormat&) override { return false; }
    DWORD GetModifiedDataSize() override { return 0; }
    LONG GetImageCounter() override { return 0; }
    LONG NextImageCounter() override { return 1; }
    void GiveBackImageNumber(const CString&) override {}
    bool IsImageNameFree(const CString&) override { return true; }
    CString MakeUniqueImageName(const CString& base) override { return base; }
    CNDImageCollection* GetImageCollection() override { return nullptr; }
    bool AddImage(CNDAImage*, LONG) override { return false; }
    void UpdateParentGUI() override {}
    CString GetPathName() override { return L""; }
};

// A display of the root's state that asks the root for more when told to update.
class UpdateReader : public CLSubscriber {
public:
    explicit UpdateReader(int mode) { Subscribe(typeid(TM_APPLOGIC_UpdateGUI), mode); }
    void OnMessage(CLSubscriptive*) override { seen.push_back(CModelApplication::GetInstance()); }
    std::vector<CModelApplication*> seen;
};

TEST_F(ModelApplicationTest, AReceiverOfTheFirstUpdateThatAsksForTheRootGetsTheNewOne) {
    UpdateReader reader(kSubscribeDirect);
    // The first update is sent while this call is still making the root, so the reader calls
    // GetInstance from inside it. One entry equal to root shows that the inner call neither made a
    // second root nor returned null.
    CModelApplication* root = CModelApplication::GetInstance();
    EXPECT_EQ(reader.seen, std::vector<CModelApplication*>{root});
}

// The order that deadlocked: a worker makes the root, whose first update waits for the GUI thread,
// whose receiver asks for the root.
TEST_F(ModelApplicationTest, TheRootMadeOnAWorkerUpdatesAGuiReceiverThatAsksForIt) {
    // The test's thread takes the part of the GUI thread. The queue must be set as the main one
    // before the worker starts, because the worker's decoupled update is sent to it.
    auto queue = std::make_shared<platform::GuiQueue>();
    platform::GuiQueue::SetMain(queue);
    UpdateReader reader(kSubscribeDecoupled);
    CModelApplication* made = nullptr;
    std::thread worker([&] { made = CModelApplication::GetInstance(); });
    // A plain join would hang: the worker waits for this thread to handle its update while this
    // thread waits for the worker. This call serves such sends until the worker has ended.
    platform::JoinServingGuiSends(worker);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(reader.seen, std::vector<CModelApplication*>{made});
    platform::GuiQueue::SetMain(nullptr);
}

TEST_F(ModelApplicationTest, TheRootIsTheApplicationFaceAndOffersOnlyAnExperimentAsActive) {
    CModelApplication* root = CModelApplication::GetInstance();
    EXPECT_EQ(CMirellApplicationFace::Get(), root);
    CExperimentDocument experiment;
    // A model that is no experiment. As the active document it makes the face answer null, the
    // same as having no experiment at all.
    CModel other;
    root->SetActiveDocument(&experiment);
    EXPECT_EQ(CMirellApplicationFace::Get()->GetActiveExperiment(), &experiment);
    root->SetActiveDocument(&other);
    EXPECT_EQ(CMirellApplicationFace::Get()->GetActiveExperiment(), nullptr);
    // The documents are local variables, so the root is made to let go of them before the test
    // goes on.
    root->SetActiveDocument(nullptr);
    // The FRET wizard's ROI mode reaches the windows through the face.
    EXPECT_FALSE(CMirellApplicationFace::Get()->IsFRETWizardROIMode());
    root->GetFRETRecord().roiMode = 1;
    EXPECT_TRUE(CMirellApplicationFace::Get()->IsFRETWizardROIMode());
    root->GetFRETRecord().roiMode = 0;
    // The face must not go on pointing to a root that is gone, so Get returns null from here on.
    CModelApplication::Disconnect();
    EXPECT_EQ(CMirellApplicationFace::Get(), nullptr);
}

} // namespace

TEST_F(ModelApplicationTest, FailedDeviceNamesListEachUninitialisedDeviceOnItsOwnLine) {
    // Filled beforehand to show that the function replaces the text and does not append to it.
    CString names = L"stale";
    // Here the result is true while the text is empty, so a caller has to go by the return value
    // and not by whether there are names.
    EXPECT_TRUE(GetFailedDeviceNames(names)); // an empty hardware list counts as failed
    EXPECT_TRUE(names.IsEmpty());

    AddNamedDevice(CDeviceOwner(new UnreachableDevice), L"First");
    AddNamedDevice(CDeviceOwner(new CDevice), L"Fine");
    AddNamedDevice(CDeviceOwner(new UnreachableDevice), L"Second");
    InitializeAllDevices();
    EXPECT_TRUE(GetFailedDeviceNames(names));
    // The names come in the order the devices were added, with a line break between them and none
    // at the end. Fine is left out because it came up.
    EXPECT_EQ(names.Str(), L"First\nSecond");

    // The string still holds First and Second from the call above, so the last check shows that a
    // successful result empties it too.
    GetDeviceTreeContainer()->DeleteAllDevices();
    AddNamedDevice(CDeviceOwner(new CDevice), L"Fine");
    InitializeAllDevices();
    EXPECT_FALSE(GetFailedDeviceNames(names));
    EXPECT_TRUE(names.IsEmpty());
}

TEST_F(ModelApplicationTest, WithoutACameraTheCameraWindowHandlesItsMessagesItself) {
    CModelApplication* root = CModelApplication::GetInstance();
    // With a window set, the two results below come from the absence of a camera and not from a
    // missing window. False tells the window that its message was not taken.
    root->SetStandMessageWindow(HWND{7});
    EXPECT_FALSE(root->IsCameraMessageLoopActive());
    EXPECT_FALSE(root->ProcessCameraMessage(MSG{WM_USER, 1, 2}));
}

TEST_F(ModelApplicationTest, TheVirtualRecordBlocksScansButLeavesTheHardwareIdle) {
    CComPtr<IClassFactory> factory;
    CComPtr<IDispatch> root = CreateRoot(factory);
    CModelApplication* application = CModelApplication::GetInstance();
    // The result is ignored because Initialize fails here for want of a scan control unit. What
    // follows does not need an initialised root.
    CallByName(root.Get(), u"Initialize", DISPATCH_METHOD, {});
    EXPECT_FALSE(application->IsHardwareBusy());
    // Both states are read before virtual mode is switched on, so the change below can come only
    // from SetVirtualMode.
    EXPECT_FALSE(application->IsScanBlocked());
    application->GetScanner()->SetVirtualMode(true, 0, false);
    EXPECT_FALSE(application->IsHardwareBusy());
    // The two questions differ: the hardware is idle and yet no scan may start. Code about to
    // start a scan has to ask IsScanBlocked, as IsHardwareBusy alone would let it through.
    EXPECT_TRUE(application->IsScanBlocked());
}
