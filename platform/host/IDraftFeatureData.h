// IDraftFeatureData: the definition of a draft ("Draft") about a neutral plane: the planar
// neutral face, the faces it tilts and the angle. The pull direction is the neutral face's
// outward normal, the other way when reversed; a positive angle narrows the part as it runs
// along the pull direction, each face turning about its line on the neutral plane. Entities
// with access only.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IDraftFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IDraftFeatureData, IDispatch, "{957B6C74-2362-44DF-B42C-4CFE63505534}");

    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    /// 0: about a neutral plane (the only type offered).
    virtual HRESULT GetType(LONG* type) = 0;
    /// Radians.
    virtual HRESULT GetAngle(double* angle) = 0;
    virtual HRESULT SetAngle(double angle) = 0;
    virtual HRESULT GetReverseDirection(SHORT* reverse) = 0;
    virtual HRESULT SetReverseDirection(SHORT reverse) = 0;
    /// The face propagation code of the call, kept and handed back.
    virtual HRESULT GetPropagationType(LONG* propagation) = 0;
    /// The neutral face as an IFace2.
    virtual HRESULT GetNeutralPlane(IDispatch** face) = 0;
    /// The planar face whose normal is the direction of pull of a parting-line draft (S_FALSE
    /// and null for a draft about a neutral face), its parting-line edges and their number
    /// (none for a draft about a neutral face, which has faces to draft in their place).
    virtual HRESULT GetDirectionOfPull(IDispatch** face) = 0;
    virtual HRESULT GetPartingLineCount(LONG* count) = 0;
    virtual HRESULT GetPartingLines(VARIANT* edges) = 0;
    virtual HRESULT GetFaceCount(LONG* count) = 0;
    virtual HRESULT GetFaces(VARIANT* faces) = 0;
    /// Makes these faces (IFace2 of the part) the faces to draft.
    virtual HRESULT SetFaces(VARIANT faces) = 0;
};
