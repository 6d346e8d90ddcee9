// CBodyDiffOptions: the options of the body comparison, one holder of which the application
// object owns from its construction to its destruction.
#pragma once

#include "core/KorvaxFuncExport.h"

class KORVAXFUNC_API CBodyDiffOptions {
public:
    CBodyDiffOptions();
    virtual ~CBodyDiffOptions();
    CBodyDiffOptions(const CBodyDiffOptions&) = delete;
    CBodyDiffOptions& operator=(const CBodyDiffOptions&) = delete;
};

/// A new holder of the body-comparison options, owned by the caller.
KORVAXFUNC_API CBodyDiffOptions* CreateBodyDiffOptions();
