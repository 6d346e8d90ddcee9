// The engine's face-by-face body comparison and its controls.
#include "platform/engine/BodyComparison.h"

#include "platform/modeler/MODENT_LIST.h"
#include "platform/modeler/MOD_BODY.h"
#include "platform/modeler/MOD_FACE.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct Controls {
    double distance = 0.001;
    double angle = 0.0001;
};

Controls& CurrentControls() {
    static Controls controls;
    return controls;
}

bool SameExtent(const MOD_FACE& a, const MOD_FACE& b, double tolerance) {
    const FRBox boxA = a.get_box();
    const FRBox boxB = b.get_box();
    const FRPosition lowA = boxA.low();
    const FRPosition lowB = boxB.low();
    const FRPosition highA = boxA.high();
    const FRPosition highB = boxB.high();
    for (int i = 0; i < 3; ++i)
        if (std::fabs(lowA[i] - lowB[i]) > tolerance || std::fabs(highA[i] - highB[i]) > tolerance) return false;
    const double areaA = a.area();
    const double areaB = b.area();
    return std::fabs(areaA - areaB) <= tolerance * std::max(areaA, areaB);
}

IFace** ToArray(const std::vector<MOD_FACE>& faces) {
    if (faces.empty()) return nullptr;
    auto** array = new IFace*[faces.size()];
    for (std::size_t i = 0; i < faces.size(); ++i) {
        array[i] = faces[i].data();
        if (array[i] != nullptr) array[i]->AddRef();
    }
    return array;
}

}  // namespace

int SetBodyDiffControls(double distanceTolerance, double angleTolerance, int, int, int, int, int, double) {
    Controls& controls = CurrentControls();
    controls.distance = distanceTolerance > 0.0 ? distanceTolerance : 0.001;
    controls.angle = angleTolerance > 0.0 ? angleTolerance : 0.0001;
    return 1;
}

int CompareBodies(IBody* first, IBody* second, BodyDiffResult& result) {
    result = BodyDiffResult();
    const MOD_BODY a(first);
    const MOD_BODY b(second);
    if (a.isNULL() || b.isNULL()) return 0;
    MODENT_LIST facesA;
    MODENT_LIST facesB;
    a.all_faces(facesA);
    b.all_faces(facesB);
    std::vector<bool> paired(static_cast<std::size_t>(facesB.num_ents()), false);
    std::vector<MOD_FACE> sameA, sameB, changedA, changedB, onlyA, onlyB;
    const double tolerance = CurrentControls().distance;
    for (int i = 0; i < facesA.num_ents(); ++i) {
        const MOD_FACE face(facesA[i]);
        int match = -1;
        // A face of the same extent first, then any face on the same surface.
        for (int pass = 0; pass < 2 && match < 0; ++pass) {
            for (int j = 0; j < facesB.num_ents(); ++j) {
                if (paired[static_cast<std::size_t>(j)]) continue;
                const MOD_FACE other(facesB[j]);
                if (face.geometry_is_same(other) != 1) continue;
                if (pass == 0 && !SameExtent(face, other, tolerance)) continue;
                match = j;
                break;
            }
            if (match >= 0) {
                paired[static_cast<std::size_t>(match)] = true;
                (pass == 0 ? sameA : changedA).push_back(face);
                (pass == 0 ? sameB : changedB).push_back(MOD_FACE(facesB[match]));
            }
        }
        if (match < 0) onlyA.push_back(face);
    }
    for (int j = 0; j < facesB.num_ents(); ++j)
        if (!paired[static_cast<std::size_t>(j)]) onlyB.push_back(MOD_FACE(facesB[j]));

    result.sameCount = static_cast<int>(sameA.size());
    result.sameFirst = ToArray(sameA);
    result.sameSecond = ToArray(sameB);
    result.changedCount = static_cast<int>(changedA.size());
    result.changedFirst = ToArray(changedA);
    result.changedSecond = ToArray(changedB);
    result.onlyFirstCount = static_cast<int>(onlyA.size());
    result.onlyFirst = ToArray(onlyA);
    result.onlySecondCount = static_cast<int>(onlyB.size());
    result.onlySecond = ToArray(onlyB);
    return 1;
}

int afr_free_face_array(IFace**& array, int count) {
    if (array != nullptr) {
        for (int i = 0; i < count; ++i)
            if (array[i] != nullptr) array[i]->Release();
        delete[] array;
    }
    array = nullptr;
    return 1;
}

int afr_free_body_diff(BodyDiffResult& result) {
    afr_free_face_array(result.sameFirst, result.sameCount);
    afr_free_face_array(result.sameSecond, result.sameCount);
    afr_free_face_array(result.changedFirst, result.changedCount);
    afr_free_face_array(result.changedSecond, result.changedCount);
    afr_free_face_array(result.onlyFirst, result.onlyFirstCount);
    afr_free_face_array(result.onlySecond, result.onlySecondCount);
    result = BodyDiffResult();
    return 1;
}
