/*
 * Checks units and interface tables directly, without a configuration or a driver library. The
 * fixture owns one root unit with driver information; the tests add children, types, interfaces
 * and attachments to it and watch what is inherited, refused or released. A test that ends the
 * root itself must clear m_root.
 */
#include "libs/hwmodelcore/Units.h"
#include "libs/hwmodelcore/DriverLibraries.h"
#include "libs/hwmodelcore/tests/ModelFixture.h"

#include <gtest/gtest.h>

namespace trevik {
namespace {

using testing::CoreErrorOf;

// Counts how often the unit it is attached to told it that it went.
struct CountingAttachment final : solvik::Attachment {
    void unitDestroyed() override { ++calls; }
    int calls = 0;
};

class UnitsTest : public ::testing::Test {
protected:
    UnitsTest() {
        m_library.name = "stand";
        m_root = new UnitImpl(nullptr, "root");
        m_root->setDriverInfo(new DriverInfoImpl(m_library));
    }
    // A null root means that the test has already ended it.
    ~UnitsTest() override {
        if (m_root)
            m_root->destroy();
    }

    DriverLibrary m_library;
    UnitImpl* m_root;
};

TEST_F(UnitsTest, ChildrenCarryTheirCreatorsDriverInfo) {
    solvik::Unit* child = m_root->createChild();
    EXPECT_STREQ(child->name(), "()");
    EXPECT_EQ(child->parent(), m_root);
    EXPECT_EQ(m_root->children()->count(), 1);
    EXPECT_EQ(m_root->children()->at(0), child);
    EXPECT_EQ(m_root->children()->at(1), nullptr);
    EXPECT_EQ(child->state(), 1);
    ASSERT_TRUE(child->interfaces()->has(kDriverInfoInterface));
    auto* info = static_cast<solvik::DriverInfo*>(child->interfaces()->get(kDriverInfoInterface));
    EXPECT_STREQ(info->name(), "stand");
    EXPECT_EQ(info->version(), nullptr);
    // The entry that came with the creation has flag 0, while one put in through add has flag 1,
    // as the next entries show.
    EXPECT_EQ(child->interfaces()->entryAt(0)->flag, 0);

    EXPECT_EQ(CoreErrorOf([&] { child->interfaces()->add(kDriverInfoInterface, nullptr); }),
              "3, 1, duplicate interface id");
    // The table keeps the address itself, so any object will do as an interface here.
    int object = 0;
    child->interfaces()->add(256, &object);
    EXPECT_EQ(child->interfaces()->get(256), &object);
    EXPECT_EQ(child->interfaces()->entryAt(1)->flag, 1);
    EXPECT_EQ(child->interfaces()->entryAt(2), nullptr);
    EXPECT_EQ(child->interfaceTable(), child->interfaces());
}

TEST_F(UnitsTest, ReservingAnswersTheOldFlag) {
    EXPECT_EQ(m_root->isReserved(), 0);
    EXPECT_EQ(m_root->reserve(), 0);
    EXPECT_EQ(m_root->reserve(), 1);
    EXPECT_EQ(m_root->isReserved(), 1);
}

TEST_F(UnitsTest, OnlyTheExactNameThrowFailsConstruction) {
    // The constructor throws, so there is no unit to destroy. The comparison is case-sensitive:
    // "Throw" builds normally.
    EXPECT_EQ(CoreErrorOf([] { new UnitImpl(nullptr, "throw"); }), "1, 100, eat this");
    UnitImpl* unit = new UnitImpl(nullptr, "Throw");
    EXPECT_STREQ(unit->name(), "Throw");
    unit->destroy();
}

TEST_F(UnitsTest, TypesAreReplacedButNeverByNull) {
    EXPECT_EQ(m_root->type()->id(), -1);
    EXPECT_EQ(m_root->type()->count(), 0);
    solvik::UnitType* type = m_root->createType();
    type->set(4116);
    type->add(4098);
    // Adding the same type twice is kept twice: 4116 and two times 4098 make a count of 3.
    type->add(4098);
    m_root->setType(type->readInterface());
    // The refused null must leave the earlier type in place, which the following lines read back.
    EXPECT_EQ(CoreErrorOf([&] { m_root->setType(nullptr); }), "3, 2, invalid null type");
    solvik::UnitTypeReader* kept = m_root->type();
    EXPECT_EQ(kept->id(), 4116);
    EXPECT_EQ(kept->count(), 3);
    EXPECT_EQ(kept->at(1), 4098);
    EXPECT_EQ(kept->at(3), -1);
    EXPECT_TRUE(kept->isA(4098));
    EXPECT_FALSE(kept->isA(4099));
}

TEST_F(UnitsTest, TheLastReleaseEndsTheSubtreeAndTellsEachAttachmentOnce) {
    // The attachments live on the stack and must outlast the units, which call them when they end.
    CountingAttachment onRoot, onChild, onGrandchild;
    m_root->attach(&onRoot);
    // Attaching null must not displace onRoot, which is still told once at the end.
    m_root->attach(nullptr);
    solvik::Unit* child = m_root->createChild();
    child->attach(&onChild);
    child->createChild()->attach(&onGrandchild);

    // A generic value holds the root through its handle.
    m_root->handle()->interfaces();
    solvik::Counted* counter = solvik::counterOf(m_root->handle());
    // The count stands at 1 after this first reference, so the one release below is the last.
    counter->addRef();
    EXPECT_EQ(m_root->referenceCount(), 1);
    EXPECT_STREQ(m_root->handle()->name(), "root");
    counter->release();
    // The release has ended the root; without this the fixture would destroy it a second time.
    m_root = nullptr;
    EXPECT_EQ(onRoot.calls, 1);
    EXPECT_EQ(onChild.calls, 1);
    EXPECT_EQ(onGrandchild.calls, 1);
}

TEST(InterfaceTableTest, DisposingEmptiesTheTable) {
    InterfaceTableImpl table;
    int object = 0;
    table.add(4096, &object);
    table.dispose();
    EXPECT_EQ(table.count(), 0);
    EXPECT_FALSE(table.has(4096));
    // The id is free again after disposing, so this add is not refused as a duplicate.
    table.add(4096, &object);
    EXPECT_EQ(table.get(4096), &object);
}

} // namespace
} // namespace trevik
