// The recognition page's handler: the host's notifications, the stages' work (recognition,
// combination, patterns), the feature list with its maps, and the view's mouse reactions.
#include "ui/CKVNewPropertyPage.h"

#include "core/CKVFeatureControls.h"
#include "core/CKVKorvathModelDocOperationControls.h"
#include "core/CKVPropertyPageControls.h"
#include "core/CResourceSwitch.h"
#include "core/KVAPP.h"
#include "document/CFeatHighLighter.h"
#include "document/CInteractiveSelectionSet.h"
#include "document/KVDocument.h"
#include "environment/KVHelpSystem.h"
#include "environment/Outcome.h"
#include "platform/host/IFrame.h"
#include "platform/host/IZanthec.h"
#include "platform/com/CComBSTR.h"
#include "feature_tree/CCombinedFeature.h"
#include "feature_tree/CPFTreeFeat.h"
#include "feature_tree/CPFTreeMgr.h"
#include "feature_tree/CPatternTreeFeat.h"
#include "recognition/patterns/CPatternFeature.h"
#include "features/KVFeature.h"
#include "platform/com/Bstr.h"
#include "platform/host/IEdge.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/IPartDoc.h"
#include "platform/host/IFeature.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/ISelectionMgr.h"
#include "platform/host/ISurface.h"
#include "platform/modeler/MOD_FACE.h"
#include "platform/windows/MessageBox.h"
#include "recognition/automatic/CAutomaticRecogMgr.h"
#include "recognition/automatic/CInteractiveRecogMgr.h"
#include "recognition/automatic/CLocalFeatureRecogMgr.h"
#include "recognition/families/RevolveGeometry.h"
#include "platform/host/IEntity.h"
#include "platform/classlib/CWinApp.h"
#include "core/KVDebugVariables.h"
#include "modeler/PartLinks.h"
#include "recognition/patterns/CPatternInstanceTrait.h"
#include "recognition/patterns/CPatternMgr.h"
#include "ui/kvControlLibraryEvents.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <memory>

namespace {

std::map<int, CPFTreeFeat*> g_ListItemFeatures;
std::map<CPFTreeFeat*, int> g_FeatureListItems;
std::map<KVFeature*, CPFTreeFeat*> g_ResultListFeatures;

CKVPropertyPageControls* PageControls() { return CKVFeatureControls::GetInstance()->GetPropertyPageControls(); }
CKVKorvathModelDocOperationControls* Operations() { return CKVFeatureControls::GetInstance()->GetOperationControls(); }
KVDocument* ActiveDocument() { return g_pKVApp != nullptr ? g_pKVApp->GetCurrentActiveDocument() : nullptr; }

CPFTreeMgr* TreeOf(KVDocument* document) {
    CPFTreeMgr* tree = nullptr;
    if (document != nullptr) document->GetParallelFeatureTreeMgr(tree);
    return tree;
}

CString Text(int id) {
    CResourceSwitch resources;
    CString text;
    text.LoadString(static_cast<UINT>(id));
    return text;
}

int Box(int textId, UINT style) {
    return MessageBoxW(nullptr, static_cast<const wchar_t*>(Text(textId)), static_cast<const wchar_t*>(Text(26000)),
                       style | MB_TASKMODAL);
}

KVFeature* ResultOf(CPFTreeFeat* node) {
    KVFeature* result = nullptr;
    if (node != nullptr) node->GetResultFeature(result);
    return result;
}

/// Runs a handler; a failed tree-control call or a failure of the layers below ends the
/// handler, not the host.
template <class F>
LONG Guarded(F&& work) {
    try {
        return work();
    } catch (const std::exception&) {
        return 0;
    }
}

/// Recognition runs with the flag that keeps refreshes from reading the controls meanwhile.
class PageRecognitionScope {
public:
    PageRecognitionScope() { Operations()->SetPageRecognitionRunning(1); }
    ~PageRecognitionScope() { Operations()->SetPageRecognitionRunning(0); }
};

}  // namespace

std::map<int, CPFTreeFeat*>& GetListItemFeatures() { return g_ListItemFeatures; }

// ---- the nested handler: each notification reaches the page -------------------------------------

#define KV_PAGE_OF_HANDLER() METHOD_PROLOGUE(CKVNewPropertyPage, Dispatch)

HRESULT CKVNewPropertyPage::XDispatch::QueryInterface(REFIID iid, void** ppvObj) {
    KV_PAGE_OF_HANDLER()
    return pThis->ExternalQueryInterface(iid, ppvObj);
}
ULONG CKVNewPropertyPage::XDispatch::AddRef() {
    KV_PAGE_OF_HANDLER()
    return pThis->ExternalAddRef();
}
ULONG CKVNewPropertyPage::XDispatch::Release() {
    KV_PAGE_OF_HANDLER()
    return pThis->ExternalRelease();
}
LONG CKVNewPropertyPage::XDispatch::OnPageClose(LONG reason) {
    KV_PAGE_OF_HANDLER()
    return Guarded([&] { return pThis->OnPageClose(reason); });
}
LONG CKVNewPropertyPage::XDispatch::AfterPageClose() {
    KV_PAGE_OF_HANDLER()
    return Guarded([&] { return pThis->AfterPageClose(); });
}
HRESULT CKVNewPropertyPage::XDispatch::OnPageHelp(VARIANT_BOOL* handled) {
    KV_PAGE_OF_HANDLER()
    pThis->OnPageHelp(handled);
    return E_FAIL;
}
LONG CKVNewPropertyPage::XDispatch::OnPageBack() {
    KV_PAGE_OF_HANDLER()
    return Guarded([&] { return pThis->OnPageBack(); });
}
LONG CKVNewPropertyPage::XDispatch::OnPageNext() {
    KV_PAGE_OF_HANDLER()
    return Guarded([&] { return pThis->OnPageNext(); });
}
LONG CKVNewPropertyPage::XDispatch::OnPageHelpTopics() {
    KV_PAGE_OF_HANDLER()
    return Guarded([&] { return pThis->OnPageHelpTopics(); });
}
LONG CKVNewPropertyPage::XDispatch::OnPageUndo() {
    KV_PAGE_OF_HANDLER()
    return Guarded([&] { return pThis->OnPageUndo(); });
}
LONG CKVNewPropertyPage::XDispatch::OnPageRedo() {
    KV_PAGE_OF_HANDLER()
    return Guarded([&] { return pThis->OnPageRedo(); });
}
LONG CKVNewPropertyPage::XDispatch::OnCheckBox(LONG id, VARIANT_BOOL checked) {
    KV_PAGE_OF_HANDLER()
    return Guarded([&] { return pThis->OnCheckBox(id, checked); });
}
LONG CKVNewPropertyPage::XDispatch::OnOption(LONG id) {
    KV_PAGE_OF_HANDLER()
    return Guarded([&] { return pThis->OnOption(id); });
}
LONG CKVNewPropertyPage::XDispatch::OnButton(LONG id) {
    KV_PAGE_OF_HANDLER()
    return Guarded([&] { return pThis->OnButton(id); });
}
LONG CKVNewPropertyPage::XDispatch::OnComboSelection(LONG id, LONG item) {
    KV_PAGE_OF_HANDLER()
    return Guarded([&] { return pThis->OnComboSelection(id, item); });
}
LONG CKVNewPropertyPage::XDispatch::OnListSelection(LONG id, LONG item) {
    KV_PAGE_OF_HANDLER()
    return Guarded([&] { return pThis->OnListSelection(id, item); });
}
LONG CKVNewPropertyPage::XDispatch::OnSelectionListChanged(LONG id, LONG count) {
    KV_PAGE_OF_HANDLER()
    return Guarded([&] { return pThis->OnSelectionListChanged(id, count); });
}
LONG CKVNewPropertyPage::XDispatch::OnSubmitSelection(LONG id, IDispatch* selection, LONG type, BSTR* itemText,
                                                      VARIANT_BOOL* accept) {
    KV_PAGE_OF_HANDLER()
    try {
        return pThis->OnSubmitSelection(id, selection, type, itemText, accept);
    } catch (const std::exception&) {
        if (accept != nullptr) *accept = VARIANT_FALSE;
        return 1;
    }
}
LONG CKVNewPropertyPage::XDispatch::OnActiveXControlCreated(LONG id, VARIANT_BOOL status) {
    KV_PAGE_OF_HANDLER()
    return Guarded([&] { return pThis->OnActiveXControlCreated(id, status); });
}

// ---- closing, help, back and next -----------------------------------------------------------------

LONG CKVNewPropertyPage::OnPageClose(LONG reason) {
    KVDocument* document = ActiveDocument();
    if (document != nullptr) document->removeSectionView2();
    if (reason == 2 || reason == 3 || reason == 5) {
        if (reason == 3) m_bFinishOnClose = 0;
        if (document != nullptr) {
            document->DestroyGraphicsView();
            document->m_nStage = KvStageTerminate;
            document->m_nInteractiveEndCode = 2;
        }
        return 0;
    }
    if (reason != 1) return 0;
    if (CheckFeatureKindsChosen() == 1) return 1;
    if (m_iStage == 0) {
        int applied = 0;
        {
            PageRecognitionScope running;
            applied = ApplyPage(1, 0);
        }
        FillFeatureList();
        if (applied == 0 || HasListedFeatures() == 0) {
            if (PageControls()->GetRecognitionMode() == 0 && Operations()->IsCancelRequested() == 0)
                Box(33022, MB_OK | MB_ICONWARNING);
            RestoreSelection();
            UpdatePage(0, 0);
            return 1;
        }
    }
    if (document != nullptr) document->PreparePartForIFR();
    ContinueToMapStage();
    CKVFeatureControls::GetInstance()->SaveToSettings(1);
    return 0;
}

LONG CKVNewPropertyPage::AfterPageClose() {
    if (m_bFinishOnClose == 1) {
        if (KVDocument* document = ActiveDocument()) {
            document->DestroyGraphicsView();
            document->ProcessNextStage();
        }
        if (g_pKVApp != nullptr) g_pKVApp->PostExtractFeatures();
        g_ListItemFeatures.clear();
    }
    if (s_pInstance == this) DestroyInstance();
    return 0;
}

LONG CKVNewPropertyPage::OnPageHelp(VARIANT_BOOL* handled) {
    static constexpr unsigned long kTopics[] = {1006, 1009, 1010};
    if (m_iStage >= 0 && m_iStage <= 2) {
        KVHelpSystem* help = KVHelpSystem::Instance();
        IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
        if (help != nullptr && host != nullptr) help->ShowHelp2(kTopics[m_iStage], g_pKVApp->GetCookie(), host, 1);
        else if (help != nullptr) help->ShowHelp(kTopics[m_iStage], 1);
    }
    if (handled != nullptr) *handled = VARIANT_TRUE;
    return 0;
}

LONG CKVNewPropertyPage::OnPageHelpTopics() {
    static constexpr unsigned long kTopics[] = {1013, 1011, 1012};
    if (m_iStage < 0 || m_iStage > 2) return 0;
    KVHelpSystem* help = KVHelpSystem::Instance();
    IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
    if (help != nullptr && host != nullptr) help->ShowHelp2(kTopics[m_iStage], g_pKVApp->GetCookie(), host, 2);
    else if (help != nullptr) help->ShowHelp(kTopics[m_iStage], 2);
    return 0;
}

LONG CKVNewPropertyPage::OnPageBack() {
    KVDocument* document = ActiveDocument();
    if (document != nullptr) document->removeSectionView2();
    int focus = 0;
    if (m_iStage == 1) {
        if (Box(33020, MB_OKCANCEL | MB_ICONWARNING) != IDOK) return 0;
        if (document != nullptr) document->PreparePartForIFR();
        m_iStage = 0;
        focus = 1;
    } else if (m_iStage == 2) {
        m_iStage = 1;
        m_bWorkingBodyShown = 1;
        if (document != nullptr) document->ClearSelection2();
    }
    UpdatePage(0, focus);
    return 0;
}

LONG CKVNewPropertyPage::OnPageNext() {
    KVDocument* document = ActiveDocument();
    if (document != nullptr) document->removeSectionView2();
    if (m_iStage == 0) {
        int applied = 0;
        {
            PageRecognitionScope running;
            applied = ApplyPage(1, 0);
        }
        FillFeatureList();
        if (HasListedFeatures() == 1) {
            m_bWorkingBodyShown = 1;
            m_iStage = 1;
            CPFTreeMgr* tree = TreeOf(document);
            if (tree != nullptr && (applied != 0 || tree->HasCurrentSession() == 0)) {
                tree->EndSession();
                tree->BeginSession();
            }
        } else if (PageControls()->GetRecognitionMode() == 0 && Operations()->IsCancelRequested() == 0) {
            Box(33022, MB_OK | MB_ICONWARNING);
            RestoreSelection();
        } else if (PageControls()->GetRecognitionMode() == 1 && applied == 0) {
            RestoreSelection();
        }
    } else if (m_iStage == 2) {
        {
            PageRecognitionScope running;
            ApplyPage(1, 0);
        }
        FillFeatureList();
        m_iStage = 1;
        m_bWorkingBodyShown = 1;
    }
    UpdatePage(0, 0);
    return 0;
}

LONG CKVNewPropertyPage::OnPageUndo() {
    KVDocument* document = ActiveDocument();
    if (document == nullptr) return 0;
    document->removeSectionView2();
    CPFTreeMgr* tree = TreeOf(document);
    if (m_iStage == 1 && tree != nullptr && tree->CanUndo() == 1) {
        tree->Undo();
        FillFeatureList();
    } else if (m_iStage == 0 && document->IsUndoPossible() == 1) {
        document->Undo();
        if (tree != nullptr) tree->MapFeatureFacesToHighlightBody();
        FillFeatureList();
    } else {
        return 0;
    }
    UpdatePage(0, 1);
    return 0;
}

LONG CKVNewPropertyPage::OnPageRedo() {
    KVDocument* document = ActiveDocument();
    if (document == nullptr) return 0;
    document->removeSectionView2();
    CPFTreeMgr* tree = TreeOf(document);
    if (m_iStage == 0 && document->IsRedoPossible() == 1) {
        document->Redo();
        if (tree != nullptr) tree->MapFeatureFacesToHighlightBody();
        FillFeatureList();
        if (IsSingleRecognizedFeature() == 1) m_iStage = 1;
    } else if (m_iStage == 1 && tree != nullptr && tree->CanRedo() == 1) {
        tree->Redo();
        FillFeatureList();
    }
    UpdatePage(0, 1);
    return 0;
}

// ---- controls -------------------------------------------------------------------------------------

LONG CKVNewPropertyPage::OnCheckBox(LONG id, VARIANT_BOOL checked) {
    const bool on = checked != VARIANT_FALSE;
    if ((id == 409 || id == 410 || id == 411) && on) ExpandFaceSelection(1);
    if (id == 3007 && !on) {
        if (KVDocument* document = ActiveDocument()) document->ClearSelection2();
    }
    if (id == 5001) CheckAllAutomaticTypes(checked);
    UpdatePage(0, 0);
    return 0;
}

LONG CKVNewPropertyPage::OnOption(LONG id) {
    KVDocument* document = ActiveDocument();
    CKVPropertyPageControls* page = PageControls();
    bool clear = false;
    if (m_iStage == 0) {
        clear = (id == 101 && page->GetRecognitionMode() == 1) || (id == 102 && page->GetRecognitionMode() == 0) ||
                (id == 202 && page->GetFeatureGroup() == 0) || (id == 201 && page->GetFeatureGroup() == 1);
    } else {
        m_iStage = 2;
        const int mode = page->GetPatternRecognitionMode();
        const int kind = page->GetPatternFeatureGroup();
        const bool modeChange = (id == 901 && mode == 1) || (id == 902 && mode == 0);
        const int chosen = id == 1001 ? 0 : id == 1002 ? 1 : id == 1003 ? 2 : id == 1005 ? 3 : id == 1004 ? 4 : kind;
        if (modeChange) {
            if (kind != 4) {
                clear = true;
            } else if (mode == 1) {
                CObList candidates;
                CollectSelection(256, nullptr, nullptr, &candidates);
                clear = !candidates.IsEmpty();
            }
        } else if (chosen != kind) {
            clear = chosen == 4 || kind == 4;
        }
    }
    if (clear && document != nullptr) document->ClearSelection2();
    UpdatePage(0, 1);
    return 0;
}

LONG CKVNewPropertyPage::OnButton(LONG id) {
    KVDocument* document = ActiveDocument();
    if (document == nullptr) return 0;
    CFeatHighLighter* highlighter = document->GetFeatureHighLighter();
    document->DisablePartNotifications();
    document->removeSectionView2();
    int focus = 0;
    if (id == 504 || id == 502) {
        if (id == 504) PageControls()->SetDeleteFaces(1);
        int applied = 0;
        {
            PageRecognitionScope running;
            applied = ApplyPage(0, 0);
        }
        if (applied != 0) {
            if (highlighter != nullptr) highlighter->ClearHighlight();
            FillFeatureList();
        }
        if (IsSingleRecognizedFeature() == 1) m_iStage = 1;
        PageControls()->SetDeleteFaces(0);
        focus = 1;
    } else if (id == 2002) {
        m_iStage = 2;
        if (highlighter != nullptr) highlighter->ClearHighlight();
        document->ClearSelection2();
        document->DisplayOriginalBody();
        focus = 1;
    } else if (id == 2005) {
        if (highlighter != nullptr) highlighter->ClearHighlight();
        document->ClearSelection2();
        {
            PageRecognitionScope running;
            ApplyPage(1, 1);
        }
        FillFeatureList();
        focus = 1;
    } else if (id == 6001) {
        ApplyOperation();
    }
    UpdatePage(0, focus);
    document->EnablePartNotifications();
    return 0;
}

LONG CKVNewPropertyPage::OnComboSelection(LONG id, LONG) {
    if (id == 403 || id == 404) UpdatePage(0, 1);
    else if (id == 2003) UpdateApplyOperationButton(-1);
    return 0;
}

LONG CKVNewPropertyPage::OnListSelection(LONG id, LONG item) {
    if (id == 2000) ShowSelectedListFeatures(static_cast<int>(item));
    return 0;
}

LONG CKVNewPropertyPage::OnSelectionListChanged(LONG id, LONG count) {
    CKVPropertyPageControls* page = PageControls();
    if (id == 406 && m_bUserSelection == 1) {
        ExpandFaceSelection(1);
    } else {
        const int type = page->GetFeatureType();
        if (id == 417 && count == 1 && (type == 20 || type == 17 || type == 18)) FocusBox(423);
        else if (id == 3001 && count == 1) FocusBox(3002);
        else if (id == 3002 && count == 1 && page->GetPatternRecognitionMode() == 1) FocusBox(3003);
        else if (id == 4001 && count != 0 && page->GetPointSelectionOption() == 0) FocusBox(406);
    }
    if (count == 0) ResetFeatureSelection(0);
    UpdatePage(0, 0);
    return 0;
}

LONG CKVNewPropertyPage::OnSubmitSelection(LONG id, IDispatch* selection, LONG, BSTR* itemText, VARIANT_BOOL* accept) {
    const auto refuse = [&] {
        if (accept != nullptr) *accept = VARIANT_FALSE;
        return 1L;
    };
    KVDocument* document = ActiveDocument();
    CKVPropertyPageControls* page = PageControls();
    if (m_iStage == 1) {
        if (document != nullptr) document->ClearSelection();
        if (m_pListTree) m_pListTree.TreeControlSetSelItems(0, nullptr);
        UpdatePage(0, 0);
        return refuse();
    }
    if (m_iStage == 0 && (id == 314 || id == 4001) && selection != nullptr) {
        CComQIPtr<IFace2> face(selection);
        FRPosition point;
        FRUnitVector normal;
        if (face && MOD_FACE(face.p).get_analytic_plane_params(point, normal) != 1) {
            // The host's status bar says why the face is not taken.
            IZanthec* host = g_pKVApp != nullptr ? g_pKVApp->GetZanthec() : nullptr;
            CComPtr<IFrame> frame;
            if (host != nullptr && host->GetFrame(&frame) == S_OK && frame) {
                CComBSTR why(static_cast<const wchar_t*>(Text(33335)));
                frame->SetStatusBarText(why);
            }
            return refuse();
        }
    }
    if (m_iStage == 2) {
        if (page->GetPatternRecognitionMode() == 0 && page->GetPatternFeatureGroup() != 4) return refuse();
        if (id == 3001 || id == 3002 || id == 3003) {
            CPFTreeFeat* feature = nullptr;
            int item = -1;
            const CString text = FindTreeFeatureOfFace(selection, feature, item);
            if (text.IsEmpty() || feature == nullptr) return refuse();
            CObList seeds;
            CObList seconds;
            CObList candidates;
            CollectSelection(64, nullptr, nullptr, &seeds);
            CollectSelection(128, nullptr, nullptr, &seconds);
            CollectSelection(256, nullptr, nullptr, &candidates);
            const auto held = [feature](const CObList& list) { return list.Find(feature) != nullptr; };
            KVFeature* result = ResultOf(feature);
            if (feature->GetType() == 12) return ShowWarning(33319, nullptr), refuse();
            if (dynamic_cast<CCombinedFeature*>(feature) != nullptr) return ShowWarning(33320, nullptr), refuse();
            if (result != nullptr && result->IsPatternInstance() == 1) return ShowWarning(33323, feature), refuse();
            if (dynamic_cast<CPatternTreeFeat*>(feature) != nullptr) return ShowWarning(33321, nullptr), refuse();
            if (id == 3001 && held(candidates)) return ShowWarning(33318, feature), refuse();
            if (id == 3001 && held(seconds)) return ShowWarning(33317, nullptr), refuse();
            if (id == 3002 && held(candidates)) return ShowWarning(33318, feature), refuse();
            if (id == 3002 && held(seeds)) return ShowWarning(33317, nullptr), refuse();
            if (id == 3003 && (held(seeds) || held(seconds) || held(candidates))) return ShowWarning(33318, feature), refuse();
            if (itemText != nullptr) *itemText = SysAllocString(static_cast<const wchar_t*>(text));
        }
    }
    if (page->GetPointSelectionOption() == 1 && document != nullptr) document->ClearSelection();
    return 0;
}

LONG CKVNewPropertyPage::OnActiveXControlCreated(LONG id, VARIANT_BOOL status) {
    if (status == VARIANT_FALSE || (id != 2000 && id != 5001)) return 0;
    CComQIPtr<IPropertyManagerPageActiveX> control(Find(id));
    CComPtr<IUnknown> object;
    if (!control || control->GetControlObject(&object) != S_OK || !object) return 0;
    CComQIPtr<IDispatch> dispatch(object.p);
    if (!dispatch) return 0;
    kvControlLibraryEvents*& sink = id == 2000 ? m_pListTreeEvents : m_pSelectAllEvents;
    delete sink;
    sink = new kvControlLibraryEvents(this);
    sink->Connect(dispatch.p);
    _Dkvactivexlib& tree = id == 2000 ? m_pListTree : m_pSelectAllTree;
    if (tree.Attach(object.p) && id == 5001) {
        tree.SelDeSelButtonSetToolTip(true, Text(33304));
        tree.SelDeSelButtonSetToolTip(false, Text(33305));
    }
    return 0;
}

// ---- the view's mouse, focus moves and the feature list's picks -----------------------------------

void CKVNewPropertyPage::OnViewMouseSelect(int flag) { ResetFeatureSelection(flag); }

void CKVNewPropertyPage::OnViewMouseRelease() { FocusNextSelectionBox(); }

void CKVNewPropertyPage::ResetFeatureSelection(int fromView) {
    KVDocument* document = ActiveDocument();
    if (document == nullptr) return;
    if (m_iStage == 1) {
        document->ClearSelection2();
        if (m_pListTree) m_pListTree.TreeControlSetSelItems(0, nullptr);
        UpdatePage(0, 0);
        document->WindowRedraw();
    } else if (m_iStage == 0 && fromView == 0) {
        document->WindowRedraw();
    }
}

void CKVNewPropertyPage::FocusNextSelectionBox() {
    CKVPropertyPageControls* page = PageControls();
    std::vector<std::pair<LONG, LONG>> pairs;
    if (m_iStage == 0 && page->GetRecognitionMode() == 1) {
        const int type = page->GetFeatureType();
        if (type == 17 || type == 18 || type == 20) pairs = {{417, 423}, {423, 417}};
        else if (type == 0 || type == 1) pairs = {{406, 408}, {408, 406}};
        else if (type == 4) pairs = {{406, 4001}, {4001, 406}};
        else if (type == 19) pairs = {{406, 4000}, {4000, 406}};
    } else if (m_iStage == 2 && page->GetPatternFeatureGroup() == 4) {
        if (page->GetPatternRecognitionMode() == 0) pairs = {{3001, 3002}, {3002, 3001}};
        else if (page->GetPatternRecognitionMode() == 1) pairs = {{3001, 3002}, {3002, 3003}, {3003, 3001}};
    }
    for (const auto& [from, to] : pairs) {
        if (!HasFocus(from)) continue;
        FocusBox(to);
        return;
    }
}

void CKVNewPropertyPage::ChosenListFeatures(CObList& features, int item) {
    if (m_pListTree) {
        const LONG count = m_pListTree.TreeControlGetCurSelCount();
        if (count <= 0) return;
        std::vector<LONG> items(static_cast<size_t>(count));
        m_pListTree.TreeControlGetCurSelItems(items.data());
        for (LONG number : items) {
            const auto found = g_ListItemFeatures.find(static_cast<int>(number));
            if (found != g_ListItemFeatures.end() && found->second != nullptr) features.AddTail(found->second);
        }
        return;
    }
    const auto found = g_ListItemFeatures.find(item);
    if (found != g_ListItemFeatures.end() && found->second != nullptr) features.AddTail(found->second);
}

void CKVNewPropertyPage::ShowSelectedListFeatures(int item) {
    KVDocument* document = ActiveDocument();
    if (document == nullptr) return;
    CObList features;
    ChosenListFeatures(features, item);
    CPFTreeMgr* tree = TreeOf(document);
    auto* first = features.IsEmpty() ? nullptr : static_cast<CPFTreeFeat*>(features.GetHead());
    if (features.GetCount() == 1 && first->GetType() == 12 && document->m_WorkingBody.notNULL()) {
        CComPtr<IFeature> hostFeature;
        IModelDoc* model = document->GetModelDoc();
        if (model != nullptr && model->GetFirstFeature(&hostFeature) != S_OK) hostFeature.Release();
        while (hostFeature) {
            CComBSTR typeName;
            hostFeature->GetTypeName(&typeName);
            const std::wstring name = korvath::com::BstrToWString(typeName);
            if (name == L"Imported" || name == L"BaseBody") {
                document->ForceRebuild();
                SHORT replaced = 0;
                hostFeature->SetBody(document->m_WorkingBody.data(), &replaced);
                m_bWorkingBodyShown = 1;
                break;
            }
            CComPtr<IFeature> next;
            if (hostFeature->GetNextFeature(&next) != S_OK) next.Release();
            hostFeature = next;
        }
    } else {
        if (m_bWorkingBodyShown == 1) {
            document->DisplayOriginalBody();
            if (tree != nullptr) tree->MapFeatureFacesToHighlightBody();
            m_bWorkingBodyShown = 0;
        }
        document->DisablePartNotifications();
        if (CFeatHighLighter* highlighter = document->GetFeatureHighLighter()) {
            highlighter->ClearHighlight();
            MOD_BODY body;
            if (tree != nullptr) tree->GetBody(body);
            highlighter->HighlightFeatures(&body, features);
        }
        document->EnablePartNotifications();
    }
    FillOperationCombo(item);
    UpdateTreeGroup();
}

void CKVNewPropertyPage::GetSelectedListFeatures(CObList& features) {
    if (!m_pListTree) return;
    // The control reads up to its last marked item: with none marked there is nothing to read.
    if (m_pListTree.TreeControlGetCurSelCount() <= 0) return;
    const LONG count = m_pListTree.TreeControlGetSelectionsCountUptoLastSelection();
    if (count <= 0) return;
    std::vector<LONG> items(static_cast<size_t>(count));
    m_pListTree.TreeControlGetSelectionsUptoLastSelection(items.data());
    for (LONG number : items) {
        const auto found = g_ListItemFeatures.find(static_cast<int>(number));
        if (found != g_ListItemFeatures.end() && found->second != nullptr) features.AddTail(found->second);
    }
}

void CKVNewPropertyPage::ShowWarning(int textId, CPFTreeFeat* feature) const {
    CString text = Text(textId);
    if (feature != nullptr) text = feature->GetName() + text;
    MessageBoxW(nullptr, static_cast<const wchar_t*>(text), static_cast<const wchar_t*>(Text(26000)),
                MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

int CKVNewPropertyPage::HasListedFeatures() const {
    if (g_ListItemFeatures.size() > 1) return 1;
    if (g_ListItemFeatures.size() == 1) {
        CPFTreeFeat* only = g_ListItemFeatures.begin()->second;
        return only != nullptr && only->GetType() != 12 ? 1 : 0;
    }
    return 0;
}

int CKVNewPropertyPage::IsSingleRecognizedFeature() const {
    KVDocument* document = ActiveDocument();
    return document != nullptr && document->m_BaseFeatureList.GetCount() == 1 ? 1 : 0;
}

int CKVNewPropertyPage::TypeFromTypeName(const CString& name) {
    static constexpr std::pair<int, int> kNames[] = {{26028, 10}, {26027, 11}, {26020, 1}, {26021, 2},
                                                     {26022, 5},  {26023, 6},  {26034, 14}, {26024, 7}};
    for (const auto& [id, type] : kNames)
        if (name == Text(id)) return type;
    return 16;
}

// ---- the feature list -----------------------------------------------------------------------------

int CKVNewPropertyPage::NextTypeNumber(int type, int reset) {
    if (reset == 1)
        for (int& counter : m_TypeCounters) counter = 0;
    // The counted types, each with a counter of its own; base revolves and base extrudes share one.
    static constexpr int kCounted[] = {1, 2, 3, 4, 5, 6, 7, 13, 14, 15, 17, 18, 20, 21, 24, 25, 26, 27, 28, 30, 31};
    if (type == 10 || type == 11) return ++m_TypeCounters[21];
    for (int slot = 0; slot < static_cast<int>(std::size(kCounted)); ++slot)
        if (kCounted[slot] == type) return ++m_TypeCounters[slot];
    return -1;
}

void CKVNewPropertyPage::AppendSeedName(CPFTreeFeat* feature, CString& text) {
    if (feature == nullptr) return;
    const int type = feature->GetType();
    if (type != 17 && type != 18 && type != 20) return;
    auto* pattern = dynamic_cast<CPatternTreeFeat*>(feature);
    if (pattern == nullptr || pattern->GetPatternFeature() == nullptr) return;
    CObList seeds;
    pattern->GetPatternFeature()->GetSeedFeatures(seeds);
    auto* seed = seeds.IsEmpty() ? nullptr : dynamic_cast<KVFeature*>(seeds.GetHead());
    const auto listed = seed != nullptr ? g_ResultListFeatures.find(seed) : g_ResultListFeatures.end();
    if (listed == g_ResultListFeatures.end() || listed->second == nullptr) return;
    CString typeName;
    GetPFTreeTypeName(listed->second->GetType(), typeName);
    if (typeName.IsEmpty()) return;
    CString digits;
    for (const auto& [node, number] : g_FeatureListItems)
        if (node != nullptr && ResultOf(node) == seed) {
            digits.Format(L"%d", number);
            break;
        }
    if (digits.IsEmpty()) return;
    text += L" - (";
    text += typeName;
    text += digits;
    text += L")";
}

void CKVNewPropertyPage::FillFeatureList() {
    CResourceSwitch resources;
    g_ListItemFeatures.clear();
    g_FeatureListItems.clear();
    g_ResultListFeatures.clear();
    CComQIPtr<IPropertyManagerPageListbox> list(Find(2000));
    if (m_pListTree) m_pListTree.InitTreeControl();
    else if (list) list->Clear();
    NextTypeNumber(0, 1);
    CPFTreeMgr* tree = TreeOf(ActiveDocument());
    if (tree == nullptr) return;
    const auto textOf = [this](CPFTreeFeat* node) {
        CString text;
        const int type = node->GetType();
        if (type == 12) text = Text(33040);
        else GetPFTreeTypeName(type, text);
        const int number = NextTypeNumber(type, 0);
        if (number > 0) {
            g_FeatureListItems[node] = number;
            CString digits;
            digits.Format(L"%d", number);
            text += digits;
        }
        return text;
    };
    CObList& nodes = tree->GetFeatureList();
    for (POSITION at = nodes.GetHeadPosition(); at != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(nodes.GetNext(at));
        if (node == nullptr || node->GetType() == 16 || node->GetState() != 0) continue;
        const int type = node->GetType();
        CString text = textOf(node);
        AppendSeedName(node, text);
        int item = -1;
        if (m_pListTree) {
            item = m_pListTree.TreeControlAddItem(text, 0);
            auto* pattern = dynamic_cast<CPatternTreeFeat*>(node);
            if (pattern != nullptr && (type == 17 || type == 18 || type == 20 || type == 31)) {
                CObList instances;
                pattern->GetInstanceNodes(instances);
                for (POSITION i = instances.GetHeadPosition(); i != nullptr;) {
                    auto* instance = dynamic_cast<CPFTreeFeat*>(instances.GetNext(i));
                    if (instance == nullptr) continue;
                    const LONG child = m_pListTree.TreeControlAddItem(textOf(instance), item);
                    g_ListItemFeatures[static_cast<int>(child)] = instance;
                }
            }
        } else if (list) {
            LONG index = -1;
            BSTR itemText = SysAllocString(static_cast<const wchar_t*>(text));
            list->AddItem(itemText, &index);
            SysFreeString(itemText);
            item = static_cast<int>(index);
        }
        g_ListItemFeatures[item] = node;
        if (KVFeature* result = ResultOf(node)) g_ResultListFeatures[result] = node;
    }
}

CString CKVNewPropertyPage::FindTreeFeatureOfFace(IDispatch* object, CPFTreeFeat*& feature, int& item) const {
    feature = nullptr;
    item = -1;
    CComQIPtr<IFace2> hostFace(object);
    if (!hostFace) return CString();
    const MOD_FACE picked(hostFace.p);
    const FRPosition point = picked.get_point_on_face();
    for (const auto& [number, node] : g_ListItemFeatures) {
        if (node == nullptr) continue;
        MODENT_LIST faces;
        node->GetFeatureFaces(faces);
        for (int i = 0; i < faces.num_ents(); ++i) {
            const MOD_FACE face(faces[i]);
            if (face.isNULL() || face.isOnFace(point, 0) != 1 || face.geometry_is_same(picked) != 1) continue;
            CString text;
            if (node->GetType() == 12) text = Text(33040);
            else GetPFTreeTypeName(node->GetType(), text);
            const auto listed = g_FeatureListItems.find(node);
            CString digits;
            digits.Format(L"%d", listed != g_FeatureListItems.end() ? listed->second : 0);
            feature = node;
            item = number;
            return text + digits;
        }
    }
    return CString();
}

// ---- reading the host's selection -----------------------------------------------------------------

void CKVNewPropertyPage::CollectSelection(unsigned mask, MODENT_LIST* faces, MODENT_LIST* edges, CObList* treeFeatures) const {
    if (faces == nullptr && edges == nullptr && treeFeatures == nullptr) return;
    KVDocument* document = ActiveDocument();
    IModelDoc* model = document != nullptr ? document->GetModelDoc() : nullptr;
    CComPtr<ISelectionMgr> selection;
    if (model == nullptr || model->GetSelectionManager(&selection) != S_OK || !selection) return;
    LONG count = 0;
    selection->GetSelectedObjectCount(&count);
    for (LONG k = 1; k <= count; ++k) {
        LONG mark = 0;
        selection->GetSelectedObjectMark(k, &mark);
        if ((static_cast<unsigned>(mark) & mask) == 0) continue;
        CComPtr<IDispatch> object;
        if (selection->GetSelectedObject(k, &object) != S_OK || !object) continue;
        CComQIPtr<IFace2> face(object.p);
        if ((mask & 0xFFF) != 0 && face && faces != nullptr) faces->push(face.p);
        if ((mask & 4) != 0 && edges != nullptr) {
            CComQIPtr<IEdge> edge(object.p);
            if (edge) edges->push(edge.p);
        }
        if ((mask & (64 | 128 | 256 | 512)) != 0 && treeFeatures != nullptr && face) {
            CPFTreeFeat* node = nullptr;
            int item = -1;
            FindTreeFeatureOfFace(object.p, node, item);
            if (node != nullptr) treeFeatures->AddTail(node);
        }
    }
}

// ---- the stages' work -----------------------------------------------------------------------------

int CKVNewPropertyPage::CheckFeatureKindsChosen() {
    if (PageControls()->GetRecognitionMode() != 0 || m_iStage != 0 || PageControls()->IsNoFeatureSelected() != 1) return 0;
    Box(32998, MB_OK | MB_ICONWARNING);
    return 1;
}

void CKVNewPropertyPage::ContinueToMapStage() {
    KVDocument* document = ActiveDocument();
    if (document == nullptr) return;
    document->m_nStage = KvStageMapFeatures;
    document->m_nInteractiveEndCode = 3;
}

int CKVNewPropertyPage::ApplyPage(int finishing, int combine) {
    KVDocument* document = ActiveDocument();
    if (document == nullptr) return 0;
    Operations()->Reset();
    Operations()->SetPageRecognitionRunning(1);
    int result = 1;
    if (m_iStage == 0) {
        result = RecognizeOnPage(finishing, *document);
        if (result < 0) return 0;
    } else if (m_iStage == 1) {
        if (combine == 1 && m_pListTree) {
            result = CombineOnPage(*document);
            if (result < 0) return 0;
        }
    } else if (m_iStage == 2) {
        result = RecognizePatternsOnPage(*document);
        if (result < 0) return 0;
    }
    if (Operations()->IsCancelRequested() == 1) document->EndAFRCancel();
    document->ClearSelection2();
    return result;
}

/// The recognition stage; -1 for an early return that skips the common end.
int CKVNewPropertyPage::RecognizeOnPage(int finishing, KVDocument& document) {
    CKVPropertyPageControls* page = PageControls();
    CInteractiveSelectionSet* selection = g_pKVApp->GetSelectionSet();
    if (selection == nullptr) return -1;
    // What an earlier recognition kept belongs to a body that this one replaces.
    m_SavedFaces.clear();
    m_SavedEdges.clear();
    m_SavedSecondFaces.clear();
    m_SavedThirdFaces.clear();
    m_SavedBaseFaces.clear();
    *selection = CInteractiveSelectionSet();
    int result = 1;
    if (page->GetRecognitionMode() == 0) {
        const bool sheetMetal = page->GetFeatureGroup() == 1;
        KVDocument::m_bRecognizeAutomaticFeatures = 1;
        KVDocument::m_bRecognizeBasicFeatures = page->GetExtrude();
        KVDocument::m_bAddRemoveVolumes = page->GetVolume();
        KVDocument::m_bRecognizeHoles = page->GetHoles();
        KVDocument::m_bRecognizeDrafts = page->GetDraft();
        KVDocument::m_bRecognizeRevolves = page->GetRevolve();
        KVDocument::m_bRecognizeChamFil = sheetMetal ? 0 : page->IsChamfilSelected();
        KVDocument::m_bRecoginzeRibFeatures = page->GetRibs();
        KVDocument::m_bRecognizeSheetMetal = sheetMetal ? 1 : 0;
        KVDocument::m_bRecognizeSketchedBends = sheetMetal ? page->IsSketchBendSelected() : 0;
        KVDocument::m_bRecognizeAutoHemBends = sheetMetal ? page->IsHemSelected() : 0;
        KVDocument::m_bRecognizeAutoEdgeBends = sheetMetal ? page->IsEdgeFlangeSelected() : 0;
        KVDocument::m_bRecognizeBaseFlange = sheetMetal ? page->IsBaseFlangeSelected() : 0;
        bool fullRun = true;
        if (sheetMetal) {
            MODENT_LIST base;
            CollectSelection(2, &base, nullptr, nullptr);
            selection->SetBaseFaces(base);
            fullRun = base.num_ents() > 0;
        } else {
            MODENT_LIST local;
            CollectSelection(1, &local, nullptr, nullptr);
            if (local.num_ents() > 0) {
                // Faces picked for local recognition: only their features are recognised, from
                // the faces of the body the rebuilt part links them to.
                fullRun = false;
                MODENT_LIST sources;
                for (int i = 0; i < local.num_ents(); ++i) {
                    const MOD_FACE source = GetPartLinkFace(MOD_FACE(local[i]));
                    sources.add(source.isNULL() ? MOD_FACE(local[i]) : source);
                }
                if (CLocalFeatureRecogMgr* manager = document.GetLocalRecogMgr()) {
                    manager->GetLocalFaceList().clear();
                    manager->GetLocalFaceList().add(sources);
                }
                document.RecognizeLocalFeaturesInModeller();
                document.EndAFRCancel();
            }
        }
        if (fullRun && document.m_pAutomaticRecogMgr != nullptr) {
            document.m_pAutomaticRecogMgr->ReInitAutomaticRecogMgr();
            KVDocument::m_bRecognizeAutomaticFeatures = 1;
            document.NotifyPFTreeMgrOnTailClearUndo();
            document.TailClearUndo();
            document.DestroyGraphicsView();
            document.RecognizeFeaturesInModeller();
            // Nothing took the part's base: an extrude from one of its planar faces, quietly.
            if (document.m_BaseFeatureList.IsEmpty() && KVDocument::m_bRecognizeBasicFeatures == 1 &&
                document.m_bCancelled == 0) {
                const int quiet = KVDocument::m_IsApiCall;
                KVDocument::m_IsApiCall = 1;
                RecognizeBaseFromPlanarFace(document);
                KVDocument::m_IsApiCall = quiet;
            }
            document.UpdateProgress(100);
            document.EndAFRCancel();
            document.m_bCancelled = 0;
        }
    } else {
        KVDocument::m_bRecognizeAutomaticFeatures = 0;
        MODENT_LIST pointFaces;
        if (page->GetPointSelectionOption() == 1) CollectSelection(32, &pointFaces, nullptr, nullptr);
        const int type = page->GetFeatureType();
        MODENT_LIST faces;
        MODENT_LIST edges;
        if (type == 17 || type == 20 || (type == 18 && page->GetTypeSpecificOption() == 0)) CollectSelection(1024, &faces, nullptr, nullptr);
        else if (type == 18) CollectSelection(4, &faces, nullptr, nullptr);
        else CollectSelection(4, &faces, &edges, nullptr);
        selection->SetFaces(faces);
        selection->SetEdges(edges);
        if (faces.num_ents() == 0 && edges.num_ents() == 0 && pointFaces.num_ents() == 0) {
            result = 0;
            if (finishing == 1) {
                if (HasListedFeatures() == 1) {
                    document.DisplayOriginalBody();
                    return 1;
                }
                if (page->GetPointSelectionOption() == 1) result = 1;
            } else {
                Outcome(0, SeverityInformation).Display(page->GetDeleteFaces() == 1 ? 32963 : 32889, 26000);
            }
        }
        if (result != 0) {
            MODENT_LIST base;
            MODENT_LIST marked;
            CollectSelection(16, &base, nullptr, nullptr);
            CollectSelection(type == 4 ? 32 : 8, &marked, nullptr, nullptr);
            selection->SetBaseFaces(base);
            selection->SetMarkedFaces(marked);
            selection->SetFeatureType(type);
            CInteractiveRecogMgr* interactive = document.GetInteractiveRecogMgr();
            if (interactive == nullptr || interactive->RecognizeInteractiveFeature() == 0) return -1;
        }
    }
    // The tree is rebuilt from the recognised features.
    CPFTreeMgr* tree = TreeOf(&document);
    POSITION last = nullptr;
    document.GetLastActiveFeaturePosition(last);
    const int single = IsSingleRecognizedFeature();
    if (finishing == 1 || single == 1) document.DisplayOriginalBody();
    if (tree != nullptr) {
        CObList added;
        tree->BuildTree(last, document.GetFeatureList(), document.m_WorkingBody, document.m_BaseFeatureList, single, &added);
        tree->MapFeatureFacesToHighlightBody();
        if (page->GetRecognitionMode() == 1 && page->GetInteractiveRecognizePattern() == 1 && page->GetFeatureGroup() == 0 &&
            !added.IsEmpty()) {
            if (added.GetCount() == 1) {
                if (Box(33343, MB_YESNO | MB_ICONWARNING) == IDNO) document.Undo();
            } else {
                result = RecognizePatternsOfNewFeatures(added, document);
            }
        }
    }
    return result;
}

void CKVNewPropertyPage::RecognizeBaseFromPlanarFace(KVDocument& document) {
    if (document.m_WorkingBody.isNULL()) return;
    CInteractiveRecogMgr* interactive = document.GetInteractiveRecogMgr();
    CInteractiveSelectionSet* selection = g_pKVApp != nullptr ? g_pKVApp->GetSelectionSet() : nullptr;
    if (interactive == nullptr || selection == nullptr) return;
    // The seed is the largest planar face whose neighbours all stand square to it with none
    // beyond the angle limit: the end face of the extrude the body most likely is.
    MODENT_LIST faces;
    document.m_WorkingBody.all_faces(faces);
    MOD_FACE seed;
    double seedArea = 0.0;
    for (int i = 0; i < faces.num_ents(); ++i) {
        const MOD_FACE face(faces[i]);
        if (face.isNULL()) continue;
        CComPtr<ISurface> surface;
        SHORT plane = 0;
        if (face.data()->GetSurface(&surface) != S_OK || !surface || surface->IsPlane(&plane) != S_OK || plane == 0)
            continue;
        if (interactive->AreAdjacentFacesPerpendicular(face) != 1 || interactive->HasAdjacentFaceBeyondAngleLimit(face) != 0)
            continue;
        double area = 0.0;
        face.data()->GetArea(&area);
        if (seed.isNULL() || area > seedArea) {
            seed = face;
            seedArea = area;
        }
    }
    if (seed.isNULL()) return;
    // The host's imported feature shows the working body the seed belongs to.
    if (IModelDoc* model = document.GetModelDoc()) {
        CComPtr<IFeature> hostFeature;
        if (model->GetFirstFeature(&hostFeature) != S_OK) hostFeature.Release();
        while (hostFeature) {
            CComBSTR typeName;
            hostFeature->GetTypeName(&typeName);
            const std::wstring name = korvath::com::BstrToWString(typeName);
            if (name == L"Imported" || name == L"BaseBody") {
                SHORT replaced = 0;
                hostFeature->SetBody2(document.m_WorkingBody.data(), VARIANT_TRUE, &replaced);
                break;
            }
            CComPtr<IFeature> next;
            if (hostFeature->GetNextFeature(&next) != S_OK) next.Release();
            hostFeature = next;
        }
    }
    // Recognition reads the part's body as the host shows it: the seed is its face there.
    MOD_FACE shown = seed;
    CComPtr<IBody2> partBody;
    if (document.m_pPartDoc && document.m_pPartDoc->GetBody(&partBody) == S_OK && partBody) {
        MODENT_LIST partFaces;
        MOD_BODY(partBody.p).all_faces(partFaces);
        const FRPosition point = seed.get_point_on_face();
        for (int i = 0; i < partFaces.num_ents(); ++i) {
            const MOD_FACE face(partFaces[i]);
            if (face.notNULL() && face.isOnFace(point, 0) == 1 && face.geometry_is_same(seed) == 1) {
                shown = face;
                break;
            }
        }
    }
    MODENT_LIST seeds;
    seeds.add(shown);
    selection->CopyFaces(seeds);
    selection->SetFeatureType(0);
    PageControls()->SetFeatureType(0);
    PageControls()->SetRecognizeOther(1);
    Operations()->SetRecognizeOtherRunning(1);
    interactive->RecognizeInteractiveFeature();
    Operations()->SetRecognizeOtherRunning(0);
}

int CKVNewPropertyPage::RecognizePatternsOfNewFeatures(CObList& added, KVDocument& document) {
    CPFTreeMgr* tree = TreeOf(&document);
    if (tree == nullptr) return 0;
    for (POSITION at = added.GetHeadPosition(); at != nullptr;)
        if (auto* node = dynamic_cast<CPFTreeFeat*>(added.GetNext(at))) node->SetPatternCandidateFlag(1);
    Operations()->SetInteractivePatternRunning(1);
    const int found = tree->AutoRecognizePatterns(PageControls()->GetInteractivePatternFeatureGroup(), 0, 1);
    Operations()->SetInteractivePatternRunning(0);
    if (found == 0 && Box(33039, MB_YESNO | MB_ICONWARNING) == IDNO) document.Undo();
    for (POSITION at = added.GetHeadPosition(); at != nullptr;)
        if (auto* node = dynamic_cast<CPFTreeFeat*>(added.GetNext(at))) node->SetPatternCandidateFlag(0);
    return 1;
}

int CKVNewPropertyPage::CombineOnPage(KVDocument& document) {
    CPFTreeMgr* tree = TreeOf(&document);
    const LONG count = m_pListTree.TreeControlGetCurSelCount();
    if (count < 2 || tree == nullptr) return -1;
    std::vector<LONG> items(static_cast<size_t>(count));
    m_pListTree.TreeControlGetCurSelItems(items.data());
    CObList selected;
    for (LONG number : items) {
        const auto found = g_ListItemFeatures.find(static_cast<int>(number));
        if (found != g_ListItemFeatures.end() && found->second != nullptr) selected.AddTail(found->second);
    }
    CObList upToLast;
    GetSelectedListFeatures(upToLast);
    if (tree->Combine(&selected, &upToLast) == 0) {
        const int error = tree->GetCombineError();
        const int text = error == 1 ? 33331 : error == 2 ? 33332 : error == 3 ? 33333 : error == 4 ? 33334 : 26037;
        Outcome(0, SeverityInformation).Display(text, 26000);
    }
    return 1;
}

int CKVNewPropertyPage::RecognizePatternsOnPage(KVDocument& document) {
    CKVPropertyPageControls* page = PageControls();
    const int kind = page->GetPatternFeatureGroup();
    CPFTreeMgr* tree = TreeOf(&document);
    CPatternMgr* patterns = document.GetPatternManager();
    if (tree == nullptr || patterns == nullptr || kind < PatternLinear || kind > PatternMirror) return -1;
    static constexpr int kKindNames[] = {33008, 33009, 33010, 33012};
    // A mirror is given by a feature (box 3001) and its mirror image (box 3002).
    CObList references;
    CObList images;
    if (kind == PatternMirror) {
        CollectSelection(64, nullptr, nullptr, &references);
        CollectSelection(128, nullptr, nullptr, &images);
    }
    if (page->GetPatternRecognitionMode() == 1) {
        CObList candidates;
        CollectSelection(256, nullptr, nullptr, &candidates);
        CPFTreeFeat* seed = nullptr;
        CObList working;
        if (kind == PatternMirror) {
            if (references.IsEmpty() || images.IsEmpty()) return -1;
            seed = static_cast<CPFTreeFeat*>(references.GetHead());
            working.AddTail(images.GetHead());
            working.AddTail(&candidates);
        } else {
            if (candidates.IsEmpty()) return -1;
            seed = static_cast<CPFTreeFeat*>(candidates.GetHead());
            if (page->GetPatternCheckWithinSelected() == 1) {
                for (POSITION at = candidates.GetHeadPosition(); at != nullptr;) {
                    CObject* node = candidates.GetNext(at);
                    if (node != seed) working.AddTail(node);
                }
            } else {
                working.AddTail(&tree->GetFeatureList());
            }
        }
        // The mirror pairs every shown feature of the tree across the plane the two give: its
        // nodes are the pattern manager's candidates, and each feature but a mirror offers a
        // trait that lives until the fit has returned.
        std::vector<std::unique_ptr<CPatternInstanceTrait>> mirrorTraits;
        if (kind == PatternMirror) {
            patterns->m_mirrorNodeList.RemoveAll();
            patterns->m_mirrorTraitList.clear();
            for (POSITION at = tree->GetFeatureList().GetHeadPosition(); at != nullptr;) {
                auto* node = dynamic_cast<CPFTreeFeat*>(tree->GetFeatureList().GetNext(at));
                KVFeature* result = nullptr;
                if (node == nullptr || node->GetResultFeature(result) != 1 || result == nullptr) continue;
                if (result->IsSuperseded() == 1 || node->GetState() != 0 || dynamic_cast<CCombinedFeature*>(node) != nullptr)
                    continue;
                patterns->m_mirrorNodeList.AddTail(node);
                if (result->GetType() == KVFeatureMirrorPattern) continue;
                mirrorTraits.push_back(std::make_unique<CPatternInstanceTrait>(result, 1));
                patterns->m_mirrorTraitList.push(mirrorTraits.back().get());
            }
        }
        int count = 0;
        CPatternTreeFeat* made = patterns->RecognizePattern(kind, seed, working, count);
        if (kind == PatternMirror) {
            patterns->m_mirrorNodeList.RemoveAll();
            patterns->m_mirrorTraitList.clear();
        }
        mirrorTraits.clear();
        if (made != nullptr) {
            tree->InsertNodeAfter(seed, made);
            CString text;
            text.Format(L"%d ", 1);
            text += kind == PatternMirror ? Text(33311) : Text(kKindNames[kind]) + Text(33309);
            MessageBoxW(nullptr, static_cast<const wchar_t*>(text), static_cast<const wchar_t*>(Text(26000)),
                        MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
        } else if (Operations()->IsTreeClickRunning() != 1) {
            MessageBoxW(nullptr, static_cast<const wchar_t*>(Text(32982)), static_cast<const wchar_t*>(Text(32983)),
                        MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
        }
        return 1;
    }
    // Automatic pattern recognition over the whole tree; a mirror takes its plane from the two
    // features the user gave.
    if (document.m_pAutomaticRecogMgr == nullptr) return -1;
    if (kind == PatternMirror) {
        patterns->m_autoMirrorNodeList.AddTail(&references);
        patterns->m_autoMirrorNodeList.AddTail(&images);
    }
    int found = 0;
    document.m_pAutomaticRecogMgr->RecognizePatternsAutomatic(kind, &found);
    patterns->m_autoMirrorNodeList.RemoveAll();
    if (found > 0) {
        CString text;
        text.Format(L"%d ", found);
        if (kind == PatternMirror) {
            text += Text(33311);
        } else {
            if (kind <= 2) text += Text(kKindNames[kind]);
            text += Text(33309);
        }
        MessageBoxW(nullptr, static_cast<const wchar_t*>(text), static_cast<const wchar_t*>(Text(26000)),
                    MB_OK | MB_ICONINFORMATION | MB_TASKMODAL);
    }
    return 1;
}

void CKVNewPropertyPage::ExpandFaceSelection(int) {
    CWaitCursor wait;
    MODENT_LIST selected;
    CollectSelection(4, &selected, nullptr, nullptr);
    if (selected.num_ents() == 0) return;
    ReadControls();
    const int type = PageControls()->GetFeatureType();
    MODENT_LIST grown;
    int expanded = 0;
    if ((type == 5 || type == 6 || type == 7) && IsChecked(411)) {
        MODENT_LIST ends;
        expanded = GetRevolvedChainFaces(selected, grown, ends);
    } else if (type == 2 && IsChecked(409)) {
        const MODENT_LIST seeds = selected;
        expanded = ExpandFilletSelection(seeds, grown);
    } else if (type == 3 && IsChecked(410)) {
        const MODENT_LIST seeds = selected;
        expanded = ExpandChamferSelection(seeds, grown);
    }
    if (expanded == 0 || grown.num_ents() == 0) return;
    // The faces the chain adds go into the selection with the box's mark; the box's handler
    // does not react to them.
    for (int i = 0; i < grown.num_ents(); ++i) {
        const MOD_FACE face(grown[i]);
        if (face.isNULL() || selected.find(face) != 0) continue;
        CComQIPtr<IEntity> entity(static_cast<IUnknown*>(face.data()));
        if (!entity) continue;
        m_bUserSelection = 0;
        VARIANT_BOOL done = VARIANT_FALSE;
        entity->Select(VARIANT_TRUE, 4, &done);
        m_bUserSelection = 1;
    }
}

// ---- the operation group --------------------------------------------------------------------------

namespace {

/// The re-recognition switch of edge flanges and hems.
int* const g_pPageReRecognizeHemEdgeBase = RegisterDebugVariable(L"RE_RECOGNIZE_HEM_EDGE_BASE");

/// The types a listed feature may be recognised again as, by the display names' string ids;
/// allowed is false when the feature may not change its type.
std::vector<UINT> AlternativeTypes(CPFTreeFeat* node, bool& allowed) {
    allowed = false;
    if (node == nullptr) return {};
    const int type = node->GetState() == 2 ? 0 : node->GetType();
    std::vector<UINT> names;
    switch (type) {
    case 1: names = {26022, 26034}; break;
    case 2: names = {26023, 26024}; break;
    case 5: names = {26020}; break;
    case 6: names = {26024, 26021}; break;
    case 7: names = {26023, 26021}; break;
    case 10: names = {26027}; break;
    case 11: names = {26028}; break;
    case 14: names = {26020}; break;
    case 25:
    case 26:
        if (*g_pPageReRecognizeHemEdgeBase != 0) names = {26020};
        break;
    default: break;
    }
    if (names.empty()) return {};
    // The tree's own test of the target types holds the conditions of the feature's results.
    static constexpr std::pair<UINT, int> kTargets[] = {{26020, 1}, {26021, 2}, {26022, 5}, {26023, 6},
                                                        {26024, 7}, {26027, 11}, {26028, 10}, {26034, 14}};
    allowed = true;
    for (UINT name : names)
        for (const auto& [id, target] : kTargets)
            if (id == name && CPFTreeMgr::IsReRecognizeTargetAllowed(node, target) == 0) allowed = false;
    return names;
}

}  // namespace

CString CKVNewPropertyPage::OwnDisplayName(CPFTreeFeat* node) const {
    CString text;
    if (node != nullptr) GetPFTreeTypeName(node->GetType(), text);
    return text;
}

CPFTreeFeat* CKVNewPropertyPage::SelectedListFeature(LONG& item) const {
    item = -1;
    if (m_pListTree) {
        auto& tree = const_cast<_Dkvactivexlib&>(m_pListTree);
        if (tree.TreeControlGetCurSelCount() == 1) item = tree.TreeControlGetCurSel();
    } else if (CComQIPtr<IPropertyManagerPageListbox> list = Find(2000)) {
        list->GetCurrentSelection(&item);
    }
    if (item < 0) return nullptr;
    const auto found = g_ListItemFeatures.find(static_cast<int>(item));
    return found != g_ListItemFeatures.end() ? found->second : nullptr;
}

std::vector<CString> CKVNewPropertyPage::CommonOperations(bool& allowed) {
    allowed = false;
    std::vector<CString> result{Text(33302)};
    CObList selected;
    GetSelectedListFeatures(selected);
    bool first = true;
    for (POSITION at = selected.GetHeadPosition(); at != nullptr;) {
        auto* node = dynamic_cast<CPFTreeFeat*>(selected.GetNext(at));
        bool own = false;
        const std::vector<UINT> names = AlternativeTypes(node, own);
        if (names.empty() || !own) return result;
        std::vector<CString> texts;
        for (UINT name : names) texts.push_back(Text(name));
        if (first) {
            result.insert(result.end(), texts.begin(), texts.end());
            first = false;
            continue;
        }
        std::vector<CString> kept{result.front()};
        for (std::size_t i = 1; i < result.size(); ++i)
            if (std::find(texts.begin(), texts.end(), result[i]) != texts.end()) kept.push_back(result[i]);
        result = kept;
    }
    allowed = result.size() >= 2;
    return result;
}

void CKVNewPropertyPage::FillOperationCombo(int) {
    ShowGroup(6000, m_iStage == 1);
    CComQIPtr<IPropertyManagerPageCombobox> combo(Find(2003));
    if (!combo) return;
    combo->Clear();
    LONG count = 0;
    if (m_pListTree) {
        count = m_pListTree.TreeControlGetCurSelCount();
    } else if (CComQIPtr<IPropertyManagerPageListbox> list = Find(2000)) {
        LONG item = -1;
        list->GetCurrentSelection(&item);
        count = item >= 0 ? 1 : 0;
    }
    std::vector<CString> items;
    bool allowed = false;
    if (count == 1) {
        LONG item = -1;
        CPFTreeFeat* node = SelectedListFeature(item);
        const std::vector<UINT> names = AlternativeTypes(node, allowed);
        if (!names.empty()) {
            items.push_back(OwnDisplayName(node));
            for (UINT name : names) items.push_back(Text(name));
        }
    } else if (count > 1 && m_pListTree) {
        items = CommonOperations(allowed);
    }
    for (const CString& text : items) {
        BSTR itemText = SysAllocString(static_cast<const wchar_t*>(text));
        combo->AddItem(itemText);
        SysFreeString(itemText);
    }
    const bool offered = allowed && items.size() > 1;
    Enable(2003, offered);
    if (offered) {
        combo->SetCurrentSelection(0);
        if (IPropertyManagerPageGroup* group = FindGroup(6000)) group->SetExpanded(VARIANT_TRUE);
    }
    UpdateApplyOperationButton(-1);
}

void CKVNewPropertyPage::UpdateApplyOperationButton(int) {
    CComQIPtr<IPropertyManagerPageCombobox> combo(Find(2003));
    LONG chosen = -1;
    if (combo) combo->GetCurrentSelection(&chosen);
    bool enable = false;
    if (m_pListTree) {
        enable = chosen > 0;
    } else if (combo && chosen >= 0) {
        LONG item = -1;
        CPFTreeFeat* node = SelectedListFeature(item);
        CComBSTR text;
        combo->GetItemText(chosen, &text);
        enable = node != nullptr && CString(text.ToWString().c_str()) != OwnDisplayName(node);
    }
    Enable(6001, enable);
}

void CKVNewPropertyPage::ApplyOperation() {
    CWaitCursor wait;
    CComQIPtr<IPropertyManagerPageCombobox> combo(Find(2003));
    if (!combo) return;
    LONG chosen = -1;
    combo->GetCurrentSelection(&chosen);
    if (chosen < 0) return;
    CComBSTR chosenText;
    combo->GetItemText(chosen, &chosenText);
    const CString text(chosenText.ToWString().c_str());
    const int type = TypeFromTypeName(text);
    KVDocument* document = ActiveDocument();
    CPFTreeMgr* tree = TreeOf(document);
    LONG listItem = -1;
    if (tree != nullptr) {
        const LONG count = m_pListTree ? m_pListTree.TreeControlGetCurSelCount() : 1;
        if (m_pListTree && count > 1) {
            CObList selected;
            GetSelectedListFeatures(selected);
            int done = 0;
            for (POSITION at = selected.GetHeadPosition(); at != nullptr;)
                if (tree->ReRecognize(selected.GetNext(at), type) != 0) ++done;
            if (done < selected.GetCount()) {
                const CString message = Text(33301) + text;
                MessageBoxW(nullptr, static_cast<const wchar_t*>(message), static_cast<const wchar_t*>(Text(26000)),
                            MB_OK | MB_ICONWARNING | MB_TASKMODAL);
            }
        } else if (CPFTreeFeat* node = SelectedListFeature(listItem)) {
            if (tree->ReRecognize(node, type) == 0) {
                const CString message = Text(33037) + L" " + text;
                MessageBoxW(nullptr, static_cast<const wchar_t*>(message), static_cast<const wchar_t*>(Text(26000)),
                            MB_OK | MB_ICONWARNING | MB_TASKMODAL);
            }
        }
    }
    FillFeatureList();
    if (document != nullptr) document->ClearSelection2();
    if (!m_pListTree && listItem >= 0)
        if (CComQIPtr<IPropertyManagerPageListbox> list = Find(2000)) list->SetCurrentSelection(listItem);
}
