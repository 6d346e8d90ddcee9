// The hole-wizard vocabulary tables and the reads of a wizard hole's standard and end condition.
#include "copyaddin/records/SHoleStandards.h"

#include "platform/com/Bstr.h"
#include "platform/com/CComBSTR.h"
#include "platform/host/IHoleWizardFeatureData.h"

#include <cwchar>
#include <cwctype>
#include <string_view>

namespace {

// Turns the host's texts and numeric codes for wizard holes into the small integers that the hole
// records work with. A wizard hole type is first reduced to a generic family. That family picks
// one of five constant tables, where a standard and fastener text pair is searched for an index.
// ReadWizardHoleStandard chains these lookups over the host's feature data and stops at the first
// value it cannot resolve, while GetWizardHoleEndCondition combines the family with one of the
// hole type sets. Nothing here keeps state between calls, and -1 is the shared answer for "not
// found".
struct FastenerRow {
    // Compared through StandardMatches, so only the two Ansi names tolerate a different letter
    // case.
    const wchar_t* standard;
    // Compared character for character, including double spaces and capitals, so tidying a text
    // here stops it from matching.
    const wchar_t* fastener;
    // The result of a lookup. It is written out in each row and does not follow from the row's
    // position, so rows can be moved without changing it.
    int index;
};

// Two texts may share one index: "Pan Cross Head" and "Pan Slot Head" both give 8 under Ansi Inch,
// and the metric pair both give 32. An index therefore cannot always be turned back into a single
// text.
constexpr FastenerRow kCounterboreRows[] = {
    {L"Ansi Inch", L"Binding Head Screw", 0},
    {L"Ansi Inch", L"Socket Button Head Cap Screw", 1},
    {L"Ansi Inch", L"Fillister Head Screw", 2},
    {L"Ansi Inch", L"Hex Bolt", 3},
    {L"Ansi Inch", L"Hex Finished Bolt", 4},
    {L"Ansi Inch", L"Heavy Hex Bolt", 5},
    {L"Ansi Inch", L"Hex Screw", 6},
    {L"Ansi Inch", L"Hex Washer Screw", 7},
    {L"Ansi Inch", L"Pan Cross Head", 8},
    {L"Ansi Inch", L"Pan Slot Head", 8},
    {L"Ansi Inch", L"Socket Head Cap Screw", 9},
    {L"Ansi Inch", L"Socket Head Shoulder Screw", 10},
    {L"Ansi Inch", L"Square Head Bolt", 11},
    {L"Ansi Inch", L"Truss Head Screw", 12},
    {L"Ansi Metric", L"Socket Button Head Cap Screw - ANSI B18.3.4M", 28},
    {L"Ansi Metric", L"Hex Bolt - ANSI B18.2.3.5M", 29},
    {L"Ansi Metric", L"Hex Cap Screw - ANSI B18.2.3.1M", 30},
    {L"Ansi Metric", L"Hex Screw - ANSI B18.6.7M", 31},
    {L"Ansi Metric", L"Pan Cross Head - ANSI B18.6.7M", 32},
    {L"Ansi Metric", L"Pan Slotted Head - ANSI B18.6.7M", 32},
    {L"Ansi Metric", L"Socket Head Cap Screw - ANSI B18.3.1M", 33},
    {L"Ansi Metric", L"Socket Head Shoulder Screw - ANSI B18.3.3M", 34},
    {L"BSI", L"Slotted Cheese Head - BS EN ISO 1207", 44},
    {L"BSI", L"Hex Bolt Grade C - BS EN 24016", 45},
    {L"BSI", L"Hex Screw Grade AB - BS EN 24017", 46},
    {L"BSI", L"Hex Screw Grade C - BS EN 24018", 47},
    {L"BSI", L"Pan Head Cross Recess - BS EN ISO 7045", 48},
    {L"BSI", L"Hex Socket Head - BS EN ISO 4762", 49},
    {L"DIN", L"High-strength Hex Bolt - DIN 6914", 60},
    {L"DIN", L"Hex Flange Bolt - DIN 6921", 61},
    {L"DIN", L"Slotted Cheese Head - DIN EN ISO 1207", 62},
    {L"DIN", L"Hex Bolt Grade C - DIN EN 24016", 63},
    {L"DIN", L"Hex Screw Grade AB - DIN EN 24017", 64},
    {L"DIN", L"Hex Screw Grade C - DIN EN 24018", 65},
    {L"DIN", L"Pan Head Cross Recess - DIN EN ISO 7045", 66},
    {L"DIN", L"Hex Socket Head - DIN 912", 67},
    {L"DIN", L"Hex Socket Head - DIN 6912", 249},
    {L"ISO", L"Slotted Cheese Head ISO 1207", 134},
    {L"ISO", L"Hex Bolt Grade C ISO 4016", 135},
    {L"ISO", L"Hex Screw Grade AB ISO 4017", 136},
    {L"ISO", L"Hex Screw Grade C ISO 4018", 137},
    {L"ISO", L"Pan Head Cross Recess ISO 7045", 138},
    {L"ISO", L"Hex Socket Head ISO 4762", 139},
    {L"JIS", L"Slotted Cheese Head  JIS B 1101p1", 149},
    {L"JIS", L"Slotted Fillister Head  JIS B 1101a8", 150},
    {L"JIS", L"Hex Socket Button Head  JIS B 1174", 151},
    {L"JIS", L"ND Bolt Grade C  JIS B 1180p7", 152},
    {L"JIS", L"ND Bolt Grade A  JIS B 1180p3", 153},
    {L"JIS", L"CT Bolt Grade C  JIS B 1180p8", 154},
    {L"JIS", L"Cross Pan Head  JIS B 1111p1", 155},
    {L"JIS", L"Hex Socket Head Cap  JIS B 1176", 156},
    {L"JIS", L"Hex Socket Head Shoulder  JIS B 1175", 157},
    {L"DME", L"C Core Pins", 78},
    {L"DME", L"CX Core Pins", 79},
    {L"DME", L"THX Ejector Pins", 80},
    {L"DME", L"Leader Pins", 81},
    {L"DME", L"Return Pins", 82},
    {L"DME", L"Socket Head Cap Screw", 83},
    {L"DME", L"Support Pillar - SHCS", 84},
    {L"DME", L"Sprue Puller Pins", 85},
    {L"DME", L"Stripper Bolt", 86},
    {L"HASCO Metric", L"Core Pins", 109},
    {L"HASCO Metric", L"Guide Bushings", 110},
    {L"HASCO Metric", L"Guide Pillars", 111},
    {L"HASCO Metric", L"Locating Guide Bushings", 112},
    {L"HASCO Metric", L"Locating Guide Pillars", 113},
    {L"HASCO Metric", L"Socket Head Cap Screw", 114},
    {L"HASCO Metric", L"Shoulder Screw", 115},
    {L"PCS", L"Return Pins", 166},
    {L"PCS", L"Core Pins", 167},
    {L"PCS", L"Ejector Pins", 168},
    {L"PCS", L"Leader Pins", 169},
    {L"PCS", L"Socket Head Cap Screw", 170},
    {L"PCS", L"Stripper Bolt", 171},
    {L"PCS", L"Support Pillar - SHCS", 172},
    {L"Progressive", L"Socket Head Cap Screw", 193},
    {L"Progressive", L"Return Pins", 194},
    {L"Progressive", L"Core Pins", 195},
    {L"Progressive", L"Ejector Pins", 196},
    {L"Progressive", L"Sprue Puller Pins", 197},
    {L"Progressive", L"Support Pillar - SHCS", 198},
    {L"Progressive", L"Stripper Bolt", 199},
    {L"Progressive", L"Leader Pins", 200},
    {L"Superior", L"Return Pins", 222},
    {L"Superior", L"Ejector Pins", 223},
    {L"Superior", L"Sprue Puller Pins", 224},
    {L"Superior", L"Support Pillar - SHCS", 225},
    {L"Superior", L"Stripper Bolt", 226},
    {L"Superior", L"Socket Head Cap Screw", 227},
    {L"Superior", L"Leader Pins", 228},
};

// The numbering carries on across the families instead of restarting in each table: Ansi Inch has
// 0 to 12 for counterbores, 13 to 16 here, 17 to 24 for holes, 25 for the pipe tap and 26 to 27
// for taps.
constexpr FastenerRow kCountersinkRows[] = {
    {L"Ansi Inch", L"Socket Countersunk Head Cap Screw", 13},
    {L"Ansi Inch", L"Flat Head Screw (100)", 14},
    {L"Ansi Inch", L"Flat Head Screw (82)", 15},
    {L"Ansi Inch", L"Oval Head", 16},
    {L"Ansi Metric", L"Socket Countersunk Head Cap Screw - ANSI B18.3.5M", 35},
    {L"Ansi Metric", L"Flat Head Screw - ANSI B18.6.7M", 36},
    {L"Ansi Metric", L"Oval Head Screw - ANSI B18.6.7M", 37},
    {L"BSI", L"Hex Socket CTSK Head - BS EN ISO 10642", 50},
    {L"BSI", L"CTSK Flat - BS EN ISO 7046-1", 51},
    {L"BSI", L"CTSK Raised Head - BS EN ISO 7047", 52},
    {L"DIN", L"Hex Socket CTSK Head - DIN 7991", 68},
    {L"DIN", L"CTSK Flat - DIN EN ISO 7046-1", 69},
    {L"DIN", L"CTSK Raised Head - DIN EN ISO 7047", 70},
    {L"ISO", L"Hex Socket CTSK Head ISO 10642", 140},
    {L"ISO", L"CTSK Flat ISO 7046-1", 141},
    {L"ISO", L"CTSK Raised Head ISO 7047", 142},
    {L"JIS", L"Cross Flat CTSK  JIS B 1111p2", 158},
    {L"JIS", L"Cross Raised CTSK  JIS B 1111p4", 159},
    {L"DME", L"Socket Countersunk Head Cap Screw", 87},
    {L"DME", L"Flat Head Screw (100)", 88},
    {L"DME", L"Flat Head Screw (82)", 89},
    {L"DME", L"Oval", 90},
    {L"HASCO Metric", L"Countersunk Flat Head", 116},
    {L"PCS", L"Flat Head Screw (100)", 173},
    {L"PCS", L"Flat Head Screw (82)", 174},
    {L"PCS", L"Oval", 175},
    {L"PCS", L"Socket Countersunk Head Cap Screw", 176},
    {L"Progressive", L"Socket Countersunk Head Cap Screw", 201},
    {L"Progressive", L"Oval", 202},
    {L"Progressive", L"Flat Head (100)", 203},
    {L"Progressive", L"Flat Head (82)", 204},
    {L"Superior", L"Flat Head (100)", 229},
    {L"Superior", L"Flat Head (82)", 230},
    {L"Superior", L"Oval", 231},
    {L"Superior", L"Socket Countersunk Head Cap Screw", 232},
};

// Near-identical texts differ by standard and must stay that way: "Drill sizes" under ISO, "Drill
// Sizes" under HASCO Metric, "All Drill sizes" under PCS, and "H'coil Tap Drills" under Superior
// where other standards have "Helicoil Tap Drills".
constexpr FastenerRow kHoleRows[] = {
    {L"Ansi Inch", L"Helicoil Tap Drills", 17},
    {L"Ansi Inch", L"All Drill sizes", 18},
    {L"Ansi Inch", L"Fractional Drill Sizes", 19},
    {L"Ansi Inch", L"Letter Drill sizes", 20},
    {L"Ansi Inch", L"Pipe Tap Drills", 21},
    {L"Ansi Inch", L"Screw Clearances", 22},
    {L"Ansi Inch", L"Tap Drills", 23},
    {L"Ansi Inch", L"Number Drill Sizes", 24},
    {L"Ansi Metric", L"Helicoil Tap Drills", 38},
    {L"Ansi Metric", L"Drill sizes", 39},
    {L"Ansi Metric", L"Screw Clearances", 40},
    {L"Ansi Metric", L"Tap Drills", 41},
    {L"BSI", L"Helicoil Tap Drills", 53},
    {L"BSI", L"Drill sizes", 54},
    {L"BSI", L"Screw Clearances", 55},
    {L"BSI", L"Tap Drills", 56},
    {L"DIN", L"Helicoil Tap Drills", 71},
    {L"DIN", L"Drill sizes", 72},
    {L"DIN", L"Screw Clearances", 73},
    {L"DIN", L"Tap Drills", 74},
    {L"ISO", L"Drill sizes", 143},
    {L"ISO", L"Screw Clearances", 144},
    {L"ISO", L"Tap Drills", 145},
    {L"JIS", L"Drill sizes", 160},
    {L"JIS", L"Screw Clearances", 161},
    {L"JIS", L"Tap Drills", 162},
    {L"DME", L"Support pillar Clearances", 91},
    {L"DME", L"Fractional Drill Sizes", 92},
    {L"DME", L"Helicoil Tap Drills", 93},
    {L"DME", L"All Drill sizes", 94},
    {L"DME", L"Letter Drill sizes", 95},
    {L"DME", L"Number Drill Sizes", 96},
    {L"DME", L"Pipe Tap Drills", 97},
    {L"DME", L"Screw Clearances", 98},
    {L"DME", L"C Core Pin Clearances", 99},
    {L"DME", L"THX Ejector Pin Clearances", 101},
    {L"DME", L"Leader Pin Clearances", 102},
    {L"DME", L"Return Pin Clearances", 103},
    {L"DME", L"Sprue Puller Pin Clearances", 104},
    {L"DME", L"Tap Drills", 105},
    {L"HASCO Metric", L"Drill Sizes", 117},
    {L"HASCO Metric", L"Screw Clearances", 118},
    {L"HASCO Metric", L"Core Pin Clearances", 119},
    {L"HASCO Metric", L"Centering Sleeve Clearances", 120},
    {L"HASCO Metric", L"Ejector Rod Clearances", 121},
    {L"PCS", L"Helicoil Tap Drills", 177},
    {L"PCS", L"Fractional Drill Sizes", 178},
    {L"PCS", L"Number Drill Sizes", 179},
    {L"PCS", L"Pipe Tap Drills", 180},
    {L"PCS", L"Screw Clearances", 181},
    {L"PCS", L"All Drill sizes", 182},
    {L"PCS", L"Ejector Pin Clearances", 183},
    {L"PCS", L"Letter Drill sizes", 184},
    {L"PCS", L"Support Pillar Clearances", 185},
    {L"PCS", L"Core Pin Clearances", 186},
    {L"PCS", L"Leader Pin Clearances", 187},
    {L"PCS", L"Return Pin Clearances", 188},
    {L"PCS", L"Tap Drills", 189},
    {L"Progressive", L"Helicoil Tap Drills", 205},
    {L"Progressive", L"Fractional Drill Sizes", 206},
    {L"Progressive", L"Number Drill Sizes", 207},
    {L"Progressive", L"Pipe Tap Drills", 208},
    {L"Progressive", L"Screw Clearances", 209},
    {L"Progressive", L"All Drill sizes", 210},
    {L"Progressive", L"Ejector Pin Clearances", 211},
    {L"Progressive", L"Letter Drill sizes", 212},
    {L"Progressive", L"Support Pillar Clearances", 213},
    {L"Progressive", L"Core Pin Clearances", 214},
    {L"Progressive", L"Leader Pin Clearances", 215},
    {L"Progressive", L"Sprue Puller Pin Clearances", 216},
    {L"Progressive", L"Return Pin Clearances", 217},
    {L"Progressive", L"Tap Drills", 218},
    {L"Superior", L"H'coil Tap Drills", 233},
    {L"Superior", L"Fractional Drill Sizes", 234},
    {L"Superior", L"Number Drill Sizes", 235},
    {L"Superior", L"Pipe Tap Drills", 236},
    {L"Superior", L"Screw Clearances", 237},
    {L"Superior", L"All Drill sizes", 238},
    {L"Superior", L"Ejector Pin Clearances", 239},
    {L"Superior", L"Letter Drill sizes", 240},
    {L"Superior", L"Support Pillar Clearances", 241},
    {L"Superior", L"Leader Pin Clearances", 242},
    {L"Superior", L"Sprue Puller Pin Clearances", 243},
    {L"Superior", L"Return Pin Clearances", 244},
    {L"Superior", L"Tap Drills", 245},
};

// Ansi Metric, HASCO Metric and the two Helicoil standards have no row here, so a pipe tap under
// one of them resolves its standard but gets -1 for the fastener.
constexpr FastenerRow kPipeTapRows[] = {
    {L"Ansi Inch", L"Tapered Pipe Tap", 25},
    {L"BSI", L"Tapered Pipe Tap", 59},
    {L"DIN", L"Tapered Pipe Tap", 77},
    {L"DME", L"Tapered Pipe Tap", 108},
    {L"ISO", L"Tapered Pipe Tap", 148},
    {L"JIS", L"Tapered Pipe Tap", 165},
    {L"PCS", L"Tapered Pipe Tap", 192},
    {L"Progressive", L"Tapered Pipe Tap", 221},
    {L"Superior", L"Tapered Pipe Tap", 248},
};

// The only table with rows for the Helicoil standards. In any other family those names pass
// GetStandardIndex and then fail the fastener lookup.
constexpr FastenerRow kTapRows[] = {
    {L"Ansi Inch", L"Bottoming Tapped Hole", 26},
    {L"Ansi Inch", L"Tapped hole", 27},
    {L"Ansi Metric", L"Bottoming Tapped Hole", 42},
    {L"Ansi Metric", L"Tapped hole", 43},
    {L"BSI", L"Bottoming Tapped Hole", 57},
    {L"BSI", L"Tapped hole", 58},
    {L"DIN", L"Bottoming Tapped Hole", 75},
    {L"DIN", L"Tapped hole", 76},
    {L"DIN", L"Straight Pipe Tapped hole", 250},
    {L"DIN", L"Conduit Tapped Hole", 351},
    {L"DIN", L"Ensat Tapped Hole for AL", 352},
    {L"DIN", L"Ensat Tapped Hole for CU", 353},
    {L"DIN", L"Ensat Tapped Hole for ST", 354},
    {L"ISO", L"Bottoming Tapped Hole", 146},
    {L"ISO", L"Tapped hole", 147},
    {L"JIS", L"Bottoming Tapped Hole", 163},
    {L"JIS", L"Tapped hole", 164},
    {L"DME", L"Bottoming Tapped Hole", 106},
    {L"DME", L"Tapped hole", 107},
    {L"HASCO Metric", L"Bottoming Tapped Hole", 122},
    {L"HASCO Metric", L"Tapped Hole", 123},
    {L"Helicoil\u00AE Inch", L"Insert = 1.0 * Dia.", 124},
    {L"Helicoil\u00AE Inch", L"Insert = 1.5 * Dia.", 125},
    {L"Helicoil\u00AE Inch", L"Insert = 2.0 * Dia.", 126},
    {L"Helicoil\u00AE Inch", L"Insert = 2.5 * Dia.", 127},
    {L"Helicoil\u00AE Inch", L"Insert = 3.0 * Dia.", 128},
    {L"Helicoil\u00AE Metric", L"Insert = 1.0 * Dia.", 129},
    {L"Helicoil\u00AE Metric", L"Insert = 1.5 * Dia.", 130},
    {L"Helicoil\u00AE Metric", L"Insert = 2.0 * Dia.", 131},
    {L"Helicoil\u00AE Metric", L"Insert = 2.5 * Dia.", 132},
    {L"Helicoil\u00AE Metric", L"Insert = 3.0 * Dia.", 133},
    {L"PCS", L"Bottoming Tapped Hole", 190},
    {L"PCS", L"Tapped hole", 191},
    {L"Progressive", L"Tapped hole", 219},
    {L"Progressive", L"Bottoming Tapped Hole", 220},
    {L"Superior", L"Tapped hole", 247},
    {L"Superior", L"Bottoming Tapped Hole", 249},
};

// The position in this list is the standard index, so the order matters: Ansi Inch is 0, Ansi
// Metric 1, DIN 4, ISO 8 and Superior 12. Inserting or moving a name shifts the ones after it and
// breaks the fixed 1 and 8 in IsMetricStandardIndex. New names belong at the end.
constexpr const wchar_t* kStandardNames[] = {
    L"Ansi Inch", L"Ansi Metric", L"BSI", L"DME", L"DIN", L"HASCO Metric", L"Helicoil\u00AE Inch",
    L"Helicoil\u00AE Metric", L"ISO", L"JIS", L"PCS", L"Progressive", L"Superior",
};

// Folds both sides one wchar_t at a time with towlower, which follows the current C locale. The
// keys it is used for are plain ASCII letters and a space.
bool EqualNoCase(std::wstring_view a, std::wstring_view b) {
    // Besides being a quick exit, equal lengths are what keep b[i] within bounds in the loop
    // below.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

/// The two Ansi standards are named without regard to case, every other one exactly.
bool StandardMatches(const wchar_t* key, std::wstring_view name) {
    // A view over the literal makes the comparisons below compare characters rather than pointers.
    const std::wstring_view k(key);
    if (k == L"Ansi Inch" || k == L"Ansi Metric") return EqualNoCase(k, name);
    return k == name;
}

// Walks the rows in order and returns the index of the first one where both texts match. N is
// deduced from the array, so tables of different lengths share this code and rows can be added
// without updating a count.
template <std::size_t N>
int Lookup(const FastenerRow (&rows)[N], const CString& standard, const CString& fastener) {
    // The views borrow the buffers of the caller's strings, which outlive the call, so no text is
    // copied for the search.
    const std::wstring_view s(static_cast<LPCTSTR>(standard));
    const std::wstring_view f(static_cast<LPCTSTR>(fastener));
    for (const FastenerRow& row : rows)
        if (StandardMatches(row.standard, s) && f == row.fastener) return row.index;
    // No real index is negative, so -1 cannot be confused with a row; 0 is a valid result (Ansi
    // Inch "Binding Head Screw").
    return -1;
}

// Takes over ownership of the BSTR: the characters are copied into the returned CString and the
// BSTR is freed, so the caller must not use or free it afterwards.
CString TakeText(BSTR text) {
    CString value(korvath::com::BstrToWString(text).c_str());
    // Must come after the copy above, which reads from this memory.
    if (text != nullptr) SysFreeString(text);
    return value;
}

}  // namespace

// Every value from 0 to 55 falls into exactly one branch, though the families are not contiguous:
// countersinks are 24, 29, 30 and 43 to 45, and taps are 31 to 36 and 46 to 55. For example, 44
// passes both range tests and is caught by the switch as a countersink, while 56 or -3 reaches the
// end and gives kGenericNone.
int GetGenericHoleType(int type) {
    if (type >= 0 && type <= 9) return kGenericLegacy;
    if (type >= 10 && type <= 21) return kGenericCounterbore;
    switch (type) {
        case 24: case 29: case 30: case 43: case 44: case 45: return kGenericCountersink;
        case 22: case 23: case 25: case 26: case 27: case 28: return kGenericHole;
        // Leaves the switch so that the pipe tap and tap ranges below still get their turn.
        default: break;
    }
    if (type >= 37 && type <= 42) return kGenericPipeTap;
    if ((type >= 31 && type <= 36) || (type >= 46 && type <= 55)) return kGenericTap;
    return kGenericNone;
}

// Counts along kStandardNames until a name matches. "ansi metric" gives 1 because the Ansi names
// ignore case, while "iso" gives -1 because only "ISO" is accepted.
int GetStandardIndex(const CString& standard) {
    const std::wstring_view name(static_cast<LPCTSTR>(standard));
    int index = 0;
    for (const wchar_t* key : kStandardNames) {
        if (StandardMatches(key, name)) return index;
        ++index;
    }
    return -1;
}

// These five wrappers differ only in the table they search, so a text that belongs to another
// family gives -1 even when the standard is right.
int GetCounterboreFastenerIndex(const CString& s, const CString& f) { return Lookup(kCounterboreRows, s, f); }
int GetCountersinkFastenerIndex(const CString& s, const CString& f) { return Lookup(kCountersinkRows, s, f); }
int GetHoleFastenerIndex(const CString& s, const CString& f) { return Lookup(kHoleRows, s, f); }
int GetPipeTapFastenerIndex(const CString& s, const CString& f) { return Lookup(kPipeTapRows, s, f); }
int GetTapFastenerIndex(const CString& s, const CString& f) { return Lookup(kTapRows, s, f); }

// Chooses the table by family because the same standard appears in several of them. ISO with "Tap
// Drills" gives 145 for kGenericHole but -1 for kGenericTap, which has no such row.
int GetFastenerTypeIndex(int genericHoleType, const CString& standard, const CString& fastenerType) {
    switch (genericHoleType) {
        case kGenericCounterbore: return GetCounterboreFastenerIndex(standard, fastenerType);
        case kGenericCountersink: return GetCountersinkFastenerIndex(standard, fastenerType);
        case kGenericHole: return GetHoleFastenerIndex(standard, fastenerType);
        case kGenericPipeTap: return GetPipeTapFastenerIndex(standard, fastenerType);
        case kGenericTap: return GetTapFastenerIndex(standard, fastenerType);
        // Covers kGenericLegacy and kGenericNone, which have no fastener table.
        default: return -1;
    }
}

// Works in a fixed order, since the fastener lookup needs the standard's text as well as the
// family. For an ISO hole of family 2 with "Tap Drills" it yields standard index 8 and fastener
// index 145, then the size text. With family 4 the same texts return 0, with 8 kept and the
// fastener index at -1.
int ReadWizardHoleStandard(IHoleWizardFeatureData* data, int genericHoleType, int& standardIndex,
                           int& fastenerTypeIndex, CString& size) {
    // The outputs are reset before any exit, so values left over from an earlier hole cannot be
    // mistaken for results of this one.
    standardIndex = -1;
    fastenerTypeIndex = -1;
    size.Empty();
    if (data == nullptr) return 0;
    BSTR text = nullptr;
    if (FAILED(data->GetStandardName(&text)) || text == nullptr) return 0;
    // TakeText frees the host's string, and the local copy is kept because the fastener lookup
    // needs the standard's text again.
    const CString standard = TakeText(text);
    standardIndex = GetStandardIndex(standard);
    if (standardIndex == -1) return 0;
    // The pointer still holds the freed string. Clearing it lets the null test below detect a call
    // that succeeds without delivering a text.
    text = nullptr;
    if (FAILED(data->GetFastenerTypeName(&text)) || text == nullptr) return 0;
    const CString fastener = TakeText(text);
    fastenerTypeIndex = GetFastenerTypeIndex(genericHoleType, standard, fastener);
    if (fastenerTypeIndex == -1) return 0;
    text = nullptr;
    if (FAILED(data->GetFastenerSize(&text)) || text == nullptr) return 0;
    const CString sizeText = TakeText(text);
    // An empty size counts as unknown. Both indices are already set at this point and stay set
    // although the result is 0.
    if (sizeText.IsEmpty()) return 0;
    // Written only on the successful path, so a non-empty size goes together with a return value
    // of 1.
    size = sizeText;
    return 1;
}

// Reduces the host's end condition to one that suits the new hole. Only code 1 depends on the
// family, the hole type and the body count; the other codes are mapped or passed on by themselves.
int GetWizardHoleEndCondition(IHoleWizardFeatureData* data, int genericHoleType, int wizardHoleType,
                              int multiBody) {
    // Preset to -1 so that a missing data object is reported as -1 by the test below.
    LONG value = -1;
    if (data == nullptr || FAILED(data->GetEndCondition(&value)) || value == -1) return static_cast<int>(value);
    switch (value) {
        // Code 0 and codes 3 to 7 all become 0, so the caller cannot tell them apart afterwards.
        case 0: case 3: case 4: case 5: case 6: case 7: return 0;
        case 2: return 2;
        case 1:
            // The five families from kGenericCounterbore (0) to kGenericTap (4).
            if (genericHoleType >= 0 && genericHoleType <= 4) {
                if (multiBody == 0) return 1;
                // With several bodies, code 1 is not kept. Hole type 15 is in set C and gives -1,
                // so that hole is left out; type 14 is not in the set and gives 0.
                return InHoleTypeSetC(wizardHoleType) != 0 ? -1 : 0;
            }
            // Legacy holes also fall back to 0 with several bodies, but without consulting set C,
            // so they are not refused here.
            if (genericHoleType == kGenericLegacy) return multiBody == 0 ? 1 : 0;
            // Reached when the family is kGenericNone; code 1 is then kept whatever the body
            // count.
            return 1;
        // Codes without a rule, such as 8, are handed through unchanged.
        default: return static_cast<int>(value);
    }
}

// Sets A and B split the types 10 to 55 between them with no overlap and no gap; the legacy types
// 0 to 9 are in neither. A type added to one set must stay out of the other.
int InHoleTypeSetA(int t) {
    switch (t) {
        case 10: case 11: case 12: case 13: case 22: case 23: case 24: case 31: case 32: case 37: case 38:
        case 43: case 46: case 47:
            return 1;
        default: return 0;
    }
}

// The complement of set A within 10 to 55. For example, 13 is in A and 14 in B, and 43 is in A
// while 44 and 45 are in B.
int InHoleTypeSetB(int t) {
    return (t >= 14 && t <= 21) || (t >= 25 && t <= 30) || (t >= 33 && t <= 36) || (t >= 39 && t <= 42) ||
                   t == 44 || t == 45 || (t >= 48 && t <= 55)
               ? 1
               : 0;
}

// A subset of set B with members from all five wizard families, for example 15 (counterbore), 30
// (countersink), 26 (hole), 40 (pipe tap) and 50 (tap). GetWizardHoleEndCondition uses it to
// refuse holes when there are several bodies.
int InHoleTypeSetC(int t) {
    switch (t) {
        case 15: case 17: case 19: case 21: case 26: case 28: case 30: case 34: case 36: case 40: case 42:
        case 45: case 50: case 51: case 54: case 55:
            return 1;
        default: return 0;
    }
}

// The indices are positions in kStandardNames: 1 is Ansi Metric and 8 is ISO. Pipe taps need their
// own case because kPipeTapRows has no Ansi Metric row. Just one index counts per family, so ISO
// (8) with family 0 gives 0.
int IsMetricStandardIndex(int genericHoleType, int standardIndex) {
    switch (genericHoleType) {
        case 0: case 1: case 2: case 4: return standardIndex == 1 ? 1 : 0;
        case 3: return standardIndex == 8 ? 1 : 0;
        // Legacy and unknown families have no metric standard here, so the answer is 0 for any
        // index.
        default: return 0;
    }
}
