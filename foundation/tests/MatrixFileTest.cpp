/*
 * Tests CLMatrix in memory and its XML form on disk through SaveMatrixToXML and LoadMatrixFromXML.
 * The matrix tests cover column order, copying, borrowed buffers and products, with an empty
 * matrix as the sign of a failed operation. The file tests write below the fixture's Root() and
 * either read a saved matrix back or load hand-written XML. A load that fails must leave its
 * target alone, which is checked with a marker matrix prepared beforehand.
 */
#include "foundation/MatrixFile.h"

#include "platform/testing/HermeticTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

class MatrixFileTest : public platform::testing::HermeticTest {
protected:
    CString PathOf(const char* name) const { return CString::FromUtf8((Root() / name).string()); }

    CString Write(const char* name, const std::string& text) const {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned. Opening truncates, so a name can be used again for the next
        // case.
        std::ofstream(Root() / name) << text;
        return PathOf(name);
    }

    std::string Read(const CString& path) const {
        std::ifstream in(path.ToUtf8());
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // A matrix that a failed load must leave as it is.
    static CLMatrix<double> Marker() {
        // 1 x 1 with the value 99 differs in size or content from the matrices the damaged files
        // describe, so a partial load shows up in IsMarker.
        CLMatrix<double> marker;
        marker.Create(1, 1);
        marker(0, 0) = 99;
        return marker;
    }
    static bool IsMarker(const CLMatrix<double>& matrix) {
        return matrix.GetRows() == 1 && matrix.GetColumns() == 1 && matrix(0, 0) == 99;
    }
};

TEST(MatrixTest, ElementsAreStoredByColumnsAndCopied) {
    CLMatrix<double> square;
    // Zero columns asks for a square matrix: 3 x 3, with its 9 elements cleared.
    ASSERT_TRUE(square.Create(3, 0));
    EXPECT_EQ(square.GetColumns(), 3);
    EXPECT_EQ(square.GetCount(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(square.GetBuffer()[i], 0);

    CLMatrix<double> m;
    ASSERT_TRUE(m.Create(2, 3));
    m(1, 2) = 5;
    // Element (r, c) lies at r + c * rows, so (1, 2) of a 2 x 3 matrix is at 1 + 2 * 2 = 5.
    EXPECT_EQ(m.GetBuffer()[1 + 2 * 2], 5);
    CLMatrix<double> copy = m;
    // Changing the source after the copy shows that the two do not share a buffer. The assignment
    // below also has to replace the earlier 3 x 3 size.
    m(1, 2) = 6;
    EXPECT_EQ(copy(1, 2), 5);
    square = copy;
    EXPECT_EQ(square.GetRows(), 2);
    EXPECT_EQ(square(1, 2), 5);

    // A failed Create does not keep the old contents: the matrix is empty afterwards.
    EXPECT_FALSE(m.Create(-1, 2));
    EXPECT_EQ(m.GetCount(), 0);
    // 70000 * 70000 is 4.9e9, above the 4294967295 that 32 bits can hold.
    EXPECT_FALSE(m.Create(70000, 70000)) << "beyond a 32-bit count";
}

TEST(MatrixTest, ABorrowedBufferIsKeptAndNeverOutgrown) {
    // Filled with ones so that the zero found in buffer[5] proves that the constructor clears
    // memory it was lent.
    double buffer[6] = {1, 1, 1, 1, 1, 1};
    CLMatrix<double> borrowed(buffer, 6, 2, 3);
    EXPECT_TRUE(borrowed.IsBorrowed());
    EXPECT_EQ(borrowed.GetBuffer(), buffer);
    EXPECT_EQ(buffer[5], 0);
    borrowed(1, 2) = 4;
    EXPECT_EQ(buffer[5], 4);
    // 2 x 2 needs 4 of the 6 elements and stays in the lent buffer. 3 x 3 needs 9; it is refused
    // rather than moved to memory of its own, and leaves the matrix empty.
    EXPECT_TRUE(borrowed.Create(2, 2));
    EXPECT_EQ(borrowed.GetBuffer(), buffer);
    EXPECT_FALSE(borrowed.Create(3, 3)) << "more than the buffer holds";
    EXPECT_EQ(borrowed.GetCount(), 0);
}

TEST(MatrixTest, IdentityAndProduct) {
    CLMatrix<double> identity;
    ASSERT_TRUE(identity.Create(2, 3));
    // A value off the diagonal, to show that SetIdentity clears what was there, also for a matrix
    // that is not square.
    identity(1, 2) = 5;
    identity.SetIdentity();
    EXPECT_EQ(identity(0, 0), 1);
    EXPECT_EQ(identity(1, 1), 1);
    EXPECT_EQ(identity(1, 2), 0);

    // (1 2; 3 4) x (5; 6) = (17; 39)
    CLMatrix<double> left;
    ASSERT_TRUE(left.Create(2, 2));
    left(0, 0) = 1, left(0, 1) = 2, left(1, 0) = 3, left(1, 1) = 4;
    CLMatrix<double> right;
    ASSERT_TRUE(right.Create(2, 1));
    right(0, 0) = 5, right(1, 0) = 6;
    const CLMatrix<double> product = left * right;
    ASSERT_EQ(product.GetRows(), 2);
    ASSERT_EQ(product.GetColumns(), 1);
    EXPECT_EQ(product(0, 0), 17);
    EXPECT_EQ(product(1, 0), 39);
    // A 2 x 1 matrix cannot be multiplied by another 2 x 1; the failure is reported as an empty
    // product.
    EXPECT_EQ((right * right).GetCount(), 0) << "inner sizes differ";
}

TEST_F(MatrixFileTest, AMatrixIsWrittenInTheFileFormAndReadBackExactly) {
    CLMatrix<double> m;
    ASSERT_TRUE(m.Create(2, 3));
    // Values that lose digits easily: 1/3 has no finite binary form, and 1e-300 vanishes in fixed
    // notation. They are compared exactly after loading, so the text must hold enough digits to
    // restore the same double.
    const double values[2][3] = {{1.0 / 3.0, -0.0, 1e-300}, {12345.678, 1, -2.5e17}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            m(r, c) = values[r][c];
    const CString path = PathOf("crosstalk");
    ASSERT_TRUE(SaveMatrixToXML(path, m));

    const std::string text = Read(path);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>", 0), 0u) << text;
    EXPECT_NE(text.find("<!--Quorvel-->"), std::string::npos);
    EXPECT_NE(text.find("<!--Varnok-->"), std::string::npos);
    // The spellings Number_of_Colums and Colum belong to the file format; correcting them would
    // make existing files unreadable. Nr counts from 1, so Row 2 is matrix row 1, and 12345.678
    // has to appear in its short form.
    EXPECT_NE(text.find("<matrix Number_of_Rows=\"2\" Number_of_Colums=\"3\">"), std::string::npos);
    EXPECT_NE(text.find("<Row Nr=\"2\">"), std::string::npos);
    EXPECT_NE(text.find("<Colum Nr=\"1\" Value=\"12345.678\" />"), std::string::npos) << text;

    CLMatrix<double> loaded;
    ASSERT_TRUE(LoadMatrixFromXML(path, loaded));
    EXPECT_EQ(loaded.GetRows(), 2);
    EXPECT_EQ(loaded.GetColumns(), 3);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(loaded(r, c), values[r][c]) << r << "," << c;

    // An empty matrix is valid content: loading succeeds and empties the marker, unlike a failed
    // load, which leaves it as it was.
    CLMatrix<double> empty;
    ASSERT_TRUE(SaveMatrixToXML(PathOf("empty"), empty));
    CLMatrix<double> marker = Marker();
    EXPECT_TRUE(LoadMatrixFromXML(PathOf("empty"), marker));
    EXPECT_EQ(marker.GetCount(), 0);
    EXPECT_FALSE(SaveMatrixToXML(PathOf("missing-folder/file"), m));
}

TEST_F(MatrixFileTest, ChildrenCountByPositionAndMissingValuesAreZero) {
    // Nr is ignored and the order of the children decides, so the row marked 2 becomes row 0. The
    // counts ' 2abc' and '+2' are both read as 2: leading space, a plus sign and trailing text are
    // accepted. The XML comment is not counted as a child, and the third Row lies beyond the
    // declared count.
    const CString path =
        Write("swapped.xml", "<matrix Number_of_Rows=' 2abc' Number_of_Colums='+2'>"
                             "<Row Nr='2'><Colum Nr='1' Value='3'/><Colum Nr='2' Value='4'/></Row>"
                             "<!-- a remark --><Row Nr='1'><Colum Nr='1' Value='1'/><Colum Nr='2'/></Row>"
                             "<Row Nr='3'/></matrix>");
    CLMatrix<double> m;
    ASSERT_TRUE(LoadMatrixFromXML(path, m));
    EXPECT_EQ(m(0, 0), 3);
    EXPECT_EQ(m(0, 1), 4);
    EXPECT_EQ(m(1, 0), 1);
    EXPECT_EQ(m(1, 1), 0);
}

TEST_F(MatrixFileTest, MalformedFilesAreRefusedAndLeaveTheMatrix) {
    // A complete 2 x 2 body, so that the cases using it fail because of their element name or
    // their counts and not for lack of values.
    const std::string twoByTwo =
        "<Row><Colum Value='1'/><Colum Value='2'/></Row><Row><Colum Value='3'/><Colum Value='4'/></Row>";
    // what is printed when a case fails. The last two cases carry huge counts and no children, so
    // a loader has to reject them without first reserving memory for that many elements.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"no XML", "matrix 2 2"},
        {"not well-formed",
         "<matrix Number_of_Rows='1' Number_of_Colums='1'><Row><Colum Value='1'/></matrix>"},
        {"another document element",
         "<table Number_of_Rows='2' Number_of_Colums='2'>" + twoByTwo + "</table>"},
        {"no row count", "<matrix Number_of_Colums='2'>" + twoByTwo + "</matrix>"},
        {"a count that is no number",
         "<matrix Number_of_Rows='two' Number_of_Colums='2'>" + twoByTwo + "</matrix>"},
        {"negative count", "<matrix Number_of_Rows='-2' Number_of_Colums='2'>" + twoByTwo + "</matrix>"},
        {"rows without columns", "<matrix Number_of_Rows='2' Number_of_Colums='0'>" + twoByTwo + "</matrix>"},
        {"more rows than children",
         "<matrix Number_of_Rows='3' Number_of_Colums='2'>" + twoByTwo + "</matrix>"},
        {"more columns than children",
         "<matrix Number_of_Rows='2' Number_of_Colums='3'>" + twoByTwo + "</matrix>"},
        {"a count no crosstalk matrix has",
         "<matrix Number_of_Rows='2000000000' Number_of_Colums='2000000000'/>"},
        {"a count beyond 32 bits", "<matrix Number_of_Rows='99999999999' Number_of_Colums='1'/>"},
    };
    for (const auto& damaged : cases) {
        // A fresh marker per case keeps the outcome of one damaged file from hiding or causing a
        // failure in the next.
        CLMatrix<double> m = Marker();
        EXPECT_FALSE(LoadMatrixFromXML(Write("damaged.xml", damaged.text), m)) << damaged.what;
        EXPECT_TRUE(IsMarker(m)) << damaged.what;
    }
    CLMatrix<double> m = Marker();
    EXPECT_FALSE(LoadMatrixFromXML(PathOf("none.xml"), m));
    EXPECT_TRUE(IsMarker(m));
}

} // namespace
