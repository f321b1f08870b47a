// The real program on the simulated instrument, operated only through its windows: every command id it
// defines is found where a person finds it (a bar of the main window, a strip of the image window, a
// menu entry, the instrument panel, or the button pool through Customize) and is invoked from there
// once; the entries found only in the pool are first dragged onto a bar, as a person puts them there.
// Each key of the main frame's accelerator table is pressed too. A button greyed with the first scan is
// pressed again where its command is available: with a quantification and an annotation sheet, a scan
// of all four detectors, an xt scan and a z stack. The list goes among the build's artifacts as a table.

#include "automation/core/ScannerInterface.h"
#include "commands/actions/GuiActionRows.h"
#include "shell/app/tests/QuorvelAutomation.h"
#include "shell/app/tests/QuorvelDesktopTest.h"
#include "workspace/core/ButtonPool.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace {

using namespace quorvel_testing;

constexpr const char* kInstrumentPanel = "Instrument Parameter Setting";
constexpr const char* kInstrumentPanelClose = "@35302";
// The workflow bar's pages.
constexpr int kPages = 4, kViewPage = 0, kProcessPage = 1, kQuantifyPage = 2, kApplicationsPage = 3;
// A page of the workflow bar shows this many buttons in its row.
constexpr size_t kButtonsInARow = 13;
// The Quantify category of the pool, whose entries go on the workflow bar's Quantify page.
constexpr int kQuantifyGroup = 9;

// The ids that are notices, not commands: no button gives them, and the pool holds none of them.
const std::set<UINT> kNotices = {
    // The viewer options sheet's own closing notice; a person finds the options docked below the
    // experiment overview.
    35319,
    // The progress view: shown by the main frame's notices while a file loads or saves.
    35330,
};

// The image window's 3-D view draws with OpenGL, which the windows off the screen lack: its button tells
// the person so (the 3-D view's launch test opens it on a display server).
constexpr UINT kThreeDView = 35058;
constexpr const char* kNeedsOpenGL = "'Quorvel' The 3-D view needs OpenGL";

// The viewer preferences: the main frame's one command for them ("System Options") has no menu entry
// and stays disabled, and the id lies beyond the pool's command range, so Customize cannot list it.
constexpr UINT kViewerPreferences = 35320;

// What a person sees after pressing a pool entry put on the workflow bar, with a scan of two channels
// in the active image window: a text of the window it opens, "greyed" where the button is drawn
// unavailable there (a pool entry that no action answers among them), or, for a toggle whose presses
// open no window, the latch each press leaves.
constexpr const char* kNewImages = "new in the overview";
constexpr const char* kNeedsAStack = "greyed: it works on a series of images; the scan is one image";
constexpr const char* kNeedsFrames =
    "greyed: it steps through the frames of a series; the scan is one image, its channels' panes no frames";
constexpr const char* kNeedsAThreeDGraph = "greyed: it moves a 3-D graph, which needs OpenGL";
constexpr const char* kNeedsQuantification = "greyed: it works in a quantification window; none is open";
constexpr const char* kNeedsARegionTool =
    "greyed: it takes regions while a tool that takes them is on; none is";
constexpr const char* kLatchedThenLetGo = "no window, latched / no window, let go";
// A pool entry that no action of the command table answers is drawn unavailable wherever it stands.
constexpr const char* kNoCommand = "greyed: no command answers it, anywhere";
struct SPoolPress {
    UINT id;
    const char* shows;
};
const SPoolPress kPoolPresses[] = {
    {35013, kNeedsAStack},
    {35016, kNeedsAThreeDGraph},
    {35025, "'Save As - Experiment2.xvk'"},
    {35036, kNoCommand},
    {35047, "greyed: the scan has two channels"},
    {35048, kNoCommand},
    {35055, kNoCommand},
    {35070,
     "no window, latched / no window, let go"}, // on the annotation sheet the image window's Annot. opened
    {35071,
     "no window, latched / no window, let go"}, // on the annotation sheet the image window's Annot. opened
    {35072,
     "no window, latched / no window, let go"}, // on the annotation sheet the image window's Annot. opened
    {35073, "'Z-Position'"},
    {35076, "greyed: the scan has two channels; the simulated instrument has four detectors"},
    {35083, kNeedsAThreeDGraph},
    {35084, kNeedsAThreeDGraph},
    {35085, "greyed: it marks a range of an xt scan; the scan is an xy image"},
    {35096, "greyed: it makes a region while a drawing tool is chosen; none is"},
    {35098, kNeedsQuantification},
    {35099, kNeedsQuantification},
    {35100, kNeedsQuantification},
    {35104, kNeedsARegionTool},
    {35111, "greyed: the scan has two channels; the simulated instrument has four detectors"},
    {35112, "greyed: the scan has two channels; the simulated instrument has four detectors"},
    {35113, "greyed: the scan has two channels; the simulated instrument has four detectors"},
    {35114, "'Advanced Time-Lapse'"},
    {35115, "'Bleach'"},
    {35116, kNoCommand},
    {35117, "'Signal - Extended Dynamic'"},
    {35118, "greyed: it marks points while the bleach function or a ROI scan is on, which no window of "
            "the program switches on"},
    {35122, "'Beam Splitter'"},
    {35123, "greyed: the simulated instrument has no polarization filter wheel"},
    {35129, kNewImages}, // the automatic gain's two scans
    {35130, "'Calibration'"},
};
// What the table expects of the entry's presses; empty for an entry it does not name.
template <size_t N> std::string ShowsIn(const SPoolPress (&table)[N], UINT id) {
    const auto press = std::find_if(std::begin(table), std::end(table),
                                    [id](const SPoolPress& entry) { return entry.id == id; });
    return press != std::end(table) ? press->shows : "";
}
std::string ExpectedOfPress(UINT id) {
    return ShowsIn(kPoolPresses, id);
}

// What the image window's toggles show after their two presses, with the scan of two channels in Single
// mode: each latch follows its command's state. Single is in force already and stays; Tiled latches and
// stays, a second press on a chosen mode changing nothing; the channels shown go out and come back.
const SPoolPress kStripLatches[] = {
    {35032, kLatchedThenLetGo},
    {35037, kLatchedThenLetGo},
    {35038, "no window, latched / no window, latched"},
    {35039, "no window, latched / no window, latched"},
    {35040, kLatchedThenLetGo},
    {35044, "no window, let go / no window, latched"},
    {35045, "no window, let go / no window, latched"},
    {35060, kLatchedThenLetGo},
};
// What a person sees after pressing the other buttons of the main window's bars, the image window's
// strips and the instrument panel, with that scan in front: the window each opens, a latch, or "greyed"
// with the reason why the command is unavailable with a two-channel image.
const SPoolPress kBarPresses[] = {
    // The turret's objectives and the scan modes: popup menus without a title.
    {35006, "''"},
    // The original shown already; each press keeps it chosen.
    {35008, "no window, latched / no window, latched"},
    {35014, "'Pinhole'"},
    {35016, kNeedsAThreeDGraph},
    {35019, "'Signal'"},
    {35022, kNeedsAStack},
    {35027, "greyed: it sums the profile of a profile quantification; none is open"},
    {35029, kNeedsAStack},
    {35033, "'Zoom'"},
    {35034, "''"},
    {35035, kNeedsAStack},
    {35042, "'Select LUT's'"},
    // Without a printer the program says there is none.
    {35043, "'Quorvel - Warning'"},
    {35046, "greyed: the scan has two channels"},
    {35049, kNeedsFrames},
    {35050, kNeedsFrames},
    {35051, kNeedsFrames},
    {35052, kNeedsFrames},
    // The zoom steps of the display in an untitled drop-down list.
    {35056, "''"},
    {kThreeDView, kNeedsOpenGL},
    {35059, "'Phase'"},
    // The over- and underflow colouring in place of the LUT's.
    {35061, "no window; the picture changed"},
    {35062, kNeedsQuantification},
    {35063, kNeedsQuantification},
    {35064, kNeedsQuantification},
    {35065, kNeedsQuantification},
    // The sheet opens as a window with its own title bar beside the image window, which leaves its
    // maximised state: the main window's title names no window then.
    {35066, "main window now 'Quorvel'"},
    {35067, "greyed: it snaps onto an annotation sheet; none is open yet"},
    // The zoom-in marks a field on the image for the next scan: its press is judged by such a scan
    // below (its button stays down whether the mode took or not). The instrument panel's Close lets it go.
    {35074, "no window"},
    // The section view of a single plane shows the plane with its profiles; it stays on, in the single
    // view, until another calculation is chosen.
    {35079, "no window, latched / no window, latched"},
    {35083, kNeedsAThreeDGraph},
    {35084, kNeedsAThreeDGraph},
    {35088, kNeedsFrames},
    {35089, kNeedsFrames},
    // The first press asks for the button to explain, the second (the same button) is explained.
    {35093, "no window, latched / 'Quorvel Help'"},
    {35095, kNeedsARegionTool},
    {35126, "greyed: it undoes a zoom-in scan; none was made"},
    {35131, "'Scalebar'"},
};

// The buttons greyed with the scan in front, pressed also where their commands are available, and what
// a person sees then.
constexpr const char* kWithHistogram = "with the histogram open";
const SPoolPress kHistogramPresses[] = {
    {35062, kLatchedThenLetGo},
    {35063, kLatchedThenLetGo},
    {35064, kLatchedThenLetGo},
    // Once a rectangle is drawn: it takes the regions away and stays up.
    {35065, "no window, let go / no window, let go"},
};
constexpr UINT kRectangle = 35062, kClear = 35065;

// The buttons greyed with the two-channel image that work on other images, pressed again in the image
// window of one of those, and what a person sees then.
using SContextPress = SPoolPress;
// The series buttons on the sections of its raw data first: Next steps to the second section and Prev
// back to the first, Sel opens its chooser, Play latches and lets go. Then each projection and the
// cross-sections set their calculation method at both presses; the z profile opens with the first and
// closes with the second.
constexpr const char* kWithAStack = "with a stack of three sections";
const SContextPress kStackPresses[] = {
    {35051, "no window; the next frame shown"},
    {35052, "no window; the previous frame shown"},
    {35088, "no window, let go / no window, let go"},
    {35089, "no window, let go / no window, let go"},
    {35050, "'Select a slice'"},
    {35049, kLatchedThenLetGo},
    {35022, "no window, latched / no window, latched"},
    {35029, "no window, latched / no window, latched"},
    {35035, "no window, latched / no window, latched"},
    {35079, "no window, latched / no window, latched"},
    {35027, kLatchedThenLetGo},
};
// Topo is a push button: what a person sees of it is Origi letting go, the original no longer shown.
constexpr SContextPress kTopography = {35013, "no window; Origi, let go"};
constexpr UINT kOriginal = 35008;
// The snaps put a picture on the annotation sheet that Annot. made, Snap bringing the sheet in front; the
// print says there is no printer; the export writes the file its dialog proposes.
constexpr const char* kWithQuantification = "with the histogram open and an annotation sheet made";
const SContextPress kQuantificationSnaps[] = {
    {35067, "main window now 'Quorvel - [Annotation: Annotation1.ano]'; the sheet shows a new picture"},
    {35098, "no window, let go / no window, let go; the sheet shows a new picture"},
};
constexpr SContextPress kQuantificationPrint = {35100, "'Quorvel - Warning'"};
constexpr UINT kQuantificationExport = 35099;
constexpr const char* kExportDialog = "Export Quantifications as Text File";
constexpr const char* kWithRectangleChosen = "with the histogram open and Rect chosen";
// The region wizard makes a region of the detail a double-click on the image marks.
constexpr SContextPress kRegionWizard = {
    35096, "no window; a double-click on the image makes a region the histogram counts"};
// The channels shown go out and come back; the simulated instrument has four detectors, so that the
// fifth to eighth channel stay unavailable.
constexpr const char* kWithFourChannels = "with a scan of all four detectors";
constexpr const char* kFourDetectors = "greyed: the simulated instrument has four detectors";
// The single view, which the section view left, shows one channel: each press shows channel 4 alone.
const SContextPress kChannelPresses[] = {
    {35046, "no window, latched / no window, latched"},
    {35047, "no window, latched / no window, latched"},
    {35076, kFourDetectors},
    {35111, kFourDetectors},
    {35112, kFourDetectors},
    {35113, kFourDetectors},
};
// On an xt scan a range is marked for the live-cell quantification, which no button chooses, or in a
// ROI scan, which only automation switches on.
constexpr const char* kWithALineScan = "with an xt scan";
constexpr const char* kRangeGreyed =
    "greyed: it marks a range for the live-cell quantification of an xt scan, which no button chooses, "
    "or in a ROI scan, which only automation switches on";
const SContextPress kLineScanPresses[] = {
    {35085, kRangeGreyed},
};
constexpr UINT kHistogram = 35060;
// The instrument panel's zoom-in and its undo.
constexpr UINT kZoomIn = 35074, kUndoZoomIn = 35126;
constexpr const char* kAfterAZoomIn = "after a zoom-in scan";
// The setting in force is the shipped start-up setting, of the maker's group.
constexpr const char* kSettingCaption = "Beam Path Setting:  StartUp  (Varnok)";

// The program shows a command's state on its button in a refresh after the press.
constexpr auto kLatchSettles = 5s;

// What the tables expect of the button's presses; empty for one they do not name.
std::string ExpectedOfButton(UINT id) {
    for (const std::string& shows :
         {ShowsIn(kStripLatches, id), ShowsIn(kBarPresses, id), ExpectedOfPress(id)})
        if (!shows.empty())
            return shows;
    return "";
}

// Whether what came of the presses is what the table expects: a greyed button is greyed whatever the
// reason, a latch or "no window" is exactly that, and a window is one of the expected title whose texts
// hold the expected text.
bool AsExpected(const std::string& expected, const std::string& observed) {
    if (expected.empty())
        return false;
    if (expected.rfind("greyed", 0) == 0)
        return observed == "greyed";
    if (expected.rfind('\'', 0) == 0) {
        // The title ends at the quote before the texts ("'Select LUT's'" holds one of its own).
        const size_t textsAt = expected.find("' ", 1);
        const std::string title = textsAt == std::string::npos ? expected : expected.substr(0, textsAt + 1);
        const std::string texts = textsAt == std::string::npos ? "" : expected.substr(textsAt + 2);
        const size_t at = observed.find(title);
        return at != std::string::npos && observed.find(texts, at + title.size()) != std::string::npos;
    }
    const bool shows = expected.find('\'') != std::string::npos ||
                       expected.find(kNewImages) != std::string::npos ||
                       expected.find("main window now") != std::string::npos;
    return shows ? observed.find(expected) != std::string::npos : observed == expected;
}

// The latch that the press (0 or 1) of the toggle should leave, as the expected outcome of its presses
// says in the words of the tables; empty where it does not say.
std::string LatchAfter(const std::string& shows, int press) {
    const size_t half = shows.find(" / ");
    if (half == std::string::npos)
        return "";
    const std::string said = press == 0 ? shows.substr(0, half) : shows.substr(half + 3);
    const size_t comma = said.find(',');
    return comma != std::string::npos ? said.substr(comma) : "";
}

constexpr const char* kAnnotationEntry = "Window/Annotation: Annotation1.ano";
constexpr const char* kSeriesPanel = "Series Scan Overview";
constexpr UINT kZoomPanel = 35033;
constexpr const char* kZoomTitle = "Zoom";
constexpr const char* kSectionsDialog = "Z-Configuration";
// The Window menu's entry of the scan's image window.
constexpr const char* kImageWindowEntry = "Window/Experiment: Experiment2.xvk  (Image001)";
// The image window's Annot. brings a new annotation sheet in front of the window, which then stands at
// its own size, its strips reaching out of the document area: it is pressed after the other commands.
constexpr UINT kNewAnnotation = 35066;

// The menu entries that stand for a command id, with the entry a person chooses first where the
// command needs it.
struct SMenuPath {
    UINT id;
    const char* path;
    const char* shows;
    const char* before = "";
};
const SMenuPath kMenuPaths[] = {
    {35087, "Acquire/XY Stage...", "'Stage Control'"},
    {35105, "Acquire/Scan Field Rotation...", "'Scan Field Rotation'"},
    {35026, "Acquire/Scan format...", "'Scan Format'"},
    {35028, "Acquire/Scan speed...", "'Scan Speed' 333 Hz"},
    {35078, "Acquire/Series scan panel...", "'Series Scan Overview'"},
    {35053, "Acquire/Time series...", "'T Configuration'", "Acquire/Scan mode/xyt"},
    {35125, "Acquire/Sequential scan...", "'Sequential Scan'"},
    {35007, "Acquire/Instrument panel", "'Instrument Parameter Setting'"},
    {35021, "File/New...", "new in the overview: Experiment"},
    {35010, "File/Open...", "'Open'"},
    // The scanned experiment was never saved: its save asks where.
    {35023, "File/Save", "'Save As - Experiment2.xvk'"},
    {35316, "File/Save As...", "'Save As - Experiment2.xvk'"},
    {35024, "File/Save All", "'Save As - Experiment2.xvk'"},
    // Without a printer the program says there is none.
    {35307, "File/Print Preview", "'Quorvel - Warning'"},
    {35310, "Window/New Window", "main window now 'Quorvel - [Experiment: Experiment2.xvk:2"},
};

std::string ShowsOfMenuEntry(UINT id) {
    for (const SMenuPath& menu : kMenuPaths)
        if (menu.id == id)
            return menu.shows;
    return "";
}

// What a press that opens no window changes, as the tables name it: the frame shown or the image
// window's picture.
constexpr const char* kNextFrame = "; the next frame shown";
constexpr const char* kPreviousFrame = "; the previous frame shown";
constexpr const char* kPictureChanged = "; the picture changed";

// Rows whose command changes nothing the run can see, each with why; they are counted apart.
constexpr const char* kUnobservable = "nothing to observe: ";
constexpr const char* kNoneActsOnIt =
    "nothing to observe: the shortcut number it publishes is one no part of the program acts on";
constexpr const char* kNoPhysiologyRuns =
    "nothing to observe: only a running physiology form acts on its shortcut number, and none runs here";

// The main frame's accelerator table: each key, the command it gives, and what a person sees of it (a
// window's title or a text in it; empty where nothing shows).
struct SAccelerator {
    const char* key;
    UINT command;
    const char* shows;
    // The menu entry of the same command, where the key acts only while the entry is enabled.
    const char* entry = nullptr;
};
const SAccelerator kAccelerators[] = {
    {"Ctrl+B", 37145, "'Instrument Parameter Setting'"},
    // The shortcut numbers go to the physiology forms, which act on 3 to 11 (Ctrl+1 to Ctrl+9) while they
    // run, and on no other number.
    {"Ctrl+Space", 37157, kNoneActsOnIt},
    {"Ctrl+0", 37167, kNoneActsOnIt},
    {"Ctrl+1", 37158, kNoPhysiologyRuns},
    {"Ctrl+2", 37159, kNoPhysiologyRuns},
    {"Ctrl+3", 37160, kNoPhysiologyRuns},
    {"Ctrl+4", 37161, kNoPhysiologyRuns},
    {"Ctrl+5", 37162, kNoPhysiologyRuns},
    {"Ctrl+6", 37163, kNoPhysiologyRuns},
    {"Ctrl+7", 37164, kNoPhysiologyRuns},
    {"Ctrl+8", 37165, kNoPhysiologyRuns},
    {"Ctrl+9", 37166, kNoPhysiologyRuns},
    {"Ctrl+E", 37168, kNoneActsOnIt},
    {"Alt+F9", 37097, "'Run Macro'"},
    {"Ctrl+O", 37126, "'Open'"},
    // The new annotation sheet in front has nothing to save: the key saves the scanned experiment behind
    // it, as File > Save does, which asks where for its first save.
    {"Ctrl+S", 37131, "'Save As - Experiment2.xvk'", "File/Save"},
    // What the File menu's Print Preview shows: without a printer, the program says there is none.
    {"Ctrl+P", 37027, "'Quorvel - Warning'"},
    // The help on the macro interface, in the help window.
    {"Alt+F10", 37135, "'Quorvel Help' Quorvel Macro Interface"},
    {"Ctrl+T", 37139, "'Stain Editor'"},
    {"Ctrl+J", 37013, "'Objective'"},
    {"Ctrl+L", 37021, "'Legend Info'"},
    {"Ctrl+H", 37026, "main window now 'Quorvel - [Hardware Tree"},
    {"Alt+F8", 37074, "'Run Macro'"},
    // The editor is the desktop's own for the macro project's file, which the display off the screen
    // cannot open: the program says so.
    {"Alt+F11", 37078, "'Quorvel - Error'"},
    {"Ctrl+M", 37084, "'' Select the currently connected stand"},
    // Last: the new experiment it makes becomes the active one.
    {"Ctrl+N", 37127, "new in the overview: Experiment"},
};

// The File menu's Print Preview and the key its entry names.
constexpr UINT kPrintPreview = 35307, kPrintPreviewKey = 37027;

// The close buttons of the panels the commands open, by their control ids.
constexpr UINT kPanelCloseButtons[] = {35226, 35263, 35265, 35219, 35225, 35243, 35329,
                                       35208, 35301, 35216, 35213, 35206, 35256, 35261};

// Texts that tell a person the command is not there after all.
const char* const kNotThere[] = {"not available", "not implemented", "not yet", "placeholder"};

struct SReach {
    std::string source;
    std::string path;
    std::string expected;
    // A greyed button pressed again where its command is available: where, and what came of it.
    std::string againWhere, againExpected, againResult;
    bool invoked = false;
    std::string result;
};

std::string IdText(UINT id) {
    return std::to_string(id);
}

std::string Button(UINT id) {
    return "#command" + IdText(id);
}

std::string HelpText(UINT id) {
    const CDescriptorControl* entry = CButtonPool::Get().FindButton(id);
    return entry != nullptr ? entry->GetHelpText().ToUtf8() : std::string();
}

// The files below the folder, as paths relative to it.
std::set<std::string> FilesBelow(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.insert(fs::relative(entry.path(), folder).string());
    return files;
}

class QuorvelReachLaunchTest : public QuorvelLaunchTest {
protected:
    void Picture(const std::string& windowClass, const std::string& title, const std::string& name) {
        quorvel_testing::Picture(m_driver, windowClass, title, name);
    }
    std::vector<std::string> TreeEntries() { return m_driver.Text(kMain, kTitle, kTree).fields; }
    bool TreeHas(const std::string& start) { return !TreeEntry(m_driver, start).empty(); }
    bool Shown(const std::string& windowClass, const std::string& title) {
        return bool(m_driver.Wait(windowClass, title, 0ms));
    }
    bool OnBar(UINT id) { return bool(m_driver.Enabled(kMain, kTitle, Button(id))); }
    // The windows shown now, as "class|title".
    std::set<std::string> Windows() {
        std::set<std::string> shown;
        const DriverAnswer listed = m_driver.Windows();
        for (size_t i = 0; i + 2 < listed.fields.size(); i += 3)
            shown.insert(listed.fields[i] + "|" + listed.fields[i + 1]);
        return shown;
    }
    // Closes the panel with its own close button, as a person does; false when it has none of them.
    bool ClosePanel(const std::string& title) {
        for (const UINT id : kPanelCloseButtons)
            if (m_driver.Enabled(kPanel, title, "@" + IdText(id)))
                return m_driver.Click(kPanel, title, "@" + IdText(id)) && m_driver.Gone(kPanel, title);
        return false;
    }
    // What the invocation brought up: each new window's title and texts, and the new entries of the
    // experiment overview. A dialog or menu is dismissed as a person dismisses it, a panel closed with
    // its close button, another window with its title bar's, so that the next command's window shows as
    // new; one that will not close stays.
    std::string Outcome(const std::vector<std::string>& entriesBefore) {
        std::string outcome;
        // A window may come a moment after the click: the list is read a few times.
        for (int settle = 0; settle < 3; ++settle) {
            for (const std::string& window : Windows()) {
                if (m_shown.count(window) != 0)
                    continue;
                // The main window's title names the active document.
                if (window.rfind("QMainWindow|", 0) == 0) {
                    m_shown.insert(window);
                    if (m_pageRetitles)
                        continue;
                    outcome +=
                        (outcome.empty() ? "" : "; ") + ("main window now '" + window.substr(12) + "'");
                    continue;
                }
                const std::string windowClass = window.substr(0, window.find('|'));
                const std::string title = window.substr(window.find('|') + 1);
                std::string texts;
                // A dialog that paints its message, as the program's message box does, says it after its
                // title.
                if (windowClass.find("Dialog") != std::string::npos) {
                    const DriverAnswer told = m_driver.Text(windowClass, title);
                    for (size_t i = 1; i < told.fields.size(); ++i)
                        texts += " " + told.fields[i];
                }
                const DriverAnswer widgets = m_driver.Widgets(windowClass, title);
                for (size_t i = 2; i < widgets.fields.size(); i += 3)
                    if (!widgets.fields[i].empty())
                        texts += " " + widgets.fields[i];
                outcome += (outcome.empty() ? "" : "; ") + ("'" + title + "'") + texts;
                if (windowClass.find("Dialog") != std::string::npos ||
                    windowClass.find("MessageBox") != std::string::npos || windowClass == "QMenu") {
                    m_driver.Key({"Escape"});
                    m_driver.Gone(windowClass, title, std::chrono::seconds(10));
                } else if (!ClosePanel(title) &&
                           !(m_driver.Close(windowClass, title) &&
                             m_driver.Gone(windowClass, title, std::chrono::seconds(10)))) {
                    m_shown.insert(window);
                }
            }
        }
        for (const std::string& entry : TreeEntries())
            if (std::find(entriesBefore.begin(), entriesBefore.end(), entry) == entriesBefore.end())
                outcome += (outcome.empty() ? "" : "; ") + ("new in the overview: " + entry);
        return outcome.empty() ? "no window" : outcome;
    }
    // What a person sees of a toggle's latch after a press that opened no window, once the program's
    // deferred refresh has shown the command's state on it: read until it shows the latch the press
    // should leave, or the time is up; a toggle out of reach (covered, or outside the window's part in
    // view) was not pressed at all.
    std::string Latch(const std::string& windowClass, const std::string& title, UINT id,
                      const std::string& expected) {
        DriverAnswer checked;
        const auto read = [&] {
            checked = m_driver.Checked(windowClass, title, Button(id));
            if (!checked)
                return checked.error.find("out of reach") != std::string::npos ? ", out of reach" : "";
            return checked.Field(0) == "1" ? ", latched" : ", let go";
        };
        std::string latch = read();
        if (!expected.empty())
            Eventually([&] { return (latch = read()) == expected || !checked; }, kLatchSettles);
        return latch;
    }
    // Presses the button where it is shown; a toggle that showed nothing is let go again. A greyed
    // button is not pressed: the row says so.
    void Press(SReach& row, const std::string& windowClass, const std::string& title, UINT id,
               const std::string& expected = "") {
        const auto record = CButtonPool::Get().GetRecordById(id);
        const int presses = record && record->type != 0 ? 2 : 1;
        if (m_driver.Enabled(windowClass, title, Button(id)).Field(0) == "0") {
            row.result = "greyed";
            return;
        }
        // A person presses what he sees: a button whose middle is out of sight is not reached.
        if (const std::optional<WidgetPlace> place = m_driver.Place(windowClass, title, Button(id));
            !place || !place->MiddleInSight()) {
            row.result = "out of sight";
            return;
        }
        for (int press = 0; press < presses && m_driver.Enabled(windowClass, title, Button(id)); ++press) {
            const std::vector<std::string> entries = TreeEntries();
            const QImage pictureBefore = ImageViewPicture();
            const LONG frameBefore = ShownFrame();
            row.invoked = bool(m_driver.Click(windowClass, title, Button(id)));
            // A press that scans is read once its images are in the overview and the scan has ended.
            if (ExpectedOfPress(id) == kNewImages)
                Eventually([&] { return TreeEntries() != entries && ScannerState() == eScanIdle; }, 120s);
            const std::string outcome = Outcome(entries);
            row.result +=
                (row.result.empty() ? "" : " / ") + outcome +
                (presses == 2 && outcome == "no window"
                     ? Latch(windowClass, title, id,
                             LatchAfter(expected.empty() ? ExpectedOfButton(id) : expected, press))
                 : presses == 1 && outcome == "no window"
                     ? Effect(expected.empty() ? ExpectedOfButton(id) : expected, pictureBefore, frameBefore)
                     : "");
            if (outcome != "no window")
                break;
        }
    }
    // The active image window's picture as the screen shows it; null without one.
    QImage ImageViewPicture() {
        const fs::path file = Root() / "image-view.png";
        QImage picture;
        if (m_driver.Seen(kMain, kTitle, "#ImageView", file.string()))
            picture.load(QString::fromStdString(file.string()));
        return picture;
    }
    // What a push button's press that opened no window changed of what the row expects it to change:
    // the frame of the series shown or the image window's picture; empty when the row expects neither
    // or the press did not change it.
    std::string Effect(const std::string& shows, const QImage& pictureBefore, LONG frameBefore) {
        const auto expects = [&](const char* effect) { return shows.find(effect) != std::string::npos; };
        std::string effect;
        Eventually(
            [&] {
                const LONG frame = ShownFrame();
                if (expects(kNextFrame) && frame == frameBefore + 1)
                    effect = kNextFrame;
                else if (expects(kPreviousFrame) && frame == frameBefore - 1)
                    effect = kPreviousFrame;
                else if (const QImage picture = expects(kPictureChanged) ? ImageViewPicture() : QImage();
                         !picture.isNull() && picture != pictureBefore)
                    effect = kPictureChanged;
                return !effect.empty();
            },
            expects(kNextFrame) || expects(kPreviousFrame) || expects(kPictureChanged) ? kLatchSettles : 0ms);
        return effect;
    }
    // Presses a button that is greyed with the scan in front where its command is available.
    void PressAgain(SReach& row, const std::string& windowClass, const std::string& title, UINT id,
                    const std::string& where, const std::string& expected) {
        SReach again;
        Press(again, windowClass, title, id, expected);
        row.againWhere = where;
        row.againExpected = expected;
        row.againResult = again.result;
        row.invoked = row.invoked || again.invoked;
    }
    // Brings the scan's image window to the front and lets it fill the document area, so that its
    // strips show whole.
    bool ShowImageWindow(const std::string& entry = kImageWindowEntry) {
        const auto whole = [&] {
            const std::optional<WidgetPlace> strip = m_driver.Place(kMain, kTitle, "#BottomButtons");
            return strip && strip->WhollyInSight();
        };
        // The main window takes the focus first, as a person's click on it gives it: taking it later, it
        // would bring back the document window that was active when it lost the focus.
        if (!m_driver.Click(kMain, kTitle, "QStatusBar") || !m_driver.Menu(kMain, kTitle, entry))
            return false;
        // Filling the document area, as a double click on its title makes it: the documents opened later
        // fill it too, and the main window's title names them.
        const auto filling = [&] {
            const DriverAnswer listed = m_driver.Windows();
            for (size_t i = 0; i + 2 < listed.fields.size(); i += 3)
                if (listed.fields[i] == kMain && listed.fields[i + 1].find(" - [") != std::string::npos)
                    return true;
            return false;
        };
        if (!filling() && !ClickInSight(m_driver, kMain, kTitle, "QMdiSubWindow", 0.5, 0.02, "double"))
            return false;
        const bool shown = Eventually(whole);
        m_shown = Windows();
        return shown;
    }
    // Keys go to the main window as a person's go to the window he clicked last.
    bool PressKey(const std::string& key) {
        return m_driver.Click(kMain, kTitle, "QStatusBar") && m_driver.Key({key});
    }
    // The Window menu's entry of the document whose window is active, as the main window's title names it.
    std::string ActiveWindowEntry() {
        const std::string prefix = std::string(kMain) + "|" + kTitle + " - [";
        for (const std::string& window : Windows())
            if (window.rfind(prefix, 0) == 0 && window.back() == ']')
                return "Window/" + window.substr(prefix.size(), window.size() - prefix.size() - 1);
        return "";
    }
    // Takes a scan from the Acquire menu into the active experiment and shows its image window whole.
    bool ScanAndShow(const std::string& entry) {
        const std::vector<std::string> before = TreeEntries();
        if (!m_driver.Menu(kMain, kTitle, "Acquire/" + entry) ||
            !Eventually([&] { return TreeEntries() != before && ScannerState() == eScanIdle; }, 120s))
            return false;
        // The overview's new entry names the image, "Image004 (1 MB)", as the window's title does.
        std::string image;
        for (const std::string& shown : TreeEntries())
            if (std::find(before.begin(), before.end(), shown) == before.end())
                image = "(" + shown.substr(0, shown.find(' ')) + ")";
        std::string window;
        return Eventually([&] {
                   window = ActiveWindowEntry();
                   return OnBar(35038) && window.ends_with(image);
               }) &&
               ShowImageWindow(window);
    }
    // A z stack of three sections, set in the sections dialog of the series panel.
    void SetUpAStack() {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xyz"));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Series scan panel..."));
        ASSERT_TRUE(m_driver.Wait(kPanel, kSeriesPanel));
        ASSERT_TRUE(m_driver.Click(kPanel, kSeriesPanel, "@3473")) << m_driver.Windows();
        ASSERT_TRUE(m_driver.Wait("QDialog", kSectionsDialog));
        ASSERT_TRUE(m_driver.Click("QDialog", kSectionsDialog, "@1290"));
        ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
        ASSERT_TRUE(m_driver.Type("3"));
        ASSERT_TRUE(m_driver.Key({"Tab"}));
        ASSERT_TRUE(m_driver.Click("QDialog", kSectionsDialog, "QPushButton:OK"));
        ASSERT_TRUE(m_driver.Gone("QDialog", kSectionsDialog));
        ASSERT_TRUE(ClosePanel(kSeriesPanel));
    }
    // The annotation sheet that Annot. made, in front, as the screen shows it; null when it cannot be seen.
    QImage SheetPicture() {
        const fs::path file = fs::path(QUORVEL_ARTIFACT_DIR) / "reach-annotation-sheet.png";
        QImage picture;
        if (!m_driver.Menu(kMain, kTitle, kAnnotationEntry))
            return picture;
        Eventually([&] {
            return m_driver.Seen(kMain, kTitle, "#AnnotationView", file.string()) &&
                   picture.load(QString::fromStdString(file.string()));
        });
        return picture;
    }
    // The zoom the zoom panel shows, opened from the open instrument panel of the caption and closed again.
    std::string ShownZoom(const std::string& panel) {
        std::string zoom;
        if (m_driver.Click(kPanel, panel, Button(kZoomPanel)) && m_driver.Wait(kPanel, kZoomTitle)) {
            zoom = m_driver.Text(kPanel, kZoomTitle, "@1115").Field(0);
            ClosePanel(kZoomTitle);
        }
        m_shown = Windows();
        return zoom;
    }
    void OpenInstrumentPanel() {
        if (Shown(kPanel, kInstrumentPanel))
            return;
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Instrument panel"));
        ASSERT_TRUE(m_driver.Wait(kPanel, kInstrumentPanel));
        m_shown = Windows();
    }
    void CloseInstrumentPanel() {
        if (!Shown(kPanel, kInstrumentPanel))
            return;
        ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, kInstrumentPanelClose));
        ASSERT_TRUE(m_driver.Gone(kPanel, kInstrumentPanel));
        m_shown = Windows();
    }

    UiDriverClient m_driver;
    std::set<std::string> m_shown;
    // A page of the workflow bar retitles the main window in a refresh after it was shown, as it shows
    // an application or the documents: a press made from a page does not take that for its outcome.
    bool m_pageRetitles = false;
};

TEST_F(QuorvelReachLaunchTest, EveryCommandIdHasAUserPathAndIsInvokedFromIt) {
    std::map<UINT, SReach> reach;
    for (const SGuiActionRow& row : GuiActionRows())
        reach[row.id].source = "GUI action";
    for (const CDescriptorControl* entry : CButtonPool::Get().GetGroup(CButtonPool::kAllGroups)) {
        std::string& source = reach[entry->GetCommandId()].source;
        source += source.empty() ? "pool" : ", pool";
    }

    InstallStore();
    const fs::path current = Root() / "current";
    fs::create_directories(current);
    Program program("reach", Root(), {},
                    {.currentFolder = current, .errors = {}, .recorded = false, .driver = &m_driver});
    ASSERT_TRUE(PassFirstStart(m_driver));
    Picture(kMain, kTitle, "reach-1-first-start");

    for (auto& [id, row] : reach)
        if (OnBar(id))
            row.path = "main window bar";

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/XY Stage..."));
    ASSERT_TRUE(m_driver.Wait(kPanel, "Stage Control"));
    Picture(kPanel, "Stage Control", "reach-2-xy-stage");
    // Closed again with its own Close, so that its menu entry can open it.
    ASSERT_TRUE(ClosePanel("Stage Control"));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan Field Rotation..."));
    ASSERT_TRUE(m_driver.Wait("QDialog", "Scan Field Rotation"));
    Picture("QDialog", "Scan Field Rotation", "reach-2-scan-field-rotation");
    ASSERT_TRUE(m_driver.Click("QDialog", "Scan Field Rotation", "QPushButton:Close"));
    ASSERT_TRUE(m_driver.Gone("QDialog", "Scan Field Rotation"));

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return TreeHas("Experiment1"); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree(m_driver, "Image001"); }));
    // The image window comes with the shipped template's strips; it fills the document area, as a
    // person makes it do to reach every button of its strips.
    ASSERT_TRUE(Eventually([&] { return OnBar(35038) && OnBar(35062); }));
    ASSERT_TRUE(ShowImageWindow());
    Picture(kMain, kTitle, "reach-3-image-window");
    // The image window's commands of a quantification window, pressed with the histogram of the scan
    // open; below they are pressed without it.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, Button(kHistogram)));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "#QuantificationTable").ok; }, 30s));
    ASSERT_TRUE(ShowImageWindow());
    Picture(kMain, kTitle, "reach-3-histogram");
    for (const SPoolPress& press : kHistogramPresses) {
        SCOPED_TRACE(press.id);
        if (press.id == kClear) {
            ASSERT_TRUE(m_driver.Click(kMain, kTitle, Button(kRectangle)));
            // Inside the first pane, whether the panes lie side by side or one above the other.
            ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#ImageView", 0.3, 0.3, 0.45, 0.45));
            ASSERT_TRUE(Eventually(
                [&] { return bool(m_driver.Enabled(kMain, kTitle, Button(kClear)).Field(0) == "1"); }, 20s));
        }
        PressAgain(reach[press.id], kMain, kTitle, press.id, kWithHistogram, press.shows);
    }
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, Button(kHistogram)));
    ASSERT_TRUE(ShowImageWindow());
    for (auto& [id, row] : reach)
        if (row.path.empty() && OnBar(id))
            row.path = "image window strip";
    for (const SMenuPath& menu : kMenuPaths)
        if (reach[menu.id].path.empty() || reach[menu.id].path == "main window bar")
            reach[menu.id].path =
                std::string("menu ") + menu.before + (*menu.before != '\0' ? ", then " : "") + menu.path;
    OpenInstrumentPanel();
    Picture(kPanel, kInstrumentPanel, "reach-4-instrument-panel");
    for (auto& [id, row] : reach)
        if (row.path.empty() && m_driver.Enabled(kPanel, kInstrumentPanel, Button(id)))
            row.path = "instrument panel (Acquire > Instrument panel)";
    CloseInstrumentPanel();
    for (auto& [id, row] : reach)
        if (row.path.empty() && CButtonPool::Get().FindButton(id) != nullptr)
            row.path = "Tools > Customize... > Commands > All Commands: " + HelpText(id);

    // Each is invoked once from where a person finds it. A new experiment comes last: with it active,
    // the scanned one could no longer be saved.
    m_shown = Windows();
    std::vector<UINT> fromPool;
    for (auto& [id, row] : reach) {
        SCOPED_TRACE(id);
        if (id == kGuiActionFileNew || id == kNewAnnotation)
            continue;
        if (row.path == "main window bar" || row.path == "image window strip") {
            Press(row, kMain, kTitle, id);
        } else if (row.path.rfind("instrument panel", 0) == 0) {
            OpenInstrumentPanel();
            Press(row, kPanel, kInstrumentPanel, id);
        } else if (row.path.rfind("menu ", 0) == 0) {
            const SMenuPath& menu =
                *std::find_if(std::begin(kMenuPaths), std::end(kMenuPaths),
                              [id = id](const SMenuPath& entry) { return entry.id == id; });
            // The panel a button of it opened is closed, so that its own entry can open it.
            CloseInstrumentPanel();
            if (*menu.before != '\0') {
                ASSERT_TRUE(m_driver.Menu(kMain, kTitle, menu.before)) << menu.before;
            }
            const std::vector<std::string> entries = TreeEntries();
            const DriverAnswer chosen = m_driver.Menu(kMain, kTitle, menu.path);
            row.invoked = bool(chosen);
            row.result = chosen ? Outcome(entries) : chosen.error;
        } else if (row.path.rfind("Tools", 0) == 0) {
            fromPool.push_back(id);
        }
    }
    Press(reach[kNewAnnotation], kMain, kTitle, kNewAnnotation);
    CloseInstrumentPanel();

    // The accelerators, each pressed as a person presses it. Then the scan is shown again from the
    // experiment overview, so that the pool's entries act on it.
    for (const SAccelerator& accelerator : kAccelerators) {
        SCOPED_TRACE(accelerator.key);
        SReach& row = reach[accelerator.command];
        row.source = "accelerator table";
        row.path = std::string("key ") + accelerator.key;
        const std::vector<std::string> entries = TreeEntries();
        row.invoked = PressKey(accelerator.key);
        row.result = Outcome(entries);
        row.expected = accelerator.shows;
        if (accelerator.entry != nullptr && row.result == "no window") {
            const DriverAnswer entry = m_driver.Menu(kMain, kTitle, accelerator.entry);
            if (!entry && entry.error.find("disabled") != std::string::npos)
                row.result = "greyed";
        }
        CloseInstrumentPanel();
    }
    EXPECT_EQ(reach[kPrintPreviewKey].result, reach[kPrintPreview].result);

    std::string scan;
    ASSERT_TRUE(Eventually([&] {
        for (const std::string& entry : TreeEntries())
            if (entry.rfind("Image001", 0) == 0)
                scan = entry;
        return !scan.empty();
    }));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, std::string(kTree) + ":" + scan));

    // The pool's own entries, each dragged from the Customize sheet's list of all commands onto a page
    // of the workflow bar, beside the one dragged before it, then pressed there: the second row of them
    // on the Process page, the Quantify category's with what does not fit in two rows on the Quantify
    // page, and the first row, the file commands among them, on the Applications page, which stays
    // shown for the keys.
    std::vector<UINT> quantify, others;
    for (const UINT id : fromPool)
        (CButtonPool::Get().FindButton(id)->GetGroup() == kQuantifyGroup ? quantify : others).push_back(id);
    const auto row = [&others](size_t index) {
        return others.begin() + std::ptrdiff_t(std::min(others.size(), index * kButtonsInARow));
    };
    quantify.insert(quantify.end(), row(2), others.end());
    const std::pair<int, std::vector<UINT>> pages[] = {
        {kProcessPage, {row(1), row(2)}}, {kQuantifyPage, quantify}, {kApplicationsPage, {row(0), row(1)}}};
    std::map<UINT, int> poolPage;
    for (const auto& [page, ids] : pages) {
        SCOPED_TRACE(page);
        ASSERT_LE(ids.size(), kButtonsInARow);
        std::vector<UINT> dragged = ids;
        std::sort(dragged.begin(), dragged.end(), [](UINT a, UINT b) { return HelpText(a) < HelpText(b); });
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", (page + 0.5) / kPages, 0.5));
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Tools/Customize..."));
        ASSERT_TRUE(m_driver.Wait("QDialog", kCustomize));
        ASSERT_TRUE(m_driver.Click("QDialog", kCustomize, "QListWidget:All Commands"));
        std::string dropOnto = "#MenuPage";
        for (const UINT id : dragged) {
            SCOPED_TRACE(id);
            ASSERT_TRUE(ScrollTheCommandListTo(m_driver, HelpText(id)));
            const DriverAnswer dropped = m_driver.DragTo("QDialog", kCustomize, "QListWidget:" + HelpText(id),
                                                         0.5, 0.3, kMain, kTitle, dropOnto, 0.95, 0.5);
            ASSERT_TRUE(dropped) << dropped;
            const bool onPage = bool(m_driver.Enabled(kMain, kTitle, Button(id)));
            EXPECT_TRUE(onPage) << "dropped, yet not on the page";
            if (onPage)
                dropOnto = Button(id);
        }
        if (page == kApplicationsPage) {
            Picture("QDialog", kCustomize, "reach-5-customize");
        }
        ASSERT_TRUE(m_driver.Click("QDialog", kCustomize, "QPushButton:Close"));
        ASSERT_TRUE(m_driver.Gone("QDialog", kCustomize));
        Picture(kMain, kTitle, "reach-6-pool-buttons-" + std::to_string(page));
        m_shown = Windows();
        for (const UINT id : dragged) {
            SCOPED_TRACE(id);
            poolPage[id] = page;
            Press(reach[id], kMain, kTitle, id);
        }
    }

    // The keys still reach the main window right after a press on its bar: Ctrl+N, typed where the
    // last button press left the focus, makes another experiment.
    {
        const std::vector<std::string> entries = TreeEntries();
        ASSERT_TRUE(m_driver.Key({"Ctrl+N"}));
        const std::string outcome = Outcome(entries);
        EXPECT_NE(outcome.find("new in the overview: Experiment"), std::string::npos) << outcome;
    }
    {
        SReach& row = reach[kGuiActionFileNew];
        const std::vector<std::string> entries = TreeEntries();
        const DriverAnswer chosen = m_driver.Menu(kMain, kTitle, row.path.substr(5));
        row.invoked = bool(chosen);
        row.result = chosen ? Outcome(entries) : chosen.error;
    }

    // The buttons greyed with the two-channel image, pressed again where their commands are available:
    // in the image window of a scan that gives them what they work on, from the strip or the page of the
    // workflow bar they were put on. A page of the workflow bar changes the main window's title, which is
    // not what a press shows.
    const auto showPage = [&](int page) {
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", (page + 0.5) / kPages, 0.5));
        m_shown = Windows();
    };
    const auto pressIn = [&](const SContextPress& press, const char* where) {
        SCOPED_TRACE(press.id);
        const auto page = poolPage.find(press.id);
        if (page != poolPage.end())
            showPage(page->second);
        m_pageRetitles = page != poolPage.end();
        PressAgain(reach[press.id], kMain, kTitle, press.id, where, press.shows);
        m_pageRetitles = false;
        // The View page shows the image windows again.
        if (page != poolPage.end())
            showPage(kViewPage);
    };
    // What a snap leaves on the annotation sheet that Annot. made: the sheet's picture before and after
    // the press.
    const auto snapIn = [&](const SContextPress& press, const char* where, const std::string& window) {
        SCOPED_TRACE(press.id);
        const QImage before = SheetPicture();
        ASSERT_FALSE(before.isNull());
        ASSERT_TRUE(ShowImageWindow(window));
        pressIn(press, where);
        SReach& row = reach[press.id];
        QImage after;
        const bool changed = Eventually([&] { return (after = SheetPicture()) != before; }, 10s);
        row.againResult += changed ? "; the sheet shows a new picture" : "; the sheet unchanged";
        ASSERT_TRUE(ShowImageWindow(window));
    };
    // The first scan's window, as the experiment overview brings it in front once the workflow bar's
    // View page has left the applications' pages.
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", (kViewPage + 0.5) / kPages, 0.5));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, std::string(kTree) + ":" + scan));
    std::string scanWindow;
    ASSERT_TRUE(Eventually([&] {
        scanWindow = ActiveWindowEntry();
        return scanWindow.find("(Image001)") != std::string::npos;
    })) << m_driver.Windows();
    ASSERT_TRUE(ShowImageWindow(scanWindow)) << scanWindow;
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, Button(kHistogram)));
    ASSERT_TRUE(Eventually([&] { return m_driver.Text(kMain, kTitle, "#QuantificationTable").ok; }, 30s));
    ASSERT_TRUE(ShowImageWindow(scanWindow)) << scanWindow;
    Picture(kMain, kTitle, "reach-7-quantification");
    for (const SContextPress& press : kQuantificationSnaps)
        snapIn(press, kWithQuantification, scanWindow);
    pressIn(kQuantificationPrint, kWithQuantification);
    // The export's file dialog, answered with the name it proposes: the file is written there.
    {
        SReach& row = reach[kQuantificationExport];
        const fs::path folder = Root() / "home";
        const std::set<std::string> before =
            fs::exists(folder) ? FilesBelow(folder) : std::set<std::string>{};
        showPage(poolPage.at(kQuantificationExport));
        row.againWhere = kWithQuantification;
        row.againExpected = "'Export Quantifications as Text File'; written: quantification_00.txt";
        const bool pressed = bool(m_driver.Click(kMain, kTitle, Button(kQuantificationExport)));
        row.invoked = row.invoked || pressed;
        ASSERT_TRUE(m_driver.Wait("QFileDialog", kExportDialog));
        ASSERT_TRUE(m_driver.Key({"Return"}));
        ASSERT_TRUE(m_driver.Gone("QFileDialog", kExportDialog));
        std::set<std::string> written;
        Eventually([&] {
            written.clear();
            for (const std::string& file : FilesBelow(folder))
                if (before.count(file) == 0 && fs::file_size(folder / file) > 0)
                    written.insert(file);
            return !written.empty();
        });
        row.againResult = std::string("'") + kExportDialog + "'; written:";
        for (const std::string& file : written)
            row.againResult += " " + file;
        showPage(kViewPage);
    }
    ASSERT_TRUE(ShowImageWindow(scanWindow));
    // The region wizard, with Rect chosen to draw a region of the histogram.
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, Button(kRectangle)));
    const double wholeCount = PixelCount(m_driver);
    pressIn(kRegionWizard, kWithRectangleChosen);
    ASSERT_TRUE(ShowImageWindow(scanWindow));
    {
        // A double-click on a detail of the image makes a region of it, which the histogram counts.
        ASSERT_TRUE(ClickInSight(m_driver, kMain, kTitle, "#ImageView", 0.25, 0.4, "double"));
        const bool region = Eventually([&] {
            const double count = PixelCount(m_driver);
            return count > 0 && count != wholeCount;
        });
        reach[kRegionWizard.id].againResult +=
            region ? "; a double-click on the image makes a region the histogram counts"
                   : "; a double-click on the image makes no region";
    }
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, Button(kRectangle)));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, Button(kHistogram)));

    OpenInstrumentPanel();
    for (const char* detector : {"QCheckBox:Active[3]", "QCheckBox:Active[4]"})
        ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, detector)) << detector;
    CloseInstrumentPanel();
    ASSERT_TRUE(ScanAndShow("Single scan"));
    Picture(kMain, kTitle, "reach-8-four-channels");
    for (const SContextPress& press : kChannelPresses)
        pressIn(press, kWithFourChannels);

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Scan mode/xt"));
    ASSERT_TRUE(ScanAndShow("Single scan"));
    Picture(kMain, kTitle, "reach-9-xt");
    for (const SContextPress& press : kLineScanPresses)
        pressIn(press, kWithALineScan);

    ASSERT_NO_FATAL_FAILURE(SetUpAStack());
    ASSERT_TRUE(ScanAndShow("Series scan"));
    Picture(kMain, kTitle, "reach-10-stack");
    for (const SContextPress& press : kStackPresses)
        pressIn(press, kWithAStack);
    {
        SCOPED_TRACE(kTopography.id);
        ASSERT_TRUE(m_driver.Click(kMain, kTitle, Button(kOriginal)));
        ASSERT_EQ(Latch(kMain, kTitle, kOriginal, ", latched"), ", latched");
        pressIn(kTopography, kWithAStack);
        reach[kTopography.id].againResult += "; Origi" + Latch(kMain, kTitle, kOriginal, ", let go");
    }

    // A zoom-in: Z.In latched, a rectangle drawn on the image while its panel is open (closed, the panel
    // lets Z.In go), a scan of the field it marks. UndoZ. then takes the zoom back, as the zoom panel shows.
    CloseInstrumentPanel();
    ASSERT_TRUE(ShowImageWindow(ActiveWindowEntry()));
    OpenInstrumentPanel();
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, Button(kZoomIn)));
    ASSERT_TRUE(m_driver.Click(kMain, kTitle, Button(kRectangle)));
    ASSERT_TRUE(m_driver.Drag(kMain, kTitle, "#ImageView", 0.3, 0.3, 0.5, 0.5));
    ASSERT_TRUE(ScanAndShow("Single scan"));
    OpenInstrumentPanel();
    const std::string zoomedIn = ShownZoom(kInstrumentPanel);
    // The rectangle spans a fifth of the view's width and about a quarter of the image's height: the
    // narrower field's zoom, nowhere near the largest of 32.
    const double zoomFactor = std::atof(zoomedIn.c_str());
    EXPECT_GT(zoomFactor, 3.0) << zoomedIn;
    EXPECT_LT(zoomFactor, 5.5) << zoomedIn;
    {
        SReach& row = reach[kZoomIn];
        row.againWhere = "a rectangle drawn on the image after the press, then a single scan";
        row.againExpected = "the zoom panel shows the rectangle's zoom";
        row.againResult =
            zoomFactor > 3.0 && zoomFactor < 5.5 ? row.againExpected : "the zoom panel shows " + zoomedIn;
    }
    // The undo puts the setting before the zoom-in back, and the panel's caption names the setting.
    {
        SReach& row = reach[kUndoZoomIn];
        row.againWhere = std::string(kAfterAZoomIn) + " (zoom " + zoomedIn + ")";
        row.againExpected =
            std::string("the panel's caption now '") + kSettingCaption + "'; the zoom back to 1.00";
        if (m_driver.Enabled(kPanel, kInstrumentPanel, Button(kUndoZoomIn)).Field(0) == "0") {
            row.againResult = "greyed";
        } else {
            row.invoked = bool(m_driver.Click(kPanel, kInstrumentPanel, Button(kUndoZoomIn)));
            const bool retitled = Eventually([&] { return Shown(kPanel, kSettingCaption); });
            const char* panel = retitled ? kSettingCaption : kInstrumentPanel;
            row.againResult = retitled ? std::string("the panel's caption now '") + kSettingCaption + "'"
                                       : "the panel's caption kept";
            row.againResult += "; the zoom back to " + ShownZoom(panel);
            ASSERT_TRUE(m_driver.Click(kPanel, panel, kInstrumentPanelClose));
            ASSERT_TRUE(m_driver.Gone(kPanel, panel));
            m_shown = Windows();
        }
    }

    const fs::path table = fs::path(QUORVEL_ARTIFACT_DIR) / "command-reach.tsv";
    std::ofstream out(table, std::ios::trunc);
    out << "id\tdefined by\tuser path\tinvoked\texpected\twhat came of it\n";
    std::vector<UINT> withoutPath, listedButReached, notThere, notInvoked, notAsExpected, unobservable;
    for (auto& [id, row] : reach) {
        const bool notice = kNotices.count(id) != 0;
        if (row.expected.empty())
            row.expected = ExpectedOfButton(id);
        if (row.expected.empty())
            row.expected = ShowsOfMenuEntry(id);
        if (row.path.empty())
            row.expected = row.result = "no path";
        out << id << '\t' << row.source << '\t'
            << (notice                     ? "none: a notice, not a command"
                : id == kViewerPreferences ? "none: \"System Options\" has no menu entry and stays disabled"
                : row.path.empty()         ? "none"
                                           : row.path)
            << '\t' << (row.invoked ? "yes" : "no") << '\t' << row.expected
            << (row.againWhere.empty() ? "" : "; " + row.againWhere + ": " + row.againExpected) << '\t'
            << row.result << (row.againWhere.empty() ? "" : "; " + row.againWhere + ": " + row.againResult)
            << '\n';
        if (row.path.empty() && !notice && id != kViewerPreferences)
            withoutPath.push_back(id);
        if (id == kViewerPreferences && !row.path.empty())
            listedButReached.push_back(id);
        if (notice && (!row.path.empty() || CButtonPool::Get().FindButton(id) != nullptr))
            listedButReached.push_back(id);
        if (row.expected.rfind(kUnobservable, 0) == 0)
            unobservable.push_back(id);
        const bool greyed = row.result == "greyed";
        if (!row.path.empty() && !row.invoked && !greyed)
            notInvoked.push_back(id);
        if (!row.path.empty() && row.expected.rfind(kUnobservable, 0) != 0 &&
            (!AsExpected(row.expected, row.result) ||
             (!row.againWhere.empty() && !AsExpected(row.againExpected, row.againResult))))
            notAsExpected.push_back(id);
        for (const char* text : kNotThere)
            if (row.result.find(text) != std::string::npos)
                notThere.push_back(id);
    }
    out.close();
    EXPECT_TRUE(withoutPath.empty()) << ::testing::PrintToString(withoutPath) << " have no user path, see "
                                     << table;
    EXPECT_TRUE(listedButReached.empty()) << ::testing::PrintToString(listedButReached)
                                          << " are notices or unreachable, yet a person reaches them";
    EXPECT_TRUE(notAsExpected.empty()) << ::testing::PrintToString(notAsExpected)
                                       << " showed other than a person expects from them, see " << table;
    EXPECT_TRUE(notInvoked.empty()) << ::testing::PrintToString(notInvoked)
                                    << " were not invoked from their paths, see " << table;
    EXPECT_TRUE(notThere.empty()) << ::testing::PrintToString(notThere) << " answer that they are not there";
    // Invoked, but judged by nothing: named with why in the table and counted apart.
    RecordProperty("unobservable", int(unobservable.size()));
    std::cout << unobservable.size()
              << " commands change nothing the run can observe: " << ::testing::PrintToString(unobservable)
              << ", see " << table << '\n';

    // The experiments the commands made are not kept.
    program.Terminate();
    while (m_driver.Wait("QDialog", "Quorvel - Question", std::chrono::seconds(10)))
        ASSERT_TRUE(m_driver.Click("QDialog", "Quorvel - Question", "QPushButton:No"));
    EXPECT_EQ(program.ExitCode(), 0);
}

} // namespace

namespace {

using namespace quorvel_testing;

// Answers the dialog that came since with the name, as a person types it over what it proposes.
void NameInNewDialog(UiDriverClient& driver, const std::set<std::string>& before, const std::string& name) {
    std::string opened;
    ASSERT_TRUE(Eventually([&] {
        const DriverAnswer listed = driver.Windows();
        for (size_t i = 0; i + 2 < listed.fields.size(); i += 3)
            if (listed.fields[i] == "QDialog" && before.count(listed.fields[i + 1]) == 0)
                opened = listed.fields[i + 1];
        return !opened.empty();
    }));
    ASSERT_TRUE(driver.Key({"Ctrl+A"}));
    ASSERT_TRUE(driver.Type(name));
    ASSERT_TRUE(driver.Key({"Return"}));
    ASSERT_TRUE(driver.Gone("QDialog", opened)) << opened;
}

std::set<std::string> DialogTitles(UiDriverClient& driver) {
    std::set<std::string> titles;
    const DriverAnswer listed = driver.Windows();
    for (size_t i = 0; i + 2 < listed.fields.size(); i += 3)
        if (listed.fields[i] == "QDialog")
            titles.insert(listed.fields[i + 1]);
    return titles;
}

TEST_F(QuorvelReachLaunchTest,
       AViewerTemplateAndAnInstrumentSettingSavedFromTheWindowsLandInTheUsersFolders) {
    InstallStore();
    const fs::path current = Root() / "current";
    fs::create_directories(current);
    const fs::path user = Root() / "home" / "Quorvel";
    Program program("folders", Root(), {},
                    {.currentFolder = current, .errors = {}, .recorded = false, .driver = &m_driver});
    ASSERT_TRUE(PassFirstStart(m_driver));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/New..."));
    ASSERT_TRUE(Eventually([&] { return TreeHas("Experiment1"); }));
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Acquire/Single scan"));
    ASSERT_TRUE(Eventually([&] { return ScannedIntoTheTree(m_driver, "Image001"); }));

    // The image window's layout, kept as a template from the Settings sheet's Viewer Templates page.
    const char* settings = "Settings";
    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Tools/Settings..."));
    ASSERT_TRUE(m_driver.Wait("QDialog", settings));
    ASSERT_TRUE(m_driver.Click("QDialog", settings, "QTabBar:Viewer Templates"));
    const std::string add = "QPushButton:Add active viewer";
    std::set<std::string> before = DialogTitles(m_driver);
    ASSERT_TRUE(m_driver.Click("QDialog", settings, add));
    NameInNewDialog(m_driver, before, "Two channels");
    Picture("QDialog", settings, "folders-1-viewer-template");
    ASSERT_TRUE(m_driver.Click("QDialog", settings, "QPushButton:Close"));
    ASSERT_TRUE(m_driver.Gone("QDialog", settings));

    // The instrument's setting, kept from the instrument panel's Save button.
    OpenInstrumentPanel();
    before = DialogTitles(m_driver);
    ASSERT_TRUE(m_driver.Click(kPanel, kInstrumentPanel, "@35303"));
    NameInNewDialog(m_driver, before, "Bright sample");
    CloseInstrumentPanel();

    const fs::path templates = user / "Templates", settingsFolder = user / "Instrument Parameter Settings";
    EXPECT_TRUE(Eventually([&] { return FilesBelow(templates).count("Two channels.PRT") != 0; }))
        << ::testing::PrintToString(FilesBelow(templates));
    EXPECT_TRUE(Eventually([&] { return FilesBelow(settingsFolder).count("Bright sample.IPS") != 0; }))
        << ::testing::PrintToString(FilesBelow(settingsFolder));
    EXPECT_EQ(FilesBelow(current), std::set<std::string>{});

    ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "File/Exit"));
    while (m_driver.Wait("QDialog", "Quorvel - Question", std::chrono::seconds(10)))
        ASSERT_TRUE(m_driver.Click("QDialog", "Quorvel - Question", "QPushButton:No"));
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(FilesBelow(current), std::set<std::string>{});
}

} // namespace

namespace {

using namespace quorvel_testing;

// A pool entry whose press opens a window of its own, so that a person sees that it ran.
constexpr UINT kBeamSplitterIntensity = 35122;

class QuorvelUserBarLaunchTest : public QuorvelReachLaunchTest {
protected:
    void Start(const std::string& name) {
        InstallStore();
        const fs::path current = Root() / "current";
        fs::create_directories(current);
        m_program.emplace(
            name, Root(), std::vector<std::string>{},
            Surroundings{.currentFolder = current, .errors = {}, .recorded = false, .driver = &m_driver});
        ASSERT_TRUE(PassFirstStart(m_driver));
    }
    void OpenCustomize() {
        ASSERT_TRUE(m_driver.Menu(kMain, kTitle, "Tools/Customize..."));
        ASSERT_TRUE(m_driver.Wait("QDialog", kCustomize));
        ASSERT_TRUE(m_driver.Click("QDialog", kCustomize, "QListWidget:All Commands"));
    }
    void DragFromPool(UINT id, const std::string& toClass, const std::string& toTitle,
                      const std::string& toWidget, double x, double y) {
        ASSERT_TRUE(ScrollTheCommandListTo(m_driver, HelpText(id)));
        const DriverAnswer dropped = m_driver.DragTo("QDialog", kCustomize, "QListWidget:" + HelpText(id),
                                                     0.5, 0.3, toClass, toTitle, toWidget, x, y);
        ASSERT_TRUE(dropped) << dropped;
    }
    void CloseCustomize() {
        ASSERT_TRUE(m_driver.Click("QDialog", kCustomize, "QPushButton:Close"));
        ASSERT_TRUE(m_driver.Gone("QDialog", kCustomize));
    }
    // Presses the button in the window; its command shows a window that was not there before.
    void PressAndSeeItRun(const std::string& windowClass, const std::string& title, UINT id) {
        const std::set<std::string> before = Windows();
        ASSERT_TRUE(m_driver.Click(windowClass, title, Button(id)));
        std::set<std::string> opened;
        EXPECT_TRUE(Eventually([&] {
            opened.clear();
            for (const std::string& window : Windows())
                if (before.count(window) == 0 && window.rfind("QMainWindow|", 0) != 0)
                    opened.insert(window);
            return !opened.empty();
        })) << "pressing "
            << id << " showed nothing";
    }
    void End() {
        m_program->Terminate();
        while (m_driver.Wait("QDialog", "Quorvel - Question", std::chrono::seconds(10)))
            ASSERT_TRUE(m_driver.Click("QDialog", "Quorvel - Question", "QPushButton:No"));
        EXPECT_EQ(m_program->ExitCode(), 0);
    }

    std::optional<Program> m_program;
};

TEST_F(QuorvelUserBarLaunchTest, APoolCommandDroppedOnFreeSpaceMakesAFloatingBarWhoseButtonRunsIt) {
    ASSERT_NO_FATAL_FAILURE(Start("own-bar"));
    OpenCustomize();
    ASSERT_NO_FATAL_FAILURE(DragFromPool(kBeamSplitterIntensity, kMain, kTitle, "QMdiArea", 0.98, 0.03));
    // The new bar asks for its caption; the person types one over the proposed name.
    ASSERT_TRUE(m_driver.Wait("QDialog", "Buttonbarcaption"));
    ASSERT_TRUE(m_driver.Key({"Ctrl+A"}));
    ASSERT_TRUE(m_driver.Type("Mine"));
    Picture("QDialog", "Buttonbarcaption", "user-bar-1-caption");
    ASSERT_TRUE(m_driver.Click("QDialog", "Buttonbarcaption", "QPushButton:OK"));
    ASSERT_TRUE(m_driver.Gone("QDialog", "Buttonbarcaption"));
    // The bar floats in a window of its own, captioned as typed, with the dropped button in it.
    ASSERT_TRUE(m_driver.Wait("QWidget", "Mine"));
    ASSERT_TRUE(m_driver.Enabled("QWidget", "Mine", Button(kBeamSplitterIntensity)));
    CloseCustomize();
    Picture(kMain, kTitle, "user-bar-2-main-window");
    Picture("QWidget", "Mine", "user-bar-3-floating-bar");
    PressAndSeeItRun("QWidget", "Mine", kBeamSplitterIntensity);
    End();
}

// Each drop on a page's free space puts the button on that page, the second as well as the first,
// and no new bar asks for its caption.
TEST_F(QuorvelUserBarLaunchTest, PoolCommandsDroppedOnFreeSpaceOfAPageShowThereAndRunFromThere) {
    ASSERT_NO_FATAL_FAILURE(Start("free-space"));
    constexpr UINT kZPosition = 35073, kCalibration = 35130;
    // The button dropped before it on the same page, which stays there.
    struct SDrop {
        int page;
        UINT id;
        UINT before;
    };
    for (const SDrop& drop : {SDrop{kApplicationsPage, kBeamSplitterIntensity, 0},
                              SDrop{kApplicationsPage, kZPosition, kBeamSplitterIntensity},
                              SDrop{kQuantifyPage, kCalibration, 0}}) {
        SCOPED_TRACE(drop.id);
        ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", (drop.page + 0.5) / kPages, 0.5));
        OpenCustomize();
        ASSERT_NO_FATAL_FAILURE(DragFromPool(drop.id, kMain, kTitle, "#MenuPage", 0.95, 0.5));
        EXPECT_FALSE(m_driver.Wait("QDialog", "Buttonbarcaption", 0ms));
        CloseCustomize();
        ASSERT_TRUE(m_driver.Enabled(kMain, kTitle, Button(drop.id)));
        if (drop.before != 0) {
            EXPECT_TRUE(m_driver.Enabled(kMain, kTitle, Button(drop.before)));
            Picture(kMain, kTitle, "free-space-1-applications-page");
        }
        PressAndSeeItRun(kMain, kTitle, drop.id);
    }
    Picture(kMain, kTitle, "free-space-2-quantify-page");
    End();
}

TEST_F(QuorvelUserBarLaunchTest, APoolCommandDroppedOnTheProcessPageShowsThereAndRunsIt) {
    ASSERT_NO_FATAL_FAILURE(Start("process-page"));
    ASSERT_TRUE(m_driver.ClickAt(kMain, kTitle, "#WorkflowBar", (kProcessPage + 0.5) / kPages, 0.5));
    Picture(kMain, kTitle, "process-page-1-before");
    OpenCustomize();
    ASSERT_NO_FATAL_FAILURE(DragFromPool(kBeamSplitterIntensity, kMain, kTitle, "#MenuPage", 0.95, 0.5));
    CloseCustomize();
    Picture(kMain, kTitle, "process-page-2-dropped");
    ASSERT_TRUE(m_driver.Enabled(kMain, kTitle, Button(kBeamSplitterIntensity)));
    PressAndSeeItRun(kMain, kTitle, kBeamSplitterIntensity);
    End();
}

} // namespace
