// A group of parallel-tree features of one type.
#include "modeler/CxFeatList.h"

IMPLEMENT_DYNAMIC(CxFeatList, CObject)

CxFeatList::CxFeatList() : m_pFeatures(new CObList(10)) {}

CxFeatList::~CxFeatList() { delete m_pFeatures; }
