/*
 * Keeps each vertex as an index into records, where a record packs the values of all slots side by
 * side. Vertices not yet written hold one shared record, and the first write goes through Own,
 * which gives the vertex a record of its own. Values, Counts, BonesReset and, once weights are
 * written, WeightsOf run in parallel by record number and must grow and shrink together. All
 * records have one layout, widened by ReserveSlot before values are set. Threads may fill records
 * side by side only after AddUnsetRecords has made them, because Own grows the vectors.
 */
#include "model/vertex_store.h"

#include "platform/work_shares.h"

#include <algorithm>
#include <cstring>

namespace vyr {

namespace {

// Slots are numbered from 1, the arrays from 0; slot 1, at index 0, holds the position.
std::size_t SlotIndex(int S) {
  return static_cast<std::size_t>(S - 1);
}

// Below this many a walk over the vertices takes one thread.
constexpr std::size_t VerticesPerShare = 8192;

const TDrovanVyrVertexWeights NoWeights{};
const TDrovanVyrVertexWeights ResetWeights{{{{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}}}};

} // namespace

void TDrovanVyrVertexStore::SetLength(std::size_t N) {
  if (N > 0) MakeSharedRecord();
  RecordOf.resize(N, SharedRecord);
}

// New entries are left for the caller, who must set each with GiveSharedRecord or GiveRecord
// before it is read.
void TDrovanVyrVertexStore::SetLengthUnset(std::size_t N) {
  if (N > 0) MakeSharedRecord();
  RecordOf.resize(N);
}

void TDrovanVyrVertexStore::MakeSharedRecord() {
  if (Records() != 0) return;
  BonesReset.push_back(false);
  Values.resize(Stride, TPackedExtended{});
  Counts.resize(static_cast<std::size_t>(CountedSlots), 0);
}

// A new record starts from zeros and default weights, not from a copy of the shared record. The
// resizes can move the storage, so pointers into Values taken before this call may no longer hold.
uint32_t TDrovanVyrVertexStore::Own(std::size_t I) {
  if (RecordOf[I] != SharedRecord) return RecordOf[I];
  const uint32_t R = static_cast<uint32_t>(Records());
  // This comes first: Records() must already count the new record when the resizes below use it.
  BonesReset.push_back(false);
  if (!WeightsOf.empty()) WeightsOf.emplace_back();
  Values.resize(Records() * Stride, TPackedExtended{});
  Counts.resize(Records() * static_cast<std::size_t>(CountedSlots), 0);
  RecordOf[I] = R;
  return R;
}

void TDrovanVyrVertexStore::ReserveRecords(std::size_t N) {
  const std::size_t Total = Records() + N;
  Values.reserve(Total * Stride);
  Counts.reserve(Total * static_cast<std::size_t>(CountedSlots));
  BonesReset.reserve(Total);
  if (!WeightsOf.empty()) WeightsOf.reserve(Total);
}

// Makes all records in one step, so that threads can then fill separate ranges without moving the
// vectors. Values and counts must go through ClearRecords before use. With only the shared record
// present, adding 100 returns 1, and the new records are 1 to 100.
uint32_t TDrovanVyrVertexStore::AddUnsetRecords(std::size_t Count) {
  const uint32_t First = static_cast<uint32_t>(Records());
  const std::size_t R = First + Count;
  // What Own and ResetBones give each: zero values and counts (from ClearRecords), bones -1.
  BonesReset.resize(R, true);
  if (!WeightsOf.empty()) WeightsOf.resize(R, ResetWeights);
  Values.resize(R * Stride);
  Counts.resize(R * static_cast<std::size_t>(CountedSlots));
  return First;
}

void TDrovanVyrVertexStore::ClearRecords(uint32_t First, std::size_t Count) {
  std::memset(static_cast<void*>(Values.data() + std::size_t{First} * Stride), 0,
              Count * Stride * sizeof(TPackedExtended));
  const std::size_t Counted = static_cast<std::size_t>(CountedSlots);
  std::memset(Counts.data() + std::size_t{First} * Counted, 0, Count * Counted);
}

// Relies on records having been given in vertex order. If vertices 0 to 4 hold records 1, 2, 0, 3,
// 4, with 0 the shared one, and First is 3, Kept falls from 5 to 3: the last two vertices go back
// to record 0, and records 0 to 2 stay.
void TDrovanVyrVertexStore::DropRecordsFrom(std::size_t First) {
  std::size_t Kept = Records();
  for (std::size_t I = First; I < RecordOf.size(); ++I)
    if (RecordOf[I] != SharedRecord) {
      Kept = std::min<std::size_t>(Kept, RecordOf[I]);
      RecordOf[I] = SharedRecord;
    }
  BonesReset.resize(Kept);
  if (!WeightsOf.empty()) WeightsOf.resize(Kept);
  Values.resize(Kept * Stride);
  Counts.resize(Kept * static_cast<std::size_t>(CountedSlots));
}

void TDrovanVyrVertexStore::ResetBones(std::size_t I) {
  const uint32_t R = Own(I);
  if (WeightsOf.empty()) {
    BonesReset[R] = true;
    return;
  }
  for (TDrovanVyrBoneWeight& W : WeightsOf[R].Influences)
    W.BoneIndex = -1;
}

const TDrovanVyrVertexWeights& TDrovanVyrVertexStore::Weights(std::size_t I) const {
  const uint32_t R = RecordOf[I];
  if (!WeightsOf.empty()) return WeightsOf[R];
  return BonesReset[R] ? ResetWeights : NoWeights;
}

TDrovanVyrVertexWeights& TDrovanVyrVertexStore::WritableWeights(std::size_t I) {
  const uint32_t R = Own(I);
  // The first write of weights makes an entry for every record and carries the reset flags over.
  // From then on WeightsOf is not empty, and Weights reads it in place of BonesReset.
  if (WeightsOf.empty()) {
    WeightsOf.resize(Records());
    for (std::size_t K = 0; K < Records(); ++K)
      if (BonesReset[K]) WeightsOf[K] = ResetWeights;
  }
  return WeightsOf[R];
}

void TDrovanVyrVertexStore::ReserveSlot(int S, int Components) {
  const std::size_t K = SlotIndex(S);
  const uint8_t Want = static_cast<uint8_t>(std::clamp(Components, 0, SlotComponentCount));
  // Room does not shrink here, so Relayout can count on every old slot fitting into the new one.
  if (Want <= SlotRoom[K]) return;
  std::array<uint8_t, VertexSlotCount> NewRoom = SlotRoom;
  NewRoom[K] = Want;
  Relayout(NewRoom);
}

// Repacking happens only when a layout asks for more than every earlier one: rare.
void TDrovanVyrVertexStore::Relayout(const std::array<uint8_t, VertexSlotCount>& NewRoom) {
  // Slots lie back to back: room for 3, 0 and 2 in the first three and none elsewhere gives
  // offsets 0, 3, 3, a stride of 5 and 3 counted slots.
  std::array<uint8_t, VertexSlotCount> NewOffset{};
  std::size_t NewStride = 0;
  int NewCounted = 0; // a slot without room always has Count 0 and needs no byte
  for (std::size_t K = 0; K < VertexSlotCount; ++K) {
    NewOffset[K] = static_cast<uint8_t>(NewStride);
    NewStride += NewRoom[K];
    if (NewRoom[K] > 0) NewCounted = static_cast<int>(K) + 1;
  }
  const std::size_t Records = this->Records();
  const std::size_t OldCounted = static_cast<std::size_t>(CountedSlots);
  const std::size_t Counted = static_cast<std::size_t>(NewCounted);
  decltype(Values) NewValues(Records * NewStride, TPackedExtended{});
  decltype(Counts) NewCounts(Records * Counted, 0);
  for (std::size_t R = 0; R < Records; ++R) {
    for (std::size_t K = 0; K < VertexSlotCount; ++K)
      for (std::size_t E = 0; E < SlotRoom[K]; ++E)
        NewValues[R * NewStride + NewOffset[K] + E] = Values[R * Stride + SlotOffset[K] + E];
    for (std::size_t K = 0; K < OldCounted; ++K)
      NewCounts[R * Counted + K] = Counts[R * OldCounted + K];
  }
  // The layout fields change last, because the copying above reads with the old ones.
  Values = std::move(NewValues);
  Counts = std::move(NewCounts);
  SlotRoom = NewRoom;
  SlotOffset = NewOffset;
  Stride = NewStride;
  CountedSlots = NewCounted;
}

TPackedExtended* TDrovanVyrVertexStore::ResetSlot(std::size_t I, int S, uint8_t C) {
  const std::size_t K = SlotIndex(S);
  const uint32_t R = Own(I);
  // Taken after Own, which may move Values. The caller may write SlotRoom[K] elements through it;
  // a count of 4 with room for 3 is kept as 3.
  TPackedExtended* V = Values.data() + R * Stride + SlotOffset[K];
  std::memset(static_cast<void*>(V), 0, SlotRoom[K] * sizeof(TPackedExtended));
  if (SlotRoom[K] > 0)
    Counts[R * static_cast<std::size_t>(CountedSlots) + K] = std::min<uint8_t>(C, SlotRoom[K]);
  return V;
}

uint8_t TDrovanVyrVertexStore::Count(std::size_t I, int S) const {
  if (S > CountedSlots) return 0;
  return Counts[RecordOf[I] * static_cast<std::size_t>(CountedSlots) + SlotIndex(S)];
}

long double TDrovanVyrVertexStore::Value(std::size_t I, int S, int Component) const {
  const std::size_t K = SlotIndex(S);
  if (Component >= SlotRoom[K]) return 0;
  return Values[RecordOf[I] * Stride + SlotOffset[K] + static_cast<std::size_t>(Component)];
}

void TDrovanVyrVertexStore::Read3(std::size_t I, int S, long double Out[3]) const {
  const std::size_t K = SlotIndex(S);
  const TPackedExtended* V = Values.data() + RecordOf[I] * Stride + SlotOffset[K];
  for (int E = 0; E < 3; ++E)
    Out[E] = E < SlotRoom[K] ? V[E] : 0.0L;
}

void TDrovanVyrVertexStore::SetValue(std::size_t I, int S, int Component, long double V) {
  const std::size_t K = SlotIndex(S);
  // Component must be below the room reserved for the slot; the slot's count is not changed.
  Values[Own(I) * Stride + SlotOffset[K] + static_cast<std::size_t>(Component)] = V;
}

// Strict comparisons keep the earlier value on a tie, as one walk would, and let a NaN pass
// without effect.
void TPositionBox::Join(const TPositionBox& Later) {
  for (std::size_t A = 0; A < 3; ++A) {
    if (Later.Max[A] > Max[A]) Max[A] = Later.Max[A];
    if (Later.Min[A] < Min[A]) Min[A] = Later.Min[A];
  }
}

void TDrovanVyrVertexStore::ExtendPositionBounds(std::size_t Begin, std::size_t End,
                                                 TPositionBox& Box) const {
  const std::size_t Room = std::min<std::size_t>(SlotRoom[0], 3);
  for (std::size_t I = Begin; I < End; ++I) {
    const TPackedExtended* V = Values.data() + RecordOf[I] * Stride + SlotOffset[0];
    for (std::size_t A = 0; A < 3; ++A) {
      // A component without room counts as 0, just as Value reads it.
      const long double X = A < Room ? static_cast<long double>(V[A]) : 0.0L;
      if (X > Box.Max[A]) Box.Max[A] = X;
      if (X < Box.Min[A]) Box.Min[A] = X;
    }
  }
}

// Shares of vertices are taken in on several threads, each from the box given, and joined in
// order, so that the box is that of one walk (down to the sign of a zero).
void TDrovanVyrVertexStore::ExtendPositionBounds(long double Min[3], long double Max[3]) const {
  TPositionBox Whole{{Min[0], Min[1], Min[2]}, {Max[0], Max[1], Max[2]}};
  const std::size_t Shares = ShareCount(RecordOf.size(), VerticesPerShare);
  std::vector<TPositionBox> Boxes(Shares, Whole);
  RunShares(RecordOf.size(), Shares, [&](std::size_t Share, std::size_t Begin, std::size_t End) {
    ExtendPositionBounds(Begin, End, Boxes[Share]);
  });
  for (const TPositionBox& B : Boxes)
    Whole.Join(B);
  for (std::size_t A = 0; A < 3; ++A) {
    Min[A] = Whole.Min[A];
    Max[A] = Whole.Max[A];
  }
}

// Per record, not per vertex: the shared record moves once for every vertex that holds it.
void TDrovanVyrVertexStore::MovePositions(const long double C[3], std::size_t Begin,
                                          std::size_t End) {
  // Components without room are not moved and go on reading as 0, whatever C holds.
  const std::size_t Room = std::min<std::size_t>(SlotRoom[0], 3);
  for (std::size_t R = Begin; R < End; ++R)
    for (std::size_t A = 0; A < Room; ++A) {
      SubtractFromPacked(Values[R * Stride + SlotOffset[0] + A].Bytes, C[A]);
    }
}

TDrovanVyrVertex TDrovanVyrVertexStore::Get(std::size_t I) const {
  TDrovanVyrVertex R;
  for (int S = 1; S <= VertexSlotCount; ++S) {
    TDrovanVyrVertexAttrib& A = R.Attribs[SlotIndex(S)];
    A.Count = Count(I, S);
    for (int E = 0; E < SlotComponentCount; ++E)
      A.Values[static_cast<std::size_t>(E)] = Value(I, S, E);
  }
  return R;
}

std::size_t TDrovanVyrVertexStore::BytesPerVertex() const {
  return Stride * sizeof(TPackedExtended) + static_cast<std::size_t>(CountedSlots);
}

std::size_t TDrovanVyrVertexStore::RecordsInProportion(std::size_t Written,
                                                       std::size_t LineBytes) const {
  constexpr std::size_t BytesPerLineByte = 8;
  constexpr std::size_t Slack = std::size_t{1} << 20;
  // At least 1, since a layout without room has 0 bytes per vertex and would divide by zero. For
  // records of 100 bytes and 1,000 line bytes the limit is (8,000 + 1,048,576) / 100, or 10,565
  // records.
  const std::size_t Record = std::max<std::size_t>(BytesPerVertex(), 1);
  return std::min(Written, (BytesPerLineByte * LineBytes + Slack) / Record);
}

// Adds up capacity, which is what is allocated, not what is in use; BonesReset is counted as eight
// flags to a byte.
std::size_t TDrovanVyrVertexStore::HeldBytes() const {
  return RecordOf.capacity() * sizeof(uint32_t) + Values.capacity() * sizeof(TPackedExtended) +
         Counts.capacity() + BonesReset.capacity() / 8 +
         WeightsOf.capacity() * sizeof(TDrovanVyrVertexWeights);
}

} // namespace vyr
