/*
 * Builds an XML report about one image in a private temporary folder, shows it beside editable
 * name and description fields, and writes the edits back to the image when the dialog is accepted.
 * The constructor writes the report, OnInitDialog loads it into the viewer, and RemoveReport
 * clears it from OnOK or, at the latest, from the destructor. An empty m_reportPath means that
 * there is no page to show or print, while m_report alone decides whether the report can be saved
 * elsewhere. Conversion works on the unchanged source image and hands the result to the experiment
 * as a new image.
 */
#include "dialogs/DlgImageProperties.h"

#include "automation/core/AppEnvironment.h"
#include "automation/core/ApplicationFace.h"
#include "automation/core/ExperimentAnalyser.h"
#include "automation/core/MirellExperiment.h"
#include "automation/core/ModelViewsFace.h"
#include "automation/documents/ModelExperiment.h"
#include "automation/reports/App_ReportViewer.h"
#include "automation/windows/ImageSelector.h"
#include "automation/windows/ModelImageViewer.h"
#include "commands/core/CommandDispatcher.h"
#include "commands/core/MainWindow.h"
#include "foundation/gui/ControlId.h"
#include "imagemodel/NDAImage.h"
#include "imagemodel/NDMultiDimImage.h"
#include "imagetools/framework/core/ImageAnalyser.h"
#include "imagetools/framework/core/ImageToolEnums.h"
#include "imagetools/framework/core/ImageToolOperation.h"
#include "platform/dc/WindowHandles.h"
#include "platform/print/PrintTextDocument.h"
#include "proppages/XMLImageProperties.h"
#include "workspace/core/MessageBox.h"
#include "workspace/core/PanelPlacement.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSize>
#include <QTextDocument>
#include <cstdlib>
#include <system_error>

namespace {

// Coloured box with the information icon.
constexpr UINT kInformationStyle = 0x841;
constexpr const wchar_t* kForbiddenCharacters = L"\\/:*<>|?\"";
constexpr const wchar_t* kNotUnique = L"The name is not unique....skipped !";
// The report's size as the dialog opens, and the least it scrolls in where the screen has no more room.
constexpr QSize kOpeningReport(560, 420), kLeastReport(280, 140);

// An empty name passes, so it does not disable Close while typing; AcceptedName refuses it later.
bool HasForbiddenCharacter(const std::wstring& name) {
    return name.find_first_of(kForbiddenCharacters) != std::wstring::npos;
}

CString Wide(const std::filesystem::path& path) {
    return CString(path.wstring().c_str());
}

// A folder of this process's user alone (0700) below the temporary folder; empty when none can be made.
std::filesystem::path MakePrivateFolder() {
    // The error is tested before mkdtemp, so no folder is attempted under an empty base path.
    // mkdtemp replaces the six X characters inside the string itself, which is why it gets
    // writable data and why the same string is then returned as the path.
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "image-properties-XXXXXX").string();
    if (error || !mkdtemp(pattern.data()))
        return {};
    return pattern;
}

// The image's name as a file name: path separators become underscores.
std::wstring ReportFileName(std::wstring name) {
    // The name becomes one path component below the private folder, so a separator in it would
    // point into a subfolder that does not exist. "a/b" gives "a_b.xml" and an empty name gives
    // "Image.xml".
    for (wchar_t& c : name)
        if (c == L'/' || c == L'\\')
            c = L'_';
    return (name.empty() ? std::wstring(L"Image") : name) + L".xml";
}

// Hands the bit converter the one image it reads, under a fixed name.
class CSourceImageAnalyser : public CExperimentAnalyser {
public:
    static constexpr const wchar_t* kName = L"Source";
    explicit CSourceImageAnalyser(CNDAImage& image) : m_image(image) {}
    // Only the exact name "Source" finds the image, so the Source_Image parameter must be set from
    // kName. The image is held by reference and must outlive the analyser.
    CNDAImage* FindInExperiments(const CString& path) override { return path == kName ? &m_image : nullptr; }
    bool ContainsImageId(uint32_t) override { return false; }

private:
    CNDAImage& m_image;
};

// The image in 12 bits when it has 8, else in 8 bits, made by the registered bit converter; null when
// there is no converter or it fails.
OwnedImage ConvertBitDepth(CNDAImage& image, int32_t bits) {
    // The parameters are a local copy or view that takes effect through SetParameters, and
    // CheckParameters comes before Run. The chain of conditions keeps this order and stops at the
    // first step that fails.
    const std::unique_ptr<CImageToolOperation> tool =
        CImageToolOperationRegistry::Create(L"CImageTool_BitConverter");
    if (!tool)
        return nullptr;
    CImageToolOperationParameter parameters = tool->GetParameterSet();
    // Every depth other than 8 goes down to 8 bits, so 12 and 16 both give an 8-bit image; callers
    // rule out 0 beforehand.
    const EITBitConverterOptionTyp option = bits == 8 ? eITC_12_Bit : eITC__8_Bit;
    CSourceImageAnalyser analyser(image);
    CImageToolResult result;
    if (!parameters.SetValueByName(L"Source_Image", CString(CSourceImageAnalyser::kName)) ||
        !parameters.SetValueByName(L"ConverterOption", option) || !tool->SetParameters(parameters) ||
        !tool->CheckParameters(analyser, result) || !tool->Run(result))
        return nullptr;
    // The result gives up its image here, and the returned OwnedImage deletes it unless the caller
    // releases it.
    return OwnedImage(result.ReleaseImage());
}

// The bits per sample of a valid image; 0 for none.
int32_t BitsOf(CNDAImage& image) {
    const CNDMultiDimImage* multi = image.AsMultiDimImage();
    const CImageAnalyser analysed(multi);
    // The image is dereferenced only after IsImageValid has agreed, so this relies on that answer
    // being no for a null pointer. A missing description also gives 0, which callers take as
    // "cannot be converted".
    return analysed.IsImageValid() && multi->GetDescription() ? multi->GetDescription()->GetBitsPerSample()
                                                              : 0;
}

} // namespace

// The report is written last and is only loaded into the viewer by OnInitDialog, so GetReportPath
// already answers before the dialog is shown.
CDlgImageProperties::CDlgImageProperties(CNDAImage& image, CMirellExperiment* experiment, QWidget* parent)
    : CDialogWindow(kId, parent), m_image(image), m_experiment(experiment) {
    setWindowTitle(QStringLiteral("Image Properties"));
    AddLabel(0, QStringLiteral("Name :"), 0, 0);
    m_name = AddEdit(kItemName, 0, 1, 5);
    AddLabel(0, QStringLiteral("Description :"), 1, 0);
    m_description = AddEdit(kItemDescription, 1, 1, 5);
    m_viewer = new CApp_ReportViewer(this);
    SetDlgCtrlID(*m_viewer, kItemReport);
    m_viewer->setMinimumSize(kOpeningReport);
    Grid().addWidget(m_viewer, 2, 0, 1, 6);
    connect(AddButton(kItemConvert, QStringLiteral("Convert 8 to 12 Bit"), 3, 0), &QPushButton::clicked, this,
            [this] { Guarded([this] { OnConvert(); }); });
    connect(AddButton(kItemSaveAs, QStringLiteral("Save as"), 3, 1), &QPushButton::clicked, this,
            [this] { Guarded([this] { OnSaveAs(); }); });
    connect(AddButton(kItemApply, QStringLiteral("Apply"), 3, 2), &QPushButton::clicked, this,
            [this] { Guarded([this] { OnApply(); }); });
    // Apply is about the instrument, not about the fields above: a person who typed a name looks to it.
    const QString takenAtClose =
        QStringLiteral("The name and the description are taken when the dialog closes "
                       "(Close or Enter).");
    m_name->setToolTip(takenAtClose);
    m_description->setToolTip(takenAtClose);
    Item(kItemApply)
        ->setToolTip(QStringLiteral("Sets the instrument as stored with this image. ") + takenAtClose);
    connect(AddButton(kItemPrint, QStringLiteral("Print"), 3, 3), &QPushButton::clicked, this,
            [this] { Guarded([this] { OnPrint(); }); });
    AddButton(IDOK, QStringLiteral("Close"), 3, 5);
    WriteReport();
}

// Covers a dialog that was never shown or ended without OnOK. After OnOK the paths are already
// empty and the call does nothing.
CDlgImageProperties::~CDlgImageProperties() {
    RemoveReport();
}

int CDlgImageProperties::DoModal(HWND owner) {
    // A parent given to the constructor wins over the owner. The window flags are passed along
    // because setParent with the parent alone would reset them and turn the dialog into an
    // embedded child widget.
    if (QWidget* window = platform::WidgetOf<QWidget>(owner); window && !parentWidget())
        setParent(window, windowFlags());
    return CDialogWindow::DoModal();
}

void CDlgImageProperties::WriteReport() {
    const CNDMultiDimImage* image = m_image.AsMultiDimImage();
    if (!image)
        return;
    // The folder is remembered before anything is written into it, so RemoveReport can remove it
    // even when saving fails.
    m_folder = MakePrivateFolder();
    if (m_folder.empty())
        return;
    const std::filesystem::path path = m_folder / ReportFileName(m_image.GetName().Str());
    m_report = std::make_unique<CXMLImageProperties>(Wide(path), CAppEnvironment::GetInstance().GetXMLPath(),
                                                     kStyleSheet);
    m_report->AddImageSection(image);
    // The path is set only after a successful save, because the other methods read a non-empty
    // path as "the page exists".
    if (m_report->Save())
        m_reportPath = path;
}

void CDlgImageProperties::RemoveReport() {
    // The files go first and the folder after them: filesystem::remove deletes a directory only
    // when it is empty. Clearing both paths makes a second call harmless.
    if (m_report && !m_reportPath.empty())
        m_report->RemoveFiles();
    m_reportPath.clear();
    std::error_code ignored;
    if (!m_folder.empty())
        std::filesystem::remove(m_folder, ignored);
    m_folder.clear();
}

void CDlgImageProperties::OnInitDialog() {
    // Without this, setting the stored name would run OnNameChanged, which cuts a name of more
    // than 20 characters and shows a message before the operator has typed anything. It also keeps
    // a repeated opening from connecting the signal twice.
    m_name->disconnect(this);
    m_name->setText(QString::fromStdWString(m_image.GetName().Str()));
    m_description->setText(QString::fromStdWString(m_image.GetComment().Str()));
    connect(m_name, &QLineEdit::textChanged, this, &CDlgImageProperties::OnNameChanged);
    CString error;
    if (!m_reportPath.empty())
        m_viewer->ShowReport(Wide(m_reportPath), error);
    // No action may be bound to the id; then there is nothing to apply.
    CCommandDispatcher* dispatcher = CCommandDispatcher::GetRegistered();
    const NMHDR header = ApplyHeader();
    Item(kItemApply)->setEnabled(dispatcher && dispatcher->IsEnabled(kApplyAction, &header));
    Item(kItemPrint)->setEnabled(!m_reportPath.empty());
    // Centred on its owner it would hide the tool bar and the image window's title bar; where the screen
    // has no room for it whole clear of those, of the workflow bar and the status bar, it opens smaller,
    // its report scrolled.
    if (const QWidget* main = GetMainWnd()) {
        // The full-size geometry is taken before the report's minimum is lowered, so the placement
        // starts from the preferred size and shrinks only as far as the new minimum allows.
        const QRect whole = frameGeometry();
        const QSize frame = whole.size() - size();
        m_viewer->setMinimumSize(kLeastReport);
        // Makes the layout take in the lowered minimum at once; minimumSizeHint below could
        // otherwise still reflect the opening size.
        layout()->activate();
        const QRect placed = ToolWindowPlace(whole, minimumSizeHint() + frame, *main, {});
        move(placed.topLeft());
        // The placement counts the window frame but resize does not, so the frame is taken off
        // again: 600 by 500 with a frame of 2 by 30 leaves 598 by 470.
        resize(placed.size() - frame);
    }
    const int32_t bits = BitsOf(m_image);
    Item(kItemConvert)->setEnabled(bits != 0);
    static_cast<QPushButton*>(Item(kItemConvert))
        ->setText(bits == 12 || bits == 16 ? QStringLiteral("Convert to 8 Bit")
                                           : QStringLiteral("Convert to 12 Bit"));
}

// Used for both the enabled query and the execution, so the dispatcher gets the same sender,
// action and key each time.
NMHDR CDlgImageProperties::ApplyHeader() {
    return NMHDR{this, kApplyAction, kApplyKey};
}

void CDlgImageProperties::OnApply() {
    // The dispatcher is looked up again at the click instead of being kept from the opening;
    // without one the click does nothing.
    if (CCommandDispatcher* dispatcher = CCommandDispatcher::GetRegistered()) {
        const NMHDR header = ApplyHeader();
        dispatcher->Execute(kApplyAction, &header);
    }
}

void CDlgImageProperties::OnConvert() {
    // Disabled before any check and not enabled again here, so a failed attempt also uses up the
    // one conversion of this opening.
    Item(kItemConvert)->setEnabled(false);
    const int32_t bits = BitsOf(m_image);
    if (bits == 0)
        return;
    OwnedImage converted = ConvertBitDepth(m_image, bits);
    auto* experiment = dynamic_cast<CModelExperiment*>(m_experiment);
    // The window interface is found before the experiment is touched, so no image is added that
    // could not be shown. A non-null result also proves that m_experiment is not null, which the
    // lines below depend on.
    auto* views = experiment ? dynamic_cast<CModelViewsFace*>(experiment->GetWindows()) : nullptr;
    if (!converted || !views)
        return;
    const CString name = FirstFreeName(
        L"Converted", [this](const CString& taken) { return !m_experiment->IsImageNameFree(taken); });
    converted->SetNameAndComment(name, L"");
    // When AddImage refuses, the converted image is still owned here and is deleted on return.
    if (!m_experiment->AddImage(converted.get(), 0))
        return;
    // The experiment holds the image from now on; keeping ownership as well would delete it at the
    // end of this method.
    converted.release();
    // The window is opened before the active viewer is asked for, since the image is selected in
    // whichever viewer is active by then.
    views->OpenImageWindow();
    CMirellApplicationFace* application = CMirellApplicationFace::Get();
    if (auto* window =
            application ? dynamic_cast<CModelImageViewer*>(application->GetActiveImageViewer()) : nullptr)
        window->SelectImage(name);
    m_experiment->UpdateParentGUI();
}

void CDlgImageProperties::OnPrint() {
    platform::PrintTextDocument(*m_viewer->document(), L"Image Properties", platform::HandleOf(this));
}

void CDlgImageProperties::OnNameChanged(const QString& text) {
    const std::wstring name = text.toStdWString();
    const bool forbidden = HasForbiddenCharacter(name);
    if (forbidden)
        ShowMessageBox(L"A file name cannot contain any of the following characters: \n\n\\ / : * ? \" < > |",
                       nullptr, kInformationStyle);
    if (name.size() > size_t(kMaximumNameLength)) {
        // setText enters this method again with the shortened text, and that inner call sets the
        // Close button. The outer call must return without touching it, because its own flag
        // belongs to the longer text: with 25 characters and a colon at the 23rd, the cut removes
        // the colon and Close stays enabled.
        m_name->setText(text.left(kMaximumNameLength));
        ShowMessageBox(L"The length of a file name is restricted to 20 characters.\n", nullptr,
                       kInformationStyle);
        return;
    }
    Item(IDOK)->setEnabled(!forbidden);
}

void CDlgImageProperties::OnOK() {
    const std::wstring oldName = m_image.GetName().Str();
    const std::wstring oldDescription = m_image.GetComment().Str();
    // The name is settled first because it may show a message, and the old values are copies, so
    // the comparison below still holds after the image has changed.
    const std::wstring name = AcceptedName(m_name->text().toStdWString(), oldName);
    const std::wstring description = m_description->text().toStdWString();
    if (name != oldName)
        m_name->setText(QString::fromStdWString(name));
    RemoveReport();
    // Closing without an edit neither marks the image as modified nor refreshes the experiment's
    // windows.
    if (name != oldName || description != oldDescription) {
        m_image.SetNameAndComment(CString(name), CString(description));
        m_image.SetModified(true);
        if (m_experiment)
            m_experiment->UpdateParentGUI();
    }
    done(IDOK);
}

std::wstring CDlgImageProperties::AcceptedName(const std::wstring& edited, const std::wstring& old) const {
    // Must come first: the image's own name may count as taken in the experiment. It also lets an
    // unchanged name stay that is longer than 20 characters or holds a forbidden character.
    if (edited == old)
        return old;
    // Already told while typing.
    if (HasForbiddenCharacter(edited))
        return old;
    // The experiment is asked about the shortened name, the one that would be stored. Without an
    // experiment only an empty name is refused here.
    const std::wstring name = edited.substr(0, size_t(kMaximumNameLength));
    if (name.empty() || (m_experiment && !m_experiment->IsImageNameFree(CString(name)))) {
        ShowMessageBox(kNotUnique, nullptr, kInformationStyle);
        return old;
    }
    return name;
}

void CDlgImageProperties::OnSaveAs() {
    // The report object exists even when its first save failed, so saving elsewhere can still be
    // tried; it is missing only when there was no suitable image or no private folder.
    if (!m_report)
        return;
    platform::FileDialogOptions options;
    options.open = false;
    options.title = L"Save As";
    options.filter = L"XML-File (*.xml) | *.xml||";
    options.defaultExtension = L"XML";
    options.owner = platform::HandleOf(this);
    options.overwritePrompt = true;
    options.pathMustExist = true;
    std::wstring chosen;
    if (platform::DoFileDialog(options, chosen) != IDOK || chosen.empty())
        return;
    std::filesystem::path target(chosen);
    std::error_code error;
    // An existing file was confirmed by the overwrite question: it is written in place.
    if (!std::filesystem::exists(target, error)) {
        // A new report gets a folder of its own, named after the file, since a style sheet and a
        // logo belong to it: "/data/run1.xml" becomes "/data/run1/run1.xml".
        const std::filesystem::path folder = target.parent_path() / target.stem();
        std::filesystem::create_directories(folder, error);
        target = folder / target.filename();
    }
    const CString path = Wide(target);
    if (!m_report->Save(&path)) {
        CString message;
        message.Format(L"The report could not be written to %s !", path.GetString());
        ShowMessageBox(message.GetString(), nullptr, MB_OK | MB_ICONEXCLAMATION);
    }
}
