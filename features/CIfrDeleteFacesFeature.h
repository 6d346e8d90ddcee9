// CIfrDeleteFacesFeature: the description of faces deleted from the part by interactive
// recognition. The faces are gone from the imported body already, so it creates nothing.
#pragma once

#include "features/CIfrFeature.h"

class KORVAXFUNC_API CIfrDeleteFacesFeature : public CIfrFeature {
public:
    CIfrDeleteFacesFeature();
    ~CIfrDeleteFacesFeature() override;
    /// The faces were removed from the working body already: nothing to create; 1.
    int CreateInModeller() override;
};
