// KVMassProperties: the twelve mass properties of a part as the host delivers them (centre of
// mass, volume, surface area, mass, the six moments), and their comparison under relative
// tolerances that every object shares.
#pragma once

#include "core/KorvaxFuncExport.h"

struct IModelDoc;

class KORVAXFUNC_API KVMassProperties {
public:
    /// The quantities in the host's order.
    enum Quantity {
        CenterOfMassX,
        CenterOfMassY,
        CenterOfMassZ,
        Volume,
        SurfaceArea,
        Mass,
        MomXX,
        MomYY,
        MomZZ,
        MomXY,
        MomZX,
        MomYZ,
        QuantityCount
    };

    /// Every value 0.
    KVMassProperties();
    /// The model document's mass properties (the part's body, at the host's density); every
    /// value stays 0 when the document gives none.
    explicit KVMassProperties(IModelDoc* document);
    /// The twelve values in the host's order; all 0 for a null pointer.
    explicit KVMassProperties(const double* values);
    ~KVMassProperties();
    KVMassProperties(const KVMassProperties& other);
    KVMassProperties& operator=(const KVMassProperties& other);

    int GetCenterOfMass(double& x, double& y, double& z) const;
    double GetVolume() const;
    double GetSurfaceArea() const;
    double GetMass() const;
    /// The six moments XX, YY, ZZ, XY, ZX, YZ into moments; 0 and nothing written for null.
    int GetMom(double* moments) const;
    /// One value by quantity (0 for a quantity outside the twelve).
    double GetValue(int quantity) const;

    /// 0 when every quantity of other agrees with this one's, else the number (1 to 12) of the
    /// first that differs; this object's values are the reference.
    int Compare(const KVMassProperties& other) const;
    /// 1 when |a - b| <= tolerance * |a|, else 0 (a reference of 0 matches only 0; a value that
    /// is no number matches nothing).
    static int PropComparator(double a, double b, double tolerance);

    /// The tolerance of a quantity by number (0 for a quantity outside the twelve), and its
    /// setting: 1, or 0 for a quantity outside the twelve.
    static double GetTolerance(int quantity);
    static int SetTolerance(int quantity, double tolerance);
    /// Every tolerance back to its starting value 0.01.
    static void ResetTolerances();

    static int getToleranceCenterOfMassX(double* tolerance);
    static int getToleranceCenterOfMassY(double* tolerance);
    static int getToleranceCenterOfMassZ(double* tolerance);
    static int getToleranceVolume(double* tolerance);
    static int getToleranceArea(double* tolerance);
    static int getToleranceMass(double* tolerance);
    static int getToleranceMomXX(double* tolerance);
    static int getToleranceMomYY(double* tolerance);
    static int getToleranceMomZZ(double* tolerance);
    static int getToleranceMomXY(double* tolerance);
    static int getToleranceMomZX(double* tolerance);
    static int getToleranceMomYZ(double* tolerance);
    static int setToleranceCenterOfMassX(double tolerance);
    static int setToleranceCenterOfMassY(double tolerance);
    static int setToleranceCenterOfMassZ(double tolerance);
    static int setToleranceVolume(double tolerance);
    static int setToleranceArea(double tolerance);
    static int setToleranceMass(double tolerance);
    static int setToleranceMomXX(double tolerance);
    static int setToleranceMomYY(double tolerance);
    static int setToleranceMomZZ(double tolerance);
    static int setToleranceMomXY(double tolerance);
    static int setToleranceMomZX(double tolerance);
    static int setToleranceMomYZ(double tolerance);

    static double ToleranceCenterOfMassX;
    static double ToleranceCenterOfMassY;
    static double ToleranceCenterOfMassZ;
    static double ToleranceVolume;
    static double ToleranceArea;
    static double ToleranceMass;
    static double ToleranceMomXX;
    static double ToleranceMomYY;
    static double ToleranceMomZZ;
    static double ToleranceMomXY;
    static double ToleranceMomZX;
    static double ToleranceMomYZ;

private:
    double m_values[QuantityCount];
};

/// The name of a quantity as reports print it ("centre of mass x", "volume", "moment XX").
KORVAXFUNC_API const char* MassPropertyName(int quantity);
