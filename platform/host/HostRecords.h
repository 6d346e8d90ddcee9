// What the host stand-in keeps of the add-in's requests, for tests to read: menu and
// pop-up menu items, toolbars, the status area's progress bar, attribute definitions and
// attributes, and the features the add-in created: the history, sketches with their segments,
// relations and dimensions, and extrusions with their end conditions.
#pragma once

#include "platform/windows/WinTypes.h"

#include <array>
#include <string>
#include <vector>

namespace hoststandin {

struct PopupMenuItem {
    LONG documentType = 0;
    LONG selectionType = 0;
    std::wstring item;
    std::wstring callback;
};

struct MenuItem {
    LONG documentType = 0;
    std::wstring item;
    LONG position = 0;
    std::wstring callback;
    LONG id = 0;
};

struct ToolbarButton {
    LONG index = 0;
    std::wstring command;  ///< empty for a separator
};

struct Toolbar {
    std::wstring module;
    std::wstring title;
    LONG smallBitmap = 0;
    LONG largeBitmap = 0;
    LONG menuPosition = 0;
    LONG documentTypes = 0;
    LONG id = 0;
    std::vector<ToolbarButton> buttons;
    bool removed = false;
};

/// The status area's progress bar: as it stands, how often it was started and ended, and every
/// position and title it was given while shown.
struct UserProgressBarRecord {
    bool shown = false;
    int starts = 0;
    int ends = 0;
    LONG lower = 0;
    LONG upper = 0;
    LONG position = 0;
    std::wstring title;
    std::vector<LONG> positions;
    std::vector<std::wstring> titles;
};

struct AttributeDefinitionRecord {
    std::wstring name;
    bool registered = false;
    std::vector<std::wstring> parameters;
};

struct AttributeRecord {
    std::wstring definition;
    std::wstring name;
    std::wstring document;  ///< the title of the owner's document
    LONG ownerType = 0;     ///< the owner's selection type (hostapi::kSelect...)
};

using Point3 = std::array<double, 3>;

/// One feature of a history as the controller reads it.
/// One row of a part's face map: a face of the solid the part's file gave, and the feature of
/// the rebuilt part that carries the face matching it.
struct FaceMapRow {
    int index = 0;          ///< the face's place in the solid's faces, from 1
    std::wstring stepName;  ///< the name the file gave the face; empty for none
    std::wstring feature;   ///< empty when no face of the rebuilt part matches it
    std::wstring type;      ///< the feature's type name
};

struct FeatureRecord {
    std::wstring name;
    std::wstring typeName;
    bool suppressed = false;
    bool rolledBack = false;
    bool hidden = false;
    LONG errorCode = 0;
    LONG faceCount = 0;                    ///< faces of the part the feature made
    std::vector<std::wstring> subFeatures;  ///< its sub-features, the sketch it is built on first
    bool frozen = false;
    bool bodyStart = false;                ///< it made a solid body of its own
    std::vector<std::wstring> parents;     ///< what it is built on (IFeature::GetParents)
};

struct SketchSegmentRecord {
    LONG type = 0;  ///< hostapi::kSegment...
    std::wstring kind;  ///< "line", "arc", "circle", "ellipse", "elliptic arc", "spline"
    bool construction = false;
    // Model coordinates, then the same points in sketch coordinates; a closed segment starts
    // and ends at one point, a line or spline has no centre.
    Point3 start{};
    Point3 end{};
    Point3 centre{};
    Point3 sketchStart{};
    Point3 sketchEnd{};
    Point3 sketchCentre{};
    double radius = 0.0;  ///< arcs and circles
    double majorRadius = 0.0;
    double minorRadius = 0.0;
    SHORT direction = 1;  ///< 1 counter-clockwise about the sketch's z axis, -1 clockwise
    std::vector<Point3> points;  ///< a spline drawn through points: those (model coordinates)
};

/// A relation or dimension names its entities "segment 2", "point 5" (counted from 1 in the
/// sketch's lists).
struct SketchRelationRecord {
    std::wstring name;
    std::vector<std::wstring> entities;
};

struct SketchDimensionRecord {
    std::vector<std::wstring> entities;
    Point3 placement{};
    double value = 0.0;
};

struct SketchRecord {
    std::wstring name;
    std::array<double, 13> transform{};  ///< model to sketch, as ISketch::GetTransform gives it
    Point3 origin{};
    Point3 xAxis{};
    Point3 normal{};
    LONG referenceType = 0;     ///< hostapi::kSelectReferencePlane or kSelectFace
    std::wstring referenceName;  ///< the plane's name; empty for a face
    bool edited = false;         ///< the sketch is open for editing
    std::vector<SketchSegmentRecord> segments;
    std::vector<Point3> points;  ///< model coordinates
    std::vector<SketchRelationRecord> relations;
    std::vector<SketchDimensionRecord> dimensions;
};

struct ExtrusionDirectionRecord {
    LONG endCondition = 0;  ///< hostapi::kEnd...
    double depth = 0.0;
    bool draft = false;
    bool draftOutward = false;
    double draftAngle = 0.0;
    std::wstring bound;  ///< what it runs up to: a plane's name, "face", "vertex"; empty for none
};

struct ExtrusionRecord {
    std::wstring name;
    std::wstring typeName;  ///< "Extrusion", "Boss" or "Cut"
    std::wstring sketch;
    bool oneDirection = true;
    bool reverse = false;
    bool merge = true;
    ExtrusionDirectionRecord first;
    ExtrusionDirectionRecord second;
    Point3 direction{};  ///< the unit direction of the first direction in model coordinates
};

/// A tab of a document's feature-manager pane that an add-in added.
struct FeatureMgrTabRecord {
    std::wstring title;       ///< the tooltip the add-in gave
    bool hasBitmap = false;   ///< the tab's bitmap object held a bitmap
    bool current = false;     ///< the pane shows this tab
    HWND window = nullptr;    ///< the tab's window, parent of the view's window
    HWND viewWindow = nullptr;
};

}  // namespace hoststandin
