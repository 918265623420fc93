#pragma once
// Small list operations the browsing screens, the player and the slide show use to reorder,
// shuffle and walk their lists. Elements compare with ==; lists of objects hold shared_ptrs, which
// compare by identity. Each operation stands alone and keeps no state.

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

// Reverses the order in place.
template <class T> void reverse(std::vector<T>& list) {
    std::reverse(list.begin(), list.end());
}

// Puts the elements in a random order; every order is equally likely (playlists and slide shows).
template <class T, class Random> void shuffle(std::vector<T>& list, Random&& random) {
    std::shuffle(list.begin(), list.end(), random);
}
template <class T> void shuffle(std::vector<T>& list) {
    thread_local std::mt19937 random{std::random_device{}()};
    shuffle(list, random);
}

// Removes every element equal to `object`, then inserts it at `index` when that is below the new
// count, else appends it. The object is inserted even when the list did not hold it.
template <class T> void moveObject(std::vector<T>& list, T object, std::size_t index) {
    std::erase(list, object);
    if (index < list.size())
        list.insert(list.begin() + std::ptrdiff_t(index), std::move(object));
    else
        list.push_back(std::move(object));
}

// Takes out the element at `from` and inserts it at `to` when that is below the new count, else
// appends it. Nothing happens when the two are equal or `from` is not an index of the list.
template <class T> void moveObjectFromIndex(std::vector<T>& list, std::size_t from, std::size_t to) {
    if (from == to || from >= list.size()) return;
    T object = std::move(list[from]);
    list.erase(list.begin() + std::ptrdiff_t(from));
    if (to < list.size())
        list.insert(list.begin() + std::ptrdiff_t(to), std::move(object));
    else
        list.push_back(std::move(object));
}

// Replaces every element equal to `old` by `replacement`. One pass over the list, so a
// replacement equal to `old` leaves the list as it is instead of looping for ever.
template <class T> void replaceObject(std::vector<T>& list, const T& old, const T& replacement) {
    const T previous = old; // `old` may be an element of the list itself
    for (T& element : list)
        if (element == previous) element = replacement;
}

template <class T> bool isValidIndex(const std::vector<T>& list, long long index) {
    return index >= 0 && static_cast<unsigned long long>(index) < list.size();
}

// The element at `index`, or null when the index is not valid. The pointer is valid until the
// list changes.
template <class T> const T* objectAtIndexSafe(const std::vector<T>& list, long long index) {
    return isValidIndex(list, index) ? &list[std::size_t(index)] : nullptr;
}
template <class T> T* objectAtIndexSafe(std::vector<T>& list, long long index) {
    return isValidIndex(list, index) ? &list[std::size_t(index)] : nullptr;
}

template <class T> const T* nextObjectFromIndex(const std::vector<T>& list, long long index) {
    return objectAtIndexSafe(list, index + 1);
}

// The element after the first one equal to `object`; null when the object is last or absent.
template <class T> const T* nextObjectAfterObject(const std::vector<T>& list, const T& object) {
    auto found = std::find(list.begin(), list.end(), object);
    if (found == list.end() || found + 1 == list.end()) return nullptr;
    return &*(found + 1);
}

// True when the list's last element equals `object`.
template <class T> bool isLastObjectInArray(const T& object, const std::vector<T>& list) {
    return !list.empty() && list.back() == object;
}
