// MOD_LOOP: a value wrapper of a host loop, a closed chain of coedges of a face.
#pragma once

#include "geometry/FRVector.h"
#include "platform/com/CComPtr.h"
#include "platform/host/ILoop2.h"
#include "platform/modeler/MILDefs.h"

class MOD_BODY;
class MOD_COEDGE;
class MOD_FACE;
class MODENT_LIST;

class MIL_API MOD_LOOP {
public:
    MOD_LOOP() = default;
    MOD_LOOP(ILoop2* loop);
    explicit MOD_LOOP(IUnknown* object);

    bool isNULL() const { return !m_loop; }
    bool notNULL() const { return static_cast<bool>(m_loop); }
    ILoop2* data() const { return m_loop; }
    bool operator==(const MOD_LOOP& other) const;
    bool operator!=(const MOD_LOOP& other) const { return !(*this == other); }

    /// The next loop of the face; null after the last.
    MOD_LOOP next() const;
    /// The first coedge; the others follow it through MOD_COEDGE::next.
    MOD_COEDGE start() const;
    MOD_FACE face() const;
    /// 1 for the face's outer loop.
    int is_external() const;
    int num_coedges() const;
    /// The coedges in the order the loop runs, replacing the list's content; the count.
    int all_coedges(MODENT_LIST& coedges) const;
    /// The faces across the loop's edges, in loop order and without duplicates, added to the
    /// list; the count added.
    int all_adjacent_faces(MODENT_LIST& faces) const;
    /// A temporary solid made by sweeping the planar region the loop bounds along direction
    /// (its length is the distance), its walls leaning by the draft angle (radians, below a
    /// right angle; positive widens the solid as it goes, negative narrows it; a drafted sweep
    /// runs along the region's normal); null when the loop does not bound a planar region or
    /// the kernel cannot make it. face is accepted and not needed.
    MOD_BODY sweep(const FRVector& direction, double draft = 0.0, const MOD_FACE* face = nullptr) const;

private:
    CComPtr<ILoop2> m_loop;
};
