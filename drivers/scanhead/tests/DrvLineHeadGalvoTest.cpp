#include "drivers/scanhead/DrvLineHeadGalvo.h"

#include "devices/framework/PropertyChoices.h"
#include "drivers/scanhead/DrvGorvan4Controller.h"
#include "drivers/scanhead/DrvHadrel2ControllerV1.h"
#include "drivers/scanhead/DrvKorvathController.h"
#include "drivers/scanhead/tests/Hadrel2ControllerTest.h"
#include "drivers/scanhead/tests/LineHeadControllerTest.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LErrorList.h"
#include "foundation/LMessageManager.h"
#include "platform/com/OleVariant.h"
#include "platform/com/testing/Automation.h"

#include <algorithm>
#include <cmath>

namespace {

using platform::com::testing::GetProperty;
using platform::com::testing::PutProperty;

CComPtr<IDispatch> DispatchOf(CDevice& device) {
    CComPtr<IDispatch> dispatch;
    EXPECT_EQ(device.QueryDispatch(dispatch.Put()), S_OK);
    return dispatch;
}

template <class Controller, class Galvo> class GalvoTest : public LineHeadControllerTest<Controller> {
protected:
    Galvo* Started(LONG type) {
        auto* galvo = this->template Add<Galvo>();
        galvo->SetType(type);
        galvo->SetController(this->controller);
        galvo->Initialize();
        return galvo;
    }
};

using KorvathGalvoTest = GalvoTest<CDrvKorvathControllerV1, CDrvKorvathGalvoV1>;
using Gorvan4GalvoTest = GalvoTest<CDrvGorvan4ControllerV1, CDrvGorvan4GalvoV1>;

TEST_F(KorvathGalvoTest, ActivationSwitchingAndTheGainSendTheScannersLines) {
    auto* y = Started(1);
    const auto start = NewLines();
    ASSERT_GE(start.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(start.end() - 2, start.end()),
              (std::vector<std::string>{"ACTIVATE 1, 01", "GGalvoOffs 1"}));
    EXPECT_FALSE(y->IsActive());
    y->Deactivate();
    y->Activate();
    y->SetOffset(100);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"ACTIVATE 1, 03", "sgalvogain 1,4095", "ACTIVATE 1, 01",
                                                    "sgalvogain 1,4095", "SGalvoOffs 1,100"}));
    EXPECT_TRUE(y->IsActive());
    EXPECT_EQ(y->GetOffset(), 100);

    auto* z = Started(2);
    NewLines();
    z->SwitchOff();
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"sgalvogain 2,127", "ACTIVATE 2, 0"}));
    EXPECT_EQ(z->GetGain(), 127);

    // Out of range: nothing is sent and the gain stays.
    EXPECT_EQ(ErrorOf([&] { z->SetGain(4096); })->code, E_VAL_OUTOFRANGE);
    EXPECT_TRUE(NewLines().empty());
    ASSERT_EQ(PutProperty(DispatchOf(*z).Get(), u"GainDevMax", COleVariant(LONG(4000))).hr, S_OK);
    EXPECT_EQ(ErrorOf([&] { z->Deactivate(); })->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(NewLines(), std::vector<std::string>{"ACTIVATE 2, 03"});
    EXPECT_FALSE(z->IsActive());
    EXPECT_EQ(z->GetGain(), 127);
}

TEST_F(KorvathGalvoTest, WithoutAChannelNothingIsSent) {
    auto* x = Add<CDrvKorvathGalvoV1>();
    x->SetType(0);
    for (const auto& action : std::vector<std::function<void()>>{
             [&] { x->Activate(); }, [&] { x->Deactivate(); }, [&] { x->SwitchOff(); },
             [&] { x->SetOffset(5); }, [&] { x->SetGain(200); }, [&] { x->Calibrate(); }}) {
        const auto error = ErrorOf(action);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, E_HW_PERFORMACTIONERROR);
        EXPECT_FALSE(x->IsActive());
    }
    EXPECT_TRUE(head.Lines().empty());
}

TEST_F(KorvathGalvoTest, FieldSizeAndGainConvertThroughTheZoom) {
    auto* x = Started(0);
    NewLines();
    EXPECT_DOUBLE_EQ(x->GetScanFieldSize(4095), 0.01);
    EXPECT_EQ(x->GetGainForScanFieldSize(0.01), 4095);
    EXPECT_EQ(NewLines(), (std::vector<std::string>{"GGalvoScale 0", "GGalvoScale 0"}));
    EXPECT_EQ(ErrorOf([&] { x->GetGainForScanFieldSize(0.0001); })->code, E_VAL_OUTOFRANGE);
    EXPECT_EQ(ErrorOf([&] { x->GetGainForScanFieldSize(0.0); })->code, E_DIVBYZERO);
    EXPECT_EQ(ErrorOf([&] { x->GetScanFieldSize(-1); })->code, E_DIVBYZERO);
    // A new range counts at once.
    ASSERT_EQ(PutProperty(DispatchOf(*x).Get(), u"GainDevMax", COleVariant(LONG(2047))).hr, S_OK);
    EXPECT_DOUBLE_EQ(x->GetScanFieldSize(2047), 0.01);
}

TEST_F(KorvathGalvoTest, TheKnobStepsFollowTheRangesAndTheMagnification) {
    CDrvKorvathGalvoV1 galvo;
    galvo.UpdatePanelBoxSelectivity(1.0);
    const CPanelBoxSelectivityArray& table = *galvo.GetPanelBoxSelectivity();
    EXPECT_EQ(table.GetUnit(), CString(L"µm"));
    EXPECT_NEAR(table.GetValuePerStep(), 34.19, 0.01);
    EXPECT_EQ(table.GetDefaultSteps(), 29);
    ASSERT_EQ(table.GetSize(), 2);
    EXPECT_EQ(table.GetAt(0).text, CString(L"100µm per turn"));
    EXPECT_EQ(table.GetAt(0).steps, 3);
    EXPECT_EQ(table.GetAt(1).text, CString(L"others (341.9µm per turn)"));
    galvo.UpdatePanelBoxSelectivity(10.0);
    ASSERT_EQ(table.GetSize(), 3);
    EXPECT_EQ(table.GetAt(0).text, CString(L"10µm per turn"));
    EXPECT_EQ(table.GetAt(1).steps, 29);
    // A magnification of no use keeps the table instead of looping for ever.
    for (const double magnification : {0.0, -1.0, std::nan("")}) {
        galvo.UpdatePanelBoxSelectivity(magnification);
        EXPECT_EQ(table.GetSize(), 3);
    }
    ASSERT_EQ(PutProperty(DispatchOf(galvo).Get(), u"PositionDevMax", COleVariant(LONG(0))).hr, S_OK);
    galvo.UpdatePanelBoxSelectivity(1.0);
    EXPECT_DOUBLE_EQ(table.GetValuePerStep(), 1.0);
}

TEST_F(KorvathGalvoTest, TypeRenamesAndTheArchiveHoldsVersionZero) {
    CDrvKorvathGalvoV1 galvo;
    EXPECT_EQ(galvo.GetName(), CString(L"? Galvo (Korvath-V1)"));
    for (const auto& [type, name] :
         {std::pair{2L, L"Z Galvo (Korvath-V1)"}, std::pair{7L, L"? Galvo (Korvath-V1)"}}) {
        ASSERT_EQ(PutProperty(DispatchOf(galvo).Get(), u"Type", COleVariant(LONG(type))).hr, S_OK);
        EXPECT_EQ(galvo.GetName(), CString(name));
        EXPECT_EQ(GetProperty(DispatchOf(galvo).Get(), u"Type").result.lVal, type);
    }
    auto choices = GetProperty(DispatchOf(galvo).Get(), u"Type_Choices");
    CPropertyChoices list;
    list.SetFromVariant(choices.result);
    EXPECT_EQ(list.GetSize(), 3);
    EXPECT_EQ(GetProperty(DispatchOf(galvo).Get(), u"DampingDelay_Unit").hr, S_OK);

    CDrvKorvathGalvoV1 fresh;
    const std::vector<BYTE> stored = Store(fresh);
    ASSERT_EQ(PutProperty(DispatchOf(galvo).Get(), u"OffsetMax", COleVariant(0.25)).hr, S_OK);
    Load(galvo, stored);
    EXPECT_EQ(galvo.GetTypeNumber(), -1);
    EXPECT_DOUBLE_EQ(galvo.GetOffsetMax(), 0.005);
    EXPECT_EQ(Store(galvo), stored);
    std::vector<BYTE> later = stored;
    later[0] = 1;
    EXPECT_EQ(ErrorOf([&] { Load(galvo, later); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(Gorvan4GalvoTest, XScannersSetTheControllersKindAndTheResonantOneIsAnXScanner) {
    struct Case {
        LONG type;
        const char* kind;
    };
    for (const Case& c : {Case{0, "SXGALVOTYPE 2"}, Case{3, "SXGALVOTYPE 6"}, Case{1, nullptr}}) {
        const size_t before = head.Lines().size();
        auto* galvo = Started(c.type);
        const auto lines = head.Lines();
        const bool kindSent =
            std::any_of(lines.begin() + std::ptrdiff_t(before), lines.end(),
                        [](const std::string& line) { return line.rfind("SXGALVOTYPE", 0) == 0; });
        EXPECT_EQ(kindSent, c.kind != nullptr) << c.type;
        if (c.kind) {
            EXPECT_EQ(head.Count(c.kind), 1u);
        }
        container.RemoveDevice(galvo);
    }
    auto* resonant = Started(3);
    EXPECT_EQ(resonant->GetName(), CString(L"X Galvo Res. (Gorvan4-V1)"));
    EXPECT_EQ(resonant->GetAxis(), 0);
    EXPECT_TRUE(resonant->IsResonant());
    EXPECT_DOUBLE_EQ(resonant->GetScanFieldSize(4095), 0.01);
    auto choices = GetProperty(DispatchOf(*resonant).Get(), u"Type_Choices");
    CPropertyChoices list;
    list.SetFromVariant(choices.result);
    EXPECT_EQ(list.GetSize(), 4);
}

} // namespace

using Hadrel2GalvoTest = Hadrel2ControllerTest<CDrvHadrel2ControllerV1>;

TEST_F(Hadrel2GalvoTest, TheZoomGoesOutAsItsStepAndNothingElseIsSent) {
    auto* x = Add<CDrvHadrel2Galvo>();
    x->SetType(0);
    x->SetController(controller);
    x->Initialize();
    EXPECT_EQ(x->GetName(), CString(L"X Galvo (Lurvin)"));
    EXPECT_EQ(x->GetDescription(), CString(L"X Scan Actuator"));
    EXPECT_FALSE(x->SupportsTimeLineScan());
    x->Activate();
    EXPECT_TRUE(x->IsActive());
    x->Deactivate();
    EXPECT_FALSE(x->IsActive());
    x->SwitchOff();
    x->SetOffset(100);
    EXPECT_EQ(x->GetOffset(), 100);
    EXPECT_DOUBLE_EQ(x->GetScanFieldSize(4095), 0.01);
    EXPECT_TRUE(NewLines().empty());

    for (const auto& [gain, line] :
         {std::pair{127, "SZOOM 6"}, std::pair{2730, "SZOOM 1"}, std::pair{2731, "SZOOM 0"},
          std::pair{1637, "SZOOM 2"}, std::pair{745, "SZOOM 4"}, std::pair{744, "SZOOM 5"}}) {
        x->SetGain(gain);
        EXPECT_EQ(NewLines(), std::vector<std::string>{line}) << gain;
        EXPECT_EQ(x->GetGain(), gain);
    }
    EXPECT_EQ(ErrorOf([&] { x->SetGain(4096); })->code, E_VAL_OUTOFRANGE);
    EXPECT_TRUE(NewLines().empty());
    std::vector<double> zooms;
    x->GetGainChoices(zooms);
    EXPECT_EQ(zooms, (std::vector<double>{1, 2, 3, 4, 5, 6, 8}));
    auto choices = GetProperty(DispatchOf(*x).Get(), u"Type_Choices");
    CPropertyChoices list;
    list.SetFromVariant(choices.result);
    EXPECT_EQ(list.GetSize(), 2);
    ASSERT_EQ(PutProperty(DispatchOf(*x).Get(), u"Type", COleVariant(LONG(5))).hr, S_OK);
    EXPECT_EQ(x->GetName(), CString(L"? Galvo (Lurvin)"));

    auto* idle = Add<CDrvHadrel2Galvo>();
    EXPECT_EQ(ErrorOf([&] { idle->SetGain(200); })->code, E_HW_PERFORMACTIONERROR);
}

TEST_F(Hadrel2GalvoTest, EveryArchiveVersionLoadsAndRebuildsTheKnobSteps) {
    CDrvHadrel2Galvo galvo;
    galvo.SetType(1);
    ASSERT_EQ(PutProperty(DispatchOf(galvo).Get(), u"GainDevMax", COleVariant(LONG(2000))).hr, S_OK);
    ASSERT_EQ(PutProperty(DispatchOf(galvo).Get(), u"DampingDelay", COleVariant(LONG(20))).hr, S_OK);
    const std::vector<BYTE> stored = Store(galvo);
    EXPECT_EQ(stored[0], 3);
    // Behind the type: ten ranges of 56 bytes, then the damping delay.
    struct Case {
        BYTE version;
        size_t cut;
        LONG type, gainDevMax, damping;
    };
    for (const Case& c : {Case{3, 0, 1, 2000, 20}, Case{2, 4, 1, 2000, 10}, Case{1, 60, 1, 4095, 10},
                          Case{0, 64, -1, 4095, 10}}) {
        std::vector<BYTE> bytes(stored.begin(), stored.end() - std::ptrdiff_t(c.cut));
        bytes[0] = c.version;
        CDrvHadrel2Galvo loaded;
        Load(loaded, bytes);
        EXPECT_EQ(loaded.GetTypeNumber(), c.type) << int(c.version);
        EXPECT_EQ(loaded.GetGainDevMax(), c.gainDevMax) << int(c.version);
        EXPECT_EQ(loaded.GetSettlingTime(), c.damping) << int(c.version);
        EXPECT_NEAR(loaded.GetPanelBoxSelectivity()->GetValuePerStep(), 34.19, 0.01);
        if (c.version == 3) {
            EXPECT_EQ(Store(loaded), stored);
        }
    }
    std::vector<BYTE> later = stored;
    later[0] = 4;
    EXPECT_EQ(ErrorOf([&] { Load(galvo, later); })->code, E_HW_INVALIDMACHINEDAT);

    // Ranges that give no step size keep the table and leave a warning.
    ASSERT_EQ(PutProperty(DispatchOf(galvo).Get(), u"OffsetMin", COleVariant(0.0)).hr, S_OK);
    ASSERT_EQ(PutProperty(DispatchOf(galvo).Get(), u"OffsetMax", COleVariant(0.0)).hr, S_OK);
    CDrvHadrel2Galvo degenerate;
    const LONG steps = degenerate.GetPanelBoxSelectivity()->GetSize();
    Load(degenerate, Store(galvo));
    EXPECT_EQ(degenerate.GetPanelBoxSelectivity()->GetSize(), steps);
    const CLMessageBase* warning = CLMessageManager::GetInstance()->GetList(L"general")->GetLast();
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->GetText().Find(L"no knob steps"), -1);
}
