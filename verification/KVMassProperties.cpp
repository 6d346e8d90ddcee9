// The mass properties of a part and their comparison.
#include "verification/KVMassProperties.h"

#include "platform/com/CComPtr.h"
#include "platform/host/IBody2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"

#include <cmath>

namespace {

// This is a compile-time constant, so the twelve static tolerances below get their value before
// any code runs, and a global object elsewhere that compares properties during start-up already
// finds 0.01 in them. ResetTolerances writes the same constant back.
constexpr double kStartingTolerance = 0.01;

// One switch ties each quantity number to its shared static, so the numbered access, the named
// getters and setters, and Compare all reach the same storage. A new quantity needs a case here,
// because Compare and ResetTolerances dereference the result for every number below QuantityCount.
// Any other number, QuantityCount included, gives null.
double* ToleranceOf(int quantity) {
    switch (quantity) {
    case KVMassProperties::CenterOfMassX: return &KVMassProperties::ToleranceCenterOfMassX;
    case KVMassProperties::CenterOfMassY: return &KVMassProperties::ToleranceCenterOfMassY;
    case KVMassProperties::CenterOfMassZ: return &KVMassProperties::ToleranceCenterOfMassZ;
    case KVMassProperties::Volume: return &KVMassProperties::ToleranceVolume;
    case KVMassProperties::SurfaceArea: return &KVMassProperties::ToleranceArea;
    case KVMassProperties::Mass: return &KVMassProperties::ToleranceMass;
    case KVMassProperties::MomXX: return &KVMassProperties::ToleranceMomXX;
    case KVMassProperties::MomYY: return &KVMassProperties::ToleranceMomYY;
    case KVMassProperties::MomZZ: return &KVMassProperties::ToleranceMomZZ;
    case KVMassProperties::MomXY: return &KVMassProperties::ToleranceMomXY;
    case KVMassProperties::MomZX: return &KVMassProperties::ToleranceMomZX;
    case KVMassProperties::MomYZ: return &KVMassProperties::ToleranceMomYZ;
    default: return nullptr;
    }
}

// The quantity must be one of the twelve enumerators, since the pointer from ToleranceOf is
// dereferenced untested; the named getters below pass fixed ones. A null target gives 0.
int Read(int quantity, double* tolerance) {
    if (tolerance == nullptr) return 0;
    *tolerance = *ToleranceOf(quantity);
    return 1;
}

// Takes the value as given, with no range check, and it applies to every later Compare of any
// object. As in Read, the quantity must be one of the twelve.
int Write(int quantity, double tolerance) {
    *ToleranceOf(quantity) = tolerance;
    return 1;
}

}  // namespace

double KVMassProperties::ToleranceCenterOfMassX = kStartingTolerance;
double KVMassProperties::ToleranceCenterOfMassY = kStartingTolerance;
double KVMassProperties::ToleranceCenterOfMassZ = kStartingTolerance;
double KVMassProperties::ToleranceVolume = kStartingTolerance;
double KVMassProperties::ToleranceArea = kStartingTolerance;
double KVMassProperties::ToleranceMass = kStartingTolerance;
double KVMassProperties::ToleranceMomXX = kStartingTolerance;
double KVMassProperties::ToleranceMomYY = kStartingTolerance;
double KVMassProperties::ToleranceMomZZ = kStartingTolerance;
double KVMassProperties::ToleranceMomXY = kStartingTolerance;
double KVMassProperties::ToleranceMomZX = kStartingTolerance;
double KVMassProperties::ToleranceMomYZ = kStartingTolerance;

KVMassProperties::KVMassProperties() : m_values{} {}

KVMassProperties::KVMassProperties(IModelDoc* document) : m_values{} {
    // The stand-in host measures a part through its body: the same twelve values at unit density.
    CComQIPtr<IPartDoc> part(document);
    CComPtr<IBody2> body;
    // Each step that can fail returns with m_values still zeroed by the initialiser, so a caller
    // recognises a document without a measurable body by its volume of 0.
    if (!part || part->GetBody(&body) != S_OK || !body) return;
    // The host fills a local array that is copied only after S_OK, so a failed call cannot leave
    // the object half filled.
    double values[QuantityCount] = {};
    if (body->GetMassProperties(1.0, values) != S_OK) return;
    for (int i = 0; i < QuantityCount; ++i) m_values[i] = values[i];
}

KVMassProperties::KVMassProperties(const double* values) : m_values{} {
    if (values == nullptr) return;
    for (int i = 0; i < QuantityCount; ++i) m_values[i] = values[i];
}

KVMassProperties::~KVMassProperties() = default;

// Copies by assignment; the values are zeroed first so that no element is uninitialised before
// operator= runs.
KVMassProperties::KVMassProperties(const KVMassProperties& other) : m_values{} { *this = other; }

KVMassProperties& KVMassProperties::operator=(const KVMassProperties& other) {
    for (int i = 0; i < QuantityCount; ++i) m_values[i] = other.m_values[i];
    return *this;
}

int KVMassProperties::GetCenterOfMass(double& x, double& y, double& z) const {
    x = m_values[CenterOfMassX];
    y = m_values[CenterOfMassY];
    z = m_values[CenterOfMassZ];
    return 1;
}

double KVMassProperties::GetVolume() const { return m_values[Volume]; }
double KVMassProperties::GetSurfaceArea() const { return m_values[SurfaceArea]; }
double KVMassProperties::GetMass() const { return m_values[Mass]; }

int KVMassProperties::GetMom(double* moments) const {
    if (moments == nullptr) return 0;
    // Relies on the six moment enumerators standing together in the order XX, YY, ZZ, XY, ZX, YZ:
    // i = 4 reads index 6 + 4 = 10, which is MomZX. The caller's array must hold six doubles.
    for (int i = 0; i < 6; ++i) moments[i] = m_values[MomXX + i];
    return 1;
}

double KVMassProperties::GetValue(int quantity) const {
    return quantity >= 0 && quantity < QuantityCount ? m_values[quantity] : 0.0;
}

// Walks the quantities in enum order and stops at the first disagreement, so later differences
// stay unreported. The index is raised by one to keep 0 free for agreement: a differing volume,
// index 3, gives 4.
int KVMassProperties::Compare(const KVMassProperties& other) const {
    for (int i = 0; i < QuantityCount; ++i)
        if (PropComparator(m_values[i], other.m_values[i], *ToleranceOf(i)) == 0) return i + 1;
    return 0;
}

int KVMassProperties::PropComparator(double a, double b, double tolerance) {
    // Written so that a figure that is no number never agrees.
    return std::fabs(a - b) <= tolerance * std::fabs(a) ? 1 : 0;
}

double KVMassProperties::GetTolerance(int quantity) {
    const double* tolerance = ToleranceOf(quantity);
    return tolerance != nullptr ? *tolerance : 0.0;
}

int KVMassProperties::SetTolerance(int quantity, double tolerance) {
    double* stored = ToleranceOf(quantity);
    if (stored == nullptr) return 0;
    *stored = tolerance;
    return 1;
}

void KVMassProperties::ResetTolerances() {
    for (int i = 0; i < QuantityCount; ++i) *ToleranceOf(i) = kStartingTolerance;
}

int KVMassProperties::getToleranceCenterOfMassX(double* t) { return Read(CenterOfMassX, t); }
int KVMassProperties::getToleranceCenterOfMassY(double* t) { return Read(CenterOfMassY, t); }
int KVMassProperties::getToleranceCenterOfMassZ(double* t) { return Read(CenterOfMassZ, t); }
int KVMassProperties::getToleranceVolume(double* t) { return Read(Volume, t); }
int KVMassProperties::getToleranceArea(double* t) { return Read(SurfaceArea, t); }
int KVMassProperties::getToleranceMass(double* t) { return Read(Mass, t); }
int KVMassProperties::getToleranceMomXX(double* t) { return Read(MomXX, t); }
int KVMassProperties::getToleranceMomYY(double* t) { return Read(MomYY, t); }
int KVMassProperties::getToleranceMomZZ(double* t) { return Read(MomZZ, t); }
int KVMassProperties::getToleranceMomXY(double* t) { return Read(MomXY, t); }
int KVMassProperties::getToleranceMomZX(double* t) { return Read(MomZX, t); }
int KVMassProperties::getToleranceMomYZ(double* t) { return Read(MomYZ, t); }
int KVMassProperties::setToleranceCenterOfMassX(double t) { return Write(CenterOfMassX, t); }
int KVMassProperties::setToleranceCenterOfMassY(double t) { return Write(CenterOfMassY, t); }
int KVMassProperties::setToleranceCenterOfMassZ(double t) { return Write(CenterOfMassZ, t); }
int KVMassProperties::setToleranceVolume(double t) { return Write(Volume, t); }
int KVMassProperties::setToleranceArea(double t) { return Write(SurfaceArea, t); }
int KVMassProperties::setToleranceMass(double t) { return Write(Mass, t); }
int KVMassProperties::setToleranceMomXX(double t) { return Write(MomXX, t); }
int KVMassProperties::setToleranceMomYY(double t) { return Write(MomYY, t); }
int KVMassProperties::setToleranceMomZZ(double t) { return Write(MomZZ, t); }
int KVMassProperties::setToleranceMomXY(double t) { return Write(MomXY, t); }
int KVMassProperties::setToleranceMomZX(double t) { return Write(MomZX, t); }
int KVMassProperties::setToleranceMomYZ(double t) { return Write(MomYZ, t); }

const char* MassPropertyName(int quantity) {
    // The names must follow the order of the Quantity enum, as the number is used directly as the
    // index. A result n of Compare therefore belongs to name n - 1: 4 leads to index 3, "volume".
    // The strings are static and must not be freed.
    static const char* const kNames[KVMassProperties::QuantityCount] = {
        "centre of mass x", "centre of mass y", "centre of mass z", "volume",    "surface area", "mass",
        "moment XX",        "moment YY",        "moment ZZ",        "moment XY", "moment ZX",    "moment YZ"};
    return quantity >= 0 && quantity < KVMassProperties::QuantityCount ? kNames[quantity] : "";
}
