// The layer's exported tolerance.
#include "platform/modeler/MILDefs.h"

double FR_KERN_RESABS = 1e-6;
