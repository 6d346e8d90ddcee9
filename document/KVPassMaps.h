// The per-pass maps of recognition: for each recognition pass, one map from engine feature id
// to a handled flag and four status maps from feature-tree node or atomic feature to a status
// 1 to 4. The maps of the pass being recognised or created are process-wide: the automatic
// stages and the creation passes reach them through KVCurrentPassMaps.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CMap.h"

class AFS;
class CFeatureNode;

/// Engine feature id → handled flag.
using KVIdMap = CMap<int, int, int, int>;
/// Feature-tree node → status 1 to 4.
using KVNodeStatusMap = CMap<CFeatureNode*, CFeatureNode*, int, int>;
/// Atomic feature → status 1 to 4.
using KVAfsStatusMap = CMap<AFS*, AFS*, int, int>;

/// The five maps of the current pass, in the fixed order of the per-pass lists; each null
/// while no pass is current. Not owned here: the automatic manager's per-pass lists hold them.
struct KORVAXFUNC_API KVCurrentPassMaps {
    static KVIdMap* m_pIdMap;
    static KVNodeStatusMap* m_pNodeStatusMap;
    static KVAfsStatusMap* m_pAfsStatusMap;
    static KVNodeStatusMap* m_pNodeStatusMap2;
    static KVAfsStatusMap* m_pAfsStatusMap2;

    /// Every pointer null.
    static void Clear();
};
