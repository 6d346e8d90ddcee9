// Feature and model queries of the copy add-in: the features of the tree that a copy takes (all,
// or those after a feature being edited), whether a feature has dependants or only reference
// children, which features are suppressed, the newest feature, sheet metal, planar faces,
// rollback and the selection of one feature.
#pragma once

#include "platform/com/CComPtr.h"

#include <vector>

struct IFace;
struct IFeature;
struct IModelDoc;
struct IModelDoc2;
struct ISketch;

/// The first feature of the user's model (the first after the origin); its 1-based position in
/// the history, or -1 and null when the model holds none.
int GetFirstTreeFeature(IModelDoc* document, CComPtr<IFeature>& feature);
/// The features to copy in tree order: every top-level feature of the model but reference
/// geometry and sketches something other than reference geometry is built on. While the
/// clipboard's edit flag is set and an edited feature is given, only the features after it, and
/// index the number of features kept before it.
int CollectTopLevelFeatures(IModelDoc* document, IFeature* edited, std::vector<CComPtr<IFeature>>& features,
                            int& index);
/// 1 when every child of the feature is reference geometry or a sketch (also with no children).
int HasOnlyReferenceChildren(IFeature* feature);
/// The indexes of the features that are suppressed now.
std::vector<int> GetSuppressedFeatureIndexes(const std::vector<CComPtr<IFeature>>& features);
/// 1 when a feature other than reference geometry and sketches is built on the feature, directly
/// or through reference geometry and sketches.
int HasDependentFeature(IFeature* feature);
/// The newest feature (the one before a "FlatPattern" at the end); null when there is none.
CComPtr<IFeature> GetLastFeature(IModelDoc2* document);
int HasSheetMetalFeature(IModelDoc* document);
int IsFacePlanar(IFace* face);
/// Rolls the active document back to after the named feature, or to its end for an empty name.
int RollBackToFeature(const wchar_t* name);
int SelectFeature(IFeature* feature);
int DeselectFeature(IFeature* feature);
/// 1 when the sketch has segments and none of them is of a kind a sweep path cannot take.
int SketchSegmentsSupported(ISketch* sketch);
/// The host's type name of the feature; empty when it gives none.
std::wstring FeatureTypeName(IFeature* feature);
std::wstring FeatureName(IFeature* feature);
