/*
 * Checks that one Describe function per type drives both reading fields from JSON and documenting
 * them. ReadFields takes a document, a target, a path prefix for messages and an error string; it
 * either applies the whole document or leaves the target as it was. FieldDocs lists the same
 * fields with type, unit, range and default. The expected messages are compared whole, so a change
 * to their wording, to a range or to the order of fields has to be made here too.
 */
#include "engine/core/DataContract.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A small record with one field of each kind, the private one read through Describe.
class Shaker {
 public:
  float shakeAmount = 0.25f;
  int lives = 3;
  bool loud = false;
  Vector3 offset{0, 3, -5};
  Color tint = Color::Hex(0x336699);
  std::string clip = "Idle";
  std::vector<Vector3> angles{{0, 10, 0}};
  int hidden() const { return hiddenCount; }

  // The order of these calls is the order of FieldDocs, and the docs test picks entries by index,
  // so a new field belongs at the end and raises the expected count of 8. For a vector, or a list
  // of them, the range holds for each number inside it.
  static void Describe(Contract<Shaker>& c) {
    c.Field("shakeAmount", &Shaker::shakeAmount, {0, 5}, "units", "how far the camera jitters")
        .Field("lives", &Shaker::lives, {1, 99}, "", "lives at the start")
        .Field("loud", &Shaker::loud, "", "plays louder")
        .Field("offset", &Shaker::offset, {-1000, 1000}, "units", "rig offset from the player")
        .Field("tint", &Shaker::tint, "", "flash colour")
        .Field("clip", &Shaker::clip, "", "first clip")
        .Field("angles", &Shaker::angles, {-360, 360}, "degrees", "Euler angles per shot")
        .Field("hiddenCount", &Shaker::hiddenCount, {0, 10}, "", "a private field");
  }

 private:
  // Describe is a member, so it can take the address of this private field; the contract itself
  // needs no friendship.
  int hiddenCount = 1;
};

}  // namespace

TEST(DataContract, ValidValuesApplyAndMissingKeysKeepDefaults) {
  Shaker s;
  std::string error;
  // Several values sit exactly on a limit: 5 for shakeAmount, 1 for lives, -360 and 360 in angles.
  // They pass because both ends of a range are included.
  Json j = Json::parse(R"({"shakeAmount": 5, "lives": 1, "loud": true, "offset": [1, 2.5, -3],
                          "tint": "#ff000080", "clip": "Run", "angles": [[0, -360, 360]], "hiddenCount": 7})");
  ASSERT_TRUE(ReadFields(j, s, "tuning.json: Shaker", &error)) << error;
  EXPECT_FLOAT_EQ(s.shakeAmount, 5);
  EXPECT_EQ(s.lives, 1);
  EXPECT_TRUE(s.loud);
  EXPECT_EQ(s.offset, Vector3(1, 2.5f, -3));
  EXPECT_FLOAT_EQ(s.tint.r, 1);
  // The last two digits are alpha: hex 80 is 128, so 128 / 255, about 0.502.
  EXPECT_NEAR(s.tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(s.clip, "Run");
  // The list read from the file replaces the default one, so there is one entry and not two.
  ASSERT_EQ(s.angles.size(), 1u);
  EXPECT_EQ(s.angles[0], Vector3(0, -360, 360));
  EXPECT_EQ(s.hidden(), 7);

  Shaker untouched;
  // An empty object is valid input: a field without a key keeps the value the target already had.
  ASSERT_TRUE(ReadFields(Json::object(), untouched, "x", &error));
  EXPECT_FLOAT_EQ(untouched.shakeAmount, 0.25f);
  EXPECT_EQ(untouched.hidden(), 1);
}

TEST(DataContract, BadValuesAreOneLineNamingKeyAndValueAndApplyNothing) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Each row pairs a bad document with its complete message: prefix, field, item index where there
  // is one, what was expected, and the value as compact JSON. Item indexes count from 0, so the
  // third number of offset is item 2. As for the wide integers, 4294967297 is 2^32 + 1; cut to 32
  // bits it would become 1 and pass as a valid lives.
  const Case cases[] = {
      {R"({"shakeAmount": "big"})", "tuning.json: Shaker.shakeAmount: expected a number from 0 to 5, got \"big\""},
      {R"({"shakeAmount": 5.5})", "tuning.json: Shaker.shakeAmount: expected a number from 0 to 5, got 5.5"},
      {R"({"shakeAmout": 1})", "tuning.json: Shaker.shakeAmout: unknown key"},
      {R"({"lives": 0})", "tuning.json: Shaker.lives: expected an integer from 1 to 99, got 0"},
      {R"({"lives": 2.5})", "tuning.json: Shaker.lives: expected an integer from 1 to 99, got 2.5"},
      // Wider than int: refused before narrowing, never wrapped into range.
      {R"({"lives": 4294967297})", "tuning.json: Shaker.lives: expected an integer from 1 to 99, got 4294967297"},
      {R"({"lives": -2147483649})", "tuning.json: Shaker.lives: expected an integer from 1 to 99, got -2147483649"},
      {R"({"lives": 18446744073709551615})",
       "tuning.json: Shaker.lives: expected an integer from 1 to 99, got 18446744073709551615"},
      {R"({"loud": 1})", "tuning.json: Shaker.loud: expected true or false, got 1"},
      {R"({"offset": [1, 2]})", "tuning.json: Shaker.offset: expected a list of three numbers, got [1,2]"},
      {R"({"offset": [1, 2, 1e39]})", "tuning.json: Shaker.offset: item 2: expected a number from -1000 to 1000, got [1,2,1e+39]"},
      {R"({"tint": "red"})", "tuning.json: Shaker.tint: expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"red\""},
      {R"({"clip": 3})", "tuning.json: Shaker.clip: expected a text, got 3"},
      {R"({"angles": [[0, 0, 400]]})",
       "tuning.json: Shaker.angles: item 0: item 2: expected a number from -360 to 360, got [[0,0,400]]"},
      // A good key before a bad one is not applied either.
      {R"({"lives": 5, "hiddenCount": 11})", "tuning.json: Shaker.hiddenCount: expected an integer from 0 to 10, got 11"},
      {R"([1])", "tuning.json: Shaker: expected an object of fields, got [1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A fresh target for each row, so the checks below compare against the defaults and not
    // against what an earlier row left.
    Shaker s;
    std::string error;
    EXPECT_FALSE(ReadFields(Json::parse(c.json), s, "tuning.json: Shaker", &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(error.find('\n'), std::string::npos);
    // The row with lives 5 and hiddenCount 11 is the one that tests this: 5 is valid by itself,
    // yet lives must still be 3 because a later key failed.
    EXPECT_EQ(s.lives, 3);
    EXPECT_FLOAT_EQ(s.shakeAmount, 0.25f);
  }
}

TEST(DataContract, DocsListEveryFieldWithItsDefault) {
  const std::vector<FieldDoc> docs = FieldDocs<Shaker>();
  ASSERT_EQ(docs.size(), 8u);
  EXPECT_EQ(docs[0].key, "shakeAmount");
  EXPECT_EQ(docs[0].type, "number");
  EXPECT_EQ(docs[0].unit, "units");
  EXPECT_EQ(docs[0].range, "from 0 to 5");
  EXPECT_EQ(docs[0].defaultValue.dump(), "0.25");
  // Floats print with a decimal point even when whole, so these defaults read [0.0,3.0,-5.0],
  // while the int at index 7 prints as a bare 1.
  EXPECT_EQ(docs[3].defaultValue.dump(), "[0.0,3.0,-5.0]");
  // The colour default is given as the text a data file would hold, here without alpha digits.
  EXPECT_EQ(docs[4].defaultValue.dump(), "\"#336699\"");
  EXPECT_EQ(docs[6].type, "list of [x, y, z]");
  EXPECT_EQ(docs[7].defaultValue.dump(), "1");
}

namespace {

// The position of an enumerator is the number a file may use for it, so reordering them changes
// what numeric files mean.
enum class Kind { normalEnemy, boss, none };

struct Grid {
  int Length = 1;
  bool SpawnBox = false;
  static void Describe(Contract<Grid>& c) {
    c.Field("Length", &Grid::Length, {1, 16}, "", "rows").Field("SpawnBox", &Grid::SpawnBox, "", "a box shooter");
  }
};

struct Tile {
  Kind type = Kind::normalEnemy;
  Grid gridData;
  static void Describe(Contract<Tile>& c) {
    c.Field("type", &Tile::type, "", "who fills the grid").Field("gridData", &Tile::gridData, "", "the grid");
  }
};

}  // namespace

// The names stand in the enumerators' order, as a name's index is its number: boss is 1 in both. A
// new enumerator needs its name here and a larger array. The specialization is outside the unnamed
// namespace because it must be declared in a namespace that encloses engine.
template <>
struct engine::EnumNames<Kind> {
  static constexpr std::array<std::string_view, 3> names{"normalEnemy", "boss", "none"};
};

TEST(DataContract, EnumsReadByNameOrNumberAndNestedObjectsByPath) {
  Tile t;
  std::string error;
  ASSERT_TRUE(ReadFields(Json::parse(R"({"type": "boss", "gridData": {"Length": 4}})"), t, "tiles.json: BossGrid", &error))
      << error;
  EXPECT_EQ(t.type, Kind::boss);
  EXPECT_EQ(t.gridData.Length, 4);
  // This reads into the same t again, so the 4 set above shows whether the missing gridData was
  // left alone or reset to its default of 1.
  ASSERT_TRUE(ReadFields(Json::parse(R"({"type": 2})"), t, "x", &error)) << error;
  EXPECT_EQ(t.type, Kind::none);
  EXPECT_EQ(t.gridData.Length, 4);  // an absent nested object keeps what it had

  struct Case {
    const char* json;
    const char* error;
  };
  // Names match by exact case, so "Boss" is refused. 4294967297 cut to 32 bits would be 1, a valid
  // boss, so the range check has to see the full number. Nested fields add their key to the path,
  // as in gridData.Length.
  const Case cases[] = {
      {R"({"type": "Boss"})", "tiles.json: BossGrid.type: expected normalEnemy, boss or none (or 0 to 2), got \"Boss\""},
      {R"({"type": 4294967297})",
       "tiles.json: BossGrid.type: expected normalEnemy, boss or none (or 0 to 2), got 4294967297"},
      {R"({"gridData": {"Lenght": 3}})", "tiles.json: BossGrid.gridData.Lenght: unknown key"},
      {R"({"gridData": {"Length": -2147483649}})",
       "tiles.json: BossGrid.gridData.Length: expected an integer from 1 to 16, got -2147483649"},
      {R"({"gridData": 3})", "tiles.json: BossGrid.gridData: expected an object of fields, got 3"},
      // A key can never split the message.
      {"{\"type\": \"boss\", \"a\\nb\": 1}", "tiles.json: BossGrid.a\\nb: unknown key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Tile fresh;
    // The same error string serves all rows, so ReadFields has to replace its text and not append
    // to it.
    EXPECT_FALSE(ReadFields(Json::parse(c.json), fresh, "tiles.json: BossGrid", &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(fresh.type, Kind::normalEnemy);  // nothing applied
  }

  const std::vector<FieldDoc> docs = FieldDocs<Tile>();
  ASSERT_EQ(docs.size(), 2u);
  // This is the same phrase that the error message puts after "expected".
  EXPECT_EQ(docs[0].type, "normalEnemy, boss or none (or 0 to 2)");
  EXPECT_EQ(docs[0].defaultValue, "normalEnemy");
  EXPECT_EQ(docs[1].type, "object");
  ASSERT_EQ(docs[1].fields.size(), 2u);
  EXPECT_EQ(docs[1].fields[0].key, "Length");
  EXPECT_EQ(docs[1].fields[0].range, "from 1 to 16");
  // The default of a nested object is the whole object, while its fields are also documented one
  // by one in fields.
  EXPECT_EQ(docs[1].defaultValue.dump(), R"({"Length":1,"SpawnBox":false})");
}

TEST(DataContract, OneLineEscapesControlCharacters) {
  // The hex escape in the input ends at the dot, so it is the single byte 1 followed by ".json".
  // The output holds a backslash and a letter where the input held one control character.
  EXPECT_EQ(OneLine("data/a\nb\r\t\x01.json"), "data/a\\nb\\r\\t\\x01.json");
  EXPECT_EQ(OneLine("plain"), "plain");
}
