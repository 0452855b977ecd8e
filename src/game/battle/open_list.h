#pragma once
// The route search's open list: a sequence of search nodes, taken from the front. A new node goes before the
// first node whose total is not lower than its own (so among equal totals the newest comes first), and a node
// whose total changes keeps its place. Since changed totals can leave the sequence out of order, the place of
// a new node depends on every total, not on a sort key.
//
// The sequence is cut into short chunks, each with a bound no lower than any of its totals. A new node mostly
// lands a few dozen places behind the front: finding its place skips the chunks whose bound is below its
// total, reading the bounds from one small array in sequence order, and scans one chunk; making room moves the
// nodes of that chunk only (a full chunk is split in two first). Within a chunk the nodes are held back first,
// so that taking the front shortens the front chunk. Each node's chunk is kept, so that a changed node is
// found in its chunk, and each chunk's place, so that its bound is found.
#include <cstdint>
#include <vector>

namespace game {

class OpenList {
public:
    // Room for that many nodes at once, and for node numbers below it.
    void Reserve(int capacity);
    void Clear();
    bool Empty() const { return placeCount_ == 0; }

    // Puts the node into the sequence by its total.
    void Insert(int node, float total);
    // Takes the first node off; -1 when the list is empty.
    int PopFront();
    // A node in the list got a new total; it keeps its place.
    void Change(int node, float total);

private:
    static constexpr int kChunkSize = 16;
    static_assert(kChunkSize % 4 == 0 && kChunkSize <= 32, "whole blocks of four, a bit each in a mask");

    // The nodes of a chunk. Index count - 1 is the chunk's front, 0 its back. Room for twice the nodes, so
    // that making room moves a whole chunk's worth up a place without checking how many are in use.
    struct Chunk {
        float totals[2 * kChunkSize];
        std::int32_t nodes[2 * kChunkSize];
    };
    // A chunk's place in the sequence.
    struct Place {
        float bound;  // no total in the chunk is higher (+infinity once a total was not a number)
        std::int32_t chunk;
        std::int32_t count;
    };

    // A chunk with no nodes, from the free ones or new; may move the chunks.
    int TakeChunk();
    // Puts a new chunk with no nodes into the sequence at `place`, in front of the chunks behind it.
    void OpenPlace(int place);
    // Moves the front half of the full chunk at `place` to a new chunk put in front of it.
    void SplitFront(int place);
    // The index above the chunk's front-most node whose total is not lower than `total`; 0 when all are lower.
    static int PlaceIn(const Chunk& chunk, int count, float total);
    void GrowNodes(int node);

    std::vector<Chunk> chunks_;
    // Per chunk, its place while it is in the sequence.
    std::vector<std::int32_t> placeOf_;
    // The chunks let go since the list was cleared; the chunks from `used_` on were not taken since.
    std::vector<std::int32_t> freeChunks_;
    int freeCount_ = 0;
    int used_ = 0;
    // The chunks in the sequence, back first (the front chunk is the last), apart from their nodes so that
    // skipping a chunk reads one small entry.
    std::vector<Place> places_;
    int placeCount_ = 0;
    // Per node, the chunk holding it while it is in the list; room for node numbers below `nodeRoom_`.
    std::vector<std::int32_t> chunkOf_;
    int nodeRoom_ = 0;
};

}  // namespace game
