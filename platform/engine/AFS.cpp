// AFS and CIRCULAR_SHP_AFS: the atomic form feature records and their set-ups.
#include "platform/engine/AFS.h"

namespace {
// Answers questions about one form feature and switches it between the set-ups it can be seen in.
// The constructor and orient_to_setup both go through Apply, which stores the set-up for the
// getters and passes its end faces on to the owned feature, so the two stay in step.
constexpr double kSameDirection = 1e-6;
}

AFS::AFS(ATOMIC_FORM_FEATURE* feature, int identity, std::vector<Setup> setups, std::vector<MOD_FACE> openSide)
    : m_feature(feature), m_identity(identity), m_setups(std::move(setups)), m_openSide(std::move(openSide)) {
    if (!m_setups.empty()) Apply(m_setups.front());
}

AFS::~AFS() = default;

int AFS::is_blind() const {
    // Without a feature the sub-type is -1, which matches neither kind, so the answer is 0.
    const int sub = m_feature ? m_feature->get_feature_sub_type() : -1;
    return sub == FEA_BLIND || sub == FEA_DOUBLE_BLIND ? 1 : 0;
}

int AFS::is_through() const { return m_feature && m_feature->get_feature_sub_type() == FEA_THROUGH ? 1 : 0; }

int AFS::is_negative_vol() const {
    return m_feature && m_feature->get_volume_type() == VOLUME_DEPRESSION ? 1 : 0;
}

int AFS::openside_feasldfaces(MODENT_LIST& faces) const {
    faces.clear();
    for (const MOD_FACE& face : m_openSide) faces.push(face);
    return faces.num_ents();
}

int AFS::orient_to_setup(const FRUnitVector& direction) {
    for (const Setup& setup : m_setups) {
        const double dot = setup.direction % direction;
        // For unit vectors a dot product above 0.999999 means an angle below about 0.0014 radians,
        // or 0.08 degrees. The opposite direction gives -1 and doesn't match. The first set-up
        // that fits wins.
        if (dot > 1.0 - kSameDirection) {
            Apply(setup);
            return 1;
        }
    }
    return 0;
}

void AFS::Apply(const Setup& setup) {
    m_current = setup;
    if (!m_feature) return;
    // A negative kind becomes a null pointer, which removes that end from the feature. The old
    // end-face nodes are deleted, so pointers to them must not be kept across a change of set-up.
    m_feature->set_end_faces(setup.firstEnd.kind >= 0 ? &setup.firstEnd : nullptr,
                             setup.secondEnd.kind >= 0 ? &setup.secondEnd : nullptr);
}

CIRCULAR_SHP_AFS::CIRCULAR_SHP_AFS(ATOMIC_FORM_FEATURE* feature, double radius, std::vector<Setup> setups,
                                   std::vector<MOD_FACE> openSide)
    : AFS(feature, 2, std::move(setups), std::move(openSide)), m_radius(radius) {}
