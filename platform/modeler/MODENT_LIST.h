// MDLEntList and MODENT_LIST: an ordered list of wrapped host entities (faces, edges,
// coedges, loops, bodies), each element holding one reference. MDLEntList answers its
// elements as host entities; MODENT_LIST adds the list operations.
#pragma once

#include "platform/com/CComPtr.h"
#include "platform/host/IEntity.h"
#include "platform/modeler/MILDefs.h"

#include <vector>

class MIL_API MDLEntList {
public:
    MDLEntList() = default;
    MDLEntList(const MDLEntList&) = default;
    MDLEntList& operator=(const MDLEntList&) = default;
    virtual ~MDLEntList();

    int GetNumEnts() const { return static_cast<int>(m_elements.size()); }
    /// The element at i as a host entity (not counted); null for an element that is no entity
    /// (a coedge or loop) and for i out of range.
    IEntity* operator[](int i) const;

protected:
    struct Element {
        CComPtr<IDispatch> object;
        CComPtr<IEntity> entity;
    };
    std::vector<Element> m_elements;
};

class MIL_API MODENT_LIST : public MDLEntList {
public:
    MODENT_LIST() = default;

    int num_ents() const { return GetNumEnts(); }
    /// The element at i (not counted); null for i out of range.
    IDispatch* operator[](int i) const;

    /// Appends the object unless the list holds the same host entity already: 1 when it was
    /// added, 0 for a duplicate or a null object.
    int add(IUnknown* object);
    /// add for each element of other, in order; the number added.
    int add(const MODENT_LIST& other);
    /// Appends the object even when it is there already (null is refused); 1 when appended.
    int push(IUnknown* object);
    /// 1 when the list holds the entity; with index, its position is written there.
    int find(IUnknown* object, int* index = nullptr) const;
    /// Removes the first element that is the entity: 1, or 0 when it is not there.
    int remove(IUnknown* object);
    /// Removes the element at i: 1, or 0 for i out of range.
    int remove(int i);
    void clear() { m_elements.clear(); }
    MODENT_LIST& operator+=(const MODENT_LIST& other);

    // The wrappers (MOD_FACE, MOD_EDGE, ...) go in and are found by their host object.
    template <class Wrapper>
        requires requires(const Wrapper& w) { w.data(); }
    int add(const Wrapper& w) { return add(static_cast<IUnknown*>(w.data())); }
    template <class Wrapper>
        requires requires(const Wrapper& w) { w.data(); }
    int push(const Wrapper& w) { return push(static_cast<IUnknown*>(w.data())); }
    template <class Wrapper>
        requires requires(const Wrapper& w) { w.data(); }
    int find(const Wrapper& w, int* index = nullptr) const { return find(static_cast<IUnknown*>(w.data()), index); }
    template <class Wrapper>
        requires requires(const Wrapper& w) { w.data(); }
    int remove(const Wrapper& w) { return remove(static_cast<IUnknown*>(w.data())); }
};
