// docs/data.md lists every authored field from the Describe functions, so it cannot drift from
// the code: each generated table in it must equal what the code describes today. Run with
// DEFLECT_WRITE_DOCS=1 to rewrite the tables in place after changing a description.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/templates/Tiles.h"
#include "content/templates/Tuning.h"
#include "src/enemies/EnemyData.h"
#include "src/projectiles/AttackCoordinates.h"

using namespace engine;

namespace {

// A number as the data would write it: the shortest text that reads back as the same float.
std::string Number(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e9) return std::to_string(static_cast<long long>(v));
  char buf[32];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (static_cast<float>(std::strtod(buf, nullptr)) == static_cast<float>(v)) break;
  }
  return buf;
}

std::string Value(const Json& v) {
  if (v.is_number_float()) return Number(v.get<double>());
  if (v.is_array()) {
    std::string s = "[";
    for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + Value(v[i]);
    return s + "]";
  }
  return v.dump();
}

std::string Range(const FieldDoc& f) {
  std::string r = f.range;
  for (const char* lead : {"from ", "of "})
    if (r.rfind(lead, 0) == 0) r = r.substr(std::string(lead).size());
  return r;
}

// One row per field; a nested object's fields follow as "object.field". `first` is the
// section column of the first row (none when empty).
void Rows(std::ostringstream& out, const std::string* first, const std::vector<FieldDoc>& fields,
          const std::string& prefix) {
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldDoc& f = fields[i];
    const std::string* section = i == 0 ? first : nullptr;
    if (!f.fields.empty()) {
      Rows(out, section, f.fields, prefix + f.key + ".");
      continue;
    }
    out << "| ";
    if (first) out << (section ? "`" + *section + "`" : "") << " | ";
    out << "`" << prefix << f.key << "` | " << f.type << " | " << f.unit << " | " << Range(f) << " | "
        << Value(f.defaultValue) << " | " << f.why << " |\n";
  }
}

const char* kColumns = "Field | Type | Unit | Range | Default | What it sets |\n";
const char* kRule = "---|---|---|---|---|---|\n";

std::string SectionsTable(const std::vector<content::SectionDocs>& sections) {
  std::ostringstream out;
  out << "| Section | " << kColumns << "|---|" << kRule;
  for (const content::SectionDocs& s : sections) Rows(out, &s.name, s.fields, "");
  return out.str();
}

std::string FieldsTable(const std::vector<FieldDoc>& fields) {
  std::ostringstream out;
  out << "| " << kColumns << "|" << kRule;
  Rows(out, nullptr, fields, "");
  return out.str();
}

struct Block {
  std::string name, text;
};

std::vector<Block> Generated() {
  return {
      {"tuning.json", SectionsTable(content::TuningDocs())},
      {"tiles.json", FieldsTable(FieldDocs<content::TileCheckpoint>())},
      {"enemies.json", FieldsTable(FieldDocs<EnemyData>())},
      {"attack-coordinates", FieldsTable(FieldDocs<AttackCoordinates>())},
  };
}

const std::string kBegin = "<!-- fields ";
const std::string kEnd = "<!-- end fields -->";

TEST(DataDocs, TheTablesOfDataMdAreTheDescribedFields) {
  const std::string path = DEFLECT_DOCS_DIR "/data.md";
  std::ifstream in(path);
  ASSERT_TRUE(in) << path;
  std::stringstream ss;
  ss << in.rdbuf();
  std::string doc = ss.str();
  const bool write = std::getenv("DEFLECT_WRITE_DOCS") != nullptr;
  for (const Block& b : Generated()) {
    SCOPED_TRACE(b.name);
    const std::string open = kBegin + b.name + " -->\n";
    size_t from = doc.find(open);
    ASSERT_NE(from, std::string::npos) << "data.md has no block " << open;
    from += open.size();
    const size_t to = doc.find(kEnd, from);
    ASSERT_NE(to, std::string::npos);
    if (write) doc.replace(from, to - from, b.text);
    else
      EXPECT_EQ(doc.substr(from, to - from), b.text)
          << "docs/data.md is out of date; rewrite it with DEFLECT_WRITE_DOCS=1 (see docs/README.md)";
  }
  if (write) std::ofstream(path, std::ios::trunc) << doc;
}

}  // namespace
