// FEAT_SET: the atomic form features the engine found in one body, in the engine's order,
// with the parents of each. The set owns its records until they are removed from it.
#pragma once

#include "platform/engine/AFS.h"

#include <map>
#include <vector>

class AFR_Lin_List;

class AFR_API FEAT_SET {
public:
    FEAT_SET() = default;
    ~FEAT_SET();
    FEAT_SET(const FEAT_SET&) = delete;
    FEAT_SET& operator=(const FEAT_SET&) = delete;

    int num_feat() const { return static_cast<int>(m_features.size()); }
    /// The record at index in set order; null out of range.
    AFS* get_afs(int index) const;
    /// The record of the feature with id; null when the set has none.
    AFS* afs_from_id(int id) const;
    /// Takes the record out of the set (the caller owns it from then on): 1, or 0 when it is
    /// not in the set. It leaves the parent lists too.
    int remove_afs(AFS* afs);
    /// Appends the parents of the record to list; their number.
    int get_parent_afs_list(AFS* afs, AFR_Lin_List& list) const;

    // What a recogniser does while it builds the set.
    void add(AFS* afs);
    void add_parent(AFS* child, AFS* parent);

private:
    std::vector<AFS*> m_features;
    std::map<AFS*, std::vector<AFS*>> m_parents;
};
