// The older basic-feature path of the basic stage: one feature object per atomic form feature,
// a tree of them after the engine's parent lists, the marks of what can be created, what is
// kept and what is dropped, and the volumes put back into the intermediate body.
#pragma once

#include "core/KorvaxFuncExport.h"

class AFS;
class CAutomaticRecogMgr;
class FEAT_SET;
class KVDocument;
class MOD_BODY;

/// 1 when the system can create the atomic form feature as a host feature: a break chain ending
/// in an apex cone is revolved, anything else must be extrudable. 0 for a null feature.
KORVAXFUNC_API int IsAFSMappable(AFS* afs);

/// Gives the faces of the atomic feature's own solid the part links of the body faces they lie
/// on, created faces first, then shared faces; 0 for a null feature or record.
KORVAXFUNC_API int TransferAtomicFeaturePartLinks(CAutomaticRecogMgr* manager, AFS* afs);

/// Runs the older path on the set (which the manager then owns as its pass's set) with the
/// stage body: objects, tree, marks and put-back; the stage's answer (0 when a put-back fails).
KORVAXFUNC_API int RunOlderBasicPath(CAutomaticRecogMgr& manager, KVDocument& document, FEAT_SET* set,
                                     const MOD_BODY& stageBody);
