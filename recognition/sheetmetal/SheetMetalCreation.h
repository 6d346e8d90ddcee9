// What the edge-flange and hem creations share on their way to the host: the host document
// they create on, the conversion of the part to sheet metal with a face kept fixed, and the
// single edge that the selection must hold.
#pragma once

#include "geometry/FRPosition.h"
#include "platform/com/CComPtr.h"
#include "platform/host/IEdge.h"
#include "platform/host/IModelDoc.h"

#include <functional>

class KVDocument;

namespace sheetmetaldetail {

/// The document, its part interface and the host application's active document; false when
/// one is missing.
bool OpenCreation(KVDocument*& document, CComPtr<IModelDoc>& hostDocument);

/// Converts the part to sheet metal when the document has not and the feature-count query of
/// the host document succeeds: pickFixedFace selects the face to keep fixed; false when it
/// selects none. The conversion's own answer is not looked at; the document's conversion flag
/// becomes 1.
bool ConvertWhenNeeded(KVDocument& document, IModelDoc* hostDocument, short edgeFlangeFlag,
                       const std::function<bool()>& pickFixedFace);

/// Selects the edge through the point (by the part's edges, else by the view) and answers the
/// one selected edge; null unless exactly one edge is selected.
CComPtr<IEdge> SelectBaseEdge(KVDocument& document, FRPosition point);

}  // namespace sheetmetaldetail
