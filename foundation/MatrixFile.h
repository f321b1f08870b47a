#pragma once
// The crosstalk tool's matrix file: an XML document element "matrix" with the counts, one "Row"
// element per row and one "Colum" element per column holding the element's "Value".

#include "foundation/LMatrix.h"
#include "platform/classlib/CString.h"

#include <pugixml.hpp>

// The largest row or column count a file may announce.
constexpr int32_t kMaxMatrixFileDimension = 4096;

// Saves under the path exactly as given; false when the file cannot be written.
bool SaveMatrixToXML(const CString& path, const CLMatrix<double>& matrix);
// False when the file cannot be read or parsed or its document element is no valid matrix; the matrix
// is then unchanged.
bool LoadMatrixFromXML(const CString& path, CLMatrix<double>& matrix);
// Reads a "matrix" element: the children decide by their position, their names and "Nr" are not
// looked at; a missing "Value" is 0. False, with the matrix unchanged, for another element, a missing
// or impossible count, or fewer "Row" or "Colum" children than the counts announce.
bool ReadMatrixElement(const pugi::xml_node& node, CLMatrix<double>& matrix);
