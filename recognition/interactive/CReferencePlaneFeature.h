// CReferencePlaneFeature: a reference plane of the document's plane list, by its root point
// and normal, with the host name it was given once created.
#pragma once

#include "features/KVFeature.h"

class KVDocument;

class KORVAXFUNC_API CReferencePlaneFeature : public KVFeature {
public:
    /// A plane with an empty name, not yet created in the host.
    CReferencePlaneFeature(FRPosition rootPoint, FRUnitVector normal, KVDocument* document);
    /// A plane the host has already, under that name.
    CReferencePlaneFeature(FRPosition rootPoint, FRUnitVector normal, CString name, KVDocument* document);
    ~CReferencePlaneFeature() override;

    void GetRootPoint(FRPosition& point) const;
    void GetNormal(FRUnitVector& normal) const;
    /// Clears the host selection and selects the plane by its name as a "PLANE"; 1 when the
    /// host reports it selected.
    int SelectInHost();
    /// Takes the name of the document's last host feature; 0 when the host gives none.
    int ReadNameFromLastFeature();
    /// Creates the plane in the host through its point nearest the world origin and the points
    /// one unit along its two in-plane axes, and takes the new feature's name. 1 or 0.
    int CreateInModeller() override;
    /// The root point, normal and name in a message box. 1.
    virtual int ShowInfo();
    int IsCreated() const { return m_bCreated; }

private:
    FRPosition m_RootPoint;
    FRUnitVector m_Normal;
    int m_bCreated = 0;
    KVDocument* m_pDocument = nullptr;
};
