/*
 * Pins the stored form of a patient record byte by byte, from single numbers up to the whole
 * record. The packed single is checked first, because the record's fractional fields are written
 * with it. A record laid out by hand and a PatientRecord with the same values then check packing
 * and unpacking against each other's expected result, so an error made the same way in both
 * directions still shows. The field table is walked to prove that each field stays within its own
 * bytes, and the two sampling orders are checked last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "base/failure.h"
#include "records/packed_single.h"
#include "records/patient_record.h"
#include "records/record_fields.h"
#include "records/sampling_format.h"

namespace kv {
namespace {

// A number and its four stored bytes, the lowest byte of the fraction first.
struct SingleCase {
  float value;
  PackedSingle bytes;
};

// The last byte is the exponent plus 129, the top bit of the third is the sign, and the other 23
// bits are the fraction without its leading 1. So 60 = 1.875 x 2^5 gives 134 = 0x86 and the
// fraction 0x700000, stored as 00 00 70 86. The last two rows are the smallest and largest
// positive numbers that packSingle stores as themselves.
const SingleCase kSingles[] = {
    {1.0f, {0x00, 0x00, 0x00, 0x81}},
    {-1.0f, {0x00, 0x00, 0x80, 0x81}},
    {0.5f, {0x00, 0x00, 0x00, 0x80}},
    {0.8f, {0xCD, 0xCC, 0x4C, 0x80}},
    {60.0f, {0x00, 0x00, 0x70, 0x86}},
    {35000.0f, {0x00, 0xB8, 0x08, 0x90}},
    {0.0f, {0x00, 0x00, 0x00, 0x00}},
    {0x1p-126f, {0x00, 0x00, 0x00, 0x03}},
    {0x1.fffffep126f, {0xFF, 0xFF, 0x7F, 0xFF}},
};

TEST(PackedSingle, ExamplesBothWays) {
  for (const SingleCase& c : kSingles) {
    EXPECT_EQ(packSingle(c.value), c.bytes) << c.value;
    EXPECT_EQ(unpackSingle(c.bytes), c.value) << c.value;
  }
}

// Values below 2^-126 become zero, even 2^-127, for which an exponent byte of 2 would exist. The
// last one is the float just under 2^-126, so the border itself is tested.
TEST(PackedSingle, TinyValuesAndNegativeZeroAreFourZeroBytes) {
  for (float x : {-0.0f, 0x1p-127f, -0x1p-130f, std::numeric_limits<float>::denorm_min(),
                  std::nextafter(0x1p-126f, 0.0f)})
    EXPECT_EQ(packSingle(x), (PackedSingle{0, 0, 0, 0})) << x;
}

// The first example has its sign bit set and still gives zero: the exponent byte decides alone.
TEST(PackedSingle, ExponentByteZeroIsZeroWhateverTheOtherBytes) {
  EXPECT_EQ(unpackSingle(PackedSingle{0x12, 0x34, 0xD6, 0x00}), 0.0f);
  EXPECT_EQ(unpackSingle(PackedSingle{0xFF, 0xFF, 0xFF, 0x00}), 0.0f);
}

// Reading is wider than writing: exponent bytes 1 and 2 are never produced by packSingle for these
// sizes, but existing bytes with them keep their value. 2 - 129 = -127 gives 2^-127.
TEST(PackedSingle, ExponentBytesBelowTheSingleRangeDecodeToSmallValues) {
  EXPECT_EQ(unpackSingle(PackedSingle{0x00, 0x00, 0x00, 0x02}), 0x1p-127f);
  EXPECT_EQ(unpackSingle(PackedSingle{0x00, 0x00, 0x80, 0x01}), -0x1p-128f);
}

// 2^127 would need the exponent byte 127 + 129 = 256, one more than a byte holds, so it is refused
// although a float can hold it.
TEST(PackedSingle, UnstorableValuesAreRefused) {
  const float inf = std::numeric_limits<float>::infinity();
  for (float x : {0x1p127f, -0x1p127f, std::numeric_limits<float>::max(), inf, -inf,
                  std::numeric_limits<float>::quiet_NaN()}) {
    try {
      packSingle(x);
      ADD_FAILURE() << "stored " << x;
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, kOverflow);
    }
  }
}

// Both forms keep 24 significant bits, so the comparison is exact and needs no tolerance.
TEST(PackedSingle, NormalValuesRoundTripExactly) {
  for (float x : {3.14159265f, -123456.789f, 1e-30f, -7.7055f, 1e38f, 0.01f})
    EXPECT_EQ(unpackSingle(packSingle(x)), x) << x;
}

// A record laid out by hand from the field table.
class Fixture {
 public:
  // Bytes that no field covers must be zero, since the result is compared with packRecord's whole
  // output.
  Fixture() { bytes_.fill(0); }
  // The offset plus the number of bytes must stay within the record; the copy doesn't check it.
  // Returning the object lets the calls be chained.
  Fixture& put(std::size_t at, std::vector<uint8_t> b) {
    std::memcpy(bytes_.data() + at, b.data(), b.size());
    return *this;
  }
  // Copies no closing zero and adds no blanks, so callers pass each text at its full width.
  Fixture& text(std::size_t at, const char* s) {
    std::memcpy(bytes_.data() + at, s, std::strlen(s));
    return *this;
  }
  const RecordBytes& bytes() const { return bytes_; }

 private:
  RecordBytes bytes_;
};

// Whole numbers take two bytes, low byte first, in two's complement: 300 = 0x012C is 2C 01 and -2
// is FE FF. The last field starts at 115 and ends at byte 118.
RecordBytes handMadeRecord() {
  Fixture f;
  f.text(0, "SMITH, JOHN      ")
      .text(17, "12345   ")
      .text(25, "01/02/93")
      .text(33, "F80     ")
      .put(41, {0x2C, 0x01})                // qb 300
      .put(43, {0xF4, 0x01})                // qd 500
      .put(45, {0x50, 0x0A})                // t_intrvl 2640
      .put(47, {0xF0, 0x00})                // t_dial 240
      .put(49, {0xFE, 0xFF})                // td_mean -2
      .put(51, {0x03, 0x00})                // n_wk 3
      .put(53, {0x00, 0x00, 0x00, 0x80})    // kr 0.5
      .put(57, {0xC8, 0x00})                // kd 200
      .put(59, {0x00, 0x00, 0x70, 0x86})    // wt1 60
      .put(63, {0x00, 0x00, 0x80, 0x81})    // wt2 -1
      .put(67, {0x00, 0x00, 0x00, 0x81})    // wt3 1
      .put(71, {0xCD, 0xCC, 0x4C, 0x80})    // bun1 0.8
      .put(75, {0x00, 0x00, 0x00, 0x80})    // bun2 0.5
      .put(79, {0x00, 0x00, 0x00, 0x00})    // bun3 0
      .put(83, {0x00, 0xB8, 0x08, 0x90})    // v_est 35000
      .put(87, {0x00, 0x00, 0x00, 0x80})    // tac_trgt 0.5
      .put(91, {0x00, 0x80})                // kd_est -32768
      .put(93, {0xFF, 0x7F})                // t_trgt 32767
      .put(95, {0xCD, 0xCC, 0x4C, 0x80})    // pre_mean 0.8
      .put(99, {0x00, 0x00, 0x00, 0x81})    // pre_trgt 1
      .put(103, {0x00, 0x00, 0x00, 0x80})   // tac 0.5
      .put(107, {0x00, 0xB8, 0x08, 0x90})   // vd 35000
      .put(111, {0x00, 0x00, 0x70, 0x86})   // g 60
      .put(115, {0x00, 0x00, 0x80, 0x81});  // g_est -1
  return f.bytes();
}

// Must hold the same values as handMadeRecord; change both together. The texts are left without
// padding so that packing has to add it.
PatientRecord recordOfTheFixture() {
  PatientRecord r;
  r.name = "SMITH, JOHN";
  r.unitno = "12345";
  r.date = "01/02/93";
  r.dialyzer = "F80";
  r.qb = 300;
  r.qd = 500;
  r.t_intrvl = 2640;
  r.t_dial = 240;
  r.td_mean = -2;
  r.n_wk = 3;
  r.kr = 0.5f;
  r.kd = 200;
  r.wt1 = 60;
  r.wt2 = -1;
  r.wt3 = 1;
  r.bun1 = 0.8f;
  r.bun2 = 0.5f;
  r.bun3 = 0;
  r.v_est = 35000;
  r.tac_trgt = 0.5f;
  // This and t_trgt are the two ends of the 16-bit range.
  r.kd_est = -32768;
  r.t_trgt = 32767;
  r.pre_mean = 0.8f;
  r.pre_trgt = 1;
  r.tac = 0.5f;
  r.vd = 35000;
  r.g = 60;
  r.g_est = -1;
  return r;
}

TEST(PatientRecord, PackedFieldByFieldMatchesTheOffsetTable) {
  EXPECT_EQ(packRecord(recordOfTheFixture()), handMadeRecord());
}

// Unpacking does not trim: the blanks that fill a text's width come back with it. The date already
// fills its 8 characters.
TEST(PatientRecord, UnpackGivesTheFieldsWithTextsWhole) {
  PatientRecord expected = recordOfTheFixture();
  expected.name = "SMITH, JOHN      ";
  expected.unitno = "12345   ";
  expected.dialyzer = "F80     ";
  EXPECT_EQ(unpackRecord(handMadeRecord().data()), expected);
}

TEST(PatientRecord, BytesAfterTheFieldsAreZeroOnWriteAndIgnoredOnRead) {
  const RecordBytes written = packRecord(recordOfTheFixture());
  for (std::size_t i = kRecordDataSize; i < kRecordSize; ++i) EXPECT_EQ(written[i], 0) << i;
  // Nonzero bytes in the tail must make no difference to what is read.
  RecordBytes dirty = handMadeRecord();
  for (std::size_t i = kRecordDataSize; i < kRecordSize; ++i) dirty[i] = 0xA5;
  EXPECT_EQ(unpackRecord(dirty.data()), unpackRecord(handMadeRecord().data()));
}

// Longer texts lose their end, shorter ones gain blanks, and an empty date becomes 8 blanks.
TEST(PatientRecord, TextsAreCutOrPaddedToTheirWidth) {
  PatientRecord r;
  r.name = "ABCDEFGHIJKLMNOPQRST";  // 20 characters
  r.unitno = "123456789";
  r.date = "";
  r.dialyzer = "ABC";
  const RecordBytes b = packRecord(r);
  const PatientRecord back = unpackRecord(b.data());
  EXPECT_EQ(back.name, "ABCDEFGHIJKLMNOPQ");
  EXPECT_EQ(back.unitno, "12345678");
  EXPECT_EQ(back.date, "        ");
  EXPECT_EQ(back.dialyzer, "ABC     ");
  EXPECT_EQ(b[17], '1');  // the cut name does not spill into Unitno

  r.name = "LEE";
  EXPECT_EQ(unpackRecord(packRecord(r).data()).name, "LEE" + std::string(14, ' '));
}

// The value is divided by 100 before it is stored, so 80 becomes 0.8. The bytes are looked at
// directly at offsets 71 and 83, without going through unpackRecord.
TEST(PatientRecord, BunOf80MgDlAndEstimatedVolumeAreStoredAsPackedSingles) {
  PatientRecord r;
  r.bun1 = 80.0f / 100.0f;
  r.v_est = 35000.0f;
  const RecordBytes b = packRecord(r);
  EXPECT_EQ((std::vector<uint8_t>(b.begin() + 71, b.begin() + 75)),
            (std::vector<uint8_t>{0xCD, 0xCC, 0x4C, 0x80}));
  EXPECT_EQ((std::vector<uint8_t>(b.begin() + 83, b.begin() + 87)),
            (std::vector<uint8_t>{0x00, 0xB8, 0x08, 0x90}));
}

// One field out of range is enough: packRecord throws instead of returning a record with the other
// fields filled.
TEST(PatientRecord, AnUnstorableNumberRefusesTheWholeRecord) {
  PatientRecord r;
  r.g_est = std::numeric_limits<float>::infinity();
  try {
    packRecord(r);
    FAIL() << "record with an infinite value was packed";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number, kOverflow);
  }
}

TEST(RecordFields, ExportColumnsFindTheirFieldsByCanonicalName) {
  // The export's column names in its order, then G-est, which it leaves out;
  // PCR and PCR-est are computed, not stored.
  const char* columns[] = {"Name",     "Unitno",   "Date",   "Dialyzer", "#/wk",  "T-dial",
                           "Td-mean",  "T-intrvl", "QB",     "QD",       "KD",    "KR",
                           "BUN-1",    "BUN-2",    "BUN-3",  "Wt-1",     "Wt-2",  "Wt-3",
                           "TAC",      "Pre-mean", "VD",     "G",        "V-est", "KD-est",
                           "TAC-trgt", "Pre-trgt", "T-trgt", "G-est"};
  for (const char* c : columns) {
    const RecordField* f = findRecordField(c);
    // Stops the test here, because the next line reads through the pointer.
    ASSERT_NE(f, nullptr) << c;
    EXPECT_EQ(f->name, c);
  }
  // The match is exact: neither lower case nor a missing hyphen is forgiven. findRecordField
  // answers an unknown name with null, recordField with an exception.
  for (const char* c : {"PCR", "PCR-est", "name", "BUN1", ""})
    EXPECT_EQ(findRecordField(c), nullptr) << c;
  EXPECT_THROW(recordField("PCR"), std::invalid_argument);
  EXPECT_EQ(recordField("Dialyzer").width, 8u);
  EXPECT_EQ(recordField("G-est").offset, 115u);
}

// Sets one field at a time and compares with a blank record, so any byte that differs outside the
// field's offset and width is a spill.
TEST(RecordFields, EachMemberPacksIntoItsOwnBytesOnly) {
  const RecordBytes blank = packRecord(PatientRecord{});
  for (const RecordField& f : kRecordFields) {
    PatientRecord r;
    // The kind tells which of the three member pointers of the table entry to use.
    switch (f.kind) {
      case FieldKind::kText:
        // Looking up by member must lead back to this very entry, so two entries can't share a
        // member.
        EXPECT_EQ(&recordField(f.text), &f) << f.name;
        // Three characters too many, so a text that is not cut would run into the following bytes.
        r.*f.text = std::string(f.width + 3, 'X');
        break;
      case FieldKind::kWhole:
        EXPECT_EQ(&recordField(f.whole), &f) << f.name;
        r.*f.whole = -2;
        break;
      case FieldKind::kSingle:
        EXPECT_EQ(&recordField(f.single), &f) << f.name;
        r.*f.single = -3.0f;
        break;
    }
    const RecordBytes b = packRecord(r);
    for (std::size_t i = 0; i < kRecordSize; ++i) {
      const bool inside = i >= f.offset && i < f.offset + f.width;
      if (!inside) {
        EXPECT_EQ(b[i], blank[i]) << f.name << " spilled into byte " << i;
      }
    }
    // The last byte must change, which shows that the field reaches its full width: X for a text,
    // FF for -2, and the exponent byte 0x82 for -3 = -1.5 x 2^1.
    EXPECT_NE(b[f.offset + f.width - 1], blank[f.offset + f.width - 1]) << f.name;
    const PatientRecord back = unpackRecord(b.data());
    switch (f.kind) {
      case FieldKind::kText: EXPECT_EQ(back.*f.text, std::string(f.width, 'X')) << f.name; break;
      case FieldKind::kWhole: EXPECT_EQ(back.*f.whole, -2) << f.name; break;
      case FieldKind::kSingle: EXPECT_EQ(back.*f.single, -3.0f) << f.name; break;
    }
  }
  EXPECT_EQ(kNameWidth, 17u);
}

// Each order names the other's extension, and other() must lead from one to the other in both
// directions. The second blank in AFTER  1ST gives the labels the same length of 10, so it is part
// of the expected text.
TEST(SamplingFormat, TheTwoOrdersAndTheirLabels) {
  const SamplingFormat bab = prePostPre();
  const SamplingFormat aba = postPrePost();
  EXPECT_EQ(bab.extension, ".BAB");
  EXPECT_EQ(bab.other_extension, ".ABA");
  EXPECT_EQ(bab.name, "pre-post-pre");
  EXPECT_EQ(bab.other_name, "post-pre-post");
  EXPECT_EQ(bab.labels, (std::array<std::string, 3>{"BEFORE 1ST", "AFTER  1ST", "BEFORE 2ND"}));
  EXPECT_EQ(aba.extension, ".ABA");
  EXPECT_EQ(aba.other_extension, ".BAB");
  EXPECT_EQ(aba.name, "post-pre-post");
  EXPECT_EQ(aba.labels, (std::array<std::string, 3>{"AFTER  1ST", "BEFORE 2ND", "AFTER  2ND"}));
  EXPECT_EQ(other(bab).order, SamplingOrder::kPostPrePost);
  EXPECT_EQ(other(aba).extension, ".BAB");
}

}  // namespace
}  // namespace kv
