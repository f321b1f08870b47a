/*
 * Drives the Windows and Images collections of an experiment both through IDispatch, by name as a
 * macro does, and through direct calls on the models. The two views are compared: what a client
 * gets from Item, Count or _NewEnum must match the children of the tree. Other tests close windows
 * and experiments in different orders and check that the application's active view follows.
 * Clients count items from 1, while the C++ child indexes count from 0.
 */
#include "automation/core/ModelMessages.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "automation/windows/ModelImageViewer.h"
#include "automation/windows/ModelImages.h"
#include "automation/windows/ModelViews.h"
#include "foundation/LSubscriber.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "platform/com/EnumVariant.h"

#include <gtest/gtest.h>
#include <utility>

namespace {

using documents_testing::DispatchOf;
using documents_testing::DocumentsTest;
using platform::com::testing::CallByName;
using platform::com::testing::GetProperty;
using platform::com::testing::Outcome;

// A method that fails behind Invoke is reported as DISP_E_EXCEPTION with its own code in scode.
// Unwrapping it here lets a test compare with the code the method returned, such as E_INVALIDARG.
HRESULT Answer(const Outcome& outcome) {
    return outcome.hr == DISP_E_EXCEPTION ? outcome.scode : outcome.hr;
}

class WindowsCollectionTest : public DocumentsTest {
protected:
    static CModelViews& Views(CModelExperiment& experiment) {
        return *dynamic_cast<CModelViews*>(experiment.GetWindows());
    }
    static CModelImages& Images(CModelExperiment& experiment) {
        return *dynamic_cast<CModelImages*>(experiment.GetImages());
    }
    // The helper returns a value, so it can only use EXPECT: the ASSERT macros return from the
    // function without one.
    static CComPtr<IDispatch> Collection(CModelExperiment& experiment, const char16_t* property) {
        Outcome outcome = GetProperty(DispatchOf(&experiment).Get(), property);
        EXPECT_EQ(outcome.hr, S_OK);
        return CComPtr<IDispatch>(outcome.result.pdispVal);
    }
    static CModelImageViewer* Window(CModelExperiment& experiment, int32_t index) {
        return Views(experiment).GetWindow(index);
    }
    // Usable only while every child is an image window, because the result of Window is
    // dereferenced unchecked.
    static std::vector<int32_t> Numbers(CModelExperiment& experiment) {
        std::vector<int32_t> numbers;
        for (int32_t i = 0; i < Views(experiment).GetChildCount(); ++i)
            numbers.push_back(Window(experiment, i)->GetWindowNumber());
        return numbers;
    }
    // The dispatch pointers a client's "For Each" meets.
    static std::vector<IDispatch*> Enumerate(IDispatch* collection) {
        // _NewEnum hands back an IUnknown, which has to be queried for IEnumVARIANT before it can
        // be walked.
        Outcome outcome = GetProperty(collection, u"_NewEnum");
        EXPECT_EQ(outcome.hr, S_OK);
        CComPtr<IEnumVARIANT> enumerator =
            CComPtr<IEnumVARIANT>::Query(outcome.result.punkVal, IID_IEnumVARIANT);
        std::vector<IDispatch*> items;
        COleVariant item;
        while (enumerator && enumerator->Next(1, &item, nullptr) == S_OK) {
            // An item that is not a dispatch pointer is kept as null, so the positions in the list
            // still match those in the collection.
            items.push_back(item.vt == VT_DISPATCH ? item.pdispVal : nullptr);
            // Next writes over the variant without releasing what it held, so it is cleared before
            // each further call.
            item.Clear();
        }
        return items;
    }
};

TEST_F(WindowsCollectionTest, ItemCountsFromOneAndLeavesAnEmptyResultOutsideTheCollection) {
    CModelExperiment& experiment = AddExperiment();
    CComPtr<IDispatch> windows = Collection(experiment, u"Windows");
    EXPECT_EQ(GetProperty(windows.Get(), u"Count").result.lVal, 1);
    // A window on its own has the number 0; numbering from 1 begins when there are two.
    EXPECT_EQ(Numbers(experiment), std::vector<int32_t>{0});

    Outcome first = GetProperty(windows.Get(), u"Item", {COleVariant(LONG(1))});
    ASSERT_EQ(first.hr, S_OK);
    ASSERT_EQ(first.result.vt, VT_DISPATCH);
    EXPECT_EQ(first.result.pdispVal, DispatchOf(Window(experiment, 0)).Get());

    // With one window only index 1 exists, so these are the index just below, the one just above
    // and a negative one.
    for (LONG index : {0L, 2L, -1L}) {
        CModelViews& views = Views(experiment);
        VARIANT item;
        // The variant starts as the number 7 to show that a failing get_Item still overwrites it,
        // leaving a null VT_UNKNOWN.
        item.vt = VT_I4;
        item.lVal = 7;
        EXPECT_EQ(views.get_Item(index, &item), E_INVALIDARG) << index;
        EXPECT_EQ(item.vt, VT_UNKNOWN);
        EXPECT_EQ(item.punkVal, nullptr);
        // Through IDispatch the same failure may arrive wrapped as an exception, hence Answer.
        EXPECT_EQ(Answer(GetProperty(windows.Get(), u"Item", {COleVariant(index)})), E_INVALIDARG);
    }
    CModelViews& views = Views(experiment);
    // Index 1 is valid here, so the missing result pointer is the only reason for the failure.
    EXPECT_EQ(views.get_Item(1, nullptr), E_POINTER);
    EXPECT_EQ(views.get_Count(nullptr), E_POINTER);
    EXPECT_EQ(views.get__NewEnum(nullptr), E_POINTER);
}

TEST_F(WindowsCollectionTest, WindowsAreRenumberedAsTheyComeAndGoAndTheNewOneIsActive) {
    CModelExperiment& experiment = AddExperiment();
    CComPtr<IDispatch> windows = Collection(experiment, u"Windows");
    ASSERT_EQ(CallByName(windows.Get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
    // The second window changes the number of the first as well, from 0 to 1.
    EXPECT_EQ(Numbers(experiment), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Root().GetActiveView(), Window(experiment, 1));

    Outcome active = GetProperty(RootDispatch(), u"ActiveImageWindow");
    ASSERT_EQ(active.hr, S_OK);
    EXPECT_EQ(active.result.pdispVal, DispatchOf(Window(experiment, 1)).Get());

    // This reference keeps the window object alive while it carries out its own Close.
    CComPtr<IDispatch> second = DispatchOf(Window(experiment, 1));
    ASSERT_EQ(CallByName(second.Get(), u"Close", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_EQ(GetProperty(windows.Get(), u"Count").result.lVal, 1);
    // The window left over loses its number again and becomes the active one.
    EXPECT_EQ(Numbers(experiment), std::vector<int32_t>{0});
    EXPECT_EQ(Root().GetActiveView(), Window(experiment, 0));
}

TEST_F(WindowsCollectionTest, EnumerationKeepsItsWindowsWhenOneIsClosedAndPrintIsNotImplemented) {
    CModelExperiment& experiment = AddExperiment();
    CComPtr<IDispatch> windows = Collection(experiment, u"Windows");
    ASSERT_EQ(CallByName(windows.Get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);
    ASSERT_EQ(CallByName(windows.Get(), u"Add", DISPATCH_METHOD, {}).hr, S_OK);

    // The enumerator is taken while three windows are open, before one of them is closed, and it
    // must still hand out all three.
    Outcome outcome = GetProperty(windows.Get(), u"_NewEnum");
    ASSERT_EQ(outcome.hr, S_OK);
    CComPtr<IEnumVARIANT> enumerator = CComPtr<IEnumVARIANT>::Query(outcome.result.punkVal, IID_IEnumVARIANT);
    ASSERT_TRUE(enumerator);
    // The references are fetched before the close as well, since afterwards the third window can
    // no longer be reached by its index.
    const std::vector<CComPtr<IDispatch>> expected = {DispatchOf(Window(experiment, 0)),
                                                      DispatchOf(Window(experiment, 1)),
                                                      DispatchOf(Window(experiment, 2))};

    EXPECT_EQ(Answer(CallByName(expected[1].Get(), u"Print", DISPATCH_METHOD, {})), E_NOTIMPL);
    ASSERT_EQ(CallByName(expected[2].Get(), u"Close", DISPATCH_METHOD, {}).hr, S_OK);
    EXPECT_EQ(Numbers(experiment), (std::vector<int32_t>{1, 2}));

    COleVariant item;
    for (const CComPtr<IDispatch>& window : expected) {
        ASSERT_EQ(enumerator->Next(1, &item, nullptr), S_OK);
        ASSERT_EQ(item.vt, VT_DISPATCH);
        EXPECT_EQ(item.pdispVal, window.Get());
        item.Clear();
    }
    // S_FALSE is how an enumerator says that fewer items were left than were asked for; here the
    // three are used up.
    EXPECT_EQ(enumerator->Next(1, &item, nullptr), S_FALSE);
    // The closed window lives on as long as the enumerator and the test hold it.
    EXPECT_EQ(CallByName(expected[2].Get(), u"Print", DISPATCH_METHOD, {}).scode, E_NOTIMPL);
}

TEST_F(WindowsCollectionTest, ACommandClosesWindowsWithoutHoldingThemAndTheLastClosesTheExperiment) {
    CModelExperiment& experiment = AddExperiment();
    // A second experiment stays open, so the count at the end falls from 2 to 1 and shows that
    // just one experiment was closed.
    AddExperiment();
    ASSERT_TRUE(Views(experiment).OpenImageWindow());
    ASSERT_EQ(Experiments().GetChildCount(), 2);

    // As a menu command does: no reference but the window's own, which goes last.
    Window(experiment, 1)->CloseModel();
    EXPECT_EQ(Numbers(experiment), std::vector<int32_t>{0});
    // Closing the last window takes its experiment along, so the reference to the experiment is
    // not used after this.
    Window(experiment, 0)->CloseModel();
    EXPECT_EQ(Experiments().GetChildCount(), 1);
}

// As the window system does: the first window that goes brings the other one to the front.
class FrontWindowBringer : public CLSubscriber {
public:
    // The window is held by reference only, so it has to exist when the first removal is
    // announced.
    explicit FrontWindowBringer(CModelView& other) : m_other(other) {
        Subscribe(typeid(TM_APPLOGIC_RemoveModel), kSubscribeDirect);
    }
    ~FrontWindowBringer() override { Unsubscribe(typeid(TM_APPLOGIC_RemoveModel)); }
    void OnMessage(CLSubscriptive*) override {
        // The flag is set before Activate is called, so only the first message brings the window
        // forward, even if another arrives during that call.
        if (!std::exchange(m_brought, true))
            m_other.Activate();
    }

private:
    CModelView& m_other;
    bool m_brought = false;
};

// Closing an experiment releases its windows, the one brought to the front while they go included: the
// application's active view is none of them afterwards.
TEST_F(WindowsCollectionTest, ClosingAnExperimentTakesTheActiveViewOffItsReleasedWindows) {
    for (const bool otherOpen : {false, true}) {
        SCOPED_TRACE(otherOpen ? "another experiment open" : "the only experiment");
        // The other experiment is opened first, so that the one about to be closed has the active
        // window in both passes.
        CModelExperiment* other = otherOpen ? &AddExperiment() : nullptr;
        CModelExperiment& closed = AddExperiment();
        ASSERT_TRUE(Views(closed).OpenImageWindow());
        ASSERT_EQ(Root().GetActiveView(), Window(closed, 1));
        // The bringer activates window 1 in the middle of the closing, when an active view set
        // earlier could be replaced by one that is about to go.
        const FrontWindowBringer bringer(*Window(closed, 1));

        closed.CloseModel();
        // The pointer is only compared, never followed, so the check holds even if it named a
        // released window.
        const CModel* active = Root().GetActiveView();
        // Either nothing is active or, with another experiment open, that experiment's only window
        // is.
        EXPECT_TRUE(active == nullptr || (other && active == Window(*other, 0)));
        EXPECT_EQ(dynamic_cast<CModel*>(Root().GetImageViewer()), active);
        // Closed here so that its windows do not remain open after this pass.
        if (other)
            other->CloseModel();
    }
}

TEST_F(WindowsCollectionTest, ShowImageSkipsChildrenThatAreNotImageWindows) {
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& image = AddImage(experiment, L"Shown", {{NDKind::X, 4}, {NDKind::Y, 4}});
    AddImage(experiment, L"Last", {{NDKind::X, 4}, {NDKind::Y, 4}});
    CModelViews& views = Views(experiment);
    CModelImageViewer* viewer = Window(experiment, 0);
    // Taking the viewer out and putting it back after a plain view makes the plain view child 0
    // and the viewer child 1. ShowImage then has to pass over the first child to find an image
    // window.
    ASSERT_TRUE(views.RemoveChild(viewer));
    (new CModelView(&experiment))->SetParent(&views);
    viewer->SetParent(&views);
    // Makes sure that the viewer shows something else beforehand; otherwise the check after
    // ShowImage would prove nothing.
    ASSERT_NE(viewer->GetImage(), &image);

    views.ShowImage(&image);
    EXPECT_EQ(viewer->GetImage(), &image);
    EXPECT_EQ(Root().GetActiveView(), viewer);

    // Only image windows are items; the other window is an empty one.
    CComPtr<IDispatch> windows = Collection(experiment, u"Windows");
    Outcome first = GetProperty(windows.Get(), u"Item", {COleVariant(LONG(1))});
    EXPECT_EQ(first.hr, S_OK);
    // The plain view keeps its place in the count: Item 1 succeeds but is empty, and the viewer is
    // the second item.
    EXPECT_EQ(first.result.vt, VT_UNKNOWN);
    EXPECT_EQ(Enumerate(windows.Get()), (std::vector<IDispatch*>{nullptr, DispatchOf(viewer).Get()}));
}

TEST_F(WindowsCollectionTest, ActiveImageWindowAnswersOnlyForAnImageWindow) {
    CModelExperiment& experiment = AddExperiment();
    auto* other = new CModelView(&experiment);
    other->SetParent(&Views(experiment));
    other->Activate();
    // The plain view really is the active one, so the property fails because of the kind of view,
    // not for want of one.
    EXPECT_EQ(Root().GetActiveView(), other);
    Outcome outcome = GetProperty(RootDispatch(), u"ActiveImageWindow");
    EXPECT_EQ(outcome.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(outcome.description, L"No Active Image Window !");
}

// While a window of another kind is in front, as an annotation sheet, the image window last in front is
// still the one named for a scan; once that window is closed, none is.
TEST_F(WindowsCollectionTest, TheImageWindowLastInFrontIsNamedBehindAnotherWindowUntilItCloses) {
    CModelExperiment& experiment = AddExperiment();
    CModelImageViewer* last = Window(experiment, 0);
    ASSERT_EQ(Root().GetActiveView(), last);
    auto* other = new CModelView(&experiment);
    other->SetParent(&Views(experiment));
    other->Activate();
    // GetImageViewer looks only at the view in front and is null at once, while GetLastImageViewer
    // still remembers the image window behind it.
    EXPECT_EQ(Root().GetImageViewer(), nullptr);
    EXPECT_EQ(Root().GetLastImageViewer(), last);

    last->CloseModel();
    // The plain view is put in front again, so a null answer means that the closed window was
    // forgotten and no other took its place.
    other->Activate();
    EXPECT_EQ(Root().GetLastImageViewer(), nullptr);
}

using ImagesCollectionTest = WindowsCollectionTest;

TEST_F(ImagesCollectionTest, ItemsAreTheImagesOfTheTreeInOrder) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"One", {{NDKind::X, 2}, {NDKind::Y, 2}});
    CNDMultiDimImage& second = AddImage(experiment, L"Two", {{NDKind::X, 2}, {NDKind::Y, 2}});
    AddImage(experiment, L"Three", {{NDKind::X, 2}, {NDKind::Y, 2}});
    CComPtr<IDispatch> images = Collection(experiment, u"Images");
    EXPECT_EQ(GetProperty(images.Get(), u"Count").result.lVal, 3);
    Outcome first = GetProperty(images.Get(), u"Item", {COleVariant(LONG(1))});
    ASSERT_EQ(first.result.vt, VT_DISPATCH);
    // Item 1 is child 0 of the tree.
    EXPECT_EQ(first.result.pdispVal, DispatchOf(Images(experiment).GetChild(0)).Get());
    EXPECT_EQ(Answer(GetProperty(images.Get(), u"Item", {COleVariant(LONG(4))})), E_INVALIDARG);
    EXPECT_EQ(Enumerate(images.Get()).size(), 3u);

    // Showing an image in the window is what makes it the active image; the second image is child
    // 1.
    Views(experiment).ShowImage(&second);
    Outcome active = GetProperty(RootDispatch(), u"ActiveImage");
    ASSERT_EQ(active.hr, S_OK);
    EXPECT_EQ(active.result.pdispVal, DispatchOf(Images(experiment).GetChild(1)).Get());
}

TEST_F(ImagesCollectionTest, UniqueNamesAndExperimentInformation) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Snapshot_00", {{NDKind::X, 2}, {NDKind::Y, 2}});
    CNDMultiDimImage& second = AddImage(experiment, L"Snapshot_01", {{NDKind::X, 2}, {NDKind::Y, 2}});
    CModelImages& images = Images(experiment);
    // The name gets the first free two-digit number: 00 and 01 are taken for Snapshot, so 02
    // follows, while Other starts at 00.
    EXPECT_EQ(images.GetUniqueImageName(L"Snapshot"), CString(L"Snapshot_02"));
    EXPECT_EQ(images.GetUniqueImageName(L"Other"), CString(L"Other_00"));

    ASSERT_TRUE(second.GetDescription()->SetExperimentInformation(L"Series", L"", 3));
    // Information with an empty second text can be stored but does not lead back to the image,
    // even when asked for with the same three values.
    EXPECT_EQ(images.FindByExperimentInformation(L"Series", L"", 3), nullptr);
    ASSERT_TRUE(second.GetDescription()->SetExperimentInformation(L"Series", L"run", 3));
    // This search returns the model of the image in the tree; CollectByExperimentInformation below
    // gathers the images themselves.
    EXPECT_EQ(images.FindByExperimentInformation(L"Series", L"run", 3), images.FindImageModel(&second));
    // All three values have to agree: another number alone is enough to miss.
    EXPECT_EQ(images.FindByExperimentInformation(L"Series", L"run", 4), nullptr);

    CNDImageCollection found;
    EXPECT_TRUE(images.CollectByExperimentInformation(L"Series", L"run", 3, found));
    ASSERT_EQ(found.GetCount(), 1);
    EXPECT_EQ(found.GetAt(0), &second);
    EXPECT_FALSE(images.CollectByExperimentInformation(L"Series", L"", 3, found));

    // An image that was never added to the tree is refused, and the two that belong to it stay.
    CNDMultiDimImage foreign;
    EXPECT_FALSE(images.RemoveImage(&foreign));
    EXPECT_EQ(images.GetChildCount(), 2);
}

} // namespace
