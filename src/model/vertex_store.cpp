#include "model/vertex_store.h"

#include <algorithm>

namespace vyr {

namespace {
std::size_t SlotIndex(int S) {
  return static_cast<std::size_t>(S - 1);
}
} // namespace

void TDrovanVyrVertexStore::SetLength(std::size_t N) {
  if (N > 0 && WeightsOf.empty()) {
    WeightsOf.emplace_back();
    Values.resize(Stride);
    Counts.resize(static_cast<std::size_t>(CountedSlots));
  }
  RecordOf.resize(N, SharedRecord);
}

uint32_t TDrovanVyrVertexStore::Own(std::size_t I) {
  if (RecordOf[I] != SharedRecord) return RecordOf[I];
  const uint32_t R = static_cast<uint32_t>(WeightsOf.size());
  WeightsOf.emplace_back();
  Values.resize(WeightsOf.size() * Stride);
  Counts.resize(WeightsOf.size() * static_cast<std::size_t>(CountedSlots));
  RecordOf[I] = R;
  return R;
}

void TDrovanVyrVertexStore::ReserveSlot(int S, int Components) {
  const std::size_t K = SlotIndex(S);
  const uint8_t Want = static_cast<uint8_t>(std::clamp(Components, 0, SlotComponentCount));
  if (Want <= SlotRoom[K]) return;
  std::array<uint8_t, VertexSlotCount> NewRoom = SlotRoom;
  NewRoom[K] = Want;
  Relayout(NewRoom);
}

// Repacking happens only when a layout asks for more than every earlier one: rare.
void TDrovanVyrVertexStore::Relayout(const std::array<uint8_t, VertexSlotCount>& NewRoom) {
  std::array<uint8_t, VertexSlotCount> NewOffset{};
  std::size_t NewStride = 0;
  int NewCounted = 0; // a slot without room always has Count 0 and needs no byte
  for (std::size_t K = 0; K < VertexSlotCount; ++K) {
    NewOffset[K] = static_cast<uint8_t>(NewStride);
    NewStride += NewRoom[K];
    if (NewRoom[K] > 0) NewCounted = static_cast<int>(K) + 1;
  }
  const std::size_t Records = WeightsOf.size();
  const std::size_t OldCounted = static_cast<std::size_t>(CountedSlots);
  const std::size_t Counted = static_cast<std::size_t>(NewCounted);
  std::vector<long double> NewValues(Records * NewStride);
  std::vector<uint8_t> NewCounts(Records * Counted);
  for (std::size_t R = 0; R < Records; ++R) {
    for (std::size_t K = 0; K < VertexSlotCount; ++K)
      for (std::size_t E = 0; E < SlotRoom[K]; ++E)
        NewValues[R * NewStride + NewOffset[K] + E] = Values[R * Stride + SlotOffset[K] + E];
    for (std::size_t K = 0; K < OldCounted; ++K)
      NewCounts[R * Counted + K] = Counts[R * OldCounted + K];
  }
  Values = std::move(NewValues);
  Counts = std::move(NewCounts);
  SlotRoom = NewRoom;
  SlotOffset = NewOffset;
  Stride = NewStride;
  CountedSlots = NewCounted;
}

long double* TDrovanVyrVertexStore::ResetSlot(std::size_t I, int S, uint8_t C) {
  const std::size_t K = SlotIndex(S);
  const uint32_t R = Own(I);
  long double* V = Values.data() + R * Stride + SlotOffset[K];
  std::fill(V, V + SlotRoom[K], 0.0L);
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
  const long double* V = Values.data() + RecordOf[I] * Stride + SlotOffset[K];
  for (int E = 0; E < 3; ++E)
    Out[E] = E < SlotRoom[K] ? V[E] : 0.0L;
}

void TDrovanVyrVertexStore::SetValue(std::size_t I, int S, int Component, long double V) {
  const std::size_t K = SlotIndex(S);
  Values[Own(I) * Stride + SlotOffset[K] + static_cast<std::size_t>(Component)] = V;
}

// Per record, not per vertex: the shared record moves once for every vertex that holds it.
void TDrovanVyrVertexStore::MovePositions(const long double C[3]) {
  const std::size_t Room = std::min<std::size_t>(SlotRoom[0], 3);
  for (std::size_t R = 0; R < WeightsOf.size(); ++R)
    for (std::size_t A = 0; A < Room; ++A)
      Values[R * Stride + SlotOffset[0] + A] -= C[A];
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
  return Stride * sizeof(long double) + static_cast<std::size_t>(CountedSlots);
}

std::size_t TDrovanVyrVertexStore::HeldBytes() const {
  return RecordOf.capacity() * sizeof(uint32_t) + Values.capacity() * sizeof(long double) +
         Counts.capacity() + WeightsOf.capacity() * sizeof(TDrovanVyrVertexWeights);
}

} // namespace vyr
