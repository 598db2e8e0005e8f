#include "engine/io/DataFile.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace engine {
namespace {

// Builds the document from the parser's events, as the library's own builder does, but
// refuses a key that an object already has: the library would keep the last value and the
// data author would never learn that the first one was dropped.
class StrictDocumentBuilder {
 public:
  StrictDocumentBuilder(Json& root, std::string& error) : root_(root), error_(error) {}

  bool null() { return Place(Json(nullptr)); }
  bool boolean(bool value) { return Place(Json(value)); }
  bool number_integer(Json::number_integer_t value) { return Place(Json(value)); }
  bool number_unsigned(Json::number_unsigned_t value) { return Place(Json(value)); }
  bool number_float(Json::number_float_t value, const Json::string_t&) { return Place(Json(value)); }
  bool string(Json::string_t& value) { return Place(Json(std::move(value))); }
  bool binary(Json::binary_t&) { return false; }  // JSON text holds no binary values

  bool start_object(std::size_t) { return Open(Json::object()); }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_array() { return Close(); }

  bool key(Json::string_t& name) {
    Level& object = open_.back();
    if (object.value->contains(name)) {
      error_ = "the key \"" + name + "\" appears twice in " + Where();
      return false;
    }
    object.key = std::move(name);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const Json::exception& failure) {
    std::string message = failure.what();
    // "[json.exception.parse_error.101] parse error at line 1, ..." without the library's tag.
    if (auto end = message.find("] "); message.starts_with("[json.exception") && end != std::string::npos) {
      message.erase(0, end + 2);
    }
    error_ = "not valid JSON: " + message;
    return false;
  }

 private:
  struct Level {
    Json* value;
    std::string key;  // of the member being read, in an object
  };

  bool Place(Json&& value) {
    Put(std::move(value));
    return true;
  }
  bool Open(Json&& container) {
    open_.push_back({Put(std::move(container)), {}});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  Json* Put(Json&& value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Level& parent = open_.back();
    if (parent.value->is_array()) {
      parent.value->push_back(std::move(value));
      return &parent.value->back();
    }
    return &((*parent.value)[parent.key] = std::move(value));
  }

  // The object being read, as a JSON pointer ("/children/0/components/1").
  std::string Where() const {
    if (open_.size() <= 1) return "the top object";
    std::string pointer;
    for (std::size_t i = 0; i + 1 < open_.size(); ++i) {
      const Level& level = open_[i];
      pointer += '/';
      pointer += level.value->is_array() ? std::to_string(level.value->size() - 1) : level.key;
    }
    return "the object at " + pointer;
  }

  Json& root_;
  std::string& error_;
  std::vector<Level> open_;
};

}  // namespace

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool ParseDataDocument(std::string_view text, Json& document, std::string& error) {
  document = nullptr;
  // The parser takes a NUL byte for the end of the input and would read the part before it.
  if (auto nul = text.find('\0'); nul != std::string_view::npos) {
    error = "holds a NUL byte (at byte " + std::to_string(nul) + "); a data file is text";
    return false;
  }
  Json parsed;
  StrictDocumentBuilder builder(parsed, error);
  if (!Json::sax_parse(text, &builder)) {
    if (error.empty()) error = "not valid JSON";
    return false;
  }
  document = std::move(parsed);
  return true;
}

}  // namespace engine
