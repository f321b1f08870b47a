/*
 * Checks the base behaviour that the stand's driver modules share: the link to a controller, the
 * name derived from it, lookups of unit types and position properties, and the stored record.
 * Linking decides most of it, since a module without a controller cannot be initialised and has a
 * shorter name. The lookup tests call static functions and need no linked module.
 */
#include "drivers/stand/tests/PrativFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using DrvPrativDeviceTest = PrativFixture;

TEST_F(DrvPrativDeviceTest, AnUnlinkedModuleIsNeverInitialised) {
    CDrvPrativDevice module;
    EXPECT_FALSE(module.IsInitialized());
    EXPECT_EQ(CodeOf([&] { module.CheckInitialized(true); }), E_HW_PERFORMACTIONERROR);
    EXPECT_EQ(CodeOf([&] { module.Initialize(); }), E_HW_CONFIGERROR);
    EXPECT_TRUE(module.HasError());
    EXPECT_EQ(module.GetDescription(), L"???");
    // The name is rebuilt from the link, so without a controller it lacks the prefix that a linked
    // module shows.
    module.OnLinkChanged();
    EXPECT_EQ(module.GetName(), L"??? Ctrl");
}

TEST_F(DrvPrativDeviceTest, AModuleAndItsControllerMayBeDeletedInEitherOrder) {
    Configure("");
    {
        // The controller goes first, as when a tree is deleted from its root down.
        CDrvPrativDICTurret module;
        // Locals are destroyed in reverse order, so declaring the controller second makes it go
        // first while the module is still initialised. Swapping the two lines would lose this
        // case.
        CDrvPrativController stand;
        module.SetController(&stand);
        module.Initialize();
        ASSERT_TRUE(module.IsInitialized());
    }
    CDrvPrativController stand;
    auto module = std::make_unique<CDrvPrativDICTurret>();
    module->SetController(&stand);
    module->Initialize();
    // The deleted module leaves the list, so the controller's de-initialisation does not reach it.
    module.reset();
    // This would touch a destroyed object if the controller still listed the module.
    stand.DeInitialize();
    EXPECT_FALSE(stand.IsInitialized());
}

TEST_F(DrvPrativDeviceTest, TheMicroscopePropertyTakesOnlyAController) {
    CDrvPrativDevice module;
    ASSERT_EQ(module.put_Microscope(Dispatch(controller).Get()), S_OK);
    EXPECT_EQ(module.GetController(), &controller);
    EXPECT_EQ(module.GetName(), L"Tovaro ??? Ctrl");
    CComPtr<IDispatch> linked;
    ASSERT_EQ(module.get_Microscope(linked.Put()), S_OK);
    EXPECT_EQ(linked.Get(), Dispatch(controller).Get());

    // An object of another kind is not refused with an error. The call returns S_OK and clears the
    // existing link, so callers cannot tell from the result that no controller was set.
    ASSERT_EQ(module.put_Microscope(Dispatch(turret).Get()), S_OK);
    EXPECT_EQ(module.GetController(), nullptr);
    EXPECT_EQ(module.GetName(), L"??? Ctrl");
    ASSERT_EQ(module.get_Microscope(linked.Put()), S_OK);
    EXPECT_EQ(linked.Get(), nullptr);
}

// A number without a known name is shown in decimal: 0x1000 becomes 4096, and negative numbers
// keep their sign.
TEST_F(DrvPrativDeviceTest, UnitTypesAreNamedByTheModelsNamesOrTheirNumber) {
    for (const auto& [id, name] :
         {std::pair(0x1005, L"MICROSCOPE_ZDRIVE"), std::pair(0x1004, L"MICROSCOPE_NOSEPIECE"),
          std::pair(0x1031, L"MICROSCOPE_PORTS"), std::pair(0x1014, L"MICROSCOPE_DIC_TURRET"),
          std::pair(0x1000, L"4096"), std::pair(-3, L"-3")})
        EXPECT_EQ(CDrvPrativDevice::GetUnitTypeName(id), name) << id;
}

TEST_F(DrvPrativDeviceTest, APositionPropertyIsFoundWithinTheTablesBounds) {
    constexpr int32_t kOrderNumber = 0x1004;
    constexpr int32_t kOwn = 0x1100;
    const auto textOf = [](solvik::Property* property) {
        return property ? std::string(property->value()->text()) : std::string("none");
    };
    // Both layouts must give the same answers, so the lookup may not depend on how the list is
    // arranged.
    for (const char* layout : {"", "<grouped/>"}) {
        // The ids are the decimal forms of the constants above: 4100 is 0x1004 and 4352 is 0x1100.
        ConfigureZDrive(std::string(layout) + R"(<entry position="0" id="4100" text="first"/>
            <entry position="1000" id="4100" text="last"/><property id="4352" text="own"/>)");
        controller.Initialize();
        solvik::Unit* unit = controller.FindUnitByType(solvik::kZDriveUnit);
        ASSERT_NE(unit, nullptr);
        auto* list = UnitInterface<solvik::PropertyList>(*unit, solvik::kPositionPropertiesInterface);
        ASSERT_NE(list, nullptr);
        // Positions 0 and 1000 are both found, while -1 and 1001 lie just outside. Position 500 is
        // inside but has no entry. The last id belongs to a property of the list itself, so its
        // position is ignored and even 5000 finds it.
        const std::pair<int32_t, int32_t> lookups[] = {{kOrderNumber, 0},   {kOrderNumber, 1000},
                                                       {kOrderNumber, -1},  {kOrderNumber, 1001},
                                                       {kOrderNumber, 500}, {kOwn, 5000}};
        std::vector<std::string> found;
        for (const auto& [id, position] : lookups)
            found.push_back(textOf(CDrvPrativDevice::GetPositionProperty(list, id, position)));
        EXPECT_EQ(found, (std::vector<std::string>{"first", "last", "none", "none", "none", "own"}))
            << layout;
        EXPECT_EQ(CDrvPrativDevice::GetPositionProperty(nullptr, kOrderNumber, 0), nullptr);
        // The controller must be closed before the next layout is written and opened.
        controller.DeInitialize();
    }
}

TEST_F(DrvPrativDeviceTest, OnlyVersion0OfTheRecordLoads) {
    CDrvPrativDevice module;
    module.SetController(&controller);
    const std::vector<BYTE> bytes = Store(module);
    CDrvPrativDevice loaded;
    Load(loaded, bytes);
    EXPECT_EQ(Store(loaded), bytes);
    std::vector<BYTE> version1 = bytes;
    // The first byte is the version, and 1 is already too new for this class.
    version1[0] = 1;
    EXPECT_EQ(CodeOf([&] { Load(loaded, version1); }), E_HW_INVALIDMACHINEDAT);
}

} // namespace
