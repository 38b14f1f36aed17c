#pragma once
// The vertices of a mesh. A vertex line fills up to seven attribute slots of up to four extended
// values each, but a mesh keeps storage only for the slots and components that its layouts have
// read: with the usual layout (3, 2, 3) a vertex holds eight values, not twenty-eight. Every slot
// still answers its Count and Values; what was never read reads as zero.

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

class TDrovanVyrVertexStore {
public:
  std::size_t Length() const { return VertexCount; }
  bool Empty() const { return VertexCount == 0; }

  // Keeps the first N vertices as they are; new vertices are zero.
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
    return Values.data() + I * Stride + SlotOffset[K];
  }
  // Changes a stored value; Component must lie within the room reserved for slot S.
  void SetValue(std::size_t I, int S, int Component, long double V);

  TDrovanVyrVertex Get(std::size_t I) const;

  // Room reserved for slot S, and the bytes one vertex takes.
  int Room(int S) const { return SlotRoom[static_cast<std::size_t>(S - 1)]; }
  std::size_t BytesPerVertex() const;

private:
  void Relayout(const std::array<uint8_t, VertexSlotCount>& NewRoom);

  std::size_t VertexCount = 0;
  std::array<uint8_t, VertexSlotCount> SlotRoom{};   // components kept per slot
  std::array<uint8_t, VertexSlotCount> SlotOffset{}; // first value of the slot in a vertex
  std::size_t Stride = 0;                            // values per vertex
  int CountedSlots = 0;                              // slots 1..CountedSlots keep a Count
  std::vector<long double> Values;                   // VertexCount * Stride
  std::vector<uint8_t> Counts;                       // VertexCount * CountedSlots
};

} // namespace vyr
