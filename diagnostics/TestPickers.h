// What the developer tests take from the host selection of the active part: the picked face,
// edge, vertex or feature, a pair of faces, the selected faces; the red painting of an entity,
// the renaming of a feature; and the packing of host interfaces into dispatch arrays for the
// host calls that take them.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CString.h"
#include "platform/com/Variant.h"
#include "platform/host/IEdge.h"
#include "platform/host/IFace.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/IFace2.h"
#include "platform/host/ISurface.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"
#include "platform/host/IVertex.h"

/// The first selected object as a face; when it is none, the face the host finds at
/// (-0.02, 0.02, 0); null after the message "No Face Selected". The caller releases it.
KORVAXFUNC_API IFace* PickSelectedFace(IModelDoc* document);
/// The same for an edge ("No Edge Selected").
KORVAXFUNC_API IEdge* PickSelectedEdge(IModelDoc* document);
/// The first selected object as a vertex, without a pick by point ("No Vertex Selected").
KORVAXFUNC_API IVertex* PickSelectedVertex(IModelDoc* document);
/// The first selected object as a feature when its selection code is a feature's; code gets
/// the code. Null after "No Feature is currently Selected" otherwise.
KORVAXFUNC_API IFeature* PickSelectedFeature(IModelDoc* document, LONG& code);
/// 1 with the two faces (the caller releases them) when exactly two faces are selected.
KORVAXFUNC_API int PickTwoSelectedFaces(IModelDoc* document, IFace*& first, IFace*& second);
/// Pi minus the angle between the normals of two planar faces, radians; 0 when either is no
/// plane.
KORVAXFUNC_API int GetAngleBetweenPlanarFaces(IFace* first, IFace* second, double& angle);

/// Paints the entity (a face) pure red from its own material values, else the part's, and
/// redraws; 0 without a part.
KORVAXFUNC_API int PaintEntityRed(IModelDoc* document, IFace* face);
/// The same with the given colour and without the redraw.
KORVAXFUNC_API int SetEntityColor(IPartDoc* part, IFace* face, double red, double green, double blue);
KORVAXFUNC_API int SetFeatureName(IFeature* feature, CString name);

/// The selected objects that are faces, in selection order, into a new array the caller frees
/// (delete[]) after releasing the faces; their count.
KORVAXFUNC_API long GetSelectedHostFaces(IModelDoc* document, long& count, IFace**& faces);

/// A VARIANT of a one-dimensional array of the n interfaces (each gets a reference), tagged
/// VT_ARRAY alone, or VT_ARRAY | VT_DISPATCH for the typed form.
KORVAXFUNC_API VARIANT MakeDispatchArrayVariant(IDispatch* const* interfaces, long n);
KORVAXFUNC_API VARIANT MakeTypedDispatchArrayVariant(IDispatch* const* interfaces, long n);
/// Destroys the array (unlocking a locked one once); 0 only when that still fails.
KORVAXFUNC_API int DestroyVariantArray(VARIANT variant);

/// Dumps a copy of the selected feature's body as a numbered part; 0 without one.
KORVAXFUNC_API int GetSelectedFeatureBody();
/// Dumps the body the host makes of the selected faces; 0 without faces.
KORVAXFUNC_API int CreateBodyFromSelectedFaces(IModelDoc* document);

/// Reads the B-spline definition of the face's surface through the modeler layer, frees it,
/// and evaluates the point and normal at the middle of the face's parameter range (into the
/// outputs when given); 1 when the definition and the range could be read.
KORVAXFUNC_API int ProbeBSplineSurface(ISurface* surface, IFace2* face, FRPosition* point = nullptr,
                                       FRUnitVector* normal = nullptr);
