// CGenFeatMgr: construction.
#include "recognition/patterns/CGenFeatMgr.h"

CGenFeatMgr::CGenFeatMgr(KVDocument* document) : m_pDocument(document) {}

CGenFeatMgr::~CGenFeatMgr() = default;

