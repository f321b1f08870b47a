#pragma once
// The fixture of the dialog tests: the offscreen application, the dialog driver and the message-box
// recorder, and the folder the screenshots go to.

#include "platform/testing/DialogDriver.h"
#include "platform/testing/MessageBoxRecorder.h"
#include "platform/testing/QtTestApp.h"

#include <QDialog>
#include <filesystem>
#include <string>
#include <vector>

class DialogTest : public platform::testing::WidgetsTest {
protected:
    using Driver = platform::testing::DialogDriver;

    std::vector<std::wstring> BoxTexts() const {
        std::vector<std::wstring> texts;
        for (const auto& box : boxes.Shown())
            texts.push_back(box.text);
        return texts;
    }
    static void Screenshot(QDialog& dialog, const char* name) {
        Driver::Screenshot(dialog, DIALOGS_ARTIFACT_DIR, QString::fromLatin1(name));
    }

    platform::testing::MessageBoxRecorder boxes;
    Driver driver;
};
