// CLoftManager: the document's manager of loft recognition. It asks the engine for the base
// loft between the two planar end faces the user selected and hands it out as a CIfrLoftFeat
// with one profile sketch per engine profile.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "modeler/AFRList.h"
#include "platform/classlib/CArray.h"
#include "platform/host/IEntity.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"

class CObject;
class KVDocument;
class QLMLoftFeature;
class QLMLoftProfileData;

class KORVAXFUNC_API CLoftManager {
public:
    explicit CLoftManager(KVDocument* document);
    /// Releases the engine loft still kept.
    virtual ~CLoftManager();
    CLoftManager(const CLoftManager&) = delete;
    CLoftManager& operator=(const CLoftManager&) = delete;

    KVDocument* GetDocument() const { return m_pDocument; }

    /// The loft between the selected face and the face selected with mark 6; 1 with the
    /// CIfrLoftFeat in feature, else 0. With wholeBody given, the loft must be the whole of that
    /// body (its volume to a millionth of the body's), else 0.
    int RecognizeInteractive(CObject*& feature, const MOD_BODY* wholeBody = nullptr);
    /// The engine's loft between the planar end faces, kept by the manager; 1, else 0.
    int RecognizeFromEndFaces(const MODENT_LIST& faces);
    /// The kept loft as a description; the engine loft is released either way.
    int CreateLoftFeature(CObject*& feature, const MODENT_LIST& faces);

    /// The engine loft kept by the last recognition; null once released or refused.
    QLMLoftFeature* GetKeptLoft() const { return m_pLoft; }
    int GetProfileCount() const { return m_nProfiles; }
    /// The profiles of the kept loft; empty once it is released.
    const AFRList<QLMLoftProfileData*>& GetProfileList() const { return m_ProfileList; }

    /// Deletes the kept loft and forgets it and its profiles.
    void ReleaseLoft();

private:
    KVDocument* m_pDocument = nullptr;
    QLMLoftFeature* m_pLoft = nullptr;
    AFRList<QLMLoftProfileData*> m_ProfileList;
    int m_nProfiles = 0;
    CArray<AFRList<IEntity*>, const AFRList<IEntity*>&> m_CurveLists;
};
