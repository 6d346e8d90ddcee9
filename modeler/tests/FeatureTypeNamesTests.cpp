// The log names of interactive types and feature type codes, and the summary of feature names.
#include "modeler/FeatureTypeNames.h"

#include "platform/classlib/tests/TestPrinting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of a table that pairs a code with the log name expected for it. An empty name says the
// code has none, which is how the gaps inside a range and the codes on either side of it are
// checked.
struct NameCase {
    int code;
    const wchar_t* name;
};

TEST(FeatureTypeNames, InteractiveTypesCarryTheirLogNames) {
    const std::vector<NameCase> cases = {
        {0, L"BossExtrude"},  {1, L"CutExtrude"},  {2, L"Fillet-Round"}, {3, L"Chamfer"},     {4, L"Draft"},
        {5, L""},             {6, L"CutRevolve"},  {7, L"WizardHole"},   {8, L"Volume"},      {9, L"Rib"},
        {10, L""},            {11, L"Shell"},      {12, L""},            {13, L"BaseFlange"}, {14, L"SketchedBend"},
        {15, L"EdgeFlange"},  {16, L"HemFlange"},  {17, L"Sweep"},       {18, L""},           {19, L"MiterFlange"},
        {20, L""},            {-1, L""},           {21, L""},            {1000, L""}};
    // The code goes into the message because EXPECT_EQ lets the loop run on, so one run reports
    // each row that differs.
    for (const NameCase& c : cases) EXPECT_EQ(GetInteractiveTypeName(c.code), CString(c.name)) << "type " << c.code;
}

TEST(FeatureTypeNames, FeatureTypeCodesCarryTheirLogNames) {
    // These codes are numbered apart from the interactive types: 1 is CutExtrude there and
    // BossExtrude here, and 7 is WizardHole there and WizardHoles here. A code must therefore go
    // to the lookup of its own numbering. Code 23 is left out and has its own test below.
    const std::vector<NameCase> cases = {
        {1, L"BossExtrude"},      {2, L"CutExtrude"},    {3, L"Fillet-Round"}, {4, L"Chamfer"},
        {5, L"BossRevolve"},      {6, L"CutRevolve"},    {7, L"WizardHoles"},  {8, L"CutThicken"},
        {9, L"BossThicken"},      {10, L"BaseRevolve"},  {11, L"BaseExtrude"}, {12, L""},
        {13, L"Draft"},           {14, L"Rib"},          {15, L""},            {16, L""},
        {17, L"LinearPattern"},   {18, L"CircularPattern"}, {19, L"Shell"},    {20, L"SketchPattern"},
        {21, L"BaseFlange"},      {22, L""},             {24, L"SketchedBend"}, {25, L"EdgeFlange"},
        {26, L"HemFlange"},       {27, L"Sweep"},        {28, L""},            {29, L""},
        {30, L"MiterFlange"},     {31, L""},             {0, L""},             {-3, L""},
        {32, L""}};
    for (const NameCase& c : cases) EXPECT_EQ(GetFeatureTypeLogName(c.code), CString(c.name)) << "type " << c.code;
}

TEST(FeatureTypeNames, AVariableRadiusFilletIsCountedAsAFilletNotAsASketchedBend) {
    EXPECT_EQ(GetFeatureTypeLogName(23), CString(L"Fillet-Round"));
    // The summary recognises names by their spelling, so the lookup's result is passed straight
    // in. A name it did not know would give None.
    EXPECT_EQ(SummariseFeatureNames(GetFeatureTypeLogName(23)), CString(L"Fillet-Round=1"));
}

TEST(FeatureTypeNames, OccurrencesAreCountedAsSubstrings) {
    // A count ends in a comma so that counts can be joined; the finished summary has no comma at
    // its end.
    EXPECT_EQ(CountNameOccurrences(L"BossExtrude,CutExtrude,BossExtrude", L"BossExtrude"), CString(L"BossExtrude=2,"));
    // A name that does not occur yields an empty text, not a count of zero.
    EXPECT_EQ(CountNameOccurrences(L"BossExtrude", L"Chamfer"), CString());
    EXPECT_EQ(CountNameOccurrences(L"", L"Chamfer"), CString());
    // Without overlaps, left to right.
    EXPECT_EQ(CountNameOccurrences(L"aaa", L"aa"), CString(L"aa=1,"));
}

struct SummaryCase {
    const wchar_t* list;
    const wchar_t* summary;
};

TEST(FeatureTypeNames, SummariesCountTheNamesInTheirFixedOrder) {
    // Names outside the fixed set are passed over, so a list with no other names gives None, just
    // as an empty list does.
    const std::vector<SummaryCase> cases = {
        {L"", L"None"},
        {L"None", L"None"},
        {L"Imported,Nothing", L"None"},
        {L"BossExtrude,CutExtrude,BossExtrude", L"BossExtrude=2,CutExtrude=1"},
        // The fixed order, not the order of the list.
        {L"Chamfer,CutExtrude,BossRevolve", L"BossRevolve=1,CutExtrude=1,Chamfer=1"},
        {L"Sweep,Rib,Shell,HemFlange", L"Rib=1,Shell=1,HemFlange=1,Sweep=1"},
        {L"MiterFlange,WizardHoles,WizardHoles", L"WizardHoles=2,MiterFlange=1"}};
    for (const SummaryCase& c : cases) EXPECT_EQ(SummariseFeatureNames(c.list), CString(c.summary)) << winplatform::WideToUtf8(c.list);
}

}  // namespace
