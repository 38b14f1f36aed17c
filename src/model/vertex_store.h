#pragma once
// The vertices of a mesh with their bone weights. A vertex line fills up to seven attribute slots
// of up to four extended values each, but a mesh keeps storage only for the slots and components
// that its layouts have read: with the usual layout (3, 2, 3) a vertex holds eight values, not
// twenty-eight. Every slot still answers its Count and Values; what was never read reads as zero.
//
// A vertex that no line has written (a blank vertex line, or one past the end of an earlier
// count) holds no record of its own: all of them share one, so that a file of blank lines costs
// four bytes a vertex, not a whole record.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vyr {

inline constexpr int VertexSlotCount = 7;
inline constexpr int SlotComponentCount = 4;

struct TDrovanVyrVertexAttrib {
  uint8_t Count = 0; // components read for this slot on this vertex
  std::array<long double, SlotComponentCount> Values{};
};

// Slots 1 to 7; slot 1 is the position, 2 the texture coordinates, 3 the normal.
struct TDrovanVyrVertex {
  std::array<TDrovanVyrVertexAttrib, VertexSlotCount> Attribs{};
  const TDrovanVyrVertexAttrib& Slot(int S) const {
    return Attribs[static_cast<std::size_t>(S - 1)];
  }
};

struct TDrovanVyrBoneWeight {
  int32_t BoneIndex = 0; // position in the mesh link info's BonePivots; -1 = no bone
  float Weight = 0;
};

struct TDrovanVyrVertexWeights {
  std::array<TDrovanVyrBoneWeight, 4> Influences{};
};

class TDrovanVyrVertexStore {
public:
  std::size_t Length() const { return RecordOf.size(); }
  bool Empty() const { return RecordOf.empty(); }

  // Keeps the first N vertices as they are; new vertices are zero, weights included.
  void SetLength(std::size_t N);

  // Makes room for Components values in slot S (1..7) of every vertex, keeping what is stored.
  void ReserveSlot(int S, int Components);

  // Starts slot S of vertex I afresh: Count := C (at most the room reserved), all values 0.
  // Returns where its C values go.
  long double* ResetSlot(std::size_t I, int S, uint8_t C);

  uint8_t Count(std::size_t I, int S) const;
  long double Value(std::size_t I, int S, int Component) const;
  // Slot S values 0..2 of vertex I (what drawing and the bounds read), zero where unread.
  void Read3(std::size_t I, int S, long double Out[3]) const;
  // The stored values of slot S of vertex I when the slot has room for at least Need of them,
  // else nullptr. Drawing reads through this without copying.
  const long double* Stored(std::size_t I, int S, int Need) const {
    const std::size_t K = static_cast<std::size_t>(S - 1);
    if (SlotRoom[K] < Need) return nullptr;
    return Values.data() + RecordOf[I] * Stride + SlotOffset[K];
  }
  // Changes a stored value; Component must lie within the room reserved for slot S.
  void SetValue(std::size_t I, int S, int Component, long double V);
  // Takes C off the three position values (slot 1) of every vertex.
  void MovePositions(const long double C[3]);

  const TDrovanVyrVertexWeights& Weights(std::size_t I) const { return WeightsOf[RecordOf[I]]; }
  TDrovanVyrVertexWeights& WritableWeights(std::size_t I) { return WeightsOf[Own(I)]; }

  TDrovanVyrVertex Get(std::size_t I) const;

  // Room reserved for slot S; the bytes of a written vertex's attribute values and counts (its
  // weights and its record number come on top); and the bytes the store holds in all.
  int Room(int S) const { return SlotRoom[static_cast<std::size_t>(S - 1)]; }
  std::size_t BytesPerVertex() const;
  std::size_t HeldBytes() const;

private:
  static constexpr uint32_t SharedRecord = 0; // every vertex that no line wrote

  // The record of vertex I, made for it if it had none.
  uint32_t Own(std::size_t I);
  void Relayout(const std::array<uint8_t, VertexSlotCount>& NewRoom);

  std::vector<uint32_t> RecordOf;                    // per vertex
  std::array<uint8_t, VertexSlotCount> SlotRoom{};   // components kept per slot
  std::array<uint8_t, VertexSlotCount> SlotOffset{}; // first value of the slot in a record
  std::size_t Stride = 0;                            // values per record
  int CountedSlots = 0;                              // slots 1..CountedSlots keep a Count
  // Per record; record 0 is the shared one, made with the first vertex, so that a store without
  // vertices holds no memory.
  std::vector<long double> Values{};                // Records * Stride
  std::vector<uint8_t> Counts{};                    // Records * CountedSlots
  std::vector<TDrovanVyrVertexWeights> WeightsOf{}; // Records
};

} // namespace vyr
