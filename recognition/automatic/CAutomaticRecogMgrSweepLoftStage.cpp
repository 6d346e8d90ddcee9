// CAutomaticRecogMgr: the base sweep or loft of the remaining body. When the body left for the
// base feature is no extrusion or revolution, the document's loft and sweep managers are asked
// for a loft or a boss sweep between two of its planar faces that makes the whole body.
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include "document/KVDocument.h"
#include "features/CIfrSweepFeat.h"
#include "platform/engine/QLMLoft.h"
#include "platform/engine/QLMSweep.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/families/CLoftManager.h"
#include "recognition/families/CSweepManager.h"

#include <cmath>
#include <vector>

namespace {

// A body of more faces is no single sweep or loft between two planar ends worth the pairwise
// engine calls.
constexpr int kLargestBodyFaceCount = 12;
constexpr double kWholeBodyTolerance = 1e-6;

bool IsWholeBody(const MOD_BODY& solid, double bodyVolume) {
    if (solid.isNULL() || bodyVolume <= 0.0) return false;
    return std::fabs(solid.volume() - bodyVolume) <= kWholeBodyTolerance * bodyVolume;
}

MODENT_LIST PairOf(const MOD_FACE& a, const MOD_FACE& b) {
    MODENT_LIST pair;
    pair.push(a);
    pair.push(b);
    return pair;
}

}  // namespace

int CAutomaticRecogMgr::RecognizeBaseSweepOrLoft(const MOD_BODY& body, CObList& results) {
    if (m_pDocument == nullptr || body.isNULL() || KVDocument::m_bRecognizeAutomaticFeatures == 0) return 0;
    CLoftManager* lofts = m_pDocument->GetLoftManager();
    CSweepManager* sweeps = m_pDocument->GetSweepManager();
    if (lofts == nullptr || sweeps == nullptr) return 0;
    MODENT_LIST all;
    body.all_faces(all);
    if (all.num_ents() > kLargestBodyFaceCount) return 0;
    std::vector<MOD_FACE> planar;
    for (int i = 0; i < all.num_ents(); ++i) {
        const MOD_FACE face(static_cast<IUnknown*>(all[i]));
        if (face.notNULL() && face.analytic_type() == 0) planar.push_back(face);
    }
    const double volume = body.volume();
    for (std::size_t i = 0; i < planar.size(); ++i) {
        for (std::size_t j = i + 1; j < planar.size(); ++j) {
            const MODENT_LIST ends = PairOf(planar[i], planar[j]);
            if (sweeps->RecognizeFromEndFaces(ends) == 1) {
                unsigned char path3D = 0;
                if (IsWholeBody(sweeps->GetKeptSweep()->GetFeatureSolid(), volume)) {
                    sweeps->ClassifyPath(sweeps->GetKeptSweep(), path3D);
                    CObject* sweep = nullptr;
                    if ((path3D == 0 || sweeps->AreAllPathElementsLines() == 1) &&
                        sweeps->CreateSweepFeature(sweep, ends, path3D) == 1) {
                        static_cast<CIfrSweepFeat*>(static_cast<KVFeature*>(sweep))->m_iSweepKind = 1;
                        results.AddTail(sweep);
                        return 1;
                    }
                }
                sweeps->ReleaseSweep();
            }
            if (lofts->RecognizeFromEndFaces(ends) == 1) {
                if (lofts->GetKeptLoft() != nullptr && IsWholeBody(lofts->GetKeptLoft()->GetFeatureSolid(), volume)) {
                    CObject* loft = nullptr;
                    if (lofts->CreateLoftFeature(loft, ends) == 1) {
                        results.AddTail(loft);
                        return 1;
                    }
                }
                lofts->ReleaseLoft();
            }
        }
    }
    return 0;
}
