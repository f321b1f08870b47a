#pragma once
// A hermetic share folder for the tests of the dialog help texts: the file is written where the reader
// looks for it, and every test starts and ends without a reader.

#include "platform/testing/HermeticTest.h"
#include "workspace/core/DialogHelpReader.h"

#include <fstream>

class DialogHelpFile {
public:
    explicit DialogHelpFile(std::filesystem::path share) : m_folder(std::move(share) / "XML") {
        std::filesystem::create_directories(m_folder);
        CDialogHelpReader::DestroyInstance();
    }
    ~DialogHelpFile() { CDialogHelpReader::DestroyInstance(); }

    void Write(const std::string& content) const {
        std::ofstream(m_folder / CDialogHelpReader::kFileName, std::ios::trunc) << content;
    }
    // A file of the right root holding the dialogs' elements.
    void WriteDialogs(const std::string& dialogs) const {
        Write("<?xml version=\"1.0\"?>\n<Quorvel_DialogHelp>" + dialogs + "</Quorvel_DialogHelp>\n");
    }

private:
    std::filesystem::path m_folder;
};
