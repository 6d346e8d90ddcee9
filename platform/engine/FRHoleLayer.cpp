// FRHoleLayer: the faces of a layer's chains.
#include "platform/engine/FRHoleLayer.h"

#include "platform/engine/FRHoleChain.h"
#include "platform/engine/detail/HoleModel.h"

// The layer keeps only pointers; its destructor leaves the chains alone.
FRHoleLayer::FRHoleLayer(const AFRList<FRHoleChain*>& chains) : m_chains(chains) {
    enginestandin::detail::LiveHoleObjects().insert(this);
}

FRHoleLayer::~FRHoleLayer() { enginestandin::detail::LiveHoleObjects().erase(this); }

// A chain may have been deleted before its layer, so each pointer is looked up among the live
// objects before it is used; a deleted one adds nothing.
int FRHoleLayer::GetFeatureFaces(AFRList<IFace*>& faces, int flag) const {
    int added = 0;
    for (int i = 0; i < m_chains.num_entry(); ++i)
        if (enginestandin::detail::LiveHoleObjects().count(m_chains[i]) != 0) added += m_chains[i]->GetFeatureFaces(faces, flag);
    return added;
}
