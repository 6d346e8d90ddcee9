// Compound-hole templates and their matching. A template is a name, the kinds of its members
// from the entry, a check and a parameter function of the caller's; extraction lines every
// hole chain up against the templates of the same kinds, asks the check, and lets the
// parameter function store the named dimensions on the compound hole it accepted. Every
// handle the engine gives out is kept in a registry, so that a handle that is none (freed, or
// never made) is refused instead of read.
#include "platform/engine/AFRCompoundHoles.h"

#include "geometry/AFR_Lin_List.h"
#include "platform/engine/AFREngine.h"
#include "platform/engine/EngineScript.h"
#include "platform/engine/detail/HoleModel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Extraction compares kinds as a whole, in order and number. A null check accepts every chain of
// those kinds, and a null parameters function leaves the compound hole without dimensions.
struct CompHoleTemplate {
    std::string name;
    std::vector<std::string> kinds;
    AFRTemplateCallback check = nullptr;
    AFRTemplateCallback parameters = nullptr;
    unsigned char flag = 0;
};

// Owns only its own name, parameters and direction. The chain and the members are borrowed, so
// deleting a compound hole leaves them alone.
struct CompoundHole {
    std::string name;
    FRHoleChain* chain = nullptr;
    std::vector<FRHoleFeature*> members;
    std::vector<std::pair<std::string, double>> parameters;
    double direction[3] = {0, 0, 0};
};

// Entries are added right after new and erased before delete. The set compares addresses only, so
// looking up an unknown pointer never reads what it points to.
std::unordered_set<const void*>& LiveTemplates() {
    static std::unordered_set<const void*> live;
    return live;
}

std::unordered_set<const void*>& LiveCompoundHoles() {
    static std::unordered_set<const void*> live;
    return live;
}

std::unordered_set<const void*>& LiveHandles() {
    static std::unordered_set<const void*> live;
    return live;
}

bool LiveHole(const void* object) {
    return object != nullptr && enginestandin::detail::LiveHoleObjects().count(object) != 0;
}

// The lookup comes before the cast is used, so an unknown or null handle yields null without being
// dereferenced.
CompoundHole* HoleOf(void* compoundHole) {
    return LiveCompoundHoles().count(compoundHole) != 0 ? static_cast<CompoundHole*>(compoundHole) : nullptr;
}

// The order matters: the handle must be known before its entry count is read, and the index must
// be in range before the entry is fetched.
CompoundHole* HoleAt(void* handle, int index) {
    if (LiveHandles().count(handle) == 0) return nullptr;
    auto* list = static_cast<AFR_Lin_List*>(handle);
    if (index < 0 || index >= list->num_entry()) return nullptr;
    return HoleOf(list->mloc(index));
}

// Cuts the text to fit and always terminates it: "COND" into a buffer of size 3 gives "CO". A null
// buffer or a size below 1 writes nothing.
void CopyText(const std::string& text, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return;
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

/// The member kind of a feature as seen from its chain's entry.
std::string KindOf(const FRHoleFeature& feature) {
    if (feature.GetFeatureType() == FR_HOLE_FEATURE_CYLINDER) return "CYL";
    const FRHoleParam& p = feature.GetParam();
    // Tested before the radii are compared, since a cone running to a point would otherwise count
    // as COND. Beyond this, far 2 and near 5 give COND, while far 5 and near 2, or equal radii,
    // give CONI.
    if (p.GetFarRadius() < enginestandin::detail::kHoleTolerance) return "CONAPX";
    return p.GetFarRadius() < p.GetNearRadius() ? "COND" : "CONI";
}

// Accepts both senses of the direction, which need not be a unit vector; the chain's axis must be
// one. For axis (0,0,1) and direction (0,0,-5) the dot is -5/5 = -1, whose absolute value passes.
// A null or zero direction sets no restriction. The tolerance on the cosine allows about 4.5e-5
// radians of tilt.
bool Along(const FRHoleChain& chain, const double* direction) {
    if (direction == nullptr) return true;
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
    if (!(length > 0.0)) return true;
    double axis[3];
    chain.GetFeatureChainAxis(axis);
    const double dot = (axis[0] * direction[0] + axis[1] * direction[1] + axis[2] * direction[2]) / length;
    return std::fabs(std::fabs(dot) - 1.0) < 1e-9;
}

}  // namespace

// The list must already exist. Push order is the order in which extraction tries the templates. A
// null kind is stored as an empty string; a template with no kinds matches nothing, because chains
// without features are skipped.
int afr_make_user_comphole_templates(void*& list, const char* name, const char** kinds, int count,
                                     AFRTemplateCallback check, AFRTemplateCallback parameters, unsigned char flag) {
    if (list == nullptr || name == nullptr) return 0;
    auto* entry = new CompHoleTemplate{name, {}, check, parameters, flag};
    for (int i = 0; kinds != nullptr && i < count; ++i) entry->kinds.emplace_back(kinds[i] != nullptr ? kinds[i] : "");
    LiveTemplates().insert(entry);
    static_cast<AFR_Lin_List*>(list)->push(entry);
    return 1;
}

int afr_delete_comphole_templates(void*& list) {
    auto* templates = static_cast<AFR_Lin_List*>(list);
    if (templates != nullptr) {
        for (int i = 0; i < templates->num_entry(); ++i) {
            void* entry = templates->mloc(i);
            // Erasing first makes an entry that is listed twice get deleted only once.
            if (LiveTemplates().erase(entry) != 0) delete static_cast<CompHoleTemplate*>(entry);
        }
        delete templates;
    }
    list = nullptr;
    return 1;
}

// The handle is set even when nothing is found, so each call needs its afr_delete_compholes. The
// previous value of handle is overwritten, not freed.
int afr_extract_compholes(const AFRList<FRHoleChain*>& chains, const double* direction, void*& handle,
                          void* templates) {
    auto* found = new AFR_Lin_List;
    LiveHandles().insert(found);
    handle = found;
    std::vector<const CompHoleTemplate*> registered;
    if (auto* list = static_cast<AFR_Lin_List*>(templates)) {
        for (int i = 0; i < list->num_entry(); ++i) {
            void* entry = list->mloc(i);
            if (LiveTemplates().count(entry) != 0) registered.push_back(static_cast<const CompHoleTemplate*>(entry));
        }
    }
    for (int c = 0; c < chains.num_entry(); ++c) {
        FRHoleChain* chain = chains[c];
        // LiveHole stands first so that a chain no longer registered is skipped before any of its
        // methods is called.
        if (!LiveHole(chain) || chain->GetVolumeType() != 1 || !Along(*chain, direction)) continue;
        std::vector<FRHoleFeature*> members;
        std::vector<std::string> kinds;
        const AFRList<FRHoleFeature*>& features = chain->GetFeatures();
        // One feature that is no longer live rules out the whole chain; an empty chain is ruled
        // out too.
        bool whole = features.num_entry() > 0;
        for (int i = 0; i < features.num_entry() && whole; ++i) {
            if (!LiveHole(features[i])) whole = false;
            else {
                members.push_back(features[i]);
                kinds.push_back(KindOf(*features[i]));
            }
        }
        if (!whole) continue;
        // The first template that accepts the chain wins, so a chain yields at most one compound
        // hole. A refusal by either callback moves on to the next template.
        for (const CompHoleTemplate* candidate : registered) {
            if (candidate->kinds != kinds) continue;
            if (candidate->check != nullptr && !candidate->check(chain)) continue;
            auto* hole = new CompoundHole{candidate->name, chain, members, {}, {0, 0, 0}};
            chain->GetFeatureChainAxis(hole->direction);
            // Must precede the parameters callback: afr_set_comphole_params and
            // afr_get_comphole_feature look the hole up here and would return 0 for it otherwise.
            LiveCompoundHoles().insert(hole);
            // This callback receives the compound hole, whereas check receives the chain.
            if (candidate->parameters != nullptr && !candidate->parameters(hole)) {
                LiveCompoundHoles().erase(hole);
                delete hole;
                continue;
            }
            found->push(hole);
            break;
        }
    }
    return found->num_entry();
}

int afr_get_comphole_name(void* handle, int index, char* buffer, int size) {
    // Clears the buffer first, so a failed call leaves an empty string rather than old text.
    CopyText("", buffer, size);
    const CompoundHole* hole = HoleAt(handle, index);
    if (hole == nullptr || buffer == nullptr || size <= 0) return 0;
    CopyText(hole->name, buffer, size);
    return 1;
}

int afr_get_comphole_dir(void* handle, int index, double direction[3]) {
    const CompoundHole* hole = HoleAt(handle, index);
    if (hole == nullptr || direction == nullptr) return 0;
    std::copy(hole->direction, hole->direction + 3, direction);
    return 1;
}

int afr_get_comphole_param_count(void* handle, int index) {
    const CompoundHole* hole = HoleAt(handle, index);
    return hole == nullptr ? 0 : static_cast<int>(hole->parameters.size());
}

// The hole index counts from 0 but number counts from 1, in the order the names were first stored:
// number 1 reads parameters[0]. On failure value keeps what it held.
int afr_get_comphole_parameter(void* handle, int index, int number, char* name, int size, double& value) {
    CopyText("", name, size);
    const CompoundHole* hole = HoleAt(handle, index);
    if (hole == nullptr || number < 1 || number > static_cast<int>(hole->parameters.size())) return 0;
    const auto& [parameter, stored] = hole->parameters[static_cast<std::size_t>(number - 1)];
    CopyText(parameter, name, size);
    value = stored;
    return 1;
}

int afr_get_comphole_feature(void* compoundHole, int member, FRHoleFeature*& feature) {
    feature = nullptr;
    const CompoundHole* hole = HoleOf(compoundHole);
    if (hole == nullptr || member < 0 || member >= static_cast<int>(hole->members.size())) return 0;
    // Checked again at each call, since a feature may have been freed after the extraction that
    // recorded it.
    if (!LiveHole(hole->members[static_cast<std::size_t>(member)])) return 0;
    feature = hole->members[static_cast<std::size_t>(member)];
    return 1;
}

// A known name is overwritten in place and keeps its number. Storing "A" 5, "B" 10, then "A" 6
// leaves two parameters, with number 1 being "A" at 6.
int afr_set_comphole_params(void* compoundHole, const char* name, double value) {
    CompoundHole* hole = HoleOf(compoundHole);
    if (hole == nullptr || name == nullptr) return 0;
    for (auto& [parameter, stored] : hole->parameters)
        if (parameter == name) {
            stored = value;
            return 1;
        }
    hole->parameters.emplace_back(name, value);
    return 1;
}

// Takes the chain itself, so a template's check function can use it before any compound hole
// exists.
int afr_get_hole_in_chain(void* chain, int member, FRHoleFeature*& feature) {
    feature = nullptr;
    if (!LiveHole(chain)) return 0;
    const AFRList<FRHoleFeature*>& features = static_cast<FRHoleChain*>(chain)->GetFeatures();
    if (member < 0 || member >= features.num_entry() || !LiveHole(features[member])) return 0;
    feature = features[member];
    return 1;
}

// The four outputs are written only when the hole is live; otherwise they keep their values.
int afr_get_hole_params(FRHoleFeature* hole, double& farRadius, double& nearRadius, double& halfAngle,
                        double& length) {
    if (!LiveHole(hole)) return 0;
    const FRHoleParam& p = hole->GetParam();
    farRadius = p.GetFarRadius();
    nearRadius = p.GetNearRadius();
    halfAngle = p.GetHalfAngle();
    length = p.GetLength();
    return 1;
}

// Frees the list and its compound holes, but not the chains or features they refer to. A second
// call through a copy of the handle finds it unregistered and frees nothing.
int afr_delete_compholes(void*& handle) {
    if (handle != nullptr && LiveHandles().erase(handle) != 0) {
        auto* list = static_cast<AFR_Lin_List*>(handle);
        for (int i = 0; i < list->num_entry(); ++i) {
            void* hole = list->mloc(i);
            if (LiveCompoundHoles().erase(hole) != 0) delete static_cast<CompoundHole*>(hole);
        }
        delete list;
    }
    handle = nullptr;
    return 1;
}

namespace enginestandin {

// Names come in list order; a null list gives none, and unregistered entries are passed over.
std::vector<std::string> TemplateNames(void* list) {
    std::vector<std::string> names;
    auto* templates = static_cast<AFR_Lin_List*>(list);
    for (int i = 0; templates != nullptr && i < templates->num_entry(); ++i) {
        void* entry = templates->mloc(i);
        if (LiveTemplates().count(entry) != 0) names.push_back(static_cast<CompHoleTemplate*>(entry)->name);
    }
    return names;
}

}  // namespace enginestandin
