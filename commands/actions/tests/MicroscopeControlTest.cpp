// The microscope-control button's command on a stand tree with a tube and a tube optic: it fills the
// switch configuration dialog from the stand, and after the dialog stores the edited configurations
// (OK) or the original ones (Cancel) and puts the stand back into its mode.

#include "automation/hardware/ModelMicroscope.h"
#include "commands/actions/MicroscopeActions.h"
#include "devices/logical/Folders.h"
#include "devices/logical/MicroscopeStand.h"
#include "devices/logical/StandComponents.h"
#include "dialogs/tests/StandTreeFixture.h"
#include "foundation/gui/ControlId.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

class MicroscopeControlTest : public StandTreeFixture {
protected:
    void SetUp() override {
        StandTreeFixture::SetUp();
        auto* tubeDriver = Add<CTestPositionedTubeDriver>(root);
        Add<CTube>(stand)->SetPhysicalDevice(tubeDriver);
        opticDriver = Add<CTestPositionedOpticDriver>(root);
        Add<CTubeOptic>(stand)->SetPhysicalDevice(opticDriver);
        StartMicroscope();
    }
    // Runs the command; the step picks the magnification at that index and ends the dialog so.
    CDlgMicConf::SContent Run(int magnification, UINT end) {
        CDlgMicConf::SContent shown;
        dialogs.Next([&](QDialog& dialog) {
            shown = dynamic_cast<CDlgMicConf&>(dialog).Content();
            qobject_cast<QComboBox*>(GetDlgItem(dialog, CDlgMicConf::kItemMagnification))
                ->setCurrentIndex(magnification);
            Driver::Click(dialog, end);
        });
        CCmdMicroscopeControl command;
        EXPECT_TRUE(command.CanExecute(nullptr));
        command.Execute(false);
        return shown;
    }
    LONG StoredMagnification(LONG mode) const {
        SMicSwitchConfig config;
        EXPECT_TRUE(microscope->GetSwitchConfig(mode, config));
        return config.nTubeOptic;
    }

    CTestPositionedOpticDriver* opticDriver = nullptr;
};

TEST_F(MicroscopeControlTest, TheDialogShowsTheStandAndOKKeepsTheEditedConfiguration) {
    const CDlgMicConf::SContent shown = Run(0, IDOK);
    ASSERT_FALSE(shown.modes.empty());
    EXPECT_EQ(shown.modes.front(), CMicroscopeStand::kScan);
    EXPECT_EQ(shown.modeNames.front(), CString(L"Scan"));
    ASSERT_EQ(shown.portNames.size(), 3u);
    EXPECT_EQ(shown.portNames[2], CString(L"Pos 3: Eyepiece"));
    EXPECT_EQ(shown.portIndex, 2);
    EXPECT_EQ(shown.magnificationIndex, 1);
    EXPECT_TRUE(shown.hasPort);
    EXPECT_FALSE(shown.hasFluorescence);
    const LONG mode = shown.currentMode;
    ASSERT_NE(mode, CMicroscopeStand::kUnknown);
    EXPECT_EQ(StoredMagnification(mode), 1);
    EXPECT_EQ(microscope->GetTubeExit(), mode);
}

TEST_F(MicroscopeControlTest, CancelStoresTheOriginalConfigurations) {
    const CDlgMicConf::SContent shown = Run(0, IDCANCEL);
    const LONG mode = shown.currentMode;
    ASSERT_NE(mode, CMicroscopeStand::kUnknown);
    for (size_t i = 0; i < shown.modes.size(); ++i) {
        if (shown.modes[i] == mode) {
            EXPECT_EQ(StoredMagnification(mode), shown.configs[i].nTubeOptic);
        }
    }
    // Back in its mode, the stand takes the original magnification again.
    EXPECT_EQ(opticDriver->m_position, 2);
}

} // namespace
