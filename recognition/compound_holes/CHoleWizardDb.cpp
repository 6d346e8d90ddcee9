// The hole-standards catalogue and the standard-size look-ups. Names read from the database
// enter later statements only as quoted identifiers; size and standard names are bound.
#include "recognition/compound_holes/CHoleWizardDb.h"

#include "core/CKVFeatureControls.h"
#include "geometry/FRConstants.h"

#include <cmath>
#include <string>

namespace {

// Finds the catalogue size that a recognised hole's dimensions correspond to. Each public search
// opens the database if needed, converts its metre inputs to table units and picks the standard
// from the current length unit. The catalogue is then walked from the standard's row to its
// category table, on to the type tables and so to the data tables of one hole family. The searches
// scan those tables in catalogue order and take the first acceptable row. The database path must
// have been set beforehand, as opening fails without one.
constexpr int kInchUnit = 3;
constexpr double kInchesPerMetre = 39.37007874;
constexpr double kMillimetresPerMetre = 1000.0;
/// Drill sizes, clearances, counterbores and countersinks compare to 1e-6 in table units.
constexpr double kSizeTolerance = 1e-6;
constexpr double kRadiansToDegrees = 180.0 / 3.1415926535898;

// The unit is asked for afresh on every call, so a change of the length unit takes effect with the
// next look-up. Table names, standard and conversion all depend on it and must agree within one
// search.
bool InchUnit() { return CKVFeatureControls::GetInstance()->GetLengthUnit() == kInchUnit; }

// A diameter of 0.0066 m becomes 6.6 for the metric tables; 0.0254 m becomes 1.0 for the inch
// tables, to well within kSizeTolerance.
double ToTableUnits(double metres) { return metres * (InchUnit() ? kInchesPerMetre : kMillimetresPerMetre); }

bool Equal(double value, double v, double t) { return v - t < value && value < v + t; }
bool NonZero(double value, double t) { return value > t || value < -t; }

/// A table name as a quoted SQL identifier.
CString Identifier(const CString& name) {
    // An embedded quote is doubled so that it stays part of the name instead of ending the
    // identifier: a"b becomes "a""b".
    CString quoted = name;
    quoted.Replace(L"\"", L"\"\"");
    return CString(L"\"") + quoted + CString(L"\"");
}

// Family codes are single bits, and just one may be asked for at a time: 4 passes, while 0 or a
// combination such as 5 is refused.
bool KnownFamily(int family) { return family == 1 || family == 2 || family == 4 || family == 8 || family == 16; }

/// The data-table names of drilled-hole matching, for the current length unit.
struct DrilledHoleTables {
    // FindSizeInTable compares these names exactly with the ones GetHoleDataTables builds, so a
    // spelling that differs in a single letter or in case makes that table unsearchable.
    CString drillSizes, helicoil, clearances, threads, dowels;
};

DrilledHoleTables DrilledHoleTableNames() {
    if (InchUnit())
        return {L"AI_DATA_HW_AllDrillSizes", L"AI_DATA_HW_HelicoilTapDrills", L"AI_DATA_HW_ScrewClearances",
                L"AI_DATA_THRD", L"AI_DATA_HW_DowelHole"};
    return {L"AM_DATA_HW_DrillSizes", L"AM_DATA_HW_HelicoilTapDrills", L"AM_DATA_HW_ScrewClearances",
            L"AM_DATA_THRD", L"AM_DATA_HW_DowelHole"};
}

/// The clearance row test: x is the diameter of one of the row's fits. A diameter between two
/// fits is no standard size: the host makes a hole of a size at its fit's diameter, which would
/// not be the part's hole.
bool MatchClearanceRow(ISQLiteResultSet& rows, double x, CString& size, int& fitClass) {
    const double t = kSizeTolerance;
    const struct {
        const wchar_t* column;
        int fit;
    } fits[] = {{L"CLOSE_FIT", CHoleWizardDb::CloseFit},
                {L"NORMAL_FIT", CHoleWizardDb::NormalFit},
                {L"LOOSE_FIT", CHoleWizardDb::LooseFit}};
    // The fits are tried from close to loose, so a row that gives the same diameter for two fits
    // reports the closer one. With fits of 6.4, 6.6 and 7.0, x = 6.6 gives NormalFit and x = 6.5
    // gives no match.
    for (const auto& f : fits) {
        const double value = rows.real(f.column, 0.0);
        // A missing or zero fit column is passed over; otherwise a diameter of zero would match an
        // empty cell.
        if (!NonZero(value, t) || !Equal(x, value, t)) continue;
        size = CString(std::wstring_view(rows.text(L"SIZE")));
        fitClass = f.fit;
        return true;
    }
    return false;
}

}  // namespace

CHoleWizardDb::CHoleWizardDb() = default;

CHoleWizardDb::~CHoleWizardDb() = default;

CString CHoleWizardDb::StandardForFamily(int family) {
    // Inches take precedence over the family: a pipe tap gets "ISO" only when the unit is not
    // inches.
    if (InchUnit()) return L"Ansi Inch";
    return family == PipeTap ? L"ISO" : L"Ansi Metric";
}

// IsOpen is asked first because Open answers 0 for a database that is already open, which would
// look like a failure here.
int CHoleWizardDb::EnsureOpen() { return IsOpen() == 1 || Open() == 1 ? 1 : 0; }

// The column name goes into the statement as it stands, so callers pass fixed literals; the
// standard's name is bound as ?1. The value is emptied first, so a standard without a row leaves
// no old text behind. An empty cell still answers 1, which is why callers test for emptiness
// themselves.
int CHoleWizardDb::ReadStandardColumn(const CString& column, const CString& standard, CString& value) {
    value.Empty();
    const auto rows = Query(CString(L"SELECT ") + column + CString(L" FROM Standards WHERE Name = ?1 ORDER BY NAME"),
                            {standard});
    if (rows == nullptr || rows->rowCount() == 0) return 0;
    rows->moveToRow(0);
    value = CString(std::wstring_view(rows->text(column.str())));
    return 1;
}

// Three look-ups are chained: the standard's row gives the table prefix and the category table,
// the category table lists the type tables, and each type table names the data tables of the
// family. An empty prefix or category, or a category without type tables, ends the walk with 0.
// Entries are appended and the answer depends on the whole list, so callers start with an empty
// one.
int CHoleWizardDb::GetHoleDataTables(const CString& standard, int family, CHoleDbItemList& list) {
    CString prefix;
    if (ReadStandardColumn(L"TableNamePrefix", standard, prefix) == 0 || prefix.IsEmpty()) return 0;
    CString category;
    if (ReadStandardColumn(L"CategoryID", standard, category) == 0) return 0;
    if (category.IsEmpty()) return 0;

    std::vector<CString> typeTables;
    if (const auto rows =
            Query(CString(L"SELECT TypeID FROM ") + Identifier(category) + CString(L" WHERE HasHoles = 1 ORDER BY NAME"))) {
        for (int i = 0; i < rows->rowCount(); ++i) {
            rows->moveToRow(i);
            typeTables.emplace_back(std::wstring_view(rows->text(L"TypeID")));
        }
    }
    if (typeTables.empty()) return 0;

    for (const CString& typeTable : typeTables) {
        if (typeTable.IsEmpty() || !KnownFamily(family)) continue;
        // The code is an integer already checked by KnownFamily, so it can stand in the statement
        // as plain digits.
        const CString familyCode(std::wstring_view(std::to_wstring(family)));
        const auto rows = Query(L"SELECT DataTable, ZQconst_Enum_Value FROM " + Identifier(typeTable) +
                                L" WHERE ValidHoleTypes = " + familyCode + L" AND HasHoles = 1 ORDER BY TITLE");
        if (rows == nullptr) continue;
        for (int i = 0; i < rows->rowCount(); ++i) {
            rows->moveToRow(i);
            const CString stem(std::wstring_view(rows->text(L"DataTable")));
            const int value = rows->integer(L"ZQconst_Enum_Value", 0);
            // A row without a data table, or with the constant -1, is left out; a missing constant
            // reads as 0 and is kept.
            if (stem.IsEmpty() || value == -1) continue;
            // The stem's first character is dropped and the standard's prefix takes its place.
            CString name = prefix + stem.Mid(1);
            // The metric tap-drill table is replaced by the thread table, the name under which
            // FindSizeInTable knows how to read tap drills.
            if (name.Compare(L"AM_DATA_HW_TapDrills") == 0) name = L"AM_DATA_THRD";
            list.emplace_back(name, value);
        }
    }
    return list.empty() ? 0 : 1;
}

int CHoleWizardDb::GetScrewClearancesTable(const CString& standard, CString& table) {
    return ReadStandardColumn(L"ScrewClearancesTable", standard, table) == 1 && !table.IsEmpty() ? 1 : 0;
}

// The table's name decides which columns are read and how a row is tested. Clearance tables offer
// three diameters per row and report the fit that matched; the others offer one diameter and
// report NormalFit. The outputs change only on a match, and the first matching row wins.
int CHoleWizardDb::FindSizeInTable(const CString& table, double diameter, CString& sizeName, int& fitClass) {
    const double x = ToTableUnits(diameter);
    const DrilledHoleTables names = DrilledHoleTableNames();
    enum class Test { Size, Clearance } test = Test::Size;
    CString sql, nameColumn, valueColumn;
    if (table.Compare(names.drillSizes) == 0) {
        sql = L"SELECT SIZE, DIAMETER FROM " + Identifier(table) + L" ORDER BY SIZE";
        nameColumn = L"SIZE";
        valueColumn = L"DIAMETER";
    } else if (table.Compare(names.helicoil) == 0) {
        sql = L"SELECT FULL_SIZE, TAP_DRILLI FROM " + Identifier(table) + L" ORDER BY SIZE";
        nameColumn = L"FULL_SIZE";
        valueColumn = L"TAP_DRILLI";
    } else if (table.Compare(names.clearances) == 0) {
        sql = L"SELECT * FROM " + Identifier(table) + L" ORDER BY SIZE";
        test = Test::Clearance;
    } else if (table.Compare(names.threads) == 0) {
        sql = L"SELECT full_size, TAP_DRILL FROM " + Identifier(table) + L" ORDER BY full_size";
        nameColumn = L"full_size";
        valueColumn = L"TAP_DRILL";
    } else if (table.Compare(names.dowels) == 0) {
        // Dowel tables are recognised but never supply a size.
        return 0;
    }
    // A name that is none of the known tables leaves sql empty; Query answers that with null, and
    // the result is 0.
    const auto rows = Query(sql);
    if (rows == nullptr || rows->rowCount() == 0) return 0;
    for (int i = 0; i < rows->rowCount(); ++i) {
        rows->moveToRow(i);
        if (test == Test::Clearance) {
            CString size;
            int fit = fitClass;
            if (MatchClearanceRow(*rows, x, size, fit)) {
                sizeName = size;
                fitClass = fit;
                return 1;
            }
        } else if (Equal(rows->real(valueColumn.str(), 0.0), x, kSizeTolerance)) {
            sizeName = CString(std::wstring_view(rows->text(nameColumn.str())));
            fitClass = NormalFit;
            return 1;
        }
    }
    return 0;
}

int CHoleWizardDb::FindStandardDrillSize(double diameter, CString& sizeName, int& fitClass, int& typeConstant) {
    if (EnsureOpen() == 0) return 0;
    CHoleDbItemList tables;
    if (GetHoleDataTables(StandardForFamily(DrilledHole), DrilledHole, tables) == 0) return 0;
    // The first table in catalogue order with a matching row decides, and its constant becomes the
    // hole type. Size and fit go through locals so that the caller's values survive a search
    // without a match.
    for (const CHoleDbItem& table : tables) {
        CString size;
        int fit = fitClass;
        if (FindSizeInTable(table.GetName(), diameter, size, fit) == 1) {
            sizeName = size;
            fitClass = fit;
            typeConstant = table.GetValue();
            return 1;
        }
    }
    return 0;
}

// In these items the value is the fit class, not a hole-type constant as in the lists from
// GetHoleDataTables. A row adds one entry at most, since MatchClearanceRow stops at its first
// matching fit.
int CHoleWizardDb::CollectClearanceSizes(const CString& table, double x, CHoleDbItemList& sizes) {
    const auto rows = Query(L"SELECT * FROM " + Identifier(table) + L" ORDER BY SIZE");
    if (rows == nullptr) return 0;
    for (int i = 0; i < rows->rowCount(); ++i) {
        rows->moveToRow(i);
        CString size;
        int fit = CloseFit;
        if (MatchClearanceRow(*rows, x, size, fit)) sizes.emplace_back(size, fit);
    }
    return sizes.empty() ? 0 : 1;
}

// The hole diameter first narrows the search to clearance sizes, then the head tables are read for
// those sizes. The argument second must already be in the tables' measure, a length in table units
// or an angle in degrees, while the two diameters are converted here.
int CHoleWizardDb::FindStandardHead(int family, double diameter, double headDiameter, double second,
                                    CString& sizeName, int& fitClass, int& typeConstant) {
    if (EnsureOpen() == 0) return 0;
    const CString standard = StandardForFamily(family);
    CString clearances;
    if (GetScrewClearancesTable(standard, clearances) == 0) return 0;
    CHoleDbItemList sizes;
    if (CollectClearanceSizes(clearances, ToTableUnits(diameter), sizes) == 0) return 0;
    CHoleDbItemList tables;
    if (GetHoleDataTables(standard, family, tables) == 0) return 0;

    const bool counterbore = family == Counterbore;
    const CString columns = counterbore ? L"CBORE_DIA, CBORE_DEPTH" : L"HEAD_DIA, HEAD_ANG";
    const std::wstring first = counterbore ? L"CBORE_DIA" : L"HEAD_DIA";
    const std::wstring other = counterbore ? L"CBORE_DEPTH" : L"HEAD_ANG";
    const double d = ToTableUnits(headDiameter);
    const auto headRows = [&](const CHoleDbItem& table, const CHoleDbItem& size) {
        return Query(L"SELECT " + columns + L" FROM " + Identifier(table.GetName()) +
                         L" WHERE SIZE = ?1 ORDER BY SIZE",
                     {size.GetName()});
    };
    for (const CHoleDbItem& size : sizes) {
        // This points into tables, which must therefore not be changed before the constant is read
        // from it.
        const CHoleDbItem* matched = nullptr;
        for (const CHoleDbItem& table : tables) {
            const auto rows = headRows(table, size);
            if (rows == nullptr) continue;
            for (int i = 0; i < rows->rowCount(); ++i) {
                rows->moveToRow(i);
                const double a = rows->real(first, 0.0);
                const double b = rows->real(other, 0.0);
                // A row lacking either dimension cannot be compared, so the next row of the size
                // is tried; the first complete row is the one that decides for this table.
                if (!NonZero(a, kSizeTolerance) || !NonZero(b, kSizeTolerance)) continue;
                if (Equal(d, a, kSizeTolerance) && Equal(second, b, kSizeTolerance)) matched = &table;
                break;
            }
            if (matched != nullptr) break;
        }
        // Without an exact head, the first table that has any row for the size is taken, whatever
        // dimensions that row holds.
        for (std::size_t k = 0; matched == nullptr && k < tables.size(); ++k) {
            const auto rows = headRows(tables[k], size);
            if (rows != nullptr && rows->rowCount() > 0) matched = &tables[k];
        }
        if (matched != nullptr) {
            sizeName = size.GetName();
            fitClass = size.GetValue();
            typeConstant = matched->GetValue();
            return 1;
        }
    }
    return 0;
}

int CHoleWizardDb::FindStandardCounterbore(double diameter, double counterboreDiameter, double counterboreDepth,
                                           CString& sizeName, int& fitClass, int& typeConstant) {
    // The depth is converted here because FindStandardHead compares its second dimension
    // unconverted.
    return FindStandardHead(Counterbore, diameter, counterboreDiameter, ToTableUnits(counterboreDepth), sizeName,
                            fitClass, typeConstant);
}

int CHoleWizardDb::FindStandardCountersink(double diameter, double countersinkDiameter, double countersinkAngle,
                                           CString& sizeName, int& fitClass, int& typeConstant) {
    // The recognised angle is in radians, as every hole angle is; the tables hold degrees.
    return FindStandardHead(Countersink, diameter, countersinkDiameter, countersinkAngle * kRadiansToDegrees,
                            sizeName, fitClass, typeConstant);
}

int CHoleWizardDb::FindStandardTap(double tapDrillDiameter, double threadDiameter, CString& sizeName,
                                   int& typeConstant, int& pitchFlag) {
    if (EnsureOpen() == 0) return 0;
    CHoleDbItemList tables;
    if (GetHoleDataTables(StandardForFamily(TappedHole), TappedHole, tables) == 0) return 0;
    const double d = ToTableUnits(threadDiameter);
    // The pitch is derived from the two diameters: a 0.010 m thread with a 0.0085 m tap drill
    // gives d = 10 and p = 1.5 in metric units.
    const double p = d - ToTableUnits(tapDrillDiameter);
    const double t = FR_RESABS;
    // The passes enclose the table loop, so an exact pitch in a later table beats a mere diameter
    // match in an earlier one. The second pass drops the pitch comparison, and pitchFlag 1 tells
    // the caller so.
    for (int pass = 1; pass <= 2; ++pass) {
        for (const CHoleDbItem& table : tables) {
            const auto rows = Query(L"SELECT SIZE, Pitch, DIAMETER FROM " + Identifier(table.GetName()) + L" ORDER BY SIZE");
            if (rows == nullptr) continue;
            for (int i = 0; i < rows->rowCount(); ++i) {
                rows->moveToRow(i);
                const double pitch = rows->real(L"Pitch", 0.0);
                const std::wstring size = rows->text(L"SIZE");
                if (!Equal(rows->real(L"DIAMETER", 0.0), d, t) || !NonZero(pitch, t) || size.empty()) continue;
                if (pass == 1 && !Equal(pitch, p, t)) continue;
                sizeName = CString(std::wstring_view(size));
                typeConstant = table.GetValue();
                pitchFlag = pass == 1 ? 0 : 1;
                return 1;
            }
        }
    }
    return 0;
}

int CHoleWizardDb::FindStandardPipeTap(double tapDrillDiameter, double threadDiameter, CString& sizeName,
                                       int& typeConstant) {
    if (EnsureOpen() == 0) return 0;
    CHoleDbItemList tables;
    if (GetHoleDataTables(StandardForFamily(PipeTap), PipeTap, tables) == 0) return 0;
    const double tapDrill = ToTableUnits(tapDrillDiameter);
    const double d = ToTableUnits(threadDiameter);
    const double t = FR_RESABS;
    // Here the tap drill is the key that must match in both passes; the thread diameter only has
    // to match in the first. Unlike FindStandardTap, the caller is not told which pass succeeded.
    for (int pass = 1; pass <= 2; ++pass) {
        for (const CHoleDbItem& table : tables) {
            const auto rows =
                Query(L"SELECT SIZE, TAP_DRILL, DIAMETER FROM " + Identifier(table.GetName()) + L" ORDER BY SIZE");
            if (rows == nullptr) continue;
            for (int i = 0; i < rows->rowCount(); ++i) {
                rows->moveToRow(i);
                const std::wstring size = rows->text(L"SIZE");
                if (!Equal(rows->real(L"TAP_DRILL", 0.0), tapDrill, t) || size.empty()) continue;
                if (pass == 1 && !Equal(rows->real(L"DIAMETER", 0.0), d, t)) continue;
                sizeName = CString(std::wstring_view(size));
                typeConstant = table.GetValue();
                return 1;
            }
        }
    }
    return 0;
}
