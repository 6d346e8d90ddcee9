// Profile helpers over lists of edges: ordering them into a chain and testing that the
// chain is connected.
#pragma once

#include "platform/modeler/MILDefs.h"

class MODENT_LIST;

/// Orders the edges into a chain in which each edge starts where the one before ends (either
/// end may meet), into ordered (replaced). 1 when every edge found its place; 0 for an empty
/// list or edges that do not form one chain (ordered then holds the chain found from the first).
MIL_API unsigned char ArrangeEdgesForProfile(const MODENT_LIST& edges, MODENT_LIST& ordered);
/// connected := every edge of the ordered list meets the next within FR_KERN_RESABS, the last
/// meeting the first. 1 when the list could be examined (not empty, edges only).
MIL_API unsigned char CheckConnectivity(const MODENT_LIST& ordered, bool& connected);
