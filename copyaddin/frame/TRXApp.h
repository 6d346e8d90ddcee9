// TRXApp: the copy add-in's application object, one per process, made by the first start-up
// call. It holds the host application, the live host event sinks, the state of the add-in's
// menu items, the hidden flag of its user interface, the unsupported-features option and the
// clipboard document; every other part reaches the host and the clipboard through it.
#pragma once

#include "platform/classlib/CObList.h"
#include "platform/classlib/CObject.h"
#include "platform/windows/WinTypes.h"

#include <memory>

struct IZanthec;
class CControlItem;
class SDocument;

class TRXApp : public CObject {
public:
    /// Keeps a counted reference of the host and makes the clipboard document.
    explicit TRXApp(IZanthec* host);
    ~TRXApp() override;
    TRXApp(const TRXApp&) = delete;
    TRXApp& operator=(const TRXApp&) = delete;

    /// The process-wide application object; null before start-up and after unload.
    static TRXApp* Instance();
    static void SetInstance(TRXApp* app);

    /// The host application of the process-wide object, without an added reference; null
    /// without one or after the host's detach.
    static IZanthec* GetZanthec();
    /// The clipboard document of the process-wide object; null without one.
    static SDocument* GetDocument();
    /// The unsupported-features option of the process-wide object (0 without one).
    static int GetUnsupportedFeaturesOption();

    IZanthec* Zanthec() const { return m_pZanthec; }
    /// Replaces the host (null after its detach event), releasing the one held.
    void SetZanthec(IZanthec* host);
    int IsUserInterfaceHidden() const { return m_nHidden; }
    int UnsupportedFeaturesOption() const { return m_nUnsupportedFeaturesOption; }
    void SetUnsupportedFeaturesOption(int value) { m_nUnsupportedFeaturesOption = value; }
    SDocument* Document() const { return m_document.get(); }

    void AddSink(CControlItem* sink);
    /// 1 when the sink was listed and is taken off.
    int RemoveSink(CControlItem* sink);
    CObList& GetSinkList() { return m_sinks; }

    /// Connects the application event sink to the host; true.
    bool ConnectApplicationEvents();
    /// Forgets the paste target, removes the menu items (while it has the host), deletes every
    /// sink and lets the host go.
    void Shutdown();

    /// Keeps the hidden flag; value non-zero removes the menu items, 0 adds them for the
    /// active document's type; scope 2 changes only the flag. 0.
    int ShowUserInterface(int value, SHORT scope);
    void AddMenusForActiveDocument();
    void RemoveAllMenus();
    /// Whether the items were added while a document of type 1, 2 or 3 was active.
    bool MenuFlag(int documentType) const { return documentType >= 1 && documentType <= 3 && m_menuFlags[documentType - 1] != 0; }

private:
    void AddMenuItems(int documentType);
    void RemoveMenuItems(int documentType);

    IZanthec* m_pZanthec = nullptr;
    unsigned char m_menuFlags[3] = {0, 0, 0};
    CObList m_sinks;
    int m_nHidden = 0;
    int m_nUnsupportedFeaturesOption = 0;
    std::unique_ptr<SDocument> m_document;
};
