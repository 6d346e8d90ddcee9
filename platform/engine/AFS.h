// AFS: an atomic form feature as the engine hands it out: its ATOMIC_FORM_FEATURE with the
// set-up it is seen in (axis, depth, end-face centroids, top and bottom faces), and
// CIRCULAR_SHP_AFS, the record of a feature with a circular profile.
#pragma once

#include "platform/engine/ATOMIC_FORM_FEATURE.h"
#include "platform/modeler/MODENT_LIST.h"

#include <memory>
#include <vector>

class AFR_API AFS {
public:
    /// One direction the feature can be seen from, with what it looks like from there.
    struct Setup {
        FRUnitVector direction;
        FRUnitVector axis;
        double depth = 0.0;
        ATOMIC_FORM_FEATURE::Faces firstEnd;   ///< kind -1: no first end face
        ATOMIC_FORM_FEATURE::Faces secondEnd;  ///< kind -1: no second end face
        FRPosition centroid1;
        FRPosition centroid2;
        MOD_FACE topFace;
        MOD_FACE bottomFace;
    };

    /// Takes the feature; the first set-up is the one the record starts in.
    AFS(ATOMIC_FORM_FEATURE* feature, int identity, std::vector<Setup> setups, std::vector<MOD_FACE> openSide);
    virtual ~AFS();
    AFS(const AFS&) = delete;
    AFS& operator=(const AFS&) = delete;

    ATOMIC_FORM_FEATURE* get_feature() const { return m_feature.get(); }
    int is_blind() const;
    int is_through() const;
    /// 1 for a depression.
    int is_negative_vol() const;
    FRUnitVector get_axis() const { return m_current.axis; }
    double get_depth() const { return m_current.depth; }
    /// The centres of the first and second end faces.
    FRPosition get_centroid1() const { return m_current.centroid1; }
    FRPosition get_centroid2() const { return m_current.centroid2; }
    /// The profile's shape: 2 circular (the record is then a CIRCULAR_SHP_AFS); 0, 1, 3 to 6 others.
    int identity() const { return m_identity; }
    /// The faces of the feature's solid at the top and bottom of the current set-up.
    MOD_FACE top_end_feasldface() const { return m_current.topFace; }
    MOD_FACE bottom_end_feasldface() const { return m_current.bottomFace; }
    /// The faces of the feature's solid on its open side, replacing the list's content; the count.
    int openside_feasldfaces(MODENT_LIST& faces) const;
    /// Turns the record to the set-up seen along direction, when the feature has one: 1, and
    /// the record keeps it; 0 and nothing changes otherwise.
    int orient_to_setup(const FRUnitVector& direction);

private:
    void Apply(const Setup& setup);

    std::unique_ptr<ATOMIC_FORM_FEATURE> m_feature;
    int m_identity;
    std::vector<Setup> m_setups;
    std::vector<MOD_FACE> m_openSide;
    Setup m_current;
};

class AFR_API CIRCULAR_SHP_AFS : public AFS {
public:
    CIRCULAR_SHP_AFS(ATOMIC_FORM_FEATURE* feature, double radius, std::vector<Setup> setups,
                     std::vector<MOD_FACE> openSide);
    double get_radius() const { return m_radius; }

private:
    double m_radius;
};
