#pragma once
// The vertices of a mesh with their bone weights. A vertex line fills up to seven attribute slots
// of up to four extended values each, but a mesh keeps storage only for the slots and components
// that its layouts have read: with the usual layout (3, 2, 3) a vertex holds eight values, not
// twenty-eight. Every slot still answers its Count and Values; what was never read reads as zero.
//
// A vertex that no line has written (a blank vertex line, or one past the end of an earlier
// count) holds no record of its own: all of them share one, so that a file of blank lines costs
// four bytes a vertex, not a whole record.
//
// Values are kept in the ten bytes that an 80-bit extended value has, not in the sixteen of its
// aligned type; weight records exist only once a line has given a vertex a weight: until then a
// written vertex's four bone positions are -1 and its weights 0, which one bit tells.

#include "platform/extended_format.h"
#include "platform/unset_allocator.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vyr {

// An extended value in its ten bytes, read and written as a long double.
struct TPackedExtended {
  unsigned char Bytes[10];
  TPackedExtended& operator=(long double V) {
    PackExtended(V, Bytes);
    return *this;
  }
  operator long double() const { return UnpackExtended(Bytes); }
};
static_assert(sizeof(TPackedExtended) == 10);

// The least and the greatest position value on each axis, widened strictly: of equal values (a
// zero and a negative zero) the first one taken in stays.
struct TPositionBox {
  long double Min[3], Max[3];
  // Boxes of consecutive runs of vertices, joined in order, make the box of one walk over them.
  void Join(const TPositionBox& Later);
};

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
  // SetLength for lines read on threads: the new vertices hold no record until each thread gives
  // its own the common one or records of their own, first touching their memory.
  void SetLengthUnset(std::size_t N);
  void GiveSharedRecord(std::size_t I) { RecordOf[I] = SharedRecord; }
  // Room for N more records, so that they are added without moving the store.
  void ReserveRecords(std::size_t N);
  // For reading vertex lines on several threads, where no record may be made. Whether any vertex
  // holds a record of its own; makes Count records after those there are, with their bones reset
  // as ResetBones does, and gives the first's number: their values are not set until
  // ClearRecords, so that each thread first touches the memory of the records it fills;
  // gives vertex I record R of those; takes the records from vertex First on back, so that the
  // vertices from First on share the common record again.
  bool AnyRecord() const { return Records() > 1; }
  uint32_t AddUnsetRecords(std::size_t Count);
  void ClearRecords(uint32_t First, std::size_t Count);
  void GiveRecord(std::size_t I, uint32_t R) { RecordOf[I] = R; }
  void DropRecordsFrom(std::size_t First);

  // Makes room for Components values in slot S (1..7) of every vertex, keeping what is stored.
  void ReserveSlot(int S, int Components);

  // Starts slot S of vertex I afresh: Count := C (at most the room reserved), all values 0.
  // Returns where its C values go.
  TPackedExtended* ResetSlot(std::size_t I, int S, uint8_t C);
  // Gives vertex I its own record and sets its four bone positions to -1; weights stay.
  void ResetBones(std::size_t I);

  uint8_t Count(std::size_t I, int S) const;
  long double Value(std::size_t I, int S, int Component) const;
  // Slot S values 0..2 of vertex I (what drawing and the bounds read), zero where unread.
  void Read3(std::size_t I, int S, long double Out[3]) const;
  // Changes a stored value; Component must lie within the room reserved for slot S.
  void SetValue(std::size_t I, int S, int Component, long double V);
  // Widens Min and Max (strictly, in extended precision) to take in the position (slot 1 values
  // 0..2) of every vertex, in order.
  void ExtendPositionBounds(long double Min[3], long double Max[3]) const;
  // The same for vertices Begin..End: the threads that fill them take them in as they go.
  void ExtendPositionBounds(std::size_t Begin, std::size_t End, TPositionBox& Box) const;
  // Takes C off the three position values (slot 1) of records Begin..End, of RecordCount(): of
  // every vertex, once for each record that vertices hold.
  void MovePositions(const long double C[3], std::size_t Begin, std::size_t End);
  std::size_t RecordCount() const { return Records(); }

  const TDrovanVyrVertexWeights& Weights(std::size_t I) const;
  TDrovanVyrVertexWeights& WritableWeights(std::size_t I);

  TDrovanVyrVertex Get(std::size_t I) const;

  // Room reserved for slot S; the bytes of a written vertex's attribute values and counts (its
  // weights and its record number come on top); and the bytes the store holds in all.
  int Room(int S) const { return SlotRoom[static_cast<std::size_t>(S - 1)]; }
  std::size_t BytesPerVertex() const;
  std::size_t HeldBytes() const;
  // How many of Written records to make room for at once, when their lines take LineBytes:
  // a record has room for the whole layout, whatever its line holds, so short lines under a wide
  // layout (a file that fails at its second vertex line) must not take memory ahead of them.
  std::size_t RecordsInProportion(std::size_t Written, std::size_t LineBytes) const;

private:
  static constexpr uint32_t SharedRecord = 0; // every vertex that no line wrote

  // The record that vertices share until a line gives them their own, made with the first.
  void MakeSharedRecord();
  // The record of vertex I, made for it if it had none.
  uint32_t Own(std::size_t I);
  std::size_t Records() const { return BonesReset.size(); }
  void Relayout(const std::array<uint8_t, VertexSlotCount>& NewRoom);

  std::vector<uint32_t, TUnsetAllocator<uint32_t>> RecordOf; // per vertex
  std::array<uint8_t, VertexSlotCount> SlotRoom{};           // components kept per slot
  std::array<uint8_t, VertexSlotCount> SlotOffset{};         // first value of the slot in a record
  std::size_t Stride = 0;                                    // values per record
  int CountedSlots = 0;                                      // slots 1..CountedSlots keep a Count
  // Per record; record 0 is the shared one, made with the first vertex, so that a store without
  // vertices holds no memory.
  // Records * Stride; grown with zero values, but for ClearRecords.
  std::vector<TPackedExtended, TUnsetAllocator<TPackedExtended>> Values{};
  std::vector<uint8_t, TUnsetAllocator<uint8_t>> Counts{}; // Records * CountedSlots, set on growth
  std::vector<bool> BonesReset{}; // Records: bones -1, weights 0 while WeightsOf is empty
  std::vector<TDrovanVyrVertexWeights> WeightsOf{}; // Records, once a weight was written
};

} // namespace vyr
