// MDLEntList and MODENT_LIST: the entity lists.
#include "platform/modeler/MODENT_LIST.h"

#include "platform/modeler/detail/HostBridge.h"

// Keeps an ordered list of host objects, storing for each one an IDispatch pointer and, where it
// has one, an IEntity pointer. Additions all end in push; add first asks find, which compares with
// SameEntity and not by raw pointer. A null object or an index out of range is answered with null
// or 0.
MDLEntList::~MDLEntList() = default;

IEntity* MDLEntList::operator[](int i) const {
    if (i < 0 || i >= GetNumEnts()) return nullptr;
    return m_elements[static_cast<std::size_t>(i)].entity;
}

IDispatch* MODENT_LIST::operator[](int i) const {
    if (i < 0 || i >= GetNumEnts()) return nullptr;
    return m_elements[static_cast<std::size_t>(i)].object;
}

int MODENT_LIST::push(IUnknown* object) {
    if (object == nullptr) return 0;
    Element element;
    if (FAILED(object->QueryInterface(&element.object)) || !element.object) return 0;
    // The result is not checked: the element is stored even when this fails, with a null entity
    // for MDLEntList::operator[] to return.
    object->QueryInterface(&element.entity);
    m_elements.push_back(std::move(element));
    return 1;
}

int MODENT_LIST::add(IUnknown* object) {
    if (object == nullptr || find(object)) return 0;
    return push(object);
}

int MODENT_LIST::add(const MODENT_LIST& other) {
    if (&other == this) return 0;
    int added = 0;
    for (const Element& element : other.m_elements) added += add(element.object.p);
    return added;
}

MODENT_LIST& MODENT_LIST::operator+=(const MODENT_LIST& other) {
    add(other);
    return *this;
}

int MODENT_LIST::find(IUnknown* object, int* index) const {
    if (object == nullptr) return 0;
    for (std::size_t i = 0; i < m_elements.size(); ++i) {
        if (mil::detail::SameEntity(m_elements[i].object, object)) {
            if (index != nullptr) *index = static_cast<int>(i);
            return 1;
        }
    }
    return 0;
}

int MODENT_LIST::remove(IUnknown* object) {
    int index = -1;
    if (!find(object, &index)) return 0;
    return remove(index);
}

int MODENT_LIST::remove(int i) {
    if (i < 0 || i >= GetNumEnts()) return 0;
    // Later elements move down one place: after removing index 2, the old element 3 is at 2, so a
    // caller's index loop must not step on.
    m_elements.erase(m_elements.begin() + i);
    return 1;
}
