// KVThinDocument: a light record of one part document open in the host: the model document,
// its name, and the part-event sink that tells the application when the host closes it.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CObject.h"
#include "platform/com/ComTypes.h"

struct IModelDoc;
struct IZanthec;
class zqxThinPartEvents;

class KORVAXFUNC_API KVThinDocument : public CObject {
    DECLARE_DYNAMIC(KVThinDocument)
public:
    KVThinDocument();
    /// Holds a reference to the model document, keeps its name and connects a part-event
    /// sink to it (a sink that cannot connect stays, unconnected).
    explicit KVThinDocument(IModelDoc* modelDoc);
    /// Frees the name, lets the sink go (disconnected) and releases the model document.
    ~KVThinDocument() override;

    /// Asks the host to redraw the document; 1.
    int Redraw();
    /// Asks the host to activate the document of the kept name; 1 when the document it hands
    /// back is this one's model document.
    int ActivateDocument(IZanthec* host);

    /// The model document (not counted).
    IModelDoc* GetModelDoc() const { return m_pModelDoc; }
    zqxThinPartEvents* GetThinPartEvents() const { return m_pThinPartEvents; }

private:
    IModelDoc* m_pModelDoc = nullptr;
    zqxThinPartEvents* m_pThinPartEvents = nullptr;
    BSTR m_bstrName = nullptr;
};
