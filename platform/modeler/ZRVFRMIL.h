// The whole modeler interface layer in one include.
#pragma once

#include "platform/modeler/MILDefs.h"
#include "platform/modeler/MILProfile.h"
#include "platform/modeler/MILSetup.h"
#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_ATTRIB.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_COEDGE.h"
#include "platform/modeler/MOD_CURVE.h"
#include "platform/modeler/MOD_EDGE.h"
#include "platform/modeler/MOD_ENT.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/modeler/MOD_LOOP.h"
#include "platform/modeler/MOD_SURFACE.h"
