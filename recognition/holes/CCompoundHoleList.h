// CCompoundHoleList: the engine's grouping of a feature set's atomic features into compound
// holes (a counterbore and its hole, a countersink and its hole, a hole and its drill point)
// by ten built-in templates, and the two questions the creation path asks per atomic feature:
// which compound it belongs to, and for the compound's first member what hole it is.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/AFR_Lin_List.h"
#include "geometry/FRUnitVector.h"

class AFS;
class COMPOUND_FEATURE;
class FEAT_SET;
class KVFeature;

class KORVAXFUNC_API CCompoundHoleList {
public:
    CCompoundHoleList();
    ~CCompoundHoleList();
    CCompoundHoleList(const CCompoundHoleList&) = delete;
    CCompoundHoleList& operator=(const CCompoundHoleList&) = delete;

    /// Groups the set's atomic features; the engine's result (non-zero on success).
    int Extract(FEAT_SET* set);
    /// The ten templates, appended in matching order; their count.
    int RegisterTemplates();
    void DeleteTemplates();

    AFR_Lin_List& GetCompoundFeatures() { return m_CompoundFeatures; }
    AFR_Lin_List& GetTemplates() { return m_Templates; }

private:
    AFR_Lin_List m_CompoundFeatures;  ///< COMPOUND_FEATURE*, owned
    AFR_Lin_List m_Templates;         ///< COMPFEAT_TEMPLATE*, owned while Extract runs
};

/// The hole kind (0 to 9) of a template name; -1 for any other.
KORVAXFUNC_API int CompoundHoleKindOfTemplate(const char* name);
/// The kind of the compound whose first member afs is, with its members appended; -1 when afs
/// is in no compound or is not its first member. inCompound 1 when afs is in one.
KORVAXFUNC_API int GetCompoundHoleKindAndMembers(AFR_Lin_List& compounds, AFS* afs, AFR_Lin_List& members,
                                                 int& inCompound);
/// For the first member of a compound, its hole object (null when the compound makes none);
/// 0 only when the compound's hole could not be validated or built.
KORVAXFUNC_API int CreateHoleFromCompoundFeature(AFR_Lin_List& compounds, AFS* afs, KVFeature*& hole, int& inCompound);
/// The hole object of kind for the compound whose first member is first; 1 with an object.
KORVAXFUNC_API int BuildHoleFromCompoundFeature(AFS* first, COMPOUND_FEATURE* compound, const FRUnitVector& axis,
                                                KVFeature*& hole, int kind);
