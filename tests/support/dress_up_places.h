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

// A dress-up word by its name.
struct DressUpWord {
  const char* name;
  int CarDressUp::*word;
};

#define DRESS_UP_WORD(field) DressUpWord{#field, &CarDressUp::field}

inline const std::vector<DressUpWord>& AllDressUpWords() {
  static const std::vector<DressUpWord> words = {
      DRESS_UP_WORD(colorSlot),  DRESS_UP_WORD(paintType),   DRESS_UP_WORD(completeAero), DRESS_UP_WORD(aeroSet),
      DRESS_UP_WORD(bonnet),     DRESS_UP_WORD(rearSpoiler), DRESS_UP_WORD(wheelBrand),   DRESS_UP_WORD(wheelNumber),
      DRESS_UP_WORD(special1),   DRESS_UP_WORD(special2),    DRESS_UP_WORD(lights),       DRESS_UP_WORD(plateType),
      DRESS_UP_WORD(aura),       DRESS_UP_WORD(meterDesign), DRESS_UP_WORD(meterVariant)};
  return words;
}

#undef DRESS_UP_WORD

// The same looks word by word, named, so a failure says which word went
// astray.
inline void ExpectSameLooks(const CarDressUp& got, const CarDressUp& want, const char* where) {
  for (const DressUpWord& w : AllDressUpWords()) EXPECT_EQ(got.*w.word, want.*w.word) << where << ": " << w.name;
}

// Every word a value of its own: 101, 102, ... in declaration order.
inline CarDressUp DistinctDressUp() {
  CarDressUp d{};
  int value = 101;
  for (const DressUpWord& w : AllDressUpWords()) d.*w.word = value++;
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
  for (const DressUpWord& w : AllDressUpWords()) {
    int expected = 0;
    for (const DressUpPlace& p : places) {
      if (p.word == w.word) expected = d.*w.word;
    }
    EXPECT_EQ(read.*w.word, expected) << w.name;
  }
}
