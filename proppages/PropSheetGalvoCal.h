#pragma once
// The modal sheet in which the service engineer calibrates the galvanometers of one Hadrel2
// controller; its OK button reads "Save". Each page reads the controller's records when it is first
// shown; a page that finds no galvanometers closes the sheet.

#include "platform/wintypes.h"
#include "proppages/PropPageCalGalvoGain.h"
#include "proppages/PropPageCalGalvoOffset.h"

#include <QDialog>
#include <functional>
#include <vector>

class CDrvHadrel2Controller;
class QTabWidget;

class CPropSheetGalvoCal : public QDialog {
public:
    static constexpr UINT kItemSave = 1, kItemCancel = 2;

    CPropSheetGalvoCal(const QString& caption, QWidget* parent, int startPage);

    void SetController(CDrvHadrel2Controller* controller);
    CPropPageCalGalvoGain& GetGainPage() { return *m_gain; }
    CPropPageCalGalvoOffset& GetOffsetPage() { return *m_offset; }
    // Null when neither the x nor the y actuator's offset can be set.
    CPropPageCalGalvoOffsZoom* GetOffsetZoomPage() { return m_offsetZoom; }
    QTabWidget& GetTabs() { return *m_tabs; }

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct SPage {
        std::function<bool()> open;
        std::function<void()> ok, cancel;
        std::function<bool()> leave;
        bool opened = false;
    };
    template <class Page> Page* AddPage(Page* page);
    // The page's first showing reads its records.
    void ActivatePage(int index);

    QTabWidget* m_tabs = nullptr;
    CPropPageCalGalvoGain* m_gain = nullptr;
    CPropPageCalGalvoOffset* m_offset = nullptr;
    CPropPageCalGalvoOffsZoom* m_offsetZoom = nullptr;
    std::vector<SPage> m_pages;
    int m_startPage = 0;
    int m_current = -1;
};

// Makes the sheet for a request by the service dialog's sheet id, with the controller as subject.
void RegisterGalvoCalibrationSheet();
