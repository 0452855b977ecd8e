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
        placeOf_.resize(chunks);
        freeChunks_.resize(chunks);
        places_.resize(chunks);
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
            placeOf_.resize(size);
            freeChunks_.resize(size);
            places_.resize(size);
        }
        index = used_++;
    }
    return index;
}

void OpenList::OpenPlace(int place) {
    const int index = TakeChunk();
    // The chunks from `place` on move up a place.
    for (int i = placeCount_; i > place; --i) {
        const Place& moved = places_[static_cast<std::size_t>(i - 1)];
        places_[static_cast<std::size_t>(i)] = moved;
        placeOf_[static_cast<std::size_t>(moved.chunk)] = i;
    }
    ++placeCount_;
    places_[static_cast<std::size_t>(place)] = Place{-std::numeric_limits<float>::infinity(), index, 0};
    placeOf_[static_cast<std::size_t>(index)] = place;
}

void OpenList::SplitFront(int place) {
    constexpr int kHalf = kChunkSize / 2;
    OpenPlace(place + 1);
    Place& kept = places_[static_cast<std::size_t>(place)];
    Place& moved = places_[static_cast<std::size_t>(place + 1)];
    const Chunk& full = chunks_[static_cast<std::size_t>(kept.chunk)];
    Chunk& front = chunks_[static_cast<std::size_t>(moved.chunk)];
    std::memcpy(front.totals, full.totals + kHalf, kHalf * sizeof(float));
    std::memcpy(front.nodes, full.nodes + kHalf, kHalf * sizeof(std::int32_t));
    for (int i = 0; i < kHalf; ++i) chunkOf_[static_cast<std::size_t>(front.nodes[i])] = moved.chunk;
    moved.bound = kept.bound;
    moved.count = kHalf;
    kept.count = kHalf;
}

inline int OpenList::PlaceIn(const Chunk& chunk, int count, float total) {
#if defined(__SSE2__)
    // A bit per index whose total is lower, then the highest index in use without one.
    const __m128 bound = _mm_set1_ps(total);
    std::uint32_t lower = 0;
#pragma GCC unroll 8
    for (int i = 0; i < kChunkSize; i += 4) {
        lower |= static_cast<std::uint32_t>(_mm_movemask_ps(_mm_cmplt_ps(_mm_loadu_ps(chunk.totals + i), bound))) << i;
    }
    return std::bit_width(~lower & InUse(count));
#else
    int at = count;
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
        Place& entry = places_[static_cast<std::size_t>(place)];
        if (entry.bound < total) continue;  // every node in it is lower
        const Chunk& chunk = chunks_[static_cast<std::size_t>(entry.chunk)];
        at = PlaceIn(chunk, entry.count, total);
        if (at > 0) break;
        // The bound was above every total (a total changed): make it exact and go on.
        entry.bound = *std::max_element(chunk.totals, chunk.totals + entry.count);
    }
    if (place < 0) {
        // Every node is lower: the new one goes at the back.
        place = 0;
        if (placeCount_ == 0) OpenPlace(0);
    }
    if (places_[static_cast<std::size_t>(place)].count == kChunkSize) {
        SplitFront(place);
        if (at > kChunkSize / 2) {
            ++place;
            at -= kChunkSize / 2;
        }
    }
    Place& entry = places_[static_cast<std::size_t>(place)];
    const int index = entry.chunk;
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
    const std::size_t moved = static_cast<std::size_t>(entry.count - at);
    std::memmove(chunk.totals + at + 1, chunk.totals + at, moved * sizeof(float));
    std::memmove(chunk.nodes + at + 1, chunk.nodes + at, moved * sizeof(std::int32_t));
#endif
    chunk.totals[at] = total;
    chunk.nodes[at] = node;
    ++entry.count;
    Raise(entry.bound, total);
    chunkOf_[static_cast<std::size_t>(node)] = index;
}

int OpenList::PopFront() {
    if (placeCount_ == 0) return -1;
    Place& front = places_[static_cast<std::size_t>(placeCount_ - 1)];
    const int node = chunks_[static_cast<std::size_t>(front.chunk)].nodes[--front.count];
    if (front.count == 0) {
        --placeCount_;
        freeChunks_[static_cast<std::size_t>(freeCount_++)] = front.chunk;
    }
    return node;
}

void OpenList::Change(int node, float total) {
    if (static_cast<unsigned>(node) >= static_cast<unsigned>(nodeRoom_)) return;
    const int index = chunkOf_[static_cast<std::size_t>(node)];
    if (index < 0) return;
    // A node taken off (or left by a clear) is mostly not found among its old chunk's nodes in use; at worst
    // a slot out of use is written and some chunk's bound raised, which keeps the sequence as it is.
    Chunk& chunk = chunks_[static_cast<std::size_t>(index)];
    Place& entry = places_[static_cast<std::size_t>(placeOf_[static_cast<std::size_t>(index)])];
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(node);
    std::uint32_t same = 0;
#pragma GCC unroll 8
    for (int i = 0; i < kChunkSize; i += 4) {
        const __m128i nodes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk.nodes + i));
        same |= static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(nodes, wanted)))) << i;
    }
    same &= InUse(entry.count);
    if (same == 0) return;
    const int at = std::countr_zero(same);
#else
    int at = 0;
    while (at < entry.count && chunk.nodes[at] != node) ++at;
    if (at == entry.count) return;
#endif
    chunk.totals[at] = total;
    Raise(entry.bound, total);
}

}  // namespace game
