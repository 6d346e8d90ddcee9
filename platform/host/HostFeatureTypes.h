// The host's feature type names (IFeature::GetTypeName) that the add-in compares, the names
// of sketch relations, and the selection type names SelectByID takes for features of each kind.
#pragma once

namespace hostapi {

// Features of every part.
inline constexpr const wchar_t* kTypeReferencePlane = L"RefPlane";
inline constexpr const wchar_t* kTypeReferenceAxis = L"RefAxis";
inline constexpr const wchar_t* kTypeOrigin = L"OriginProfileFeature";
inline constexpr const wchar_t* kTypeSketch = L"ProfileFeature";
inline constexpr const wchar_t* kType3DSketch = L"3DProfileFeature";

// Bodies without history.
inline constexpr const wchar_t* kTypeImported = L"Imported";
inline constexpr const wchar_t* kTypeBaseBody = L"BaseBody";
inline constexpr const wchar_t* kTypeReferenceSurface = L"RefSurface";

// Solid features.
inline constexpr const wchar_t* kTypeBoss = L"Boss";
inline constexpr const wchar_t* kTypeExtrusion = L"Extrusion";
inline constexpr const wchar_t* kTypeCut = L"Cut";
inline constexpr const wchar_t* kTypeRevolution = L"Revolution";
inline constexpr const wchar_t* kTypeRevolvedCut = L"RevCut";
inline constexpr const wchar_t* kTypeFillet = L"Fillet";
inline constexpr const wchar_t* kTypeVariableFillet = L"VarFillet";
inline constexpr const wchar_t* kTypeChamfer = L"Chamfer";
inline constexpr const wchar_t* kTypeDraft = L"Draft";
inline constexpr const wchar_t* kTypeShell = L"Shell";
inline constexpr const wchar_t* kTypeRib = L"Rib";
inline constexpr const wchar_t* kTypeScale = L"Scale";
inline constexpr const wchar_t* kTypeSweep = L"Sweep";
inline constexpr const wchar_t* kTypeSweepCut = L"SweepCut";
inline constexpr const wchar_t* kTypeLoft = L"Blend";
inline constexpr const wchar_t* kTypeLoftCut = L"BlendCut";
inline constexpr const wchar_t* kTypeThicken = L"Thicken";
inline constexpr const wchar_t* kTypeThickenCut = L"ThickenCut";
inline constexpr const wchar_t* kTypeHoleWizard = L"HoleWzd";
inline constexpr const wchar_t* kTypeSimpleHole = L"SketchHole";
inline constexpr const wchar_t* kTypeCosmeticThread = L"CosmeticThread";
inline constexpr const wchar_t* kTypeLinearPattern = L"LPattern";
inline constexpr const wchar_t* kTypeCircularPattern = L"CirPattern";
inline constexpr const wchar_t* kTypeMirrorPattern = L"MirrorPattern";
inline constexpr const wchar_t* kTypeSketchPattern = L"SketchPattern";
inline constexpr const wchar_t* kTypeDeleteFace = L"DelFace";
inline constexpr const wchar_t* kTypeMoveFace = L"MoveFace";
inline constexpr const wchar_t* kTypeOffsetSurface = L"OffsetRefSurface";

// Sheet metal.
inline constexpr const wchar_t* kTypeSheetMetal = L"SheetMetal";
inline constexpr const wchar_t* kTypeBaseFlange = L"SMBaseFlange";
inline constexpr const wchar_t* kTypeEdgeFlange = L"EdgeFlange";
inline constexpr const wchar_t* kTypeHem = L"Hem";
inline constexpr const wchar_t* kTypeMiterFlange = L"SMMiteredFlange";
inline constexpr const wchar_t* kTypeSketchBend = L"SketchBend";
inline constexpr const wchar_t* kTypeFlatPattern = L"FlatPattern";
inline constexpr const wchar_t* kTypeProcessBends = L"ProcessBends";
inline constexpr const wchar_t* kTypeFlattenBends = L"FlattenBends";
inline constexpr const wchar_t* kTypeOneBend = L"OneBend";

// Sketch relations (IModelDoc::AddRelation), applied to the selected sketch entities.
inline constexpr const wchar_t* kRelationFixed = L"sgFIXED";
inline constexpr const wchar_t* kRelationTangent = L"sgTANGENT";
inline constexpr const wchar_t* kRelationConcentric = L"sgCONCENTRIC";
inline constexpr const wchar_t* kRelationCoincident = L"sgCOINCIDENT";
/// Joins two points of the sketch that lie together into one.
inline constexpr const wchar_t* kRelationMergePoints = L"sgMERGEPOINTS";

// Selection type names of SelectByID for features.
inline constexpr const wchar_t* kSelectNameBodyFeature = L"BODYFEATURE";
inline constexpr const wchar_t* kSelectNamePlane = L"PLANE";
inline constexpr const wchar_t* kSelectNameAxis = L"AXIS";
inline constexpr const wchar_t* kSelectNameSketch = L"SKETCH";
inline constexpr const wchar_t* kSelectNameReferenceSurface = L"REFSURFACE";
// Selection type names of SelectByID for entities picked at a point.
inline constexpr const wchar_t* kSelectNameFace = L"FACE";
inline constexpr const wchar_t* kSelectNameEdge = L"EDGE";
inline constexpr const wchar_t* kSelectNameVertex = L"VERTEX";

}  // namespace hostapi
