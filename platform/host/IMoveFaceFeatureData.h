// IMoveFaceFeatureData: the definition of a move-face feature ("MoveFace"): the faces it moves,
// how (hostapi::kMoveFace...), by what distance or angle, and what gives the direction: a
// reference entity (an edge, a face, a reference plane or axis) or, without one, the triad
// values. Entities with access only.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

namespace hostapi {
/// Move types: each face along its own normal by the distance; all faces by a translation (the
/// distance along the reference's direction, or the triad's three values); a rotation.
inline constexpr LONG kMoveFaceOffset = 0;
inline constexpr LONG kMoveFaceTranslate = 1;
inline constexpr LONG kMoveFaceRotate = 2;
/// The reference kind of a move face without a reference entity.
inline constexpr LONG kMoveFaceNoReference = -1;
}  // namespace hostapi

struct IMoveFaceFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IMoveFaceFeatureData, IDispatch, "{5E0C7B52-3F0A-4E9B-9C61-2B7D8A4F1E36}");

    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    virtual HRESULT GetFacesCount(LONG* count) = 0;
    virtual HRESULT GetFaces(VARIANT* faces) = 0;
    virtual HRESULT GetMoveType(LONG* type) = 0;
    virtual HRESULT GetDistance(double* distance) = 0;
    virtual HRESULT SetDistance(double distance) = 0;
    /// Radians.
    virtual HRESULT GetAngle(double* angle) = 0;
    virtual HRESULT SetAngle(double angle) = 0;
    virtual HRESULT GetReverseDirection(SHORT* reverse) = 0;
    /// The reference entity and its selection type (hostapi::kSelectEdge, kSelectFace,
    /// kSelectReferencePlane, kSelectReferenceAxis); S_FALSE, null and kind
    /// hostapi::kMoveFaceNoReference when the move has none.
    virtual HRESULT GetReferenceEntity(LONG* kind, IDispatch** entity) = 0;
    /// The first count (3 or 6) triad values: a translation's x, y and z, or a rotation's centre
    /// and its angles (radians) about x, y and z. E_INVALIDARG for another count.
    virtual HRESULT GetTriadValues(LONG count, double* values) = 0;
};
