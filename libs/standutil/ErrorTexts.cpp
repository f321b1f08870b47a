#include "libs/standutil/ErrorTexts.h"

#include "platform/Folders.h"
#include "platform/PluginLibrary.h"
#include "platform/plugins/MessageTextInterface.h"

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

namespace zundel {
namespace {

// The texts exactly as the stand software shows them, double blanks and spelling included.
constexpr std::pair<int32_t, std::string_view> kEnglishTexts[] = {
    {0, "There was no error detected."},
    {1, "Not enough memory."},
    {2, "Optical path is not defined correctly in file pelmora.ini."},
    {3, "Component %s was not yet  open."},
    {4, "Result buffer was too small."},
    {5, "%s is not a valid component name."},
    {6, "Name of physical server API for component %s could not be found."},
    {7, "Name of physical server for component %s could not be found."},
    {8, "Could not load executable file %s."},
    {9, "Could not find function %s in executable file %s"},
    {10, "File containing data of physical server for component %s is not defined."},
    {11, "Global data for component %s are undefined."},
    {12, "Operational data for component %s are undefined."},
    {13, "Could not find entry %s in section %s of file %s."},
    {14, "Turret is not inserted."},
    {15, "Turret mismatch."},
    {16, "Logical error."},
    {17, "Calling function has specified an invalid input parameter."},
    {18, "File %s could not be found."},
    {19, "Could not read %s of lens %s."},
    {20, "Could not find units of %s:"},
    {21, "Could not find calibration units of %s."},
    {22, "The active lens name is undefined."},
    {23, "Index of item %s, section %s in file %s was not found."},
    {24, "%s could not be replaced in entry %s of file %s."},
    {25, "Interpolation error."},
    {26, "Lamp units to be selected could not be found."},
    {27, "A system resource could not be created."},
    {28, "Function not implemented."},
    {29, "An unexpected result value was obtained."},
    {30, "Too many objects."},
    {31, "%s exists already."},
    {32, "%s does not exist."},
    {33, "Required function could not be executed at present. try again later."},
    {35, "The number of holes of the revolving nosepiece of the stand and the selection done within the the "
         "configuration  program do not match."},
    {36, "Could not  write data into file %s."},
    {37, "Component %s has not been configured."},
    {38, "Actual lamp of stand and the selection of the configuration program do not match."},
    {39, "The physical server %s is not installed."},
    {500, "Port of component %s is undefined."},
    {501, "Cannot open port %s."},
    {502, "Device %s reports port error %s."},
    {503, "Device %s timed out."},
    {504, "No carriage return at the end of received string."},
    {505, "Erroneous or incomplete command."},
    {506, "ID code unknown."},
    {507, "Function unit is not available."},
    {508, "Command code is unknown."},
    {509, "Command has illegal parameters."},
    {510, "Command was sent before WAIT was processed."},
    {511, "Execution error."},
    {512, "Port of PC could not be set to  required values."},
    {513, "Device %s is not connected with PC."},
    {514, "No connection possible with device %s."},
    {515, "Device %s expected, but %s found."},
    {516, "Device %s does not understande baud rate %s."},
    {517, "Port name is undefined for component %s."},
    {518, "The hardware extension card is missing in PC."},
    {519, "The serial port number is outside the valid range."},
    {520, "An invalid hardware combination was found."},
    {521, "The function unit (hardware) of a microscope component is invalidate."},
    {523, "Erroneous data received: %s"},
    {524, "Interprocess communication failed."},
    {525, "Could not start program %s."},
    {800, "No hardware present for component %s."},
    {801, "Microscope stand is in test or calibration mode."},
    {802, "Microscope stand received data that were too small or too large."},
    {803, "Function error in microscope stand."},
    {804, "Unknown command received."},
    {806, "Focus drive overload or blocked."},
    {807, "Lower threshold that is set at stand is reached."},
    {808, "Lower threshold is not set at microscope stand."},
    {809, "Upper threshold (zero position) is not set at microscope stand."},
    {810, "Upper endswitch is reached."},
    {811, "Lower endswitch is reached."},
    {812, "Lower Y endswitch of stage reached."},
    {813, "Upper Y endswitch of stage reached."},
    {814, "Lower X endswitch of stage reached."},
    {815, "Upper X endswitch of stage reached."},
    {816, "Stage was not yet initialized."},
    {817, "Phase ring is in condenser disk."},
    {kNoTextNumber, "No error text found."},
};
static_assert(std::size(kEnglishTexts) == 82, "81 texts and the one of numbers without a text");

// A language library, loaded for one lookup and released afterwards.
class LanguageLibrary {
public:
    explicit LanguageLibrary(const std::filesystem::path& path) {
        platform::PluginLoadError error;
        m_library = platform::PluginLibrary::Load(path, error);
    }

    std::optional<std::string> Text(int32_t number) const {
        const auto lookup = m_library ? m_library->Find<MessageTextLookup>(kMessageTextLookupName) : nullptr;
        if (!lookup)
            return std::nullopt;
        std::array<char, 261> buffer{};
        if (lookup(number, buffer.data(), int32_t(buffer.size())) <= 0)
            return std::nullopt;
        buffer.back() = '\0';
        return std::string(buffer.data());
    }

private:
    std::unique_ptr<platform::PluginLibrary> m_library;
};

} // namespace

std::optional<std::string_view> EnglishErrorText(int32_t number) {
    const auto entry = std::find_if(std::begin(kEnglishTexts), std::end(kEnglishTexts),
                                    [number](const auto& text) { return text.first == number; });
    if (entry == std::end(kEnglishTexts))
        return std::nullopt;
    return entry->second;
}

std::optional<std::filesystem::path> LanguageLibraryPath(std::string_view language) {
    const bool letters = language.size() == 3 && std::all_of(language.begin(), language.end(),
                                                             [](char c) { return c >= 'A' && c <= 'Z'; });
    if (!letters || language == "ENG")
        return std::nullopt;
    return platform::PluginDir() / ("zunde" + std::string(language) + ".so");
}

std::string ErrorText(int32_t number, std::string_view language) {
    if (const auto path = LanguageLibraryPath(language)) {
        const LanguageLibrary library(*path);
        if (auto text = library.Text(number))
            return *text;
        if (auto text = library.Text(kNoTextNumber))
            return *text;
    }
    return std::string(EnglishErrorText(number).value_or(*EnglishErrorText(kNoTextNumber)));
}

} // namespace zundel
