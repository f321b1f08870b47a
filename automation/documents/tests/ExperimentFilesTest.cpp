/*
 * Drives the saving, opening, exporting and moving of experiments with real files in the test's
 * folder, and checks both what the caller is told and what lies on disk. A typical test fills an
 * experiment with AddImage, saves it through SaveAs, damages, removes or renames files and opens
 * the container again. Content takes copies before CloseModel so that they can be compared with
 * the reopened images. Refusals are compared as whole texts, from ErrorText for direct calls and
 * from Outcome for macro calls. Many cases rest on plane files being named after container, image
 * and plane, as in run_Second_z01.tif.
 */
#include "automation/core/ModelImagesFace.h"
#include "automation/documents/MadeFolders.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/documents/ModelExperiments.h"
#include "automation/documents/tests/DocumentsTestSupport.h"
#include "foundation/LErrorCodes.h"
#include "foundation/LMessageManager.h"
#include "imagemodel/NDDegreeOfFreedom.h"
#include "imagemodel/NDImageCollection.h"
#include "imagemodel/NDImageDescription.h"
#include "imagemodel/files/IOImageFileAdapter.h"
#include "jobs/LastRecent.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"
#include "roi/core/OpenDocumentFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using documents_testing::DispatchOf;
using documents_testing::DocumentsTest;
using documents_testing::SDimension;
using platform::com::testing::CallByName;
using platform::com::testing::Outcome;

// A file that cannot be opened reads as an empty string, so comparisons of contents need their own
// check that the files exist.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Returns the text of the error the operation throws, or an empty text when it throws none, so one
// comparison covers both refusal and success. Exceptions of other types pass through and fail the
// test.
std::wstring ErrorText(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const CLErrorPtr& error) {
        return error->GetText().Str();
    }
    return {};
}

class ExperimentFilesTest : public DocumentsTest {
protected:
    // The experiment format of the "tif" adapter: one file per plane beside the container.
    static SFileFormat ContainerFormat(CModelExperiment& experiment) {
        // The format is picked by its extension from those the experiment offers. When none fits,
        // the failure is recorded and an empty format returned, so the test goes on but cannot
        // pass.
        CFileFormatArray formats;
        experiment.GetFileFilter(formats);
        for (const SFileFormat& format : formats)
            if (format.extension == CString(L"xvk"))
                return format;
        ADD_FAILURE() << "no experiment format";
        return {};
    }

    // An experiment holding two images with their own samples.
    CModelExperiment& FilledExperiment() {
        // The two images differ in size, depth and samples, so a mix-up shows when contents are
        // compared. First has one plane and so one plane file, Second has three, numbered z00 to
        // z02. The 192 samples of Second count down from 255 to 64, each value once.
        CModelExperiment& experiment = AddExperiment();
        AddImage(experiment, L"First", {{NDKind::X, 32}, {NDKind::Y, 16}});
        AddImage(experiment, L"Second", {{NDKind::X, 8}, {NDKind::Y, 8}, {NDKind::Z, 3}}, 1,
                 [](uint64_t i) { return BYTE(255 - i % 200); });
        return experiment;
    }

    // Saves the way a macro does. createSubDir is a plain number here because the value matters:
    // VARIANT_TRUE makes a folder named after the experiment, while 1 and 0 do not.
    static Outcome SaveAs(CModelExperiment& experiment, const std::filesystem::path& path,
                          const CString& format, LONG createSubDir) {
        return CallByName(
            DispatchOf(&experiment).Get(), u"SaveAs", DISPATCH_METHOD,
            {COleVariant(path.wstring().c_str()), COleVariant(format), COleVariant(createSubDir)});
    }

    // What must survive a save and an opening. The defaulted comparison looks at all three
    // members, so a difference in name, comment or a single sample makes two images unequal.
    struct SContent {
        CString name;
        CString comment;
        std::vector<BYTE> samples;
        bool operator==(const SContent&) const = default;
    };
    // Copies everything out of the experiment, so the result stays usable after the model is
    // closed. It reads the top level only and takes each element for an image, so it does not fit
    // an experiment that holds inner collections.
    static std::vector<SContent> Content(CModelExperiment& experiment) {
        std::vector<SContent> content;
        CNDImageCollection& images = *experiment.GetImageCollection();
        for (int32_t i = 0; i < images.GetCount(); ++i)
            content.push_back({images.GetAt(i)->GetName(), images.GetAt(i)->GetComment(),
                               Samples(*images.GetAt(i)->AsMultiDimImage())});
        return content;
    }
    // The base class must be named, because DocumentsTest has a Root of its own that returns the
    // application object and hides this one.
    std::filesystem::path Folder() const { return RealVessamoServiceTest::Root(); }
};

TEST_F(ExperimentFilesTest, SaveAsIntoASubfolderWritesAFileThatOpensWithTheSameImagesAndFormat) {
    CModelExperiment& experiment = FilledExperiment();
    const SFileFormat format = ContainerFormat(experiment);
    // The name asked for is exp/run.xvk; with the subfolder it becomes exp/run/run.xvk, and the
    // experiment's path name and the recent list must carry that longer path.
    const std::filesystem::path written = Folder() / "exp" / "run" / "run.xvk";
    const std::filesystem::path current = std::filesystem::current_path();
    ASSERT_EQ(SaveAs(experiment, Folder() / "exp" / "run.xvk", format.typeName, VARIANT_TRUE).hr, S_OK);
    EXPECT_TRUE(std::filesystem::is_regular_file(written));
    EXPECT_EQ(experiment.GetPathName(), CString(written.wstring()));
    EXPECT_FALSE(experiment.IsModified());
    EXPECT_EQ(Root().GetRecentList()->GetMostRecent(), CString(written.wstring()));
    // Saving must not leave the process in another working directory, on which relative paths
    // elsewhere depend.
    EXPECT_EQ(std::filesystem::current_path(), current);

    // Taken before the model is closed, since the images go with it. The reopened experiment is
    // then the only one and has index 0.
    const std::vector<SContent> saved = Content(experiment);
    experiment.CloseModel();
    ASSERT_EQ(CallByName(ExperimentsDispatch().Get(), u"Open", DISPATCH_METHOD,
                         {COleVariant(written.wstring().c_str())})
                  .hr,
              S_OK);
    CModelExperiment& opened = *Experiments().GetExperiment(0);
    EXPECT_EQ(Content(opened), saved);
    EXPECT_EQ(opened.GetFileFormat(), format);
    EXPECT_FALSE(opened.IsModified());
}

// The counter follows the highest number among the scan names, not the number of images. Three
// images are saved here; counting them would give 4, which Series004 already uses, while the
// highest number gives 5.
TEST_F(ExperimentFilesTest, AnOpenedExperimentNumbersItsNextScanAfterItsHighestScanNumber) {
    CModelExperiment& experiment = AddExperiment();
    // Image001 and Image003 were deleted before the save; the tile of another name counts for nothing.
    for (const wchar_t* name : {L"Image002", L"Series004", L"Tile_99"})
        AddImage(experiment, name, {{NDKind::X, 4}, {NDKind::Y, 4}});
    const std::filesystem::path written = Folder() / "scans.xvk";
    ASSERT_EQ(SaveAs(experiment, written, ContainerFormat(experiment).typeName, 0).hr, S_OK);
    experiment.CloseModel();
    ASSERT_EQ(CallByName(ExperimentsDispatch().Get(), u"Open", DISPATCH_METHOD,
                         {COleVariant(written.wstring().c_str())})
                  .hr,
              S_OK);
    EXPECT_EQ(Experiments().GetExperiment(0)->GetImageCounter(), 5);
}

TEST_F(ExperimentFilesTest, TheDescriptionGivenWithTheNameIsSavedAndOpensAgain) {
    CModelExperiment& experiment = FilledExperiment();
    const SFileFormat format = ContainerFormat(experiment);
    // The description holds a degree sign, so the test also shows that text outside ASCII comes
    // through the file unchanged.
    static_cast<CMirellExperiment&>(experiment).SetNameAndDescription(L"run", L"dish 3, 37 \u00b0C");
    EXPECT_EQ(experiment.GetName(), CString(L"run"));
    EXPECT_EQ(experiment.GetDescription(), CString(L"dish 3, 37 \u00b0C"));
    const std::filesystem::path written = Folder() / "run.xvk";
    ASSERT_EQ(SaveAs(experiment, written, format.typeName, 1).hr, S_OK);
    experiment.CloseModel();

    ASSERT_EQ(CallByName(ExperimentsDispatch().Get(), u"Open", DISPATCH_METHOD,
                         {COleVariant(written.wstring().c_str())})
                  .hr,
              S_OK);
    CModelExperiment& opened = *Experiments().GetExperiment(0);
    // The description is there right after opening, and having been read from the file it does not
    // count as a change.
    EXPECT_EQ(opened.GetDescription(), CString(L"dish 3, 37 \u00b0C"));
    EXPECT_FALSE(opened.IsModified());
}

TEST_F(ExperimentFilesTest, SaveAsWithoutTrueWritesBesideTheNameAndAnUnknownFormatCreatesNothing) {
    CModelExperiment& experiment = FilledExperiment();
    const SFileFormat format = ContainerFormat(experiment);
    // A createSubDir of 1 is not VARIANT_TRUE, which is -1: the file goes to exp/run.xvk and no
    // folder exp/run appears.
    ASSERT_EQ(SaveAs(experiment, Folder() / "exp" / "run.xvk", format.typeName, 1).hr, S_OK);
    EXPECT_TRUE(std::filesystem::is_regular_file(Folder() / "exp" / "run.xvk"));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "exp" / "run"));

    // The folder other does not exist yet and VARIANT_TRUE asks for one more below it. Neither may
    // be there afterwards, so the format has to be looked up before any folder is made.
    Outcome unknown = SaveAs(experiment, Folder() / "other" / "run.xvk", L"No such format", VARIANT_TRUE);
    EXPECT_EQ(unknown.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(unknown.description, L"File-format for single images not supported!");
    EXPECT_FALSE(std::filesystem::exists(Folder() / "other"));
}

TEST_F(ExperimentFilesTest, AnUnmodifiedSaveWritesNothingAndAnEmptyExperimentCannotBeSaved) {
    CModelExperiment& experiment = FilledExperiment();
    const SFileFormat format = ContainerFormat(experiment);
    const std::filesystem::path file = Folder() / "run.xvk";
    ASSERT_EQ(SaveAs(experiment, file, format.typeName, 0).hr, S_OK);
    // The file is removed so that a write would be noticed: if the unmodified save did anything,
    // the file would be back. The direct call says so with false, the automation call with
    // S_FALSE, which is a success code and not an error.
    std::filesystem::remove(file);
    EXPECT_FALSE(experiment.Save());
    EXPECT_EQ(CallByName(DispatchOf(&experiment).Get(), u"Save", DISPATCH_METHOD, {}).hr, S_FALSE);
    EXPECT_FALSE(std::filesystem::exists(file));

    // The counterpart: once marked as modified, the same call writes the file again.
    experiment.MarkAllModified(true);
    EXPECT_TRUE(experiment.Save());
    EXPECT_TRUE(std::filesystem::exists(file));

    CModelExperiment& empty = AddExperiment();
    Outcome refused = CallByName(DispatchOf(&empty).Get(), u"Save", DISPATCH_METHOD, {});
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    // The refusal, then why.
    EXPECT_EQ(refused.description, ErrorText([] {
                                       // The first sentence is fetched by raising the same error
                                       // code here, so the test holds whatever the message table
                                       // says for it. Only the second sentence, the reason, is
                                       // spelled out.
                                       throw CLErrorPtr(CLMessageManager::GetInstance()->AddErrorGeneral(
                                           E_DOC_SAVEEMPTYDOC, L"t", 1));
                                   }) + L" The experiment holds no image: there is nothing to save.");
}

TEST_F(ExperimentFilesTest, AFailedSaveAsReachesTheCallerKeepsTheModifiedMarkAndIsNotRecent) {
    CModelExperiment& experiment = FilledExperiment();
    const SFileFormat format = ContainerFormat(experiment);
    // A file where the folder should be: nothing can be written below it.
    std::ofstream(Folder() / "blocked").put('x');
    const CString path((Folder() / "blocked" / "run.xvk").wstring());
    // The same failure is reached twice, directly and by macro. After each the experiment must
    // still be marked as modified, or a later Save would take it for written and do nothing; the
    // recent list must not offer a path that holds no file.
    EXPECT_NE(ErrorText([&] { experiment.SaveAs(path, format); }), L"");
    EXPECT_TRUE(experiment.IsModified());
    EXPECT_FALSE(Root().GetRecentList()->Contains(path));
    EXPECT_EQ(SaveAs(experiment, Folder() / "blocked" / "run.xvk", format.typeName, 0).hr, DISP_E_EXCEPTION);
    EXPECT_TRUE(experiment.IsModified());
}

// The folders made for a save that failed go again, up to the first that holds anything; those that
// were there before stay.
TEST_F(ExperimentFilesTest, TheFoldersMadeForASaveAreTakenAwayWhileTheyAreEmpty) {
    namespace fs = std::filesystem;
    const fs::path had = Folder() / "had";
    fs::create_directories(had);
    // With nothing left behind, both made folders go. A file in new/run keeps that folder and
    // therefore new as well. A file in new keeps only new, and the empty run below it still goes.
    const struct {
        const char* fileLeft; // in the folder the person had; none: the made folders stay empty
        std::vector<std::string> remaining;
    } cases[] = {
        {nullptr, {}},
        {"new/run/a.tif", {"new", "new/run"}},
        {"new/b.txt", {"new"}},
    };
    for (const auto& c : cases) {
        CMadeFolders made;
        ASSERT_TRUE(made.Make(had / "new" / "run"));
        if (c.fileLeft)
            std::ofstream(had / c.fileLeft) << "x";
        made.RemoveWhileEmpty();
        std::vector<std::string> remaining;
        // Only folders below had are collected, as paths relative to it. A directory iterator
        // promises no order, hence the sort before the comparison.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(had))
            if (entry.is_directory())
                remaining.push_back(entry.path().lexically_relative(had).string());
        std::sort(remaining.begin(), remaining.end());
        EXPECT_EQ(remaining, c.remaining) << (c.fileLeft ? c.fileLeft : "none");
        EXPECT_TRUE(fs::is_directory(had));
        // Clears what the case left, so that the next one again finds nothing below had and makes
        // both folders itself.
        fs::remove_all(had / "new");
    }
    // A folder that was there is never among those made; one made by a later call goes first.
    CMadeFolders stepwise;
    // The folder had exists already, so this call succeeds without recording anything. The two
    // later calls each make one folder, and new/run has to be removed before new, which is not
    // empty until then.
    ASSERT_TRUE(stepwise.Make(had));
    ASSERT_TRUE(stepwise.Make(had / "new"));
    ASSERT_TRUE(stepwise.Make(had / "new" / "run"));
    stepwise.RemoveWhileEmpty();
    EXPECT_FALSE(fs::exists(had / "new"));
    EXPECT_TRUE(fs::is_directory(had));
}

// A macro's Save As that fails (a name too long for the files beside the experiment's) takes away the
// folders it made, with the experiment's own folder or without it.
TEST_F(ExperimentFilesTest, AFailedSaveAsTakesAwayTheFoldersItMade) {
    CModelExperiment& experiment = FilledExperiment();
    const SFileFormat format = ContainerFormat(experiment);
    // The name of the container, 250 letters and ".xvk", is 254 characters long and fits the usual
    // limit of 255 for a file name. A plane file adds "_First.tif" to the 250 and needs 260, so
    // the save fails only after folders have been made.
    const std::wstring longName(250, L'n');
    for (const LONG createSubDir : {LONG(VARIANT_TRUE), LONG(0)}) {
        const std::filesystem::path made = Folder() / "new";
        EXPECT_EQ(SaveAs(experiment, made / (longName + L".xvk"), format.typeName, createSubDir).hr,
                  DISP_E_EXCEPTION)
            << createSubDir;
        // Neither round may leave the folder new. As the second round starts without it too, it
        // tests the same thing for the path without a subfolder.
        EXPECT_FALSE(std::filesystem::exists(made)) << createSubDir;
        EXPECT_TRUE(experiment.IsModified());
    }
}

// Another experiment saved, by the menu's command or by a macro, over the file of an open one would
// replace its plane files under it: refused, and the open experiment's folder stays as it was. Its own
// file it saves over.
TEST_F(ExperimentFilesTest, SaveAsOverTheFileOfAnotherOpenExperimentIsRefusedAndItsOwnIsNot) {
    CModelExperiment& first = FilledExperiment();
    const SFileFormat format = ContainerFormat(first);
    const std::filesystem::path file = Folder() / "run" / "run.xvk";
    ASSERT_EQ(SaveAs(first, file, format.typeName, 0).hr, S_OK);
    // Every file of the folder with its bytes, so that an added, a missing and a changed file all
    // show as a difference.
    std::map<std::filesystem::path, std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        before[entry.path()] = ReadBytes(entry.path());
    // Makes sure there is something to compare: two equal empty maps would prove nothing.
    ASSERT_GT(before.size(), 2u);

    CModelExperiment& second = AddExperiment();
    // The second experiment's image is also called First, so its plane file would get the name
    // run_First.tif, which the open experiment uses. Its samples are all 7, so an overwritten file
    // could not look like the old one.
    AddImage(second, L"First", {{NDKind::X, 4}, {NDKind::Y, 4}}, 1, [](uint64_t) { return BYTE(7); });
    const std::wstring refusal = L"The file \"" + file.wstring() +
                                 L"\" is open in another document: replacing it would destroy that "
                                 L"document's data. Close it first or choose another name.";
    EXPECT_EQ(ErrorText([&] { second.SaveAs(CString(file.wstring()), format); }), refusal);
    const Outcome byMacro = SaveAs(second, file, format.typeName, 0);
    EXPECT_EQ(byMacro.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(byMacro.description, refusal);
    std::map<std::filesystem::path, std::string> after;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
        after[entry.path()] = ReadBytes(entry.path());
    // The maps are compared inside EXPECT_TRUE, which keeps the bytes of whole files out of the
    // failure message.
    EXPECT_TRUE(after == before) << "the open experiment's files changed";
    // The refused experiment keeps its modified mark and has not taken over the path it was
    // denied.
    EXPECT_TRUE(second.IsModified());
    EXPECT_TRUE(second.GetPathName() != CString(file.wstring()));

    // An experiment's own file does not count as held by another document, so saving over it
    // raises no error.
    EXPECT_EQ(ErrorText([&] { first.SaveAs(CString(file.wstring()), format); }), L"");
}

// A single image file saved or exported over a plane file of an open experiment, by the menu's commands
// or by a macro, from another experiment or from its own, or a file written below the documents, is
// refused naming the file and the experiment; so is another experiment saved beside it whose plane files
// would take names of its own. One saved beside it whose files take other names, even names that start
// as its own, leaves its files alone.
TEST_F(ExperimentFilesTest, NoSaveOrExportWritesOverThePlaneFilesOfAnOpenExperiment) {
    platform::testing::EnsureGuiApplication();
    CModelExperiment& first = FilledExperiment();
    const std::filesystem::path folder = Folder() / "run", file = folder / "run.xvk";
    ASSERT_EQ(SaveAs(first, file, ContainerFormat(first).typeName, 0).hr, S_OK);
    const auto content = [&folder] {
        std::map<std::filesystem::path, std::string> bytes;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            bytes[entry.path()] = ReadBytes(entry.path());
        return bytes;
    };
    // The middle plane of the image Second in the container run. It is a file that belongs to the
    // open experiment without being the document's own path, which is what the check has to
    // recognise.
    const std::filesystem::path plane = folder / "run_Second_z01.tif";
    ASSERT_TRUE(std::filesystem::exists(plane));

    CModelExperiment& second = AddExperiment();
    // The image is named z01 on purpose: in a container run_Second.xvk its plane file would be
    // run_Second_z01.tif, the very name of the plane above. In run_First.xvk it becomes
    // run_First_z01.tif, which is free because First has only run_First.tif.
    CNDMultiDimImage& image =
        AddImage(second, L"z01", {{NDKind::X, 4}, {NDKind::Y, 4}}, 1, [](uint64_t) { return BYTE(7); });
    SFileFormat single;
    CFileFormatArray formats;
    second.GetFileFilter(formats);
    for (const SFileFormat& format : formats)
        if (format.extension == CString(L"tif"))
            single = format;
    ASSERT_FALSE(single.typeName.IsEmpty());
    // The wording for a plane file, which names both the file and the document it belongs to. The
    // container itself is refused with another sentence, spelled out in its case below.
    const auto belongs = [&file](const std::filesystem::path& held) {
        return L"The file \"" + held.wstring() + L"\" belongs to the open document \"" + file.wstring() +
               L"\": replacing it would destroy that document's data. Close it first or choose another name.";
    };
    const CString planePath(plane.wstring()), container = ContainerFormat(second).typeName;
    // The description of the outcome is empty when the save succeeds, so it can be compared with
    // an empty refusal just as ErrorText can.
    const auto byMacro = [&second](const std::filesystem::path& path, const CString& format) {
        return SaveAs(second, path, format, 0).description;
    };
    // A file written below the documents, as a region file is.
    const auto fileBelow = [](const std::filesystem::path& path) {
        // Asks the installed check as the layers below the documents do. Without an installed
        // check the text is "no check", which fails even the cases that expect no refusal.
        const COpenDocumentFiles* open = COpenDocumentFiles::Get();
        return open ? ErrorText([&] { open->RefuseReplacing(CString(path.wstring())); }) : L"no check";
    };
    // One way of writing a file, with the text it must be refused with; an empty text means that
    // the write must go through.
    struct SCase {
        const char* name;
        std::function<std::wstring()> run;
        std::wstring refusal;
    };
    const SCase cases[] = {
        {"single file by the menu", [&] { return ErrorText([&] { second.SaveAs(planePath, single); }); },
         belongs(plane)},
        {"single file by a macro", [&] { return byMacro(plane, single.typeName); }, belongs(plane)},
        {"export of another", [&] { return ErrorText([&] { second.ExportImage(&image, planePath, 0); }); },
         belongs(plane)},
        {"export of its own",
         [&] {
             // First is exported over a plane file of Second, both in the same experiment. That
             // the file belongs to the exporting experiment itself does not make the export
             // allowed.
             CNDAImage* own = first.GetImageCollection()->GetAt(0);
             return ErrorText([&] { first.ExportImage(own, planePath, 0); });
         },
         belongs(plane)},
        {"container taking its names", [&] { return byMacro(folder / "run_Second.xvk", container); },
         belongs(plane)},
        {"container of names beside its own", [&] { return byMacro(folder / "run_First.xvk", container); },
         L""},
        {"container of its own name", [&] { return byMacro(folder / "other.xvk", container); }, L""},
        {"file below over a plane", [&] { return fileBelow(plane); }, belongs(plane)},
        {"file below over the listing", [&] { return fileBelow(folder / "sub" / ".." / "run.xvk"); },
         L"The file \"" + file.wstring() +
             L"\" is open in another document: replacing it would destroy that document's data. Close it "
             L"first or choose another name."},
        {"file below beside", [&] { return fileBelow(folder / "run_Second_z01.roi"); }, L""},
    };
    // The folder is read again before each case, because the permitted saves add files to it.
    for (const SCase& item : cases) {
        const auto before = content();
        EXPECT_EQ(item.run(), item.refusal) << item.name;
        auto after = content();
        // A permitted case may add files of its own, so names that were not there before are
        // dropped from the comparison. In a refused case they stay in and make it fail, since a
        // refusal must write nothing at all.
        if (item.refusal.empty())
            std::erase_if(after, [&](const auto& entry) { return before.count(entry.first) == 0; });
        EXPECT_TRUE(after == before) << item.name << ": the open experiment's files changed";
    }
    EXPECT_EQ(first.GetPathName(), CString(file.wstring()));
}

TEST_F(ExperimentFilesTest, EveryImageExportsAsAVolumeAndOneWithSeveralPlanesInTimeOrDepthAlsoAsAMovie) {
    CModelExperiment& experiment = AddExperiment();
    // The collection is handed to the experiment with Add, so the test does not delete it. It
    // stands for an element that is no image and cannot be exported.
    auto* series = new CNDImageCollection;
    series->SetNameAndComment(L"Series", L"");
    experiment.GetImageCollection()->Add(series);
    constexpr DWORD kBoth = CModelExperiment::kExportTiff | CModelExperiment::kExportAvi;
    struct SCase {
        const char* name;
        CNDAImage* element;
        bool any;
        DWORD flags;
    };
    // The table fills the experiment as it is built, one image per row. A movie needs more than
    // one plane in depth or time: two in z or three in t give both flags, one in z or three colour
    // planes only the TIFF flag.
    const SCase cases[] = {
        {"x-y", &AddImage(experiment, L"Plane", {{NDKind::X, 4}, {NDKind::Y, 4}}), true,
         CModelExperiment::kExportTiff},
        {"x-y-z", &AddImage(experiment, L"Stack", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 2}}), true,
         kBoth},
        {"x-y-t", &AddImage(experiment, L"Series", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::T, 3}}), true,
         kBoth},
        {"one plane in z", &AddImage(experiment, L"Thin", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Z, 1}}),
         true, CModelExperiment::kExportTiff},
        {"colour planes",
         &AddImage(experiment, L"Colour", {{NDKind::X, 4}, {NDKind::Y, 4}, {NDKind::Channel, 3}}), true,
         CModelExperiment::kExportTiff},
        {"collection", series, false, 0},
        {"none", nullptr, false, 0},
    };
    for (const SCase& item : cases) {
        // Starts with bits set so that a call which leaves the flags alone is noticed, above all
        // in the last two rows, where 0 is expected.
        DWORD flags = 0xff;
        EXPECT_EQ(CModelExperiment::GetExportFormats(item.element, flags), item.any) << item.name;
        EXPECT_EQ(flags, item.flags) << item.name;
    }
}

TEST_F(ExperimentFilesTest, ExportWritesTiffAndMoviesAndNothingForOtherNamesOrNoImage) {
    // A movie's frames are drawn with their coordinates.
    platform::testing::EnsureGuiApplication();
    platform::testing::MessageBoxRecorder boxes;
    CModelExperiment& experiment = AddExperiment();
    CNDMultiDimImage& image = AddImage(
        experiment, L"Stack", {{NDKind::X, 16}, {NDKind::Y, 16}, {NDKind::Channel, 1}, {NDKind::Z, 2}});
    auto* series = new CNDImageCollection;
    series->SetNameAndComment(L"Series", L"");
    experiment.GetImageCollection()->Add(series);
    struct SCase {
        const char* name;
        CNDAImage* element;
        bool written;
    };
    // The extension decides the kind of file, and stack.TIF shows that its case does not matter.
    // The PNG name fails for its extension, the last two rows for their element although the name
    // is a good one.
    const SCase cases[] = {{"stack.TIF", &image, true},
                           {"movie.avi", &image, true},
                           {"picture.png", &image, false},
                           {"series.tif", series, false},
                           {"none.tif", nullptr, false}};
    for (const SCase& item : cases) {
        const std::filesystem::path path = Folder() / item.name;
        EXPECT_EQ(experiment.ExportImage(item.element, CString(path.wstring()), 5), item.written)
            << item.name;
        // The return value and the disk must agree: a refused export leaves no file behind.
        EXPECT_EQ(std::filesystem::exists(path), item.written) << item.name;
    }
}

// A TIFF whose pages each declare width x length grey samples of a byte, in one strip of a byte: what a
// reader of its description finds, without the samples.
void WriteDeclaringTiff(const std::filesystem::path& file, uint32_t width, uint32_t length, uint32_t pages) {
    // The 12 bytes at the front are the little-endian mark, the number 42 of the TIFF format, the
    // offset 12 of the first directory and four zero bytes. The single strip byte every page
    // points to is the one at offset 8, within those zeros.
    std::vector<BYTE> bytes{'I', 'I', 42, 0, 12, 0, 0, 0, 0, 0, 0, 0};
    // Appends the lowest count bytes of the value, least significant first, as the "II" mark
    // promises.
    const auto put = [&bytes](uint32_t value, size_t count) {
        for (size_t i = 0; i < count; ++i)
            bytes.push_back(BYTE(value >> (8 * i)));
    };
    // Tag, field type and value of each entry, in rising order of the tags as TIFF requires. Type
    // 3 is a 16-bit and type 4 a 32-bit number. Width and length are free, while tag 279 gives the
    // strip a length of 1, so the file stays small whatever size it declares.
    const std::vector<std::tuple<uint16_t, uint16_t, uint32_t>> entries = {
        {256, 4, width}, {257, 4, length}, {258, 3, 8},      {259, 3, 1}, {262, 3, 1},
        {273, 4, 8},     {277, 3, 1},      {278, 4, length}, {279, 4, 1}};
    for (uint32_t page = 0; page < pages; ++page) {
        put(uint32_t(entries.size()), 2);
        for (const auto& [tag, type, value] : entries) {
            put(tag, 2);
            put(type, 2);
            put(1, 4);
            put(value, 4);
        }
        // Offset of the next directory, which begins right after these 4 bytes, or 0 after the
        // last page. A directory takes 2 + 9 * 12 + 4 = 114 bytes: the first starts at 12, and
        // when its link is written the size is 122, giving 126 for the second.
        put(page + 1 < pages ? uint32_t(bytes.size() + 4) : 0, 4);
    }
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Opens a file the way a macro does, so a refusal comes back as a result code and a description
// instead of an exception.
Outcome Open(IDispatch* experiments, const std::filesystem::path& file) {
    return CallByName(experiments, u"Open", DISPATCH_METHOD, {COleVariant(file.wstring().c_str())});
}

// A file declaring more samples than the store holds for an image is refused with that reason, before
// anything is made for it; the experiments open stay.
TEST_F(ExperimentFilesTest, AFileDeclaringMoreSamplesThanTheStoreHoldsIsRefusedWithThatReason) {
    // An experiment that is already open; the count of 1 after each refusal shows that it stayed
    // and that nothing was added.
    AddExperiment();
    struct Case {
        uint32_t width, length, pages;
        const wchar_t* declared;
    };
    // The first case is 2^32 samples, one more than the limit of 4294967295; the other two are
    // 2^40. Worked out in 32 bits each of the products would be 0 and pass as small, so the sizes
    // also test the width of the arithmetic. The third gets there only through its number of
    // pages.
    for (const Case& c :
         {Case{65536, 65536, 1, L"65536 x 65536"}, Case{1048576, 1048576, 1, L"1048576 x 1048576"},
          Case{16384, 16384, 4096, L"16384 x 16384 x 4096"}}) {
        const std::filesystem::path file = Folder() / "huge.tif";
        WriteDeclaringTiff(file, c.width, c.length, c.pages);
        const Outcome refused = Open(ExperimentsDispatch().Get(), file);
        EXPECT_EQ(refused.hr, DISP_E_EXCEPTION) << c.declared;
        EXPECT_EQ(refused.description,
                  L"The file '" + file.wstring() + L"' cannot be opened: image 1 declares " + c.declared +
                      L" samples, more than the experiment store holds for one image (4294967295 bytes, "
                      L"samples of 1 byte).");
        EXPECT_EQ(Experiments().GetChildCount(), 1);
    }
}

// A saved container with a changed byte in a dimension's kind, as a damaged disk gives it: refused with
// what is wrong, and the program goes on.
TEST_F(ExperimentFilesTest, AContainerWithADimensionOfAnUnknownKindIsRefusedWithWhatIsWrong) {
    CModelExperiment& experiment = FilledExperiment();
    const std::filesystem::path written = Folder() / "run.xvk";
    ASSERT_EQ(SaveAs(experiment, written, ContainerFormat(experiment).typeName, 0).hr, S_OK);
    std::string bytes;
    {
        std::ifstream in(written, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The first image's dimensions: version 2000, two of them, the first of kind "x".
    const size_t at = bytes.find(std::string("\xD0\x07\0\0\x02\0\0\0x\0\0\0", 12));
    ASSERT_NE(at, std::string::npos);
    // The kind is the 4-byte number that starts at offset 8 with "x", which is 0x78. Setting the
    // byte after it to 0xFF makes the number 0x0000FF78, the value the refusal must name.
    bytes[at + 9] = '\xFF';
    // The damaged bytes go into a file of another name, so the open experiment's own container
    // stays as it was saved.
    const std::filesystem::path changed = Folder() / "changed.xvk";
    std::ofstream(changed, std::ios::binary) << bytes;
    const Outcome refused = Open(ExperimentsDispatch().Get(), changed);
    EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(refused.description, L"The file '" + changed.wstring() +
                                       L"' cannot be opened: image 1 has dimension 1 of the unknown kind "
                                       L"0x0000FF78.");
    EXPECT_EQ(Experiments().GetChildCount(), 1);
    // The same object as before, so the failed opening neither closed nor replaced the experiment
    // that was open.
    EXPECT_EQ(Experiments().GetExperiment(0), &experiment);
}

// A plane file lost or damaged costs its image, not the experiment: the other images open, one warning
// names the image left out and its files, and later saves keep it listed and neither delete nor write
// over those files.
TEST_F(ExperimentFilesTest, AnImageWithUnreadablePlanesIsLeftOutWithAWarningAndSavesKeepItAndItsFiles) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Image001", {{NDKind::X, 8}, {NDKind::Y, 4}});
    // Image004 is the one to be damaged. It stands in the middle, so leaving it out must not
    // disturb its neighbours, and it has the highest number, so the scan counter shows whether
    // left-out images are counted.
    AddImage(experiment, L"Image004", {{NDKind::X, 8}, {NDKind::Y, 4}, {NDKind::Z, 3}});
    AddImage(experiment, L"Image002", {{NDKind::X, 8}, {NDKind::Y, 4}, {NDKind::Z, 2}}, 1,
             [](uint64_t i) { return BYTE(i); });
    const std::filesystem::path written = Folder() / "run.xvk";
    ASSERT_EQ(SaveAs(experiment, written, ContainerFormat(experiment).typeName, 0).hr, S_OK);
    const std::vector<SContent> saved = Content(experiment);
    experiment.CloseModel();
    // The three planes of Image004 cover the three states: z00 stays whole, z01 is cut to 100
    // bytes and z02 is gone. One bad plane is enough to leave out the whole image.
    const std::filesystem::path damaged = Folder() / "run_Image004_z01.tif",
                                gone = Folder() / "run_Image004_z02.tif",
                                intact = Folder() / "run_Image004_z00.tif";
    std::filesystem::resize_file(damaged, 100);
    std::filesystem::remove(gone);
    const std::string intactBytes = ReadBytes(intact);

    platform::testing::MessageBoxRecorder boxes;
    ASSERT_EQ(Open(ExperimentsDispatch().Get(), written).hr, S_OK);
    CModelExperiment& opened = *Experiments().GetExperiment(0);
    // The images before and after the damaged one, in their old order.
    EXPECT_EQ(Content(opened), (std::vector<SContent>{saved[0], saved[2]}));
    EXPECT_FALSE(opened.IsModified());
    // From the two images that opened the counter would be 3; the 5 comes from Image004, whose
    // name and files still exist.
    EXPECT_EQ(opened.GetImageCounter(), 5) << "the next scan is not named as the image left out";
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text,
              L"The experiment '" + written.wstring() +
                  L"' is opened without the images that could not be read:\nImage004: " + gone.wstring() +
                  L" is missing; " + damaged.wstring() +
                  L" could not be read.\n\nSaving the experiment keeps them in its file and their files in "
                  L"its folder as they are, so that they open again once their files are repaired.");
    EXPECT_EQ(boxes.Shown()[0].caption, L"Quorvel - Warning");

    // Run after each save: the damaged file keeps its 100 bytes, the missing one is not made anew,
    // and the whole plane z00 keeps its bytes although its image is not loaded.
    const auto filesKept = [&] {
        EXPECT_EQ(std::filesystem::file_size(damaged), 100u);
        EXPECT_FALSE(std::filesystem::exists(gone));
        EXPECT_EQ(ReadBytes(intact), intactBytes);
    };
    // Opening leaves the experiment unmodified, and an unmodified save writes nothing, so the mark
    // is needed to make the save real.
    opened.MarkAllModified(true);
    EXPECT_TRUE(opened.Save());
    filesKept();
    // The image left out keeps its name, and the save keeps it in the file: the report lists it, and
    // opening the file again leaves it out and warns again.
    EXPECT_FALSE(opened.IsImageNameFree(L"Image004"));
    // Image003 was not used, yet the next name follows the highest number, that of the image left
    // out.
    EXPECT_EQ(opened.MakeUniqueImageName(L"Image"), CString(L"Image005"));
    // The text report beside the container counts three images, the two that are open and the one
    // left out.
    const std::string report = ReadBytes(Folder() / "run.txt");
    EXPECT_NE(report.find("Number of Images: 3"), std::string::npos) << report;
    EXPECT_NE(report.find("Series Name:\tImage004"), std::string::npos) << report;
    opened.CloseModel();
    ASSERT_EQ(Open(ExperimentsDispatch().Get(), written).hr, S_OK);
    CModelExperiment& reopened = *Experiments().GetExperiment(0);
    EXPECT_EQ(Content(reopened), (std::vector<SContent>{saved[0], saved[2]}));
    ASSERT_EQ(boxes.Shown().size(), 2u);
    // The second warning equals the first, so the save in between lost neither the image nor the
    // names of its files.
    EXPECT_EQ(boxes.Shown()[1].text, boxes.Shown()[0].text);
    filesKept();

    // An image renamed as the one left out would write over its files: the save is refused.
    reopened.GetImageCollection()->GetAt(1)->SetNameAndComment(L"Image004", L"");
    reopened.MarkAllModified(true);
    // The renamed image has two planes, so its first file would be run_Image004_z00.tif, the one
    // plane of the left-out image that is still whole. Both images bear the name Image004 in the
    // text because of the renaming.
    EXPECT_EQ(
        ErrorText([&] { reopened.Save(); }),
        L"The image 'Image004' is not saved: its plane file 'run_Image004_z00.tif' holds a plane of the "
        L"image 'Image004', which could not be read when the experiment was opened. Rename the image "
        L"and save again.");
    filesKept();
}

// Save As into another folder takes along copies of the left-out images' files that are there, damaged
// ones as they are; the files that are gone cannot be taken along, and one message says which, named as
// the opening's warning names them. A later Save of the copy has nothing to take along and says nothing.
TEST_F(ExperimentFilesTest, SaveAsElsewhereNamesTheLeftOutImagesWhoseFilesAreGoneAndCannotBeTakenAlong) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Image001", {{NDKind::X, 8}, {NDKind::Y, 4}, {NDKind::Z, 2}});
    AddImage(experiment, L"Image002", {{NDKind::X, 8}, {NDKind::Y, 4}});
    AddImage(experiment, L"Image003", {{NDKind::X, 8}, {NDKind::Y, 4}});
    const std::filesystem::path first = Folder() / "a" / "e1.xvk", copy = Folder() / "b" / "e2.xvk";
    ASSERT_EQ(SaveAs(experiment, first, ContainerFormat(experiment).typeName, 0).hr, S_OK);
    experiment.CloseModel();
    // Image001 loses one of its two planes and Image002 is cut short, so both are left out at
    // opening, but only Image001 has a file that cannot be copied.
    const std::filesystem::path gone = Folder() / "a" / "e1_Image001_z00.tif";
    std::filesystem::remove(gone);
    std::filesystem::resize_file(Folder() / "a" / "e1_Image002.tif", 100);

    platform::testing::MessageBoxRecorder boxes;
    ASSERT_EQ(Open(ExperimentsDispatch().Get(), first).hr, S_OK);
    CModelExperiment& opened = *Experiments().GetExperiment(0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    opened.MarkAllModified(true);
    ASSERT_EQ(SaveAs(opened, copy, ContainerFormat(opened).typeName, 0).hr, S_OK);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    // Only Image001 is named: the cut file of Image002 is still there and can be taken along as it
    // is. The missing file appears under its name in the old folder, where the user would have to
    // look for it.
    EXPECT_EQ(boxes.Shown()[1].text,
              L"The experiment '" + copy.wstring() +
                  L"' is saved, but without the files of the images left out at opening that are gone, so "
                  L"they could not be taken along:\nImage001: " +
                  gone.wstring() +
                  L" is missing.\n\nThe copy lists these images; they open in it only once their files are "
                  L"put into its folder under its names.");
    EXPECT_EQ(boxes.Shown()[1].caption, L"Quorvel - Warning");
    // The remaining plane of Image001 is copied under the name of the new container, e2 in place
    // of e1.
    EXPECT_TRUE(std::filesystem::exists(Folder() / "b" / "e2_Image001_z01.tif"));
    EXPECT_EQ(std::filesystem::file_size(Folder() / "b" / "e2_Image002.tif"), 100u) << "copied as it is";

    opened.MarkAllModified(true);
    // A save that does write, as its result shows, yet the number of messages stays at 2: the copy
    // now has its files under its own names and takes nothing from elsewhere.
    EXPECT_TRUE(opened.Save());
    EXPECT_EQ(boxes.Shown().size(), 2u);
}

// A container renamed by hand, whose left-out image's file is gone, saved in place under its new name:
// the message names the image and says that the experiment itself, not a copy, still lists it.
TEST_F(ExperimentFilesTest, ASaveInPlaceThatCannotTakeAlongAGoneFileSaysTheExperimentStillListsIt) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Image001", {{NDKind::X, 8}, {NDKind::Y, 4}});
    AddImage(experiment, L"Image002", {{NDKind::X, 8}, {NDKind::Y, 4}});
    const std::filesystem::path saved = Folder() / "e2.xvk", renamed = Folder() / "renamed.xvk";
    ASSERT_EQ(SaveAs(experiment, saved, ContainerFormat(experiment).typeName, 0).hr, S_OK);
    experiment.CloseModel();
    std::filesystem::rename(saved, renamed);
    // The container is called renamed.xvk by now, but its plane files still carry the name e2 from
    // the save, so this is the file it looks for.
    const std::filesystem::path gone = Folder() / "e2_Image001.tif";
    std::filesystem::remove(gone);

    platform::testing::MessageBoxRecorder boxes;
    ASSERT_EQ(Open(ExperimentsDispatch().Get(), renamed).hr, S_OK);
    CModelExperiment& opened = *Experiments().GetExperiment(0);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    opened.MarkAllModified(true);
    // A plain Save, yet it has to take files along, because those under the old name must get the
    // new one. The file that is gone cannot, which is why a message comes here as well.
    EXPECT_TRUE(opened.Save());
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text,
              L"The experiment '" + renamed.wstring() +
                  L"' is saved, but without the files of the images left out at opening that are gone, so "
                  L"they could not be taken along:\nImage001: " +
                  gone.wstring() +
                  L" is missing.\n\nThe experiment still lists these images; they open in it only once their "
                  L"files are put back into its folder, named as its other plane files are.");
}

// The first image left out for a damaged plane file, saved and then repaired, opens again first, the
// experiment's description with it.
TEST_F(ExperimentFilesTest, AnImageLeftOutAndRepairedAfterASaveOpensAtItsPlace) {
    CModelExperiment& experiment = AddExperiment();
    for (const wchar_t* name : {L"Image001", L"Image002", L"Image003"})
        AddImage(experiment, name, {{NDKind::X, 8}, {NDKind::Y, 4}});
    // Set so that the description is also followed through the save made while an image was left
    // out.
    experiment.SetDescription(L"three scans");
    const std::filesystem::path written = Folder() / "run.xvk";
    ASSERT_EQ(SaveAs(experiment, written, ContainerFormat(experiment).typeName, 0).hr, S_OK);
    const std::vector<SContent> saved = Content(experiment);
    experiment.CloseModel();
    const std::filesystem::path damaged = Folder() / "run_Image001.tif";
    // The whole bytes are kept in memory before the file is cut; writing them back later is the
    // repair.
    const std::string intact = ReadBytes(damaged);
    std::filesystem::resize_file(damaged, 100);

    platform::testing::MessageBoxRecorder boxes;
    ASSERT_EQ(Open(ExperimentsDispatch().Get(), written).hr, S_OK);
    CModelExperiment& opened = *Experiments().GetExperiment(0);
    // Image001 is left out, so what was second and third now stands first and second. The save
    // that follows has to remember that the missing one belongs in front.
    ASSERT_EQ(Content(opened), (std::vector<SContent>{saved[1], saved[2]}));
    opened.MarkAllModified(true);
    EXPECT_TRUE(opened.Save());
    opened.CloseModel();

    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << intact;
    ASSERT_EQ(Open(ExperimentsDispatch().Get(), written).hr, S_OK);
    CModelExperiment& repaired = *Experiments().GetExperiment(0);
    // The vectors are compared in order, so Image001 must be back at the front and not appended at
    // the end.
    EXPECT_EQ(Content(repaired), saved);
    EXPECT_EQ(repaired.GetDescription(), CString(L"three scans"));
    EXPECT_EQ(boxes.Shown().size(), 1u) << "the warning of the first opening only";
}

// An experiment whose container was renamed since its save opens from the plane files it names, which
// carry the name it was saved under, and is named as its file is now. Its next save writes them under the
// new name, the files of an image left out copied as they are, and keeps those of the former name, which a
// copy of the container may still name.
TEST_F(ExperimentFilesTest, ARenamedExperimentOpensFromThePlaneFilesOfItsFormerNameAndSavesUnderItsNewOne) {
    CModelExperiment& experiment = AddExperiment();
    AddImage(experiment, L"Image001", {{NDKind::X, 8}, {NDKind::Y, 4}});
    AddImage(experiment, L"Image002", {{NDKind::X, 8}, {NDKind::Y, 4}, {NDKind::Z, 3}}, 1,
             [](uint64_t i) { return BYTE(i); });
    AddImage(experiment, L"Image003", {{NDKind::X, 8}, {NDKind::Y, 4}});
    const std::filesystem::path saved = Folder() / "e2.xvk", renamed = Folder() / "renamed.xvk";
    ASSERT_EQ(SaveAs(experiment, saved, ContainerFormat(experiment).typeName, 0).hr, S_OK);
    const std::vector<SContent> content = Content(experiment);
    experiment.CloseModel();
    std::filesystem::rename(saved, renamed);
    std::filesystem::resize_file(Folder() / "e2_Image003.tif", 100);
    // The names of the TIFF files in the folder, sorted because the iterator gives them in no
    // fixed order. The container and the report have other extensions and are left out.
    const auto planeFiles = [&] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            if (entry.path().extension() == ".tif")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // The warning is the same at both openings except for the damaged file's name, which changes
    // from e2 to renamed once the experiment has been saved.
    const auto warning = [&](const std::string& damaged) {
        return L"The experiment '" + renamed.wstring() +
               L"' is opened without the images that could not be read:\nImage003: " +
               (Folder() / damaged).wstring() +
               L" could not be read.\n\nSaving the experiment keeps them in its file and their files in its "
               L"folder as they are, so that they open again once their files are repaired.";
    };

    platform::testing::MessageBoxRecorder boxes;
    ASSERT_EQ(Open(ExperimentsDispatch().Get(), renamed).hr, S_OK);
    CModelExperiment& opened = *Experiments().GetExperiment(0);
    EXPECT_EQ(opened.GetName(), CString(L"renamed.xvk"));
    EXPECT_EQ(Content(opened), (std::vector<SContent>{content[0], content[1]}));
    EXPECT_FALSE(opened.IsModified());
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, warning("e2_Image003.tif"));
    // The container and its five plane files: one for Image001, three for Image002 and one for
    // Image003, which is listed although it could not be read.
    EXPECT_EQ(CIOImageFileAdapter::ExperimentFiles(CString(renamed.wstring())).size(), 6u);

    // The new description is what makes the experiment modified, so that the Save after it writes.
    opened.SetDescription(L"renamed");
    EXPECT_TRUE(opened.Save());
    const std::vector<std::string> former{"e2_Image001.tif", "e2_Image002_z00.tif", "e2_Image002_z01.tif",
                                          "e2_Image002_z02.tif", "e2_Image003.tif"};
    std::vector<std::string> both = former;
    // substr(2) drops the "e2", so e2_Image001.tif becomes renamed_Image001.tif. As "e" sorts
    // before "r", the joined list is already in the order that planeFiles returns.
    for (const std::string& name : former)
        both.push_back("renamed" + name.substr(2));
    EXPECT_EQ(planeFiles(), both);
    EXPECT_EQ(std::filesystem::file_size(Folder() / "renamed_Image003.tif"), 100u) << "copied as it is";
    opened.CloseModel();
    // With the old files gone the next opening can succeed only from the new ones, which proves
    // that the saved container names those.
    for (const std::string& name : former)
        std::filesystem::remove(Folder() / name);
    ASSERT_EQ(Open(ExperimentsDispatch().Get(), renamed).hr, S_OK);
    EXPECT_EQ(Content(*Experiments().GetExperiment(0)), (std::vector<SContent>{content[0], content[1]}));
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[1].text, warning("renamed_Image003.tif"));
}

// With no image that reads the experiment still opens, without images: the one warning names the files,
// the first few of each image and of the images when they are many, and counts the others.
TEST_F(ExperimentFilesTest, AnExperimentWhoseImagesAllFailToReadOpensWithoutThemAndNamesTheirFiles) {
    // The full path of a plane file as the warning shows it. It uses the name run under which
    // every case is saved, also where the container is renamed later; the coordinate is empty for
    // an image of a single plane.
    const auto plane = [&](const std::string& folder, int image, const std::string& coordinate) {
        return (Folder() / folder / ("run_Image00" + std::to_string(image) + coordinate + ".tif")).wstring();
    };
    // Each case has a folder of its own, so the files of one cannot stand in for those of another.
    // The field lines holds the part of the warning that differs, and openedAs is given only where
    // the container is to be renamed.
    const struct {
        std::string folder;
        int images, planes;
        bool removed; // or cut short
        std::wstring lines;
        std::string openedAs = "run.xvk"; // the name the container is given before it is opened
    } cases[] = {
        {"one-damaged", 1, 1, false, L"\nImage001: " + plane("one-damaged", 1, "") + L" could not be read."},
        {"two-gone", 2, 2, true,
         L"\nImage001: " + plane("two-gone", 1, "_z00") + L", " + plane("two-gone", 1, "_z01") +
             L" are missing.\nImage002: " + plane("two-gone", 2, "_z00") + L", " +
             plane("two-gone", 2, "_z01") + L" are missing."},
        // Renamed since its save, it names the files of the name it was saved under.
        {"renamed-gone", 2, 1, true,
         L"\nImage001: " + plane("renamed-gone", 1, "") + L" is missing.\nImage002: " +
             plane("renamed-gone", 2, "") + L" is missing.",
         "renamed.xvk"},
        {"many-gone", 5, 5, true,
         [&] {
             std::wstring lines;
             // Of five images the first three are written out, each with three of its five planes
             // and "and 2 more"; the two images that remain are only counted in the last line.
             for (int image = 1; image <= 3; ++image)
                 lines += L"\nImage00" + std::to_wstring(image) + L": " + plane("many-gone", image, "_z00") +
                          L", " + plane("many-gone", image, "_z01") + L", " +
                          plane("many-gone", image, "_z02") + L" and 2 more are missing.";
             return lines + L"\nand 2 more images.";
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        CModelExperiment& experiment = AddExperiment();
        for (int image = 1; image <= c.images; ++image) {
            std::vector<SDimension> dimensions{{NDKind::X, 8}, {NDKind::Y, 4}};
            // A depth is added only for several planes; without it the plane file has no "_z00" in
            // its name, as the expected lines assume.
            if (c.planes > 1)
                dimensions.push_back({NDKind::Z, uint32_t(c.planes)});
            AddImage(experiment, (L"Image00" + std::to_wstring(image)).c_str(), dimensions);
        }
        const std::filesystem::path saved = Folder() / c.folder / "run.xvk",
                                    written = Folder() / c.folder / c.openedAs;
        ASSERT_EQ(SaveAs(experiment, saved, ContainerFormat(experiment).typeName, 0).hr, S_OK);
        experiment.CloseModel();
        for (const std::filesystem::path& file :
             CIOImageFileAdapter::ExperimentFiles(CString(saved.wstring())))
            if (file != saved) {
                // The container itself is passed over, so that just the plane files are removed or
                // cut to 100 bytes.
                if (c.removed)
                    std::filesystem::remove(file);
                else
                    std::filesystem::resize_file(file, 100);
            }
        // Without a name of its own in openedAs the two paths are equal, and the renaming changes
        // nothing.
        std::filesystem::rename(saved, written);

        platform::testing::MessageBoxRecorder boxes;
        ASSERT_EQ(Open(ExperimentsDispatch().Get(), written).hr, S_OK);
        ASSERT_EQ(Experiments().GetChildCount(), 1);
        CModelExperiment& opened = *Experiments().GetExperiment(0);
        EXPECT_EQ(opened.GetName(), CString(std::filesystem::path(c.openedAs).wstring()));
        EXPECT_EQ(opened.GetImageCollection()->GetCount(), 0);
        EXPECT_FALSE(opened.IsModified());
        // Though no image is open, the numbers of those left out still count: with five of them
        // the next scan is 6.
        EXPECT_EQ(opened.GetImageCounter(), c.images + 1)
            << "the next scan is not named as an image left out";
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, L"The experiment '" + written.wstring() +
                                             L"' is opened without the images that could not be read:" +
                                             c.lines +
                                             L"\n\nSaving the experiment keeps them in its file and their "
                                             L"files in its folder as they are, "
                                             L"so that they open again once their files are repaired.");
        // Counts the files the container names, whether they exist or not: the case many-gone
        // gives 1 + 5 * 5 = 26.
        EXPECT_EQ(CIOImageFileAdapter::ExperimentFiles(CString(written.wstring())).size(),
                  size_t(1 + c.images * c.planes))
            << "the container still lists every plane file";
        // Closed so that the next round again finds exactly one experiment, at index 0.
        opened.CloseModel();
    }
}

TEST_F(ExperimentFilesTest, ExperimentFilesAreTheTifAndXvkExtensionsInAnyCase) {
    // Only the end of the file name counts: "tiff" is another extension, a file called xvk has
    // none, and the ".xvk" of a folder does not make the file inside it an experiment.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"/data/a.tif", true},   {L"/data/a.XVK", true}, {L"/data/a.Tif", true},
        {L"/data/a.tiff", false}, {L"/data/xvk", false},  {L"/data.xvk/a", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(CModelExperiment::IsExperimentFile(path), expected) << path;
}

TEST_F(ExperimentFilesTest, MoveImageCopiesIntoTheTargetAndRemovesFromTheSource) {
    CModelExperiment& source = AddExperiment();
    CModelExperiment& target = AddExperiment();
    CNDMultiDimImage& image = AddImage(source, L"Image", {{NDKind::X, 16}, {NDKind::Y, 4}});
    // Copied beforehand, because the move takes the image out of the source and the reference to
    // it must not be used afterwards.
    const std::vector<BYTE> samples = Samples(image);

    // No experiment is called Nowhere.xvk. The source must still hold its image, so the target has
    // to be found before anything is removed.
    Root().MoveImage(L"Moved", L"Nowhere.xvk", L"Image", source.GetName());
    EXPECT_EQ(source.GetImageCollection()->GetCount(), 1);

    Root().MoveImage(L"Moved", target.GetName(), L"Image", source.GetName());
    EXPECT_EQ(source.GetImageCollection()->GetCount(), 0);
    ASSERT_EQ(target.GetImageCollection()->GetCount(), 1);
    CNDAImage& moved = *target.GetImageCollection()->GetAt(0);
    EXPECT_EQ(moved.GetName(), CString(L"Moved"));
    // AddImage gave the image a comment, and the moved one has none: the move carries over the
    // samples and sets the new name, but not the comment.
    EXPECT_EQ(moved.GetComment(), CString());
    EXPECT_EQ(Samples(*moved.AsMultiDimImage()), samples);
    // The images model of the target must find the new image as well, not only the collection
    // behind it, or macros would not see what was moved.
    auto* images = dynamic_cast<CModelImagesFace*>(target.GetImages());
    EXPECT_EQ(images->FindImageByName(L"Moved"), &moved);
}

} // namespace
