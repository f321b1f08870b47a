#pragma once
// The laser lines each scan region is scanned with: one row per region that carries an AOTF setting,
// one check box per laser line of its AOTF and chaser-AOTF settings. OK writes the boxes back into the
// regions' settings (1 for a checked line, 0 otherwise) and has the scanner take the regions again;
// Cancel changes nothing.

#include "dialogs/DialogWindow.h"
#include "workspace/hardware/ListViewROIScan.h"

#include <memory>
#include <vector>

class CROIContainer;

class CDlgSetLaserLinesROIScan : public CDialogWindow {
public:
    static constexpr UINT kId = 872, kItemList = 999;

    explicit CDlgSetLaserLinesROIScan(QWidget* parent = nullptr);
    ~CDlgSetLaserLinesROIScan() override;

    CListViewROIScan* GetList() const { return m_list; }

protected:
    void OnInitDialog() override;
    void OnOK() override;
    void done(int result) override;

private:
    // The scan regions of the scanner model; null without application or scanner.
    static CROIContainer* ScanRegions();
    void BuildRows();
    void DestroyRows();

    CListViewROIScan* m_list = nullptr;
    std::vector<std::unique_ptr<SROIScanRowEntry>> m_rows;
};
