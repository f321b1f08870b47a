/*
 * Checks how TCApp_ResourceManager ties ids to names and objects, using a Resource with nothing
 * but an alive flag. RegisterName gives an id for a name, and SetObject attaches an object that
 * stays the caller's, while Add takes ownership of the object it is given. The last test writes
 * the manager's description type through a change manager and counts what an observer hears.
 */
#include "Applications/core/ResourceManager.h"

#include "foundation/LChangeManager.h"
#include "foundation/LObserver.h"
#include "foundation/LSubject.h"
#include "platform/testing/HermeticTest.h"

#include <set>

namespace {

struct Resource {
    bool alive = true;
};

// A manager of resources that may die elsewhere, as the managers of tables and sets are.
class CheckingManager : public TCApp_ResourceManager<Resource> {
protected:
    // Asked during a lookup; false makes the manager forget the object and return null.
    bool IsValidResource(const Resource* object) const override { return object->alive; }
};

using ResourceManagerTest = platform::testing::HermeticTest;

TEST_F(ResourceManagerTest, IdsAreUniqueAcrossManagersAndNeverZero) {
    TCApp_ResourceManager<Resource> first;
    CheckingManager second;
    std::set<int32_t> ids;
    for (int i = 0; i < 50; ++i) {
        ids.insert(first.RegisterName(L"a"));
        ids.insert(second.RegisterName(L"b"));
    }
    // Two managers taking turns 50 times give 100 distinct ids, so no id repeats within a manager
    // or between them.
    EXPECT_EQ(ids.size(), 100u);
    EXPECT_EQ(ids.count(0), 0u);
}

TEST_F(ResourceManagerTest, TheObjectIndexRecordsReplacesAndClears) {
    TCApp_ResourceManager<Resource> manager;
    Resource a, b;
    const int32_t id = manager.RegisterName(L"set");
    EXPECT_EQ(manager.GetObject(id), nullptr);
    manager.SetObject(id, &a);
    manager.SetObject(id, &b);
    EXPECT_EQ(manager.GetObject(id), &b);
    // Null clears only the object: the id and its name remain, whereas Unregister below drops all
    // three.
    manager.SetObject(id, nullptr);
    EXPECT_EQ(manager.GetObject(id), nullptr);
    EXPECT_EQ(manager.GetName(id), L"set");

    manager.SetObject(id, &a);
    manager.Unregister(id);
    EXPECT_EQ(manager.GetObject(id), nullptr);
    EXPECT_FALSE(manager.IsRegistered(id));
    EXPECT_EQ(manager.GetName(id), L"");
}

TEST_F(ResourceManagerTest, AnObjectThatFailsTheValidityTestIsDroppedWhenLookedUp) {
    CheckingManager manager;
    Resource resource;
    const int32_t id = manager.RegisterName(L"table");
    manager.SetObject(id, &resource);
    EXPECT_EQ(manager.GetResource(id), &resource);
    resource.alive = false;
    EXPECT_EQ(manager.GetResource(id), nullptr);
    // Reviving the resource shows that the failed lookup cleared the entry and did not just hide
    // it: the object would pass the test again but is no longer found.
    resource.alive = true;
    EXPECT_EQ(manager.GetResource(id), nullptr);
    EXPECT_TRUE(manager.IsRegistered(id));
}

TEST_F(ResourceManagerTest, OwnedResourcesAreListedAndDeletedOnRemove) {
    TCApp_ResourceManager<Resource> manager;
    const int32_t id = manager.Add(L"owned", std::make_unique<Resource>());
    EXPECT_NE(manager.Get(id), nullptr);
    EXPECT_TRUE(manager.Remove(id));
    EXPECT_EQ(manager.Get(id), nullptr);
    // The first Remove deleted the resource and its entry, so the second finds nothing and returns
    // false.
    EXPECT_FALSE(manager.Remove(id));
}

TEST_F(ResourceManagerTest, DescriptionsAreEqualWhenBothWordsAre) {
    using Description = TCApp_ResourceManager<Resource>::SResourceDescription;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((Description{3, 7}), (Description{3, 7}));
    EXPECT_NE((Description{3, 7}), (Description{3, 8}));
    EXPECT_NE((Description{3, 7}), (Description{4, 7}));
}

class CountingObserver : public CLObserver {
public:
    void OnUpdate(const std::vector<uint32_t>&) override { ++updates; }
    int updates = 0;
};

TEST_F(ResourceManagerTest, OnlyADescriptionThatDiffersNotifiesTheObservers) {
    using Description = TCApp_ResourceManager<Resource>::SResourceDescription;
    CLSubject subject(true);
    const uint32_t id = subject.AddParamTyped<Description>(L"QuantificationDescription", {});
    CLChangeManager manager(&subject, nullptr);
    CountingObserver observer;
    observer.AddObservedID(id);
    manager.AddObserver(&observer);
    manager.Update();
    // Taken after the first Update, so whatever the observer heard while being set up does not
    // count.
    const int before = observer.updates;
    const auto write = [&](const Description& description) {
        // The access lives for one write only, so each call of the lambda is a change of its own.
        CLSubjectFullAccess access(&manager, nullptr);
        access->SetValue(id, description);
    };
    write({5, 1});
    // Writing {5, 1} again changes nothing, so two writes give one notification; {5, 2} differs in
    // its second word alone and gives another.
    write({5, 1});
    EXPECT_EQ(observer.updates, before + 1);
    write({5, 2});
    EXPECT_EQ(observer.updates, before + 2) << "a new stamp is a change";
}

} // namespace
