/*
 * Runs a bleach configurator on a simulated instrument and checks how it loads, saves and edits
 * lists of bleach points. A test builds a list as XML text, writes it under the fixture's root
 * folder and loads it; the outcome is read back through the container, the file entries of Points,
 * or a second configurator that loads what the first one saved. Errors are caught as raised texts
 * or codes, message boxes are read from what the simulated instrument has shown, and announced
 * changes come from a message log that starts recording at the end of SetUp.
 */
#include "scanning/configurators/BleachConfigurator.h"

#include "foundation/LErrorCodes.h"
#include "foundation/LErrorPtr.h"
#include "platform/testing/FileText.h"
#include "roi/core/PSRepParametric.h"
#include "scanning/core/ScanMessages.h"
#include "scanning/engine/ScanND.h"
#include "scanning/settings/ScanSettingsResponder.h"
#include "scanning/testing/BleachPointFiles.h"
#include "scanning/testing/RaisedError.h"
#include "scanning/testing/SimulatedInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

using platform::testing::ReadFileText;
using platform::testing::WriteFileText;

// The arguments are name, x, y, time and unit, so "b" lies at 50, 50 with time 2 in unit 1. The
// values are picked for the tests: every point has its own unit, "c spot" sits on the edge at x
// 100, y 0, and the space in its name has to be replaced in the name of its setting file.
const std::string kThreePoints = BleachPointXml("a", 10, 20, 1, 0) + BleachPointXml("b", 50, 50, 2, 1) +
                                 BleachPointXml("c spot", 100, 0, 3, 2);

// A square xy field of 512 pixels on the simulated instrument with x, y and z galvos.
class BleachConfiguratorTest : public SimulatedInstrumentTest {
protected:
    BleachConfiguratorTest() : SimulatedInstrumentTest(u"scanning_configurators_tests") {}
    void SetUp() override {
        SimulatedInstrumentTest::SetUp();
        for (LONG axis = 0; axis < 3; ++axis)
            AddGalvo(axis);
        Initialize();
        engine = CScanND::GetInstance();
        engine->Initialize();
        Responder().SetScanMode(L"xyt", true);
        Responder().SetScanSize(512, 512);
        // The kind is kept as decimal text, which is why the tests compare with strings such as
        // "4".
        kinds.Record<TM_SCN_RoiBleachModified>(
            [](TM_SCN_RoiBleachModified& message) { return std::to_string(message.GetKind()); });
    }
    void TearDown() override {
        // The engine goes before the base tears down the instrument, the reverse of SetUp.
        CScanND::DestroyInstance();
        SimulatedInstrumentTest::TearDown();
    }
    CScanSettingsResponder& Responder() { return engine->GetResponder(); }
    // The name is relative to the root folder and may itself hold a folder, as "list/out.xml"
    // does.
    CString File(const char* name) const { return CString((Root() / name).wstring().c_str()); }
    CString Write(const char* name, const std::string& text) const {
        WriteFileText(Root() / name, text);
        return File(name);
    }
    // Each ROI's file entry, written into a folder of its own, the ID left out.
    static std::vector<SBleachPoint> Points(CBleachConfigurator& configurator,
                                            const std::filesystem::path& folder) {
        std::vector<SBleachPoint> points;
        for (int i = 0; i < configurator.GetContainer().GetROICount(); ++i) {
            SBleachPoint point;
            configurator.GetContainer().GetBleachROI(i)->GetBleachPoint(point, folder);
            // Identifiers may differ between two configurators or after a reload; zeroing them
            // lets two lists compare equal by content alone.
            point.ID = 0;
            points.push_back(point);
        }
        return points;
    }
    static std::vector<LONG> Numbers(CBleachConfigurator& configurator) {
        std::vector<LONG> numbers;
        for (CROI* roi : *configurator.GetContainer().GetROIs())
            numbers.push_back(roi->GetNumber());
        return numbers;
    }

    CScanND* engine = nullptr;
    CMessageLog kinds;
    // As a member it is constructed before SetUp runs and destroyed after TearDown has called
    // DestroyInstance, so neither its constructor nor its destructor may count on the engine set
    // up here.
    CBleachConfigurator configurator;
};

TEST_F(BleachConfiguratorTest, SavedPointsLoadIntoAFreshConfigurationAsTheyWere) {
    configurator.LoadBleachFile(Write("in.xml", BleachListXml(kThreePoints)), 512, 512);
    ASSERT_TRUE(configurator.SaveBleachFile(File("out.xml")));

    CBleachConfigurator fresh;
    fresh.LoadBleachFile(File("out.xml"), 512, 512);
    EXPECT_EQ(Points(fresh, Root()), Points(configurator, Root()));
    EXPECT_EQ(Numbers(fresh), (std::vector<LONG>{1, 2, 3}));
    // Equality alone would also hold if both sides had lost the same data, or every point, so some
    // values are checked against the input as well.
    const std::vector<SBleachPoint> points = Points(fresh, Root());
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[2].Name, L"c spot");
    EXPECT_DOUBLE_EQ(points[1].x, 50.0);
    EXPECT_EQ(points[2].Time_Unit, 2);
    EXPECT_EQ(points[0].Color, 255u);
    // A point without a setting of its own is written with this word, not with an empty name.
    EXPECT_EQ(points[0].IPS_Filename, L"not_defined");
}

TEST_F(BleachConfiguratorTest, AFileThatIsWrongAnywhereChangesNothing) {
    // Two texts are told apart: this one for a point list with a bad entry, the other for a file
    // that is no point list at all, be it another root, no XML or a missing file.
    const std::wstring wrongEntry =
        L"Loading of bleach-file failed !\nAt least one parameter-entry is wrong !";
    const std::wstring notValid = L"Loading of bleach-file failed !\nNot a valid file !";
    struct SCase {
        const char* what;
        std::string text;
        std::wstring error;
    };
    // The first case puts a good point before the bad one, so a loader that took over points while
    // still reading would be noticed. The setting file has to be a plain .ips name: a parent
    // folder, an absolute path, a subfolder and another extension are all refused.
    const SCase cases[] = {
        {"second point off the field",
         BleachListXml(BleachPointXml("a", 1, 1, 1, 0) + BleachPointXml("b", 120, 1, 1, 0)), wrongEntry},
        {"unit beyond hours", BleachListXml(BleachPointXml("a", 1, 1, 1, 4)), wrongEntry},
        {"negative time", BleachListXml(BleachPointXml("a", 1, 1, -1, 0)), wrongEntry},
        {"attribute missing",
         BleachListXml("<Point ID=\"0\" Name=\"a\" x=\"1\" y=\"1\" z=\"0\" Time=\"1\"/>"), wrongEntry},
        {"number that does not parse",
         BleachListXml(BleachPointXml("a", 1, 1, 1, 0, "not_defined", " ") + "<Point ID=\"x\"/>"),
         wrongEntry},
        {"setting file above the folder", BleachListXml(BleachPointXml("a", 1, 1, 1, 0, "../bl_a.ips")),
         wrongEntry},
        {"absolute setting file", BleachListXml(BleachPointXml("a", 1, 1, 1, 0, "/etc/bl_a.ips")),
         wrongEntry},
        {"setting file in a subfolder", BleachListXml(BleachPointXml("a", 1, 1, 1, 0, "sub/bl_a.ips")),
         wrongEntry},
        {"setting file of another kind", BleachListXml(BleachPointXml("a", 1, 1, 1, 0, "bl_a.txt")),
         wrongEntry},
        {"another root", BleachListXml(BleachPointXml("a", 1, 1, 1, 0), "PointList"), notValid},
        {"no XML", "BleachPointList", notValid},
    };
    // The list must hold points first; with an empty one, a failed load that cleared it would go
    // unnoticed.
    configurator.LoadBleachFile(Write("in.xml", BleachListXml(kThreePoints)), 512, 512);
    const std::vector<SBleachPoint> before = Points(configurator, Root());
    for (const SCase& c : cases) {
        const CString path = Write("bad.xml", c.text);
        EXPECT_EQ(RaisedText([&] { configurator.LoadBleachFile(path, 512, 512); }), c.error) << c.what;
        EXPECT_EQ(Points(configurator, Root()), before) << c.what;
    }
    EXPECT_EQ(RaisedText([&] { configurator.LoadBleachFile(File("missing.xml"), 512, 512); }), notValid);

    // The name passes the entry check but the file does not exist, so the error is a different
    // one, with its own code and the full path looked for, in the folder of the list.
    const CString missingSetting =
        Write("bad.xml", BleachListXml(BleachPointXml("a", 1, 1, 1, 0, "bl_gone.ips")));
    const std::optional<SRaised> raised =
        Raised([&] { configurator.LoadBleachFile(missingSetting, 512, 512); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, E_CANNOTLOADFILE);
    EXPECT_TRUE(raised->text.ends_with((Root() / "bl_gone.ips").wstring())) << raised->text;
    EXPECT_EQ(Points(configurator, Root()), before);
}

TEST_F(BleachConfiguratorTest, AListWithoutPointsDeletesEveryPoint) {
    configurator.LoadBleachFile(Write("in.xml", BleachListXml(kThreePoints)), 512, 512);
    // Enabled beforehand, so that the check below shows the load of an empty list switching
    // bleaching off.
    configurator.Enable();
    configurator.LoadBleachFile(Write("empty.xml", BleachListXml("")), 512, 512);
    EXPECT_EQ(configurator.GetContainer().GetROICount(), 0);
    EXPECT_FALSE(configurator.IsEnabled());
    EXPECT_FALSE(configurator.HasBleachROIs());
}

TEST_F(BleachConfiguratorTest, SavingWithoutPointsWritesTheFrameAroundAnEmptyList) {
    ASSERT_TRUE(configurator.SaveBleachFile(File("out.xml")));
    const std::string text = ReadFileText(Root() / "out.xml");
    EXPECT_EQ(text.find("<?xml version=\"1.0\"?>"), 0u) << text;
    const size_t product = text.find("<!--Quorvel-->");
    const size_t maker = text.find("<!--Varnok-->");
    const size_t empty = text.find("<!---->");
    const size_t list = text.find("<BleachPointList");
    // A text that is not found gives npos, the largest size_t, which is never less than the next
    // position, so a missing comment breaks the chain. Only a missing list would slip through as
    // the last operand, hence its own check.
    EXPECT_TRUE(product < maker && maker < empty && empty < list && list != std::string::npos) << text;
    // The list's own tag does not match, since "<BleachPointList" has a B after the bracket.
    EXPECT_EQ(text.find("<Point"), std::string::npos) << text;
}

TEST_F(BleachConfiguratorTest, APointFailingItsCheckIsLeftOutWithABox) {
    configurator.LoadBleachFile(Write("in.xml", BleachListXml(kThreePoints)), 512, 512);
    CBleachIdArray ids;
    configurator.GetBleachIDs(ids);
    SBleachRecord record;
    configurator.GetBleachPoint(ids[1], record);
    record.Time = -5;
    // The answer false does not mean that the record was turned away: the negative time is taken
    // over, otherwise saving would still write "b" with its time of 2.
    EXPECT_FALSE(configurator.SetBleachPoint(record));
    ASSERT_TRUE(configurator.SaveBleachFile(File("out.xml")));
    // Counted after both the change and the save, so the two together show one box.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, L"ROI setting !\nAt least one parameter-entry of ROI is wrong !");

    CBleachConfigurator fresh;
    fresh.LoadBleachFile(File("out.xml"), 512, 512);
    const std::vector<SBleachPoint> points = Points(fresh, Root());
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].Name, L"a");
    EXPECT_EQ(points[1].Name, L"c spot");
}

TEST_F(BleachConfiguratorTest, AFailedWriteRaisesTheWriteErrorWithThePath) {
    // The folder does not exist, so the file cannot be created. No points are needed, because an
    // empty list is written too.
    const CString path = File("no folder/out.xml");
    const std::optional<SRaised> raised = Raised([&] { configurator.SaveBleachFile(path); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->code, E_CANNOTSAVEFILE);
    EXPECT_TRUE(raised->text.ends_with(path.Str())) << raised->text;
}

TEST_F(BleachConfiguratorTest, PointsAreFoundChangedSelectedAndDeletedByTheirIdentifier) {
    configurator.LoadBleachFile(Write("in.xml", BleachListXml(kThreePoints)), 512, 512);
    configurator.Enable();
    CBleachIdArray ids;
    EXPECT_EQ(configurator.GetBleachIDs(ids), 3);
    EXPECT_TRUE(ids[0] < ids[1] && ids[1] < ids[2]);

    SBleachRecord record;
    record.Name = L"unchanged";
    // The identifiers ascend, so 100 beyond the last one belongs to no point. The call still
    // answers true and leaves the record as it was.
    EXPECT_TRUE(configurator.GetBleachPoint(ids[2] + 100, record));
    EXPECT_EQ(record.Name, L"unchanged");
    configurator.GetBleachPoint(ids[1], record);
    EXPECT_EQ(record, (SBleachRecord{ids[1], L"b", 2, 1, 0.0}));
    record.Name = L"renamed";
    record.Time = 7;
    // The point is found by the identifier that GetBleachPoint put into the record; its place in
    // the container stays the same.
    configurator.SetBleachPoint(record);
    EXPECT_EQ(configurator.GetContainer().GetBleachROI(1)->GetName(), L"renamed");

    // Given out of order and with an unknown identifier, the selection comes back in the
    // container's order, without the unknown one.
    configurator.SelectBleachPoints({ids[2], ids[0], ids[2] + 100});
    CBleachRecordArray selected;
    configurator.GetSelectedBleachPoints(selected);
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0].Name, L"a");
    EXPECT_EQ(selected[1].Name, L"c spot");

    configurator.DeleteBleachPoints({ids[0], ids[2]});
    // Bleaching stays on while a point is left and goes off with the last one.
    EXPECT_TRUE(configurator.IsEnabled());
    configurator.DeleteBleachPoints({ids[1]});
    EXPECT_FALSE(configurator.IsEnabled());
    EXPECT_EQ(configurator.GetContainer().GetROICount(), 0);
    // From the change on, leaving out the container's own counted changes (kind 0).
    std::vector<std::string> announced;
    for (const std::string& kind : kinds.Entries())
        if (kind != "0")
            announced.push_back(kind);
    // Anything announced before the first "4" is cut off. Without a "4" the range is empty and the
    // comparison fails; an extra, missing or reordered announcement fails it too.
    const auto change = std::find(announced.begin(), announced.end(), "4");
    EXPECT_EQ(std::vector<std::string>(change, announced.end()),
              (std::vector<std::string>{"4", "5", "5", "6", "5", "6"}));
}

TEST_F(BleachConfiguratorTest, OwnSettingsGoBesideTheFileAndComeBackAtTheirAbsoluteZ) {
    Responder().SetZUseMode(CScanSettingsResponder::kZUseGalvo);
    ASSERT_NE(Responder().GetZPositioner(), nullptr);
    const LONG lower = Responder().GetZLowerLimit();
    const LONG upper = Responder().GetZUpperLimit();
    ASSERT_LT(lower, upper);
    Responder().SetPosition(lower + (upper - lower) / 4, true, false);
    // Read back from the positioner, so that later checks compare with the position it reports and
    // not with the computed target.
    const LONG z = Responder().QueryZPositioner();

    configurator.LoadBleachFile(Write("in.xml", BleachListXml(kThreePoints)), 512, 512);
    CBleachIdArray ids;
    configurator.GetBleachIDs(ids);
    SBleachRecord record;
    configurator.GetBleachPoint(ids[0], record);
    record.Name = L"../escape";
    configurator.SetBleachPoint(record);
    // The middle point gets no setting, so the saved list mixes points with and without one.
    configurator.AssignCurrentSetting({ids[0], ids[2]});
    EXPECT_TRUE(configurator.HasOwnSetting(ids[2]));
    EXPECT_FALSE(configurator.HasOwnSetting(ids[1]));
    EXPECT_EQ(configurator.GetContainer().GetBleachROI(2)->GetZPosition(), z);

    // Saving into a missing folder raises the write error, so the folder is made first.
    std::filesystem::create_directory(Root() / "list");
    ASSERT_TRUE(configurator.SaveBleachFile(File("list/out.xml")));
    EXPECT_TRUE(std::filesystem::exists(Root() / "list" / "bl_c_spot.ips"));
    // The slash of "../escape" becomes an underscore and the dots stay, which leaves a plain file
    // name inside the list's folder.
    EXPECT_TRUE(std::filesystem::exists(Root() / "list" / "bl_.._escape.ips"));
    EXPECT_FALSE(std::filesystem::exists(Root() / "escape.ips"));
    const std::string text = ReadFileText(Root() / "list" / "out.xml");
    // The entry holds the bare name without a folder, the only form that loading accepts; it is
    // looked up beside the list.
    EXPECT_NE(text.find("IPS_Filename=\"bl_c_spot.ips\""), std::string::npos) << text;

    Responder().SetPosition(lower + (upper - lower) / 2, true, false);
    Responder().SetPosition(z, true, false);
    CBleachConfigurator fresh;
    fresh.LoadBleachFile(File("list/out.xml"), 512, 512);
    // The fresh configurator is asked for its own identifiers, as those of the first need not be
    // valid in it.
    CBleachIdArray freshIds;
    fresh.GetBleachIDs(freshIds);
    ASSERT_EQ(freshIds.size(), 3u);
    EXPECT_TRUE(fresh.HasOwnSetting(freshIds[0]));
    EXPECT_FALSE(fresh.HasOwnSetting(freshIds[1]));
    EXPECT_TRUE(fresh.HasOwnSetting(freshIds[2]));
    EXPECT_EQ(fresh.GetContainer().GetBleachROI(2)->GetZPosition(), z);
}

TEST_F(BleachConfiguratorTest, ARoiNameCannotLeadItsSettingFileOutOfTheFolder) {
    struct SCase {
        const wchar_t* name;
        const wchar_t* file;
    };
    // A space, slash, backslash or tab each becomes one underscore, between "bl_" and ".ips". In
    // "../../etc/x" the three slashes are replaced, giving ".._.._etc_x"; with no separator left,
    // the dots are ordinary characters of the name.
    const SCase cases[] = {
        {L"spot 1", L"bl_spot_1.ips"},
        {L"../../etc/x", L"bl_.._.._etc_x.ips"},
        {L"a\\b\tc", L"bl_a_b_c.ips"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CRoiBleach::SettingFileName(c.name), c.file) << c.file;
}

} // namespace
