/*
 * Writes a matrix of doubles to an XML file and reads it back. Saving builds the whole document in
 * memory and writes it at the end. Loading parses the file and hands its document element to
 * ReadMatrixElement, which checks the counts and the number of children before it fills a matrix
 * of its own and copies that to the caller. Numbers go through std::to_chars and std::from_chars,
 * so the user's locale does not affect them.
 */
#include "foundation/MatrixFile.h"

#include <charconv>
#include <string>
#include <vector>

namespace {

// Written by this program, read by whatever reads the file.
constexpr const char* kProductName = "Quorvel";
constexpr const char* kMakerName = "Varnok";

// The text after leading blanks and one "+", as the C library's scanning reads numbers.
std::string_view NumberText(const char* text) {
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are cut off first.
    // The view points into the given text and must not outlive it.
    std::string_view view(text);
    while (!view.empty() &&
           (view.front() == ' ' || view.front() == '\t' || view.front() == '\n' || view.front() == '\r'))
        view.remove_prefix(1);
    if (!view.empty() && view.front() == '+')
        view.remove_prefix(1);
    return view;
}

// The leading decimal integer ("12abc" is 12); false when there is none.
bool ReadInteger(const pugi::xml_attribute& attribute, int32_t& value) {
    if (!attribute)
        return false;
    const std::string_view text = NumberText(attribute.value());
    // A number that does not fit, such as 3000000000, fails as well: from_chars then reports it as
    // out of range.
    return std::from_chars(text.data(), text.data() + text.size(), value).ec == std::errc();
}

// The leading number, 0 when there is none.
double ReadDouble(const pugi::xml_attribute& attribute) {
    double value = 0;
    if (attribute) {
        const std::string_view text = NumberText(attribute.value());
        // Text without a number and numbers beyond the range of a double, such as 1e999, both end
        // as 0.
        if (std::from_chars(text.data(), text.data() + text.size(), value).ec != std::errc())
            value = 0;
    }
    return value;
}

// The shortest text that reads back as the same double, in the C locale.
std::string FormatDouble(double value) {
    char buffer[32];
    // to_chars writes no terminating zero, so the string is built from the returned end. The
    // shortest form of a double needs at most 24 characters, so the buffer cannot run out.
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Comments and text between the elements are left out, because they would shift the positions by
// which rows and cells are found.
std::vector<pugi::xml_node> ElementChildren(const pugi::xml_node& node) {
    std::vector<pugi::xml_node> children;
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_element)
            children.push_back(child);
    return children;
}

} // namespace

bool SaveMatrixToXML(const CString& path, const CLMatrix<double>& matrix) {
    pugi::xml_document document;
    document.append_child(pugi::node_declaration).append_attribute("version") = "1.0";
    document.append_child(pugi::node_comment).set_value(kProductName);
    document.append_child(pugi::node_comment).set_value(kMakerName);
    pugi::xml_node root = document.append_child("matrix");
    root.append_attribute("Number_of_Rows") = std::to_string(matrix.GetRows()).c_str();
    // ReadMatrixElement looks the count up under exactly this spelling; changing it on one side
    // would make saved files unreadable.
    root.append_attribute("Number_of_Colums") = std::to_string(matrix.GetColumns()).c_str();
    for (int32_t r = 0; r < matrix.GetRows(); ++r) {
        pugi::xml_node row = root.append_child("Row");
        row.append_attribute("Nr") = std::to_string(r + 1).c_str();
        for (int32_t c = 0; c < matrix.GetColumns(); ++c) {
            pugi::xml_node cell = row.append_child("Colum");
            cell.append_attribute("Nr") = std::to_string(c + 1).c_str();
            cell.append_attribute("Value") = FormatDouble(matrix(r, c)).c_str();
        }
    }
    return document.save_file(path.ToUtf8().c_str(), "\t", pugi::format_default, pugi::encoding_utf8);
}

bool LoadMatrixFromXML(const CString& path, CLMatrix<double>& matrix) {
    pugi::xml_document document;
    if (!document.load_file(path.ToUtf8().c_str()))
        return false;
    // document_element passes over the declaration and the comments that saving puts before the
    // root.
    return ReadMatrixElement(document.document_element(), matrix);
}

bool ReadMatrixElement(const pugi::xml_node& node, CLMatrix<double>& matrix) {
    if (std::string_view(node.name()) != "matrix")
        return false;
    int32_t rows;
    int32_t columns;
    if (!ReadInteger(node.attribute("Number_of_Rows"), rows) ||
        !ReadInteger(node.attribute("Number_of_Colums"), columns))
        return false;
    // 0 columns would make Create square; only an empty matrix may say 0.
    if (rows < 0 || columns < 0 || rows > kMaxMatrixFileDimension || columns > kMaxMatrixFileDimension ||
        (rows > 0 && columns == 0))
        return false;
    const std::vector<pugi::xml_node> rowNodes = ElementChildren(node);
    // Surplus rows are ignored, as are surplus cells below; only too few are an error.
    if (rowNodes.size() < size_t(rows))
        return false;
    // Filled apart from the caller's matrix, so that a row found too short halfway leaves that one
    // unchanged.
    CLMatrix<double> read;
    if (!read.Create(rows, columns))
        return false;
    for (int32_t r = 0; r < rows; ++r) {
        const std::vector<pugi::xml_node> cells = ElementChildren(rowNodes[size_t(r)]);
        if (cells.size() < size_t(columns))
            return false;
        for (int32_t c = 0; c < columns; ++c)
            read(r, c) = ReadDouble(cells[size_t(c)].attribute("Value"));
    }
    matrix = read;
    return true;
}
