// The hole records: the hole-wizard vocabulary tables, and holes of every kind copied from a
// plate into a second plate, where the solid and the hole's definition must come out as the
// source's; the cosmetic thread of a tap and one on an edge of its own.
#include "copyaddin/frame/FeatureQueries.h"
#include "copyaddin/records/SCThread.h"
#include "copyaddin/records/SHoleStandards.h"
#include "copyaddin/records/SWizardHole.h"
#include "copyaddin/tests/TraxelTestSupport.h"
#include "geometry/FRConstants.h"
#include "platform/host/HostFeatureTypes.h"
#include "platform/host/IBody.h"
#include "platform/host/ICosmeticThreadFeatureData.h"
#include "platform/host/IFeatureManager.h"
#include "platform/host/IHoleWizardFeatureData.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IFace.h"
#include "platform/host/IFace2.h"
#include "platform/host/ISelectionMgr.h"
#include "tests/support/ReferenceSolids.h"

#include <cmath>

using namespace traxeltest;

namespace {

constexpr double kPi = 3.141592653589793;
// Lengths are in metres and angles in radians. The plate has a corner at the origin, so its top
// face is z = kT (0.02), its front face y = 0 and one side face x = kL. The x, y pairs used to
// place holes below must stay inside 0 to 0.1 and 0 to 0.06.
constexpr double kL = 0.1, kW = 0.06, kT = 0.02;

// Cuts each wide character down to one char, so the ® of the Helicoil names becomes a single byte
// and not UTF-8. That is enough for trace messages and for comparing two texts made the same way,
// but the result is not meant to be turned back into the wide text.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// ---- the tables ------------------------------------------------------------------------------------

struct FastenerCase {
    // The hole family, 0 to 4 in the rows below. Family 5, the legacy holes, has no rows.
    int generic;
    const wchar_t* standard;
    // Matched to the letter, capitals and double blanks included: the JIS names have two blanks
    // before "JIS". The same name can stand under several standards with a different index, as
    // "Socket Head Cap Screw" does with 9 for Ansi Inch and 83 for DME.
    const wchar_t* fastener;
    // The expected result. It cannot be turned back into a row: the cross and slotted pan heads of
    // Ansi Inch share 8, and 249 is given both to a DIN cap screw in family 0 and to a Superior
    // tapped hole in family 4.
    int index;
};

// Every row of the hole wizard's fastener tables.
const FastenerCase kFastenerRows[] = {
    // generic hole type 0
    {0, L"Ansi Inch", L"Binding Head Screw", 0},
    {0, L"Ansi Inch", L"Socket Button Head Cap Screw", 1},
    {0, L"Ansi Inch", L"Fillister Head Screw", 2},
    {0, L"Ansi Inch", L"Hex Bolt", 3},
    {0, L"Ansi Inch", L"Hex Finished Bolt", 4},
    {0, L"Ansi Inch", L"Heavy Hex Bolt", 5},
    {0, L"Ansi Inch", L"Hex Screw", 6},
    {0, L"Ansi Inch", L"Hex Washer Screw", 7},
    {0, L"Ansi Inch", L"Pan Cross Head", 8},
    {0, L"Ansi Inch", L"Pan Slot Head", 8},
    {0, L"Ansi Inch", L"Socket Head Cap Screw", 9},
    {0, L"Ansi Inch", L"Socket Head Shoulder Screw", 10},
    {0, L"Ansi Inch", L"Square Head Bolt", 11},
    {0, L"Ansi Inch", L"Truss Head Screw", 12},
    {0, L"Ansi Metric", L"Socket Button Head Cap Screw - ANSI B18.3.4M", 28},
    {0, L"Ansi Metric", L"Hex Bolt - ANSI B18.2.3.5M", 29},
    {0, L"Ansi Metric", L"Hex Cap Screw - ANSI B18.2.3.1M", 30},
    {0, L"Ansi Metric", L"Hex Screw - ANSI B18.6.7M", 31},
    {0, L"Ansi Metric", L"Pan Cross Head - ANSI B18.6.7M", 32},
    {0, L"Ansi Metric", L"Pan Slotted Head - ANSI B18.6.7M", 32},
    {0, L"Ansi Metric", L"Socket Head Cap Screw - ANSI B18.3.1M", 33},
    {0, L"Ansi Metric", L"Socket Head Shoulder Screw - ANSI B18.3.3M", 34},
    {0, L"BSI", L"Slotted Cheese Head - BS EN ISO 1207", 44},
    {0, L"BSI", L"Hex Bolt Grade C - BS EN 24016", 45},
    {0, L"BSI", L"Hex Screw Grade AB - BS EN 24017", 46},
    {0, L"BSI", L"Hex Screw Grade C - BS EN 24018", 47},
    {0, L"BSI", L"Pan Head Cross Recess - BS EN ISO 7045", 48},
    {0, L"BSI", L"Hex Socket Head - BS EN ISO 4762", 49},
    {0, L"DIN", L"High-strength Hex Bolt - DIN 6914", 60},
    {0, L"DIN", L"Hex Flange Bolt - DIN 6921", 61},
    {0, L"DIN", L"Slotted Cheese Head - DIN EN ISO 1207", 62},
    {0, L"DIN", L"Hex Bolt Grade C - DIN EN 24016", 63},
    {0, L"DIN", L"Hex Screw Grade AB - DIN EN 24017", 64},
    {0, L"DIN", L"Hex Screw Grade C - DIN EN 24018", 65},
    {0, L"DIN", L"Pan Head Cross Recess - DIN EN ISO 7045", 66},
    {0, L"DIN", L"Hex Socket Head - DIN 912", 67},
    {0, L"DIN", L"Hex Socket Head - DIN 6912", 249},
    {0, L"ISO", L"Slotted Cheese Head ISO 1207", 134},
    {0, L"ISO", L"Hex Bolt Grade C ISO 4016", 135},
    {0, L"ISO", L"Hex Screw Grade AB ISO 4017", 136},
    {0, L"ISO", L"Hex Screw Grade C ISO 4018", 137},
    {0, L"ISO", L"Pan Head Cross Recess ISO 7045", 138},
    {0, L"ISO", L"Hex Socket Head ISO 4762", 139},
    {0, L"JIS", L"Slotted Cheese Head  JIS B 1101p1", 149},
    {0, L"JIS", L"Slotted Fillister Head  JIS B 1101a8", 150},
    {0, L"JIS", L"Hex Socket Button Head  JIS B 1174", 151},
    {0, L"JIS", L"ND Bolt Grade C  JIS B 1180p7", 152},
    {0, L"JIS", L"ND Bolt Grade A  JIS B 1180p3", 153},
    {0, L"JIS", L"CT Bolt Grade C  JIS B 1180p8", 154},
    {0, L"JIS", L"Cross Pan Head  JIS B 1111p1", 155},
    {0, L"JIS", L"Hex Socket Head Cap  JIS B 1176", 156},
    {0, L"JIS", L"Hex Socket Head Shoulder  JIS B 1175", 157},
    {0, L"DME", L"C Core Pins", 78},
    {0, L"DME", L"CX Core Pins", 79},
    {0, L"DME", L"THX Ejector Pins", 80},
    {0, L"DME", L"Leader Pins", 81},
    {0, L"DME", L"Return Pins", 82},
    {0, L"DME", L"Socket Head Cap Screw", 83},
    {0, L"DME", L"Support Pillar - SHCS", 84},
    {0, L"DME", L"Sprue Puller Pins", 85},
    {0, L"DME", L"Stripper Bolt", 86},
    {0, L"HASCO Metric", L"Core Pins", 109},
    {0, L"HASCO Metric", L"Guide Bushings", 110},
    {0, L"HASCO Metric", L"Guide Pillars", 111},
    {0, L"HASCO Metric", L"Locating Guide Bushings", 112},
    {0, L"HASCO Metric", L"Locating Guide Pillars", 113},
    {0, L"HASCO Metric", L"Socket Head Cap Screw", 114},
    {0, L"HASCO Metric", L"Shoulder Screw", 115},
    {0, L"PCS", L"Return Pins", 166},
    {0, L"PCS", L"Core Pins", 167},
    {0, L"PCS", L"Ejector Pins", 168},
    {0, L"PCS", L"Leader Pins", 169},
    {0, L"PCS", L"Socket Head Cap Screw", 170},
    {0, L"PCS", L"Stripper Bolt", 171},
    {0, L"PCS", L"Support Pillar - SHCS", 172},
    {0, L"Progressive", L"Socket Head Cap Screw", 193},
    {0, L"Progressive", L"Return Pins", 194},
    {0, L"Progressive", L"Core Pins", 195},
    {0, L"Progressive", L"Ejector Pins", 196},
    {0, L"Progressive", L"Sprue Puller Pins", 197},
    {0, L"Progressive", L"Support Pillar - SHCS", 198},
    {0, L"Progressive", L"Stripper Bolt", 199},
    {0, L"Progressive", L"Leader Pins", 200},
    {0, L"Superior", L"Return Pins", 222},
    {0, L"Superior", L"Ejector Pins", 223},
    {0, L"Superior", L"Sprue Puller Pins", 224},
    {0, L"Superior", L"Support Pillar - SHCS", 225},
    {0, L"Superior", L"Stripper Bolt", 226},
    {0, L"Superior", L"Socket Head Cap Screw", 227},
    {0, L"Superior", L"Leader Pins", 228},
    // generic hole type 1
    {1, L"Ansi Inch", L"Socket Countersunk Head Cap Screw", 13},
    {1, L"Ansi Inch", L"Flat Head Screw (100)", 14},
    {1, L"Ansi Inch", L"Flat Head Screw (82)", 15},
    {1, L"Ansi Inch", L"Oval Head", 16},
    {1, L"Ansi Metric", L"Socket Countersunk Head Cap Screw - ANSI B18.3.5M", 35},
    {1, L"Ansi Metric", L"Flat Head Screw - ANSI B18.6.7M", 36},
    {1, L"Ansi Metric", L"Oval Head Screw - ANSI B18.6.7M", 37},
    {1, L"BSI", L"Hex Socket CTSK Head - BS EN ISO 10642", 50},
    {1, L"BSI", L"CTSK Flat - BS EN ISO 7046-1", 51},
    {1, L"BSI", L"CTSK Raised Head - BS EN ISO 7047", 52},
    {1, L"DIN", L"Hex Socket CTSK Head - DIN 7991", 68},
    {1, L"DIN", L"CTSK Flat - DIN EN ISO 7046-1", 69},
    {1, L"DIN", L"CTSK Raised Head - DIN EN ISO 7047", 70},
    {1, L"ISO", L"Hex Socket CTSK Head ISO 10642", 140},
    {1, L"ISO", L"CTSK Flat ISO 7046-1", 141},
    {1, L"ISO", L"CTSK Raised Head ISO 7047", 142},
    {1, L"JIS", L"Cross Flat CTSK  JIS B 1111p2", 158},
    {1, L"JIS", L"Cross Raised CTSK  JIS B 1111p4", 159},
    {1, L"DME", L"Socket Countersunk Head Cap Screw", 87},
    {1, L"DME", L"Flat Head Screw (100)", 88},
    {1, L"DME", L"Flat Head Screw (82)", 89},
    {1, L"DME", L"Oval", 90},
    {1, L"HASCO Metric", L"Countersunk Flat Head", 116},
    {1, L"PCS", L"Flat Head Screw (100)", 173},
    {1, L"PCS", L"Flat Head Screw (82)", 174},
    {1, L"PCS", L"Oval", 175},
    {1, L"PCS", L"Socket Countersunk Head Cap Screw", 176},
    {1, L"Progressive", L"Socket Countersunk Head Cap Screw", 201},
    {1, L"Progressive", L"Oval", 202},
    {1, L"Progressive", L"Flat Head (100)", 203},
    {1, L"Progressive", L"Flat Head (82)", 204},
    {1, L"Superior", L"Flat Head (100)", 229},
    {1, L"Superior", L"Flat Head (82)", 230},
    {1, L"Superior", L"Oval", 231},
    {1, L"Superior", L"Socket Countersunk Head Cap Screw", 232},
    // generic hole type 2
    {2, L"Ansi Inch", L"Helicoil Tap Drills", 17},
    {2, L"Ansi Inch", L"All Drill sizes", 18},
    {2, L"Ansi Inch", L"Fractional Drill Sizes", 19},
    {2, L"Ansi Inch", L"Letter Drill sizes", 20},
    {2, L"Ansi Inch", L"Pipe Tap Drills", 21},
    {2, L"Ansi Inch", L"Screw Clearances", 22},
    {2, L"Ansi Inch", L"Tap Drills", 23},
    {2, L"Ansi Inch", L"Number Drill Sizes", 24},
    {2, L"Ansi Metric", L"Helicoil Tap Drills", 38},
    {2, L"Ansi Metric", L"Drill sizes", 39},
    {2, L"Ansi Metric", L"Screw Clearances", 40},
    {2, L"Ansi Metric", L"Tap Drills", 41},
    {2, L"BSI", L"Helicoil Tap Drills", 53},
    {2, L"BSI", L"Drill sizes", 54},
    {2, L"BSI", L"Screw Clearances", 55},
    {2, L"BSI", L"Tap Drills", 56},
    {2, L"DIN", L"Helicoil Tap Drills", 71},
    {2, L"DIN", L"Drill sizes", 72},
    {2, L"DIN", L"Screw Clearances", 73},
    {2, L"DIN", L"Tap Drills", 74},
    {2, L"ISO", L"Drill sizes", 143},
    {2, L"ISO", L"Screw Clearances", 144},
    {2, L"ISO", L"Tap Drills", 145},
    {2, L"JIS", L"Drill sizes", 160},
    {2, L"JIS", L"Screw Clearances", 161},
    {2, L"JIS", L"Tap Drills", 162},
    {2, L"DME", L"Support pillar Clearances", 91},
    {2, L"DME", L"Fractional Drill Sizes", 92},
    {2, L"DME", L"Helicoil Tap Drills", 93},
    {2, L"DME", L"All Drill sizes", 94},
    {2, L"DME", L"Letter Drill sizes", 95},
    {2, L"DME", L"Number Drill Sizes", 96},
    {2, L"DME", L"Pipe Tap Drills", 97},
    {2, L"DME", L"Screw Clearances", 98},
    {2, L"DME", L"C Core Pin Clearances", 99},
    {2, L"DME", L"THX Ejector Pin Clearances", 101},
    {2, L"DME", L"Leader Pin Clearances", 102},
    {2, L"DME", L"Return Pin Clearances", 103},
    {2, L"DME", L"Sprue Puller Pin Clearances", 104},
    {2, L"DME", L"Tap Drills", 105},
    {2, L"HASCO Metric", L"Drill Sizes", 117},
    {2, L"HASCO Metric", L"Screw Clearances", 118},
    {2, L"HASCO Metric", L"Core Pin Clearances", 119},
    {2, L"HASCO Metric", L"Centering Sleeve Clearances", 120},
    {2, L"HASCO Metric", L"Ejector Rod Clearances", 121},
    {2, L"PCS", L"Helicoil Tap Drills", 177},
    {2, L"PCS", L"Fractional Drill Sizes", 178},
    {2, L"PCS", L"Number Drill Sizes", 179},
    {2, L"PCS", L"Pipe Tap Drills", 180},
    {2, L"PCS", L"Screw Clearances", 181},
    {2, L"PCS", L"All Drill sizes", 182},
    {2, L"PCS", L"Ejector Pin Clearances", 183},
    {2, L"PCS", L"Letter Drill sizes", 184},
    {2, L"PCS", L"Support Pillar Clearances", 185},
    {2, L"PCS", L"Core Pin Clearances", 186},
    {2, L"PCS", L"Leader Pin Clearances", 187},
    {2, L"PCS", L"Return Pin Clearances", 188},
    {2, L"PCS", L"Tap Drills", 189},
    {2, L"Progressive", L"Helicoil Tap Drills", 205},
    {2, L"Progressive", L"Fractional Drill Sizes", 206},
    {2, L"Progressive", L"Number Drill Sizes", 207},
    {2, L"Progressive", L"Pipe Tap Drills", 208},
    {2, L"Progressive", L"Screw Clearances", 209},
    {2, L"Progressive", L"All Drill sizes", 210},
    {2, L"Progressive", L"Ejector Pin Clearances", 211},
    {2, L"Progressive", L"Letter Drill sizes", 212},
    {2, L"Progressive", L"Support Pillar Clearances", 213},
    {2, L"Progressive", L"Core Pin Clearances", 214},
    {2, L"Progressive", L"Leader Pin Clearances", 215},
    {2, L"Progressive", L"Sprue Puller Pin Clearances", 216},
    {2, L"Progressive", L"Return Pin Clearances", 217},
    {2, L"Progressive", L"Tap Drills", 218},
    {2, L"Superior", L"H'coil Tap Drills", 233},
    {2, L"Superior", L"Fractional Drill Sizes", 234},
    {2, L"Superior", L"Number Drill Sizes", 235},
    {2, L"Superior", L"Pipe Tap Drills", 236},
    {2, L"Superior", L"Screw Clearances", 237},
    {2, L"Superior", L"All Drill sizes", 238},
    {2, L"Superior", L"Ejector Pin Clearances", 239},
    {2, L"Superior", L"Letter Drill sizes", 240},
    {2, L"Superior", L"Support Pillar Clearances", 241},
    {2, L"Superior", L"Leader Pin Clearances", 242},
    {2, L"Superior", L"Sprue Puller Pin Clearances", 243},
    {2, L"Superior", L"Return Pin Clearances", 244},
    {2, L"Superior", L"Tap Drills", 245},
    // generic hole type 3
    {3, L"Ansi Inch", L"Tapered Pipe Tap", 25},
    {3, L"BSI", L"Tapered Pipe Tap", 59},
    {3, L"DIN", L"Tapered Pipe Tap", 77},
    {3, L"DME", L"Tapered Pipe Tap", 108},
    {3, L"ISO", L"Tapered Pipe Tap", 148},
    {3, L"JIS", L"Tapered Pipe Tap", 165},
    {3, L"PCS", L"Tapered Pipe Tap", 192},
    {3, L"Progressive", L"Tapered Pipe Tap", 221},
    {3, L"Superior", L"Tapered Pipe Tap", 248},
    // generic hole type 4
    {4, L"Ansi Inch", L"Bottoming Tapped Hole", 26},
    {4, L"Ansi Inch", L"Tapped hole", 27},
    {4, L"Ansi Metric", L"Bottoming Tapped Hole", 42},
    {4, L"Ansi Metric", L"Tapped hole", 43},
    {4, L"BSI", L"Bottoming Tapped Hole", 57},
    {4, L"BSI", L"Tapped hole", 58},
    {4, L"DIN", L"Bottoming Tapped Hole", 75},
    {4, L"DIN", L"Tapped hole", 76},
    {4, L"DIN", L"Straight Pipe Tapped hole", 250},
    {4, L"DIN", L"Conduit Tapped Hole", 351},
    {4, L"DIN", L"Ensat Tapped Hole for AL", 352},
    {4, L"DIN", L"Ensat Tapped Hole for CU", 353},
    {4, L"DIN", L"Ensat Tapped Hole for ST", 354},
    {4, L"ISO", L"Bottoming Tapped Hole", 146},
    {4, L"ISO", L"Tapped hole", 147},
    {4, L"JIS", L"Bottoming Tapped Hole", 163},
    {4, L"JIS", L"Tapped hole", 164},
    {4, L"DME", L"Bottoming Tapped Hole", 106},
    {4, L"DME", L"Tapped hole", 107},
    {4, L"HASCO Metric", L"Bottoming Tapped Hole", 122},
    {4, L"HASCO Metric", L"Tapped Hole", 123},
    {4, L"Helicoil\u00AE Inch", L"Insert = 1.0 * Dia.", 124},
    {4, L"Helicoil\u00AE Inch", L"Insert = 1.5 * Dia.", 125},
    {4, L"Helicoil\u00AE Inch", L"Insert = 2.0 * Dia.", 126},
    {4, L"Helicoil\u00AE Inch", L"Insert = 2.5 * Dia.", 127},
    {4, L"Helicoil\u00AE Inch", L"Insert = 3.0 * Dia.", 128},
    {4, L"Helicoil\u00AE Metric", L"Insert = 1.0 * Dia.", 129},
    {4, L"Helicoil\u00AE Metric", L"Insert = 1.5 * Dia.", 130},
    {4, L"Helicoil\u00AE Metric", L"Insert = 2.0 * Dia.", 131},
    {4, L"Helicoil\u00AE Metric", L"Insert = 2.5 * Dia.", 132},
    {4, L"Helicoil\u00AE Metric", L"Insert = 3.0 * Dia.", 133},
    {4, L"PCS", L"Bottoming Tapped Hole", 190},
    {4, L"PCS", L"Tapped hole", 191},
    {4, L"Progressive", L"Tapped hole", 219},
    {4, L"Progressive", L"Bottoming Tapped Hole", 220},
    {4, L"Superior", L"Tapped hole", 247},
    {4, L"Superior", L"Bottoming Tapped Hole", 249},
};

// Looks up each row on its own with EXPECT, so one wrong index does not hide the rows after it.
// The trace names the standard and fastener, because a bare pair of numbers would not tell which
// row failed.
TEST(HoleStandardTables, EveryFastenerRowGivesItsIndex) {
    for (const FastenerCase& row : kFastenerRows) {
        SCOPED_TRACE(Narrow(row.standard) + " / " + Narrow(row.fastener));
        EXPECT_EQ(GetFastenerTypeIndex(row.generic, CString(row.standard), CString(row.fastener)), row.index);
    }
}

// The index found here is the number the hole calls take as their standard: the tests below pass 1
// and read back "Ansi Metric". An unknown name or an empty one gives -1.
TEST(HoleStandardTables, StandardsAndTheirSpellings) {
    // Case is not treated alike for all names: "ANSI METRIC" and "ansi inch" are accepted, while
    // "iso" and "Din" give -1. The Helicoil names need their ® sign. A lookup that simply ignores
    // case would break the "iso" and "Din" rows.
    const std::pair<const wchar_t*, int> cases[] = {
        {L"Ansi Inch", 0},   {L"Ansi Metric", 1}, {L"BSI", 2},          {L"DME", 3},
        {L"DIN", 4},         {L"HASCO Metric", 5}, {L"Helicoil\u00AE Inch", 6}, {L"Helicoil\u00AE Metric", 7},
        {L"ISO", 8},         {L"JIS", 9},          {L"PCS", 10},        {L"Progressive", 11},
        {L"Superior", 12},   {L"ANSI METRIC", 1},  {L"ansi inch", 0},   {L"iso", -1},
        {L"Din", -1},        {L"Helicoil Inch", -1}, {L"", -1},
    };
    for (const auto& [name, index] : cases) {
        SCOPED_TRACE(Narrow(name));
        EXPECT_EQ(GetStandardIndex(CString(name)), index);
    }
}

// Near misses that must not be mended by a looser comparison. A fastener name found under one
// standard gives -1 under another that spells it differently, so a key is good only together with
// its family and its standard.
TEST(HoleStandardTables, KeysThatLookAlikeBelongToOneStandardEach) {
    // HASCO Metric spells the name with a capital H in "Hole", DIN with a small one. Each spelling
    // gives an index under its own standard and -1 under the other.
    EXPECT_EQ(GetFastenerTypeIndex(4, CString(L"HASCO Metric"), CString(L"Tapped Hole")), 123);
    EXPECT_EQ(GetFastenerTypeIndex(4, CString(L"HASCO Metric"), CString(L"Tapped hole")), -1);
    EXPECT_EQ(GetFastenerTypeIndex(4, CString(L"DIN"), CString(L"Tapped Hole")), -1);
    EXPECT_EQ(GetFastenerTypeIndex(0, CString(L"JIS"), CString(L"Slotted Cheese Head  JIS B 1101p1")), 149);
    // One blank instead of two before "JIS" is enough to miss the row.
    EXPECT_EQ(GetFastenerTypeIndex(0, CString(L"JIS"), CString(L"Slotted Cheese Head JIS B 1101p1")), -1);
    // Family 3 has no Ansi Metric row, so a standard that is known in itself still gives -1 here.
    EXPECT_EQ(GetFastenerTypeIndex(3, CString(L"Ansi Metric"), CString(L"Tapered Pipe Tap")), -1);
    // The looser case of the Ansi standard names also holds when the standard is given as part of
    // a fastener lookup; the fastener name is still written exactly as in the table.
    EXPECT_EQ(GetFastenerTypeIndex(0, CString(L"ANSI INCH"), CString(L"Pan Slot Head")), 8);
    // Legacy holes have no fastener table.
    EXPECT_EQ(GetFastenerTypeIndex(5, CString(L"Ansi Inch"), CString(L"Binding Head Screw")), -1);
    EXPECT_EQ(GetFastenerTypeIndex(7, CString(L"Ansi Inch"), CString(L"Binding Head Screw")), -1);
}

// Checks the wizard hole types 0 to 55 against their family and against three sets. Numbers on
// both sides of the range are tried too, since a type outside it must give -1 and belong to no
// set.
TEST(HoleStandardTables, WizardHoleTypesAndTheirSets) {
    // The position in the array is the wizard hole type, the value its family. Families are not
    // single ranges: type 24 is family 1 among the 2s at 22 to 28, family 1 comes back at 29, 30
    // and 43 to 45, and family 4 covers 31 to 36 and again 46 to 55.
    const int generic[56] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 1, 2, 2, 2,
                             2, 1, 1, 4, 4, 4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 1, 1, 1, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    for (int t = 0; t < 56; ++t) EXPECT_EQ(GetGenericHoleType(t), generic[t]) << t;
    EXPECT_EQ(GetGenericHoleType(56), -1);
    EXPECT_EQ(GetGenericHoleType(-1), -1);
    // The sets are compared as lists of numbers in text, so a failure shows the whole set at once
    // and not just one type.
    const std::string a = "10 11 12 13 22 23 24 31 32 37 38 43 46 47";
    const std::string c = "15 17 19 21 26 28 30 34 36 40 42 45 50 51 54 55";
    std::string inA, inB, inC;
    // Runs on to 59, past the last type 55, so that a set which leaks beyond the range shows up in
    // the text as well.
    for (int t = 0; t < 60; ++t) {
        if (InHoleTypeSetA(t)) inA += (inA.empty() ? "" : " ") + std::to_string(t);
        if (InHoleTypeSetB(t)) inB += (inB.empty() ? "" : " ") + std::to_string(t);
        if (InHoleTypeSetC(t)) {
            inC += (inC.empty() ? "" : " ") + std::to_string(t);
            // Set C is a part of set B: a type in C must also be answered with true by B.
            EXPECT_TRUE(InHoleTypeSetB(t)) << t;
        }
        // A and B never share a type. With the lists below they split the types 10 to 55 between
        // them, 14 in A and 32 in B, and leave none out.
        EXPECT_FALSE(InHoleTypeSetA(t) && InHoleTypeSetB(t)) << t;
        // The legacy types 0 to 9 belong to neither A nor B, and so not to C either.
        if (t <= 9 || t >= 56) {
            EXPECT_FALSE(InHoleTypeSetA(t) || InHoleTypeSetB(t)) << t;
        }
    }
    EXPECT_EQ(inA, a);
    EXPECT_EQ(inC, c);
    EXPECT_EQ(inB, "14 15 16 17 18 19 20 21 25 26 27 28 29 30 33 34 35 36 39 40 41 42 44 45 48 49 50 51 52 53 54 55");
    // Whether a standard counts as metric depends on the first argument too. Standard 1 (Ansi
    // Metric) counts with 0 but not with 3 or 5, while standard 8 (ISO) counts with 3. This agrees
    // with the fastener rows, where family 3 has an ISO entry but none for Ansi Metric.
    EXPECT_EQ(IsMetricStandardIndex(0, 1), 1);
    EXPECT_EQ(IsMetricStandardIndex(3, 1), 0);
    EXPECT_EQ(IsMetricStandardIndex(3, 8), 1);
    EXPECT_EQ(IsMetricStandardIndex(5, 1), 0);
}

// The values go to the host by position, so a swapped pair would still build a hole, only a wrong
// one. The numbers are chosen to differ from each other so that each can be recognised in its
// slot.
TEST(HoleRecordKinds, TheKindsLayOutTheirValuesInTheCallsOrder) {
    const FRPosition at(0, 0, 0);
    const FRUnitVector down(0, 0, -1);
    // The countersunk kind keeps the angle before the diameter, the drilled one the other way.
    SCSunkHole sunk(at, down, 0.006, 0.01, 1.5, 0.012, 0);
    // Takes the angle 1.5 and the diameter 0.012 in the same order as the constructor above, but
    // stores them the other way round, with the drill angle 2.0 after them.
    SCSunkDrilledHole drilled(at, down, 0.006, 0.01, 1.5, 0.012, 2.0, 1);
    EXPECT_EQ(sunk.holeValues[3], 1.5);
    EXPECT_EQ(sunk.holeValues[4], 0.012);
    EXPECT_EQ(drilled.holeValues[3], 0.012);
    EXPECT_EQ(drilled.holeValues[4], 1.5);
    EXPECT_EQ(drilled.holeValues[5], 2.0);
    // Value 2 of a legacy hole names its kind; 8 is the countersunk drilled one, as in the row of
    // that name in kHoles.
    EXPECT_EQ(drilled.holeValues[2], 8.0);
    EXPECT_EQ(drilled.hReverseDirection, 1);
    // Legacy kinds fill the values they do not use with -1. Wizard holes fill them with 0, as the
    // last value of the plain hole below shows.
    EXPECT_EQ(drilled.holeValues[13], -1.0);
    EXPECT_EQ(sunk.zqWzdGeneralHoleType, 5);
    // A wizard hole without a drill angle gets a flat bottom; an empty size gives no size text.
    SHWHole plain(1, 39, CString(), 0, at, down, 1, 0, 0, 0.006, 0.01, 0, 0, 0.0, 0);
    // The drill angle passed is 0.0, and the record holds pi in its place: a point of 180 degrees
    // is a flat bottom.
    EXPECT_EQ(plain.holeValues[3], FR_PI);
    // The size is a null pointer here and not an empty text, so code that reads it has to check
    // for null first.
    EXPECT_EQ(plain.cFastenerSize, nullptr);
    EXPECT_EQ(plain.holeValues[13], 0.0);
    // The countersink keeps its drill angle, here 0.5, in value 6, whereas the plain wizard hole
    // above has it in value 3. The 2 among the arguments lands in value 10, and value 9 stays 0.
    SHWCSink sink(1, 36, CString(L"M5"), 0, at, down, 1, 0.001, 2, 0.0105, 1.5, 0.0055, 0.01, 0, 0, 0.5, 0);
    EXPECT_EQ(sink.holeValues[10], 2.0);
    EXPECT_EQ(sink.holeValues[9], 0.0);
    EXPECT_EQ(sink.holeValues[6], 0.5);
    EXPECT_EQ(sink.GetType(), 9);
}

// ---- holes copied between parts -----------------------------------------------------------------

class HoleRecordTest : public TraxelTest {
protected:
    // Opens a fresh plate under the given title. The new part becomes the active document and so
    // the place where the next Paste goes, which is why the tests open the target after Copy.
    // Titles must differ within a test, because feature histories are looked up by title. A failed
    // opening is noted with EXPECT, since ASSERT cannot be used in a function that returns a
    // value, and gives a null pointer.
    CComPtr<IModelDoc> Plate(const std::wstring& title, double thickness = kT) {
        auto opened = host.OpenPartFromShape(testsupport::referenceBox({0, 0, 0}, {kL, kW, thickness}), title);
        EXPECT_TRUE(opened);
        return opened ? *opened : CComPtr<IModelDoc>();
    }
    // Returned by value, so the manager stays alive until the end of the statement that calls a
    // method on it.
    static CComPtr<IFeatureManager> Manager(IModelDoc* document) {
        CComPtr<IFeatureManager> manager;
        document->GetFeatureManager(&manager);
        return manager;
    }
    // Picks the face a downward ray from z = 1 meets first, which is the plate's top. The point
    // where the ray hits also becomes the hole's place: the simple hole test picks at 0.04, 0.03
    // and finds the record's position there, at z = kT. The old selection is cleared first, as a
    // leftover one would be taken along by the next call.
    static bool SelectTop(IModelDoc* document, double x, double y) {
        document->ClearSelection(hostapi::kClearWholeSelection);
        VARIANT_BOOL selected = VARIANT_FALSE;
        document->SelectByRay(x, y, 1.0, 0, 0, -1, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
        return selected == VARIANT_TRUE;
    }
    // The volume of the part's body, the fourth of the mass properties. It does not depend on the
    // density, so 0.0 can be passed for that. If a step fails the result is 0, far from the 1.2e-4
    // of an uncut plate, 0.1 * 0.06 * 0.02.
    static double Volume(IModelDoc* document) {
        CComQIPtr<IPartDoc> part(document);
        CComPtr<IBody2> body;
        double values[12] = {};
        if (!part || part->GetBody(&body) != S_OK || !body || body->GetMassProperties(0.0, values) != S_OK) return 0;
        return values[3];
    }
    // Null if there is no feature of that name, if it gives no definition, or if the definition is
    // not that of a hole-wizard hole. Describe accepts the null; callers that use the pointer
    // directly must know the hole exists.
    static CComPtr<IHoleWizardFeatureData> HoleData(IModelDoc* document, const std::wstring& name) {
        CComPtr<IFeature> feature = FeatureNamed(document, name);
        CComPtr<IDispatch> definition;
        if (feature) feature->GetDefinition(&definition);
        CComQIPtr<IHoleWizardFeatureData> data(definition.p);
        return CComPtr<IHoleWizardFeatureData>(data.p);
    }
    /// The names of the features of a type, in history order.
    std::vector<std::wstring> Named(const std::wstring& title, const std::wstring& type) const {
        // Holds top-level features: a cosmetic thread that belongs to a hole is not listed, which
        // the tap test relies on. Names are matched to the type exactly and keep the order of the
        // history.
        std::vector<std::wstring> names;
        for (const auto& record : host.FeatureHistory(title))
            if (record.typeName == type) names.push_back(record.name);
        return names;
    }
    // Tells whether the part is rolled fully forward with nothing suppressed. A capture may roll
    // the source back while it reads, and this shows that it has put the history back.
    bool Untouched(const std::wstring& title) const {
        for (const auto& record : host.FeatureHistory(title))
            if (record.rolledBack || record.suppressed) return false;
        return true;
    }
    /// What a hole-wizard hole's definition says: generic type, type, standard and fastener
    /// names, size, end condition, reverse flag and the fourteen values.
    static std::string Describe(IHoleWizardFeatureData* data) {
        if (data == nullptr) return "no hole";
        // The start values of -1 make a failed read visible in the text, where an uninitialised
        // number could differ from run to run.
        LONG generic = -1, type = -1, end = -1;
        data->GetGenericHoleType(&generic);
        data->GetType(&type);
        data->GetEndCondition(&end);
        CComBSTR standard, fastener, size;
        data->GetStandardName(&standard);
        data->GetFastenerTypeName(&fastener);
        data->GetFastenerSize(&size);
        SHORT reverse = 0;
        data->GetReverseDirection(&reverse);
        std::string text = std::to_string(generic) + "/" + std::to_string(type) + " " + Narrow(standard.ToWString()) +
                           " | " + Narrow(fastener.ToWString()) + " | " + Narrow(size.ToWString()) + " end " +
                           std::to_string(end) + " rev " + std::to_string(reverse) + " [";
        // Each value is written with nine significant digits, so that rounding in the last bits
        // does not make two equal definitions differ. The longest such number, with its sign,
        // point and exponent, stays well below the 32 characters of the buffer.
        for (LONG i = 0; i < 14; ++i) {
            double v = 0;
            data->GetValue(i, &v);
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, " %.9g", v);
            text += buffer;
        }
        return text + " ]";
    }
};

// One call of HoleWizard: the fields after the name are its arguments in the order of the call,
// and Describe reads the same data back from the finished hole.
struct HoleCase {
    const char* name;
    LONG generic;
    // The index from GetStandardIndex, or -1 for legacy holes, which have neither a standard nor a
    // fastener type.
    LONG standard;
    // The index from GetFastenerTypeIndex; it must belong to the row's family and standard, or the
    // capture refuses the hole.
    LONG fastener;
    const wchar_t* size;
    LONG end;
    // Values 0 and 1 are diameter and depth in every row. What the others mean changes with the
    // family and, among legacy holes, with the kind in value 2.
    std::array<double, 14> v;
};

// An included drill point angle of 118 degrees, which is about 2.0595 radians.
const double kD = 118.0 * kPi / 180.0;
// Legacy kinds 5 to 9 are kinds 0 to 4 with a drill point, so each adds kD after the values of its
// partner: simple 0 becomes drilled 5 with kD in value 3, counterbored 2 becomes 7 with kD in
// value 5. Countersunk 3 and 8 also swap angle and diameter: kPi / 2, 0.012 against 0.012, kPi /
// 2. The wizard countersink is the one row that goes through all, hence its depth of kT.
const HoleCase kHoles[] = {
    // Older kinds: value 2 names the kind; values they do not use are -1.
    {"simple", 5, -1, -1, L"", 0, {0.006, 0.01, 0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"tapered", 5, -1, -1, L"", 0, {0.005, 0.01, 1, 0.007, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"counterbored", 5, -1, -1, L"", 0, {0.006, 0.012, 2, 0.01, 0.004, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"countersunk", 5, -1, -1, L"", 0, {0.006, 0.012, 3, kPi / 2, 0.012, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"counterdrilled", 5, -1, -1, L"", 0, {0.006, 0.012, 4, 0.01, 0.004, kD, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"drilled", 5, -1, -1, L"", 0, {0.006, 0.01, 5, kD, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"tapered drilled", 5, -1, -1, L"", 0, {0.005, 0.01, 6, 0.007, kD, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"counterbored drilled", 5, -1, -1, L"", 0, {0.006, 0.012, 7, 0.01, 0.004, kD, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"countersunk drilled", 5, -1, -1, L"", 0, {0.006, 0.012, 8, 0.012, kPi / 2, kD, -1, -1, -1, -1, -1, -1, -1, -1}},
    {"counterdrilled drilled", 5, -1, -1, L"", 0,
     {0.006, 0.012, 9, 0.01, 0.004, kD, kD, -1, -1, -1, -1, -1, -1, -1}},
    // Hole-wizard kinds with their standards.
    {"wizard counterbore", 0, 1, 33, L"M5", 0,
     {0.0055, 0.012, 0.0095, 0.0055, 0, 1, kD, 0, 0, 0, 0, 0, 0, 0}},
    {"wizard countersink", 1, 1, 36, L"M5", 1, {0.0055, kT, 0.0105, kPi / 2, 0, 1, kPi, 0, 0, 0, 2, 0, 0, 0}},
    {"wizard hole", 2, 1, 39, L"6.0", 0, {0.006, 0.01, 1, kD, 0.008, kPi / 2, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"wizard pipe tap", 3, 0, 25, L"1/8", 0, {0.0085, 0.012, 0.008, 0, 0, 0, 0, kD, 1, 0, 0, 0, 0, 0}},
    {"wizard tap", 4, 1, 43, L"M6x1.0", 0, {0.005, 0.012, 0.009, 0, 0, 0, 0, kD, 1, 0, 0, 0, 0, 0}},
};

// Takes each row through the whole round: make the hole, copy it, paste it into a fresh plate,
// then compare volume and definition. Both are needed, as two holes can remove the same volume
// with different values, and a right definition does not prove that the solid was cut.
TEST_F(HoleRecordTest, EveryKindOfHoleIsCopiedWithItsSolidAndDefinition) {
    for (const HoleCase& c : kHoles) {
        SCOPED_TRACE(c.name);
        // The row's place in kHoles, found from its address, keeps the titles apart. This works
        // because c is a reference into the array; a copy of the row would have an unrelated
        // address.
        const std::wstring source = L"Source" + std::to_wstring(&c - kHoles);
        const std::wstring target = L"Target" + std::to_wstring(&c - kHoles);
        CComPtr<IModelDoc> part = Plate(source);
        ASSERT_TRUE(SelectTop(part, 0.03, 0.03));
        CComPtr<IFeature> hole;
        const auto& v = c.v;
        // Must be an ASSERT: without the hole the pointer below would be null.
        ASSERT_EQ(Manager(part)->HoleWizard(c.generic, c.standard, c.fastener, CComBSTR(c.size),
                                            static_cast<SHORT>(c.end), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7],
                                            v[8], v[9], v[10], v[11], v[12], v[13], &hole),
                  S_OK)
            << host.LastCreationFailure(source);
        const std::wstring name = FeatureName(hole);
        // Volume and definition are read before Copy, so that they describe the source as it was
        // and not as the capture may have left it.
        const double volume = Volume(part);
        const std::string definition = Describe(HoleData(part, name));

        SelectFeatures(part, {name});
        Copy();
        EXPECT_EQ(Clipboard().GetErrorState(), 0) << Narrow(Clipboard().GetLastCaptureFailure());
        ASSERT_EQ(Clipboard().GetRecordCount(), 1);
        // The capture rolled the source back to the hole and forward again.
        EXPECT_TRUE(Untouched(source));
        EXPECT_NEAR(Volume(part), volume, 1e-12);

        // Opened after Copy, which makes it the active document that Paste writes into.
        CComPtr<IModelDoc> copy = Plate(target);
        Paste();
        // A record that has been made leaves the clipboard, and one that could not be made stays.
        // A count of 0 therefore means that the paste went through.
        EXPECT_EQ(Clipboard().GetRecordCount(), 0) << Narrow(Clipboard().GetLastPasteFailure());
        const auto holes = Named(target, hostapi::kTypeHoleWizard);
        ASSERT_EQ(holes.size(), 1u) << host.LastCreationFailure(target);
        // The allowance is about 1.2e-10, while the simple hole of 6 mm by 10 mm removes about
        // 2.8e-7. A missing or clearly wrong hole cannot hide in it.
        EXPECT_NEAR(Volume(copy), volume, 1e-6 * volume);
        // Compares with an uncut plate, so that a source and a copy which both lack the hole do
        // not pass as equal. This plate becomes the active document, which does no harm once Paste
        // is done.
        EXPECT_NE(Volume(copy), Volume(Plate(L"Bare" + std::to_wstring(&c - kHoles))));
        // The copy is found by its type and not by the source's name, since nothing here requires
        // the two names to be equal.
        EXPECT_EQ(Describe(HoleData(copy, holes.front())), definition);
    }
}

// Capturing a hole moves the part's rollback bar. When the user has already rolled the part back,
// "forward again" must mean back to that place and not to the end of the history, both after a
// good capture and after one that breaks off halfway.
TEST_F(HoleRecordTest, TheCaptureLeavesTheSourcesRollbackWhereItStoodOnEveryRoad) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    std::vector<std::wstring> names;
    // Two holes 40 mm apart: the first is the one captured, the second only gives the rollback a
    // place to stand before.
    for (double x : {0.03, 0.07}) {
        ASSERT_TRUE(SelectTop(part, x, 0.03));
        CComPtr<IFeature> hole;
        ASSERT_EQ(Manager(part)->HoleWizard(5, -1, -1, CComBSTR(L""), 0, 0.006, 0.01, 0, -1, -1, -1, -1, -1, -1, -1,
                                            -1, -1, -1, -1, &hole),
                  S_OK);
        names.push_back(FeatureName(hole));
    }
    // The user has rolled the part back before the second hole.
    ASSERT_TRUE(host.RollBackBefore(L"Source", names[1]));
    // Lists the features behind the rollback bar in history order, so comparing two lists shows a
    // bar that moved either way.
    const auto rolledBack = [&]() {
        std::vector<std::wstring> names;
        for (const auto& record : host.FeatureHistory(L"Source"))
            if (record.rolledBack) names.push_back(record.name);
        return names;
    };
    const auto before = rolledBack();
    // Without this check a rollback that had no effect would leave two empty lists, and the
    // comparisons below would prove nothing.
    ASSERT_FALSE(before.empty());
    SFeature* record = nullptr;
    record = CaptureHoleFeature(FeatureNamed(part, names[0]));
    EXPECT_NE(record, nullptr);
    // CaptureHoleFeature hands the record over to its caller, who has to delete it. Records taken
    // by Copy belong to the clipboard instead.
    delete record;
    EXPECT_EQ(rolledBack(), before);
    // A read that fails while the part is rolled back to the hole.
    host.FailCall("ISketch::GetTransform", E_FAIL);
    // The failed read gives null and no half-filled record. The comparison after it shows that the
    // failure path restores the rollback as well.
    EXPECT_EQ(CaptureHoleFeature(FeatureNamed(part, names[0])), nullptr);
    // Injected failures last until they are cleared, so this has to come before any further call
    // on the host.
    host.ClearFailures();
    EXPECT_EQ(rolledBack(), before);
}

// A simple hole is another type of feature than a hole-wizard hole. The copy is allowed to change
// the type as long as the shape stays, so volumes are compared here and definitions are not.
TEST_F(HoleRecordTest, SimpleHolesAreCopiedAsHoleWizardHolesOfTheSameShape) {
    struct Case {
        const char* name;
        LONG type;
        // The draft angle; 0 gives a straight hole. Together with the outward flag it decides
        // whether the hole narrows or widens with depth.
        double draft;
        SHORT outward;
        bool copied;
        // The expected legacy kind: 0 for a straight hole, 1 for a tapered one. Inward and outward
        // draft both give 1, so the direction has to be carried by the values.
        int kind;
    };
    const Case cases[] = {
        {"straight", 0, 0.0, 0, true, 0},
        {"through all", 1, 0.0, 0, true, 0},
        {"drafted inward", 0, 0.08, 0, true, 1},
        {"drafted outward", 0, 0.08, 1, true, 1},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring source = L"Source" + std::to_wstring(index);
        const std::wstring target = L"Target" + std::to_wstring(index++);
        CComPtr<IModelDoc> part = Plate(source);
        ASSERT_TRUE(SelectTop(part, 0.04, 0.03));
        CComPtr<IFeature> hole;
        // A through-all hole's depth is where it comes out: the plate's thickness.
        ASSERT_EQ(Manager(part)->SimpleHole(0.008, c.type, c.type == 1 ? kT : 0.012, c.draft, c.outward, 0, &hole),
                  S_OK)
            << host.LastCreationFailure(source);
        // Makes sure the source really is a simple hole, as otherwise the change of type checked
        // after the paste would show nothing.
        EXPECT_EQ(FeatureTypeName(hole), hostapi::kTypeSimpleHole);
        const double volume = Volume(part);
        // Captured directly first, so that the record's fields can be read on their own; Copy
        // below makes its own record.
        SFeature* captured = CaptureHoleFeature(hole);
        ASSERT_EQ(captured != nullptr, c.copied);
        auto* record = dynamic_cast<SWizardHole*>(captured);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->holeKind, c.kind);
        // The through-all row is recorded with end condition 0 like the others, although its
        // source has type 1. The depth that was read then decides how far the copy reaches.
        EXPECT_EQ(record->zqEndCondn, 0);
        // 0 is what the record holds for a hole placed on a face. A hole on a reference plane has
        // kSelectReferencePlane here.
        EXPECT_EQ(record->lEntityType, 0);
        EXPECT_NEAR(record->holePos.x(), 0.04, 1e-9);
        EXPECT_NEAR(record->holePos.z(), kT, 1e-9);
        // The direction points into the material, against the outward normal of the top face.
        EXPECT_NEAR(record->holeDir.z(), -1.0, 1e-12);
        delete captured;

        SelectFeatures(part, {FeatureName(hole)});
        Copy();
        ASSERT_EQ(Clipboard().GetRecordCount(), 1);
        CComPtr<IModelDoc> copy = Plate(target);
        Paste();
        EXPECT_EQ(Clipboard().GetRecordCount(), 0) << host.LastCreationFailure(target);
        EXPECT_EQ(Named(target, hostapi::kTypeHoleWizard).size(), 1u);
        EXPECT_NEAR(Volume(copy), volume, 1e-6 * volume);
    }
    // A drafted hole through all is no hole the records know.
    CComPtr<IModelDoc> part = Plate(L"Drafted");
    ASSERT_TRUE(SelectTop(part, 0.04, 0.03));
    CComPtr<IFeature> hole;
    // S_FALSE is a success code for COM, so a test with FAILED or SUCCEEDED would take this
    // refusal for a finished hole. The exact code has to be compared.
    EXPECT_EQ(Manager(part)->SimpleHole(0.008, 1, kT, 0.08, 0, 0, &hole), S_FALSE);
}

// One hole feature cuts at each point of its placement sketch. The record has to carry all the
// points, and the copy must come out as one feature with three positions and not as three
// features.
TEST_F(HoleRecordTest, AHoleAtSeveralPositionsIsMadeAtEachOfThem) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    ASSERT_TRUE(SelectTop(part, 0.03, 0.03));
    CComPtr<IFeature> hole;
    ASSERT_EQ(Manager(part)->HoleWizard(2, 1, 39, CComBSTR(L"6.0"), 0, 0.006, 0.01, 1, kD, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, &hole),
              S_OK);
    const double one = Volume(part);
    // Two more positions in the hole's placement sketch.
    CComPtr<IFeature> sketch;
    // The first sub-feature of the wizard hole is its placement sketch, which is then selected and
    // opened for editing.
    ASSERT_EQ(hole->GetFirstSubFeature(&sketch), S_OK);
    part->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    CComQIPtr<IEntity>(sketch)->Select(VARIANT_FALSE, 0, &selected);
    ASSERT_EQ(part->EditSketch(), S_OK);
    CComPtr<ISketchPoint> a, b;
    // The points are given in the sketch's own plane, hence z = 0 although the top face lies at
    // kT. In a 3-D sketch the same call takes model coordinates.
    ASSERT_EQ(part->CreateSketchPoint(0.02, 0.0, 0.0, &a), S_OK);
    ASSERT_EQ(part->CreateSketchPoint(0.04, 0.01, 0.0, &b), S_OK);
    // Closes the sketch. The volume is read after this, when the hole has been rebuilt with the
    // new points.
    ASSERT_EQ(part->InsertSketch(), S_OK);
    const double three = Volume(part);
    // Shows that the added points did cut. The margin of 1e-9 is far below the 2.8e-7 that one
    // such hole removes, and far above rounding.
    ASSERT_LT(three, one - 1e-9);

    SelectFeatures(part, {FeatureName(hole)});
    Copy();
    ASSERT_EQ(Clipboard().GetRecordCount(), 1);
    // The pointer is borrowed from the clipboard. It is read before Paste, because a record that
    // has been made is taken off the clipboard.
    auto* record = dynamic_cast<SWizardHole*>(Clipboard().RecordsInCreationOrder().front());
    ASSERT_NE(record, nullptr);
    // Counts the position the hole was made with as well as the two added later.
    EXPECT_EQ(record->nSketchPoints, 3);
    EXPECT_EQ(record->sketchPoints.size(), 3u);
    CComPtr<IModelDoc> copy = Plate(L"Target");
    Paste();
    EXPECT_EQ(Clipboard().GetRecordCount(), 0) << host.LastCreationFailure(L"Target");
    EXPECT_NEAR(Volume(copy), three, 1e-6 * three);
    LONG count = 0;
    HoleData(copy, Named(L"Target", hostapi::kTypeHoleWizard).front())->GetSketchPointCount(&count);
    EXPECT_EQ(count, 3);
}

/// Draws a 3-D sketch of the given points (model coordinates) and closes it.
bool PointSketch(IModelDoc* part, const std::vector<std::array<double, 3>>& points) {
    // The same call opens a 3-D sketch and, the second time, closes it. The calls must come in
    // pairs for the sketch to become a feature that can be found and selected, so the last line
    // closes it.
    if (part->Insert3DSketch() != S_OK) return false;
    for (const auto& p : points) {
        CComPtr<ISketchPoint> point;
        if (part->CreateSketchPoint(p[0], p[1], p[2], &point) != S_OK) return false;
    }
    return part->Insert3DSketch() == S_OK;
}

// The hole is placed by a selected 3-D sketch and not by a picked face, so its positions come from
// the sketch's points. All three lie on the top face, which is the case that can be copied.
TEST_F(HoleRecordTest, AHoleOnA3DSketchIsCopiedWithItsPositionsAndDefinition) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    ASSERT_TRUE(PointSketch(part, {{0.02, 0.02, kT}, {0.05, 0.03, kT}, {0.07, 0.015, kT}}));
    ASSERT_EQ(Named(L"Source", hostapi::kType3DSketch).size(), 1u);
    const std::wstring sketchName = Named(L"Source", hostapi::kType3DSketch).front();
    // With the sketch selected, HoleWizard puts a hole at each of its points; no face is picked.
    SelectFeatures(part, {sketchName});
    CComPtr<IFeature> hole;
    ASSERT_EQ(Manager(part)->HoleWizard(0, 1, 33, CComBSTR(L"M5"), 0, 0.0055, 0.012, 0.0095, 0.0055, 0, 1, kD, 0, 0,
                                        0, 0, 0, 0, 0, &hole),
              S_OK)
        << host.LastCreationFailure(L"Source");
    CComPtr<IFeature> sub;
    ASSERT_EQ(hole->GetFirstSubFeature(&sub), S_OK);
    // The hole takes the sketch in as its first sub-feature under the same name, and its type is
    // what tells this kind of placement from a flat sketch.
    EXPECT_EQ(FeatureName(sub), sketchName);
    EXPECT_EQ(FeatureTypeName(sub), hostapi::kType3DSketch);
    const double volume = Volume(part);
    const std::string definition = Describe(HoleData(part, FeatureName(hole)));

    SelectFeatures(part, {FeatureName(hole)});
    Copy();
    ASSERT_EQ(Clipboard().GetRecordCount(), 1) << Narrow(Clipboard().GetLastCaptureFailure());
    auto* record = dynamic_cast<SWizardHole*>(Clipboard().RecordsInCreationOrder().front());
    ASSERT_NE(record, nullptr);
    // Marks a hole placed by a 3-D sketch; the points are stored just as for the flat one.
    EXPECT_EQ(record->is3DProfileFeature, 1);
    EXPECT_EQ(record->nSketchPoints, 3);
    EXPECT_TRUE(Untouched(L"Source"));
    EXPECT_NEAR(Volume(part), volume, 1e-12);

    CComPtr<IModelDoc> copy = Plate(L"Target");
    Paste();
    EXPECT_EQ(Clipboard().GetRecordCount(), 0) << host.LastCreationFailure(L"Target");
    const auto holes = Named(L"Target", hostapi::kTypeHoleWizard);
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_NEAR(Volume(copy), volume, 1e-6 * volume);
    EXPECT_EQ(Describe(HoleData(copy, holes.front())), definition);
    LONG count = 0;
    HoleData(copy, holes.front())->GetSketchPointCount(&count);
    EXPECT_EQ(count, 3);
    // Three holes: each cuts what one hole placed on the face cuts.
    CComPtr<IModelDoc> single = Plate(L"Single");
    ASSERT_TRUE(SelectTop(single, 0.02, 0.02));
    CComPtr<IFeature> one;
    ASSERT_EQ(Manager(single)->HoleWizard(0, 1, 33, CComBSTR(L"M5"), 0, 0.0055, 0.012, 0.0095, 0.0055, 0, 1, kD, 0,
                                          0, 0, 0, 0, 0, 0, &one),
              S_OK);
    const double bare = Volume(Plate(L"Bare"));
    // Three times the cut of one hole is right only while the holes do not meet. The closest two
    // points are 25 mm apart and the widest diameter is 9.5 mm, so nothing is cut twice.
    EXPECT_NEAR(bare - volume, 3 * (bare - Volume(single)), 1e-6 * bare);
}

// The capture still succeeds, and the refusal comes at the paste. It must come before anything is
// built, so that the target keeps its volume and gets no hole feature.
TEST_F(HoleRecordTest, AHoleOnA3DSketchWhosePointsLieOnSeveralFacesIsRefusedWithTheTargetLeftAlone) {
    // One point on the top, one on the side face at x = kL: a copy on the top's plane would
    // put the second hole elsewhere.
    CComPtr<IModelDoc> part = Plate(L"Source");
    // The first point has the normal +z, the second +x. A single placement plane cannot serve
    // both.
    ASSERT_TRUE(PointSketch(part, {{0.03, 0.03, kT}, {kL, 0.03, kT / 2}}));
    SelectFeatures(part, {Named(L"Source", hostapi::kType3DSketch).front()});
    CComPtr<IFeature> hole;
    ASSERT_EQ(Manager(part)->HoleWizard(0, 1, 33, CComBSTR(L"M5"), 0, 0.0055, 0.012, 0.0095, 0.0055, 0, 1, kD, 0, 0,
                                        0, 0, 0, 0, 0, &hole),
              S_OK)
        << host.LastCreationFailure(L"Source");
    SelectFeatures(part, {FeatureName(hole)});
    Copy();
    ASSERT_EQ(Clipboard().GetRecordCount(), 1) << Narrow(Clipboard().GetLastCaptureFailure());
    CComPtr<IModelDoc> copy = Plate(L"Target");
    const double before = Volume(copy);
    Paste();
    // The record stays on the clipboard after the refusal, which is how a caller can tell that it
    // was not pasted.
    EXPECT_EQ(Clipboard().GetRecordCount(), 1) << "the record is not made";
    EXPECT_TRUE(Named(L"Target", hostapi::kTypeHoleWizard).empty());
    EXPECT_NEAR(Volume(copy), before, 1e-12);
}

// No copy is made here. This pins down the host behaviour behind the refusal above: a hole's
// direction comes from the face under each point, not from the sketch as a whole.
TEST_F(HoleRecordTest, TheHostPlacesA3DSketchsHolesAlongTheNormalOfEachPointsFace) {
    // One point on the top, one on the side face at x = kL: each hole runs into its own face.
    CComPtr<IModelDoc> part = Plate(L"Both");
    ASSERT_TRUE(PointSketch(part, {{0.03, 0.03, kT}, {kL, 0.03, kT / 2}}));
    ASSERT_EQ(Named(L"Both", hostapi::kType3DSketch).size(), 1u);
    const std::wstring sketchName = Named(L"Both", hostapi::kType3DSketch).front();
    SelectFeatures(part, {sketchName});
    CComPtr<IFeature> hole;
    ASSERT_EQ(Manager(part)->HoleWizard(5, -1, -1, CComBSTR(L""), 0, 0.006, 0.01, 0, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, &hole),
              S_OK)
        << host.LastCreationFailure(L"Both");
    const double bare = Volume(Plate(L"Bare"));
    // The cylinder of a hole 6 mm wide and 10 mm deep, about 2.83e-7. The hole from the top stands
    // at x = 0.03 and the one from the side reaches from x = 0.1 to 0.09, so they do not meet and
    // the plate loses exactly two of these.
    const double each = kPi * 0.003 * 0.003 * 0.01;
    EXPECT_NEAR(Volume(part), bare - 2 * each, 1e-6 * bare);

    // A point off the part places no hole, and the part is left as it was.
    CComPtr<IModelDoc> off = Plate(L"Off");
    // The second point floats 10 mm above the top face. The first one is good, yet the whole call
    // is refused: no hole is made at part of the points.
    ASSERT_TRUE(PointSketch(off, {{0.03, 0.03, kT}, {0.03, 0.03, kT + 0.01}}));
    ASSERT_EQ(Named(L"Off", hostapi::kType3DSketch).size(), 1u);
    const std::wstring offName = Named(L"Off", hostapi::kType3DSketch).front();
    SelectFeatures(off, {offName});
    CComPtr<IFeature> none;
    EXPECT_EQ(Manager(off)->HoleWizard(5, -1, -1, CComBSTR(L""), 0, 0.006, 0.01, 0, -1, -1, -1, -1, -1, -1, -1, -1,
                                       -1, -1, -1, &none),
              S_FALSE);
    // The out pointer stays empty on S_FALSE, so it must not be used after checking only for a
    // failed HRESULT.
    EXPECT_FALSE(none);
    EXPECT_TRUE(Named(L"Off", hostapi::kTypeHoleWizard).empty());
    EXPECT_NEAR(Volume(off), bare, 1e-12);
}

// Tests the two reading helpers by themselves. The family, the hole type and the flag for several
// bodies are passed in by hand, so they need not match the hole whose data is read.
TEST_F(HoleRecordTest, TheEndConditionByFamilyHoleTypeAndBodies) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    ASSERT_TRUE(SelectTop(part, 0.03, 0.03));
    CComPtr<IFeature> hole;
    // Type number 15 under standard 1 is chosen so that no fastener row fits; the read of the
    // standard further down depends on that.
    ASSERT_EQ(Manager(part)->HoleWizard(0, 1, 15, CComBSTR(L"M5"), hostapi::kHoleEndThroughAll, 0.0055, kT, 0.0095,
                                        0.0055, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, &hole),
              S_OK);
    CComPtr<IHoleWizardFeatureData> data = HoleData(part, FeatureName(hole));
    ASSERT_TRUE(data);
    // Through all, on one body and on several.
    EXPECT_EQ(GetWizardHoleEndCondition(data, 0, 15, 0), 1);
    // On several bodies the same through-all hole gives -1 for type 15, 0 for type 14 and 0 for
    // the legacy type 5. Type 15 is in set C of the hole types tested earlier and 14 is not. With
    // family -1 the end condition is passed on as it stands.
    EXPECT_EQ(GetWizardHoleEndCondition(data, 0, 15, 1), -1);
    EXPECT_EQ(GetWizardHoleEndCondition(data, 0, 14, 1), 0);
    EXPECT_EQ(GetWizardHoleEndCondition(data, 5, 5, 1), 0);
    EXPECT_EQ(GetWizardHoleEndCondition(data, 5, 5, 0), 1);
    EXPECT_EQ(GetWizardHoleEndCondition(data, -1, 15, 1), 1);
    // Up to next stays; the blind kinds become blind; a number the mapping does not know stays.
    const std::pair<LONG, int> ends[] = {{2, 2}, {0, 0}, {3, 0}, {7, 0}, {8, 8}};
    for (const auto& [end, expected] : ends) {
        // Changes the definition object alone. No ModifyDefinition follows, so the helper is
        // tested against what the object says and the part is not rebuilt for each row.
        ASSERT_EQ(data->SetEndCondition(end), S_OK);
        EXPECT_EQ(GetWizardHoleEndCondition(data, 0, 15, 1), expected) << end;
    }
    // The standard read: the names of the table, and an empty size.
    int design = -5, fastener = -5;
    CString size;
    // The return value is 0 although no fastener was found; the miss shows only as -1 in the
    // output. Callers therefore have to look at the fastener index as well. The outputs start at
    // -5 so that a -1 must have been written by the call.
    EXPECT_EQ(ReadWizardHoleStandard(data, 0, design, fastener, size), 0);  // 15 is no fastener of the table
    EXPECT_EQ(design, 1);
    EXPECT_EQ(fastener, -1);
    ASSERT_TRUE(SelectTop(part, 0.07, 0.03));
    CComPtr<IFeature> unsized;
    ASSERT_EQ(Manager(part)->HoleWizard(0, 1, 33, CComBSTR(L""), 0, 0.0055, 0.012, 0.0095, 0.0055, 0, 1, 0, 0, 0, 0, 0,
                                        0, 0, 0, &unsized),
              S_OK);
    EXPECT_EQ(ReadWizardHoleStandard(HoleData(part, FeatureName(unsized)), 0, design, fastener, size), 0);
    EXPECT_EQ(design, 1);
    EXPECT_EQ(fastener, 33);
    EXPECT_TRUE(size.IsEmpty());
    // Reading the standard works and finds fastener 33, but a hole of this family with an empty
    // size is not captured. The refusal is the capture's own: the record's constructor accepts an
    // empty size, as the plain hole in HoleRecordKinds shows.
    EXPECT_EQ(CaptureHoleFeature(unsized), nullptr);
}

// Index 3 is a hex bolt of Ansi Inch, while the hole is made under standard 1, Ansi Metric. The
// host makes such a hole all the same, so the capture has to be the one to refuse it.
TEST_F(HoleRecordTest, AHoleWithoutAStandardSizeIsNotCopied) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    ASSERT_TRUE(SelectTop(part, 0.03, 0.03));
    CComPtr<IFeature> hole;
    // A counterbore whose fastener type the standard does not have.
    ASSERT_EQ(Manager(part)->HoleWizard(0, 1, 3, CComBSTR(L"M5"), 0, 0.0055, 0.012, 0.0095, 0.0055, 0, 1, kD, 0, 0,
                                        0, 0, 0, 0, 0, &hole),
              S_OK);
    SelectFeatures(part, {FeatureName(hole)});
    Copy();
    // A refused capture leaves error state -1 and an empty clipboard, and the source must again
    // stand fully rolled forward.
    EXPECT_EQ(Clipboard().GetErrorState(), -1);
    EXPECT_EQ(Clipboard().GetRecordCount(), 0);
    EXPECT_TRUE(Untouched(L"Source"));
}

// The record remembers an absolute position, z = 0.02, but the ray that looks for a face at the
// paste goes on until it meets one. The point it hits has to be compared with the stored position,
// or the hole would land on another face.
TEST_F(HoleRecordTest, AHoleWhosePlacementIsNotWhereItsRayLooksIsRefused) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    ASSERT_TRUE(SelectTop(part, 0.03, 0.03));
    CComPtr<IFeature> hole;
    ASSERT_EQ(Manager(part)->HoleWizard(5, -1, -1, CComBSTR(L""), 0, 0.006, 0.01, 0, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, &hole),
              S_OK);
    SelectFeatures(part, {FeatureName(hole)});
    Copy();
    ASSERT_EQ(Clipboard().GetRecordCount(), 1);
    // The target plate is thinner: its top lies below the hole's position, and a pick there
    // would find that top. The hole is not made on it.
    CComPtr<IModelDoc> thin = Plate(L"Thin", kT / 2);
    // The thin plate's top is at z = 0.01, 10 mm below the recorded position.
    const double before = Volume(thin);
    Paste();
    EXPECT_EQ(Clipboard().GetRecordCount(), 1);
    EXPECT_TRUE(Named(L"Thin", hostapi::kTypeHoleWizard).empty());
    EXPECT_NEAR(Volume(thin), before, 1e-12);
}

// The hole's plane is no face of the plate: it floats 2 mm above the top. The target has no such
// plane, so the paste has to make one before it can place the hole.
TEST_F(HoleRecordTest, AHoleOnAReferencePlaneIsMadeOnAPlaneThroughTheSamePoints) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    CComPtr<IFeature> plane = AddPlane(part, {0, 0, kT + 0.002}, {1, 0, kT + 0.002}, {0, 1, kT + 0.002});
    part->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    // Selects the plane by name and type. The point given with it lies on the plane, directly
    // above the place meant for the hole.
    ASSERT_EQ(part->SelectByID(CComBSTR(FeatureName(plane).c_str()), CComBSTR(L"PLANE"), 0.04, 0.03, kT + 0.002,
                               VARIANT_FALSE, 0, &selected),
              S_OK);
    CComPtr<IFeature> hole;
    ASSERT_EQ(Manager(part)->HoleWizard(5, -1, -1, CComBSTR(L""), 0, 0.006, 0.01, 0, -1, -1, -1, -1, -1, -1, -1, -1,
                                        -1, -1, -1, &hole),
              S_OK)
        << host.LastCreationFailure(L"Source");
    const double volume = Volume(part);
    SelectFeatures(part, {FeatureName(hole)});
    Copy();
    ASSERT_EQ(Clipboard().GetRecordCount(), 1);
    auto* record = dynamic_cast<SWizardHole*>(Clipboard().RecordsInCreationOrder().front());
    ASSERT_NE(record, nullptr);
    // Tells the paste to build a plane and not to look for a face at the position.
    EXPECT_EQ(record->lEntityType, hostapi::kSelectReferencePlane);
    EXPECT_NEAR(record->holePos.z(), kT + 0.002, 1e-9);
    CComPtr<IModelDoc> copy = Plate(L"Target");
    Paste();
    EXPECT_EQ(Clipboard().GetRecordCount(), 0) << host.LastCreationFailure(L"Target");
    EXPECT_NEAR(Volume(copy), volume, 1e-6 * volume);
    // Both parts began as the same plate, so equal counts mean that the paste added exactly one
    // plane, as the test did in the source.
    EXPECT_EQ(Named(L"Target", hostapi::kTypeReferencePlane).size(), Named(L"Source", hostapi::kTypeReferencePlane).size());
}

// The host gives a tapped hole its thread by itself. The paste must bring the thread's values
// across without adding a second thread to the one that comes with the hole.
TEST_F(HoleRecordTest, ATapsThreadComesWithItOnceWithTheSameValues) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    ASSERT_TRUE(SelectTop(part, 0.03, 0.03));
    CComPtr<IFeature> hole;
    ASSERT_EQ(Manager(part)->HoleWizard(4, 1, 43, CComBSTR(L"M6x1.0"), 0, 0.005, 0.012, 0.009, 0, 0, 0, 0, kD, 1, 0,
                                        0, 0, 0, 0, &hole),
              S_OK);
    SelectFeatures(part, {FeatureName(hole)});
    Copy();
    ASSERT_EQ(Clipboard().GetRecordCount(), 1);
    // The returned pointer is not needed: the plate is the active document now, and the copy is
    // reached through that.
    Plate(L"Target");
    Paste();
    EXPECT_EQ(Clipboard().GetRecordCount(), 0);
    const auto holes = Named(L"Target", hostapi::kTypeHoleWizard);
    ASSERT_EQ(holes.size(), 1u);
    CComPtr<IFeature> copied = FeatureNamed(host.ActiveDocument(), holes.front());
    int threads = 0;
    CComPtr<IFeature> sub;
    copied->GetFirstSubFeature(&sub);
    while (sub) {
        if (FeatureTypeName(sub) == hostapi::kTypeCosmeticThread) {
            ++threads;
            CComPtr<IDispatch> definition;
            sub->GetDefinition(&definition);
            CComQIPtr<ICosmeticThreadFeatureData> data(definition.p);
            ASSERT_TRUE(data);
            double length = 0, diameter = 0;
            CComBSTR standard, size;
            data->GetLength(&length);
            data->GetDiameter(&diameter);
            data->GetStandard(&standard);
            data->GetSize(&size);
            // The thread takes its length from value 2 of the tap and its diameter from value 0,
            // while the hole itself is 0.012 deep.
            EXPECT_DOUBLE_EQ(length, 0.009);
            EXPECT_DOUBLE_EQ(diameter, 0.005);
            EXPECT_EQ(standard.ToWString(), L"Ansi Metric");
            EXPECT_EQ(size.ToWString(), L"M6x1.0");
        }
        // A fresh pointer for each step: CComPtr wants its address taken only while it is empty,
        // as writing into a held one would lose a reference.
        CComPtr<IFeature> next;
        sub->GetNextSubFeature(&next);
        sub = next;
    }
    EXPECT_EQ(threads, 1);
    // The thread must hang below its hole. One listed in the history itself would be a thread of
    // its own, and the count above would not see it.
    EXPECT_TRUE(Named(L"Target", hostapi::kTypeCosmeticThread).empty());
}

TEST_F(HoleRecordTest, ATapOnA3DSketchIsCopiedWithItsThreadsValues) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    ASSERT_TRUE(PointSketch(part, {{0.02, 0.02, kT}, {0.06, 0.035, kT}}));
    SelectFeatures(part, {Named(L"Source", hostapi::kType3DSketch).front()});
    CComPtr<IFeature> hole;
    ASSERT_EQ(Manager(part)->HoleWizard(4, 1, 43, CComBSTR(L"M6x1.0"), 0, 0.005, 0.012, 0.009, 0, 0, 0, 0, kD, 1, 0,
                                        0, 0, 0, 0, &hole),
              S_OK)
        << host.LastCreationFailure(L"Source");
    // The source's thread is made shorter than the hole's: the copy must carry what the
    // thread says, not what the hole would give it.
    const auto ThreadOf = [](IFeature* feature) {
        // Gives the first cosmetic thread among the hole's sub-features, or null if it has none.
        CComPtr<IFeature> sub, found;
        feature->GetFirstSubFeature(&sub);
        while (sub && !found) {
            if (FeatureTypeName(sub) == hostapi::kTypeCosmeticThread) found = sub;
            CComPtr<IFeature> next;
            sub->GetNextSubFeature(&next);
            sub = next;
        }
        return found;
    };
    CComPtr<IFeature> thread = ThreadOf(hole);
    ASSERT_TRUE(thread);
    {
        CComPtr<IDispatch> definition;
        ASSERT_EQ(thread->GetDefinition(&definition), S_OK);
        CComQIPtr<ICosmeticThreadFeatureData> data(definition.p);
        ASSERT_TRUE(data);
        SHORT granted = 0;
        // Access to the definition's selections is opened before the change, as the host's
        // interface expects for editing a feature.
        ASSERT_EQ(data->AccessSelections(part, nullptr, &granted), S_OK);
        ASSERT_EQ(data->SetLength(0.006), S_OK);
        VARIANT_BOOL changed = VARIANT_FALSE;
        // Until this call the new length stands only in the definition object; here it is written
        // into the feature. The flag is checked apart from the HRESULT, because a call can succeed
        // without changing anything.
        ASSERT_EQ(thread->ModifyDefinition(definition, part, nullptr, &changed), S_OK);
        ASSERT_EQ(changed, VARIANT_TRUE);
    }
    const double volume = Volume(part);
    SelectFeatures(part, {FeatureName(hole)});
    Copy();
    ASSERT_EQ(Clipboard().GetRecordCount(), 1) << Narrow(Clipboard().GetLastCaptureFailure());
    auto* record = dynamic_cast<SWizardHole*>(Clipboard().RecordsInCreationOrder().front());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->is3DProfileFeature, 1);
    // The thread travels inside the hole's record. That is why the clipboard holds one record and
    // not two.
    ASSERT_NE(record->pCosmeticThread, nullptr);
    EXPECT_TRUE(Untouched(L"Source"));

    CComPtr<IModelDoc> copy = Plate(L"Target");
    Paste();
    EXPECT_EQ(Clipboard().GetRecordCount(), 0) << host.LastCreationFailure(L"Target");
    const auto holes = Named(L"Target", hostapi::kTypeHoleWizard);
    ASSERT_EQ(holes.size(), 1u);
    EXPECT_NEAR(Volume(copy), volume, 1e-6 * volume);
    CComPtr<IFeature> copiedThread = ThreadOf(FeatureNamed(copy, holes.front()));
    ASSERT_TRUE(copiedThread);
    CComPtr<IDispatch> definition;
    copiedThread->GetDefinition(&definition);
    CComQIPtr<ICosmeticThreadFeatureData> data(definition.p);
    ASSERT_TRUE(data);
    double length = 0, diameter = 0;
    CComBSTR standard, size;
    data->GetLength(&length), data->GetDiameter(&diameter), data->GetStandard(&standard), data->GetSize(&size);
    // 0.006 is the edited length. A copy that merely made the hole again would show the 0.009
    // which the tap's values give.
    EXPECT_DOUBLE_EQ(length, 0.006);
    EXPECT_DOUBLE_EQ(diameter, 0.005);
    EXPECT_EQ(standard.ToWString(), L"Ansi Metric");
    EXPECT_EQ(size.ToWString(), L"M6x1.0");
}

// A thread on a plain edge belongs to no hole, so it is a feature and a record of its own. The
// paste finds the edge again by a point on it and gives the copy the source's name.
TEST_F(HoleRecordTest, ACosmeticThreadOnAnEdgeIsCopiedWithItsValuesAndName) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    // A thread along the plate's front top edge, of its own.
    part->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    ASSERT_EQ(part->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), 0.05, 0.0, kT, VARIANT_FALSE, 0, &selected), S_OK);
    ASSERT_EQ(selected, VARIANT_TRUE);
    CComPtr<IFeature> thread;
    // The arguments are end condition, standard, size, length, thread class, diameter and callout;
    // the checks at the end read each of them back from the copy.
    ASSERT_EQ(Manager(part)->InsertCosmeticThread(0, CComBSTR(L"ISO"), CComBSTR(L"M8"), 0.03, 2, 0.0068,
                                                  CComBSTR(L"M8x1.25"), &thread),
              S_OK)
        << host.LastCreationFailure(L"Source");
    VARIANT_BOOL renamed = VARIANT_FALSE;
    thread->SetName(CComBSTR(L"Front Thread"), &renamed);
    SelectFeatures(part, {L"Front Thread"});
    Copy();
    ASSERT_EQ(Clipboard().GetRecordCount(), 1) << Narrow(Clipboard().GetLastCaptureFailure());
    auto* record = dynamic_cast<SCThread*>(Clipboard().RecordsInCreationOrder().front());
    ASSERT_NE(record, nullptr);
    // A point on the edge, here its middle, is what the target's edge is found by.
    EXPECT_NEAR(record->edgePos.x(), 0.05, 1e-9);
    // A zero position stands for "no start face", as none was set on this thread.
    EXPECT_EQ(record->facePos, FRPosition(0, 0, 0));

    // A thread whose size cannot be read is not copied with the values it could read.
    host.FailCall("ICosmeticThreadFeatureData::GetSize", E_FAIL);
    // Null and no partly filled record: one unreadable value is enough to refuse the whole thread.
    EXPECT_EQ(CaptureCosmeticThread(thread), nullptr);
    // Cleared before the paste, which still uses the record Copy took before the failure was set.
    host.ClearFailures();

    Plate(L"Target");
    Paste();
    EXPECT_EQ(Clipboard().GetRecordCount(), 0) << host.LastCreationFailure(L"Target");
    CComPtr<IFeature> copied = FeatureNamed(host.ActiveDocument(), L"Front Thread");
    ASSERT_TRUE(copied);
    CComPtr<IDispatch> definition;
    copied->GetDefinition(&definition);
    CComQIPtr<ICosmeticThreadFeatureData> data(definition.p);
    ASSERT_TRUE(data);
    double length = 0, diameter = 0;
    LONG end = -1, threadClass = -1;
    CComBSTR standard, size, callout;
    data->GetLength(&length), data->GetDiameter(&diameter), data->GetEndCondition(&end);
    data->GetThreadClass(&threadClass), data->GetStandard(&standard), data->GetSize(&size), data->GetCallout(&callout);
    EXPECT_DOUBLE_EQ(length, 0.03);
    EXPECT_DOUBLE_EQ(diameter, 0.0068);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(threadClass, 2);
    EXPECT_EQ(standard.ToWString(), L"ISO");
    EXPECT_EQ(size.ToWString(), L"M8");
    EXPECT_EQ(callout.ToWString(), L"M8x1.25");
}

// The start face is a reference to an object of the source part and means nothing in another part.
// The record therefore keeps a point on the face, and the paste has to find the face there and set
// it on the new thread.
TEST_F(HoleRecordTest, AThreadsStartFaceIsSetAgainInTheTarget) {
    CComPtr<IModelDoc> part = Plate(L"Source");
    part->ClearSelection(hostapi::kClearWholeSelection);
    VARIANT_BOOL selected = VARIANT_FALSE;
    ASSERT_EQ(part->SelectByID(CComBSTR(L""), CComBSTR(L"EDGE"), 0.05, 0.0, kT, VARIANT_FALSE, 0, &selected), S_OK);
    CComPtr<IFeature> thread;
    ASSERT_EQ(Manager(part)->InsertCosmeticThread(0, CComBSTR(L"ISO"), CComBSTR(L"M8"), 0.03, 2, 0.0068,
                                                  CComBSTR(L"M8x1.25"), &thread),
              S_OK);
    // The thread starts from the plate's front face.
    {
        CComPtr<IDispatch> definition;
        ASSERT_EQ(thread->GetDefinition(&definition), S_OK);
        CComQIPtr<ICosmeticThreadFeatureData> data(definition.p);
        SHORT granted = 0;
        ASSERT_EQ(data->AccessSelections(part, nullptr, &granted), S_OK);
        part->ClearSelection(hostapi::kClearWholeSelection);
        // Looks from y = -1 towards the plate at half its thickness, so the ray meets the front
        // face, y = 0, first. The edge selection was cleared just before, so that this face is the
        // only thing selected.
        part->SelectByRay(0.05, -1.0, kT / 2, 0, 1, 0, 0.0, hostapi::kSelectFace, VARIANT_FALSE, 0, &selected);
        CComPtr<ISelectionMgr> selection;
        part->GetSelectionManager(&selection);
        CComPtr<IDispatch> face;
        // Selected objects are counted from 1.
        ASSERT_EQ(selection->GetSelectedObject(1, &face), S_OK);
        ASSERT_EQ(data->SetStartFace(face), S_OK);
        data->ReleaseSelectionAccess();
        VARIANT_BOOL modified = VARIANT_FALSE;
        ASSERT_EQ(thread->ModifyDefinition(definition, part, nullptr, &modified), S_OK);
    }
    SelectFeatures(part, {FeatureName(thread)});
    Copy();
    ASSERT_EQ(Clipboard().GetRecordCount(), 1);
    auto* record = dynamic_cast<SCThread*>(Clipboard().RecordsInCreationOrder().front());
    ASSERT_NE(record, nullptr);
    // The front face lies in y = 0, so the recorded point must too.
    EXPECT_NEAR(record->facePos.y(), 0.0, 1e-9);
    Plate(L"Target");
    Paste();
    EXPECT_EQ(Clipboard().GetRecordCount(), 0) << host.LastCreationFailure(L"Target");
    CComPtr<IFeature> copied = FeatureNamed(host.ActiveDocument(), FeatureName(thread));
    ASSERT_TRUE(copied);
    CComPtr<IDispatch> definition;
    copied->GetDefinition(&definition);
    CComQIPtr<ICosmeticThreadFeatureData> data(definition.p);
    SHORT granted = 0;
    // The start face can be read only while access to the definition's selections is open; it is
    // given back at the end of the test.
    ASSERT_EQ(data->AccessSelections(host.ActiveDocument(), nullptr, &granted), S_OK);
    CComPtr<IDispatch> start;
    EXPECT_EQ(data->GetStartFace(&start), S_OK);
    CComQIPtr<IFace2> face(start.p);
    ASSERT_TRUE(face);
    double normal[3] = {};
    face->GetNormal(normal);
    // The front face's outward normal is (0, -1, 0). The back face would give +1 and the top face
    // 0, so this one number tells that the right face was set.
    EXPECT_NEAR(normal[1], -1.0, 1e-9);
    data->ReleaseSelectionAccess();
}

}  // namespace
