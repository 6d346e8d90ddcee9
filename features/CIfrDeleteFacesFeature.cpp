// CIfrDeleteFacesFeature: type code 15, nothing of its own to create.
#include "features/CIfrDeleteFacesFeature.h"

CIfrDeleteFacesFeature::CIfrDeleteFacesFeature() { SetType(KVFeatureDeleteFaces); }

CIfrDeleteFacesFeature::~CIfrDeleteFacesFeature() = default;

int CIfrDeleteFacesFeature::CreateInModeller() { return 1; }
