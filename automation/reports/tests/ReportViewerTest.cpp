/*
 * Checks how a saved report is turned into HTML by its style sheet and shown in a window, and what
 * that may read or write. Transform takes the XML path and fills either the HTML or an error text,
 * ShowReport puts the result into the viewer, and loadResource supplies the images. A local
 * listener stands in for the network, so a test can tell afterwards whether anything tried to
 * connect. The last test goes through the help hook, which opens the viewer for reports and hands
 * other topics on.
 */
#include "automation/reports/App_Report.h"
#include "automation/reports/App_ReportDisplay.h"
#include "automation/reports/App_ReportViewer.h"

#include "foundation/JPGSupport.h"
#include "platform/testing/FileText.h"
#include "platform/testing/HookRecorders.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lets the tests ask for a resource as the document does while it lays itself out.
class OpenViewer : public CApp_ReportViewer {
public:
    using CApp_ReportViewer::loadResource;
};

// A TCP port on 127.0.0.1 that counts whether anyone connected.
class Listener {
public:
    // The port is left at 0, so bind picks a free one and getsockname is needed to learn it. The
    // socket is non-blocking, which lets WasReached return at once when nobody came.
    Listener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        EXPECT_EQ(::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_fd, 4), 0);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
    }
    ~Listener() { ::close(m_fd); }
    std::string Url(const char* file) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/" + file;
    }
    // The kernel completes connections into the listen queue by itself, so a client is still found
    // here long after it connected. Each call takes one connection off the queue.
    bool WasReached() const {
        const int client = ::accept(m_fd, nullptr, nullptr);
        if (client < 0)
            return false;
        ::close(client);
        return true;
    }

private:
    int m_fd = -1;
    int m_port = 0;
};

// The window opened by the help hook isn't returned to the caller, so it is looked up among the
// top-level widgets. Hidden viewers are passed over.
CApp_ReportViewer* VisibleViewer() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* viewer = dynamic_cast<CApp_ReportViewer*>(widget); viewer && viewer->isVisible())
            return viewer;
    return nullptr;
}

class ReportViewerTest : public platform::testing::WidgetsTest {
protected:
    void SetUp() override {
        // The base class is set up first, because the folder is made under its Root().
        WidgetsTest::SetUp();
        m_folder = Root() / "run";
        fs::create_directories(m_folder);
    }
    CString Path(const fs::path& path) const { return CString::FromUtf8(path.string()); }
    static void WriteImage(const fs::path& path, unsigned char grey) {
        // One byte per pixel: 16 * 8 = 128 bytes of a single grey.
        const std::vector<unsigned char> pixels(16 * 8, grey);
        // ASSERT_TRUE leaves only this helper, and it needs a function that returns void.
        ASSERT_TRUE(CJPGSupport::WriteJPEG(path.c_str(), 16, 8, pixels.data(), 1, 0, true));
    }
    // A report saved as the applications save theirs, with one image.
    CString SavedReport() {
        CApp_Report report(SUserData{L"Institute of Cells", L"", L"", L"Ann", {}});
        report.CreateDocument(Path(m_folder / "run.xml"));
        CString image;
        EXPECT_TRUE(report.GetTempFileName(image));
        WriteImage(image.ToUtf8(), 200);
        report.AddImageLink(report.AddBrief(L"Profile"), CApp_Report::kImages, L"Cells", image,
                            L"Quant_Image.jpg", L"Cells after bleaching");
        // Saving moves the image into the folder, so the report object can be destroyed at the end
        // of this function without taking the image with it.
        EXPECT_TRUE(report.Save());
        return report.GetFullPath();
    }
    // A report with its own style sheet of the given body.
    CString ReportWithStyleSheet(const std::string& templates, const std::string& href = "own.xsl") {
        platform::testing::WriteFileText(
            m_folder / "own.xml", "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"" +
                                      href + "\"?>\n<ReportList FileName=\"own.xml\"/>");
        // The sheet is written as own.xsl whatever href says, and each call replaces the one
        // before. A test can thus change the reference alone.
        platform::testing::WriteFileText(m_folder / "own.xsl",
                                         "<?xml version=\"1.0\"?>\n<xsl:stylesheet version=\"1.0\" "
                                         "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">\n" +
                                             templates + "\n</xsl:stylesheet>");
        return Path(m_folder / "own.xml");
    }

    fs::path m_folder;
};

TEST_F(ReportViewerTest, ASavedReportShowsItsEntriesCaptionsAndImages) {
    const CString xml = SavedReport();
    OpenViewer viewer;
    CString error;
    ASSERT_TRUE(viewer.ShowReport(xml, error)) << error.ToUtf8();
    const QString text = viewer.toPlainText();
    EXPECT_TRUE(text.contains("Profile_00")) << text.toStdString();
    EXPECT_TRUE(text.contains("Cells after bleaching"));
    EXPECT_TRUE(text.contains("Institute of Cells"));
    viewer.resize(600, 800);
    // Drawing the widget at a real size makes the document lay itself out, as it would on screen.
    viewer.grab();
    const QVariant image =
        viewer.document()->resource(QTextDocument::ImageResource, QUrl("Quant_Image_00.jpg"));
    ASSERT_TRUE(image.canConvert<QImage>());
    // 16 by 8 is the size WriteImage gave the file, so this is the report's image and not a
    // placeholder.
    EXPECT_EQ(image.value<QImage>().size(), QSize(16, 8));
    const QVariant logo = viewer.document()->resource(QTextDocument::ImageResource, QUrl("Logo.jpg"));
    EXPECT_FALSE(logo.value<QImage>().isNull());
}

TEST_F(ReportViewerTest, ImagesComeOnlyFromTheReportsOwnFolder) {
    const CString xml = SavedReport();
    WriteImage(Root() / "outside.jpg", 10);
    // The link has a plain name inside the folder, but its target lies outside. Checking the name
    // alone would let it through; the link has to be followed first.
    fs::create_symlink(Root() / "outside.jpg", m_folder / "link.jpg");
    Listener server;
    OpenViewer viewer;
    CString error;
    ASSERT_TRUE(viewer.ShowReport(xml, error));
    struct Case {
        std::string name;
        bool loaded;
    };
    // Only the first name is a real file of the folder. The others leave it by a relative path, an
    // absolute path, a file URL, a link or the network, or name nothing at all.
    const Case cases[] = {
        {"Quant_Image_00.jpg", true},
        {"../outside.jpg", false},
        {(Root() / "outside.jpg").string(), false},
        {"file://" + (Root() / "outside.jpg").string(), false},
        {"link.jpg", false},
        {server.Url("image.jpg"), false},
        {"missing.jpg", false},
    };
    for (const Case& c : cases) {
        const QVariant resource =
            viewer.loadResource(QTextDocument::ImageResource, QUrl(QString::fromStdString(c.name)));
        // An invalid variant and an empty image both give a null QImage, so either form of refusal
        // counts.
        EXPECT_EQ(!resource.value<QImage>().isNull(), c.loaded) << c.name;
    }
    // The same file that loads as an image isn't handed out when it is asked for as a style sheet.
    EXPECT_FALSE(
        viewer.loadResource(QTextDocument::StyleSheetResource, QUrl("Quant_Image_00.jpg")).isValid());
    EXPECT_FALSE(server.WasReached());
}

TEST_F(ReportViewerTest, AStyleSheetThatReachesOutIsRefusedAndWritesNothing) {
    Listener server;
    struct Case {
        std::string templates;
        std::string why;
    };
    // Each sheet is well formed and tries one forbidden thing: reading from the network, writing a
    // file, creating a folder or importing from the network.
    const Case cases[] = {
        {"<xsl:template match=\"/\"><p><xsl:value-of select=\"document('" + server.Url("data.xml") +
             "')\"/></p></xsl:template>",
         "reads from the network"},
        {"<xsl:template match=\"/\"><xsl:document "
         "href=\"written.html\"><p>x</p></xsl:document></xsl:template>",
         "writes a file"},
        {"<xsl:template match=\"/\"><xsl:document href=\"new/written.html\"><p>x</p></xsl:document>"
         "</xsl:template>",
         "creates a folder"},
        {"<xsl:import href=\"" + server.Url("other.xsl") + "\"/><xsl:template match=\"/\"/>",
         "imports from the network"},
    };
    for (const Case& c : cases) {
        // The preset text shows that a refused transformation leaves the caller's HTML alone.
        CString html = L"kept", error;
        EXPECT_FALSE(CApp_ReportDisplay::Transform(ReportWithStyleSheet(c.templates), html, error)) << c.why;
        // Refused by the security settings, not for some other fault of the style sheet.
        EXPECT_NE(error.Find(L"denied"), -1) << c.why << ": " << error.ToUtf8();
        EXPECT_EQ(html, L"kept") << c.why;
    }
    EXPECT_FALSE(fs::exists(m_folder / "written.html"));
    EXPECT_FALSE(fs::exists(m_folder / "new"));
    // One look after the loop covers both network cases, since a connection from either would
    // still be queued.
    EXPECT_FALSE(server.WasReached());
}

TEST_F(ReportViewerTest, OnlyTheStyleSheetInTheReportsFolderIsApplied) {
    Listener server;
    // The sheet itself is harmless, so only the reference to it can decide whether it is applied.
    const std::string simple = "<xsl:template match=\"/\"><p>shown</p></xsl:template>";
    for (const std::string& href :
         {std::string("../own.xsl"), std::string("/etc/own.xsl"), server.Url("own.xsl"), std::string("")}) {
        CString html, error;
        EXPECT_FALSE(CApp_ReportDisplay::Transform(ReportWithStyleSheet(simple, href), html, error)) << href;
        EXPECT_FALSE(error.IsEmpty());
    }
    CString html, error;
    // The counterpart to the loop: the same sheet under the plain name own.xsl is accepted, so the
    // refusals came from the references.
    ASSERT_TRUE(CApp_ReportDisplay::Transform(ReportWithStyleSheet(simple), html, error)) << error.ToUtf8();
    EXPECT_NE(html.Find(L"shown"), -1);
    EXPECT_FALSE(server.WasReached());

    const CString missing = Path(m_folder / "none.xml");
    EXPECT_FALSE(CApp_ReportDisplay::Transform(missing, html, error));
    // The error names the file that couldn't be read, so the user can tell which report is meant.
    EXPECT_NE(error.Find(L"none.xml"), -1);
}

TEST_F(ReportViewerTest, TheReportIsReadWithoutItsDocumentTypeOrExternalEntities) {
    Listener server;
    // The file lies in the report's own folder, so a rule about folders alone wouldn't keep its
    // text out of the page.
    platform::testing::WriteFileText(m_folder / "secret.txt", "SECRET");
    // The sheet prints the text of ReportList, which is where an expanded entity would appear.
    platform::testing::WriteFileText(m_folder / "own.xsl",
                                     "<?xml version=\"1.0\"?>\n<xsl:stylesheet version=\"1.0\" "
                                     "xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                                     "<xsl:template match=\"/\"><p><xsl:value-of select=\"/ReportList\"/>|"
                                     "<xsl:value-of select=\"/ReportList/@Kind\"/></p></xsl:template>"
                                     "</xsl:stylesheet>");
    // Two ways out in one document: the document type points to the listener, and the entity
    // points to the local file.
    platform::testing::WriteFileText(
        m_folder / "own.xml",
        "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"own.xsl\"?>\n"
        "<!DOCTYPE ReportList SYSTEM \"" +
            server.Url("report.dtd") +
            "\" [<!ENTITY secret SYSTEM \"secret.txt\">]>\n"
            "<ReportList>&secret;</ReportList>");
    CString html, error;
    CApp_ReportDisplay::Transform(Path(m_folder / "own.xml"), html, error);
    EXPECT_EQ(html.Find(L"SECRET"), -1) << html.ToUtf8();
    EXPECT_FALSE(server.WasReached());
}

TEST_F(ReportViewerTest, TheHelpHookShowsReportsAndPassesOtherTopicsOn) {
    const CString xml = SavedReport();
    platform::testing::HelpRecorder others;
    platform::testing::MessageBoxRecorder boxes;
    // Setting a null handler is how the current one is obtained. The recorder has to exist by
    // then, so that the handler wrapped below is the recorder's.
    platform::HelpHandler previous = platform::SetHelpHandler(nullptr);
    platform::SetHelpHandler(CApp_ReportViewer::MakeHelpHandler(previous));

    EXPECT_TRUE(CApp_ReportDisplay::Show(xml));
    CApp_ReportViewer* shown = VisibleViewer();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->toPlainText().contains("Cells after bleaching"));
    // Both link settings are off, so a click on a link in a report opens nothing.
    EXPECT_FALSE(shown->openLinks());
    EXPECT_FALSE(shown->openExternalLinks());

    // This topic isn't a report, so it goes to the wrapped handler, where the recorder sees it
    // once.
    EXPECT_TRUE(platform::ShowHelpTopic(L"scanning.html"));
    ASSERT_EQ(others.Seen().size(), 1u);
    EXPECT_EQ(others.Seen()[0].topic, L"scanning.html");

    // True means the hook dealt with the request, not that a report appeared. The failure is told
    // in a message box, and the open window keeps the report it had.
    EXPECT_TRUE(CApp_ReportDisplay::Show(Path(m_folder / "missing.xml")));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_NE(boxes.Shown()[0].text.find(L"missing.xml"), std::wstring::npos);
    EXPECT_TRUE(shown->toPlainText().contains("Cells after bleaching"));

    // Closing the window deletes it; the next report gets a new one.
    const QPointer<CApp_ReportViewer> closed(shown);
    shown->close();
    // Deferred deletion waits for an event loop, and none runs in this test, so the pending delete
    // is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_TRUE(CApp_ReportDisplay::Show(xml));
    CApp_ReportViewer* again = VisibleViewer();
    ASSERT_NE(again, nullptr);
    // The second window is closed and deleted the same way, so that no viewer is left over when
    // the test ends.
    again->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Puts the recorder's handler back while the recorder still exists; it is destroyed at the end
    // of this test.
    platform::SetHelpHandler(std::move(previous));
}

} // namespace
