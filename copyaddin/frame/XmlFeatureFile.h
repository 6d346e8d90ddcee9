// The XML feature file: a line-oriented text of records, each between a line holding
// "<Feature>" and one holding "</Feature>", whose first tag names the record type (a word
// holding "SPlane", "SAxis" or "SSketch") and whose elements hold points as three numbers
// separated by commas. The file is read, and every record it holds checked, before anything is
// made of it; a file that cannot be read, a record left open and a value that is not three
// numbers are refused with the file, the line and the value named.
#pragma once

#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/classlib/CString.h"

#include <cstddef>
#include <string>
#include <vector>

class SFeature;

/// One record: its text (the lines joined without separator) and where each line starts.
struct XmlFeatureRecord {
    CString text;
    /// The file's line number of each line of the text, with the offset it starts at.
    std::vector<std::pair<int, int>> lineStarts;

    /// The file's line number of the text at offset (the record's first line for -1).
    int LineAt(int offset) const;
};

/// Files above this size are refused unread.
inline constexpr std::size_t kMaxXmlFeatureFileBytes = 16u * 1024u * 1024u;

/// The records of the file, the last record first. 0 with error naming the file (and the line)
/// when the file cannot be opened or read, is too large, or leaves a record open.
int ReadFeatureRecords(const CString& fileName, std::vector<XmlFeatureRecord>& records, std::wstring& error);

/// The text between the end of the first "<name>" and the start of the first "</name>" of the
/// record; empty when either is missing or the closing tag comes first.
CString GetElementValue(const CString& record, const CString& name);
/// As GetElementValue, with the offset of the value in the record (-1 when there is none).
CString GetElementValue(const CString& record, const CString& name, int& offset);

/// Three finite numbers separated by commas, blanks allowed before each (and after the last, not
/// before a comma); false for anything else.
bool ParsePositionChecked(const CString& text, FRPosition& position);
/// The point of a value; the origin for a value ParsePositionChecked refuses.
FRPosition ParsePosition(const CString& text);
/// The unit vector of a value (the null vector for a value refused or of length below FR_RESNOR).
FRUnitVector ParseUnitVector(const CString& text);

/// The record's type word: "SPlane", "SAxis", "SSketch", or empty for a record of another kind,
/// by the text before its first ">".
CString FeatureRecordType(const CString& record);

/// 1 when every value the record's type reads is readable (records of other kinds pass); 0
/// with error naming the file, the line and the value.
int CheckFeatureRecord(const XmlFeatureRecord& record, const CString& fileName, std::wstring& error);

/// A new plane, axis or sketch record built from the record, or null for another kind.
SFeature* CreateFeatureFromRecord(const CString& record);

/// The file name an argument of the XML command holds: the text up to a ".xml" or ".XML"
/// followed by a blank or the end, the first such place that names a file that exists, else
/// the first such place. False when the argument holds no such extension.
bool FileNameOfXmlArgument(const CString& argument, CString& fileName);

/// The XML command: reads and checks the file the argument names, then opens a new part,
/// puts the file's records at the tail of the clipboard and pastes them into the part. 0 with
/// error, and no part opened, when the file is refused; 0 with error when the paste fails.
int ImportXmlFeatureFile(const CString& argument, std::wstring& error);
