// CGenHolesManager: generic holes, holes of any turned shape that the engine's generic hole
// manager finds as chains of coaxial members and groups into networks of chains that run into
// each other. Each chain is rebuilt as a revolved tool body; a network (or, failing that, each
// of its chains) is accepted only when taking it out of the working body is exact. Accepted
// chains become cut-revolve features for the document's list, and the engine fills them in a
// copy of the body.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/AFR_Lin_List.h"
#include "modeler/AFRList.h"
#include "platform/classlib/CObList.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

class CGenHolesChainFeature;
class FFeatureCoaxChain;
class FGHoleManager;
class KVDocument;
struct IFace;


class KORVAXFUNC_API CGenHolesManager {
public:
    explicit CGenHolesManager(KVDocument* document);
    /// Empties the lists, deletes the features not handed to the document and frees the engine
    /// manager.
    virtual ~CGenHolesManager();
    CGenHolesManager(const CGenHolesManager&) = delete;
    CGenHolesManager& operator=(const CGenHolesManager&) = delete;

    /// Frees the engine manager and empties every list, count and body (features not handed to
    /// the document are deleted); 1.
    int ReInitGenHolesManager();
    int SetCopyBodyFlag(int flag);
    /// Takes the working body (a copy of it with the copy-body flag); 0 for a null body.
    int SetBody(const MOD_BODY& body);
    /// The engine's chains and networks of the working body; 0 when the engine manager
    /// cannot be made.
    int Recognize();
    /// Every network's chains turned into features when their removal is exact, then the
    /// accepted chains suppressed; 1.
    int ConstructGHFUsingNetworkNSuppress();
    /// One chain's faces, tool body and feature (null for a chain whose last member adds no
    /// feature); 1 when the tool body was built.
    int GetFeatBodyNFaces(FFeatureCoaxChain* chain, CGenHolesChainFeature*& feature, MOD_BODY& toolBody,
                          MODENT_LIST& faces);
    /// Whether deleting the faces from the working body and subtracting every tool body gives
    /// the working body back.
    int ConfirmNetwork(MODENT_LIST& toolBodies, MODENT_LIST& faces);
    /// The features and faces of the network's chains that pass on their own; those that fail
    /// are rejected. 1.
    int ConfirmIndividualChainsInANetwork(int network, AFR_Lin_List& features, MODENT_LIST& faces);
    /// ConfirmNetwork for one chain.
    int isFeatureMappable(MOD_BODY toolBody, MODENT_LIST& faces);
    /// A copy of body with the faces deleted, into out; 1 when the host deleted them.
    int DeleteFacesInBody(MOD_BODY& body, MODENT_LIST& faces, MOD_BODY& out, int& unused);
    /// Deletes the faces from body through the host (option as the host knows it); 1 when the
    /// body is valid afterwards.
    int DoDelFaas(MOD_BODY& body, MODENT_LIST& faces, int option);
    /// The engine fills the accepted chains; features of chains it could not fill are dropped. 1.
    int Suppress();
    /// Removes (without deleting) the first feature of the chain id; 1 when there was one.
    int RemoveFeatureFromFeatureChainID(int id);
    int GetSuppressedBody(MOD_BODY& body);
    /// Hands the features to the document's common feature list; 1.
    int ConstructWrapFeatureObjects();
    /// The number of features; also returned.
    int GetGenHoleChainCount(int& count);
    /// Creates the document's generic hole-chain entries in the host, from the tail of its
    /// list; 0 when a creation failed and the walk stopped there.
    int CreateInModeller();

    int GetRejectedChainCount() const { return m_RejectedChainIds.num_entry(); }
    int GetAcceptedChainCount() const { return m_AcceptedChainIds.num_entry(); }

private:
    int BuildChainToolBody(AFRList<IFace*>& faces, MOD_BODY& toolBody, MOD_FACE& profileFace, MOD_BODY& profileSheet,
                           FRUnitVector& axis, double& angle, FRPosition& axisPoint);
    int IsRemovalExact(const MODENT_LIST& toolBodies, MODENT_LIST& faces);
    void DropFeatures();

    KVDocument* m_pDocument;
    FGHoleManager* m_pEngineManager = nullptr;
    int m_bCopyBody = 1;
    MOD_BODY m_WorkingBody;
    MOD_BODY m_SuppressedBody;
    int m_nReportedChains = 0;
    int m_nRecognisedChains = 0;
    CObList m_Features;  ///< CGenHolesChainFeature*, in acceptance order
    AFRList<FFeatureCoaxChain*> m_RecognisedChains;
    AFRList<int*> m_RejectedChainIds;
    AFRList<int*> m_AcceptedChainIds;
    AFRList<int*> m_ReportedChainIds;
    int m_nFeatures = 0;
    bool m_bFeaturesHandedOver = false;  ///< the document's list owns the features
};
