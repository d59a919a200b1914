#include "engine/core/Resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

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
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

std::optional<std::string> ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::optional<Json> ParseJson(const std::string& text, std::string* message) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    if (message) {
      size_t line = 1, col = 1;
      size_t end = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
      for (size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
          ++line;
          col = 1;
        } else {
          ++col;
        }
      }
      std::string why = e.what();
      size_t p = why.rfind(": ");
      if (p != std::string::npos) why = why.substr(p + 2);
      *message = "line " + std::to_string(line) + ", column " + std::to_string(col) + ": " + why;
    }
    return std::nullopt;
  }
}

const Json* Resources::LoadJson(std::string_view name, DataError* error) {
  auto it = cache_.find(name);
  if (it != cache_.end()) return &it->second;
  std::string path = FindDataFile(name);
  if (path.empty()) {
    if (error) *error = {std::string(name), "not found in the data directories"};
    return nullptr;
  }
  auto text = ReadTextFile(path);
  if (!text) {
    if (error) *error = {path, "cannot be read"};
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
