// The body-comparison options holder.
#include "verification/CBodyDiffOptions.h"

CBodyDiffOptions::CBodyDiffOptions() = default;

CBodyDiffOptions::~CBodyDiffOptions() = default;

CBodyDiffOptions* CreateBodyDiffOptions() { return new CBodyDiffOptions; }
