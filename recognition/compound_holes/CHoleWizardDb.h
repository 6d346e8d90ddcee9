// CHoleWizardDb: the hole-standards database of the application: its catalogue (standards,
// their category and type tables, the data tables of each hole family) and the look-up of the
// standard size a recognised hole has.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "recognition/compound_holes/CHoleDbItem.h"
#include "recognition/compound_holes/CKVDbMgr.h"

class KORVAXFUNC_API CHoleWizardDb : public CKVDbMgr {
public:
    /// Hole family codes of the type tables' ValidHoleTypes.
    enum HoleFamily { Counterbore = 1, Countersink = 2, DrilledHole = 4, TappedHole = 8, PipeTap = 16 };
    /// Fit classes of the clearance sizes.
    enum FitClass { CloseFit = 0, NormalFit = 1, LooseFit = 2 };

    CHoleWizardDb();
    ~CHoleWizardDb() override;

    // ---- catalogue (the database open) ----

    /// The family's data tables of the standard, in catalogue order, appended to list, each
    /// with the hole-type constant of its type-table row; 1 when the list holds one at least.
    int GetHoleDataTables(const CString& standard, int family, CHoleDbItemList& list);
    /// The standard's screw-clearance table; 1 when not empty.
    int GetScrewClearancesTable(const CString& standard, CString& table);
    /// "Ansi Inch" when the length unit is inches, else "Ansi Metric" ("ISO" for pipe taps).
    static CString StandardForFamily(int family);

    // ---- standard sizes; lengths in metres; outputs written only when the answer is 1 ----

    /// A drill size, clearance size or tap drill of the hole's diameter.
    int FindStandardDrillSize(double diameter, CString& sizeName, int& fitClass, int& typeConstant);
    /// The clearance size of the hole diameter whose counterbore has the diameter and depth
    /// (a size that has a counterbore of other dimensions when none matches exactly).
    int FindStandardCounterbore(double diameter, double counterboreDiameter, double counterboreDepth,
                                CString& sizeName, int& fitClass, int& typeConstant);
    /// The same for a countersink of the diameter and included angle (radians).
    int FindStandardCountersink(double diameter, double countersinkDiameter, double countersinkAngle,
                                CString& sizeName, int& fitClass, int& typeConstant);
    /// The thread of the diameter whose pitch is the two diameters' difference (pitchFlag 0),
    /// else the first thread of the diameter (pitchFlag 1).
    int FindStandardTap(double tapDrillDiameter, double threadDiameter, CString& sizeName, int& typeConstant,
                        int& pitchFlag);
    /// The pipe thread of the tap drill and thread diameter, else the first of the tap drill.
    int FindStandardPipeTap(double tapDrillDiameter, double threadDiameter, CString& sizeName, int& typeConstant);

    /// One data table's drill-size test: the size name and fit class of the row the diameter
    /// matches; 1 when one does.
    int FindSizeInTable(const CString& table, double diameter, CString& sizeName, int& fitClass);

private:
    /// Opens the database when it is not open; 1 when it is open.
    int EnsureOpen();
    /// The first row's value of the column of the standard's row; 1 when there is a row.
    int ReadStandardColumn(const CString& column, const CString& standard, CString& value);
    /// The clearance sizes whose band holds the diameter (table units), in SIZE order.
    int CollectClearanceSizes(const CString& table, double x, CHoleDbItemList& sizes);
    /// The counterbore or countersink search over the clearance sizes of the hole diameter.
    int FindStandardHead(int family, double diameter, double headDiameter, double second, CString& sizeName,
                         int& fitClass, int& typeConstant);
};
