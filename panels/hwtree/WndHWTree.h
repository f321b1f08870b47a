#pragma once
// The service window in which the operator edits the instrument's device tree: the tree, the selected
// device's properties and, in repository mode, the repository tree, under a tool bar of twelve commands
// (new tree, save, new and delete device, activate, initialise device and application, refresh, sort,
// repository, calibration and the tree report). Closing the window saves the tree.

#include "foundation/LSubscriber.h"
#include "platform/classlib/CObject.h"
#include "platform/wintypes.h"
#include "workspace/core/HWTreeWindowFace.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CCalibrationDistributor;
class CDevice;
class CLErrorPtr;
class CWndSplitterHWTree;
class QAction;
class QToolBar;
class QVBoxLayout;

class CWndHWTree : public QWidget, public CObject, public CLSubscriber, public CHWTreeWindowFace {
    DECLARE_DYNCREATE(CWndHWTree)
public:
    // The tool bar's commands.
    enum ECommand : UINT {
        kNewHardwareTree = 32775,
        kSaveHardwareTree = 37019,
        kNewDevice = 32776,
        kDeleteDevice = 32777,
        kActivateDevice = 37001,
        kInitializeDevice = 37010,
        kInitializeApplication = 37011,
        kRefresh = 37022,
        kSort = 37080,
        kRepository = 37046,
        kCalibrationDialog = 37047,
        kTreeReport = 37146,
    };
    static constexpr UINT kToolBarId = 131;
    static constexpr UINT kIconId = 130;
    // The texts of the window's string table.
    static constexpr UINT kTitleText = 1000;
    static const wchar_t* GetText(UINT id);

    // Over the program's device tree, without a repository.
    CWndHWTree();
    ~CWndHWTree() override;

    void SetDeviceContainer(CDeviceTreeContainer* container) override;
    void SetRepositoryContainer(CDeviceTreeContainer* container) override;
    void UpdateCommandStates() override;
    // Replaces the calibration distributor (tests record with one of their own).
    void SetCalibrationDistributor(std::unique_ptr<CCalibrationDistributor> distributor);

    // Runs the command as its tool-bar button does.
    void OnCommand(UINT id);
    QAction* GetAction(UINT id) const;
    QToolBar* GetToolBar() const { return m_toolBar; }
    CWndSplitterHWTree* GetSplitter() const { return m_splitter; }
    bool IsRepositoryMode() const { return m_repositoryMode; }

    void RebuildTree(bool erase) override;
    void ShowProperties(bool erase);
    void UpdateSelectedItem(bool erase);
    void RefreshTree(bool erase);

    void OnMessage(CLSubscriptive* message) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateToolBar();
    void CreateSplitter();
    CDevice* GetSelectedDevice() const;
    // Every device's calibrateable flag from the distributor's answer.
    void UpdateCalibrateableFlags();
    void RelinkAllDevices();

    void OnNewHardwareTree();
    void OnSaveHardwareTree();
    void OnNewDevice();
    void OnDeleteDevice();
    void OnActivateDevice();
    void OnInitializeDevice();
    void OnInitializeApplication();
    void OnRefresh();
    void OnSort();
    void OnRepository();
    void OnCalibrationDialog();
    void OnTreeReport();
    // After a failed initialisation the tree and the properties are redrawn before the error shows.
    void RedrawAfterInitializationError(const CLErrorPtr& error);

    struct SCommandUpdate {
        QAction* action;
        std::function<void(QAction&)> update;
    };

    QVBoxLayout* m_layout = nullptr;
    QToolBar* m_toolBar = nullptr;
    CWndSplitterHWTree* m_splitter = nullptr;
    CDeviceTreeContainer* m_devices = nullptr;
    CDeviceTreeContainer* m_repository = nullptr;
    bool m_repositoryMode = false;
    std::unique_ptr<CCalibrationDistributor> m_distributor;
    std::vector<SCommandUpdate> m_updates;
};
