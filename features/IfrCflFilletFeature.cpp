// IfrCflFilletFeature: the fillet description and its creation in the host.
#include "features/IfrCflFilletFeature.h"
#include "features/BrokenFeature.h"

#include "core/CKVFeatureControls.h"
#include "core/KVAPP.h"
#include "document/KVDocument.h"
#include "features/ChamfilEdgePicking.h"
#include "features/ChamfilEdgePoint.h"
#include "geometry/FRConstants.h"
#include "platform/host/IModelDoc.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"

#include <algorithm>
#include <map>

// Remakes a recognised fillet in the host: each edge is picked again at its stored point, then one
// fillet call covers the whole selection. The main list owns the points and the chain lists refer
// to the same ones, so cloning, merging and deleting must treat both together. Per-edge radii run
// parallel to the main list. When the joint fillet comes out with an error, CreateInModeller can
// fall back on one fillet per chain or, in local edit recognition, one per edge; the failed
// feature is deleted before either makes new ones.
IfrCflFilletFeature::IfrCflFilletFeature(const AFR_Lin_List& edgePoints, double radius, unsigned char propagate,
                                         const AFR_Lin_List* chainLists)
    : m_dRadius(radius), m_bPropagate(propagate), m_EdgePoints(edgePoints) {
    if (chainLists != nullptr) m_ChainEdgePoints = *chainLists;
    m_bInteractivePass = 1;
}

IfrCflFilletFeature::IfrCflFilletFeature(const AFR_Lin_List& edgePoints, MODENT_LIST&, double radius,
                                         unsigned char propagate, KVDocument*, const AFR_Lin_List* chainLists)
    : IfrCflFilletFeature(edgePoints, radius, propagate, chainLists) {}

// The first radius also becomes the single radius, which stands in for a point without an entry of
// its own. Only as many radii as there are points are compared: two points with radii 1, 1, 3 do
// not count as multi-radius.
IfrCflFilletFeature::IfrCflFilletFeature(const AFR_Lin_List& edgePoints, const std::vector<double>& radii,
                                         unsigned char propagate)
    : m_bPropagate(propagate), m_EdgePoints(edgePoints), m_Radii(radii) {
    m_dRadius = radii.empty() ? 0.0 : radii.front();
    const int count = std::min(edgePoints.num_entry(), static_cast<int>(radii.size()));
    m_bMultiRadius = RadiiDiffer(count, radii.data());
    m_bInteractivePass = 1;
}

IfrCflFilletFeature::~IfrCflFilletFeature() { DeletePoints(); }

void IfrCflFilletFeature::DeletePoints() {
    // The chain lists hold the same points as the main list: only the lists themselves go.
    for (int i = 0; i < m_ChainEdgePoints.num_entry(); ++i) delete static_cast<AFR_Lin_List*>(m_ChainEdgePoints[i]);
    m_ChainEdgePoints.clear();
    for (int i = 0; i < m_EdgePoints.num_entry(); ++i) delete static_cast<ChamfilEdgePoint*>(m_EdgePoints[i]);
    m_EdgePoints.clear();
}

int IfrCflFilletFeature::RadiiDiffer(int count, const double* radii) {
    if (count <= 1 || radii == nullptr) return 0;
    // Each radius is held against the first, not its neighbour, so a slow drift is noticed too:
    // steps of 0.8 FR_RESABS pass once, but the third value lies 1.6 FR_RESABS from the first and
    // gives 1.
    for (int i = 1; i < count; ++i)
        if (radii[i] > radii[0] + FR_RESABS || radii[i] < radii[0] - FR_RESABS) return 1;
    return 0;
}

int IfrCflFilletFeature::GetChains(AFR_Lin_List& edgePoints) const {
    for (int i = 0; i < m_EdgePoints.num_entry(); ++i) edgePoints.push(m_EdgePoints[i]);
    return 1;
}

int IfrCflFilletFeature::Clone(CIfrFeature*& clone) {
    // Maps each original point to its copy, so that the cloned chains refer to the clone's own
    // points. Chains that kept the original pointers would dangle once the source fillet is
    // deleted.
    std::map<void*, void*> copies;
    AFR_Lin_List points;
    for (int i = 0; i < m_EdgePoints.num_entry(); ++i) {
        auto* copy = new ChamfilEdgePoint(*static_cast<ChamfilEdgePoint*>(m_EdgePoints[i]));
        copies[m_EdgePoints[i]] = copy;
        points.push(copy);
    }
    AFR_Lin_List chains;
    for (int i = 0; i < m_ChainEdgePoints.num_entry(); ++i) {
        const auto* chain = static_cast<AFR_Lin_List*>(m_ChainEdgePoints[i]);
        auto* copy = new AFR_Lin_List;
        for (int j = 0; j < chain->num_entry(); ++j) {
            const auto found = copies.find((*chain)[j]);
            // A chain point that is not in the main list has no copy and is dropped rather than
            // shared with the source.
            if (found != copies.end()) copy->push(found->second);
        }
        chains.push(copy);
    }
    auto* fillet = new IfrCflFilletFeature(points, m_dRadius, m_bPropagate, &chains);
    // The constructor used above takes a single radius only, so the multi-radius state has to be
    // carried over separately.
    fillet->m_bMultiRadius = m_bMultiRadius;
    fillet->m_Radii = m_Radii;
    clone = fillet;
    return 1;
}

int IfrCflFilletFeature::CreateInModeller() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    if (document == nullptr) return 0;
    IModelDoc* model = document->GetModelDoc();
    if (model == nullptr) return 0;
    CKVKorvathModelDocOperationControls* controls = CKVFeatureControls::GetInstance()->GetOperationControls();
    const int editing = controls->IsDoingEditFeature();
    if (editing == 1) document->ClearSelection2();

    const int n = m_EdgePoints.num_entry();
    const bool multi = m_bMultiRadius == 1;
    // Set up before the host is asked for anything; its Finish after the fillet call supplies the
    // result returned.
    CFeatureCountCheck check(document);
    std::vector<double> radii(static_cast<size_t>(n), m_dRadius);
    int picked = 0;
    int k = 0;
    int j = 0;
    int count = n;
    int first = 1;
    document->m_bChamFilPickTolerance = 1;
    for (int i = 0; i < n; ++i) {
        const auto* point = static_cast<ChamfilEdgePoint*>(m_EdgePoints[i]);
        const int ok = PickFilletEdge(*document, point->m_Point, point->m_bShortEdge, first);
        if (ok == 1) ++picked;
        if (multi) {
            if (ok == 1) {
                // k counts points and j counts picked edges, which keeps the radii packed in the
                // order of the selection. With radii 1, 2, 3 and no edge at the second point, the
                // array starts 1, 3 and count drops to 2.
                radii[static_cast<size_t>(j++)] = k < static_cast<int>(m_Radii.size()) ? m_Radii[static_cast<size_t>(k)]
                                                                                       : m_dRadius;
            } else {
                --count;
            }
            ++k;
            // Leaving first as it is means that, while nothing has been picked yet, the next point
            // still starts a new selection.
            if (ok != 1) continue;
        }
        first = 0;
    }
    // Reset ahead of the returns below, so that the pick setting does not outlast this loop.
    document->m_bChamFilPickTolerance = 0;
    if (picked == 0) return 0;

    LONG made = 0;
    // With several radii the third argument is 0 instead of 1, and count limits the host to the
    // packed front part of the array.
    const HRESULT status =
        model->FeatureFillet(multi ? radii[0] : m_dRadius, static_cast<SHORT>(m_bPropagate), multi ? 0 : 1, 0, 0, 0,
                             count, radii.data(), 0, 0, 0, 0, nullptr, &made);
    if (status != S_OK || made == 0) return 0;
    // The host can report success and still leave a feature that carries an error code, so the
    // status alone does not settle it. The split by chains uses one radius throughout and is
    // therefore kept from multi-radius fillets.
    if (KVDocument::m_bAllowFailedFeatureCreation == 1 && !multi && editing != 1 && LastFeatureFailed(*document) &&
        m_ChainEdgePoints.num_entry() > 0) {
        // The fillet of every chain at once could not be made: each chain on its own may be.
        TakeBackLastFeature(*document);
        RecreatePerChain();
    }
    // In an edit outside local edit recognition every point must have found its edge: two picks
    // for three points give 0, even though the host made a fillet.
    if (editing == 1 && controls->IsLocalEditRecognition() == 0 && picked < n) return 0;
    document->SetCurrentFeatureName();
    // The count is checked before the split into edges, which can replace the one feature by
    // several.
    const int counted = check.Finish(true);
    if (controls->IsLocalEditRecognition() == 1 && n > 1) RecreatePerEdge();
    return counted;
}

// Attach takes over the reference without adding one, so the wrapper releases it on return. No
// last feature, or an error code that cannot be read, counts as not failed.
bool IfrCflFilletFeature::LastFeatureFailed(KVDocument& document) {
    IFeature* raw = nullptr;
    document.GetLastFeature(raw);
    CComPtr<IFeature> last;
    last.Attach(raw);
    LONG error = 0;
    return last && SUCCEEDED(last->GetErrorCode(&error)) && error != 0;
}

// Deletes whatever feature is last in the host, so it may be called only directly after a creation
// that left a feature to remove.
void IfrCflFilletFeature::TakeBackLastFeature(KVDocument& document) {
    IFeature* raw = nullptr;
    document.GetLastFeature(raw);
    CComPtr<IFeature> last;
    last.Attach(raw);
    if (last) DeleteBrokenFeature(document.GetModelDoc(), last);
}

// Expects the joint fillet to be gone already. Every chain gets m_dRadius on all its edges, and
// empty chains are passed over.
int IfrCflFilletFeature::RecreatePerChain() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    if (model == nullptr) return 0;
    const auto pickChain = [&](const AFR_Lin_List& chain) {
        int first = 1;
        for (int i = 0; i < chain.num_entry(); ++i) {
            const auto* point = static_cast<ChamfilEdgePoint*>(chain[i]);
            // first stays 1 until a pick succeeds, so the first edge actually found starts the
            // selection.
            if (PickFilletEdge(*document, point->m_Point, point->m_bShortEdge, first) == 1) first = 0;
        }
    };
    for (int c = 0; c < m_ChainEdgePoints.num_entry(); ++c) {
        const auto* chain = static_cast<const AFR_Lin_List*>(m_ChainEdgePoints[c]);
        const int m = chain != nullptr ? chain->num_entry() : 0;
        if (m == 0) continue;
        std::vector<double> radii(static_cast<size_t>(m), m_dRadius);
        // Edges left over from the previous chain would otherwise join this one's fillet.
        document->ClearSelection2();
        pickChain(*chain);
        LONG made = -1;
        HRESULT status = model->FeatureFillet(m_dRadius, static_cast<SHORT>(m_bPropagate), 1, 0, 0, 0, m, radii.data(), 0,
                                              0, 0, 0, nullptr, &made);
        // The second attempt makes sense only where propagation was off; with it on, the same call
        // would be repeated.
        if (m_bPropagate == 0 && LastFeatureFailed(*document)) {
            // Carried along tangent edges the chain may still close where it would not alone.
            TakeBackLastFeature(*document);
            document->ClearSelection2();
            pickChain(*chain);
            made = -1;
            // The value -1 is COM's form of true, passed here as the propagation argument in place
            // of m_bPropagate.
            status = model->FeatureFillet(m_dRadius, static_cast<SHORT>(-1), 1, 0, 0, 0, m, radii.data(), 0, 0, 0, 0,
                                          nullptr, &made);
        }
        // Fillets made for earlier chains stay in the host when a later chain is refused.
        if (status != S_OK) return 0;
    }
    return 1;
}

int IfrCflFilletFeature::RecreatePerEdge() {
    KVDocument* document = g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr;
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    if (model == nullptr) return 0;
    // Only a fillet that the host could not make whole is taken back and made edge by edge.
    if (!LastFeatureFailed(*document)) return 1;
    TakeBackLastFeature(*document);
    document->m_bChamFilPickTolerance = 1;
    for (int i = 0; i < m_EdgePoints.num_entry(); ++i) {
        const auto* point = static_cast<ChamfilEdgePoint*>(m_EdgePoints[i]);
        document->ClearSelection2();
        // A point that finds no edge costs only its own fillet; the remaining edges are still
        // made.
        if (PickFilletEdge(*document, point->m_Point, point->m_bShortEdge, 1) != 1) continue;
        document->m_bChamFilPickTolerance = 0;
        // The radius goes by the point's own index, so a skipped point does not shift the radii of
        // those after it.
        double radius = i < static_cast<int>(m_Radii.size()) ? m_Radii[static_cast<size_t>(i)] : m_dRadius;
        LONG made = 0;
        model->FeatureFillet(radius, static_cast<SHORT>(m_bPropagate), 1, 0, 0, 0, 1, &radius, 0, 0, 0, 0, nullptr,
                             &made);
        document->SetCurrentFeatureName();
    }
    document->m_bChamFilPickTolerance = 0;
    return 1;
}

int IfrCflFilletFeature::TakeChainsFrom(IfrCflFilletFeature& other) {
    // Merging a fillet with itself would append to the list being walked and then clear its own
    // points.
    if (&other == this) return 0;
    if (!m_Radii.empty()) {
        // Keeps one radius per point: radii 1, 2 joined by a two-point fillet of single radius 3
        // become 1, 2, 3, 3.
        for (int i = 0; i < other.m_EdgePoints.num_entry(); ++i)
            m_Radii.push_back(i < static_cast<int>(other.m_Radii.size()) ? other.m_Radii[static_cast<size_t>(i)]
                                                                         : other.m_dRadius);
    }
    // A fillet kept without chain lists holds its points as one chain; the combined fillet
    // must keep the chains of both apart.
    if (m_ChainEdgePoints.num_entry() == 0 && m_EdgePoints.num_entry() > 0) m_ChainEdgePoints.push(new AFR_Lin_List(m_EdgePoints));
    if (other.m_ChainEdgePoints.num_entry() == 0 && other.m_EdgePoints.num_entry() > 0)
        other.m_ChainEdgePoints.push(new AFR_Lin_List(other.m_EdgePoints));
    // Appended only after the chain lists exist; earlier, the list built from m_EdgePoints would
    // have held the other fillet's points as well.
    for (int i = 0; i < other.m_EdgePoints.num_entry(); ++i) m_EdgePoints.push(other.m_EdgePoints[i]);
    for (int i = 0; i < other.m_ChainEdgePoints.num_entry(); ++i) m_ChainEdgePoints.push(other.m_ChainEdgePoints[i]);
    // clear drops the pointers without deleting the points, which completes the handover;
    // otherwise both destructors would delete the same points and lists.
    other.m_EdgePoints.clear();
    other.m_ChainEdgePoints.clear();
    other.m_Radii.clear();
    m_bCombined = 1;
    return 1;
}
