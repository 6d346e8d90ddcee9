// CReferenceAxisFeature: a reference axis the system creates in the host part between two
// points (a 3-D sketch of the two points, then the axis through them), kept by the host
// feature's name so that later host operations can select it.
#pragma once

#include "features/KVFeature.h"
#include "geometry/FRPosition.h"
#include "geometry/FRUnitVector.h"

#include <string>

class KVDocument;

class KORVAXFUNC_API CReferenceAxisFeature : public KVFeature {
public:
    /// Default points, bound to the application's current document.
    CReferenceAxisFeature();
    /// The axis from start to end; doc null binds it to the application's current document.
    CReferenceAxisFeature(const FRPosition& start, const FRPosition& end, KVDocument* doc);
    ~CReferenceAxisFeature() override;
    CReferenceAxisFeature(const CReferenceAxisFeature&) = delete;
    CReferenceAxisFeature& operator=(const CReferenceAxisFeature&) = delete;

    /// Stores both points, the direction from the first to the second and the root (the first);
    /// the created flag and the host name stay. true.
    bool SetEndPoints(const FRPosition& start, const FRPosition& end);
    /// The 3-D sketch of the two points and the axis through them; 1, or 0 with the host's
    /// history and editing state as they were before the call.
    int CreateInModeller() override;
    /// Selects the created axis by name with the mark; the host's answer; 0 before creation.
    int Select(const int& mark);
    /// The root point, the direction and the host name in a message box; 1.
    virtual int ShowInfo();

    int IsCreated() const { return m_bCreated; }
    const std::wstring& GetHostName() const { return m_strHostName; }
    const FRPosition& GetRootPoint() const { return m_RootPoint; }
    const FRUnitVector& GetDirection() const { return m_Direction; }

private:
    /// Closes 3-D sketch editing when it is open and deletes the newest feature when it is the
    /// 3-D sketch this creation made.
    void UndoPartialCreation(long featuresBefore);

    unsigned char m_bCreated = 0;
    FRPosition m_RootPoint;
    FRUnitVector m_Direction;
    FRPosition m_StartPoint;
    FRPosition m_EndPoint;
    std::wstring m_strHostName;
    KVDocument* m_pDocument = nullptr;
};
