// SFeature: the base of every clipboard record of the copy add-in. A record holds what it needs
// to build one host feature again; the base holds the name of the feature the record made in
// the paste target, an integer state and the created flag, the naming rule by which a record
// takes the name of the feature just made, and selection by that name. The paste target (the
// target model document and the target document interface) is shared by every record.
#pragma once

#include "platform/classlib/CObject.h"
#include "platform/classlib/CString.h"
#include "platform/windows/WinTypes.h"

struct IModelDoc;
struct IModelDoc2;

class SFeature : public CObject {
public:
    /// Empty name, state 0, not created; fills a paste-target handle that is still empty from
    /// the host's active document.
    SFeature();
    ~SFeature() override;

    virtual CString GetName() const;
    /// A non-empty text becomes the name (no host call). The empty text takes the name of the
    /// newest feature of the target that is not rolled back (the one before a "FlatPattern" at
    /// the end). 1 when a name was set, 0 when the target gave none (the name is kept).
    virtual int SetName(const CString& name);
    virtual int GetState() const;
    virtual void SetState(int state);
    /// 1; the plane, axis and sketch records show their data in a message box.
    virtual int ShowInfo();
    /// Re-creates the record in the paste target: 1 success, 0 failure.
    virtual int Create() = 0;
    /// The record type number (0 for the abstract kinds).
    virtual int GetType() const = 0;
    /// The selection type under which the created feature is selected by name.
    virtual CString GetSelectionType() const = 0;
    /// Selects the created feature by name (after clearing the selection unless append); 0 and
    /// no host call while the record is not created.
    virtual int Select(bool append);
    /// The same with a selection mark, through the target model document.
    virtual int SelectWithMark(const int& mark, bool append);
    /// The same through the target document interface.
    virtual int SelectWithMarkInDocument(const int& mark, bool append);
    /// 1 when the target reports its edit-rebuild flag as 1.
    virtual int IsEditRebuild();

    int IsCreated() const { return m_nCreated; }
    /// Forgets a creation whose feature was taken out of the target again.
    virtual void ForgetCreation() { m_nCreated = 0; }

    /// The paste target: every record creates and selects in it. Both handles hold their own
    /// references until they are replaced or released.
    static void SetPasteTarget(IModelDoc* model, IModelDoc2* document);
    static IModelDoc* GetTargetModelDoc();
    static IModelDoc2* GetTargetDocument();
    /// Lets the target go (at shutdown, and in tests).
    static void ReleasePasteTarget();

protected:
    CString m_strName;
    int m_nState = 0;
    int m_nCreated = 0;
};
