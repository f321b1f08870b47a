/*
 * Checks how a detection unit writes its state into filter setting records and takes it back. The
 * fixture brings the unit to a known working point; the tests then save or build records, pass
 * them to LoadFilterSetting with a settings mask, and read the driver's fields to see what
 * arrived. Return value, driver state and published messages are checked apart, since a record can
 * alter the unit without being reported as a change.
 */
#include "devices/logical/DetectionUnit.h"

#include "automation/core/FilterSetting.h"
#include "devices/logical/tests/LogicalDeviceFixture.h"
#include "foundation/Quantity.h"
#include "jobs/core/InstrumentSettingsMask.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using Calls = std::vector<std::string>;

// An initialised, active unit on channel 1 at high voltage 51 (280 V), offset 128 and mode 4.
class DetectionUnitSettingsTest : public LogicalDeviceFixture {
protected:
    void SetUp() override {
        LogicalDeviceFixture::SetUp();
        unit->Initialize();
        MoveToStart();
        mask.Initialize();
    }

    // Runs again before each table case, so it sets what a case may have changed: activity, high
    // voltage and mode. The offset is left out because no case writes it; it stays at the 128 sent
    // by Initialize.
    void MoveToStart() {
        unit->Activate(false);
        unit->SetHighVoltage(51, false);
        unit->SetPreampMode(4);
    }

    CFilterSettingRecord Record(const wchar_t* attribute, const COleVariant& value, DWORD channel = 1) const {
        CFilterSettingRecord record;
        record.m_csObjectName = unit->GetName();
        record.m_csClassName = L"CDetectionUnit";
        record.m_csAttribute = attribute;
        record.m_dwData = channel;
        record.m_Variant = value;
        return record;
    }

    CInstrumentSettingsMask mask{CInstrumentSettingsMask::kInstrumentSetting};
};

TEST_F(DetectionUnitSettingsTest, SavedValuesAreRestoredWithPublishing) {
    CFilterSetting setting;
    unit->SaveFilterSetting(setting, mask);
    // All four records share one key, the class name followed by the object name, so the setting
    // has to keep duplicate keys and their order.
    ASSERT_EQ(setting.size(), 4u);
    std::vector<std::wstring> attributes, descriptions;
    for (const auto& [key, record] : setting) {
        EXPECT_EQ(key, CString(L"CDetectionUnitDetectionUnit 0"));
        EXPECT_EQ(record.m_dwData, 1u);
        attributes.push_back(record.m_csAttribute.Str());
        descriptions.push_back(record.m_csDescription.Str());
    }
    EXPECT_EQ(attributes,
              (std::vector<std::wstring>{L"State", L"VideoOffset", L"HighVoltage", L"PreampMode"}));
    EXPECT_EQ(descriptions,
              (std::vector<std::wstring>{L"DetectionUnit 0", L"DetectionUnit 0 (Offs.)",
                                         L"DetectionUnit 0 (HV)", L"DetectionUnit 0 (Preamp)"}));

    CQuantity highVoltage, offset;
    EXPECT_TRUE(unit->GetRecordedValues(setting, highVoltage, offset));
    // Device values 0 to 255 cover 100 to 1000, so 51 reads as 100 + 51 * 900 / 255 = 280 and 128
    // as 100 + 128 * 900 / 255 = 551.76.
    EXPECT_DOUBLE_EQ(highVoltage.GetValue(), 280.0);
    EXPECT_EQ(highVoltage.GetUnitText(), CString(L"V"));
    EXPECT_NEAR(offset.GetValue(), 551.76, 0.01);

    // Each saved value is moved away first, because loading a value the unit already has counts as
    // no change.
    unit->SetHighVoltage(200, false);
    unit->SetVideoOffset(10, false);
    unit->SetPreampMode(1);
    unit->Deactivate(false);
    // Created after the changes above, because SetPreampMode takes no publish flag and would add a
    // message of its own.
    DetectionUnitMessages messages;
    EXPECT_TRUE(unit->LoadFilterSetting(setting, mask));
    EXPECT_TRUE(driver->m_active);
    EXPECT_EQ(driver->m_highVoltage, 51);
    EXPECT_EQ(driver->m_offset, 128);
    EXPECT_EQ(driver->m_preampMode, 4);
    // The messages follow the order of the records; offset and high voltage each give a Unit
    // message.
    EXPECT_EQ(messages.received, (Calls{"Activate 1", "Unit 1", "Unit 1", "PreampMode 1"}));
}

TEST_F(DetectionUnitSettingsTest, RecordsApplyAsTheMaskAndTheirValuesAllow) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        CFilterSettingRecord record;
        std::vector<int> groups; // set on a cleared mask; empty keeps the initial mask
        // The expected return value. Switching off through a State record is not counted: that
        // case expects false together with an inactive driver.
        bool changed;
        LONG highVoltage;
        bool active;
        LONG preampMode;
    };
    // With just these groups set, an Inactive record leaves the unit running, while the initial
    // mask lets the same record switch it off.
    const std::vector<int> keepOn = {15000, 15200, 15500};
    // Finite numbers beyond the range are clamped, so 5000 becomes 255 and -5 becomes 0, but NaN,
    // infinity and text are skipped. 280 converts to 51, which the unit already has. Attribute
    // names must match in case.
    const Case cases[] = {
        {"above the range", Record(L"HighVoltage", COleVariant(5000.0)), {}, true, 255, true, 4},
        {"below the range", Record(L"HighVoltage", COleVariant(-5.0)), {}, true, 0, true, 4},
        {"equal value", Record(L"HighVoltage", COleVariant(280.0)), {}, false, 51, true, 4},
        {"not a number", Record(L"HighVoltage", COleVariant(nan)), {}, false, 51, true, 4},
        {"infinite", Record(L"HighVoltage", COleVariant(-infinity)), {}, false, 51, true, 4},
        {"text", Record(L"HighVoltage", COleVariant(L"300")), {}, false, 51, true, 4},
        {"other channel", Record(L"HighVoltage", COleVariant(5000.0), 2), {}, false, 51, true, 4},
        {"gain not in mask", Record(L"HighVoltage", COleVariant(5000.0)), {15000}, false, 51, true, 4},
        {"inactive", Record(L"State", COleVariant(L"Inactive")), {}, false, 51, false, 4},
        {"inactive kept on", Record(L"State", COleVariant(L"Inactive")), keepOn, false, 51, true, 4},
        {"known mode", Record(L"PreampMode", COleVariant(L"Standard")), {}, true, 51, true, 1},
        {"unknown mode", Record(L"PreampMode", COleVariant(L"Gone")), {}, false, 51, true, 4},
        {"attribute case", Record(L"highvoltage", COleVariant(5000.0)), {}, false, 51, true, 4},
    };
    for (const Case& c : cases) {
        MoveToStart();
        CInstrumentSettingsMask caseMask;
        caseMask.Initialize();
        if (!c.groups.empty()) {
            for (const auto& [id, group] : caseMask.GetGroups())
                caseMask.SetGroup(int(id), false);
            for (int id : c.groups)
                caseMask.SetGroup(id, true);
        }
        CFilterSetting setting;
        setting.AddRecord(c.record);
        EXPECT_EQ(unit->LoadFilterSetting(setting, caseMask), c.changed) << c.what;
        EXPECT_EQ(driver->m_highVoltage, c.highVoltage) << c.what;
        EXPECT_EQ(driver->m_active, c.active) << c.what;
        EXPECT_EQ(driver->m_preampMode, c.preampMode) << c.what;
    }
}

TEST_F(DetectionUnitSettingsTest, NothingAppliesWithoutDetectorGroupsOrInitialization) {
    CFilterSetting setting;
    setting.AddRecord(Record(L"HighVoltage", COleVariant(5000.0)));
    setting.AddRecord(Record(L"State", COleVariant(L"Inactive")));
    // Without Initialize this mask lets neither record through, so the high voltage stays at 51
    // although 5000 was recorded.
    CInstrumentSettingsMask empty;
    EXPECT_FALSE(unit->LoadFilterSetting(setting, empty));
    EXPECT_EQ(driver->m_highVoltage, 51);

    unit->DeInitialize();
    // DeInitialize sends calls of its own; they are dropped here so that the empty list below
    // speaks for loading alone.
    driver->m_calls.clear();
    EXPECT_FALSE(unit->LoadFilterSetting(setting, mask));
    EXPECT_TRUE(driver->m_calls.empty());
    CQuantity highVoltage, offset;
    EXPECT_FALSE(unit->GetRecordedValues(setting, highVoltage, offset));

    // Not initialised: one record saying the unit is inactive.
    CFilterSetting saved;
    unit->SaveFilterSetting(saved, mask);
    ASSERT_EQ(saved.size(), 1u);
    const CFilterSettingRecord& state = saved.begin()->second;
    EXPECT_EQ(state.m_csAttribute, CString(L"State"));
    EXPECT_EQ(state.m_Variant.GetAsString(), CString(L"Inactive"));
    EXPECT_EQ(state.m_csDescription, unit->GetName());
}

} // namespace
