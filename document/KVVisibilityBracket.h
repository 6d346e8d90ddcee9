// KVVisibilityBracket: while KVDocument::m_bVisibilityControl is 1, a host request that needs
// the part shown (an entity select, the imported base feature's creation) runs with the model
// document's graphics-update setting on; the setting is switched off again afterwards when the
// bracket switched it on.
#pragma once

#include "platform/host/IModelDoc.h"

class KVVisibilityBracket {
public:
    /// The document toggle that keeps the graphics updated.
    static constexpr LONG kGraphicsUpdateSetting = 221;

    explicit KVVisibilityBracket(IModelDoc* model);
    ~KVVisibilityBracket();
    KVVisibilityBracket(const KVVisibilityBracket&) = delete;
    KVVisibilityBracket& operator=(const KVVisibilityBracket&) = delete;

private:
    IModelDoc* m_pModel;
    bool m_bSwitchedOn = false;
};

/// The model document's graphics updates switched off (0) or on (1) around a host request that
/// changes the part many times over (the sheet-metal conversion); the answer is not needed.
void SwitchGraphicsUpdates(IModelDoc* model, SHORT on);
