// CUdfRecogMgr: the document's manager of the repetition of one interactively recognised
// feature on the matching face sets of the part. Its two selection lists are shared with the
// interactive recognisers: while a repetition asks a recogniser to recognise the feature again
// at one place, the recogniser reads the user's selection, carried over to that place, from
// them instead of from the interactive selection set. Outside a repetition both are empty.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "modeler/AFRList.h"
#include "platform/modeler/MODENT_LIST.h"

class KVDocument;
class UdfFacesetTemplate;

class KORVAXFUNC_API CUdfRecogMgr {
public:
    CUdfRecogMgr();
    explicit CUdfRecogMgr(KVDocument* document);
    virtual ~CUdfRecogMgr();
    CUdfRecogMgr(const CUdfRecogMgr&) = delete;
    CUdfRecogMgr& operator=(const CUdfRecogMgr&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

private:
    /// Face-set templates; nothing fills it.
    AFRList<UdfFacesetTemplate*> m_Templates;
    KVDocument* m_pDocument = nullptr;

public:
    /// During a repetition: the faces of the new feature's working body that correspond to the
    /// user's selected faces.
    MODENT_LIST m_SelectionFaces;
    /// Likewise for the selected edges.
    MODENT_LIST m_SelectionEdges;
};
