// CChamFilManager: the older chamfer and fillet manager the library still exports; the stage
// uses CFilletManager.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "geometry/AFR_Lin_List.h"
#include "platform/classlib/CObList.h"
#include "platform/classlib/CObject.h"
#include "platform/modeler/MOD_BODY.h"

struct IAfrChamfilManager;

class KORVAXFUNC_API CChamFilManager : public CObject {
public:
    CChamFilManager();
    ~CChamFilManager() override;
    CChamFilManager(const CChamFilManager&) = delete;
    CChamFilManager& operator=(const CChamFilManager&) = delete;

    /// Holds no objects: 1.
    int CleanupChamFilObjects();

    static int m_nId;
    static CChamFilManager* m_self;
    static IAfrChamfilManager* m_pExposedChamfManager;

private:
    MOD_BODY m_Body;
    MOD_BODY m_SuppressedBody;
    AFR_Lin_List m_Features;
    AFR_Lin_List m_Chains;
    AFR_Lin_List m_Objects;
    CObList m_Records;
};
