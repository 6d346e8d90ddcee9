// FEAT_SET: the feature set.
#include "platform/engine/FEAT_SET.h"

#include "geometry/AFR_Lin_List.h"

#include <algorithm>

FEAT_SET::~FEAT_SET() {
    for (AFS* afs : m_features) delete afs;
}

AFS* FEAT_SET::get_afs(int index) const {
    if (index < 0 || index >= num_feat()) return nullptr;
    return m_features[static_cast<std::size_t>(index)];
}

AFS* FEAT_SET::afs_from_id(int id) const {
    // The scan runs in set order, so the first record with the id wins; a record without a feature
    // is passed over.
    for (AFS* afs : m_features)
        if (afs->get_feature() != nullptr && afs->get_feature()->get_feature_id() == id) return afs;
    return nullptr;
}

int FEAT_SET::remove_afs(AFS* afs) {
    const auto found = std::find(m_features.begin(), m_features.end(), afs);
    if (found == m_features.end()) return 0;
    m_features.erase(found);
    m_parents.erase(afs);
    // The record may also be a parent of others. Their lists must not keep a pointer the caller
    // may now delete; a child whose last parent goes keeps an empty list.
    for (auto& [child, parents] : m_parents) parents.erase(std::remove(parents.begin(), parents.end(), afs), parents.end());
    return 1;
}

int FEAT_SET::get_parent_afs_list(AFS* afs, AFR_Lin_List& list) const {
    const auto found = m_parents.find(afs);
    if (found == m_parents.end()) return 0;
    for (AFS* parent : found->second) list.push(parent);
    return static_cast<int>(found->second.size());
}

void FEAT_SET::add(AFS* afs) {
    if (afs != nullptr) m_features.push_back(afs);
}

void FEAT_SET::add_parent(AFS* child, AFS* parent) {
    // Parents stay in the order of the calls. A pair stated twice is stored twice, and
    // get_parent_afs_list counts it twice.
    if (child != nullptr && parent != nullptr && child != parent) m_parents[child].push_back(parent);
}
