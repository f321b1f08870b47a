/*
 * Runs the hardware tree's analysis and update steps against a small program tree and a second
 * tree that serves as the repository. The repository is built in its own container and saved to a
 * file, and the manipulation object under test loads that file, so its nodes are not the fixture's
 * devices. Analysis writes an XML report whose path GetAnalyseFileName returns; the updates change
 * the program's tree directly. Tests must therefore finish the repository before saving it, and
 * write a replacement script before starting an analysis.
 */
#include "devices/logical/HardwareManipulation.h"

#include "automation/core/AppEnvironment.h"
#include "devices/framework/Hardware.h"
#include "devices/framework/testing/DeviceTestSupport.h"
#include "devices/framework/testing/TreeBuilding.h"
#include "devices/logical/Filter.h"
#include "devices/logical/Folders.h"
#include "devices/logical/Objective.h"
#include "devices/logical/Shutter.h"
#include "devices/logical/Stain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

// The layers are found by these texts, so they must match what the code under test looks for,
// character by character.
const wchar_t* const kLHR = L"Logical Hardware Representation (LHR)";
const wchar_t* const kPHD = L"Physical Hardware Drivers (PHD)";

// The program's tree and a repository tree, each with a hardware-tree root, the logical and driver
// layers, and the filters, objectives and stains folders in the logical layer.
class HardwareManipulationTest : public DeviceTest {
protected:
    // Plain pointers into one container, which holds the devices. A pointer here must not be used
    // again once a test has removed its device.
    struct Layout {
        CDevice* root = nullptr;
        CDevice* logical = nullptr;
        CDevice* drivers = nullptr;
        CDevice* filters = nullptr;
        CDevice* objectives = nullptr;
        CDevice* stains = nullptr;
    };

    void SetUp() override {
        // The base fixture comes first, because the next line already works on the program's
        // container.
        DeviceTest::SetUp();
        tree = Build(*GetDeviceTreeContainer());
        repositoryContainer.SetProgramTreeNumber(GetBuildNumber());
        repository = Build(repositoryContainer);
    }
    void TearDown() override {
        // The container is a member and lives on until after TearDown, so its devices are deleted
        // here while the device environment still stands. The base fixture goes last, mirroring
        // SetUp.
        repositoryContainer.DeleteAllDevices();
        DeleteHardwareObjects();
        DeviceTest::TearDown();
    }

    template <class T>
    static T* Add(CDeviceTreeContainer& container, CDevice* parent, const CString& name,
                  bool activated = true) {
        return AddNamedDevice<T>(container, parent, name, activated);
    }
    // Shorthand for the program's own tree; the static form above serves either container.
    template <class T> T* Add(CDevice* parent, const CString& name, bool activated = true) {
        return Add<T>(*GetDeviceTreeContainer(), parent, name, activated);
    }
    static Layout Build(CDeviceTreeContainer& container) {
        Layout layout;
        layout.root = Add<CFolderHardwareTree>(container, nullptr, CString());
        // The logical layer goes in before the drivers, which makes it the root's first child. The
        // test of ActivateLogicalLayer relies on that position.
        layout.logical = Add<CFolder>(container, layout.root, kLHR);
        layout.drivers = Add<CFolder>(container, layout.root, kPHD);
        // No name is passed, because these folder classes bring their own, such as Filters.
        layout.filters = Add<CFolderFilters>(container, layout.logical, CString());
        layout.objectives = Add<CFolderObjectives>(container, layout.logical, CString());
        layout.stains = Add<CFolderStains>(container, layout.logical, CString());
        return layout;
    }
    static CFilter* AddFilter(CDeviceTreeContainer& container, CDevice* folder, const CString& name) {
        auto* filter = Add<CFilter>(container, folder, CString());
        EXPECT_EQ(filter->put_Simple(1), S_OK);
        // The name is set last, so it stands whatever switching to a simple filter does to it.
        filter->SetName(name);
        return filter;
    }
    // Takes no name, since an objective forms its own. Tests read it back with GetName instead of
    // spelling it out.
    static CObjective* AddObjective(CDeviceTreeContainer& container, CDevice* folder, const CString& type,
                                    LONG orderNumber) {
        auto* objective = Add<CObjective>(container, folder, CString());
        objective->SetType(type);
        objective->SetOrderNumber(orderNumber);
        return objective;
    }
    // Writes the repository as it is at this moment. Devices added to the container afterwards are
    // not in the file, and a second call writes to the same path again.
    CString SaveRepository() {
        const CString path = CString((Root() / "Repository.KZF").string().c_str());
        repositoryContainer.SaveToFile(path);
        return path;
    }
    // Names come in child order, so comparing the result also checks where an update has put new
    // devices.
    static std::vector<CString> ChildNames(const CDevice* parent) {
        const CDeviceTreeContainer* container = GetDeviceTreeContainer();
        std::vector<CString> names;
        for (LONG index = 0; index < container->GetChildCount(parent); ++index)
            names.push_back(container->GetChild(parent, index)->GetName());
        return names;
    }
    // Searches the whole program tree at any depth and in any class, so an empty result means that
    // the name is gone altogether.
    static std::vector<CDevice*> Named(const CString& name) {
        std::vector<CDevice*> devices;
        for (CDevice* device : GetDeviceTreeContainer()->GetDevices())
            if (device->GetName() == name)
                devices.push_back(device);
        return devices;
    }
    // The last analysis report's records.
    struct Report {
        std::vector<HWTMReplacement> replacements;
        std::vector<HWTMDoubleDevice> doubles;
        std::string text;
    };
    // Loads whichever report was written last. The answers of the Read methods are ignored, and
    // the raw text is kept because the unlinked devices are checked in it directly.
    static Report ReadReport() {
        Report report;
        CHWTMDeviceList list;
        EXPECT_TRUE(list.Load(GetAnalyseFileName()));
        list.ReadReplacements(report.replacements);
        list.ReadDoubleDevices(report.doubles);
        KetraVessamo::CVeskString xml;
        list.GetDocument().GetXMLAsString(xml);
        report.text = xml.ToUtf8();
        return report;
    }
    // Must run before the analysis that is to use the script. The ASSERT leaves just this helper
    // when saving fails; the calling test goes on.
    static void WriteScript(const std::vector<HWTMReplacement>& records) {
        CHWTMDeviceList script;
        for (const HWTMReplacement& record : records)
            script.AddReplacement(record);
        const CString path = CHardwareManipulation::GetScriptPath();
        // The script's folder may not exist yet in the test's own directory, and writing a file
        // does not create its folder.
        std::filesystem::create_directories(std::filesystem::path(path.ToUtf8()).parent_path());
        ASSERT_TRUE(script.Save(path));
    }

    Layout tree;
    CDeviceTreeContainer repositoryContainer;
    Layout repository;
};

TEST_F(HardwareManipulationTest, FindInTreeCountsMatchesOfTheExactClassFromZero) {
    auto* first = Add<CFolder>(tree.logical, L"Twin");
    auto* second = Add<CFolder>(tree.logical, L"Twin");
    // Same name but another class: it must not be counted, or index 2 below would find it.
    Add<CShutter>(tree.logical, L"Twin");
    CHardwareManipulation manipulation;
    EXPECT_EQ(manipulation.FindInTree(L"Twin", L"CFolder", 0), first);
    EXPECT_EQ(manipulation.FindInTree(L"Twin", L"CFolder", 1), second);
    EXPECT_EQ(manipulation.FindInTree(L"Twin", L"CFolder", 2), nullptr);
    // The fixed-name folders are not CFolder exactly.
    EXPECT_EQ(manipulation.FindInTree(L"Filters", L"CFolder"), nullptr);
    // No repository has been set, so the search finds nothing there and does not fail.
    EXPECT_EQ(manipulation.FindInRepository(L"Filters", L"CFolderFilters"), nullptr);
}

TEST_F(HardwareManipulationTest, ReplaceDeviceInsertsAnIndependentCopyWithTheOldActivationMark) {
    // The old device is not activated and the repository's is. The copy must come out not
    // activated, which can come from the old device alone.
    auto* old = Add<CShutter>(tree.logical, L"Old Shutter", false);
    auto* model = Add<CShutter>(repositoryContainer, repository.logical, L"New Shutter", true);
    CHardwareManipulation manipulation;
    manipulation.SetRepository(SaveRepository());
    // SetRepository was given just a path, and no load was asked for, so this search works on a
    // repository loaded on demand.
    const CDevice* repositoryNode = manipulation.FindInRepository(L"New Shutter", L"CShutter");
    ASSERT_NE(repositoryNode, nullptr);

    // A successful replacement removes the old device, so the old pointer is not used from here
    // on.
    ASSERT_TRUE(manipulation.ReplaceDevice(old, tree.logical, repositoryNode));
    EXPECT_TRUE(Named(L"Old Shutter").empty());
    const std::vector<CDevice*> copies = Named(L"New Shutter");
    ASSERT_EQ(copies.size(), 1u);
    CDevice* copy = copies[0];
    EXPECT_FALSE(GetDeviceTreeContainer()->IsActivated(copy));
    EXPECT_NE(copy, repositoryNode);
    EXPECT_NE(copy, model);
    EXPECT_EQ(copy->GetContainer(), GetDeviceTreeContainer());
    // A second copy of the same node is a device of its own as well.
    CDevice* second = manipulation.InsertCopy(tree.drivers, repositoryNode, true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, copy);
    EXPECT_TRUE(GetDeviceTreeContainer()->IsActivated(second));
    // Renaming one copy would show through in the repository node or in the first copy if they
    // shared anything.
    second->SetName(L"Renamed");
    EXPECT_EQ(repositoryNode->GetName(), L"New Shutter");
    EXPECT_EQ(copy->GetName(), L"New Shutter");
}

TEST_F(HardwareManipulationTest, ReplaceDeviceWithoutARepositoryDeviceKeepsTheOldOne) {
    auto* old = Add<CShutter>(tree.logical, L"Old Shutter");
    CHardwareManipulation manipulation;
    ASSERT_TRUE(manipulation.LoadRepository(SaveRepository()));
    // The search gives null, and ReplaceDevice must notice that before it removes anything.
    // Otherwise the old device would be lost with nothing in its place.
    EXPECT_FALSE(manipulation.ReplaceDevice(old, tree.logical,
                                            manipulation.FindInRepository(L"Missing", L"CShutter")));
    // Compares the pointer as well, so the device is the same one and not a copy of that name.
    EXPECT_EQ(Named(L"Old Shutter"), std::vector<CDevice*>{old});
}

TEST_F(HardwareManipulationTest, LoadRepositoryRefusesAnEmptyPathAMissingAndADamagedFile) {
    // The damaged file exists and opens, so its failure comes from reading the content and not
    // from a missing file.
    const std::filesystem::path damaged = Root() / "damaged.KZF";
    std::ofstream(damaged) << "not a tree";
    for (const CString& path :
         {CString(), CString((Root() / "missing.KZF").string().c_str()), CString(damaged.string().c_str())}) {
        CHardwareManipulation manipulation;
        EXPECT_FALSE(manipulation.LoadRepository(path)) << path.ToUtf8();
        // After a failed load no half-read tree may be left to search in.
        EXPECT_EQ(manipulation.FindInRepository(L"Filters", L"CFolderFilters"), nullptr);
    }
}

TEST_F(HardwareManipulationTest, AnalysisCountsRepeatedNamesExceptOfReferenceDevices) {
    for (const wchar_t* name : {L"Twice", L"Twice", L"Thrice", L"Thrice", L"Thrice"})
        Add<CFolder>(tree.logical, name);
    // Two filters with one name are normal in a reference list, so this pair must not be reported
    // although plain folders would be.
    AddFilter(*GetDeviceTreeContainer(), tree.filters, L"BP 500");
    AddFilter(*GetDeviceTreeContainer(), tree.filters, L"BP 500");
    AnalyseHardwareTree();

    const Report report = ReadReport();
    // Twice was added first, yet Thrice is reported first: the records come in name order.
    ASSERT_EQ(report.doubles.size(), 2u) << report.text;
    EXPECT_EQ(report.doubles[0].DeviceName, L"Thrice");
    EXPECT_EQ(report.doubles[0].Count, 3);
    EXPECT_EQ(report.doubles[1].DeviceName, L"Twice");
    EXPECT_EQ(report.doubles[1].Count, 2);
    EXPECT_TRUE(report.replacements.empty());
    EXPECT_EQ(std::filesystem::path(GetAnalyseFileName().ToUtf8()).parent_path(),
              std::filesystem::path(CHardwareManipulation::GetAnalyseFolder().ToUtf8()));
}

TEST_F(HardwareManipulationTest, AnalysisReportsLogicalDevicesWhoseDriverNameIsShorterThanFour) {
    struct Case {
        const wchar_t* name;
        const wchar_t* driver;
        bool activated;
    };
    // The limit lies between three and four characters: Drv is reported, Drv1 is not, and an empty
    // driver name counts as too short as well. The device called None is also not activated, so
    // both values of the mark are seen.
    const Case cases[] = {{L"Short", L"Drv", true}, {L"Long", L"Drv1", true}, {L"None", L"", false}};
    for (const Case& c : cases) {
        auto* shutter = Add<CShutter>(tree.logical, CString(), c.activated);
        shutter->SetPhysicalDeviceName(c.driver);
        // Set after the driver name, so the test's own name is the one the report shows.
        shutter->SetName(c.name);
    }
    AnalyseHardwareTree();
    const std::string text = ReadReport().text;
    EXPECT_NE(text.find("<Point DeviceName=\"Short\" IsActivated=\"1\""), std::string::npos) << text;
    EXPECT_NE(text.find("<Point DeviceName=\"None\" IsActivated=\"0\""), std::string::npos) << text;
    EXPECT_EQ(text.find("\"Long\""), std::string::npos) << text;
    // Folders and reference lists need no driver.
    EXPECT_EQ(text.find("\"Filters\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Logical Hardware"), std::string::npos) << text;
}

TEST_F(HardwareManipulationTest, AReportThatCannotBeWrittenIsAnErrorAndNoReportPath) {
    // A good report first, so there is an earlier path that the failing run could wrongly replace.
    AnalyseHardwareTree();
    const CString earlier = GetAnalyseFileName();
    // A file where the analysis folder belongs.
    const std::filesystem::path folder(CHardwareManipulation::GetAnalyseFolder().ToUtf8());
    std::filesystem::remove_all(folder);
    // A plain file now has the folder's name, so the folder can be neither used nor created.
    std::ofstream(folder) << "in the way";
    CHardwareManipulation manipulation;
    EXPECT_TRUE(ErrorOf([&] { manipulation.Analyse(L"Other.xml"); }));
    // The stored path may move on only after a report has been written; otherwise readers would be
    // sent to a file that does not exist.
    EXPECT_EQ(GetAnalyseFileName().ToUtf8(), earlier.ToUtf8());
}

TEST_F(HardwareManipulationTest, AnalysisPairsScriptRecordsWithTheDevicesPresent) {
    Add<CFolder>(tree.logical, L"Old Stand");
    Add<CFolder>(tree.drivers, L"Old Stage Ctrl");
    Add<CFolder>(tree.logical, L"Old Stage");
    // Three outcomes are covered. For the stand just the logical device is present, so both driver
    // names are left blank in the report, the new one too. For the stage both devices are present,
    // and the record is passed on whole. For the third neither is present, and nothing is
    // reported.
    WriteScript({{L"Old Stand", L"Missing Ctrl", L"New Stand", L"New Ctrl", 1, L"Microscope"},
                 {L"Old Stage", L"Old Stage Ctrl", L"New Stage", L"New Stage Ctrl", 1, L"Stage"},
                 {L"Absent", L"Absent Ctrl", L"A", L"B", 1, L"Stage"}});
    AnalyseHardwareTree();

    const Report report = ReadReport();
    // Two records and not three: the logical device and the driver of the stage must not be
    // reported separately.
    ASSERT_EQ(report.replacements.size(), 2u) << report.text;
    // In name order: "Old Stage" before "Old Stand".
    const HWTMReplacement& stage = report.replacements[0];
    const HWTMReplacement& stand = report.replacements[1];
    EXPECT_EQ(stand.OldLogicName.ToUtf8(), "Old Stand");
    EXPECT_EQ(stand.NewLogicName.ToUtf8(), "New Stand");
    EXPECT_EQ(stand.OldPhysicalName.ToUtf8(), "");
    EXPECT_EQ(stand.NewPhysicalName.ToUtf8(), "");
    EXPECT_EQ(stand.Group.ToUtf8(), "Microscope");
    EXPECT_EQ(stand.Interchanger, 1);
    // The pair is one record.
    EXPECT_EQ(stage.OldLogicName.ToUtf8(), "Old Stage");
    EXPECT_EQ(stage.NewLogicName.ToUtf8(), "New Stage");
    EXPECT_EQ(stage.OldPhysicalName.ToUtf8(), "Old Stage Ctrl");
    EXPECT_EQ(stage.NewPhysicalName.ToUtf8(), "New Stage Ctrl");
}

TEST_F(HardwareManipulationTest, UpdateKeepsTheFirstOfEveryDoubledNameAndSnapshotsTheTree) {
    // The other two carry the same name in different places, one in the driver layer and one below
    // this very device. Both must go while the first stays, so removal works across layers and on
    // the kept device's own child.
    auto* first = Add<CFolder>(tree.logical, L"X");
    Add<CFolder>(tree.drivers, L"X");
    Add<CFolder>(first, L"X");
    UpdateHardwareTree(SaveRepository());
    EXPECT_EQ(Named(L"X"), std::vector<CDevice*>{first});

    // The snapshot folder's full name is not fixed, so it is searched by its beginning. One update
    // must leave exactly one such folder.
    const std::filesystem::path logs(CAppEnvironment::GetInstance().GetLogFolder().ToUtf8());
    std::vector<std::filesystem::path> snapshots;
    for (const auto& entry : std::filesystem::directory_iterator(logs))
        if (entry.path().filename().string().starts_with("HWTUpdate"))
            snapshots.push_back(entry.path() / "machine.kzf");
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_regular_file(snapshots[0]));
    // The update also leaves an analysis report behind under its standard name.
    EXPECT_EQ(std::filesystem::path(GetAnalyseFileName().ToUtf8()).filename(), "Analyse.xml");
    EXPECT_TRUE(std::filesystem::is_regular_file(logs / "HWM.log"));
}

TEST_F(HardwareManipulationTest, FilterUpdateAddsTheMissingRepositoryFiltersNotActivated) {
    // These filters are activated in the repository, so the mark checked further down is set by
    // the update and not copied.
    for (const wchar_t* name : {L"BP 500", L"LP 590", L"SP 680"})
        AddFilter(repositoryContainer, repository.filters, name);
    const CString path = SaveRepository();
    {
        // The scope ends this manipulation before the tree is changed by hand, so the second
        // update starts with an object of its own.
        CHardwareManipulation manipulation;
        manipulation.SetRepository(path);
        manipulation.FilterUpdate();
    }
    EXPECT_EQ(ChildNames(tree.filters), (std::vector<CString>{L"BP 500", L"LP 590", L"SP 680"}));
    for (const CString& name : ChildNames(tree.filters))
        EXPECT_FALSE(GetDeviceTreeContainer()->IsActivated(Named(name)[0])) << name.ToUtf8();

    // A filter the tree has by name stays the only one of that name; a foreign child goes.
    GetDeviceTreeContainer()->RemoveDevice(Named(L"LP 590")[0]);
    Add<CShutter>(tree.filters, L"Stray");
    CHardwareManipulation manipulation;
    manipulation.SetRepository(path);
    manipulation.FilterUpdate();
    // The two filters that were kept hold their places, and LP 590 is appended at the end as a new
    // one. The shutter is gone, since it is no filter.
    EXPECT_EQ(ChildNames(tree.filters), (std::vector<CString>{L"BP 500", L"SP 680", L"LP 590"}));
    // The folder was activated when the fixture built it; the update leaves it not activated.
    EXPECT_FALSE(GetDeviceTreeContainer()->IsActivated(tree.filters));
}

TEST_F(HardwareManipulationTest, ObjectiveUpdateComparesOrderNumbersOrNamesWhenTheNumberIsZero) {
    CDeviceTreeContainer& program = *GetDeviceTreeContainer();
    // MINE and the repository's OTHER differ in type but share number 123, so they count as the
    // same objective and OTHER is not added. NAMED has number 0 on both sides, so its name
    // decides.
    const CString byNumber = AddObjective(program, tree.objectives, L"MINE", 123)->GetName();
    const CString byName = AddObjective(program, tree.objectives, L"NAMED", 0)->GetName();
    Add<CShutter>(tree.objectives, L"Not an objective");
    AddObjective(repositoryContainer, repository.objectives, L"OTHER", 123);
    AddObjective(repositoryContainer, repository.objectives, L"NAMED", 0);
    // Number 456 is unknown to the tree, and NEWER with number 0 has no namesake there, so these
    // two are added.
    const CString newOne = AddObjective(repositoryContainer, repository.objectives, L"NEW", 456)->GetName();
    const CString newer = AddObjective(repositoryContainer, repository.objectives, L"NEWER", 0)->GetName();

    CHardwareManipulation manipulation;
    manipulation.SetRepository(SaveRepository());
    manipulation.ObjectiveUpdate();
    // The existing objectives keep their places at the front, the new ones follow in repository
    // order, and the shutter has been removed.
    EXPECT_EQ(ChildNames(tree.objectives), (std::vector<CString>{byNumber, byName, newOne, newer}));
}

TEST_F(HardwareManipulationTest, KnownObjectivesGetTheirCorrectedNumbersRowByRow) {
    CDeviceTreeContainer& program = *GetDeviceTreeContainer();
    auto* first = AddObjective(program, tree.objectives, L"VK PLAN", 4100101);
    first->SetMagnification(10);
    first->SetNumericalAperture(0.3);
    auto* second = AddObjective(program, tree.objectives, L"VK PLAN", 4100201);
    second->SetMagnification(20);
    second->SetNumericalAperture(0.5);
    // Has the same type as the other two but a number that no row corrects, so it must stay as it
    // is.
    auto* unknown = AddObjective(program, tree.objectives, L"VK PLAN", 4100301);
    CHardwareManipulation manipulation;
    // The fixture's repository holds no objectives in this test, so the corrected numbers cannot
    // come from there.
    ASSERT_TRUE(manipulation.LoadRepository(SaveRepository()));
    ASSERT_TRUE(manipulation.CorrectObjectiveOrderNumbers(tree.objectives)) << first->GetName().ToUtf8();
    EXPECT_EQ(first->GetOrderNumber(), 4100111);
    // The second row takes the first row's old number; the first row does not run again on it.
    EXPECT_EQ(second->GetOrderNumber(), 4100101);
    EXPECT_EQ(unknown->GetOrderNumber(), 4100301);
    EXPECT_EQ(first->GetDescription(), L"VK PLAN 10x/0.30 DRY, flat field");
}

TEST_F(HardwareManipulationTest, StainsUpdateAndNoRepositoryLeaveWhatTheStepNeedsAlone) {
    Add<CStain>(repositoryContainer, repository.stains, L"FITC");
    const CString path = SaveRepository();
    {
        CHardwareManipulation manipulation;
        // Without a repository the step does nothing and raises no error.
        manipulation.StainsUpdate();
        EXPECT_TRUE(ChildNames(tree.stains).empty());
    }
    CHardwareManipulation manipulation;
    manipulation.SetRepository(path);
    manipulation.StainsUpdate();
    EXPECT_EQ(ChildNames(tree.stains), std::vector<CString>{L"FITC"});
}

TEST_F(HardwareManipulationTest, ActivateLogicalLayerByTheFirstChildOrTheLayerFolder) {
    CDeviceTreeContainer& program = *GetDeviceTreeContainer();
    CHardwareManipulation manipulation;
    // The fixture's first child is the layer itself: nothing changes.
    program.SetActivated(tree.logical, false);
    EXPECT_TRUE(manipulation.ActivateLogicalLayer());
    EXPECT_FALSE(program.IsActivated(tree.logical));

    // This second name is accepted as well when the first child bears it, again without changing
    // the mark.
    tree.logical->SetName(L"Logical Device Layer");
    EXPECT_TRUE(manipulation.ActivateLogicalLayer());
    EXPECT_FALSE(program.IsActivated(tree.logical));

    // Behind another first child, the layer is found and activated.
    program.RemoveDevice(tree.drivers);
    auto* other = Add<CFolder>(tree.root, L"Other");
    program.RemoveDevice(tree.logical);
    auto* layer = Add<CFolder>(tree.root, kLHR, false);
    ASSERT_EQ(ChildNames(tree.root).front(), L"Other");
    EXPECT_TRUE(manipulation.ActivateLogicalLayer());
    EXPECT_TRUE(program.IsActivated(layer));
    // With neither a fitting first child nor a layer folder left, the answer is false.
    program.RemoveDevice(layer);
    EXPECT_FALSE(manipulation.ActivateLogicalLayer());
    (void)other;
}

} // namespace
