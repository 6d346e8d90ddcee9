// KVFeatureCopier: the binding of the copy add-in Traxel, which the main library loads at
// start-up from the loader's folder and drives through ITraxel.
#pragma once

#include "copyaddin/ITraxel.h"
#include "core/KorvaxFuncExport.h"
#include "platform/classlib/CString.h"
#include "platform/com/CComPtr.h"
#include "platform/windows/WinTypes.h"

struct IFeature;
struct IModelDoc2;
struct IZanthec;

class KORVAXFUNC_API KVFeatureCopier {
public:
    /// Keeps the host application (not counted); no add-in bound yet.
    explicit KVFeatureCopier(IZanthec* host);
    /// Frees the add-in when it is still loaded.
    ~KVFeatureCopier();
    KVFeatureCopier(const KVFeatureCopier&) = delete;
    KVFeatureCopier& operator=(const KVFeatureCopier&) = delete;

    /// Loads "Traxel.dll" by its full path in the loader's folder (the current folder is left
    /// as it is), starts it with the host and binds its ITraxel; the path is only kept. 1 when
    /// bound, 0 on every failure (a library that loaded is freed again).
    int Load(const CString& path);
    /// Releases ITraxel and frees the library; 0 when freeing fails, else 1.
    int Unload();
    /// 1 while no ITraxel is bound.
    int IsNULL() const;
    /// Asks Traxel to forget its copied features, except while an edit-feature run keeps
    /// them; 0 without Traxel or host.
    int Clear();
    /// Re-creates the copied features in the active part through Traxel and opens the API
    /// gate: 1, or 0 when Traxel could not re-create every copied feature; without Traxel it
    /// only clears the current document's selection and answers 0. In an edit it pastes only
    /// after the edit recognised its feature, then empties the clipboard and rolls the history
    /// forward to its end. The paste runs with the document preference 229 and the application
    /// preference 11 off, both put back afterwards; a document preference that cannot be read
    /// or switched off stops it with 0 before Traxel is asked.
    int PasteFeatures();
    /// What the last PasteFeatures asked of Traxel: 1 every feature re-created, 0 not, -1 no
    /// paste was asked.
    int GetLastPasteResult() const { return m_nLastPasteResult; }
    /// Deletes the features that follow the feature (flat patterns kept; a cosmetic thread
    /// given goes too), twice when some are left after the first deletion; 0 without an
    /// active document.
    int DeleteFeaturesAfter(IFeature* feature);
    /// Copies a feature into Traxel's clipboard: mode 3 (what body initialisation passes) the
    /// feature and every feature after it, with the automatic-dimension option stored first;
    /// mode 2 the feature alone; any other mode asks nothing. 1 when Traxel reports the copy
    /// done, 0 without Traxel. The preferences are switched off and back as for a paste.
    int CopyFeature(IFeature* feature, int mode);
    /// The unsupported-features option body initialisation hands the add-in (0 for a
    /// multibody part): kept until changed and passed to Traxel; 1 when Traxel is bound.
    int SetUnsupportedFeaturesOption(int option);
    int GetUnsupportedFeaturesOption() const { return m_nUnsupportedFeaturesOption; }
    /// Whether a feature whose host creation fails counts as re-created, passed to Traxel as a
    /// 16-bit value; 1 when Traxel accepts it.
    int SetAllowFailedFeatureCreation(int value);
    /// Captures the host's selection through Traxel: direction 0 the selected features, 1 the
    /// unselected ones (any other direction asks nothing). 1 when Traxel's error state is 0.
    int CopySelectedFeatures(int direction);
    /// 1 when, walking back from the end of the history, a suppressed feature comes before the
    /// last flat pattern; 0 otherwise (also without a flat pattern).
    static int HasSuppressedFeatureAfterFlatPattern(IModelDoc2* document);
    /// Moves the features after the last flat pattern before it, one at a time, unsuppressing
    /// each, while a suppressed one stands after it; the number moved (a feature the host will
    /// not move ends the moves).
    static int MoveFeaturesBeforeFlatPattern(IModelDoc2* document);

private:
    IZanthec* m_pHost;
    CComPtr<ITraxel> m_pTraxel;
    HMODULE m_hTraxel = nullptr;
    BSTR m_bstrPath = nullptr;
    int m_nUnsupportedFeaturesOption = 0;
    int m_nLastPasteResult = -1;
};
