// CMassPropManager: the snapshots of the part's mass properties and their report.
#include "verification/CMassPropManager.h"

#include "core/CResourceSwitch.h"
#include "document/KVDocument.h"
#include "environment/Outcome.h"
#include "verification/KVMassProperties.h"

namespace {

constexpr UINT kMassChangedTextId = 25108;
constexpr UINT kMessageCaptionId = 26000;

// Writes one row of three values, each left-aligned in at least 20 characters with ten decimals:
// 1.5 becomes "1.5000000000" and eight blanks. A longer value is not cut but widens its column.
void Values(FILE* file, double a, double b, double c) {
    std::fprintf(file, "%-20.10lf", a);
    std::fprintf(file, "%-20.10lf", b);
    std::fprintf(file, "%-20.10lf", c);
    std::fputs("\n", file);
}

}  // namespace

// The document is only borrowed and is not deleted here; both snapshots start out absent until
// their Store method runs.
CMassPropManager::CMassPropManager(KVDocument* document) : m_pDocument(document) {}

// The manager owns both snapshots; one that was not taken is null, which delete accepts.
CMassPropManager::~CMassPropManager() {
    delete m_pOriginal;
    delete m_pFinal;
}

int CMassPropManager::StoreOriginalProperties() {
    // Storing again replaces the earlier snapshot, so a pointer to the old one must not be kept
    // across this call.
    delete m_pOriginal;
    m_pOriginal = new KVMassProperties(m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr);
    return 1;
}

int CMassPropManager::StoreFinalProperties() {
    delete m_pFinal;
    m_pFinal = new KVMassProperties(m_pDocument != nullptr ? m_pDocument->GetModelDoc() : nullptr);
    return 1;
}

int CMassPropManager::CompareAndReport() {
    // 0 means that a snapshot is missing and nothing was compared. The result is 1 whether or not
    // the properties differ, so callers cannot read the difference from it.
    if (m_pOriginal == nullptr || m_pFinal == nullptr) return 0;
    if (m_pOriginal->Compare(*m_pFinal) != 0) {
        // Declared ahead of the message so that it lives until Display has returned.
        CResourceSwitch resources;
        Outcome(0, SeverityInformation).Display(kMassChangedTextId, kMessageCaptionId);
    }
    return 1;
}

int CMassPropManager::WriteReport(FILE* file) const {
    // The check comes before the first write, so a missing snapshot leaves the file untouched. The
    // file is not closed here.
    if (file == nullptr || m_pOriginal == nullptr || m_pFinal == nullptr) return 0;
    // This order fixes the rows of the tables: original first, final below it.
    const KVMassProperties* snapshots[] = {m_pOriginal, m_pFinal};
    std::fputs("\n", file);
    std::fputs("     Mass Properties\n", file);
    std::fputs("---------------------------\n", file);
    std::fputs("Mass :               ", file);
    std::fputs("Volume :             ", file);
    std::fputs("Surface Area :       ", file);
    std::fputs("\n", file);
    for (const KVMassProperties* s : snapshots) Values(file, s->GetMass(), s->GetVolume(), s->GetSurfaceArea());
    std::fputs("\n", file);
    std::fputs("   Center Of Mass : \n", file);
    std::fputs("---------------------------\n", file);
    std::fputs("Center Of Mass X :   ", file);
    std::fputs("Center Of Mass Y :   ", file);
    std::fputs("Center Of Mass Z :   ", file);
    std::fputs("\n", file);
    for (const KVMassProperties* s : snapshots) {
        double x = 0, y = 0, z = 0;
        s->GetCenterOfMass(x, y, z);
        Values(file, x, y, z);
    }
    // One row of six moments per snapshot, in the same order as the array above: the first three
    // go under XX, YY and ZZ, the last three under XY, ZX and YZ.
    double moments[2][6] = {};
    m_pOriginal->GetMom(moments[0]);
    m_pFinal->GetMom(moments[1]);
    std::fputs("\n", file);
    std::fputs("   Moment Of Mass : \n", file);
    std::fputs("---------------------------\n", file);
    std::fputs("\n", file);
    std::fputs("MOMXX :             ", file);
    std::fputs("MOMYY :             ", file);
    std::fputs("MOMZZ :             ", file);
    std::fputs("\n", file);
    for (const double* m : moments) Values(file, m[0], m[1], m[2]);
    std::fputs("\n", file);
    std::fputs("MOMXY :             ", file);
    std::fputs("MOMZX :             ", file);
    std::fputs("MOMYZ :             ", file);
    std::fputs("\n", file);
    // Index 4 is printed under ZX and index 5 under YZ, so the headings must change together with
    // the order in which GetMom fills the array.
    for (const double* m : moments) Values(file, m[3], m[4], m[5]);
    std::fputs("\n", file);
    return 1;
}
