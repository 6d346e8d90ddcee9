// The entities of a 2-D sketch record, each in model coordinates: points, lines, centre lines,
// arcs and circles, ellipses and elliptic arcs, and splines held by their B-spline block and the
// points they pass through. Each draws itself into
// the open host sketch of the paste target, its points first taken into the sketch's
// coordinates by the owning record's transform; a segment keeps the names of its relations and
// gives a fixed one back after it is drawn.
#pragma once

#include "geometry/FRPosition.h"
#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"

#include <string>
#include <vector>

struct ISketchSegment;
class SSketch;

class SSketchEntity : public CObject {
public:
    explicit SSketchEntity(SSketch* sketch = nullptr) : m_pSketch(sketch) {}
    ~SSketchEntity() override = default;

    /// Draws the entity into the open host sketch: 1 success, 0 failure.
    virtual int Create() { return 0; }
    /// 0 point, 1 line, 2 centre line, 3 arc or circle, 4 ellipse or elliptic arc, 5 spline.
    virtual int GetKind() const = 0;
    /// A copy of the same kind without an owner, or null for a kind that is not copied.
    virtual SSketchEntity* Clone() const = 0;

    SSketch* GetSketch() const { return m_pSketch; }
    void SetSketch(SSketch* sketch) { m_pSketch = sketch; }

    /// The names of the segment's relations; none while the clipboard's edit flag is set.
    void ReadRelations(ISketchSegment* segment);
    void CopyRelations(int count, const std::vector<std::wstring>& names);
    /// Puts a stored "sgFIXED" back on the segment drawn.
    void ApplyFixedRelations(ISketchSegment* segment);
    int GetRelationCount() const { return m_nRelationCount; }

protected:
    /// The position in the owner's sketch coordinates.
    FRPosition ToSketchCoordinates(const FRPosition& position) const;
    /// Marks the owner with the creation error after a refused segment; 0.
    int Refused() const;

    SSketch* m_pSketch;
    int m_nRelationCount = -1;
    std::vector<std::wstring> m_relationNames;
};

class SSketchPoint : public SSketchEntity {
public:
    SSketchPoint(const FRPosition& position, SSketch* sketch = nullptr) : SSketchEntity(sketch), m_position(position) {}
    /// The XML form: element "m_point".
    explicit SSketchPoint(const CString& chunk);
    int Create() override;
    int GetKind() const override { return 0; }
    SSketchEntity* Clone() const override;
    FRPosition GetPosition() const { return m_position; }

private:
    FRPosition m_position;
};

class SSketchLine : public SSketchEntity {
public:
    SSketchLine(const FRPosition& start, const FRPosition& end, SSketch* sketch = nullptr)
        : SSketchEntity(sketch), m_start(start), m_end(end) {}
    /// The XML form: elements "m_startPt" and "m_endPt".
    explicit SSketchLine(const CString& chunk);
    int Create() override;
    int GetKind() const override { return 1; }
    SSketchEntity* Clone() const override;
    FRPosition GetStart() const { return m_start; }
    FRPosition GetEnd() const { return m_end; }

private:
    FRPosition m_start;
    FRPosition m_end;
};

/// A construction line, the axis of a revolve say.
class SSketchCenterLine : public SSketchEntity {
public:
    SSketchCenterLine(const FRPosition& start, const FRPosition& end, SSketch* sketch = nullptr)
        : SSketchEntity(sketch), m_start(start), m_end(end) {}
    int Create() override;
    int GetKind() const override { return 2; }
    SSketchEntity* Clone() const override;
    FRPosition GetStart() const { return m_start; }
    FRPosition GetEnd() const { return m_end; }

private:
    FRPosition m_start;
    FRPosition m_end;
};

/// An arc from start to end round the centre (a full circle when they coincide), on the side of
/// its chord where the side point lies.
class SSketchCircle : public SSketchEntity {
public:
    SSketchCircle(const FRPosition& centre, const FRPosition& start, const FRPosition& end, const FRPosition& side,
                  SSketch* sketch = nullptr)
        : SSketchEntity(sketch), m_start(start), m_end(end), m_centre(centre), m_side(side) {}
    /// The XML form: "m_startPt", "m_endPt", "m_cenPt"; the side point is the model origin.
    explicit SSketchCircle(const CString& chunk);
    int Create() override;
    int GetKind() const override { return 3; }
    SSketchEntity* Clone() const override;
    /// -1 or 1, the host's direction of the arc about the owner's plane normal.
    int GetDirection() const;
    FRPosition GetStart() const { return m_start; }
    FRPosition GetEnd() const { return m_end; }
    FRPosition GetCentre() const { return m_centre; }
    void SetSide(const FRPosition& side) { m_side = side; }

private:
    FRPosition m_start;
    FRPosition m_end;
    FRPosition m_centre;
    FRPosition m_side;
};

/// An ellipse round its centre with the ends of its two axes; unless full, its arc from start to
/// end on the side of the chord where the side point lies.
class SSketchEllipse : public SSketchEntity {
public:
    SSketchEllipse(const FRPosition& centre, const FRPosition& major, const FRPosition& minor, const FRPosition& start,
                   const FRPosition& end, const FRPosition& side, bool full, SSketch* sketch = nullptr)
        : SSketchEntity(sketch),
          m_centre(centre),
          m_major(major),
          m_minor(minor),
          m_start(start),
          m_end(end),
          m_side(side),
          m_full(full ? 1 : 0) {}
    int Create() override;
    int GetKind() const override { return 4; }
    SSketchEntity* Clone() const override;
    /// -1 or 1, by the same rule as an arc's.
    int GetDirection() const;
    FRPosition GetCentre() const { return m_centre; }
    FRPosition GetMajor() const { return m_major; }
    FRPosition GetMinor() const { return m_minor; }
    FRPosition GetStart() const { return m_start; }
    FRPosition GetEnd() const { return m_end; }
    bool IsFull() const { return m_full != 0; }
    void SetSide(const FRPosition& side) { m_side = side; }

private:
    FRPosition m_centre;
    FRPosition m_major;
    FRPosition m_minor;
    FRPosition m_start;
    FRPosition m_end;
    FRPosition m_side;
    unsigned char m_full;
};

/// A spline held by its B-spline block, when the host gave one, and by the points it passes
/// through; it is drawn again from the block, else through the points.
class SSketchSpline : public SSketchEntity {
public:
    explicit SSketchSpline(std::vector<FRPosition> points, SSketch* sketch = nullptr)
        : SSketchEntity(sketch), m_points(std::move(points)) {}
    int Create() override;
    int GetKind() const override { return 5; }
    SSketchEntity* Clone() const override;
    const std::vector<FRPosition>& GetPoints() const { return m_points; }
    /// The block: header (values per control point, order, control point count, periodic
    /// flag), knots, and control values whose x, y and z are model coordinates.
    void SetBlock(std::vector<long> header, std::vector<double> knots, std::vector<double> controls) {
        m_header = std::move(header);
        m_knots = std::move(knots);
        m_controls = std::move(controls);
    }
    bool HasBlock() const { return m_header.size() == 4; }
    const std::vector<double>& GetControls() const { return m_controls; }

private:
    std::vector<FRPosition> m_points;
    std::vector<long> m_header;
    std::vector<double> m_knots;
    std::vector<double> m_controls;
};
