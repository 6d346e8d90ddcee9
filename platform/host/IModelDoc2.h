// IModelDoc2: the newer form of the document interface, reached by a query on the document;
// it offers what IModelDoc offers.
#pragma once

#include "platform/host/IModelDoc.h"

struct IModelDoc2 : IModelDoc {
    KORVATH_DECLARE_IID(IModelDoc2, IModelDoc, "{B90793FB-EF3D-4B80-A5C4-99959CDB6CEB}");
};
