#include "engine/core/Resources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <unordered_set>

#include "engine/core/DataContract.h"

namespace engine {

void Resources::RegisterTemplate(std::string path, TemplateBuilder builder) { templates_[std::move(path)] = std::move(builder); }

bool Resources::HasTemplate(std::string_view path) const { return templates_.find(path) != templates_.end(); }

const TemplateBuilder* Resources::FindTemplate(std::string_view path) const {
  auto it = templates_.find(path);
  return it == templates_.end() ? nullptr : &it->second;
}

void Resources::SetDataDirectories(std::vector<std::string> dirs) {
  dataDirs_ = std::move(dirs);
  cache_.clear();
}

std::string Resources::FindDataFile(std::string_view name) const {
  for (const auto& d : dataDirs_) {
    std::filesystem::path p = std::filesystem::path(d) / std::string(name);
    std::error_code ec;
    std::filesystem::file_status st = std::filesystem::symlink_status(p, ec);
    if (st.type() != std::filesystem::file_type::not_found) return p.string();
  }
  return {};
}

namespace {

const char* FileKind(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

std::string SizeText(size_t bytes) {
  if (bytes >= (size_t{1} << 20) && bytes % (size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

std::string WhyNotARegularFile(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return "is a directory";
    return std::string("is not a regular file (") + FileKind(st.st_mode) + ")";
  }
  if (errno == ENOENT && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return "is a dangling symbolic link";
  return {};
}

std::optional<std::string> ReadTextFile(const std::string& path, size_t maxBytes, std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<std::string> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  // Non-blocking, so that opening a FIFO with no writer returns at once; fstat then refuses it.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    int err = errno;
    struct stat link;
    if (err == ENOENT && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      return fail("is a dangling symbolic link");
    return fail(std::string("cannot be read: ") + std::strerror(err));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st;
  if (::fstat(fd, &st) != 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) return fail("is a directory");
  if (!S_ISREG(st.st_mode)) return fail(std::string("is not a regular file (") + FileKind(st.st_mode) + ")");
  if (static_cast<uint64_t>(st.st_size) > maxBytes) return fail("is larger than " + SizeText(maxBytes));
  std::string text;
  text.resize(static_cast<size_t>(st.st_size));
  size_t have = 0;
  // The file may grow while it is read: one byte past the limit is enough to refuse it.
  for (;;) {
    if (have == text.size()) {
      if (text.size() > maxBytes) return fail("is larger than " + SizeText(maxBytes));
      text.resize(std::min(maxBytes + 1, std::max<size_t>(text.size() * 2, 4096)));
    }
    ssize_t n = ::read(fd, text.data() + have, text.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  text.resize(have);
  return text;
}

namespace {

// Line and column (1-based, in bytes) of the byte at offset in text.
void PlaceOf(std::string_view text, size_t offset, int& line, int& column) {
  line = 1;
  column = 1;
  size_t end = std::min(offset, text.size());
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

// Hands the parser one byte at a time and counts them, so that the events the parser raises
// without a position (an opening bracket, a key) can still be placed: the parser has read
// exactly up to the bracket or the closing quote of the key when it raises them.
class CountingReader {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CountingReader(const char* at, size_t* consumed) : at_(at), consumed_(consumed) {}
  reference operator*() const { return *at_; }
  CountingReader& operator++() {
    ++at_;
    ++*consumed_;
    return *this;
  }
  CountingReader operator++(int) {
    CountingReader before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingReader& other) const { return at_ == other.at_; }
  bool operator!=(const CountingReader& other) const { return at_ != other.at_; }

 private:
  const char* at_;
  size_t* consumed_;
};

// Builds the document from the parser's events. Members are appended without the ordered
// object's own duplicate search (linear per key, so quadratic over a file); each open object
// keeps a set of its keys instead.
class DocumentBuilder {
 public:
  DocumentBuilder(Json& root, const size_t& consumed) : root_(root), consumed_(consumed) {}

  bool null() { return Add(nullptr); }
  bool boolean(bool v) { return Add(v); }
  bool number_integer(Json::number_integer_t v) { return Add(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Add(v); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return Add(v); }
  bool string(Json::string_t& v) { return Add(std::move(v)); }
  bool binary(Json::binary_t& v) { return Add(Json::binary(std::move(v))); }
  bool start_object(size_t) { return Open(Json::object()); }
  bool start_array(size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }
  bool key(Json::string_t& k) {
    if (!open_.back().keys.insert(k).second) return Refuse("the key " + DescribeJsonValue(k) + " is given twice in this object");
    key_ = std::move(k);
    return true;
  }
  bool parse_error(size_t position, const std::string&, const Json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..."
    std::string why = e.what();
    if (size_t p = why.find("] "); p != std::string::npos) why.erase(0, p + 2);
    if (why.rfind("parse error", 0) == 0)
      if (size_t p = why.find(": "); p != std::string::npos) why.erase(0, p + 2);
    return Refuse(std::move(why), position);
  }

  const std::string& why() const { return why_; }
  size_t offset() const { return offset_; }  // of the byte the error is about

 private:
  struct Container {
    Json* value;
    std::unordered_set<std::string> keys;  // objects only
  };

  bool Add(Json&& v) { return Place(std::move(v)) != nullptr; }
  Json* Place(Json&& v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& c = *open_.back().value;
    if (c.is_array()) {
      auto& items = *c.get_ptr<Json::array_t*>();
      items.push_back(std::move(v));
      return &items.back();
    }
    // The ordered object is a vector of members underneath; append without its search.
    auto& members = *c.get_ptr<Json::object_t*>();
    members.emplace_back(std::move(key_), std::move(v));
    return &members.back().second;
  }
  bool Open(Json&& empty) {
    if (static_cast<int>(open_.size()) >= kMaxJsonDepth)
      return Refuse("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    Json* at = Place(std::move(empty));
    open_.push_back({at, {}});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }
  // The parser has just read the byte in question (a bracket, a key's closing quote).
  bool Refuse(std::string why) { return Refuse(std::move(why), consumed_); }
  bool Refuse(std::string why, size_t bytesRead) {
    why_ = std::move(why);
    offset_ = bytesRead > 0 ? bytesRead - 1 : 0;
    return false;
  }

  Json& root_;
  const size_t& consumed_;
  // Containers being filled, innermost last. Each points into its parent, which gains no
  // member (and so does not move its members) until this one is closed.
  std::vector<Container> open_;
  std::string key_;
  std::string why_;
  size_t offset_ = 0;
};

}  // namespace

std::optional<Json> ParseJson(std::string_view text, JsonSyntaxError* error) {
  Json root;
  size_t consumed = 0;
  DocumentBuilder builder(root, consumed);
  CountingReader first(text.data(), &consumed), last(text.data() + text.size(), &consumed);
  if (Json::sax_parse(first, last, &builder)) return root;
  if (error) {
    PlaceOf(text, builder.offset(), error->line, error->column);
    error->why = builder.why();
  }
  return std::nullopt;
}

std::optional<Json> ParseJson(std::string_view text, std::string* message) {
  JsonSyntaxError error;
  std::optional<Json> json = ParseJson(text, &error);
  if (!json && message) *message = error.text();
  return json;
}

const Json* Resources::LoadJson(std::string_view name, DataError* error) {
  auto it = cache_.find(name);
  if (it != cache_.end()) return &it->second;
  std::string path = FindDataFile(name);
  if (path.empty()) {
    if (error) *error = {std::string(name), "not found in the data directories"};
    return nullptr;
  }
  std::string why;
  auto text = ReadTextFile(path, kMaxDataFileBytes, &why);
  if (!text) {
    if (error) *error = {path, why};
    return nullptr;
  }
  std::string msg;
  auto json = ParseJson(*text, &msg);
  if (!json) {
    if (error) *error = {path, msg};
    return nullptr;
  }
  auto [pos, ok] = cache_.emplace(std::string(name), std::move(*json));
  return &pos->second;
}

}  // namespace engine
