// S3DSketch: the clipboard record of a 3-D sketch ("3DProfileFeature"): its lines, splines (by
// the points they pass through) or, for a sketch without segments, its points, all in model
// coordinates, which are the coordinates of a 3-D sketch. Create draws them into a new 3-D
// sketch of the paste target.
#pragma once

#include "copyaddin/records/SFeature.h"
#include "geometry/FRPosition.h"
#include "platform/classlib/CObList.h"

#include <vector>

struct IFeature;
struct ISketch;

class S3DSketchEntity : public CObject {
public:
    ~S3DSketchEntity() override = default;
    /// Draws the entity into the open 3-D sketch of the paste target: 1 success, 0 failure.
    virtual int Create() { return 0; }
};

class S3DSketchline : public S3DSketchEntity {
public:
    S3DSketchline(const FRPosition& start, const FRPosition& end) : m_start(start), m_end(end) {}
    int Create() override;

private:
    FRPosition m_start;
    FRPosition m_end;
};

class S3DSketchSpline : public S3DSketchEntity {
public:
    explicit S3DSketchSpline(std::vector<FRPosition> points) : m_points(std::move(points)) {}
    /// One spline point call per point, each with the number of points still to follow.
    int Create() override;

private:
    std::vector<FRPosition> m_points;
};

class S3SketchPoint : public S3DSketchEntity {
public:
    explicit S3SketchPoint(const FRPosition& position) : m_position(position) {}
    int Create() override;

private:
    FRPosition m_position;
};

class S3DSketch : public SFeature {
public:
    S3DSketch();
    S3DSketch(const S3DSketch&) = delete;
    S3DSketch& operator=(const S3DSketch&) = delete;
    ~S3DSketch() override;

    /// The record of a 3-D sketch on which nothing else depends (hasDependent 1 and null for
    /// one another feature uses); null when the sketch cannot be read whole.
    static S3DSketch* Capture(IFeature* feature, int& hasDependent);
    /// 1 when every segment (or, without segments, every point) was recorded.
    int ReadHostSketch(ISketch* sketch);
    int AddEntity(S3DSketchEntity* entity);
    const CObList& GetEntityList() const { return m_entities; }

    /// Draws a new 3-D sketch each time it is called.
    int Create() override;
    int GetType() const override { return 3; }
    CString GetSelectionType() const override { return CString(L"SKETCH"); }

private:
    CObList m_entities;
};
