// CBaseExtrudeStack and CImportedBasePiece: the stack of extrudes of a remainder that is no
// single extrusion, as boss extrude descriptions with their own profile sketches.
#include "recognition/automatic/CBaseExtrudeStack.h"

#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/CIfrCflChamferFeature.h"
#include "features/CIfrDraftFeature.h"
#include "features/CIfrExtrudeFeature.h"
#include "features/ChamfilEdgePoint.h"
#include "features/IfrCflFilletFeature.h"
#include "features/CSketch.h"
#include "geometry/FRConstants.h"
#include "platform/engine/AFS.h"
#include "platform/engine/ATOMIC_FORM_FEATURE.h"
#include "platform/engine/IfrFeature.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_FACE.h"

#include <memory>
#include <vector>

namespace {

/// Fills of at least this share of a part's volume make a block that is mostly air.
constexpr double kMostlyAir = 0.5;

/// A boss extrude of the stack. As every feature the host refuses while failed creations are
/// allowed, a refused one leaves the document's error clear and the creation going on: the
/// host lists it, and what it would have made stays imported.
class CStackedBossExtrude : public CIfrBossExtrudeFeature2 {
public:
    using CIfrBossExtrudeFeature2::CIfrBossExtrudeFeature2;
    int CreateInModeller() override {
        if (CIfrBossExtrudeFeature2::CreateInModeller() == 1) return 1;
        KVDocument* document = GetActiveKVDocument();
        if (KVDocument::m_bAllowFailedFeatureCreation == 0 || document == nullptr) return 0;
        document->m_nErrorCode = 0;
        return 1;
    }
};

/// A cut extrude of the stack, made after the drafted boss it trims; refused as the boss is.
class CStackedCutExtrude : public CIfrCutExtrudeFeature2 {
public:
    using CIfrCutExtrudeFeature2::CIfrCutExtrudeFeature2;
    int CreateInModeller() override {
        if (CIfrCutExtrudeFeature2::CreateInModeller() == 1) return 1;
        KVDocument* document = GetActiveKVDocument();
        if (KVDocument::m_bAllowFailedFeatureCreation == 0 || document == nullptr) return 0;
        document->m_nErrorCode = 0;
        return 1;
    }
};

/// The profile sketch of the prism: every cap face whose outward normal is the sweep, on one
/// plane. Null when there is none.
std::unique_ptr<CSketch> ProfileSketch(const MOD_BODY& prism, const FRUnitVector& sweep) {
    MODENT_LIST faces;
    prism.all_faces(faces);
    std::unique_ptr<CSketch> sketch;
    for (int i = 0; i < faces.num_ents(); ++i) {
        MOD_FACE face(faces[i]);
        if (face.isNULL()) continue;
        const double along = face.planar_normal() % sweep;
        if (!(along > 1.0 - FR_RESABS)) continue;
        if (!sketch) sketch = std::make_unique<CSketch>(face);
        else sketch->BuildFromFaceLoops(face, 0);
    }
    return sketch;
}

void AddRay(std::vector<double>& rays, const FRPosition& origin, const FRVector& direction) {
    rays.insert(rays.end(), {origin.x(), origin.y(), origin.z(), direction.x(), direction.y(), direction.z()});
}

/// Where the features select edges of the body: the points on the edges of each chamfer and
/// fillet.
std::vector<double> KeptRays(const CObList& features) {
    std::vector<double> rays;
    for (POSITION position = features.GetHeadPosition(); position != nullptr;) {
        CObject* entry = features.GetNext(position);
        if (auto* chamfer = dynamic_cast<CIfrCflChamferFeature*>(entry)) {
            const AFR_Lin_List points = chamfer->GetChains();
            for (int i = 0; i < points.num_entry(); ++i)
                if (const auto* point = static_cast<const FRPosition*>(points.mloc(i)))
                    AddRay(rays, *point, FRVector(0.0, 0.0, 0.0));
        } else if (auto* fillet = dynamic_cast<IfrCflFilletFeature*>(entry)) {
            AFR_Lin_List points;
            fillet->GetChains(points);
            for (int i = 0; i < points.num_entry(); ++i)
                if (const auto* point = static_cast<const ChamfilEdgePoint*>(points.mloc(i)))
                    AddRay(rays, point->m_Point, FRVector(0.0, 0.0, 0.0));
        }
    }
    return rays;
}

}  // namespace

bool CBaseExtrudeStack::HasDrafts(const CObList& features) {
    // The drafts stage hands its drafts over as interactive features of the draft type.
    for (POSITION position = features.GetHeadPosition(); position != nullptr;) {
        CObject* entry = features.GetNext(position);
        if (dynamic_cast<CIfrDraftFeature*>(entry) != nullptr) return true;
        auto* feature = dynamic_cast<KVFeature*>(entry);
        if (feature != nullptr && feature->GetType() == KVFeatureDraft) return true;
    }
    return false;
}

int CBaseExtrudeStack::Recognize(const MOD_BODY& body, const CObList& features, CObList& baseFeatures) {
    if (body.isNULL()) return 0;
    if (HasDrafts(features)) return 0;
    std::vector<std::unique_ptr<IfrExtrusionFeature>> extrudes;
    std::vector<MOD_BODY> pieces;
    std::vector<int> cuts;
    if (!IfrBuildExtrudeStack(body.data(), KeptRays(features), extrudes, pieces, &cuts).ok() || extrudes.empty() ||
        cuts.size() != extrudes.size())
        return 0;
    std::vector<std::unique_ptr<KVFeature>> made;
    for (std::size_t i = 0; i < extrudes.size(); ++i) {
        const std::unique_ptr<IfrExtrusionFeature>& extrude = extrudes[i];
        const FRUnitVector sweep(extrude->GetSweepDir());
        std::unique_ptr<CSketch> sketch = ProfileSketch(extrude->GetSolid(), sweep);
        if (!sketch) return 0;
        const FRUnitVector direction = normalise(-FRVector(sweep));
        if (cuts[i] != 0)
            made.push_back(std::make_unique<CStackedCutExtrude>(sketch.release(), extrude->GetDepth(), 0.0, direction));
        else
            made.push_back(std::make_unique<CStackedBossExtrude>(sketch.release(), extrude->GetDepth(),
                                                                 extrude->GetDraftAngle(), direction));
    }
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        made.insert(made.begin(), std::make_unique<CImportedBasePiece>(*it));
    for (auto it = made.rbegin(); it != made.rend(); ++it) baseFeatures.AddTail(it->release());
    return 1;
}

int CBaseExtrudeStack::IsStackRatherThanFills(const MOD_BODY& body, FEAT_SET* features) {
    if (body.isNULL() || features == nullptr || features->num_feat() == 0) return 0;
    double filled = 0.0;
    for (int i = 0; i < features->num_feat(); ++i) {
        const AFS* afs = features->get_afs(i);
        const ATOMIC_FORM_FEATURE* feature = afs != nullptr ? afs->get_feature() : nullptr;
        if (feature == nullptr) return 0;
        if (feature->get_volume_type() != VOLUME_DEPRESSION) continue;
        const FEA_TYPE type = feature->get_feature_type();
        // A pocket or a hole is a cut of any part; only what opens at a side may be the
        // absence of material between extrudes.
        if (type != FEA_STEP && type != FEA_CORNER_STEP && type != FEA_SLOT && type != FEA_CORNER_SLOT) return 0;
        const MOD_BODY solid = feature->get_solid();
        if (solid.isNULL()) return 0;
        filled += solid.volume();
    }
    if (!(filled >= kMostlyAir * body.volume())) return 0;
    std::vector<std::unique_ptr<IfrExtrusionFeature>> extrudes;
    std::vector<MOD_BODY> pieces;
    return IfrBuildExtrudeStack(body.data(), {}, extrudes, pieces).ok() && !extrudes.empty() && pieces.empty() ? 1 : 0;
}

CImportedBasePiece::CImportedBasePiece(const MOD_BODY& piece) : m_Piece(piece) {}

int CImportedBasePiece::CreateInModeller() {
    KVDocument* document = GetActiveKVDocument();
    if (document == nullptr || m_Piece.isNULL()) return 0;
    MOD_BODY copy = m_Piece.copy();
    return document->CreateFinalBaseBodyInPlace(copy);
}

int CImportedBasePiece::GetFeatureSolid(MOD_BODY& solid) {
    solid = m_Piece;
    return m_Piece.notNULL() ? 1 : 0;
}
