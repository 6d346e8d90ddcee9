// CDisplayManager: the body shown to the user (the imported body), the processing copy whose
// faces and edges link back to it, and the faces of the shown body that recognition no longer
// finds in the working body, which it colours after recognition and gives back their colour.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObject.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

class KVDocument;

class KORVAXFUNC_API CDisplayManager : public CObject {
    DECLARE_DYNAMIC(CDisplayManager)
public:
    explicit CDisplayManager(KVDocument* document);
    ~CDisplayManager() override;
    CDisplayManager(const CDisplayManager&) = delete;
    CDisplayManager& operator=(const CDisplayManager&) = delete;

    /// The body to show; its faces fill the face list and the processing body becomes a copy
    /// linked back to it. 0 for a null body.
    int SetBodyToDisplay(const MOD_BODY& body);
    /// The processing copy; 1.
    int GetBodyForProcessing(MOD_BODY& body);
    /// The face list refilled with every face of the display body and a new processing copy; 1.
    int ReInitDisplayManager();
    /// Removes from the face list the faces still in the reference body (the document's working
    /// body, or the given one); 1.
    int PreDisplaySetup();
    int PreDisplaySetup(MOD_BODY& referenceBody);
    /// Carries the face list over to the faces of the host part's body when the part shows
    /// rebuilt features; 0 when a face has no counterpart there.
    int GenerateNewFaceListToDisplay();
    /// Colours the listed faces, gives the part the display colour and redraws; 1.
    int Display();
    /// Gives the part and the faces their colours back and forgets the face list; 1.
    int PostDisplayCleanup();

    const MOD_BODY& GetDisplayBody() const { return m_DisplayBody; }
    /// The face list; null until it is first filled and after the clean-up.
    const MODENT_LIST* GetFaceList() const { return m_pFaceList; }

private:
    void RefillFaceList();

    KVDocument* m_pDocument = nullptr;
    MOD_BODY m_DisplayBody;
    MOD_BODY m_ProcessingBody;
    MODENT_LIST* m_pFaceList = nullptr;
};
