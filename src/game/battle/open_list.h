#pragma once
// The route search's open list: a sequence of search nodes, taken from the front. A new node goes before the
// first node whose total is not lower than its own (so among equal totals the newest comes first), and a node
// whose total changes keeps its place. Since changed totals can leave the sequence out of order, the place of
// a new node depends on every total, not on a sort key.
//
// The sequence is cut into short chunks, each with a bound no lower than any of its totals. A new node mostly
// lands a few dozen places behind the front: finding its place skips the chunks whose bound is below its
// total and scans one chunk, and making room moves a few nodes of that chunk only (a full chunk is split in
// two first). Within a chunk the nodes are held back first, so that taking the front shortens the front chunk.
// Each node's chunk is kept, so that a changed node is found in its chunk.
#include <cstdint>
#include <vector>

namespace game {

class OpenList {
public:
    // Room for that many nodes at once.
    void Reserve(int capacity);
    void Clear();
    bool Empty() const { return order_.empty(); }

    // Puts the node into the sequence by its total.
    void Insert(int node, float total);
    // Takes the first node off; -1 when the list is empty.
    int PopFront();
    // A node in the list got a new total; it keeps its place.
    void Change(int node, float total);

private:
    static constexpr int kChunkSize = 16;
    struct Chunk {
        // Index count - 1 is the chunk's front, 0 its back.
        float totals[kChunkSize];
        std::int32_t nodes[kChunkSize];
        float bound;  // no total in the chunk is higher (+infinity once a total was not a number)
        int count;
    };

    // A chunk with no nodes, from the free ones or new.
    int TakeChunk();
    // Puts the node at index `at` of the chunk at place `place` of the order, splitting the chunk when full.
    void InsertInto(int place, int at, int node, float total);
    static void Raise(Chunk& chunk, float total);
    // The index above the chunk's front-most node whose total is not lower than `total`; 0 when all are lower.
    static int PlaceIn(const Chunk& chunk, float total);

    std::vector<Chunk> chunks_;
    std::vector<int> freeChunks_;
    // Per node, the chunk holding it while it is in the list.
    std::vector<std::int32_t> chunkOf_;
    // The chunks in the sequence, back first: the front chunk is the last.
    std::vector<int> order_;
};

}  // namespace game
