// CReferencePlaneFeature: a reference plane of the document's plane list, by its root point
// and normal, with the host name it was given once created.
#pragma once

#include "features/KVFeature.h"

class KVDocument;

class KORVAXFUNC_API CReferencePlaneFeature : public KVFeature {
public:
    /// A plane with an empty name, not yet created in the host.
    CReferencePlaneFeature(FRPosition rootPoint, FRUnitVector normal, KVDocument* document);
    ~CReferencePlaneFeature() override;

    void GetRootPoint(FRPosition& point) const;
    void GetNormal(FRUnitVector& normal) const;
    /// Clears the host selection and selects the plane by its name as a "PLANE"; 1 when the
    /// host reports it selected.
    int SelectInHost();
    /// Takes the name of the document's last host feature; 0 when the host gives none.
    int ReadNameFromLastFeature();

private:
    FRPosition m_RootPoint;
    FRUnitVector m_Normal;
    KVDocument* m_pDocument = nullptr;
};
