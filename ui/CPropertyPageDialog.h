// CPropertyPageDialog: the older recognition page, with its options record
// CPropertyPageOptions. What this library holds of it are its chosen feature type, its four
// selection boxes (a box's entities are the host's selected entities that carry the box's
// selection mark), and the operations through which a replayed macro repeats the page's
// buttons, mode switches, feature-type choice and option check boxes. The page's window and its
// handlers are not part of this library yet: a replayed button or mode switch answers 0; the
// options and the feature type are kept.
#pragma once

#include "core/KorvaxFuncExport.h"
#include "platform/modeler/MODENT_LIST.h"

/// The older page's options record; each member 0 or 1.
struct CPropertyPageOptions {
    int m_bRecogBasicFeatures = 0;
    int m_bRecogChamfilFeatures = 0;
    int m_bRecogHoles = 0;
    int m_bRecogRibFeatures = 0;
    int m_bAddRemoveVolumes = 0;
    int m_bIsSheetMetalRadioChecked = 0;
    int m_bRecogRevolves = 0;
    int m_bRecognizeSimilarIAFeats = 0;
    int m_bChainfillets = 0;
    int m_bChainChamfers = 0;
    int m_bChainRevolved = 0;
    int m_bRibNormalToSketch = 0;
};

class KORVAXFUNC_API CPropertyPageDialog {
public:
    /// The selection marks of the four boxes.
    enum { kFirstBoxMark = 1, kSecondBoxMark = 2, kThirdBoxMark = 4, kFourthBoxMark = 8 };

    CPropertyPageDialog();
    virtual ~CPropertyPageDialog();
    CPropertyPageDialog(const CPropertyPageDialog&) = delete;
    CPropertyPageDialog& operator=(const CPropertyPageDialog&) = delete;

    // Replayed buttons and mode switches: 0 and nothing done while no replayed command runs;
    // otherwise the page's handler of the same name runs and gives the answer.
    virtual int OnAutomaticRecognition();
    virtual int OnRecognizeFeature();
    virtual int OnShowFeatureTree();
    virtual int OnMapFeatures();
    virtual int OnUndo();
    virtual int OnRedo();
    virtual int SetAutomaticStandardFeaturesControls();
    virtual int SetAutomaticSheetMetalFeaturesControls();
    virtual int SetInteractiveStandardFeaturesControls();
    virtual int SetInteractiveSheetMetalMode();

    /// Chooses the interactive feature type (0 to 9, 11, 13 to 18) and arranges the page's
    /// selection boxes for it; the sheet-metal types 13 to 16 and 18 first switch the page to
    /// interactive sheet-metal mode. 0 for any other code, which chooses nothing.
    virtual int SelectFeatureType(int code);

    // The options record, one setter per member (0 or 1; 1 is answered). The first six also
    // keep the value in the document option flag of the same meaning.
    virtual int SetRecogBasicFeatures(int value);
    virtual int SetRecogChamfilFeatures(int value);
    virtual int SetRecogHoles(int value);
    virtual int SetRecogRibFeatures(int value);
    virtual int SetAddRemoveVolumes(int value);
    virtual int SetIsSheetMetalRadioChecked(int value);
    virtual int SetRecogRevolves(int value);
    virtual int SetRecognizeSimilarIAFeats(int value);
    virtual int SetChainfillets(int value);
    virtual int SetChainChamfers(int value);
    virtual int SetChainRevolved(int value);
    virtual int SetRibNormalToSketch(int value);

    const CPropertyPageOptions& GetOptions() const { return m_Options; }
    /// Shows the page in the host (headless: the page records that it is shown). 1.
    virtual int ShowPage();
    int IsShown() const { return m_bShown; }
    /// 1 while the page's delete-faces check is on.
    int GetDeleteFaces() const { return m_bDeleteFaces; }
    void SetDeleteFaces(int value) { m_bDeleteFaces = value; }
    /// The chosen interactive feature type; -1 before any choice.
    int GetFeatureType() const { return m_FeatureType; }
    void SetFeatureType(int type) { m_FeatureType = type; }

    /// Append the host's selected faces (edges) that carry the box's mark; their number.
    int GetSelectedFaces(MODENT_LIST& faces) const;
    int GetSelectedEdges(MODENT_LIST& edges) const;
    int GetSecondSelectionFaces(MODENT_LIST& faces) const;
    int GetThirdSelectionFaces(MODENT_LIST& faces) const;
    int GetFourthSelectionFaces(MODENT_LIST& faces) const;

    /// Select each entity of the list in the host with the box's mark, adding to the selection;
    /// the list's length.
    int SelectFirstBoxFaces(const MODENT_LIST& faces) const;
    int SelectFirstBoxEdges(const MODENT_LIST& edges) const;
    int SelectSecondBoxFaces(const MODENT_LIST& faces) const;
    int SelectThirdBoxFaces(const MODENT_LIST& faces) const;
    int SelectFourthBoxFaces(const MODENT_LIST& faces) const;

private:
    CPropertyPageOptions m_Options;
    int m_FeatureType = -1;
    int m_bShown = 0;
    int m_bDeleteFaces = 0;
};
