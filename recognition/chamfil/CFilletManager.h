// CFilletManager: the chamfer and fillet stage of automatic recognition. It has the engine
// recognise, chain and suppress the chamfers and fillets of a copy of the working body, turns
// each chain to rebuild into chamfer, fillet or variable-radius fillet entries of the
// document's common feature list, and later has those entries create themselves in the host.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/AFR_Lin_List.h"
#include "geometry/FRPosition.h"
#include "modeler/AFRList.h"
#include "platform/classlib/CObject.h"
#include "platform/engine/CflChain.h"
#include "platform/engine/CflFeature.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CExtendedChamfilData;
class CflEdgeFeature;
class KVDocument;
struct ChamfilEdgePoint;
class KVFeature;
class MOD_FACE;

/// A new edge point (the caller's) at the middle of the edge feature's sharp edge, flagged short
/// when the edge is shorter than kChamfilShortEdgeLength + FR_RESABS.
KORVAXFUNC_API ChamfilEdgePoint* NewChamfilEdgePoint(const CflEdgeFeature& edge);
/// Makes the entries again, in order, in a scratch part that holds the suppressed body, as the
/// creation pass makes them; rebuilt is the scratch part's volume then. False when no scratch
/// part could be made or the host refused an entry.
KORVAXFUNC_API bool RehearseChamfilEntries(const MOD_BODY& suppressed, const std::vector<KVFeature*>& entries,
                                           double& rebuilt);

/// The counters of one run, in the order of the statistics file.
enum ChamFilCount {
    kChamfersRecognized = 0,
    kFilletsRecognized,
    kConstantFilletsRecognized,
    kVariableFilletsRecognized,
    kChamfersToSuppress,
    kFilletsToSuppress,
    kConstantFilletsToSuppress,
    kVariableFilletsToSuppress,
    kChamfersSuppressed,
    kFilletsSuppressed,
    kConstantFilletsSuppressed,
    kVariableFilletsSuppressed,
    kChamFilChains,
    kDeletedChamFilChains,
    kChamFilCountSize
};

class KORVAXFUNC_API CFilletManager : public CObject {
public:
    explicit CFilletManager(KVDocument* document);
    CFilletManager();
    /// Deletes the per-feature records and releases engine lists still held.
    ~CFilletManager() override;
    CFilletManager(const CFilletManager&) = delete;
    CFilletManager& operator=(const CFilletManager&) = delete;

    /// 1: SetBody keeps a copy of the body it is given, 0: the body itself; 1.
    int SetCopyBodyFlag(int flag);
    int SetStageFlag(int flag);
    /// 0 for a null body; else 1 unless the stored body is null.
    int SetBody(const MOD_BODY& body);
    /// The engine's chamfers and fillets of the working body; 1 when it found any.
    int Recognize();
    /// The engine's chains, and a per-feature record linking each feature to the face of the
    /// parallel feature tree's body; 1.
    int ChainFeatures();
    /// Drops the chains that are not rebuilt, or that could give no feature object, then has the
    /// engine take the others out of the working body and merge them for re-creation; 1.
    int Suppress();
    int GetSuppressedBody(MOD_BODY& body);
    /// Chamfer, fillet and variable-radius fillet entries for the chains, the last chain first.
    /// 0 when there are no chains; 0 too, with every entry of this run taken out of the common
    /// feature list again, when a suppressed chain gave no entry (its volume would be lost). 1.
    int ConstructChamfilObjects();
    /// Leaves the count as it is; 1.
    int GetChamfilCount(int& count);
    /// Releases the engine's features and chains; 1.
    int DeleteEngineLists();
    /// Creates the run of chamfer and fillet entries that ends at the document's saved
    /// creation position, first to last; the result of the last creation, 1 when nothing was
    /// created.
    int CreateInModeller();
    /// Back to the state before a run; 1.
    int ReInitFilletManager();

    /// The counters of the last run, in ChamFilCount order; 1.
    int GetCounts(int (&counts)[kChamFilCountSize]) const;

    // ---- checking that the entries can be made again (CFilletManagerRehearsal.cpp) ------------

    /// Creates the entries of the last ConstructChamfilObjects, in creation order, in a scratch
    /// part holding the suppressed body, and compares the result with volume (the body before
    /// suppression). Appends to failed the entries that the host refused, or all of them when
    /// the volume does not come back (1e-7 relative). Given the original body (the body before
    /// suppression), a variable fillet whose one control radius does not give the volume back
    /// has that radius searched for, and keeps the radius found when the rebuilt part has the
    /// original's faces. 1 when the check ran, 0 when no scratch part could be made (failed
    /// then stays empty).
    int RehearseCreation(const MOD_BODY& suppressed, double volume, std::vector<KVFeature*>& failed,
                         const MOD_BODY& original = MOD_BODY());
    /// Leaves in the body, at the next Suppress, every chain one of whose blend faces holds a
    /// point of the given entries' chains; 1.
    int ExcludeChainsOf(const std::vector<KVFeature*>& entries);
    /// The entries the last ConstructChamfilObjects appended, in list order.
    std::vector<KVFeature*> GetConstructedEntries() const;

    // ---- reading a chain's data -------------------------------------------------------------

    /// The points (FRPosition*), distance, angle, support point, edge, record faces and chamfer
    /// type of a chamfer chain. 0 without leaf chains, or when a chamfer's two angles add up
    /// to 0 (what was collected up to then stays), else 1.
    int CollectChamferData(const AFRList<CflLeafChain*>& leafChains, AFR_Lin_List& points, double& distance,
                           double& angle, FRPosition& position, IEdge*& edge, MODENT_LIST& faces,
                           int& chamferType) const;
    /// The chamfer type of an unequal-angle chamfer: 0 for a 45 degree chamfer on a square
    /// edge, else 1 when the host says the support face nearer the position is the edge's
    /// flipped side. Without an edge or a face the type stays.
    static void ResolveChamferType(IEdge* edge, const MOD_FACE& face1, const MOD_FACE& face2,
                                   const FRPosition& position, int& chamferType, double angle);
    /// The points (ChamfilEdgePoint*), radius and faces of the leaf chains of one pick value.
    /// 0 without leaf chains.
    int CollectFilletSideData(const AFRList<CflLeafChain*>& leafChains, unsigned char pick, AFR_Lin_List& points,
                              double& radius, MODENT_LIST& faces) const;
    /// The same for every leaf chain, with (when asked) one point list per leaf chain; 1.
    int CollectFilletLeafData(const AFRList<CflLeafChain*>& leafChains, AFR_Lin_List& points, double& radius,
                              MODENT_LIST& faces, AFR_Lin_List* perLeafLists) const;
    /// One CVRFilletEdgeData per suppressed edge fillet, the faces, and the mixed-radius flag
    /// (set by a constant-radius or a vertex member); 1.
    int CollectVariableRadiusData(const AFRList<CflLeafChain*>& leafChains, AFR_Lin_List& records,
                                  MODENT_LIST& faces, int& mixedRadius) const;

    /// The record made for the feature in the current run, or null (none, or one from a run the
    /// manager has been re-initialised since).
    CExtendedChamfilData* FindRecord(CflFeature* feature) const;
    /// The test of a variable fillet's radius samples (entries 0, 2 and 4): false when two are
    /// closer than 1e-6, or the radius rises then falls, or falls then rises.
    static bool IsRadiusProfileAccepted(const double* samples);

    const AFRList<CflChain*>& GetChains() const { return m_Chains; }
    const AFRList<CflFeature*>& GetRecognizedFeatures() const { return m_Features; }

private:
    void RemoveUnsupportedChains();
    void RemoveChainsWithoutFeatures();
    void RemoveSingleFaceFilletsOnCurvedNeighbours();
    /// Takes the chain out of the chain list; it is released with the others.
    void DropChain(int index);
    /// The chain's engine features become feature objects; false when a suppressed chain gave
    /// none.
    bool ConstructChainObjects(CflChain* chain);
    void AppendRecordFace(CflFeature* feature, MODENT_LIST& faces) const;
    void CountFeatures(const AFRList<CflFeature*>& features, int offset, bool suppressedOnly);
    void DeleteRecords();
    void RemoveExcludedChains();
    /// A point inside each blend face of the chain.
    std::vector<FRPosition> BlendPoints(CflChain* chain) const;

    int m_bCopyBody = 1;
    int m_bStageFlag = 0;
    MOD_BODY m_WorkingBody;
    AFRList<CflFeature*> m_Features;
    AFRList<CflChain*> m_Chains;
    /// Chains taken out of the chain list before suppression; released with the others.
    AFRList<CflChain*> m_DroppedChains;
    KVDocument* m_pDocument = nullptr;
    /// The records by the key that the engine feature's "Korvax" attribute holds. Keys are
    /// never reused, so a feature's attribute finds nothing once its record is gone.
    std::map<std::int64_t, std::unique_ptr<CExtendedChamfilData>> m_Records;
    int m_Counts[kChamFilCountSize] = {};
    /// The entries of the last construction with the blend points of the chain each came from.
    std::vector<std::pair<KVFeature*, std::vector<FRPosition>>> m_Constructed;
    /// A point inside the blend face of each feature of the chains to suppress, kept from
    /// before the suppression took the faces away.
    std::map<CflFeature*, FRPosition> m_BlendPoints;
    /// Points of blend faces whose chains stay in the body.
    std::vector<FRPosition> m_Excluded;
};
