// Interior points of host faces, as the host finds them.
#include "verification/FaceInteriorPoint.h"

FRPosition GetInteriorPointOfFace(IFace* face) {
    double point[3] = {};
    if (face == nullptr || face->GetInteriorPoint(point) != S_OK) return FRPosition();
    return FRPosition(point);
}

FRPosition GetInteriorPointOfFace2(IFace2* face, int& found) {
    found = 0;
    double point[3] = {};
    if (face == nullptr || face->GetInteriorPoint(point) != S_OK) return FRPosition();
    found = 1;
    return FRPosition(point);
}
