/*
 * Checks the handle count, the image manager and the container on top of it. A scope object sets
 * up the message bus, the GUI queue and the manager around each fixture, since the manager
 * subscribes on construction. Most tests bind plain images on the stack; the last two use images
 * with data in the real store and wait for that data to be released, which shows that no reference
 * is left behind.
 */
#include "automation/imagecore/ImageManager.h"
#include "automation/imagecore/ImageManagerEntryContainer.h"

#include "automation/core/MirellExperiment.h"
#include "foundation/LPublisher.h"
#include "foundation/LSubscriptionRouter.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagemodel/tests/TestValues.h"
#include "platform/gui_queue/GuiQueue.h"
#include "platform/testing/HermeticTest.h"
#include "store/client/VeskObject_Image.h"
#include "store/client/testing/RealVessamoService.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The bus with this thread as the GUI thread, and the one manager, for the length of a test.
class SManagerScope {
public:
    SManagerScope() {
        // The router comes first because the manager's constructor subscribes to a message. The
        // destructor goes the opposite way, so that the manager can still unsubscribe.
        CLSubscriptionRouter::CreateInstance();
        platform::GuiQueue::SetMain(m_queue);
        CApp_ImageManager::CreateInstance();
    }
    ~SManagerScope() {
        CApp_ImageManager::DestroyInstance();
        platform::GuiQueue::SetMain(nullptr);
        CLSubscriptionRouter::DestroyInstance();
    }
    CApp_ImageManager& Manager() const { return *CApp_ImageManager::GetInstance(); }

private:
    std::shared_ptr<platform::GuiQueue> m_queue = std::make_shared<platform::GuiQueue>();
};

// The manager's scope around a fixture's own set-up.
template <class Base> class ManagerFixture : public Base {
protected:
    using Base::Base;
    void SetUp() override {
        Base::SetUp();
        m_scope = std::make_unique<SManagerScope>();
    }
    void TearDown() override {
        // The manager goes before the base fixture is torn down, so its data references are
        // released while the store of the derived fixture is still there.
        m_scope.reset();
        Base::TearDown();
    }
    CApp_ImageManager& Manager() const { return m_scope->Manager(); }

    std::unique_ptr<SManagerScope> m_scope;
};

using ImageManagerTest = ManagerFixture<platform::testing::HermeticTest>;

// The manager reads only the image from this message, so the other argument can be null. Callers
// check the effect as soon as this returns.
void PublishRemoval(CNDAImage* image) {
    CLPublisher::PublishNew(new TM_DOCUMENT_Image_WILL_BE_REMOVED(nullptr, image));
}

using ImageHandleCounterTest = platform::testing::HermeticTest;

TEST_F(ImageHandleCounterTest, CountsFromOneAndSkipsZeroWhenItWraps) {
    CImageHandleCounter counter;
    EXPECT_EQ(counter.Next(), 1);
    EXPECT_EQ(counter.Next(), 2);
    CImageHandleCounter nearEnd(0xFFFFFFFEu);
    // The highest count is -1 as a LONG and still a valid handle; only the 0 after it is skipped.
    EXPECT_EQ(nearEnd.Next(), LONG(0xFFFFFFFFu));
    EXPECT_EQ(nearEnd.Next(), 1);
}

TEST_F(ImageManagerTest, HandlesAreRegisteredBoundAndRemoved) {
    // Puts the count at its end, so the first registration wraps past 0 and gives 1.
    Manager().SetLastHandle(0xFFFFFFFFu);
    const LONG handle = Manager().RegisterImage(L"first");
    EXPECT_EQ(handle, 1);
    EXPECT_TRUE(Manager().IsRegistered(handle));
    EXPECT_EQ(Manager().GetImage(handle), nullptr);

    CNDMultiDimImage image;
    Manager().SetImage(handle, &image);
    EXPECT_EQ(Manager().GetImage(handle), &image);
    EXPECT_EQ(SImageHandle(handle).GetImage(), &image);
    Manager().SetImage(handle, nullptr);
    EXPECT_EQ(Manager().GetImage(handle), nullptr);
    // An unregistered handle gets an entry all the same; handle 0 never does.
    Manager().SetImage(77, &image);
    EXPECT_EQ(Manager().GetImage(77), &image);
    Manager().SetImage(CApp_ImageManager::kNoHandle, &image);
    EXPECT_EQ(Manager().GetImage(CApp_ImageManager::kNoHandle), nullptr);

    Manager().RemoveImage(handle);
    Manager().RemoveImage(77);
    EXPECT_FALSE(Manager().IsRegistered(handle));
    EXPECT_EQ(Manager().GetImage(77), nullptr);
    // Removing a handle that was never known must simply do nothing.
    Manager().RemoveImage(12345);
}

TEST_F(ImageManagerTest, TheRemovalMessageForgetsTheImageButKeepsItsHandles) {
    CNDMultiDimImage removed;
    CNDMultiDimImage kept;
    const LONG first = Manager().RegisterImage(L"a");
    const LONG second = Manager().RegisterImage(L"b");
    const LONG other = Manager().RegisterImage(L"c");
    Manager().SetImage(first, &removed);
    // Two handles name the same image, so the message has to clear both and not stop at the first.
    Manager().SetImage(second, &removed);
    Manager().SetImage(other, &kept);
    PublishRemoval(&removed);
    EXPECT_EQ(Manager().GetImage(first), nullptr);
    EXPECT_EQ(Manager().GetImage(second), nullptr);
    EXPECT_EQ(Manager().GetImage(other), &kept);
    EXPECT_TRUE(Manager().IsRegistered(first));
    EXPECT_TRUE(Manager().IsRegistered(second));
}

TEST_F(ImageManagerTest, AContainerRegistersUpToTheIndexAndReleasesByItsMode) {
    CNDMultiDimImage image;
    LONG unboundHandle = 0;
    {
        CImageManagerEntryContainer container(L"viewer ", CImageManagerEntryContainer::kReleaseUnbind);
        EXPECT_EQ(container.GetHandle(2001), 0);
        EXPECT_EQ(container.GetHandle(-1), 0);
        EXPECT_EQ(container.GetCount(), 0);
        const LONG sixth = container.GetHandle(5);
        EXPECT_EQ(container.GetCount(), 6);
        EXPECT_EQ(container.GetHandle(5), sixth);
        // Nothing else registers in between, so the six handles are consecutive and index 0 lies
        // five below index 5.
        EXPECT_EQ(container.GetHandle(0), sixth - 5);
        EXPECT_EQ(container.GetCount(), 6);
        unboundHandle = sixth;
        Manager().SetImage(sixth, &image);
        EXPECT_EQ(container.GetImage(5), &image);
        EXPECT_EQ(container.GetImage(0), nullptr);
        // Index 6 equals the count: a lookup past the end answers null and, unlike GetHandle,
        // registers nothing.
        EXPECT_EQ(container.GetImage(6), nullptr);
    }
    // The container's destructor has run in unbinding mode. The image is on the stack, so a mode
    // that destroys images could not be used here.
    EXPECT_FALSE(Manager().IsRegistered(unboundHandle));
    EXPECT_EQ(Manager().GetImage(unboundHandle), nullptr);

    CImageManagerEntryContainer onlyRemoves(L"tool", 0);
    const LONG handle = onlyRemoves.GetHandle(0);
    Manager().SetImage(handle, &image);
    onlyRemoves.Clear(0);
    EXPECT_EQ(onlyRemoves.GetCount(), 0);
    EXPECT_FALSE(Manager().IsRegistered(handle));
}

TEST_F(ImageManagerTest, WithoutAManagerNothingIsRegistered) {
    // The fixture's scope destroys the manager once more at the end, which is harmless because
    // resetting an empty pointer does nothing.
    CApp_ImageManager::DestroyInstance();
    CImageManagerEntryContainer container(L"late", CImageManagerEntryContainer::kReleaseDestroy);
    EXPECT_EQ(container.GetHandle(0), 0);
    EXPECT_EQ(SImageHandle(1).GetImage(), nullptr);
}

// Images whose samples live in the real store: the manager's data references.
class ImageManagerStoreTest : public ManagerFixture<KetraVessamo::testing::RealVessamoServiceTest> {
protected:
    ImageManagerStoreTest() : ManagerFixture(u"automation_imagecore_tests") {}

    static std::unique_ptr<CNDMultiDimImage> StoredImage() {
        auto image = std::make_unique<CNDMultiDimImage>();
        image->AddDimension(Dimension(NDKind::X, 64), 0);
        image->AddDimension(Dimension(NDKind::Y, 32), 0);
        image->GetDescription()->SetBytesPerSample(1);
        image->GetDescription()->SetBitsPerSample(8);
        EXPECT_TRUE(image->CreateData());
        return image;
    }
    static ULONG ElementID(const CNDMultiDimImage& image) {
        // The reference is held only while the id is read, so the helper itself does not keep the
        // data alive. An image without data gives 0, which the tests rule out first.
        VeskHeld<KetraVessamo::CVeskImage> data(image.GetDataObject());
        return data ? data->GetDCObject_Image()->GetElementID() : 0;
    }
};

TEST_F(ImageManagerStoreTest, ClearingInMode2DestroysTheImagesAndLetsTheirDataGo) {
    std::unique_ptr<CNDMultiDimImage> image = StoredImage();
    const ULONG id = ElementID(*image);
    ASSERT_NE(id, 0u);
    CImageManagerEntryContainer container(L"analysis", CImageManagerEntryContainer::kReleaseDestroy);
    const LONG handle = container.GetHandle(0);
    // Ownership passes to the container here: its clearing in mode 2 destroys the image, so the
    // unique_ptr must give it up.
    Manager().SetImage(handle, image.release());
    container.Clear(CImageManagerEntryContainer::kReleaseDestroy);
    EXPECT_FALSE(Manager().IsRegistered(handle));
    EXPECT_EQ(Manager().GetImage(handle), nullptr);
    // Succeeds only when both the image and the manager's entry have let go of the data.
    EXPECT_TRUE(WaitForProxyRelease(id));
}

TEST_F(ImageManagerStoreTest, TheManagerLetsItsDataReferencesGo) {
    std::unique_ptr<CNDMultiDimImage> image = StoredImage();
    const ULONG id = ElementID(*image);
    ASSERT_NE(id, 0u);
    const LONG first = Manager().RegisterImage(L"first");
    const LONG second = Manager().RegisterImage(L"second");
    Manager().SetImage(first, image.get());
    Manager().SetImage(second, image.get());
    // Forgotten by the removal message, the data stays held until the handles go.
    PublishRemoval(image.get());
    EXPECT_EQ(Manager().GetImage(first), nullptr);
    // With the image gone, only the two manager entries still hold its data.
    image.reset();
    Manager().RemoveImage(first);
    // The first handle was removed by hand, the second is still registered. Destroying the manager
    // must release that one too; the fixture's own reset later finds nothing left.
    m_scope.reset();
    EXPECT_TRUE(WaitForProxyRelease(id));
}

} // namespace
