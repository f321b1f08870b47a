/*
 * Tests the controller that a stand's modules depend on: its model table, start, version query,
 * command exchange, objective update, archive and automation. The type chooses the behaviour,
 * namely the name, the stand code, the inverse flag and whether the stand is manual or serial. For
 * a serial stand the peer plays the other end of the line, so an expected command has to be
 * scripted before the call that sends it. The archive tests put records together field by field,
 * to load each format version without a file of that version.
 */
#include "drivers/stand/DrvTovaroMicroscopeController.h"

#include "devices/framework/PropertyChoices.h"
#include "devices/logical/Objective.h"
#include "drivers/peripherals/DrvZTurretActuator2.h"
#include "drivers/stand/DrvTovaroTurret.h"
#include "drivers/stand/DrvTovaroZDrive.h"
#include "drivers/stand/tests/TovaroFixture.h"
#include "platform/classlib/Archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

using DrvTovaroMicroscopeControllerTest = TovaroTest;

TEST_F(DrvTovaroMicroscopeControllerTest, TheTypeDecidesNameCodeInverseAndWhetherTheStandIsManual) {
    EXPECT_EQ(controller->GetName(), L"Tovaro ??? Controller");
    // A new controller has an unknown name but code 0 and counts as manual. That differs from
    // setting type -1, which gives code -1 and is not manual.
    EXPECT_EQ(controller->GetStandTypeCode(), 0);
    EXPECT_TRUE(controller->IsManualStand());

    // Type and code are separate numbers. Types 4 and 5 share code 4, types 2, 6 and 7 share code
    // 2, and the others keep their own number as code. The unknown types -1 and 11 do so too, but
    // have no name and are not manual.
    const struct {
        LONG type;
        const wchar_t* name;
        LONG code;
        // True for types 4 and 5 only, the two with code 4.
        bool inverse;
        bool manual;
    } cases[] = {
        {0, L"Tovaro Manual Controller", 0, false, true},
        {1, L"Tovaro Opril Controller", 1, false, true},
        {2, L"Tovaro Holvex Controller", 2, false, false},
        {3, L"Tovaro Gavrix Controller", 3, false, false},
        {4, L"Tovaro Jastrovel Controller", 4, true, false},
        {5, L"Tovaro Jastro Controller", 4, true, false},
        {6, L"Tovaro Eskel Controller", 2, false, false},
        {7, L"Tovaro Anvel Controller", 2, false, false},
        {8, L"Tovaro Manual-6 Controller", 8, false, true},
        {9, L"Tovaro Manual-7 Controller", 9, false, true},
        {10, L"Tovaro Manual-4Pi Controller", 10, false, true},
        {-1, L"Tovaro ??? Controller", -1, false, false},
        {11, L"Tovaro ??? Controller", 11, false, false},
    };
    // One controller goes through all the types, so SetType must replace every derived value. The
    // inverse flag set by type 5, for instance, has to be gone again at type 6.
    for (const auto& c : cases) {
        controller->SetType(c.type);
        EXPECT_EQ(controller->GetName(), c.name) << c.type;
        EXPECT_EQ(controller->GetStandTypeCode(), c.code) << c.type;
        EXPECT_EQ(controller->GetStandModeFlag(), c.inverse) << c.type;
        EXPECT_EQ(controller->IsManualStand(), c.manual) << c.type;
    }
}

TEST_F(DrvTovaroMicroscopeControllerTest, ASerialStandMustAnswerTheEmptyCommand) {
    StartStand(2);
    // The empty command is nothing but the terminator.
    EXPECT_EQ(peer.Received(), "\r");
    controller->DeInitialize();
    EXPECT_FALSE(controller->IsInitialized());

    // Both replies are complete lines, so it is their content that is refused, not a timeout.
    for (const char* reply : {"50998\r", "5099\r"}) {
        peer.Expect("\r", reply);
        const auto error = ErrorOf([&] { controller->Initialize(); });
        ASSERT_TRUE(error) << reply;
        EXPECT_EQ(error->code, E_PHD_TOVARO_NOTALIVE);
        EXPECT_EQ(error->text, L"Tovaro Holvex Controller is not alive");
        EXPECT_FALSE(controller->IsInitialized());
        EXPECT_TRUE(controller->HasError());
    }
    // A stand that stays silent.
    controller->SetTimeout(50);
    peer.Expect("\r");
    EXPECT_EQ(ErrorOf([&] { controller->Initialize(); })->code, E_PHD_TOVARO_NOTALIVE);

    // The port and its stored name both go, so no port can be found by name. The start then fails
    // as a configuration error and not as a silent stand.
    controller->SetPort(nullptr);
    controller->SetPortName(L"");
    EXPECT_EQ(ErrorOf([&] { controller->Initialize(); })->code, E_HW_CONFIGERROR);
}

TEST_F(DrvTovaroMicroscopeControllerTest, AManualStandComesUpWithoutTrafficAndOffersItsSubModes) {
    StartStand(0);
    controller->DeInitialize();
    controller->Initialize();
    // Two starts have run by now, and neither sent even the empty command.
    EXPECT_TRUE(peer.Received().empty());

    // The array starts with one entry. Getting exactly 4 back shows that the call replaces the
    // contents and does not append.
    CMicCS_SubModesArray modes(1);
    ASSERT_TRUE(controller->GetContrastSubModes(&modes, true));
    ASSERT_EQ(modes.size(), 4u);
    EXPECT_EQ(modes[2].nSubMode, 20);
    EXPECT_EQ(modes[2].shortName, L"DIC");
    EXPECT_EQ(modes[2].description, L"Special setting for DIC mode");
    EXPECT_EQ(modes[2].nDIC, 1);
    EXPECT_EQ(modes[2].nCondenser, 1);
    EXPECT_EQ(modes[3].nShutter, 0);
    // With false the list has 3 entries in place of 4, again replacing what the array held.
    ASSERT_TRUE(controller->GetContrastSubModes(&modes, false));
    ASSERT_EQ(modes.size(), 3u);
    EXPECT_EQ(modes[1].shortName, L"BS MP");
    EXPECT_EQ(modes[1].nCube, 3);
}

TEST_F(DrvTovaroMicroscopeControllerTest, ASerialStandHasNoSubModes) {
    StartStand(4);
    // The two entries given here must be gone afterwards. The call still returns true, so an empty
    // list is an answer and not a failure.
    CMicCS_SubModesArray modes(2);
    EXPECT_TRUE(controller->GetContrastSubModes(&modes, true));
    EXPECT_TRUE(modes.empty());
}

TEST_F(DrvTovaroMicroscopeControllerTest, TheVersionTextAsksTheStandForItsValues) {
    controller->SetType(2);
    // The controller is not started yet, so the text is given without asking the stand.
    EXPECT_EQ(controller->GetVersionInfo(), L"???");
    StartStand(2);
    // The arguments are the command, the code the stand repeats in its reply, and the value behind
    // that code.
    ExpectCommand("50025", "50025", "1.7");
    ExpectCommand("50024", "50024", "0815");
    // A blank follows each value, the last one included.
    EXPECT_EQ(controller->GetVersionInfo(), L"1.7 0815 ");
    controller->DeInitialize();

    StartStand(3);
    // Type 3 is asked for one value more, and that one comes first.
    ExpectCommand("50026", "50026", "A");
    ExpectCommand("50025", "50025", "B");
    ExpectCommand("50024", "50024", "C");
    EXPECT_EQ(controller->GetVersionInfo(), L"A B C ");
    // The reply carries another code than the command, so the query ends with an error there and
    // the remaining values are not asked for.
    ExpectCommand("50026", "50027", "A");
    EXPECT_EQ(ErrorOf([&] { controller->GetVersionInfo(); })->code, E_PHD_TOVARO_COMMANDERROR);
    controller->DeInitialize();

    StartStand(0);
    EXPECT_EQ(controller->GetVersionInfo(), L"Manual");
    controller->DeInitialize();
    // Type 10 is a manual stand as well, yet its version text is not "Manual".
    StartStand(10);
    EXPECT_EQ(controller->GetVersionInfo(), L"???");
}

TEST_F(DrvTovaroMicroscopeControllerTest, AReplyTooShortForACodeFailsEveryCheck) {
    StartStand(2);
    // Four characters are one short of the five-character code.
    ExpectCommand("50025", "5002");
    // Both are filled beforehand to show that Exchange empties them when the reply holds nothing
    // usable.
    CString code = L"x", value = L"y";
    // Exchange itself does not throw on the short reply; judging the code is left to
    // CheckReplyCode, which a caller has to call as well.
    controller->Exchange(L"50025", code, value);
    EXPECT_TRUE(code.IsEmpty());
    EXPECT_TRUE(value.IsEmpty());
    const auto error = ErrorOf([&] { CDrvTovaroMicroscopeController::CheckReplyCode(L"50025", code); });
    ASSERT_TRUE(error);
    // The expected code stands before the blank, and since the received code is empty nothing
    // follows it.
    EXPECT_EQ(error->text, L"50025 ");
    // A command may have data behind its code. Only the first five characters are compared, so
    // "63002x" accepts the reply 63002.
    EXPECT_NO_THROW(CDrvTovaroMicroscopeController::CheckReplyCode(L"63002x", L"63002"));
}

TEST_F(DrvTovaroMicroscopeControllerTest, TheTurretMoverSettingReachesTheFirstZDriveBelowTheController) {
    // The turret is added before the drives, so the search has to pass over a child that is no Z
    // drive.
    auto* turret =
        static_cast<CDrvTovaroTurret*>(container.AddDevice(controller, CDeviceOwner(new CDrvTovaroTurret)));
    auto* first =
        static_cast<CDrvTovaroZDrive*>(container.AddDevice(controller, CDeviceOwner(new CDrvTovaroZDrive)));
    auto* second =
        static_cast<CDrvTovaroZDrive*>(container.AddDevice(controller, CDeviceOwner(new CDrvTovaroZDrive)));
    ASSERT_TRUE(turret);
    controller->SetTurretMover(true);
    EXPECT_TRUE(controller->IsTurretMover());
    // The setting turns the sign of the lower limit, from -0.007 to 0.007. The second drive keeps
    // its own, so the setting goes to one drive only.
    EXPECT_DOUBLE_EQ(first->GetMinMicrons(), 0.007);
    EXPECT_DOUBLE_EQ(second->GetMinMicrons(), -0.007);
    controller->SetTurretMover(false);
    EXPECT_DOUBLE_EQ(first->GetMinMicrons(), -0.007);

    // Every start passes it on again, also when the stand is up already.
    controller->SetTurretMover(true);
    // The direction is reset behind the controller's back, which gives the next start something to
    // restore.
    first->SetDirection(false);
    StartStand(0);
    EXPECT_DOUBLE_EQ(first->GetMinMicrons(), 0.007);
    first->SetDirection(false);
    controller->Initialize();
    EXPECT_DOUBLE_EQ(first->GetMinMicrons(), 0.007);
}

// The stand library's lens data as the database's two readers see it.
std::map<std::string, std::map<std::string, std::string>> g_lenses;

// Copies the terminating null too, so "63" takes 3 bytes, and stops at the size of the buffer.
void CopyOut(const std::string& text, char* buffer, LONG size) {
    std::memcpy(buffer, text.data(), std::min(text.size() + 1, size_t(size)));
}

// Looks up one field of one lens. A missing lens or field is reported by a non-zero error, and the
// buffer then stays untouched.
void FakeGetData(void*, const char* key, const char* field, char* buffer, LONG size, LONG* error) {
    const auto lens = g_lenses.find(key);
    // For an unknown lens the value is only a placeholder iterator. The next condition tests the
    // lens first, so the placeholder is never compared.
    const auto value = lens == g_lenses.end() ? decltype(lens->second.end())() : lens->second.find(field);
    *error = lens == g_lenses.end() || value == lens->second.end() ? 17 : 0;
    if (*error == 0)
        CopyOut(value->second, buffer, size);
}

// Gives a factor of 1 for every unit, so the numbers in the table come through unscaled.
void FakeGetUnitFactor(void*, const char*, char* buffer, LONG size, LONG* error) {
    CopyOut("1", buffer, size);
    *error = 0;
}

TEST_F(DrvTovaroMicroscopeControllerTest, ObjectivesFoundInTheLensDataAreBroughtUpToDateOnce) {
    g_lenses = {{"506187",
                 {{"Magnification", "63"},
                  {"Aperture", "1.4"},
                  {"FocusDistance", "0.1"},
                  {"FocusOffset", "0"},
                  {"RelBrightness", "1"},
                  {"Phase", "PH3"},
                  {"Icr", "D"},
                  {"ImmType", "IMM"},
                  {"CoverGlass", "0.17"},
                  {"Description", "PL APO 63x/1.40 OIL"}}}};
    CObjective known;
    // The table's key 506187 is the last six digits of this order number.
    known.SetOrderNumber(11506187);
    known.SetNumericalAperture(1.4);
    // Its order number is not in the table, so only what follows from its own data can be filled
    // in.
    CObjective unknown;
    unknown.SetOrderNumber(99);
    unknown.SetNumericalAperture(0.5);
    unknown.SetCoverGlassThickness(0.17);
    CObjective plain;
    plain.SetOrderNumber(98);
    plain.SetNumericalAperture(0.5);
    // The array holds plain pointers to the three local objects, which must outlive its use.
    CObjectiveArray objectives = {&known, &unknown, &plain};

    // Without a database nothing happens, and the update is still due.
    controller->FillObjectives(&objectives);
    EXPECT_EQ(known.GetDataLevel(), 0);
    // The controller takes over the database object, while the table behind it stays with the
    // test.
    controller->SetLensDatabase(std::make_unique<CMicLensSdkDB>(&g_lenses, FakeGetData, FakeGetUnitFactor));
    ASSERT_TRUE(controller->GetLensDatabase());

    controller->FillObjectives(&objectives);
    // Level 4 marks an objective found in the database, level 3 one completed without it.
    EXPECT_EQ(known.GetDataLevel(), 4);
    EXPECT_EQ(known.GetPhaseRing(), L"PH3");
    EXPECT_EQ(known.GetICPrism(), L"D");
    EXPECT_EQ(known.GetDescription(), L"PL APO 63x/1.40 OIL");
    EXPECT_EQ(known.GetCoverGlass(), L"0.17");
    EXPECT_GT(known.GetResolutionXY(), 0.0);
    EXPECT_EQ(unknown.GetDataLevel(), 3);
    // This text is made from the number 0.17 with six decimals, whereas the known objective took
    // "0.17" as text from the database.
    EXPECT_EQ(unknown.GetCoverGlass(), L"0.170000");
    EXPECT_GT(unknown.GetResolutionXY(), 0.0);
    // A cover glass of 0 gives no text, and the level skips nothing but the texts.
    EXPECT_EQ(plain.GetDataLevel(), 3);
    EXPECT_EQ(plain.GetCoverGlass(), L"");
    // The finished update is remembered by the controller, not by the single objectives.
    EXPECT_EQ(controller->GetObjectiveUpdateState(), 3);

    known.SetPhaseRing(L"changed");
    // Even with its level back at 0 the objective is not filled again, because the controller's
    // state alone decides. A text changed by a user therefore survives the next call.
    known.SetDataLevel(0);
    controller->FillObjectives(&objectives);
    EXPECT_EQ(known.GetPhaseRing(), L"changed");
    EXPECT_EQ(known.GetDataLevel(), 0);
}

// A controller's record of the version with the fields it holds.
std::vector<BYTE> ControllerRecord(DWORD version, const std::vector<BYTE>& serialPart, ArchiveBytes fields) {
    // The order is the version, the serial part of the base class and then the controller's own
    // fields. Loading reads them in that order, so none of them can change places.
    std::vector<BYTE> record = ArchiveBytes().Dword(version).Get();
    record.insert(record.end(), serialPart.begin(), serialPart.end());
    const std::vector<BYTE> rest = fields.Get();
    record.insert(record.end(), rest.begin(), rest.end());
    return record;
}

TEST_F(DrvTovaroMicroscopeControllerTest, EveryArchiveVersionLoadsWhatItHolds) {
    controller->SetType(5);
    controller->SetImageSizeFactor(1.25);
    controller->SetTurretMover(true);
    CDrvTovaroMicroscopeController copy;
    Load(copy, Store(*controller));
    EXPECT_EQ(copy.GetType(), 5);
    EXPECT_EQ(copy.GetStandTypeCode(), 4);
    EXPECT_TRUE(copy.GetStandModeFlag());
    EXPECT_DOUBLE_EQ(copy.GetMagnificationFactor(), 1.25);
    EXPECT_TRUE(copy.IsTurretMover());
    EXPECT_EQ(copy.GetName(), L"Tovaro Jastro Controller");

    // The serial part is taken from a real device, so the test need not know its layout.
    const std::vector<BYTE> serial = StoreAs<CDrvV24Device>(*controller);
    const auto u = [](DWORD value) { return value; };
    // The fields are, in order, code, inverse flag, type, factor, update state and turret mover,
    // and each version from 1 to 6 but for the grouping here adds to the end.
    const struct {
        DWORD version;
        ArchiveBytes fields;
        // Version 1 has no type, so the type is taken from the code: 3 gives type 3. From version
        // 3 on the two are stored apart, as in type 6 with code 2.
        LONG type, code;
        // Any stored value but 0 counts as true, as the 7 in the version 2 record shows.
        bool inverse;
        double factor;
        // The stored state 3 loads as 1 from version 5 but stays 3 from version 6.
        LONG state;
        // Before version 7 the mover is not stored but derived: in the version 6 records types 1
        // and 4 give true, types 5 and 6 false. In version 7 the stored 0 wins, although the type
        // is 4.
        bool mover;
    } cases[] = {
        {0, ArchiveBytes(), -1, 0, false, 1.0, 0, false},
        {1, ArchiveBytes().Dword(3), 3, 3, false, 1.0, 0, false},
        {2, ArchiveBytes().Dword(2).Dword(7), 2, 2, true, 1.0, 0, false},
        {3, ArchiveBytes().Dword(2).Dword(0).Dword(6), 6, 2, false, 1.0, 0, false},
        {4, ArchiveBytes().Dword(2).Dword(0).Dword(6).Double(2.0), 6, 2, false, 2.0, 0, false},
        {5, ArchiveBytes().Dword(2).Dword(0).Dword(6).Double(2.0).Dword(3), 6, 2, false, 2.0, 1, false},
        {6, ArchiveBytes().Dword(2).Dword(0).Dword(6).Double(2.0).Dword(3), 6, 2, false, 2.0, 3, false},
        {6, ArchiveBytes().Dword(1).Dword(0).Dword(1).Double(1.0).Dword(0), 1, 1, false, 1.0, 0, true},
        {6, ArchiveBytes().Dword(4).Dword(1).Dword(5).Double(1.0).Dword(0), 5, 4, true, 1.0, 0, false},
        {6, ArchiveBytes().Dword(4).Dword(1).Dword(4).Double(1.0).Dword(0), 4, 4, true, 1.0, 0, true},
        {7, ArchiveBytes().Dword(4).Dword(1).Dword(4).Double(1.0).Dword(0).Dword(0), 4, 4, true, 1.0, 0,
         false},
    };
    for (const auto& c : cases) {
        // A fresh object for every case, so that a field the version lacks shows its default, such
        // as type -1 or factor 1.0.
        CDrvTovaroMicroscopeController loaded;
        Load(loaded, ControllerRecord(u(c.version), serial, c.fields));
        EXPECT_EQ(loaded.GetType(), c.type) << c.version;
        EXPECT_EQ(loaded.GetStandTypeCode(), c.code) << c.version;
        EXPECT_EQ(loaded.GetStandModeFlag(), c.inverse) << c.version;
        EXPECT_DOUBLE_EQ(loaded.GetMagnificationFactor(), c.factor) << c.version;
        EXPECT_EQ(loaded.GetObjectiveUpdateState(), c.state) << c.version;
        EXPECT_EQ(loaded.IsTurretMover(), c.mover) << c.version << " " << c.type;
    }
    std::vector<BYTE> later = Store(*controller);
    // One above the newest version that loads.
    later[0] = 8;
    CDrvTovaroMicroscopeController refused;
    EXPECT_EQ(ErrorOf([&] { Load(refused, later); })->code, E_HW_INVALIDMACHINEDAT);
}

TEST_F(DrvTovaroMicroscopeControllerTest, AnOldManualStandWithTheTextBoxBelowItMovesTheTurret) {
    const std::vector<BYTE> serial = StoreAs<CDrvV24Device>(*controller);
    // A version 6 record of type 8, which holds no turret mover setting of its own.
    const std::vector<BYTE> manual =
        ControllerRecord(6, serial, ArchiveBytes().Dword(8).Dword(0).Dword(8).Double(1.0).Dword(0));
    Load(*controller, manual);
    EXPECT_FALSE(controller->IsTurretMover());

    // The same bytes now load differently, because loading looks at the devices below the
    // controller. The text box must therefore be there before the record is read.
    container.AddDevice(controller, CDeviceOwner(new CDrvZTurretActuator2));
    Load(*controller, manual);
    EXPECT_TRUE(controller->IsTurretMover());
}

TEST_F(DrvTovaroMicroscopeControllerTest, AutomationSetsTheModelAndOffersTheModelsInTheirOrder) {
    EXPECT_EQ(PutProperty(*controller, u"Type", COleVariant(LONG(5))), S_OK);
    EXPECT_EQ(controller->GetName(), L"Tovaro Jastro Controller");
    EXPECT_EQ(Property(*controller, u"Inverse").lVal, 1);
    // The value 7 is accepted and reads back as 1, since only zero or non-zero is kept.
    EXPECT_EQ(PutProperty(*controller, u"Inverse", COleVariant(LONG(7))), S_OK);
    EXPECT_EQ(Property(*controller, u"Inverse").lVal, 1);
    EXPECT_EQ(CString::FromUtf16(Property(*controller, u"VersionInfo").bstrVal), L"???");

    COleVariant choices = Property(*controller, u"Type_Choices");
    CPropertyChoices list;
    list.SetFromVariant(choices);
    ASSERT_EQ(list.GetSize(), 11);
    // The place in the list is not the type: entry 1 holds type 8. The manual types 0, 8, 9, 10
    // and 1 come first, so a selection has to be read with GetValue and not by its index.
    const LONG order[] = {0, 8, 9, 10, 1, 4, 5, 2, 3, 6, 7};
    for (LONG i = 0; i < 11; ++i)
        EXPECT_EQ(list.GetAt(i).GetValue(), order[i]);
    // The choice text is the controller's name without the word Controller.
    EXPECT_EQ(list.GetAt(1).GetText(), L"Tovaro Manual-6");

    auto* zdrive =
        static_cast<CDrvTovaroZDrive*>(container.AddDevice(controller, CDeviceOwner(new CDrvTovaroZDrive)));
    EXPECT_EQ(PutProperty(*controller, u"IsTurretMover", COleVariant(LONG(1))), S_OK);
    // Setting the property reaches the drive at once, just as SetTurretMover does, and without a
    // start.
    EXPECT_DOUBLE_EQ(zdrive->GetMinMicrons(), 0.007);
    EXPECT_EQ(Property(*controller, u"IsTurretMover").lVal, 1);
}

} // namespace
