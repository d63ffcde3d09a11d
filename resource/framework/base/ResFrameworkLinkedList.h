/*
 * Insertions all end in LinkBefore and removals in Unlink, which keep the neighbours, both end
 * pointers, the count and each node's list pointer in step. Inserting a value draws a node through
 * AcquireNode, which prefers the cache, and removal hands the node back through ReleaseNode.
 * Overloads that take a caller's node check its list pointer before changing anything. Nothing
 * here locks, so use from several threads needs outside synchronisation. Ranges and iterators
 * merely point at nodes and do not keep them in the list.
 */
#pragma once
// ResFrameworkLinkedList<T>: a doubly linked list that keeps its removed nodes for reuse, so steady
// insertion and removal allocate nothing. ResFrameworkLinkedListRange<T>: a run of its nodes, from First up
// to (not including) Terminal.
//
// Nodes are owned by the list that made or adopted them (in the list or in its cache) and freed with it.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <utility>

#include "engine/base/Exceptions.h"
#include "resource/framework/base/ResFrameworkException.h"

namespace Travok::Managers::ResourceManagerV2::Framework {

// Declared ahead because the node names the list as its friend and points back to it.
template <typename T>
class ResFrameworkLinkedList;

template <typename T>
class ResFrameworkLinkedListNode {
public:
    ResFrameworkLinkedListNode() = default;
    explicit ResFrameworkLinkedListNode(T value) : m_Value(std::move(value)) {}
    ResFrameworkLinkedListNode(const ResFrameworkLinkedListNode&) = delete;
    ResFrameworkLinkedListNode& operator=(const ResFrameworkLinkedListNode&) = delete;

    T& Value() { return m_Value; }
    const T& Value() const { return m_Value; }
    void SetValue(T value) { m_Value = std::move(value); }
    // None at the ends of the list.
    ResFrameworkLinkedListNode* Next() const { return m_Next; }
    ResFrameworkLinkedListNode* Previous() const { return m_Previous; }
    // The list the node is in; none while cached or free.
    ResFrameworkLinkedList<T>* List() const { return m_List; }

private:
    friend class ResFrameworkLinkedList<T>;
    // T must be default constructible, since ReleaseNode also resets the value to T{}.
    T m_Value{};
    ResFrameworkLinkedListNode* m_Next = nullptr;
    // Meaningful only while the node is in a list; the cache is chained through m_Next alone.
    ResFrameworkLinkedListNode* m_Previous = nullptr;
    // Set by LinkBefore and cleared by Unlink. CheckMember and CheckFree decide by it alone,
    // without walking the list.
    ResFrameworkLinkedList<T>* m_List = nullptr;
};

// First and last are both null exactly when the count is 0. Copying is disabled because two lists
// would otherwise own, and delete, the same nodes.
template <typename T>
class ResFrameworkLinkedList {
public:
    using Node = ResFrameworkLinkedListNode<T>;

    // Walks from a node to the end of the list, or up to (not including) a terminal node.
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;
        Iterator() = default;
        // An empty run, where node equals terminal, collapses to null at once and so equals end().
        explicit Iterator(Node* node, Node* terminal = nullptr)
            : m_Node(node == terminal ? nullptr : node), m_Terminal(terminal) {}
        T& operator*() const { return m_Node->Value(); }
        T* operator->() const { return &m_Node->Value(); }
        // Reaching the terminal turns the position into null, the one end mark. It must not be
        // called at the end. Advance before removing the current node, because removal clears its
        // links and moves it to the cache.
        Iterator& operator++() {
            m_Node = m_Node->Next();
            if (m_Node == m_Terminal) m_Node = nullptr;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        // Compares positions only, so an iterator with a terminal still matches an end made
        // without one.
        bool operator==(const Iterator& o) const { return m_Node == o.m_Node; }
        Node* NodePointer() const { return m_Node; }

    private:
        Node* m_Node = nullptr;
        Node* m_Terminal = nullptr;
    };

    ResFrameworkLinkedList() = default;
    ResFrameworkLinkedList(const ResFrameworkLinkedList&) = delete;
    ResFrameworkLinkedList& operator=(const ResFrameworkLinkedList&) = delete;
    // In-list and cached nodes form two separate chains, and no node is in both, so each is
    // deleted once.
    ~ResFrameworkLinkedList() {
        FreeChain(m_First);
        FreeChain(m_CacheFirst);
    }

    int32_t Count() const { return m_Count; }
    Node* First() const { return m_First; }
    Node* Last() const { return m_Last; }
    int32_t CachedNodeCount() const { return m_CachedCount; }
    bool IsReadOnly() const { return false; }
    bool IsSynchronized() const { return false; }

    Node* AddFirst(T value) {
        Node* node = AcquireNode(std::move(value));
        LinkBefore(m_First, node);
        return node;
    }
    Node* AddLast(T value) {
        Node* node = AcquireNode(std::move(value));
        LinkBefore(nullptr, node);
        return node;
    }
    Node* AddBefore(Node* node, T value) {
        // Checked before a node is acquired, so a refused call neither allocates nor takes from
        // the cache.
        CheckMember(node);
        Node* newNode = AcquireNode(std::move(value));
        LinkBefore(node, newNode);
        return newNode;
    }
    Node* AddAfter(Node* node, T value) {
        CheckMember(node);
        Node* newNode = AcquireNode(std::move(value));
        // When node is the last one its next is null, which LinkBefore takes as appending.
        LinkBefore(node->m_Next, newNode);
        return newNode;
    }
    // A caller's node, made with new; the list adopts it.
    void AddFirst(Node* newNode) {
        CheckFree(newNode);
        LinkBefore(m_First, newNode);
    }
    void AddLast(Node* newNode) {
        CheckFree(newNode);
        LinkBefore(nullptr, newNode);
    }
    void AddBefore(Node* node, Node* newNode) {
        // Passing the same node for both arguments is refused: being a member, it fails the second
        // check.
        CheckMember(node);
        CheckFree(newNode);
        LinkBefore(node, newNode);
    }
    void AddAfter(Node* node, Node* newNode) {
        CheckMember(node);
        CheckFree(newNode);
        LinkBefore(node->m_Next, newNode);
    }
    void Add(T value) { AddLast(std::move(value)); }

    // Removes just the first equal value. The argument is not read after the search, so it may
    // refer to the value inside the node being removed.
    bool Remove(const T& value) {
        Node* node = Find(value);
        if (node == nullptr) return false;
        Unlink(node);
        ReleaseNode(node);
        return true;
    }
    void Remove(Node* node) {
        CheckMember(node);
        Unlink(node);
        ReleaseNode(node);
    }
    void RemoveFirst() {
        if (m_First == nullptr) throw ResFrameworkException("First is invalid.");
        Remove(m_First);
    }
    void RemoveLast() {
        if (m_Last == nullptr) throw ResFrameworkException("Last is invalid.");
        Remove(m_Last);
    }
    // Moves the nodes to the cache one by one and frees none; ClearCachedNodes or the destructor
    // gives the memory back.
    void Clear() {
        while (m_First != nullptr) {
            Node* node = m_First;
            Unlink(node);
            ReleaseNode(node);
        }
    }
    void ClearCachedNodes() {
        FreeChain(m_CacheFirst);
        m_CacheFirst = m_CacheLast = nullptr;
        m_CachedCount = 0;
    }

    bool Contains(const T& value) const { return Find(value) != nullptr; }
    Node* Find(const T& value) const {
        for (Node* n = m_First; n != nullptr; n = n->m_Next)
            if (n->m_Value == value) return n;
        return nullptr;
    }
    Node* FindLast(const T& value) const {
        for (Node* n = m_Last; n != nullptr; n = n->m_Previous)
            if (n->m_Value == value) return n;
        return nullptr;
    }
    // Both checks come before the first write, so a failing call leaves the array as it was. An
    // index equal to the array's size passes the first check and suits only an empty list.
    void CopyTo(std::span<T> array, int32_t index) const {
        if (index < 0 || static_cast<size_t>(index) > array.size())
            throw Engine::ArgumentOutOfRangeException("index");
        // The check above keeps this subtraction from wrapping. With 4 items and 5 slots, index 1
        // leaves 4 and fits, while index 2 leaves 3 and throws.
        if (array.size() - static_cast<size_t>(index) < static_cast<size_t>(m_Count))
            throw Engine::ArgumentException(
                "Destination array is not long enough to copy all the items in the collection. Check array index "
                "and length.");
        for (Node* n = m_First; n != nullptr; n = n->m_Next) array[static_cast<size_t>(index++)] = n->m_Value;
    }

    Iterator begin() const { return Iterator(m_First); }
    Iterator end() const { return Iterator(nullptr); }

private:
    static void FreeChain(Node* n) {
        while (n != nullptr) {
            // The link has to be read before the node is deleted. The caller's head pointer is not
            // reset here.
            Node* next = n->m_Next;
            delete n;
            n = next;
        }
    }
    void CheckMember(Node* node) const {
        if (node == nullptr) throw Engine::ArgumentNullException("node");
        if (node->m_List != this)
            throw Engine::InvalidOperationException("The LinkedList node does not belong to current LinkedList.");
    }
    static void CheckFree(Node* node) {
        if (node == nullptr) throw Engine::ArgumentNullException("node");
        if (node->m_List != nullptr)
            throw Engine::InvalidOperationException("The LinkedList node already belongs to a LinkedList.");
    }
    // Returns an unlinked node holding value, the oldest cached one if there is one and a new one
    // otherwise.
    Node* AcquireNode(T value) {
        Node* node = m_CacheFirst;
        if (node == nullptr) return new Node(std::move(value));
        m_CacheFirst = node->m_Next;
        // Taking the last cached node must also clear the tail, or the next ReleaseNode would
        // chain onto a node that is in use.
        if (m_CacheFirst == nullptr) m_CacheLast = nullptr;
        --m_CachedCount;
        node->m_Next = nullptr;
        node->m_Value = std::move(value);
        return node;
    }
    // Expects a node that Unlink has already detached. Resetting the value drops whatever it held
    // now, not when the node is reused.
    void ReleaseNode(Node* node) {
        node->m_Value = T{};
        node->m_Next = nullptr;
        node->m_Previous = nullptr;
        if (m_CacheLast == nullptr) m_CacheFirst = node;
        else m_CacheLast->m_Next = node;
        m_CacheLast = node;
        ++m_CachedCount;
    }
    // Inserts before `at` (at the end when `at` is none).
    void LinkBefore(Node* at, Node* node) {
        node->m_List = this;
        node->m_Next = at;
        // Read before at's back link is overwritten below. In an empty list this is null, so the
        // node becomes both first and last.
        node->m_Previous = at ? at->m_Previous : m_Last;
        if (node->m_Previous) node->m_Previous->m_Next = node;
        else m_First = node;
        if (at) at->m_Previous = node;
        else m_Last = node;
        ++m_Count;
    }
    // Only detaches the node; the caller must pass it to ReleaseNode, or no chain would own it.
    // Removing the sole node sets both ends to null.
    void Unlink(Node* node) {
        if (node->m_Previous) node->m_Previous->m_Next = node->m_Next;
        else m_First = node->m_Next;
        if (node->m_Next) node->m_Next->m_Previous = node->m_Previous;
        else m_Last = node->m_Previous;
        // Cleared last, because the neighbours are joined through these links.
        node->m_Next = node->m_Previous = nullptr;
        node->m_List = nullptr;
        --m_Count;
    }

    Node* m_First = nullptr;
    Node* m_Last = nullptr;
    int32_t m_Count = 0;
    // Free nodes, oldest released first out.
    Node* m_CacheFirst = nullptr;
    // Null exactly when m_CacheFirst is null; ReleaseNode tests it to tell an empty cache.
    Node* m_CacheLast = nullptr;
    int32_t m_CachedCount = 0;
};

// Owns no nodes and is not told of changes. Values inserted before the terminal join the range,
// but whoever removes its first or terminal node must build a new one.
template <typename T>
class ResFrameworkLinkedListRange {
public:
    using Node = ResFrameworkLinkedListNode<T>;
    using Iterator = typename ResFrameworkLinkedList<T>::Iterator;

    ResFrameworkLinkedListRange() = default;
    // Compares pointers only and does not check that terminal can be reached from first. If it
    // cannot, walks run on to the end of the list.
    ResFrameworkLinkedListRange(Node* first, Node* terminal) {
        if (first == nullptr || terminal == nullptr || first == terminal)
            throw ResFrameworkException("Range is invalid.");
        m_First = first;
        m_Terminal = terminal;
    }

    bool IsValid() const { return m_First != nullptr && m_Terminal != nullptr && m_First != m_Terminal; }
    Node* First() const { return m_First; }
    Node* Terminal() const { return m_Terminal; }
    // Walks the nodes on each call, so the cost grows with the range; a default range gives 0.
    int32_t Count() const {
        if (!IsValid()) return 0;
        int32_t count = 0;
        for (Node* n = m_First; n != nullptr && n != m_Terminal; n = n->Next()) ++count;
        return count;
    }
    bool Contains(const T& value) const {
        for (Node* n = m_First; n != nullptr && n != m_Terminal; n = n->Next())
            if (n->Value() == value) return true;
        return false;
    }

    using RangeIterator = Iterator;
    // For a default range both pointers are null, so begin equals end and a loop runs zero times.
    Iterator begin() const { return Iterator(m_First, m_Terminal); }
    Iterator end() const { return Iterator(nullptr, m_Terminal); }

private:
    Node* m_First = nullptr;
    Node* m_Terminal = nullptr;
};

}  // namespace Travok::Managers::ResourceManagerV2::Framework
