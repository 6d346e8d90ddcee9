// IDeleteFaceFeatureData: the definition of a delete-face feature ("DelFace"): the faces it
// takes off the part and its delete option (see IModelDocExtension::DeleteFace). Entities with
// access only.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;

struct IDeleteFaceFeatureData : IDispatch {
    KORVATH_DECLARE_IID(IDeleteFaceFeatureData, IDispatch, "{B2D13789-AF17-4FCB-85E3-8D537EB14259}");

    virtual HRESULT AccessSelections(IModelDoc* document, IDispatch* component, SHORT* granted) = 0;
    virtual HRESULT ReleaseSelectionAccess() = 0;

    virtual HRESULT GetFaceCount(LONG* count) = 0;
    virtual HRESULT GetFaces(VARIANT* faces) = 0;
    virtual HRESULT GetDeleteOption(LONG* option) = 0;
    virtual HRESULT SetDeleteOption(LONG option) = 0;
};
