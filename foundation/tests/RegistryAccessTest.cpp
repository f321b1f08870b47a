/*
 * Writes registry values and deletes keys through CRegistry, then uses RegistryKey to check the
 * stored bytes and that a written key can be opened.
 */
#include "foundation/RegistryAccess.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace {

using platform::RegistryKey;
using platform::RegistryRoot;

class RegistryAccessTest : public platform::testing::HermeticTest {
protected:
    platform::RegistryValue Value(const wchar_t* subkey, const wchar_t* name) {
        RegistryKey key;
        EXPECT_EQ(RegistryKey::Open(RegistryRoot::ClassesRoot, subkey, key), ERROR_SUCCESS);
        platform::RegistryValue value;
        EXPECT_EQ(key.QueryValue(name, value), ERROR_SUCCESS);
        return value;
    }
};

TEST_F(RegistryAccessTest, ANamedValueKeepsItsTerminatingZeroTheDefaultValueDoesNot) {
    // A null name writes the default value, which is read back below under an empty name.
    EXPECT_TRUE(CRegistry::SetValue(L".xvk", L"Quorvel.Image", nullptr));
    EXPECT_TRUE(CRegistry::SetValue(L"Quorvel.Image\\DefaultIcon", L"icon", L"Path"));
    const platform::RegistryValue defaultValue = Value(L".xvk", L"");
    EXPECT_EQ(defaultValue.type, REG_SZ);
    // The 13 characters of Quorvel.Image take 26 bytes, with no room for a terminator.
    EXPECT_EQ(defaultValue.data.size(), 13u * 2);
    const platform::RegistryValue named = Value(L"Quorvel.Image\\DefaultIcon", L"Path");
    // Four characters and the terminator make 10 bytes, the last two being the zero.
    EXPECT_EQ(named.data.size(), 5u * 2);
    EXPECT_EQ(named.data[8], 0);
    EXPECT_EQ(named.data[9], 0);
}

TEST_F(RegistryAccessTest, OnlyKeysWithoutSubkeysAreDeleted) {
    ASSERT_TRUE(CRegistry::SetValue(L"Quorvel.Image\\shell", L"open", nullptr));
    // A key that still has a subkey is refused, so a tree has to be removed from its leaves
    // upward.
    EXPECT_FALSE(CRegistry::DeleteKey(L"Quorvel.Image"));
    EXPECT_TRUE(CRegistry::DeleteKey(L"Quorvel.Image\\shell"));
    EXPECT_TRUE(CRegistry::DeleteKey(L"Quorvel.Image"));
    EXPECT_FALSE(CRegistry::DeleteKey(L"Quorvel.Image"));
    EXPECT_TRUE(CRegistry::SetValue(L"Software\\Quorvel", L"1", L"Version", RegistryRoot::CurrentUser));
    RegistryKey key;
    EXPECT_EQ(RegistryKey::Open(RegistryRoot::CurrentUser, L"Software\\Quorvel", key), ERROR_SUCCESS);
}

} // namespace
