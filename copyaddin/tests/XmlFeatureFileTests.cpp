// The XML feature file: its values and records as the reader takes them, the files it refuses
// (named with their line and value, before any part is opened), and the import of planes,
// axes and sketches into a new part.
#include "copyaddin/frame/SPlane.h"
#include "copyaddin/frame/XmlFeatureFile.h"
#include "copyaddin/tests/TraxelTestSupport.h"
#include "tests/support/TemporaryFolder.h"

#include <gmock/gmock.h>

#include <cmath>
#include <fstream>

using testing::ElementsAre;
using testing::HasSubstr;
using namespace traxeltest;

namespace {

// Each character is cut down to one byte. That suits the ASCII paths and messages compared in
// these tests, but not other text.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// One valid record of each supported kind, with tags on separate lines and sharing lines. The
// sketch's plane repeats the point and normal of the first record, which lets the import reuse
// that plane. The circle starts and ends at 0.02,0,5 around 0,0,5 and so is a full circle of
// radius 0.02.
const char* const kPlaneAxisSketch =
    "<?xml version=\"1.0\"?>\n"
    "<Features>\n"
    "<Feature>\n"
    "<SPlane>\n"
    "<m_rootPoint>0,0,5</m_rootPoint>\n"
    "<m_normal>0,0,1</m_normal>\n"
    "</SPlane>\n"
    "</Feature>\n"
    "<Feature>\n"
    "<SAxis><m_axisPoint1>0,0,0</m_axisPoint1>\n"
    "<m_axisPoint2>0,0,1</m_axisPoint2></SAxis>\n"
    "</Feature>\n"
    "<Feature>\n"
    "<SSketch>\n"
    "<m_sketchPlane><m_rootPoint>0,0,5</m_rootPoint><m_normal>0,0,1</m_normal></m_sketchPlane>\n"
    "<SSketchPoint><m_point>0.01, 0.02, 5</m_point></SSketchPoint>\n"
    "<SSketchLine><m_startPt>0,0,5</m_startPt><m_endPt>0.03,0,5</m_endPt></SSketchLine>\n"
    "<SSketchCircle><m_startPt>0.02,0,5</m_startPt><m_endPt>0.02,0,5</m_endPt><m_cenPt>0,0,5</m_cenPt></SSketchCircle>\n"
    "</SSketch>\n"
    "</Feature>\n"
    "</Features>\n";

// ---- values and record types -------------------------------------------------------------------

TEST(XmlValues, ElementValuesAreTheTextBetweenTheFirstTags) {
    struct Case {
        const wchar_t* record;
        const wchar_t* element;
        const wchar_t* value;
    };
    // A missing or misplaced tag gives an empty text, the same as an empty element would, so the
    // result alone does not say which it was. In the last row the name searched is the beginning
    // of m_normalX; the match must include the closing bracket to skip that element and find 2.
    const Case cases[] = {
        {L"<SPlane><m_normal>0,0,1</m_normal></SPlane>", L"m_normal", L"0,0,1"},
        {L"<a>1</a><a>2</a>", L"a", L"1"},               // a second occurrence is never read
        {L"<o><a>x</a></o>", L"a", L"x"},                  // nesting does not matter
        {L"<a>x", L"a", L""},                              // no closing tag
        {L"x</a>", L"a", L""},                             // no opening tag
        {L"</a><a>x", L"a", L""},                          // the closing tag comes first
        {L"<A>x</A>", L"a", L""},                          // names are case-sensitive
        {L"<m_normalX>1</m_normalX><m_normal>2</m_normal>", L"m_normal", L"2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::wstring(static_cast<LPCTSTR>(GetElementValue(CString(c.record), CString(c.element)))),
                  std::wstring(c.value))
            << Narrow(c.record);
}

TEST(XmlValues, PointsAreThreeFiniteNumbersSeparatedByCommas) {
    struct Case {
        const wchar_t* text;
        bool read;
        double x, y, z;
    };
    // A blank is accepted in front of a number but not between a number and the comma. The
    // standard strtod takes "nan", "inf" and "0x10" and turns 1e999 into infinity, so the reader
    // needs checks beyond a successful conversion to refuse these rows.
    const Case cases[] = {
        {L"1,2,3", true, 1, 2, 3},
        {L" 1, 2,\t3", true, 1, 2, 3},
        {L"1.5e-3,-2,+4", true, 0.0015, -2, 4},
        {L"1 ,2,3", false, 0, 0, 0},  // a blank before a comma
        {L"1,2", false, 0, 0, 0},
        {L"1,2,3,4", false, 0, 0, 0},
        {L"1,2,3x", false, 0, 0, 0},
        {L"a,b,c", false, 0, 0, 0},
        {L"", false, 0, 0, 0},
        {L"1e999,0,0", false, 0, 0, 0},
        {L"nan,0,0", false, 0, 0, 0},
        {L"inf,0,0", false, 0, 0, 0},
        {L"0x10,0,0", false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.text));
        // The point starts at 9,9,9, a value in none of the rows, so a coordinate left unwritten
        // by a successful read shows up.
        FRPosition point(9, 9, 9);
        EXPECT_EQ(ParsePositionChecked(CString(c.text), point), c.read);
        if (c.read) {
            EXPECT_DOUBLE_EQ(point.x(), c.x);
            EXPECT_DOUBLE_EQ(point.y(), c.y);
            EXPECT_DOUBLE_EQ(point.z(), c.z);
        }
    }
    // A unit vector is scaled to length 1 on reading: 0,0,2 has length 2, so z becomes 1.
    const FRUnitVector normal = ParseUnitVector(CString(L"0,0,2"));
    EXPECT_DOUBLE_EQ(normal.z(), 1.0);
}

TEST(XmlValues, TheTypeWordComesFromTheTextBeforeTheFirstBracket) {
    // The word is searched anywhere in the text before the first ">", so MySAxisKind still counts
    // as SAxis. Where two words fit, the order of the tests decides and not the position in the
    // text. An empty result marks a record of no known kind.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"<SPlane><m_normal>", L"SPlane"},
        {L"<MySAxisKind>", L"SAxis"},
        {L"<SSketch>", L"SSketch"},
        {L"<SPlaneSAxis>", L"SPlane"},        // tested in that order
        {L"<Other><SPlane>", L""},            // only the first tag counts
        {L"SPlane without a bracket", L""},
        {L"<splane>", L""},                   // case-sensitive
    };
    for (const auto& [record, type] : cases)
        EXPECT_EQ(std::wstring(static_cast<LPCTSTR>(FeatureRecordType(CString(record)))), std::wstring(type))
            << Narrow(record);
}

// ---- the file name of the command's argument ---------------------------------------------------

class XmlArgumentTest : public testing::Test {
protected:
    // Holds the files that some of these tests write. The table of arguments below needs none,
    // because its paths name no file made here and only the text is examined.
    testsupport::TemporaryFolder folder;
};

TEST_F(XmlArgumentTest, TheNameEndsAtAnXmlExtensionFollowedByABlankOrTheEnd) {
    struct Case {
        const wchar_t* argument;
        bool found;
        const wchar_t* name;
    };
    // In the last row ".XML" followed by a blank comes first, yet the name runs on to "b.xml",
    // since the lower-case form is looked for before the upper-case one. Merging both searches
    // into one that ignores case would change this row and the one with "Xml".
    const Case cases[] = {
        {L"C:\\parts\\f.xml and more", true, L"C:\\parts\\f.xml"},
        {L"C:\\parts\\f.XML more", true, L"C:\\parts\\f.XML"},
        {L"C:\\parts\\f.xml", true, L"C:\\parts\\f.xml"},
        {L"C:\\parts\\f.Xml more", false, L""},   // mixed capitals are not recognised
        {L"C:\\parts\\f.xmlx", false, L""},
        {L"C:\\parts\\f.txt", false, L""},
        {L"C:\\a.XML b.xml c", true, L"C:\\a.XML b.xml"},  // lower case first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.argument));
        CString name;
        EXPECT_EQ(FileNameOfXmlArgument(CString(c.argument), name), c.found);
        if (c.found) {
            EXPECT_EQ(std::wstring(static_cast<LPCTSTR>(name)), std::wstring(c.name));
        }
    }
}

TEST_F(XmlArgumentTest, AnXmlExtensionInAFolderNameDoesNotCutTheName) {
    const auto directory = folder.path() / "in.xml data";
    std::filesystem::create_directories(directory);
    const auto file = testsupport::writeTextFile(folder, "in.xml data/parts.xml", kPlaneAxisSketch);
    // The folder name itself contains ".xml" followed by a blank. A search that stopped at the
    // first such place would return a path ending in "in.xml" instead of the file inside that
    // folder.
    const std::wstring argument = WindowsPath(file) + L" 1";
    CString name;
    ASSERT_TRUE(FileNameOfXmlArgument(CString(argument.c_str()), name));
    EXPECT_EQ(std::wstring(static_cast<LPCTSTR>(name)), WindowsPath(file));
}

// ---- reading records -----------------------------------------------------------------------------

TEST_F(XmlArgumentTest, RecordsAreReadLastFirstWithTheLinesTheyCameFrom) {
    const auto file = testsupport::writeTextFile(folder, "three.xml",
                                                 "<Feature>\n<SPlane>\n</SPlane>\n</Feature>\n"
                                                 "outside\n"
                                                 "<Feature><SAxis></SAxis></Feature>\n"
                                                 "<Feature>\r\n<SSketch></SSketch>\r\n</Feature>\r\n");
    std::vector<XmlFeatureRecord> records;
    std::wstring error;
    ASSERT_EQ(ReadFeatureRecords(CString(WindowsPath(file).c_str()), records, error), 1) << Narrow(error);
    ASSERT_EQ(records.size(), 3u);
    // The lines of a record are joined without their line ends, CR included. A record spread over
    // several lines keeps its closing Feature tag, while the one-line record below does not.
    EXPECT_EQ(std::wstring(static_cast<LPCTSTR>(records[0].text)), L"<SSketch></SSketch></Feature>");
    // A record opened and closed on one line is what lies between its tags, and swallows nothing.
    EXPECT_EQ(std::wstring(static_cast<LPCTSTR>(records[1].text)), L"<SAxis></SAxis>");
    EXPECT_EQ(std::wstring(static_cast<LPCTSTR>(records[2].text)), L"<SPlane></SPlane></Feature>");
    EXPECT_EQ(records[2].LineAt(0), 2);
    EXPECT_EQ(records[2].LineAt(8), 3);
    EXPECT_EQ(records[1].LineAt(0), 6);
}

// ---- refused files ------------------------------------------------------------------------------

class XmlImportTest : public TraxelTest {
protected:
    // Writing the same name again is intended: the table of refused files reuses one name for its
    // cases. The result is in Windows form, ready to be the start of a command argument.
    std::wstring WriteXml(const std::string& name, const std::string& text) {
        return WindowsPath(testsupport::writeTextFile(folder, name, text));
    }
};

TEST_F(XmlImportTest, AFileThatCannotBeUsedIsRefusedWithItsLineAndValueBeforeAnyPartOpens) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> said;  // each must appear in the message
    };
    const std::string plane = "<Feature>\n<SPlane><m_rootPoint>0,0,5</m_rootPoint><m_normal>0,0,1</m_normal></SPlane>\n</Feature>\n";
    const std::vector<Case> cases = {
        {"a blank before a comma", plane + "<Feature>\n<SPlane>\n<m_rootPoint>0 ,0,5</m_rootPoint>\n<m_normal>0,0,1</m_normal>\n</SPlane>\n</Feature>\n",
         {"line 6", "\"0 ,0,5\"", "m_rootPoint"}},
        {"a word for a number", "<Feature>\n<SAxis>\n<m_axisPoint1>0,0,0</m_axisPoint1>\n<m_axisPoint2>0,zero,1</m_axisPoint2>\n</SAxis>\n</Feature>\n",
         {"line 4", "\"0,zero,1\"", "m_axisPoint2"}},
        {"a missing element", "<Feature>\n<SPlane>\n<m_rootPoint>0,0,5</m_rootPoint>\n</SPlane>\n</Feature>\n",
         {"line 2", "no m_normal"}},
        {"a normal without direction", "<Feature>\n<SPlane><m_rootPoint>0,0,5</m_rootPoint>\n<m_normal>0,0,0</m_normal></SPlane>\n</Feature>\n",
         {"line 3", "\"0,0,0\"", "no direction"}},
        {"an axis of one point", "<Feature>\n<SAxis><m_axisPoint1>1,2,3</m_axisPoint1><m_axisPoint2>1,2,3</m_axisPoint2></SAxis>\n</Feature>\n",
         {"line 2", "coincide"}},
        {"a sketch entity's bad value",
         "<Feature>\n<SSketch>\n<m_sketchPlane><m_rootPoint>0,0,0</m_rootPoint><m_normal>0,0,1</m_normal></m_sketchPlane>\n"
         "<SSketchLine><m_startPt>0,0,0</m_startPt><m_endPt>1,0,0</m_endPt></SSketchLine>\n"
         "<SSketchCircle><m_startPt>1,0,0</m_startPt><m_endPt>1,0,0</m_endPt><m_cenPt>0;0;0</m_cenPt></SSketchCircle>\n"
         "</SSketch>\n</Feature>\n",
         {"line 5", "\"0;0;0\"", "m_cenPt"}},
        {"a sketch without its plane", "<Feature>\n<SSketch>\n<SSketchPoint><m_point>0,0,0</m_point></SSketchPoint>\n</SSketch>\n</Feature>\n",
         {"line 2", "m_sketchPlane"}},
        {"a record left open at the end", plane + "<Feature>\n<SPlane><m_rootPoint>0,0,1</m_rootPoint>\n",
         {"line 4", "not closed by the end of the file"}},
        {"a record left open before the next", "<Feature>\n<SPlane><m_rootPoint>0,0,1</m_rootPoint>\n" + plane,
         {"line 1", "not closed before the record of line 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier boxes stay recorded until they are cleared, and each case has to produce exactly
        // one.
        winplatform::ClearMessageBoxRecords();
        const std::wstring file = WriteXml("refused.xml", c.text);
        const std::size_t documents = host.DocumentCount();
        OpenXML((file + L" 0").c_str(), 0);
        // The count must not change, so all records have to be checked before a new part is
        // opened; otherwise a refusal would leave an empty or half-filled part behind.
        EXPECT_EQ(host.DocumentCount(), documents);
        const auto boxes = winplatform::MessageBoxRecords();
        ASSERT_EQ(boxes.size(), 1u);
        const std::string message = Narrow(boxes[0].text);
        EXPECT_THAT(message, HasSubstr(Narrow(file)));
        for (const std::string& part : c.said) EXPECT_THAT(message, HasSubstr(part));
        // Records read before the bad one must not stay on the clipboard, since records held there
        // are pasted along with the next import.
        EXPECT_EQ(Clipboard().GetRecordCount(), 0);
    }
}

TEST_F(XmlImportTest, MissingUnreadableAndOversizedFilesAreRefusedUnread) {
    const std::wstring missing = WindowsPath(folder.path() / "absent.xml");
    const auto big = folder.path() / "big.xml";
    {
        std::ofstream out(big, std::ios::binary);
        const std::string line(1023, ' ');
        // Each line is 1023 blanks and a line end, 1024 bytes in all; binary mode keeps the line
        // end at one byte. With the limit at 16 MiB, 16384 lines fill it exactly and the loop
        // writes one more, because it still runs when the two are equal.
        for (std::size_t written = 0; written <= kMaxXmlFeatureFileBytes; written += 1024) out << line << '\n';
    }
    // A folder may bear a name ending in .xml. It has to be reported as no file rather than
    // opened.
    std::filesystem::create_directories(folder.path() / "folder.xml");
    const std::pair<std::wstring, const char*> cases[] = {
        {missing, "no such file"},
        {WindowsPath(big), "larger than 16 MiB"},
        {WindowsPath(folder.path() / "folder.xml"), "no such file"},
        {L"no extension here", "names no file ending in .xml"},
    };
    for (const auto& [file, said] : cases) {
        SCOPED_TRACE(said);
        std::wstring error;
        const std::size_t documents = host.DocumentCount();
        // The import itself reports through its result 0 and the error text, which has to name the
        // argument in each of these cases.
        EXPECT_EQ(ImportXmlFeatureFile(CString(file.c_str()), error), 0);
        EXPECT_EQ(host.DocumentCount(), documents);
        EXPECT_THAT(Narrow(error), HasSubstr(said));
        EXPECT_THAT(Narrow(error), HasSubstr(Narrow(file)));
    }
}

// ---- imports ------------------------------------------------------------------------------------

TEST_F(XmlImportTest, APlaneAnAxisAndASketchBecomeANewPartHoldingThem) {
    const std::wstring file = WriteXml("features.xml", kPlaneAxisSketch);
    const std::size_t documents = host.DocumentCount();
    OpenXML((file + L" unused").c_str(), 0);
    // The streamed text is evaluated only when the check fails, and then there is at least one
    // box, so front() is not called on an empty list.
    EXPECT_TRUE(winplatform::MessageBoxRecords().empty()) << Narrow(winplatform::MessageBoxRecords().front().text);
    ASSERT_EQ(host.DocumentCount(), documents + 1);
    CComPtr<IModelDoc> part = host.ActiveDocument();
    const std::wstring title = TitleOf(part);
    // In file order; the axis stands on two points of a 3-D sketch made for it, and the sketch
    // finds the plane of the first record again.
    EXPECT_THAT(UserFeatures(title),
                ElementsAre(L"Plane1:RefPlane", L"3DSketch1:3DProfileFeature", L"Axis1:RefAxis", L"Sketch1:ProfileFeature"));

    const auto plane = PlaneParametersOf(FeatureNamed(part, L"Plane1"));
    // The nine numbers are the origin 0,0,5, the x direction 1,0,0 and the normal 0,0,1. The file
    // gives no x direction, so this also fixes the one chosen for a normal along +z.
    const double expected[9] = {0, 0, 5, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(plane[i], expected[i], 1e-12) << i;

    CComPtr<IFeature> axis = FeatureNamed(part, L"Axis1");
    ASSERT_TRUE(axis);
    CComPtr<IDispatch> object;
    ASSERT_EQ(axis->GetFeatureObject(&object), S_OK);
    CComQIPtr<IRefAxis> refAxis(object);
    ASSERT_TRUE(refAxis);
    double points[6] = {};
    refAxis->GetRefAxisParams(points);
    // The two end points in the order of the file, m_axisPoint1 and then m_axisPoint2; swapping
    // them would turn the axis round.
    const double axisPoints[6] = {0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(points[i], axisPoints[i], 1e-12) << i;

    const auto sketch = host.SketchOf(title, L"Sketch1");
    ASSERT_TRUE(sketch);
    // The sketch must stand on the plane made from the first record. A second plane for the same
    // position would also have appeared in the feature list above.
    EXPECT_EQ(sketch->referenceName, L"Plane1");
    EXPECT_FALSE(sketch->edited);
    // Only the line and the circle are segments; the sketch point is kept in a separate list,
    // which is searched further down.
    ASSERT_EQ(sketch->segments.size(), 2u);
    EXPECT_EQ(sketch->segments[0].kind, L"line");
    // The start keeps z = 5, so the coordinates are those of the model and not measured within the
    // sketch's plane.
    EXPECT_NEAR(sketch->segments[0].start[2], 5.0, 1e-12);
    EXPECT_NEAR(sketch->segments[0].end[0], 0.03, 1e-12);
    EXPECT_EQ(sketch->segments[1].kind, L"circle");
    // The radius is not in the file; it follows from the start 0.02,0,5 and the centre 0,0,5.
    EXPECT_NEAR(sketch->segments[1].radius, 0.02, 1e-12);
    EXPECT_NEAR(sketch->segments[1].centre[2], 5.0, 1e-12);
    bool point = false;
    // The list is searched rather than indexed, so further points in the sketch do not disturb the
    // check.
    for (const auto& p : sketch->points)
        point = point || (std::abs(p[0] - 0.01) < 1e-12 && std::abs(p[1] - 0.02) < 1e-12 && std::abs(p[2] - 5) < 1e-12);
    EXPECT_TRUE(point);
    EXPECT_EQ(Clipboard().GetRecordCount(), 0);
}

TEST_F(XmlImportTest, OtherKindsAreSkippedAndAPlaneThatExistsIsNotMadeTwice) {
    // Four records give two planes. The SCone record is passed over without refusing the file, the
    // normal 0,0,-7 is scaled to 0,0,-1, and the points 0,0,2 and 1,1,2 lie in the same plane with
    // the same normal.
    const std::wstring file = WriteXml("mixed.xml",
                                       "<Feature>\n<SCone><m_rootPoint>0,0,0</m_rootPoint></SCone>\n</Feature>\n"
                                       "<Feature>\n<SPlane><m_rootPoint>3,4,0</m_rootPoint><m_normal>0,0,-7</m_normal></SPlane>\n</Feature>\n"
                                       "<Feature><SPlane><m_rootPoint>0,0,2</m_rootPoint><m_normal>0,0,1</m_normal></SPlane></Feature>\n"
                                       "<Feature>\n<SPlane><m_rootPoint>1,1,2</m_rootPoint><m_normal>0,0,1</m_normal></SPlane>\n</Feature>\n");
    std::wstring error;
    ASSERT_EQ(ImportXmlFeatureFile(CString((file + L" x").c_str()), error), 1) << Narrow(error);
    const std::wstring title = TitleOf(host.ActiveDocument());
    // The plane through the origin with normal -z is not the front plane (normals compare
    // exactly), so it is made; the last record is the one-line record's plane again.
    EXPECT_THAT(UserFeatures(title), ElementsAre(L"Plane1:RefPlane", L"Plane2:RefPlane"));
    // The plane at z = 2 is the second one made, so creation follows the file although
    // ReadFeatureRecords returns the records last first.
    const auto second = PlaneParametersOf(FeatureNamed(host.ActiveDocument(), L"Plane2"));
    EXPECT_NEAR(second[2], 2.0, 1e-12);
}

TEST_F(XmlImportTest, RecordsHeldBeforeArePastedAfterThoseOfTheFile) {
    // The clipboard gets a record made with new, and the test does not delete it. Its plane at z =
    // 9 differs from that of the file at z = 1, so the heights below show which record was pasted
    // first.
    Clipboard().AddClipboardFeature(new SPlane(FRPosition(0, 0, 9), FRUnitVector(0, 0, 1), 3, 1), 0);
    const std::wstring file = WriteXml("one.xml", "<Feature>\n<SPlane><m_rootPoint>0,0,1</m_rootPoint><m_normal>0,0,1</m_normal></SPlane>\n</Feature>\n");
    std::wstring error;
    ASSERT_EQ(ImportXmlFeatureFile(CString(file.c_str()), error), 1) << Narrow(error);
    CComPtr<IModelDoc> part = host.ActiveDocument();
    // The file's plane gets the first free name and the held one the next. Importing therefore
    // does not clear what was copied before but adds it to the new part.
    EXPECT_NEAR(PlaneParametersOf(FeatureNamed(part, L"Plane1"))[2], 1.0, 1e-12);
    EXPECT_NEAR(PlaneParametersOf(FeatureNamed(part, L"Plane2"))[2], 9.0, 1e-12);
}

}  // namespace
