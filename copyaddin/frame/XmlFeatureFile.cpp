// Reading and checking the XML feature file, and the import of its records into a new part.
#include "copyaddin/frame/XmlFeatureFile.h"

#include "copyaddin/frame/SAxis.h"
#include "copyaddin/frame/SDocument.h"
#include "copyaddin/frame/SPlane.h"
#include "copyaddin/frame/TRXApp.h"
#include "copyaddin/records/SSketch.h"
#include "geometry/FRConstants.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IZanthec.h"
#include "platform/windows/Paths.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Turns a text file of tagged records into features pasted into a new part. ImportXmlFeatureFile
// picks the file name out of its argument, ReadFeatureRecords cuts the file into records,
// CheckFeatureRecord tests their values, and then a part is opened and the features go through the
// clipboard document. Elements are found by plain text search, not by an XML parser, so tags must
// match exactly and carry no attributes. A record keeps where its lines began, so that an error
// can name the line in the file. Functions that fail fill the error text and return 0 or false.
const wchar_t* const kOpenTag = L"<Feature>";
const wchar_t* const kCloseTag = L"</Feature>";

std::wstring Quoted(const CString& text) { return L"\"" + std::wstring(static_cast<LPCTSTR>(text)) + L"\""; }

std::wstring LinePrefix(const CString& fileName, int line) {
    return std::wstring(static_cast<LPCTSTR>(fileName)) + L", line " + std::to_wstring(line) + L": ";
}

/// One line of the file without its line end; false at the end of the file.
bool ReadLine(std::FILE* file, std::string& line) {
    line.clear();
    int c = 0;
    // Tells an empty line from the end of the file: a lone line end gives an empty string and
    // true, so reading goes on.
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    // The file is opened in binary mode, so the carriage return of a Windows line end is still
    // there.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

/// Reads a number at text[index], blanks before it allowed; the index moves past it.
bool ReadNumber(const std::wstring& text, std::size_t& index, double& value) {
    while (index < text.size() && (text[index] == L' ' || text[index] == L'\t')) ++index;
    const std::size_t start = index;
    while (index < text.size() && text[index] != L',' && text[index] != L' ' && text[index] != L'\t') ++index;
    if (index == start) return false;
    const std::string number(text.begin() + static_cast<std::ptrdiff_t>(start),
                             text.begin() + static_cast<std::ptrdiff_t>(index));
    // strtod would also take words such as "inf" and "nan" and hexadecimal numbers; this lets
    // through decimal notation alone.
    for (const char c : number)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    value = std::strtod(number.c_str(), &end);
    // A blank between a number and its comma ends the value: the caller finds no comma there.
    return end == number.c_str() + number.size() && errno != ERANGE && std::isfinite(value);
}

/// Checks that a value holds a point: the element must be there and read as three numbers.
bool CheckPointElement(const XmlFeatureRecord& record, const CString& within, int withinOffset,
                       const CString& element, const CString& fileName, const wchar_t* recordKind,
                       std::wstring& error, FRPosition* point = nullptr) {
    // The offset, not the text, shows whether the element is there: an empty element has an offset
    // and is reported as not being three numbers, while a missing one leaves -1.
    int offset = -1;
    const CString value = GetElementValue(within, element, offset);
    FRPosition parsed;
    if (offset < 0) {
        error = LinePrefix(fileName, record.LineAt(withinOffset)) + L"the " + recordKind + L" has no " +
                std::wstring(static_cast<LPCTSTR>(element));
        return false;
    }
    if (!ParsePositionChecked(value, parsed)) {
        // The offset counts from the start of the enclosing text, so that text's own place is
        // added before the line is looked up: a plane at 40 with the value 25 further on gives 65
        // in the record.
        error = LinePrefix(fileName, record.LineAt(withinOffset + offset)) + L"the value " + Quoted(value) + L" of " +
                std::wstring(static_cast<LPCTSTR>(element)) + L" is not three numbers separated by commas";
        return false;
    }
    if (point != nullptr) *point = parsed;
    return true;
}

/// The plane elements of a plane record, or of a sketch's plane (within, at withinOffset).
bool CheckPlaneElements(const XmlFeatureRecord& record, const CString& within, int withinOffset,
                        const CString& fileName, const wchar_t* recordKind, std::wstring& error) {
    FRPosition normal;
    if (!CheckPointElement(record, within, withinOffset, L"m_rootPoint", fileName, recordKind, error)) return false;
    if (!CheckPointElement(record, within, withinOffset, L"m_normal", fileName, recordKind, error, &normal))
        return false;
    // The three numbers can be well formed and still give no direction, as 0,0,0 does; the test is
    // made on the unit vector.
    if (FRUnitVector(normal.x(), normal.y(), normal.z()) == FRVector()) {
        int offset = -1;
        GetElementValue(within, L"m_normal", offset);
        error = LinePrefix(fileName, record.LineAt(withinOffset + offset)) + L"the normal " +
                Quoted(GetElementValue(within, L"m_normal")) + L" of the " + recordKind + L" has no direction";
        return false;
    }
    return true;
}

/// The entity pieces of a sketch record: the offset and text of each piece after the plane.
std::vector<std::pair<int, CString>> SketchEntityPieces(const CString& record) {
    std::vector<std::pair<int, CString>> pieces;
    const CString planeEnd(L"</m_sketchPlane>");
    const int end = record.Find(planeEnd);
    if (end < 0) return pieces;
    // The search begins behind the plane so that the record's own "<SSketch" tag is not taken for
    // an entity. Closing tags do not match, since a slash follows their bracket.
    int start = record.Find(L"<SSketch", end + planeEnd.GetLength());
    while (start >= 0) {
        const int next = record.Find(L"<SSketch", start + 1);
        // A piece runs up to the next opening tag or the end of the record: starts at 120 and 200
        // in a record of 290 characters give lengths 80 and 90.
        const int length = (next < 0 ? record.GetLength() : next) - start;
        pieces.emplace_back(start, record.Mid(start, length));
        start = next;
    }
    return pieces;
}

// Accepts the extension only as the end of a name, so "part.xmlx" does not count as holding
// ".xml".
bool EndsWithBlankOrEnd(const CString& argument, int afterExtension) {
    return afterExtension >= argument.GetLength() || argument[afterExtension] == L' ';
}

}  // namespace

int XmlFeatureRecord::LineAt(int offset) const {
    if (lineStarts.empty()) return 0;
    int line = lineStarts.front().first;
    for (const auto& [number, start] : lineStarts) {
        if (offset >= 0 && start > offset) break;
        line = number;
        if (offset < 0) break;
    }
    return line;
}

// Returns the text between the first opening and the first closing tag of the name. In
// "<m_point>1,2,3</m_point>" the value starts at 9, the closing tag at 14, and five characters are
// returned. If a tag is missing or the closing one comes first, the result is empty and the offset
// -1.
CString GetElementValue(const CString& record, const CString& name, int& offset) {
    offset = -1;
    const CString open = CString(L"<") + name + L">";
    const CString close = CString(L"</") + name + L">";
    const int openAt = record.Find(open);
    const int closeAt = record.Find(close);
    if (openAt < 0 || closeAt < 0) return CString();
    const int valueAt = openAt + open.GetLength();
    if (closeAt < valueAt) return CString();
    offset = valueAt;
    return record.Mid(valueAt, closeAt - valueAt);
}

CString GetElementValue(const CString& record, const CString& name) {
    int offset = -1;
    return GetElementValue(record, name, offset);
}

// Wants exactly three numbers and leaves the position untouched on failure. "1, 2,3" is accepted
// because blanks may precede a number; "1 ,2,3" fails at the missing comma, and "1,2,3,4" fails
// because text is left over.
bool ParsePositionChecked(const CString& text, FRPosition& position) {
    const std::wstring value(static_cast<LPCTSTR>(text));
    std::size_t index = 0;
    double coordinates[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (!ReadNumber(value, index, coordinates[i])) return false;
        if (i < 2) {
            if (index >= value.size() || value[index] != L',') return false;
            ++index;
        }
    }
    while (index < value.size() && (value[index] == L' ' || value[index] == L'\t')) ++index;
    if (index != value.size()) return false;
    position = FRPosition(coordinates[0], coordinates[1], coordinates[2]);
    return true;
}

// Unreadable text gives a default position and no error, so a caller that must know the difference
// uses ParsePositionChecked.
FRPosition ParsePosition(const CString& text) {
    FRPosition position;
    if (!ParsePositionChecked(text, position)) return FRPosition();
    return position;
}

FRUnitVector ParseUnitVector(const CString& text) {
    FRPosition values;
    if (!ParsePositionChecked(text, values)) return FRUnitVector();
    return FRUnitVector(values.x(), values.y(), values.z());
}

CString FeatureRecordType(const CString& record) {
    const int close = record.Find(L'>');
    if (close < 0) return CString();
    // The search stays inside the first tag, because a sketch record names other types further in.
    const CString head = record.Left(close);
    if (head.Find(L"SPlane") >= 0) return CString(L"SPlane");
    if (head.Find(L"SAxis") >= 0) return CString(L"SAxis");
    if (head.Find(L"SSketch") >= 0) return CString(L"SSketch");
    return CString();
}

int ReadFeatureRecords(const CString& fileName, std::vector<XmlFeatureRecord>& records, std::wstring& error) {
    records.clear();
    const std::wstring name(static_cast<LPCTSTR>(fileName));
    if (GetFileAttributesW(fileName) != FILE_ATTRIBUTE_NORMAL) {
        error = name + L": no such file";
        return 0;
    }
    std::unique_ptr<std::FILE, FileCloser> file(_wfopen(fileName, L"rb"));
    if (!file) {
        error = name + L": cannot be opened for reading";
        return 0;
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        error = name + L": cannot be read";
        return 0;
    }
    // ftell answers -1 on failure, which has to be caught before the cast to unsigned below makes
    // a huge size of it.
    const long size = std::ftell(file.get());
    if (size < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        error = name + L": cannot be read";
        return 0;
    }
    if (static_cast<unsigned long>(size) > kMaxXmlFeatureFileBytes) {
        error = name + L": larger than " + std::to_wstring(kMaxXmlFeatureFileBytes / (1024 * 1024)) +
                L" MiB, not read";
        return 0;
    }

    std::vector<XmlFeatureRecord> inFileOrder;
    std::string line;
    int lineNumber = 0;
    // While this is false, lines without an opening tag are skipped; while it is true, lines are
    // gathered into the current record until one holds the closing tag.
    bool open = false;
    int openedAt = 0;
    XmlFeatureRecord current;
    while (ReadLine(file.get(), line)) {
        ++lineNumber;
        const CString text(line.c_str());
        if (!open) {
            const int at = text.Find(kOpenTag);
            if (at < 0) continue;
            const int after = at + static_cast<int>(std::wcslen(kOpenTag));
            const int closeAt = text.Find(kCloseTag, after);
            current = XmlFeatureRecord{};
            if (closeAt >= 0) {
                // A record opened and closed on one line is the text between the two tags.
                current.lineStarts.emplace_back(lineNumber, 0);
                current.text = text.Mid(after, closeAt - after);
                inFileOrder.push_back(current);
                continue;
            }
            open = true;
            openedAt = lineNumber;
            continue;
        }
        if (text.Find(kOpenTag) >= 0 && text.Find(kCloseTag) < 0) {
            error = LinePrefix(fileName, openedAt) + L"the record opened here is not closed before the record of line " +
                    std::to_wstring(lineNumber);
            return 0;
        }
        current.lineStarts.emplace_back(lineNumber, current.text.GetLength());
        current.text += text;
        if (text.Find(kCloseTag) >= 0) {
            inFileOrder.push_back(current);
            open = false;
        }
    }
    // fgetc returns EOF for a read error as well as for the end of the file, so a broken read
    // would otherwise pass for a complete file.
    if (std::ferror(file.get()) != 0) {
        error = name + L": cannot be read";
        return 0;
    }
    if (open) {
        error = LinePrefix(fileName, openedAt) + L"the record opened here is not closed by the end of the file";
        return 0;
    }
    // The records are handed over last first; a caller that wants file order has to walk them
    // backwards, as the check in ImportXmlFeatureFile does.
    records.assign(inFileOrder.rbegin(), inFileOrder.rend());
    return 1;
}

int CheckFeatureRecord(const XmlFeatureRecord& record, const CString& fileName, std::wstring& error) {
    const CString type = FeatureRecordType(record.text);
    if (type == L"SPlane") return CheckPlaneElements(record, record.text, 0, fileName, L"plane", error) ? 1 : 0;
    if (type == L"SAxis") {
        FRPosition first;
        FRPosition second;
        if (!CheckPointElement(record, record.text, 0, L"m_axisPoint1", fileName, L"axis", error, &first) ||
            !CheckPointElement(record, record.text, 0, L"m_axisPoint2", fileName, L"axis", error, &second))
            return 0;
        if (first == second) {
            error = LinePrefix(fileName, record.LineAt(0)) + L"the axis's two points " +
                    Quoted(GetElementValue(record.text, L"m_axisPoint1")) + L" coincide";
            return 0;
        }
        return 1;
    }
    if (type == L"SSketch") {
        int planeOffset = -1;
        const CString plane = GetElementValue(record.text, L"m_sketchPlane", planeOffset);
        if (planeOffset < 0) {
            error = LinePrefix(fileName, record.LineAt(0)) + L"the sketch has no m_sketchPlane";
            return 0;
        }
        // The plane is checked as a text of its own, with its offset passed along so that errors
        // still name the right line of the record.
        if (!CheckPlaneElements(record, plane, planeOffset, fileName, L"sketch plane", error)) return 0;
        for (const auto& [offset, piece] : SketchEntityPieces(record.text)) {
            // A piece of a kind not named below keeps this list empty and passes without a check,
            // so kind is not used while it is null.
            std::vector<const wchar_t*> elements;
            const wchar_t* kind = nullptr;
            if (piece.Find(L"SSketchPoint") >= 0) {
                kind = L"sketch point";
                elements = {L"m_point"};
            } else if (piece.Find(L"SSketchLine") >= 0) {
                kind = L"sketch line";
                elements = {L"m_startPt", L"m_endPt"};
            } else if (piece.Find(L"SSketchCircle") >= 0) {
                kind = L"sketch circle";
                elements = {L"m_startPt", L"m_endPt", L"m_cenPt"};
            }
            for (const wchar_t* element : elements)
                if (!CheckPointElement(record, piece, offset, element, fileName, kind, error)) return 0;
        }
        return 1;
    }
    return 1;
}

// Makes a new object for the caller to take over, or gives null when the type is not one of the
// three.
SFeature* CreateFeatureFromRecord(const CString& record) {
    const CString type = FeatureRecordType(record);
    if (type == L"SPlane") return new SPlane(record);
    if (type == L"SAxis") return new SAxis(record);
    if (type == L"SSketch") return new SSketch(record);
    return nullptr;
}

bool FileNameOfXmlArgument(const CString& argument, CString& fileName) {
    std::vector<CString> candidates;
    for (const wchar_t* extension : {L".xml", L".XML"}) {
        for (int at = argument.Find(extension); at >= 0; at = argument.Find(extension, at + 1)) {
            if (EndsWithBlankOrEnd(argument, at + 4)) candidates.push_back(argument.Left(at + 4));
        }
        // Capitals are looked for only when the argument holds no lower-case extension.
        if (!candidates.empty()) break;
    }
    if (candidates.empty()) return false;
    for (const CString& candidate : candidates) {
        if (GetFileAttributesW(candidate) == FILE_ATTRIBUTE_NORMAL) {
            fileName = candidate;
            return true;
        }
    }
    fileName = candidates.front();
    return true;
}

int ImportXmlFeatureFile(const CString& argument, std::wstring& error) {
    CString fileName;
    if (!FileNameOfXmlArgument(argument, fileName)) {
        error = std::wstring(static_cast<LPCTSTR>(argument)) + L": names no file ending in .xml";
        return 0;
    }
    std::vector<XmlFeatureRecord> records;
    if (ReadFeatureRecords(fileName, records, error) == 0) return 0;
    // The file is checked whole before a part is opened for it.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (CheckFeatureRecord(*it, fileName, error) == 0) return 0;

    // Host and clipboard are asked for only after the file has passed, so a bad file is reported
    // as such even when the add-in is not started.
    IZanthec* host = TRXApp::GetZanthec();
    SDocument* clipboard = TRXApp::GetDocument();
    if (host == nullptr || clipboard == nullptr) {
        error = L"the copy add-in is not started";
        return 0;
    }
    CComPtr<IModelDoc> part;
    if (host->NewPart(&part) != S_OK || !part) {
        error = L"the host opened no new part";
        return 0;
    }
    for (const XmlFeatureRecord& record : records)
        clipboard->AddClipboardFeature(CreateFeatureFromRecord(record.text), 0);
    if (clipboard->PasteFeatures(nullptr) == 0) {
        error = std::wstring(static_cast<LPCTSTR>(fileName)) + L": " + clipboard->GetLastPasteFailure();
        return 0;
    }
    return 1;
}
