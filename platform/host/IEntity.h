// IEntity: what every selectable object of a document offers (faces, edges, vertices, bodies,
// features): its attributes and its selection.
#pragma once

#include "platform/com/ComInterfaces.h"
#include "platform/windows/WinTypes.h"

struct IAttribute;
struct IAttributeDef;

struct IEntity : IDispatch {
    KORVATH_DECLARE_IID(IEntity, IDispatch, "{83A33D65-27C5-11CE-BFD4-00400513BB57}");

    /// The instance-th attribute (from 0) of the definition on this entity; S_FALSE and null when none.
    virtual HRESULT FindAttribute(IAttributeDef* definition, LONG instance, IAttribute** attribute) = 0;
    /// Selects the entity in its document, adding to the selection when append is true.
    virtual HRESULT Select(VARIANT_BOOL append, LONG mark, VARIANT_BOOL* selected) = 0;
    /// hostapi::kSelectFace, kSelectEdge, ...
    virtual HRESULT GetSelectionType(LONG* type) = 0;
};
