#pragma once
// Bleach point list files written by hand for the bleach tests.

#include <string>

// One "Point" with every attribute; extra is appended inside the element.
inline std::string BleachPointXml(const std::string& name, double x, double y, int time, int unit,
                                  const std::string& ips = "not_defined", const std::string& extra = "") {
    return "<Point ID=\"0\" Name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" z=\"0\" Time=\"" + std::to_string(time) + "\" Time_Unit=\"" + std::to_string(unit) +
           "\" IPS_Filename=\"" + ips + "\" Color=\"255\"" + extra + "/>";
}

inline std::string BleachListXml(const std::string& points, const std::string& root = "BleachPointList") {
    return "<?xml version=\"1.0\"?><" + root + ">" + points + "</" + root + ">";
}
