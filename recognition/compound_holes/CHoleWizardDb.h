// CHoleWizardDb: the hole-standards database access that the application object owns.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "recognition/compound_holes/CKVDbMgr.h"

class KORVAXFUNC_API CHoleWizardDb : public CKVDbMgr {
public:
    CHoleWizardDb();
    ~CHoleWizardDb() override;
};
