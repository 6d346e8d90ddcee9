// FGHoleManager: the engine's generic hole manager for one body. It recognises the holes of the
// body as chains of coaxial members (FFeatureCoaxChain), groups chains whose volumes run into
// each other into networks, and suppresses chosen chains from a copy of the body.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FFeatureChain.h"
#include "platform/engine/FRHoleControls.h"
#include "platform/host/IBody.h"
#include "platform/host/IFace.h"
#include "platform/modeler/MOD_BODY.h"

#include <memory>
#include <vector>

class FRHoleFeature;
class FRHoleLayer;

/// What the generic hole manager looks for; a null options record means these defaults.
struct AFR_API FGHoleOptions {
    FRHoleRecognizerControls recognizer;
    FRHoleChainerControls chainer;
};

class AFR_API FGHoleManager {
public:
    explicit FGHoleManager(const MOD_BODY& body);
    ~FGHoleManager();
    FGHoleManager(const FGHoleManager&) = delete;
    FGHoleManager& operator=(const FGHoleManager&) = delete;

    /// Recognises the hole chains of the body (again: earlier chains and networks are
    /// dropped); 1, or 0 for a body that is not one solid.
    int RecognizeGenericHoles(const FGHoleOptions* options);
    /// Groups the chains into networks of chains whose faces meet; 1, or 0 before recognition.
    int RecognizeInteractionsAmongHoleChains(const FGHoleOptions* options);
    /// The recognised chains: an AFRList<FFeatureCoaxChain*> the manager owns.
    void* GetListOfRecognizedHoles() { return &m_chains; }
    int GetNumberOfNetworks() const { return static_cast<int>(m_networks.size()); }
    /// The ids of the chains of network (from 1), appended to ids as cells the manager owns; 1,
    /// or 0 for a network that is none.
    int GetChainIdsInNetwork(int network, AFRList<int*>& ids);
    /// Fills the holes of the accepted chains in a copy of the body (the rejected ones stay);
    /// with flag 1, the ids of accepted chains that could not be filled go to reported. 1, or
    /// 0 when nothing could be filled.
    int SuppressHoleChains(const AFRList<int*>& accepted, const AFRList<int*>& rejected, int flag,
                           AFRList<int*>& reported);
    /// The copy of the body the last suppression filled (not counted); null before one.
    IBody* GetHoleSuppressedBody() const { return m_suppressed.data(); }

    /// The chain with the id among chains; null when there is none.
    static FFeatureCoaxChain* FindChain(const AFRList<FFeatureCoaxChain*>& chains, int id);

private:
    void Clear();

    MOD_BODY m_body;
    MOD_BODY m_suppressed;
    AFRList<FRHoleFeature*> m_features;
    AFRList<FRHoleLayer*> m_layers;
    AFRList<FRHoleChain*> m_holeChains;
    AFRList<FFeatureCoaxChain*> m_chains;
    std::vector<std::unique_ptr<int>> m_ids;
    std::vector<std::vector<int>> m_networks;
};

/// A generic hole manager for the body; null for a null body.
AFR_API FGHoleManager* afr_gh_initialize_manager(IBody* body);
/// Frees the manager (null is no fault) and sets it null; 1.
AFR_API int afr_gh_uninitialize_manager(FGHoleManager*& manager);
/// The faces of member member (from 1) of the chain whose id is chain - 1 among chains, appended
/// to faces; their number (0 when there is no such chain or member).
AFR_API int afr_gh_get_holefaces(const AFRList<FFeatureCoaxChain*>& chains, int chain, int member,
                                 AFRList<IFace*>& faces);
