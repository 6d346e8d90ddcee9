// The pattern records: the base that remembers a pattern's seed features by a point on the
// first face of each and selects them again in the paste target, and the linear, circular,
// sketch-driven and mirror records built on it.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "copyaddin/records/SSketch.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/com/CComPtr.h"

#include <vector>

class SAxis;
struct IFeature;
struct IModelDoc;
struct IRefPlane;

class SPattern : public SFeature {
public:
    SPattern() = default;
    SPattern(const SPattern&) = delete;
    SPattern& operator=(const SPattern&) = delete;
    ~SPattern() override = default;

    int Create() override { return 0; }
    int GetType() const override { return 0; }
    CString GetSelectionType() const override { return CString(L"BODYFEATURE"); }

    /// Every seed found and selected with the mark (appended); 0 when one is missing.
    int SelectSeeds(int mark);
    /// The seed features at the seed points, in order (null where none is found); how many.
    int FindSeedFeatures(std::vector<CComPtr<IFeature>>& features);

    int featCount = 0;
    std::vector<FRPosition> seedPoints;
    /// For each seed, a point on each of its faces after the first (those a point was found on).
    std::vector<std::vector<FRPosition>> seedFacePoints;
};

/// The direction of a linear pattern: a reference axis, or an edge by its mid-point and sense.
struct PatternDirection {
    PatternDirection() = default;
    PatternDirection(const PatternDirection&) = delete;
    PatternDirection& operator=(const PatternDirection&) = delete;
    ~PatternDirection();

    SAxis* axis = nullptr;
    FRPosition edgePoint{0, 0, 0};
    int reverseDirection = 0;
    double spacing = 0.1;
    int count = 1;
    FRUnitVector edgeDirection;
};

class SLinearPattern : public SPattern {
public:
    int Create() override;
    int GetType() const override { return 16; }

    PatternDirection direction1;
    PatternDirection direction2;
    int geometry = 0;
    int isDir2Specified = 0;
    std::vector<int> skippedItems;
    int skipCount = 0;
    int varySketch = 0;
    int patternSeedOnly = 0;
};

class SCircularPattern : public SPattern {
public:
    ~SCircularPattern() override;
    int Create() override;
    int GetType() const override { return 17; }

    std::vector<int> skippedItems;
    int skipCount = 0;
    SAxis* axis = nullptr;
    FRPosition edgePoint{0, 0, 0};
    int count = 0;
    double spacing = 0.0;
    int isEqualSpacing = 0;
    int geometry = 0;
    int varySketch = 0;
    int flip = 0;
};

class SSketchPattern : public SPattern {
public:
    int Create() override;
    int GetType() const override { return 18; }

    SSketch sketch;
    int useCentroid = 1;
    int geometry = 0;
};

class SMirrorPattern : public SPattern {
public:
    int Create() override;

    FRUnitVector planeNormal;
    double planeTransform[13] = {};
    short mirrorFlag = 0;
};

SPattern* CaptureLinearPattern(IFeature* feature);
SPattern* CaptureCircularPattern(IFeature* feature);
SPattern* CaptureSketchPattern(IFeature* feature);
SPattern* CaptureMirrorPattern(IFeature* feature);
/// Fills the mirror's plane normal and the transform of a sketch opened on the plane.
void ReadMirrorPlane(IModelDoc* document, IRefPlane* plane, IFeature* planeFeature, SMirrorPattern& record);
int SelectMatchingRefPlane(SMirrorPattern& record, const FRPosition& origin, const FRUnitVector& normal);
int IsMatchingRefPlane(IFeature* feature, const FRPosition& origin, const FRUnitVector& normal);
