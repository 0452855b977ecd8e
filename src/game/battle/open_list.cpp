#include "game/battle/open_list.h"

#include <bit>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace game {

void OpenList::Reserve(int capacity) {
    Clear();
    // Split chunks are at least half full.
    const std::size_t chunks = static_cast<std::size_t>(capacity / (kChunkSize / 2) + 2);
    chunks_.reserve(chunks);
    freeChunks_.reserve(chunks);
    order_.reserve(chunks);
}

void OpenList::Clear() {
    for (const int chunk : order_) freeChunks_.push_back(chunk);
    order_.clear();
}

int OpenList::TakeChunk() {
    int index;
    if (freeChunks_.empty()) {
        index = static_cast<int>(chunks_.size());
        chunks_.emplace_back();
    } else {
        index = freeChunks_.back();
        freeChunks_.pop_back();
    }
    Chunk& chunk = chunks_[static_cast<std::size_t>(index)];
    chunk.count = 0;
    chunk.bound = -std::numeric_limits<float>::infinity();
    return index;
}

inline void OpenList::Raise(Chunk& chunk, float total) {
    if (total != total) {
        chunk.bound = std::numeric_limits<float>::infinity();
    } else if (total > chunk.bound) {
        chunk.bound = total;
    }
}

inline int OpenList::PlaceIn(const Chunk& chunk, float total) {
#if defined(__SSE2__)
    // A bit per index whose total is lower, then the highest index in use without one.
    const __m128 bound = _mm_set1_ps(total);
    const unsigned lower = static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(chunk.totals), bound))) |
                           static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(chunk.totals + 4), bound))) << 4 |
                           static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(chunk.totals + 8), bound))) << 8 |
                           static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(chunk.totals + 12), bound))) << 12;
    static_assert(kChunkSize == 16, "four blocks of four totals");
    const unsigned notLower = ~lower & ((1u << chunk.count) - 1u);
    return notLower == 0 ? 0 : std::bit_width(notLower);
#else
    int at = chunk.count;
    while (at > 0 && chunk.totals[at - 1] < total) --at;
    return at;
#endif
}

void OpenList::Insert(int node, float total) {
    if (static_cast<std::size_t>(node) >= chunkOf_.size()) chunkOf_.resize(static_cast<std::size_t>(node) + 1, -1);
    for (int place = static_cast<int>(order_.size()) - 1; place >= 0; --place) {
        Chunk& chunk = chunks_[static_cast<std::size_t>(order_[static_cast<std::size_t>(place)])];
        if (chunk.bound < total) continue;  // every node in it is lower
        // From the chunk's front to the first node whose total is not lower; the new node goes in front of it.
        const int at = PlaceIn(chunk, total);
        if (at > 0) {
            InsertInto(place, at, node, total);
            return;
        }
        // The bound was above every total (a total changed): make it exact and go on.
        float highest = -std::numeric_limits<float>::infinity();
        for (int i = 0; i < chunk.count; ++i) highest = chunk.totals[i] > highest ? chunk.totals[i] : highest;
        chunk.bound = highest;
    }
    // Every node is lower: the new one goes at the back.
    if (order_.empty()) order_.push_back(TakeChunk());
    InsertInto(0, 0, node, total);
}

void OpenList::InsertInto(int place, int at, int node, float total) {
    int index = order_[static_cast<std::size_t>(place)];
    if (chunks_[static_cast<std::size_t>(index)].count == kChunkSize) {
        // The front half moves to a new chunk in front of this one.
        const int front = TakeChunk();
        Chunk& full = chunks_[static_cast<std::size_t>(index)];
        Chunk& moved = chunks_[static_cast<std::size_t>(front)];
        constexpr int kKept = kChunkSize / 2;
        for (int i = kKept; i < kChunkSize; ++i) {
            moved.totals[i - kKept] = full.totals[i];
            moved.nodes[i - kKept] = full.nodes[i];
            chunkOf_[static_cast<std::size_t>(full.nodes[i])] = front;
        }
        moved.count = kChunkSize - kKept;
        moved.bound = full.bound;
        full.count = kKept;
        order_.insert(order_.begin() + place + 1, front);
        if (at > kKept) {
            index = front;
            at -= kKept;
        }
    }
    Chunk& chunk = chunks_[static_cast<std::size_t>(index)];
    // The nodes in front of the new one move up a place.
    for (int i = chunk.count; i > at; --i) {
        chunk.totals[i] = chunk.totals[i - 1];
        chunk.nodes[i] = chunk.nodes[i - 1];
    }
    chunk.totals[at] = total;
    chunk.nodes[at] = node;
    ++chunk.count;
    chunkOf_[static_cast<std::size_t>(node)] = index;
    Raise(chunk, total);
}

int OpenList::PopFront() {
    if (order_.empty()) return -1;
    const int index = order_.back();
    Chunk& chunk = chunks_[static_cast<std::size_t>(index)];
    const int node = chunk.nodes[--chunk.count];
    if (chunk.count == 0) {
        order_.pop_back();
        freeChunks_.push_back(index);
    }
    return node;
}

void OpenList::Change(int node, float total) {
    if (static_cast<std::size_t>(node) >= chunkOf_.size()) return;
    const int index = chunkOf_[static_cast<std::size_t>(node)];
    if (index < 0) return;
    Chunk& chunk = chunks_[static_cast<std::size_t>(index)];
    for (int i = 0; i < chunk.count; ++i) {
        if (chunk.nodes[i] == node) {
            chunk.totals[i] = total;
            Raise(chunk, total);
            return;
        }
    }
}

}  // namespace game
