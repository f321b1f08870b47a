/*
 * Exercises a report from opening to saving, copying and deletion, against real files in a test
 * folder. Images begin as temporary files; linking one adds an XML node with a unique name, and
 * saving moves the file under that name next to the document. Until then the report owns the
 * temporary file and deletes it when closed or destroyed. The tests follow this by comparing node
 * text, folder contents and the temporary files left over. The last test drives the file dialog
 * with prepared answers.
 */
#include "automation/reports/App_Report.h"

#include "automation/core/SettingStrings.h"
#include "foundation/LSubject.h"
#include "platform/Folders.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FileText.h"
#include "platform/testing/HermeticTest.h"
#include "platform/testing/MessageBoxRecorder.h"

#include <regex>
#include <sys/stat.h>

using KetraVessamo::CVeskString;
using KetraVessamo::CXML_DOMDocument;
using KetraVessamo::CXML_DOMNode;
namespace fs = std::filesystem;

namespace {

// The filled fields all differ, so a value written under the wrong attribute shows up in the saved
// UserInfo line.
SUserData User() {
    SUserData user;
    user.institute = L"Institute of Cells";
    user.address1 = L"1 Lab Road";
    user.address2 = L"Town";
    user.userName = L"Ann";
    user.comments = {L"c1", L"c2", L"c3", L"c4"};
    return user;
}

class ReportTest : public platform::testing::HermeticTest {
protected:
    CString Path(const fs::path& path) const { return CString::FromUtf8(path.string()); }
    // A JPEG of the application's, in the temp folder as the applications make them.
    CString TemporaryImage(const CApp_Report& report, const std::string& content) {
        CString path;
        // Each call yields a new path, so two images can wait side by side. The file must exist
        // before the report is saved, as saving moves it.
        EXPECT_TRUE(report.GetTempFileName(path));
        platform::testing::WriteFileText(fs::path(path.ToUtf8()), content);
        return path;
    }
    // Lists the images still waiting to be moved. The rfind call with position 0 tests whether the
    // name starts with the prefix, so unrelated files in the temp folder aren't counted.
    static std::vector<fs::path> TemporaryFiles() {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(platform::TempPath()))
            if (entry.path().filename().string().rfind("Quo", 0) == 0)
                files.push_back(entry.path());
        return files;
    }
    static CString Attribute(const CXML_DOMNode& node, const char16_t* name) {
        CVeskString value;
        // The marker keeps a missing attribute apart from one that is present but empty.
        return node.GetAttribute(CVeskString(name), value) ? VeskStringToString(value) : CString(L"<none>");
    }
    // Gives the node as one line without indentation, so tests can compare the whole subtree,
    // including the order of its children.
    static std::string Xml(const CXML_DOMNode& node) {
        CVeskString text;
        node.GetNodeAsString(text);
        return text.ToUtf8();
    }
};

TEST_F(ReportTest, EntriesAndImagesGetUniqueNames) {
    CApp_Report report(User());
    report.CreateDocument(Path(Root() / "run" / "run.xml"));
    CApp_ReportEntry first, second;
    ASSERT_TRUE(report.AddEntry(L"Profile", first));
    ASSERT_TRUE(report.AddEntry(L"Profile", second));
    EXPECT_EQ(first.GetReport(), &report);
    // Unlike the names of region sets, a brief gets a number from its first use on: _00, then _01.
    EXPECT_EQ(Attribute(first.GetElement(), u"Brief"), L"Profile_00");
    EXPECT_EQ(Attribute(second.GetElement(), u"Brief"), L"Profile_01");

    // Asking for a name doesn't reserve it. The first link below still receives _00, and only then
    // does the next one move on to _01.
    EXPECT_EQ(report.MakeUniqueFileName(L"Quant_Image.jpg"), L"Quant_Image_00.jpg");
    ASSERT_TRUE(report.AddImageLink(first.GetElement(), CApp_Report::kImages, L"",
                                    TemporaryImage(report, "a"), L"Quant_Image.jpg", L"First"));
    ASSERT_TRUE(report.AddImageLink(first.GetElement(), CApp_Report::kImages, L"",
                                    TemporaryImage(report, "b"), L"Quant_Image.jpg", L"Second"));
    // An empty category puts the links directly under Images, with no Group between them.
    EXPECT_EQ(Xml(first.GetElement()), "<Report Brief=\"Profile_00\"><Images>"
                                       "<Link Name=\"Quant_Image_00.jpg\" Brief=\"First\"/>"
                                       "<Link Name=\"Quant_Image_01.jpg\" Brief=\"Second\"/>"
                                       "</Images></Report>");
}

TEST_F(ReportTest, LinksGoIntoTheContainerOfTheirKindAndTheGroupOfTheirCategory) {
    CApp_Report report(User());
    report.CreateDocument(Path(Root() / "run" / "run.xml"));
    const CXML_DOMNode entry = report.AddBrief(L"FRAP");
    // One temporary file can serve all the links here because this report is never saved, so
    // nothing has to be moved.
    const CString image = TemporaryImage(report, "x");
    EXPECT_TRUE(report.AddImageLink(entry, CApp_Report::kInfoPictures, L"", image, L"chart.jpg", L"Chart"));
    EXPECT_TRUE(report.AddImageLink(entry, CApp_Report::kImages, L"Pre", image, L"a.jpg", L"A"));
    EXPECT_TRUE(report.AddImageLink(entry, CApp_Report::kImages, L"Post", image, L"b.jpg", L"B"));
    // The second "Pre" joins the group that already exists, even though "Post" was added in
    // between. Numbers count per base name, so a, b and c each get _00.
    EXPECT_TRUE(report.AddImageLink(entry, CApp_Report::kImages, L"Pre", image, L"c.jpg", L"C"));
    // An unknown kind is refused before anything is added: the XML below has neither a link for
    // d.jpg nor an empty container.
    EXPECT_FALSE(report.AddImageLink(entry, 3, L"", image, L"d.jpg", L"D"));
    EXPECT_EQ(Xml(entry), "<Report Brief=\"FRAP_00\">"
                          "<InfoPic><Link Name=\"chart_00.jpg\" Brief=\"Chart\"/></InfoPic>"
                          "<Images>"
                          "<Group Category=\"Pre\"><Link Name=\"a_00.jpg\" Brief=\"A\"/>"
                          "<Link Name=\"c_00.jpg\" Brief=\"C\"/></Group>"
                          "<Group Category=\"Post\"><Link Name=\"b_00.jpg\" Brief=\"B\"/></Group>"
                          "</Images></Report>");
    // A node that holds nothing can't take a link, so the call fails instead of creating a parent.
    EXPECT_FALSE(report.AddImageLink(CXML_DOMNode(), CApp_Report::kImages, L"", image, L"e.jpg", L"E"));
}

TEST_F(ReportTest, ADrawnImageNeedsAReportAndAnImageToAddAnything) {
    const CLSubject none;
    CApp_ReportEntry entry;
    // The entry belongs to no report until AddEntry fills it in, so this call has to fail.
    EXPECT_FALSE(entry.AddDrawnImage(1, none, none, none, L"", L"Picture", L"picture.jpg"));
    CApp_Report report(User());
    report.CreateDocument(Path(Root() / "run" / "run.xml"));
    ASSERT_TRUE(report.AddEntry(L"Quant", entry));
    // No image is registered under the handle: nothing to draw, nothing linked.
    EXPECT_TRUE(entry.AddDrawnImage(1, none, none, none, L"", L"Picture", L"picture.jpg"));
    // Not even an empty Images container may be left behind when there was nothing to draw.
    EXPECT_EQ(entry.GetElement().GetNumberOfChildNodes(), 0);
}

TEST_F(ReportTest, OnlyPlainFileNamesWithAnExtensionAreLinked) {
    CApp_Report report(User());
    report.CreateDocument(Path(Root() / "run" / "run.xml"));
    const CXML_DOMNode entry = report.AddBrief(L"PSF");
    const CString image = TemporaryImage(report, "x");
    // Covers a missing extension, an empty stem, both kinds of slash, a colon, dots alone and the
    // empty name. Backslash and colon are ordinary characters in a POSIX file name, but they are
    // refused here as well.
    for (const wchar_t* name : {L"noextension", L".jpg", L"a\\b.jpg", L"c:b.jpg", L"../escape.jpg",
                                L"sub/b.jpg", L"..", L".", L""}) {
        // An empty result means refusal. AddImageLink refuses the same names, so a link can't lead
        // out of the report's folder.
        EXPECT_EQ(report.MakeUniqueFileName(name), L"") << CString(name).ToUtf8();
        EXPECT_FALSE(report.AddImageLink(entry, CApp_Report::kImages, L"", image, name, L"x"));
    }
    EXPECT_EQ(entry.GetNumberOfChildNodes(), 0);
    // The number goes before the last dot: "a.b.jpg" splits into "a.b" and ".jpg", which gives
    // "a.b_00.jpg".
    EXPECT_EQ(report.MakeUniqueFileName(L"a.b.jpg"), L"a.b_00.jpg");
}

TEST_F(ReportTest, APathWithoutAFolderLeavesTheReportClosed) {
    CApp_Report report(User());
    // "/run.xml" does contain a slash, but the part before it is empty, so it counts as having no
    // folder.
    for (const wchar_t* path : {L"run.xml", L"/run.xml", L""}) {
        report.CreateDocument(path);
        EXPECT_FALSE(report.IsOpen()) << CString(path).ToUtf8();
        EXPECT_EQ(report.GetFolder(), L"");
        EXPECT_EQ(report.GetFullPath(), L"");
    }
    // A closed report answers with an empty node or false, so callers have to check before they
    // use an entry.
    EXPECT_FALSE(report.AddBrief(L"X").HasValidNode());
    CApp_ReportEntry entry;
    EXPECT_FALSE(report.AddEntry(L"X", entry));
    EXPECT_FALSE(report.Save());

    // An open report stays open when the next path is refused.
    report.CreateDocument(Path(Root() / "a" / "a.xml"));
    report.CreateDocument(L"b.xml");
    EXPECT_EQ(report.GetFolder(), Path(Root() / "a"));
}

TEST_F(ReportTest, SavingWritesTheDocumentImagesStyleSheetAndLogoIntoTheFolder) {
    const fs::path folder = Root() / "run";
    // Opening a document doesn't need the folder on disk; the tests that never save leave it out.
    // It is made here because files are going to be written into it.
    fs::create_directories(folder);
    CApp_Report report(User());
    report.CreateDocument(Path(folder / "run.xml"));
    EXPECT_TRUE(report.IsOpen());
    EXPECT_EQ(report.GetFolder(), Path(folder));
    EXPECT_EQ(report.GetFullPath(), Path(folder / "run.xml"));
    const CXML_DOMNode entry = report.AddBrief(L"Profile");
    const CString first = TemporaryImage(report, "first");
    const CString second = TemporaryImage(report, "second");
    struct stat status {};
    // The word struct is needed because the function stat hides the type of the same name.
    ASSERT_EQ(::stat(first.ToUtf8().c_str(), &status), 0);
    // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(fs::path(first.ToUtf8()).parent_path(), platform::TempPath());
    // Containers appear in the order of their first use. Images is used first here and so precedes
    // InfoPic in the file, the reverse of the test with the FRAP entry.
    report.AddImageLink(entry, CApp_Report::kImages, L"Cells", first, L"Quant_Image.jpg", L"The image");
    report.AddImageLink(entry, CApp_Report::kInfoPictures, L"", second, L"Chart.jpg", L"The chart");
    ASSERT_TRUE(report.Save());

    const std::string xml = platform::testing::ReadFileText(folder / "run.xml");
    // The store writes every line end of a readable document as CR CR LF.
    const std::regex expected(
        "<\\?xml version=\"1.0\"\\?>\r\r\n"
        "<\\?xml-stylesheet type=\"text/xsl\" href=\"Quorvel_Report_StyleSheet.xsl\"\\?>\r\r\n"
        "<!--Quorvel-->\r\r\n<!--Varnok-->\r\r\n<!---->\r\r\n"
        "<ReportList FileName=\"run.xml\" Date=\"[A-Z][a-z]+ [0-9]{2}, [0-9]{4}, [0-9]{2}:[0-9]{2} "
        "(AM|PM)\">\r\r\n"
        "\t<UserInfo Institute=\"Institute of Cells\" User=\"Ann\" Address1=\"1 Lab Road\" Address2=\"Town\" "
        "Comment1=\"c1\" Comment2=\"c2\" Comment3=\"c3\" Comment4=\"c4\"/>\r\r\n"
        "\t<Report Brief=\"Profile_00\">\r\r\n"
        "\t\t<Images>\r\r\n"
        "\t\t\t<Group Category=\"Cells\">\r\r\n"
        "\t\t\t\t<Link Name=\"Quant_Image_00.jpg\" Brief=\"The image\"/>\r\r\n"
        "\t\t\t</Group>\r\r\n"
        "\t\t</Images>\r\r\n"
        "\t\t<InfoPic>\r\r\n"
        "\t\t\t<Link Name=\"Chart_00.jpg\" Brief=\"The chart\"/>\r\r\n"
        "\t\t</InfoPic>\r\r\n"
        "\t</Report>\r\r\n"
        "</ReportList>");
    // regex_match has to cover the whole text, so anything before or after the document fails too.
    // The date is matched by its shape because it changes with each run.
    EXPECT_TRUE(std::regex_match(xml, expected)) << xml;

    EXPECT_EQ(platform::testing::ReadFileText(folder / "Quant_Image_00.jpg"), "first");
    EXPECT_EQ(platform::testing::ReadFileText(folder / "Chart_00.jpg"), "second");
    EXPECT_TRUE(fs::is_regular_file(folder / "Quorvel_Report_StyleSheet.xsl"));
    EXPECT_GT(fs::file_size(folder / "Logo.jpg"), 0u);
    // The images were moved, not copied, so no temporary file remains.
    EXPECT_TRUE(TemporaryFiles().empty());

    // Every image already sits at its target: nothing is moved or copied again.
    ASSERT_TRUE(report.Save());
    EXPECT_EQ(platform::testing::ReadFileText(folder / "Quant_Image_00.jpg"), "first");
    // The five are run.xml, the two images, the style sheet and the logo. A second save must not
    // add numbered duplicates.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 5);
}

TEST_F(ReportTest, AFailedMoveFailsTheSaveAfterTheDocumentIsWritten) {
    const fs::path folder = Root() / "run";
    fs::create_directories(folder);
    CApp_Report report(User());
    report.CreateDocument(Path(folder / "run.xml"));
    const CXML_DOMNode entry = report.AddBrief(L"Profile");
    report.AddImageLink(entry, CApp_Report::kImages, L"", TemporaryImage(report, "new"), L"Image.jpg", L"");
    // Written after the link was made, so the link already carries the name Image_00.jpg and the
    // move runs into this file.
    platform::testing::WriteFileText(folder / "Image_00.jpg", "left from an earlier run");
    EXPECT_FALSE(report.Save());
    EXPECT_TRUE(fs::exists(folder / "run.xml"));
    // The move doesn't replace a file that is already there; the older content survives and Save
    // reports the failure.
    EXPECT_EQ(platform::testing::ReadFileText(folder / "Image_00.jpg"), "left from an earlier run");
}

TEST_F(ReportTest, ClosingDeletesUnsavedImagesAndTheNextReportStartsWithoutThem) {
    CApp_Report report(User());
    report.CreateDocument(Path(Root() / "a" / "a.xml"));
    report.AddImageLink(report.AddBrief(L"A"), CApp_Report::kImages, L"", TemporaryImage(report, "a"),
                        L"i.jpg", L"");
    EXPECT_EQ(TemporaryFiles().size(), 1u);

    const fs::path folder = Root() / "b";
    fs::create_directories(folder);
    // Opening the next document closes the one before, which deletes its waiting image and forgets
    // its entries and names.
    report.CreateDocument(Path(folder / "b.xml"));
    EXPECT_TRUE(TemporaryFiles().empty());
    ASSERT_TRUE(report.Save());
    EXPECT_FALSE(fs::exists(folder / "i_00.jpg"));
    // Numbering starts over: i_00.jpg was taken in the first report but is free in this one.
    EXPECT_EQ(report.MakeUniqueFileName(L"i.jpg"), L"i_00.jpg");

    {
        // The block ends the report's life without a save, so its destructor has to remove the
        // temporary image.
        CApp_Report dropped(User());
        dropped.CreateDocument(Path(folder / "c.xml"));
        dropped.AddImageLink(dropped.AddBrief(L"C"), CApp_Report::kImages, L"", TemporaryImage(dropped, "c"),
                             L"c.jpg", L"");
    }
    EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(ReportTest, ACopyGoesElsewhereAndTheReportStaysAsItWas) {
    const fs::path folder = Root() / "run";
    const fs::path copy = Root() / "copy";
    fs::create_directories(folder);
    fs::create_directories(copy);
    CApp_Report report(User());
    report.CreateDocument(Path(folder / "run.xml"));
    report.AddImageLink(report.AddBrief(L"A"), CApp_Report::kImages, L"", TemporaryImage(report, "a"),
                        L"i.jpg", L"");
    ASSERT_TRUE(report.SaveCopy(Path(copy / "copy.xml"), Path(copy)));
    EXPECT_EQ(platform::testing::ReadFileText(copy / "i_00.jpg"), "a");
    EXPECT_TRUE(fs::exists(copy / "copy.xml"));
    EXPECT_TRUE(fs::exists(copy / "Logo.jpg"));
    // The copy leaves the image waiting in the temp folder. Had it been moved, the Save below
    // would find nothing to put into the report's own folder.
    EXPECT_EQ(TemporaryFiles().size(), 1u);
    EXPECT_FALSE(fs::exists(folder / "run.xml"));

    ASSERT_TRUE(report.Save());
    EXPECT_EQ(platform::testing::ReadFileText(folder / "i_00.jpg"), "a");
    ASSERT_TRUE(report.DeleteFiles());
    // Everything the save wrote is gone, but the folder itself remains; iterating over a missing
    // one would throw.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 0);
}

TEST_F(ReportTest, TheChosenPathGetsAFolderOfItsOwnAndAnExistingReportIsNeverChosen) {
    const fs::path folder = Root() / "r";
    // A chosen r/taken.xml stands for r/taken/taken.xml, which exists already. For plain.xml the
    // chosen path itself is occupied.
    fs::create_directories(folder / "taken");
    platform::testing::WriteFileText(folder / "taken" / "taken.xml", "old report");
    platform::testing::WriteFileText(folder / "plain.xml", "another file");
    platform::testing::DialogRecorder dialogs;
    platform::testing::MessageBoxRecorder boxes;
    // The answers are used in order within one ChooseFileName call: the first two are refused with
    // a message box each, and the third is accepted as run/run.xml.
    dialogs.AnswerPath((folder / "taken.xml").wstring());
    dialogs.AnswerPath((folder / "plain.xml").wstring());
    dialogs.AnswerPath((folder / "run.xml").wstring());

    CApp_Report report(User());
    CString path;
    ASSERT_TRUE(report.ChooseFileName(path));
    EXPECT_EQ(path, Path(folder / "run" / "run.xml"));
    EXPECT_TRUE(fs::is_directory(folder / "run"));
    EXPECT_EQ(platform::testing::ReadFileText(folder / "taken" / "taken.xml"), "old report");

    const auto asked = dialogs.Asked();
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].kind, platform::DialogRequest::Kind::SaveFile);
    // The first dialog starts without a path. Each later one starts from the path just refused,
    // which for the first answer already includes the added folder.
    EXPECT_EQ(asked[0].path, L"");
    EXPECT_EQ(asked[0].defaultExtension, L"XML");
    EXPECT_TRUE(asked[0].pathMustExist);
    ASSERT_EQ(asked[0].filters.size(), 1u);
    EXPECT_EQ(asked[0].filters[0].description, L"XML-File (*.xml) ");
    // The spaces around the description and before the pattern belong to the filter as it is
    // passed on, so they are compared exactly.
    EXPECT_EQ(asked[0].filters[0].patterns, std::vector<std::wstring>{L" *.xml"});
    EXPECT_EQ(asked[1].path, (folder / "taken" / "taken.xml").wstring());
    EXPECT_EQ(asked[2].path, (folder / "plain.xml").wstring());

    const auto shown = boxes.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, L"Quorvel can not overwite the report " +
                                 (folder / "taken" / "taken.xml").wstring() +
                                 L" \r\nPlease use another name");
    EXPECT_EQ(shown[0].style, MB_OKCANCEL | MB_ICONINFORMATION);
    // The fixed text before the path, "Quorvel can not overwite the report " with its final space,
    // is 36 characters long.
    EXPECT_EQ(shown[1].text.find((folder / "plain.xml").wstring()), 36u);

    CString kept = L"unchanged";
    // No answer is left, so this dialog counts as cancelled, and the caller's path must keep its
    // value.
    EXPECT_FALSE(report.ChooseFileName(kept));
    EXPECT_EQ(kept, L"unchanged");
}

} // namespace
