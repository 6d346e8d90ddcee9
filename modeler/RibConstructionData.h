// RibConstructionData: the values from which interactive rib recognition builds one rib feature
// object, in the order of that object's constructor arguments, plus a further entity list that
// is filled while the engine rib's parameters are read and not passed on.
#pragma once

#include "geometry/FRUnitVector.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

struct RibConstructionData {
    MOD_BODY body;
    MOD_FACE face;
    double thickness = -1.0;
    double draftAngle = -1.0;
    int draftDirection = 0;
    /// The engine's id of the rib feature; -1 until it is read.
    int ribFeatureId = -1;
    MODENT_LIST profileCoedges;
    FRUnitVector direction;
    MODENT_LIST furtherEntities;
    MODENT_LIST openCoedges;
    int referenceFlag = 0;
    int referenceIndex = 0;
    // Members go in reverse order: the open coedges, the further list, the profile coedges,
    // the face and then the body, as the rib code expects.
};
