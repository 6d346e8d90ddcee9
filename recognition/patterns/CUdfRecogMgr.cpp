// CUdfRecogMgr: construction.
#include "recognition/patterns/CUdfRecogMgr.h"

CUdfRecogMgr::CUdfRecogMgr() = default;

CUdfRecogMgr::CUdfRecogMgr(KVDocument* document) : m_pDocument(document) {}

CUdfRecogMgr::~CUdfRecogMgr() = default;
