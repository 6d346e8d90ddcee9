// The expansion of an interactive selection to whole chamfer or fillet chains: the engine
// recognises and chains the chamfers and fillets of a copy of the selected faces' body, and
// every chain of the asked kind that holds a selected face gives all its faces.
#include "recognition/automatic/CInteractiveRecogMgr.h"

#include "modeler/PartLinks.h"
#include "platform/engine/CflChain.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_FACE.h"
#include "recognition/chamfil/CFilletManager.h"

#include <utility>
#include <vector>

namespace {

int ExpandToChains(const MODENT_LIST& seeds, MODENT_LIST& result, int chainType) {
    if (seeds.num_ents() == 0) return 0;
    const MOD_FACE first(seeds[0]);
    const MOD_BODY body = first.isNULL() ? MOD_BODY() : first.body();
    if (body.isNULL()) return 0;
    // The engine marks what it recognises: it works on a copy whose faces link back to ours.
    // Those links take the place of the ones our faces and edges carry to the part's, which
    // are given back once the copy is made.
    std::vector<std::pair<MOD_FACE, MOD_FACE>> faceLinks;
    std::vector<std::pair<MOD_EDGE, MOD_EDGE>> edgeLinks;
    MODENT_LIST ownFaces;
    body.all_faces(ownFaces);
    for (int i = 0; i < ownFaces.num_ents(); ++i) {
        const MOD_FACE face(ownFaces[i]);
        const MOD_FACE source = GetPartLinkFace(face);
        if (source.notNULL()) faceLinks.emplace_back(face, source);
    }
    MODENT_LIST ownEdges;
    body.all_edges(ownEdges);
    for (int i = 0; i < ownEdges.num_ents(); ++i) {
        const MOD_EDGE edge(static_cast<IUnknown*>(ownEdges[i]));
        const MOD_EDGE source = GetPartLinkEdge(edge);
        if (source.notNULL()) edgeLinks.emplace_back(edge, source);
    }
    const MOD_BODY copy = CopyBodyWithPartLinks(body);
    for (const auto& [face, source] : faceLinks) AttachPartLink(face, source);
    for (const auto& [edge, source] : edgeLinks) AttachPartLink(edge, source);
    CFilletManager chamfils;
    chamfils.SetCopyBodyFlag(0);
    if (chamfils.SetBody(copy) == 0 || chamfils.Recognize() == 0) return 0;
    chamfils.ChainFeatures();
    int expanded = 0;
    const AFRList<CflChain*>& chains = chamfils.GetChains();
    for (int c = 0; c < chains.num_entry(); ++c) {
        CflChain* chain = chains[c];
        if (chain == nullptr || chain->GetFeatureType() != chainType) continue;
        const AFRList<IFace*> faces = chain->GetFeatureFaces();
        MODENT_LIST own;
        bool holdsSeed = false;
        for (int i = 0; i < faces.num_entry(); ++i) {
            const MOD_FACE source = GetPartLinkFace(MOD_FACE(faces[i]));
            if (source.isNULL()) continue;
            own.add(source);
            if (seeds.find(source) != 0) holdsSeed = true;
        }
        if (!holdsSeed) continue;
        for (int i = 0; i < own.num_ents(); ++i)
            if (result.find(MOD_FACE(own[i])) == 0) result.add(MOD_FACE(own[i]));
        expanded = 1;
    }
    chamfils.DeleteEngineLists();
    return expanded;
}

}  // namespace

int ExpandFilletSelection(const MODENT_LIST& seeds, MODENT_LIST& result) {
    return ExpandToChains(seeds, result, CFL_CHAIN_FILLET);
}

int ExpandChamferSelection(const MODENT_LIST& seeds, MODENT_LIST& result) {
    return ExpandToChains(seeds, result, CFL_CHAIN_CHAMFER);
}
