// The engine's planar sketches, by which it hands out the outline of a sheet-metal flange to
// be made again: FRSketch, its entities and its normal, and the entity kinds (lines, circles,
// ellipses and splines), each with its defining points.
#pragma once

#include "modeler/AFRList.h"
#include "platform/engine/AFRDefs.h"

#include <memory>
#include <vector>

/// Kinds of sketch entity (FRSketchEntity::GetType).
enum FRSketchEntityType {
    FR_SKETCH_POINT = 0,
    FR_SKETCH_CONSTRUCTION = 1,
    FR_SKETCH_LINE = 2,
    FR_SKETCH_CIRCLE = 3,
    FR_SKETCH_ELLIPSE = 4,
    FR_SKETCH_SPLINE = 5,
};

class AFR_API FRSketchEntity {
public:
    explicit FRSketchEntity(int type) : m_type(type) {}
    virtual ~FRSketchEntity() = default;
    FRSketchEntity(const FRSketchEntity&) = delete;
    FRSketchEntity& operator=(const FRSketchEntity&) = delete;
    int GetType() const { return m_type; }

private:
    int m_type;
};

class AFR_API FRSketchLine : public FRSketchEntity {
public:
    FRSketchLine(const double start[3], const double end[3]);
    void GetData(double start[3], double end[3]) const;

private:
    double m_start[3];
    double m_end[3];
};

/// An arc: its centre, start, end and a point between them.
class AFR_API FRSketchCircle : public FRSketchEntity {
public:
    FRSketchCircle(const double centre[3], const double start[3], const double end[3], const double middle[3]);
    /// p1 the centre, p2 the start, p3 the end, p4 the point between.
    void GetData(double p1[3], double p2[3], double p3[3], double p4[3]) const;

private:
    double m_points[4][3];
};

/// An elliptical arc: its centre, the ends of its major and minor axes, its start, end and a
/// point between.
class AFR_API FRSketchEllipse : public FRSketchEntity {
public:
    explicit FRSketchEllipse(const double points[6][3]);
    void GetData(double points[6][3]) const;

private:
    double m_points[6][3];
};

/// A B-spline: header (values per control point, order, control-point count, rational), knots
/// and control-point coordinates.
class AFR_API FRSketchSpline : public FRSketchEntity {
public:
    FRSketchSpline(const int header[4], std::vector<double> knots, std::vector<double> coefficients);
    int GetKnotValueArraySize() const { return static_cast<int>(m_knots.size()); }
    int GetControlPointArraySize() const { return m_header[2]; }
    /// knots and coefficients receive GetKnotValueArraySize and 3 x GetControlPointArraySize values.
    void GetData(int header[4], double* knots, double* coefficients) const;

private:
    int m_header[4];
    std::vector<double> m_knots;
    std::vector<double> m_coefficients;
};

class AFR_API FRSketch {
public:
    FRSketch() = default;
    FRSketch(const FRSketch&) = delete;
    FRSketch& operator=(const FRSketch&) = delete;

    /// Appends the entities in order; the sketch keeps them. Their number.
    int GetSketchEntityList(AFRList<FRSketchEntity*>& entities) const;
    /// The unit normal of the sketch's plane.
    const double* GetNormal() const { return m_normal; }

    void Add(std::unique_ptr<FRSketchEntity> entity) { m_entities.push_back(std::move(entity)); }
    void SetNormal(const double normal[3]);

private:
    std::vector<std::unique_ptr<FRSketchEntity>> m_entities;
    double m_normal[3] = {0.0, 0.0, 0.0};
};
