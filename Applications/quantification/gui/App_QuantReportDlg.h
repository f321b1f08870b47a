#pragma once
// The modal "Quantification Report" dialog: a copy of the report view filling the dialog. It has no
// buttons; the operator closes it, which ends it as cancelled.

#include <QDialog>

class CApp_QuantView;

class CApp_QuantReportDlg : public QDialog {
public:
    static constexpr unsigned kTemplateId = 1202;
    static constexpr unsigned kPlaceholderId = 2149;

    // Takes the view over; it becomes a child of the placeholder.
    explicit CApp_QuantReportDlg(CApp_QuantView* view, QWidget* parent = nullptr);

    int DoModal();
    CApp_QuantView* GetView() const { return m_view; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_placeholder;
    CApp_QuantView* m_view;
};
