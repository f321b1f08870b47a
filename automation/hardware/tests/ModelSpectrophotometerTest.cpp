#include "automation/hardware/ModelSpectrophotometer.h"

#include "Applications/core/HardwareInformationStains.h"
#include "automation/hardware/HardwareModelMessages.h"
#include "automation/hardware/tests/InstrumentModelFixture.h"
#include "devices/logical/Spectrophotometer.h"
#include "devices/logical/SpectrophotometerUnit.h"
#include "devices/logical/Stain.h"
#include "devices/logical/tests/TestSpectralDevices.h"
#include "foundation/LErrorPtr.h"
#include "platform/com/Bstr.h"
#include "platform/com/testing/Automation.h"

#include <gtest/gtest.h>

using platform::com::testing::CallByName;

namespace {

class StainsChanged : public CLSubscriber {
public:
    StainsChanged() { Subscribe(typeid(TM_App_StainsChanged), kSubscribeDirect); }
    ~StainsChanged() override { Unsubscribe(typeid(TM_App_StainsChanged)); }
    void OnMessage(CLSubscriptive*) override { ++count; }
    int count = 0;
};

class ModelSpectrophotometerTest : public InstrumentModelFixture {
protected:
    void SetUp() override {
        InstrumentModelFixture::SetUp();
        model = new CModelSpectrophotometer(store.get());
    }
    void TearDown() override {
        model->Release();
        InstrumentModelFixture::TearDown();
    }

    // A spectrophotometer below the scan control unit with an initialised band per channel.
    void AddSpectrophotometer(std::initializer_list<LONG> channels) {
        spectrophotometer = Add<CSpectrophotometer>(scanCtrl);
        for (LONG channel : channels) {
            auto* mirror = Add<CTestMirrorDriver>(root);
            mirror->m_channel = channel;
            auto* unit = Add<CSpectrophotometerUnit>(spectrophotometer);
            unit->SetPhysicalDevice(mirror);
            unit->Initialize();
            units.push_back(unit);
        }
    }

    platform::com::testing::Outcome SetRange(LONG channel, double left, double right) {
        return CallByName(model->GetInterface(), u"SetRange", DISPATCH_METHOD,
                          {COleVariant(channel), COleVariant(left), COleVariant(right)});
    }
    HRESULT GetRange(LONG channel, double& left, double& right) {
        return model->GetRange(EChannel(channel), &left, &right);
    }
    HRESULT SetStain(LONG channel, const wchar_t* name) {
        return CallByName(model->GetInterface(), u"SetStain", DISPATCH_METHOD,
                          {COleVariant(channel), COleVariant(CString(name))})
            .hr;
    }

    CModelSpectrophotometer* model = nullptr;
    CSpectrophotometer* spectrophotometer = nullptr;
    std::vector<CSpectrophotometerUnit*> units;
};

TEST_F(ModelSpectrophotometerTest, WithoutASpectrophotometerTheRangeMembersDoNothing) {
    EXPECT_EQ(SetRange(1, 500.0, 600.0).hr, S_OK);
    double left = -1.0, right = -2.0;
    EXPECT_EQ(GetRange(1, left, right), S_OK);
    EXPECT_EQ(left, -1.0);
    EXPECT_EQ(right, -2.0);
    EXPECT_EQ(model->GetWaveLengthMarginMin(1), 0.0);
    std::vector<LONG> channels = {9};
    model->GetUnitChannels(channels);
    EXPECT_TRUE(channels.empty());
}

TEST_F(ModelSpectrophotometerTest, TheBandsAreTheUnitsOfTheirChannels) {
    AddSpectrophotometer({2, 1});
    std::vector<LONG> channels;
    model->GetUnitChannels(channels);
    EXPECT_EQ(channels.size(), 2u);

    EXPECT_EQ(SetRange(1, 510.0, 560.0).hr, S_OK);
    double left = 0.0, right = 0.0;
    EXPECT_EQ(GetRange(1, left, right), S_OK);
    EXPECT_EQ(left, 510.0);
    EXPECT_EQ(right, 560.0);
    units[0]->GetRange(left, right);
    EXPECT_NE(left, 510.0);
}

TEST_F(ModelSpectrophotometerTest, TheWorldRangeIsTheDetectionSpectrum) {
    EXPECT_EQ(model->GetWorldMin(), 400.0);
    EXPECT_EQ(model->GetWorldMax(), 800.0);
    AddSpectrophotometer({1});
    EXPECT_EQ(model->GetWorldMin(), 380.0);
    spectrophotometer->SetDetectionRange(420.0, 750.0);
    EXPECT_EQ(model->GetWorldMin(), 420.0);
    EXPECT_EQ(model->GetWorldMax(), 750.0);
}

TEST_F(ModelSpectrophotometerTest, TheSpectrumIsTheExcitationSpectrumOrFourHundredToEightHundred) {
    EXPECT_FALSE(model->HasSpectrophotometer());
    EXPECT_EQ(model->GetSpectrumBegin(), 400.0);
    EXPECT_EQ(model->GetSpectrumEnd(), 800.0);
    AddSpectrophotometer({1});
    EXPECT_TRUE(model->HasSpectrophotometer());
    EXPECT_EQ(model->GetSpectrumBegin(), 350.0);
    EXPECT_EQ(model->GetSpectrumEnd(), 800.0);
}

TEST_F(ModelSpectrophotometerTest, StainsAreCreatedInTheStainsFolderAndDeletedFromTheTree) {
    std::vector<CStain*> stains;
    try {
        model->CreateStain();
        ADD_FAILURE() << "a stain was made without a stains folder";
    } catch (const CLErrorPtr& error) {
        EXPECT_EQ(error->GetCode(), 0x2000200Cu);
    }
    model->GetStains(stains);
    EXPECT_TRUE(stains.empty());

    Add<CFolderStains>(root);
    CStain* stain = model->CreateStain();
    ASSERT_NE(stain, nullptr);
    model->GetStains(stains);
    EXPECT_EQ(stains, std::vector<CStain*>{stain});
    model->DeleteStain(stain);
    model->GetStains(stains);
    EXPECT_TRUE(stains.empty());
}

TEST_F(ModelSpectrophotometerTest, TheStainDatabaseAppendsTheSecondSpectrumOfTheFirstTreeStainOfThatName) {
    Add<CFolderStains>(root);
    CStain* first = model->CreateStain();
    CStain* second = model->CreateStain();
    first->SetName(L"Green");
    second->SetName(L"Green");
    first->GetEmissionSpectrum().RemoveAll();
    first->GetOtherSpectrum().Add({450, 9.0});
    first->GetEmissionSpectrum().Add({510, 0.5});
    first->GetEmissionSpectrum().Add({520, 1.0});
    second->GetEmissionSpectrum().Add({600, 1.0});

    const CHardwareInformationStains database;
    const CHardwareInformation& face = database;
    std::vector<SStainSpectrumPoint> points{{1, 2.0}};
    ASSERT_TRUE(face.GetStainSpectrum(points, L"Green"));
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[1].wavelength, 510);
    EXPECT_EQ(points[2].wavelength, 520);
    EXPECT_EQ(points[2].value, 1.0);
    EXPECT_FALSE(face.GetStainSpectrum(points, L"green"));
    EXPECT_EQ(points.size(), 3u);
}

TEST_F(ModelSpectrophotometerTest, TheStainNameOfAChannelIsItsUnitsStainName) {
    AddSpectrophotometer({1});
    model->SetStainName(1, L"Green");
    EXPECT_EQ(units[0]->GetStainName(), CString(L"Green"));
    EXPECT_EQ(model->GetStainName(1), CString(L"Green"));
    EXPECT_EQ(model->GetStainName(2), CString());
}

TEST_F(ModelSpectrophotometerTest, AChannelWithoutABandAnswersSFalse) {
    AddSpectrophotometer({1});
    EXPECT_EQ(SetRange(3, 510.0, 560.0).hr, S_FALSE);
    double left = -1.0, right = -1.0;
    EXPECT_EQ(GetRange(3, left, right), S_FALSE);
    EXPECT_EQ(left, -1.0);
    EXPECT_EQ(model->GetWaveLengthMarginMin(3), 0.0);
}

TEST_F(ModelSpectrophotometerTest, ASpectrophotometerAddedLaterIsSeen) {
    EXPECT_EQ(SetRange(1, 510.0, 560.0).hr, S_OK);
    AddSpectrophotometer({1});
    EXPECT_EQ(SetRange(4, 510.0, 560.0).hr, S_FALSE);
    EXPECT_EQ(SetRange(1, 520.0, 570.0).hr, S_OK);
    double left = 0.0, right = 0.0;
    units[0]->GetRange(left, right);
    EXPECT_EQ(left, 520.0);
}

TEST_F(ModelSpectrophotometerTest, SetStainNamesTheBandAndPublishesOnce) {
    StainsChanged published;
    EXPECT_NE(SetStain(1, L"FITC"), S_OK);
    EXPECT_EQ(published.count, 0);
    const auto error = ErrorOf([&] { model->SetStainName(1, L"FITC"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, E_AL_CANNOTSETSTAIN);

    AddSpectrophotometer({1});
    EXPECT_EQ(SetStain(1, L"FITC"), S_OK);
    EXPECT_EQ(published.count, 1);
    EXPECT_EQ(model->GetStainName(1), L"FITC");
    EXPECT_EQ(model->GetStainName(2), L"");
}

TEST_F(ModelSpectrophotometerTest, InVirtualModeOnlyTheRecordsBandIsUsed) {
    AddSpectrophotometer({1});
    model->SetVirtualMode(true, 0);
    EXPECT_EQ(SetRange(1, 510.0, 560.0).hr, S_OK);
    double left = -1.0, right = -1.0;
    EXPECT_EQ(GetRange(1, left, right), S_OK);
    EXPECT_EQ(left, -1.0);

    CVirtualScannerSettings* record = AddCurrentRecord({1});
    EXPECT_EQ(SetRange(1, 510.0, 560.0).hr, S_OK);
    EXPECT_EQ(GetRange(1, left, right), S_OK);
    EXPECT_EQ(left, 510.0);
    EXPECT_EQ(right, 560.0);
    EXPECT_TRUE(record->IsCategoryChanged(CVirtualScannerSettings::eMultiBands));
    units[0]->GetRange(left, right);
    EXPECT_NE(left, 510.0);
}

} // namespace
