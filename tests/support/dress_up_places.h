// Checks of the records that keep the dress-up words in their own layout
// (a file's, the wire's or another record's): ToDressUp reads each word from
// its own field and FromDressUp writes each word there and no other byte.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

#include "foundation/car_dress_up.h"

// A dress-up word and the offset of the record's int that holds it.
struct DressUpPlace {
  const char* name;
  int CarDressUp::*word;
  size_t offset;
};

#define DRESS_UP_PLACE(Record, field) DressUpPlace{#field, &CarDressUp::field, offsetof(Record, field)}

inline const std::vector<int CarDressUp::*>& AllDressUpWords() {
  static const std::vector<int CarDressUp::*> words = {
      &CarDressUp::colorSlot,  &CarDressUp::paintType,   &CarDressUp::completeAero, &CarDressUp::aeroSet,
      &CarDressUp::bonnet,     &CarDressUp::rearSpoiler, &CarDressUp::wheelBrand,   &CarDressUp::wheelNumber,
      &CarDressUp::special1,   &CarDressUp::special2,    &CarDressUp::lights,       &CarDressUp::plateType,
      &CarDressUp::aura,       &CarDressUp::meterDesign, &CarDressUp::meterVariant};
  return words;
}

// Every word a value of its own: 101, 102, ... in declaration order.
inline CarDressUp DistinctDressUp() {
  CarDressUp d{};
  int value = 101;
  for (int CarDressUp::*word : AllDressUpWords()) d.*word = value++;
  return d;
}

inline int IntAt(const void* record, size_t offset) {
  int v;
  std::memcpy(&v, static_cast<const unsigned char*>(record) + offset, sizeof v);
  return v;
}

// FromDressUp writes each word at its place and leaves every other byte of
// a record of filler bytes as it was.
template <class Record>
void ExpectFromDressUpPlaces(const std::vector<DressUpPlace>& places) {
  static_assert(std::is_trivially_copyable_v<Record>);
  Record before;
  std::memset(static_cast<void*>(&before), 0xA5, sizeof before);
  Record after = before;
  const CarDressUp d = DistinctDressUp();
  FromDressUp(&after, d);
  std::vector<bool> written(sizeof(Record), false);
  for (const DressUpPlace& p : places) {
    EXPECT_EQ(IntAt(&after, p.offset), d.*p.word) << p.name;
    for (size_t k = 0; k < sizeof(int); ++k) written[p.offset + k] = true;
  }
  const auto* a = reinterpret_cast<const unsigned char*>(&after);
  const auto* b = reinterpret_cast<const unsigned char*>(&before);
  for (size_t i = 0; i < sizeof(Record); ++i) {
    if (!written[i] && a[i] != b[i]) {
      ADD_FAILURE() << "byte " << i << " changed, outside the dress-up words";
      break;
    }
  }
}

// ToDressUp reads each word from its place; a word the record does not hold
// reads as 0.
template <class Record>
void ExpectToDressUpPlaces(const std::vector<DressUpPlace>& places) {
  static_assert(std::is_trivially_copyable_v<Record>);
  Record record;
  std::memset(static_cast<void*>(&record), 0xA5, sizeof record);
  const CarDressUp d = DistinctDressUp();
  for (const DressUpPlace& p : places) {
    const int v = d.*p.word;
    std::memcpy(reinterpret_cast<unsigned char*>(&record) + p.offset, &v, sizeof v);
  }
  const CarDressUp read = ToDressUp(record);
  for (int CarDressUp::*word : AllDressUpWords()) {
    int expected = 0;
    for (const DressUpPlace& p : places) {
      if (p.word == word) expected = d.*word;
    }
    EXPECT_EQ(read.*word, expected) << "word " << (d.*word - 101);
  }
}
