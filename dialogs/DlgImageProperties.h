#pragma once
// The properties of one image of an experiment: its scan parameters and hardware settings as a report
// page beside its name and description. The operator renames the image and edits its description (a new
// name must be a usable file name of at most 20 characters that no other image of the experiment has;
// otherwise the old name stays, while the description is taken all the same) and saves the report
// elsewhere. The report lives in a private folder of the dialog while it is open. Once per opening the
// image may be converted between 8 and 12 bits into a new image of the experiment, shown in a window.

#include "dialogs/DialogWindow.h"
#include "platform/NotifyHeader.h"

#include <filesystem>
#include <memory>

class CApp_ReportViewer;
class CMirellExperiment;
class CNDAImage;
class CXMLImageProperties;
class QLineEdit;

class CDlgImageProperties : public CDialogWindow {
public:
    static constexpr UINT kId = 784;
    static constexpr UINT kItemName = 1364, kItemDescription = 1366, kItemReport = 2116;
    static constexpr UINT kItemConvert = 2130, kItemSaveAs = 2132, kItemApply = 1445, kItemPrint = 2133;
    static constexpr int kMaximumNameLength = 20;
    static constexpr const wchar_t* kStyleSheet = L"Quorvel_ImageProperties.xsl";
    // What "Apply" hands the main frame's dispatcher: the GUI action that applies the image's instrument
    // settings, and the relation key of this dialog.
    static constexpr UINT kApplyAction = 35069, kApplyKey = 1083;

    // The experiment, when there is one, decides which names are free; neither is owned. The report is
    // written at once.
    CDlgImageProperties(CNDAImage& image, CMirellExperiment* experiment, QWidget* parent = nullptr);
    ~CDlgImageProperties() override;
    // IDOK when closed with "Close", and the image then carries the name and description.
    int DoModal(HWND owner = {});

    // The report shown; empty when the image has none.
    const std::filesystem::path& GetReportPath() const { return m_reportPath; }

protected:
    void OnInitDialog() override;
    void OnOK() override;

private:
    void OnNameChanged(const QString& name);
    void OnSaveAs();
    void OnApply();
    void OnConvert();
    // Prints the page on the printer that the print dialog chooses.
    void OnPrint();
    NMHDR ApplyHeader();
    void WriteReport();
    // Deletes what the dialog wrote: the report, its style sheet and logo and the private folder.
    void RemoveReport();
    // The name to give the image: the edited one, or the old one when it cannot be used; the operator is
    // told why.
    std::wstring AcceptedName(const std::wstring& edited, const std::wstring& old) const;

    CNDAImage& m_image;
    CMirellExperiment* m_experiment;
    std::unique_ptr<CXMLImageProperties> m_report;
    std::filesystem::path m_folder;
    std::filesystem::path m_reportPath;
    QLineEdit* m_name;
    QLineEdit* m_description;
    CApp_ReportViewer* m_viewer;
};
