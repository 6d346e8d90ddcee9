// The engine's built-in compound holes over atomic form features: COMPFEAT_TEMPLATE, a form of
// coaxial members named by shape ("CYL" a cylinder, "COND" a cone without apex, "CONAPX" a cone
// ending in its apex) with a match check and a result check of the caller's; COMPOUND_FEATURE,
// the atomic features one template matched, from the entry on; QLAFRHoleInfoInterface, the view
// of a feature set the matching works on; and extract_compound_holes, the grouping itself.
#pragma once

#include "geometry/AFR_Lin_List.h"
#include "geometry/FRUnitVector.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/AFS.h"
#include "platform/engine/FEAT_SET.h"

#include <string>
#include <vector>

class COMPFEAT_TEMPLATE;
class COMPOUND_FEATURE;
class QLAFRHoleInfoInterface;

/// Accepts (non-zero) a run of candidate members (an AFR_Lin_List of AFS*) for the template.
using COMPFEAT_MATCH_CHECK = int (*)(QLAFRHoleInfoInterface& info, AFR_Lin_List& members, const FRUnitVector& axis,
                                     COMPFEAT_TEMPLATE& compoundTemplate);
/// Accepts (non-zero) the compound feature made of accepted members.
using COMPFEAT_RESULT_CHECK = int (*)(QLAFRHoleInfoInterface& info, COMPOUND_FEATURE& compound,
                                      COMPFEAT_TEMPLATE& compoundTemplate);

class AFR_API COMPFEAT_TEMPLATE {
public:
    COMPFEAT_TEMPLATE(const char* name, const char* const* shapes, int count, COMPFEAT_MATCH_CHECK match,
                      COMPFEAT_RESULT_CHECK result, int final);
    const std::string& get_name() const { return m_name; }
    const std::vector<std::string>& get_member_shapes() const { return m_shapes; }
    COMPFEAT_MATCH_CHECK get_match_check() const { return m_match; }
    COMPFEAT_RESULT_CHECK get_result_check() const { return m_result; }
    int get_final() const { return m_final; }

private:
    std::string m_name;
    std::vector<std::string> m_shapes;
    COMPFEAT_MATCH_CHECK m_match;
    COMPFEAT_RESULT_CHECK m_result;
    int m_final;
};

class AFR_API COMPOUND_FEATURE {
public:
    COMPOUND_FEATURE(std::string name, std::vector<AFS*> members) : m_name(std::move(name)), m_members(std::move(members)) {}
    /// The matched template's name; it lives as long as the compound feature.
    const char* get_compfeat_name() const { return m_name.c_str(); }
    int get_compfeat_num() const { return static_cast<int>(m_members.size()); }
    /// The member at index (0: the one at the entry); null out of range.
    AFS* getAtomicFeaturePtr(int index) const;

private:
    std::string m_name;
    std::vector<AFS*> m_members;
};

class AFR_API QLAFRHoleInfoInterface {
public:
    /// featureSet is a FEAT_SET* (null: an empty view).
    explicit QLAFRHoleInfoInterface(void* featureSet) : m_set(static_cast<FEAT_SET*>(featureSet)) {}
    FEAT_SET* get_feature_set() const { return m_set; }
    /// The member shape of a depression of revolution: "CYL", "COND" or "CONAPX"; empty for a
    /// record that is none (a pocket, a boss, a wall of another kind).
    std::string member_shape(const AFS* afs) const;

private:
    FEAT_SET* m_set;
};

/// Groups the set's coaxial nested depressions into compound features: along each chain of
/// them, from the one that opens into the part, the first template (in list order) whose
/// member shapes are the next members' and whose two checks accept makes a compound feature of
/// them; the chain goes on after them. An axis other than (0, 0, 0) keeps only chains along it.
/// The new compound features (the caller deletes them) are appended to compounds; their number.
AFR_API int extract_compound_holes(QLAFRHoleInfoInterface& info, const FRUnitVector& axis, AFR_Lin_List& templates,
                                   AFR_Lin_List& compounds);
