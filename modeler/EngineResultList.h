// EngineResultList: the protocol by which a family manager takes results from the recognition
// engine. The empty list is handed by reference to the engine's recognise (or chain) call, which
// fills it; the results are read by index; and on every way out, a return or an exception alike,
// the list is handed to the engine's delete or clean-up call for its element type before the list
// itself is destroyed. The list owns only its nodes: the records are the engine's to free.
#pragma once

#include "modeler/AFRList.h"

#include <functional>
#include <utility>

template <class T>
class EngineResultList {
public:
    using List = AFRList<T*, 0, 1, voidkey<T*>>;
    /// The engine's delete or clean-up call for T, which frees the records the list holds.
    using CleanUp = std::function<void(List&)>;

    explicit EngineResultList(CleanUp cleanUp) : m_cleanUp(std::move(cleanUp)) {}
    EngineResultList(const EngineResultList&) = delete;
    EngineResultList& operator=(const EngineResultList&) = delete;
    /// Hands the list to the clean-up call, then lets the list go.
    ~EngineResultList() {
        if (m_cleanUp) m_cleanUp(m_list);
    }

    /// The list, to pass by reference to the engine's recognise and suppress calls.
    List& list() { return m_list; }
    const List& list() const { return m_list; }
    int num_entry() const { return m_list.num_entry(); }
    T* operator[](int i) const { return m_list[i]; }
    /// The result when the engine found exactly one (the shell and rib-network recognitions go
    /// on only then); null otherwise.
    T* single() const { return m_list.num_entry() == 1 ? m_list[0] : nullptr; }

private:
    List m_list;
    CleanUp m_cleanUp;
};
