// CEditFeatureRecognMgr: what kind of feature the faces of an edited feature form. The run tries
// the recognition modules in the user's recognition order, each through the interactive
// recognisers, until one recognises the faces; the result is one edited feature object handed
// to the document's interactive feature manager, created in the host by the later stages.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "environment/KVObject.h"
#include "geometry/FRPosition.h"
#include "platform/modeler/MODENT_LIST.h"
#include "recognition/interactive/CInteractiveFeature.h"

class CInteractiveRecogMgr;
class MOD_FACE;
class CEditRunProgress;

/// The feature object of one edit run.
class KORVAXFUNC_API CKVEditFeature : public CInteractiveFeature {
public:
    using CInteractiveFeature::CInteractiveFeature;
    ~CKVEditFeature() override;
};

class KORVAXFUNC_API CEditFeatureRecognMgr : public KVObject {
public:
    /// The recognition modules, in the order of their names' string ids.
    enum Module { Holes, Fillets, Chamfers, EdgeFlanges, Hems, BossRevolves, CutRevolves, Ribs, BossExtrudes,
                  CutExtrudes, ModuleCount, NoModule = ModuleCount };

    explicit CEditFeatureRecognMgr(CInteractiveRecogMgr* manager);
    ~CEditFeatureRecognMgr() override;
    CEditFeatureRecognMgr(const CEditFeatureRecognMgr&) = delete;
    CEditFeatureRecognMgr& operator=(const CEditFeatureRecognMgr&) = delete;

    /// The run over the document's edited faces: the success of the module that recognised
    /// them, 0 when none did (the selection is cleared and the user warned then). The host's
    /// progress bar, when the host lends one, steps through the modules and is ended with the
    /// run; a position it refuses ends the walk over the modules.
    int Recognize();

    /// The module a recognition-order entry names; NoModule for a name of none.
    static Module ModuleOfName(const CString& name);
    /// Whether the module may be tried on the faces (the debug switch ENABLE_PERF_CHECKS adds
    /// the checks of the faces' surfaces); 1 fits.
    static int ModuleFitsSelection(Module module, const MODENT_LIST& faces);
    /// 1 when the face has more than one circular edge; sameRadius tells whether the last
    /// circle has the radius of the one before it.
    static int HasCircularEdges(const MOD_FACE& face, int& sameRadius);
    /// 1 when a neighbour along the face's first loop meets it neither square nor flat, or
    /// when it shares a coedge with none.
    static int HasObliqueNeighbour(const MOD_FACE& face);
    /// 1 when the faces are as many as the faces of the feature's solid.
    static int CoversFeatureBody(const MODENT_LIST& faces, CInteractiveFeature& feature);
    /// 1 when a host feature after the edited part's base feature is built on it.
    static int HasDependentFeature();
    /// Whether one selected face can be recognised feature after feature in place of the
    /// modules: a face with an inner loop, or one face with chamfers or fillets around it that
    /// is no fillet itself; 1 applies.
    int IsLocalRecognitionApplicable(const MODENT_LIST& faces);
    /// The faces of face, adjacent and the previous content of fillets that may be fillets
    /// (cylinders that are not whole, tori, surfaces of revolution and free forms with fewer
    /// than five edges on their outer loop) go to fillets, widened to their whole chains; the
    /// number of faces found.
    static int CollectFilletFaces(const MOD_FACE& face, const MODENT_LIST& adjacent, MODENT_LIST& fillets);
    /// The neighbours of face (among adjacent and chamfers) that meet it at one angle, neither
    /// square nor flat, and that the engine takes for chamfers: they replace chamfers; their
    /// number.
    int CollectChamferFaces(const MOD_FACE& face, const MODENT_LIST& adjacent, MODENT_LIST& chamfers);
    /// The number of chamfers the engine's local chamfer recognition finds on the faces.
    static int CountLocalChamfers(const MODENT_LIST& faces);
    /// The features of the selection's face and around it, recognised one module after the
    /// other, each on what the one before left of the body, the host's progress bar (when
    /// given) stepping through them; 1 when the document's feature list grew.
    int RecognizeLocally(const MODENT_LIST& selection, MOD_BODY& body, CInteractiveFeature& feature,
                         CEditRunProgress* progress = nullptr);
    /// The first face of the body that holds the point, in out; 1 when one was found.
    static int FindFaceAtPoint(const MOD_BODY& body, const FRPosition& point, MODENT_LIST& out);

private:
    /// The string id of the progress bar's title while the modules run.
    static constexpr UINT kProgressTitleId = 33306;

    struct RunState;
    /// Runs one module; non-zero when it recognised the faces.
    int RunModule(Module module, RunState& run);
    int RecognizeExtrudeFromEndFace(CInteractiveFeature& feature, const MODENT_LIST& faces, int cut);
    /// Registers the edited feature (unless the hole or local recognition left the result in
    /// the manager's current feature), clears the selection and opens the host undo step of the
    /// edit when wanted.
    void FinishEdit(CInteractiveFeature* feature, int editUndo, int holesResult, int localResult);
    void UnsuppressFlatPatterns();
    /// Asks whether the faces' first face is recognised locally (it is selected in the host
    /// meanwhile); the answer becomes the remembered one.
    static void AskForLocalRecognition(const MODENT_LIST& faces);
    /// Loads the faces as the shared selection set's faces.
    static void LoadSelection(const MODENT_LIST& faces);
    /// The next local step works on what a module left: a result body of its own, the edited
    /// feature's body, or the document's working body. 0 when that body is null; otherwise
    /// it becomes the document's working body, the feature's body and working body, and body.
    int ContinueFromBody(CInteractiveFeature& feature, const MOD_BODY& result, MOD_BODY& body);
    int ContinueFromFeatureBody(CInteractiveFeature& feature, MOD_BODY& body);
    int ContinueFromDocumentBody(CInteractiveFeature& feature, MOD_BODY& body);

    CInteractiveRecogMgr* m_pManager = nullptr;
};
