#include "libs/hwmodelcore/BuildValues.h"
#include "libs/hwmodelcore/DriverLibraries.h"
#include "libs/hwmodelcore/HardwareModel.h"
#include "libs/hwmodelcore/UnitTypeRegistry.h"
#include "libs/hwmodelcore/tests/ModelFixture.h"
#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

namespace trevik {
namespace {

using testing::CoreErrorOf;

TEST(UnitTypeRegistryTest, NamesAreDashedAndNumbersReadAsWritten) {
    const UnitTypeRegistry& registry = UnitTypeRegistry::Instance();
    const std::pair<const char*, int32_t> cases[] = {
        {"MICROSCOPE_ZDRIVE", -1},
        {"MICROSCOPE-ZDRIVE", 4101},
        {"#1014", 4116},
        {"4116", 4116},
        {"#", -1},
        {"#zz", -1},
        {"12ab", 12},
        {"FOLDER", 16},
        {"MACROSCOPE", 4159},
        {"IMAGE-SOURCE-FRAMEGRABBER", 8194},
        {"SM-SERIAL-COMMUNICATION", 32770},
        {"microscope", -1},
        {"", -1},
    };
    for (const auto& [name, id] : cases)
        EXPECT_EQ(registry.idFromName(name), id) << name;
    EXPECT_EQ(registry.idFromName(nullptr), -1);
    EXPECT_STREQ(registry.nameFromId(4101), "MICROSCOPE-ZDRIVE");
    EXPECT_STREQ(registry.nameFromId(4116), "MICROSCOPE-DIC-TURRET");
    EXPECT_STREQ(registry.nameFromId(4160), "???");
}

TEST(GenericValueTest, AValueAnswersOnlyItsOwnKind) {
    Ref<GenericValueImpl> value = GenericValueImpl::Int(7, solvik::kKeyDetect);
    EXPECT_EQ(value->asInt(), 7);
    EXPECT_EQ(value->key(), solvik::kKeyDetect);
    EXPECT_EQ(CoreErrorOf([&] { value->asString(); }), "3, 2, generic value is no string");
    EXPECT_EQ(CoreErrorOf([&] { value->asUnit(); }), "3, 2, generic value is no unit");
    EXPECT_EQ(CoreErrorOf([&] { value->asInterface(); }), "3, 2, generic value is no interface");
    EXPECT_EQ(CoreErrorOf([&] { value->asXmlNode(); }), "3, 2, generic value is no xml node");
    Ref<GenericValueImpl> text = GenericValueImpl::String("dir");
    EXPECT_EQ(text->key(), solvik::kKeyNone);
    EXPECT_EQ(CoreErrorOf([&] { text->asInt(); }), "3, 2, generic value is not of type int");
    // A copy shares references and copies the rest.
    Ref<GenericValueImpl> copy(new GenericValueImpl(*text.get()));
    EXPECT_STREQ(copy->asString(), "dir");
    EXPECT_NE(copy->asString(), text->asString());

    Ref<ParameterListImpl> list(new ParameterListImpl);
    list->append(value);
    EXPECT_EQ(list->at(0), value.get());
    EXPECT_EQ(list->at(1), nullptr);
    EXPECT_EQ(list->at(-1), nullptr);
}

struct NoBuilder final : solvik::Builder, CountedBase {
    int32_t build(solvik::BuildContext*) override { return 0; }
    void deleteSelf() override { delete this; }
};

TEST(BuilderRegistryTest, TheFirstBuilderOfATypeKeepsIt) {
    auto* model = new HardwareModelImpl;
    solvik::BuilderRegistry* registry =
        dynamic_cast<solvik::BuilderRegistry*>(static_cast<solvik::HardwareModel*>(model));
    ASSERT_EQ(registry, model);
    auto* first = new NoBuilder;
    auto* second = new NoBuilder;
    solvik::UnitType* types = registry->typeFactory()->createType();
    types->set(4101);
    Ref<solvik::UnitType> held(types);
    registry->registerBuilder(first, types->readInterface());
    registry->registerBuilder(second, types->readInterface());
    EXPECT_EQ(model->builderFor(4101), first);
    EXPECT_EQ(CoreErrorOf([&] { registry->registerBuilder(nullptr, types->readInterface()); }),
              "3, 2, invalid builder");
    EXPECT_EQ(CoreErrorOf([&] { registry->registerBuilder(first, nullptr); }),
              "3, 2, invalid builder - no unit type ");
    EXPECT_EQ(registry->nullFactory()->create(), nullptr);
    EXPECT_STREQ(model->version(), "1.1.1.102");
    model->release();
}

TEST(DriverLibraryTest, VersionTextsAreCleaned) {
    EXPECT_EQ(CleanVersion("2, 1, 0, 3"), "2.1.0.3");
    EXPECT_EQ(CleanVersion(" \t "), std::nullopt);
    EXPECT_EQ(CleanVersion(nullptr), std::nullopt);
    EXPECT_EQ(DriverFileName("stand"), "stand.dll");
    EXPECT_EQ(DriverFileName("stand.dll"), "stand.dll");
    EXPECT_EQ(DriverFileName("stand.DLL"), "stand.DLL.dll");
}

class DriverRegistryTest : public platform::testing::HermeticTest {};

TEST_F(DriverRegistryTest, DriversLoadByPlainNameFromThePluginFolder) {
    DriverRegistry drivers;
    const DriverLibrary* plain = drivers.driver("prativdriver");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->name, "prativdriver");
    EXPECT_NE(plain->coreBuild, nullptr);
    EXPECT_EQ(plain->version, std::nullopt);
    EXPECT_EQ(drivers.driver("prativdriver"), plain);
    const DriverLibrary* withExtension = drivers.driver("prativdriver.dll");
    ASSERT_NE(withExtension, nullptr);
    EXPECT_EQ(withExtension->coreBuild, plain->coreBuild);

    EXPECT_EQ(drivers.driver("../plugins/prativdriver"), nullptr);
    EXPECT_EQ(drivers.driver("/tmp/prativdriver"), nullptr);
    EXPECT_EQ(drivers.driver("hwmodelnobuild"), nullptr);
    EXPECT_EQ(drivers.driver(nullptr), nullptr);
    ASSERT_NE(drivers.driver("hwmodelversioned"), nullptr);
    EXPECT_EQ(drivers.driver("hwmodelversioned")->version, "2.1.0.3");
}

} // namespace
} // namespace trevik
