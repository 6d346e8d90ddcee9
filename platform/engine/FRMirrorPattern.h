// The mirror arrangement the engine found between two sides: FRMirrorPattern, the plane (a
// normal from the first side towards the other, and a point of it) with its pairs, and
// FRMirrorFeature, one pair: an instance of the first side and its image on the other.
#pragma once

#include "modeler/AFRObjList.h"
#include "platform/engine/AFRDefs.h"
#include "platform/engine/FRPatternInstanceTrait.h"

#include <vector>

class AFR_API FRMirrorFeature {
public:
    FRMirrorFeature(FRPatternInstanceTrait* given, FRPatternInstanceTrait* mirror) : m_given(given), m_mirror(mirror) {}
    FRPatternInstanceTrait* GetUserGivenFeature() const { return m_given; }
    FRPatternInstanceTrait* GetMirrorFeature() const { return m_mirror; }

private:
    FRPatternInstanceTrait* m_given;
    FRPatternInstanceTrait* m_mirror;
};

class AFR_API FRMirrorPattern {
public:
    FRMirrorPattern(const double normal[3], const double point[3], std::vector<FRMirrorFeature*> pairs);
    virtual ~FRMirrorPattern();
    FRMirrorPattern(const FRMirrorPattern&) = delete;
    FRMirrorPattern& operator=(const FRMirrorPattern&) = delete;

    const double* GetNormalVect() const { return m_normal; }
    const double* GetRefPos() const { return m_point; }
    /// The pairs; they become the caller's with this call (who deletes them), and the pattern
    /// hands out the same pairs to any later call without owning them again.
    AFRObjList<FRMirrorFeature*> GetMirrorFeatureList();

private:
    double m_normal[3];
    double m_point[3];
    std::vector<FRMirrorFeature*> m_pairs;
    bool m_handedOut = false;
};
