// CBodyDiffOptions: the options of the body comparison, one holder of which the application
// object owns from its construction to its destruction.
#pragma once

#include "core/KorvaxFuncExport.h"

struct IFace2;
struct IModelDoc;
struct IPartDoc;

class KORVAXFUNC_API CBodyDiffOptions {
public:
    CBodyDiffOptions();
    virtual ~CBodyDiffOptions();
    CBodyDiffOptions(const CBodyDiffOptions&) = delete;
    CBodyDiffOptions& operator=(const CBodyDiffOptions&) = delete;

    /// A holder given a new instance with the default values.
    static void Create(CBodyDiffOptions*& holder);
    /// The held instance deleted and the holder cleared; an empty holder is left alone.
    static void Destroy(CBodyDiffOptions*& holder);

    /// Compares the body of original with the body of compared through the engine and paints
    /// the faces of compared that the engine finds only there (colour A) and those changed
    /// from the original (colour B); model is redrawn at the end, document is not used. 1 when
    /// the comparison ran and every face was painted; 0 when a body is missing or a face
    /// refuses its colour.
    int CompareBodies(IModelDoc* document, IModelDoc* model, IPartDoc* original, IPartDoc* compared);
    /// Gives the face the colour (components in [0, 1]) over its own material values, or the
    /// part's when it has none; 1 when the host takes them.
    static int SetFaceColour(IPartDoc* part, IFace2* face, double red, double green, double blue);

    double m_dFirstTolerance = 0.0001;
    double m_dSecondTolerance = 1e-8;
    unsigned char m_bControl1 = 1;
    unsigned char m_bControl2 = 0;
    unsigned char m_bControl3 = 0;
    int m_ColourC[3] = {0, 255, 0};
    int m_ColourB[3] = {255, 0, 0};
    int m_ColourA[3] = {0, 0, 255};
    int m_bSpare = 1;
    int m_bPaintA = 1;
    int m_bPaintB = 1;
};

/// A new holder of the body-comparison options, owned by the caller.
KORVAXFUNC_API CBodyDiffOptions* CreateBodyDiffOptions();
