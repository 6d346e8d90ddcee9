// The hole-standards database access.
#include "recognition/compound_holes/CKVDbMgr.h"

CKVDbMgr::CKVDbMgr() = default;

CKVDbMgr::~CKVDbMgr() = default;

int CKVDbMgr::FindDatabaseFile() { return 0; }
