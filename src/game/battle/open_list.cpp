#include "game/battle/open_list.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace game {

namespace {

// A bit per index below `count`.
inline std::uint32_t InUse(int count) {
    return static_cast<std::uint32_t>((std::uint64_t{1} << count) - 1u);
}

// Keeps the bound no lower than the total; a total that is not a number makes it +infinity, so that the chunk
// is never skipped (no total is lower than such a node).
inline void Raise(float& bound, float total) {
    if (!(total <= bound)) bound = total == total ? total : std::numeric_limits<float>::infinity();
}

}  // namespace

void OpenList::Reserve(int capacity) {
    Clear();
    // Every chunk but the front one is at least half full.
    const std::size_t chunks = static_cast<std::size_t>(capacity / (kChunkSize / 2) + 2);
    if (chunks_.size() < chunks) {
        chunks_.resize(chunks);
        freeChunks_.resize(chunks);
        order_.resize(chunks);
        bounds_.resize(chunks);
    }
    if (capacity > nodeRoom_) GrowNodes(capacity - 1);
}

void OpenList::Clear() {
    placeCount_ = 0;
    freeCount_ = 0;
    used_ = 0;
}

void OpenList::GrowNodes(int node) {
    chunkOf_.resize(std::max(static_cast<std::size_t>(node) + 1, chunkOf_.size() * 2), -1);
    nodeRoom_ = static_cast<int>(chunkOf_.size());
}

int OpenList::TakeChunk() {
    int index;
    if (freeCount_ > 0) {
        index = freeChunks_[static_cast<std::size_t>(--freeCount_)];
    } else {
        if (static_cast<std::size_t>(used_) == chunks_.size()) {
            const std::size_t size = std::max<std::size_t>(8, chunks_.size() * 2);
            chunks_.resize(size);
            freeChunks_.resize(size);
            order_.resize(size);
            bounds_.resize(size);
        }
        index = used_++;
    }
    chunks_[static_cast<std::size_t>(index)].count = 0;
    return index;
}

int OpenList::SplitFront(int place) {
    constexpr int kHalf = kChunkSize / 2;
    const int front = TakeChunk();
    Chunk& full = chunks_[static_cast<std::size_t>(order_[static_cast<std::size_t>(place)])];
    Chunk& moved = chunks_[static_cast<std::size_t>(front)];
    std::memcpy(moved.totals, full.totals + kHalf, kHalf * sizeof(float));
    std::memcpy(moved.nodes, full.nodes + kHalf, kHalf * sizeof(std::int32_t));
    for (int i = 0; i < kHalf; ++i) chunkOf_[static_cast<std::size_t>(moved.nodes[i])] = front;
    moved.count = kHalf;
    full.count = kHalf;
    // The chunks in front move up a place in the order.
    for (int i = placeCount_; i > place + 1; --i) {
        const int chunk = order_[static_cast<std::size_t>(i - 1)];
        order_[static_cast<std::size_t>(i)] = chunk;
        bounds_[static_cast<std::size_t>(i)] = bounds_[static_cast<std::size_t>(i - 1)];
        chunks_[static_cast<std::size_t>(chunk)].place = i;
    }
    order_[static_cast<std::size_t>(place + 1)] = front;
    bounds_[static_cast<std::size_t>(place + 1)] = bounds_[static_cast<std::size_t>(place)];
    moved.place = place + 1;
    ++placeCount_;
    return front;
}

inline int OpenList::PlaceIn(const Chunk& chunk, float total) {
#if defined(__SSE2__)
    // A bit per index whose total is lower, then the highest index in use without one.
    const __m128 bound = _mm_set1_ps(total);
    std::uint32_t lower = 0;
#pragma GCC unroll 8
    for (int i = 0; i < kChunkSize; i += 4) {
        lower |= static_cast<std::uint32_t>(_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(chunk.totals + i), bound))) << i;
    }
    return std::bit_width(~lower & InUse(chunk.count));
#else
    int at = chunk.count;
    while (at > 0 && chunk.totals[at - 1] < total) --at;
    return at;
#endif
}

void OpenList::Insert(int node, float total) {
    if (node >= nodeRoom_) [[unlikely]] GrowNodes(node);
    // From the front chunk back to the first one holding a node whose total is not lower; the new node goes
    // in front of that node.
    int place = placeCount_ - 1;
    int at = 0;
    for (; place >= 0; --place) {
        float& bound = bounds_[static_cast<std::size_t>(place)];
        if (bound < total) continue;  // every node in it is lower
        const Chunk& chunk = chunks_[static_cast<std::size_t>(order_[static_cast<std::size_t>(place)])];
        at = PlaceIn(chunk, total);
        if (at > 0) break;
        // The bound was above every total (a total changed): make it exact and go on.
        bound = *std::max_element(chunk.totals, chunk.totals + chunk.count);
    }
    if (place < 0) {
        // Every node is lower: the new one goes at the back.
        place = 0;
        if (placeCount_ == 0) {
            const int chunk = TakeChunk();
            order_[0] = chunk;
            bounds_[0] = -std::numeric_limits<float>::infinity();
            chunks_[static_cast<std::size_t>(chunk)].place = 0;
            placeCount_ = 1;
        }
    }
    int index = order_[static_cast<std::size_t>(place)];
    if (chunks_[static_cast<std::size_t>(index)].count == kChunkSize) {
        const int front = SplitFront(place);
        if (at > kChunkSize / 2) {
            index = front;
            ++place;
            at -= kChunkSize / 2;
        }
    }
    Chunk& chunk = chunks_[static_cast<std::size_t>(index)];
    // The nodes in front of the new one move up a place: a whole chunk's worth is moved, whatever is in use.
#if defined(__SSE2__)
    __m128 totals[kChunkSize / 4];
    __m128i nodes[kChunkSize / 4];
#pragma GCC unroll 8
    for (int i = 0; i < kChunkSize / 4; ++i) {
        totals[i] = _mm_loadu_ps(chunk.totals + at + 4 * i);
        nodes[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk.nodes + at + 4 * i));
    }
#pragma GCC unroll 8
    for (int i = 0; i < kChunkSize / 4; ++i) {
        _mm_storeu_ps(chunk.totals + at + 1 + 4 * i, totals[i]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(chunk.nodes + at + 1 + 4 * i), nodes[i]);
    }
#else
    std::memmove(chunk.totals + at + 1, chunk.totals + at, static_cast<std::size_t>(chunk.count - at) * sizeof(float));
    std::memmove(chunk.nodes + at + 1, chunk.nodes + at, static_cast<std::size_t>(chunk.count - at) * sizeof(std::int32_t));
#endif
    chunk.totals[at] = total;
    chunk.nodes[at] = node;
    ++chunk.count;
    Raise(bounds_[static_cast<std::size_t>(place)], total);
    chunkOf_[static_cast<std::size_t>(node)] = index;
}

int OpenList::PopFront() {
    if (placeCount_ == 0) return -1;
    const int index = order_[static_cast<std::size_t>(placeCount_ - 1)];
    Chunk& chunk = chunks_[static_cast<std::size_t>(index)];
    const int node = chunk.nodes[--chunk.count];
    if (chunk.count == 0) {
        --placeCount_;
        freeChunks_[static_cast<std::size_t>(freeCount_++)] = index;
    }
    return node;
}

void OpenList::Change(int node, float total) {
    if (static_cast<unsigned>(node) >= static_cast<unsigned>(nodeRoom_)) return;
    const int index = chunkOf_[static_cast<std::size_t>(node)];
    if (index < 0) return;
    // The chunk may be one the node has left (taken off the front, or the list cleared): then the node is not
    // among the ones in use.
    Chunk& chunk = chunks_[static_cast<std::size_t>(index)];
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(node);
    std::uint32_t same = 0;
#pragma GCC unroll 8
    for (int i = 0; i < kChunkSize; i += 4) {
        const __m128i nodes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk.nodes + i));
        same |= static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(nodes, wanted)))) << i;
    }
    same &= InUse(chunk.count);
    if (same == 0) return;
    const int at = std::countr_zero(same);
#else
    int at = 0;
    while (at < chunk.count && chunk.nodes[at] != node) ++at;
    if (at == chunk.count) return;
#endif
    chunk.totals[at] = total;
    Raise(bounds_[static_cast<std::size_t>(chunk.place)], total);
}

}  // namespace game
