#include "libs/hwmodelcore/UnitTypeRegistry.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

namespace trevik {
namespace {

// From 4096 on, one id after the other.
constexpr const char* kMicroscopeTypes[] = {"MICROSCOPE",
                                            "MICROSCOPE_UNIT",
                                            "MICROSCOPE_MOTORIZED_UNIT",
                                            "MICROSCOPE_CODED_UNIT",
                                            "MICROSCOPE_NOSEPIECE",
                                            "MICROSCOPE_ZDRIVE",
                                            "MICROSCOPE_TL_AXIS",
                                            "MICROSCOPE_IL_AXIS",
                                            "MICROSCOPE_IL_TURRET",
                                            "MICROSCOPE_APERTURE_DIAPHRAGM",
                                            "MICROSCOPE_FIELD_DIAPHRAGM",
                                            "MICROSCOPE_CONDENSER",
                                            "MICROSCOPE_CONDENSER_TURRET",
                                            "MICROSCOPE_SWITCHABLE_CONDENSER_TOP",
                                            "MICROSCOPE_FUNCTION_KEYS",
                                            "MICROSCOPE_POLARIZER",
                                            "MICROSCOPE_STAGE",
                                            "MICROSCOPE_LENS",
                                            "MICROSCOPE_TL_ADAPTING_LENS",
                                            "MICROSCOPE_SHUTTER",
                                            "MICROSCOPE_DIC_TURRET",
                                            "MICROSCOPE_SCREEN",
                                            "MICROSCOPE_TOUCHSCREEN",
                                            "MICROSCOPE_LAMP",
                                            "MICROSCOPE_TL_IL_LAMP_SWITCH",
                                            "MICROSCOPE_MAGNIFICATION_CHANGER",
                                            "MICROSCOPE_X_UNIT",
                                            "MICROSCOPE_Y_UNIT",
                                            "MICROSCOPE_Z_UNIT",
                                            "MICROSCOPE_COMPARISON_BRIDGE",
                                            "MICROSCOPE_LEFT_STAND",
                                            "MICROSCOPE_RIGHT_STAND",
                                            "MICROSCOPE_OBSERVATION_DIAPHRAGM",
                                            "MICROSCOPE_COLOUR_COMPENSATION",
                                            "MICROSCOPE_TURRET",
                                            "MICROSCOPE_INCIDENT_LIGHT_UNIT",
                                            "MICROSCOPE_TRANSMITTED_LIGHT_UNIT",
                                            "MICROSCOPE_TL_SHUTTER",
                                            "MICROSCOPE_IL_SHUTTER",
                                            "STEREO_MICROSCOPE",
                                            "MICROSCOPE_DIAPHRAGM",
                                            "MICROSCOPE_IRIS_DIAPHRAGM",
                                            "MICROSCOPE_MOTORZOOM",
                                            "MICROSCOPE_FLUORESCENCE_UNIT",
                                            "MICROSCOPE_TL_APERTURE_DIAPHRAGM",
                                            "MICROSCOPE_TL_FIELD_DIAPHRAGM",
                                            "MICROSCOPE_IL_APERTURE_DIAPHRAGM",
                                            "MICROSCOPE_IL_FIELD_DIAPHRAGM",
                                            "MICROSCOPE_IL_ATTENUATOR",
                                            "MICROSCOPE_PORTS",
                                            "MICROSCOPE_TL_POLARIZER",
                                            "MICROSCOPE_MANUAL_UNIT",
                                            "MICROSCOPE_MANUAL_DIC_SLIDER",
                                            "MICROSCOPE_SLIDER",
                                            "MICROSCOPE_EXTERNAL_UNIT",
                                            "MICROSCOPE_CONTROLLER_BOARD",
                                            "MICROSCOPE_STAGE_LR_SYNC",
                                            "MICROSCOPE_ZDRIVE_LR_SYNC",
                                            "MICROSCOPE_COAXIAL_LIGHT_UNIT",
                                            "MICROSCOPE_OBLIQUE_LIGHT_UNIT",
                                            "MICROSCOPE_MEMORY_FUNCTION_UNIT",
                                            "MICROSCOPE_VIRTUAL_UNIT",
                                            "MICROSCOPE_ZDRIVE_FINE",
                                            "MACROSCOPE"};

} // namespace

UnitTypeRegistry& UnitTypeRegistry::Instance() {
    static UnitTypeRegistry registry;
    return registry;
}

UnitTypeRegistry::UnitTypeRegistry() {
    add("FOLDER", 16);
    add("CONFIGURABLE", 257);
    add("CALIBRATABLE", 256);
    int32_t id = 4096;
    for (const char* name : kMicroscopeTypes)
        add(name, id++);
    add("IMAGE_SOURCE", 8192);
    add("IMAGE_SOURCE_CAMERA", 8193);
    add("IMAGE_SOURCE_FRAMEGRABBER", 8194);
    add("CM_SERIAL_COMMUNICATION_II", 32769);
    add("SM_SERIAL_COMMUNICATION", 32770);
}

void UnitTypeRegistry::add(std::string name, int32_t id) {
    std::replace(name.begin(), name.end(), '_', '-');
    m_names.emplace(id, name);
    m_ids.emplace(std::move(name), id);
}

int32_t UnitTypeRegistry::idFromName(const char* text) const {
    if (!text)
        return -1;
    const char* end = text + std::strlen(text);
    int32_t id = -1;
    if (text[0] == '#') {
        uint32_t value = 0;
        const auto [at, error] = std::from_chars(text + 1, end, value, 16);
        return error == std::errc() ? int32_t(value) : -1;
    }
    if (std::isdigit(static_cast<unsigned char>(text[0]))) {
        std::from_chars(text, end, id);
        return id;
    }
    const auto found = m_ids.find(text);
    return found == m_ids.end() ? -1 : found->second;
}

const char* UnitTypeRegistry::nameFromId(int32_t id) const {
    const auto found = m_names.find(id);
    return found == m_names.end() ? "???" : found->second.c_str();
}

} // namespace trevik
