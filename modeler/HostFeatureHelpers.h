// Small questions about host features and feature type codes: whether a type adds or removes
// material, a feature's name and type name, and whether two features are the same.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CString.h"
#include "platform/host/IFeature.h"

/// 1 with adds = 1 for the feature types that add material (1, 5, 9, 10, 11, 12, 14), 1 with
/// adds = 0 for those that remove it (2, 6, 7, 8); 0, adds untouched, for any other type.
KORVAXFUNC_API int GetFeatureTypeMaterialFlag(int type, int& adds);
/// text = the host feature's type name (emptied first); 1 when it is not empty.
KORVAXFUNC_API int GetFeatureTypeName(IFeature*& feature, CString& text);
/// text = the host feature's name (emptied first); 1 when it is not empty.
KORVAXFUNC_API int GetFeatureName(IFeature*& feature, CString& text);
/// 1 when both are not null and the same host feature.
KORVAXFUNC_API int IsSameFeature(IFeature*& a, IFeature*& b);
