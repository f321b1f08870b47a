#pragma once
// The page of the micro-controller sheet that lists the board's 28 motor slots with the device of the
// hardware tree configured in each and the state the board reports, writes the tree's motor
// configuration into the board, saves the board's parameters in its flash, backs its calibration data
// up into a file and restores it, and reads the photo diode. A board error is shown and the page stays
// open.

#include "platform/classlib/CString.h"
#include "platform/wintypes.h"

#include <QWidget>

class CDevice;
class CDrvMicroControllerV2;
class QLabel;
class QTreeWidget;

class CPropPageMicro2 : public QWidget {
public:
    static constexpr UINT kId = 581;
    static constexpr UINT kItemUpdate = 1017, kItemList = 1266, kItemBackup = 1228, kItemRestore = 1015,
                          kItemSaveToFlash = 1014, kItemCheck = 1448, kItemPhotoDiode = 1449;
    static constexpr int kSlots = 28;
    enum EColumn { kNumberColumn = 0, kNameColumn = 1, kStateColumn = 2 };

    explicit CPropPageMicro2(QWidget* parent = nullptr);

    void SetDevice(CDevice* device) { m_device = device; }
    QTreeWidget& GetList() const { return *m_list; }

    void OnUpdateConfiguration();
    void OnSaveToFlash();
    void OnBackup();
    void OnRestore();
    void OnCheck();

    // The state column's text for a state character of the board.
    static QString StateText(wchar_t state);

protected:
    // Each showing reads the board's states again; the first also names the slots' devices.
    void showEvent(QShowEvent* event) override;

private:
    CDrvMicroControllerV2* Board() const;
    void FillList(bool build);
    // The backup file the operator chose, with the default extension when it has none; false when the
    // dialog was cancelled.
    bool ChooseFile(bool open, std::wstring& path) const;

    QTreeWidget* m_list = nullptr;
    QLabel* m_photoDiode = nullptr;
    CDevice* m_device = nullptr;
    bool m_built = false;
};
