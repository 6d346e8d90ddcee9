// The body-comparison options holder.
#include "verification/CBodyDiffOptions.h"

#include "platform/com/CComPtr.h"
#include "platform/engine/BodyComparison.h"
#include "platform/host/IBody2.h"
#include "platform/host/IFace2.h"
#include "platform/host/IModelDoc.h"
#include "platform/host/IPartDoc.h"

namespace {

// Runs the engine's body comparison on the bodies of two parts and shows the outcome by
// recolouring faces of the second part. The comparison hands the holder's tolerances and flags to
// the engine, runs it, paints up to two groups of faces and frees the engine's result on the way
// out. Painting stops at the first face that refuses its colour, and that failure becomes the
// comparison's result.
constexpr int kMaterialValues = 9;

int PaintAll(IPartDoc* part, IFace** faces, int count, const int (&colour)[3]) {
    for (int i = 0; i < count; ++i) {
        // A null array with a nonzero count, or an object without the IFace2 interface, gives a
        // null face, which SetFaceColour refuses; a count of 0 succeeds.
        CComQIPtr<IFace2> face(faces != nullptr ? faces[i] : nullptr);
        if (CBodyDiffOptions::SetFaceColour(part, face, colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0) == 0)
            return 0;
    }
    return 1;
}

}  // namespace

CBodyDiffOptions::CBodyDiffOptions() = default;

CBodyDiffOptions::~CBodyDiffOptions() = default;

CBodyDiffOptions* CreateBodyDiffOptions() { return new CBodyDiffOptions; }

void CBodyDiffOptions::Create(CBodyDiffOptions*& holder) { holder = new CBodyDiffOptions; }

void CBodyDiffOptions::Destroy(CBodyDiffOptions*& holder) {
    if (holder == nullptr) return;
    delete holder;
    holder = nullptr;
}

int CBodyDiffOptions::CompareBodies(IModelDoc*, IModelDoc* model, IPartDoc* original, IPartDoc* compared) {
    CComPtr<IBody2> first;
    CComPtr<IBody2> second;
    if (original == nullptr || compared == nullptr) return 0;
    if (original->GetBody(&first) != S_OK || !first || compared->GetBody(&second) != S_OK || !second) return 0;
    SetBodyDiffControls(m_dFirstTolerance, m_dSecondTolerance, m_bControl1, m_bControl2, m_bControl3, 0, 0, -1.0);
    BodyDiffResult result;
    ::CompareBodies(first, second, result);
    int painted = 1;
    if (m_bPaintA == 1) painted = PaintAll(compared, result.onlySecond, result.onlySecondCount, m_ColourA);
    if (painted == 1 && m_bPaintB == 1)
        painted = PaintAll(compared, result.changedSecond, result.changedCount, m_ColourB);
    if (painted == 1 && model != nullptr) model->GraphicsRedraw();
    // The face arrays belong to the result, so it is freed only after the painting; a failed paint
    // comes through here too.
    afr_free_body_diff(result);
    return painted;
}

int CBodyDiffOptions::SetFaceColour(IPartDoc* part, IFace2* face, double red, double green, double blue) {
    if (part == nullptr || face == nullptr) return 0;
    double values[kMaterialValues] = {};
    if (part->GetMaterialPropertyValues(values) != S_OK) return 0;
    // Read into a separate array, so that a failed read leaves the part's values whole.
    double own[kMaterialValues] = {};
    if (face->GetMaterialPropertyValues(own) == S_OK)
        for (int i = 0; i < kMaterialValues; ++i) values[i] = own[i];
    values[0] = red;
    values[1] = green;
    values[2] = blue;
    return face->SetMaterialPropertyValues(values) == S_OK ? 1 : 0;
}
