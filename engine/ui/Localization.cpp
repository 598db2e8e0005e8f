/*
 * Reads a CSV table of texts by key and language, picks the current language and hands out texts.
 * Of creates the table in the world's state and loads it on first use; Load runs the text through
 * ParseCsv and stores one optional text per language column for each key. The column index
 * `current_` ties the parts together: it selects the entry in `languages_` and in each key's
 * texts. SetLanguage changes it, stores the choice in the preferences and messages the scene
 * objects, while ChooseStartLanguage only decides which name to pass to SetLanguage.
 */
#include "engine/ui/Localization.h"

#include "engine/io/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/io/Preferences.h"
#include "engine/services/Platform.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

struct CsvRow {
  int line = 0;  // where the row begins, from 1
  std::vector<std::string> cells;
};

/// Splits RFC 4180 text into rows. A quoted field left open at the end of the text is
/// reported and its row dropped.
std::vector<CsvRow> ParseCsv(std::string_view text, std::string_view label) {
  std::vector<CsvRow> rows;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
  CsvRow row;
  std::string field;
  bool quoted = false;      // inside a quoted field
  bool wasQuoted = false;   // the current field was quoted (and is closed)
  bool fieldStarted = false;
  int line = 1;
  row.line = 1;
  int quoteLine = 0;
  auto endField = [&] {
    row.cells.push_back(std::move(field));
    field.clear();
    wasQuoted = false;
    fieldStarted = false;
  };
  auto endRow = [&] {
    const bool blank = row.cells.size() == 1 && row.cells[0].empty() && !wasQuoted;
    if (!blank) rows.push_back(std::move(row));
    row = CsvRow{};
    row.line = line;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"') {
        // A doubled quote inside a quoted field stands for one quote; the second is skipped so
        // that it does not close the field.
        if (i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
          wasQuoted = true;
        }
      } else {
        // Line feeds inside a field are counted too, so the rows after a multi-line text report
        // their true line.
        if (c == '\n') ++line;
        field += c;
      }
      continue;
    }
    // A quote opens a quoted field only as its first character; in a"b it is kept as ordinary
    // text.
    if (c == '"' && !fieldStarted) {
      quoted = true;
      fieldStarted = true;
      quoteLine = line;
    } else if (c == ',') {
      endField();
    } else if (c == '\n' || c == '\r') {
      // Takes CR LF as one line end, so that it neither counts two lines nor adds an empty row.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endField();
      // Counted before endRow, which stamps the next row with the current line.
      ++line;
      endRow();
    } else {
      // Text after a closing quote is kept, as most readers do.
      fieldStarted = true;
      field += c;
    }
  }
  if (quoted) {
    Log::Error("data: {}:{}: a quoted field is not closed; the row is left out", label, quoteLine);
    return rows;
  }
  // Stores a last row that has no line end. After a final line end all three tests are false, so
  // no extra row appears.
  if (fieldStarted || !field.empty() || !row.cells.empty()) {
    endField();
    endRow();
  }
  return rows;
}

// Works byte by byte: in the C locale the bytes of accented UTF-8 letters stay as they are, so
// "Français" becomes "français". The cast to unsigned char is needed because std::tolower is
// undefined for negative values.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

/// Languages a system may name: code, name in English, own name.
struct KnownLanguage {
  const char* code;
  const char* english;
  const char* native;
};
// Names are in lower case because they are compared with the results of Lower.
constexpr KnownLanguage kKnownLanguages[] = {
    {"en", "english", "english"},     {"it", "italian", "italiano"}, {"fr", "french", "français"},
    {"de", "german", "deutsch"},      {"es", "spanish", "español"},  {"pt", "portuguese", "português"},
    {"nl", "dutch", "nederlands"},
};

}  // namespace

// --- formatting -----------------------------------------------------------------------------------

std::string FormatText(std::string_view format, const std::vector<std::string>& parameters) {
  std::string out;
  out.reserve(format.size());
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    // Doubled braces are taken before placeholders, so "{{0}}" gives "{0}" and not the first
    // parameter in braces.
    if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
      out += '}';
      i += 2;
      continue;
    }
    if (c == '{') {
      std::size_t j = i + 1;
      std::size_t index = 0;
      bool digits = false;
      bool tooLong = false;
      while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
        // The first digit is at distance 1 from the brace, so the tenth sets `tooLong`. At most
        // nine digits are added up, which keeps `index` from overflowing.
        if (j - i > 9) tooLong = true;  // no one has a billion parameters
        if (!tooLong) index = index * 10 + static_cast<std::size_t>(format[j] - '0');
        digits = true;
        ++j;
      }
      if (digits && !tooLong && j < format.size() && format[j] == '}' && index < parameters.size()) {
        // The parameter goes straight to the output and is not scanned again, so braces inside it
        // stay as they are.
        out += parameters[index];
        i = j + 1;
        continue;
      }
    }
    // A brace that starts no valid placeholder is copied alone and scanning resumes right after
    // it: with two parameters, "{5}" comes out unchanged.
    out += c;
    ++i;
  }
  return out;
}

// --- the table ------------------------------------------------------------------------------------

Localization& Localization::Of(World& world) {
  Localization& table = world.State<Localization>();
  if (table.world_ == nullptr) table.Install(world);
  return table;
}

void Localization::Install(World& world) {
  // Set before the file is read: Of takes a non-null `world_` as installed, so a missing file is
  // reported once and not at every call, and Load needs the world to find the kept language.
  world_ = &world;
  const std::filesystem::path file = world.DataFolder() / FileName;
  if (world.DataFolder().empty()) return;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error("data: {}: cannot read the localisation table; texts show their keys", FileName);
    return;
  }
  std::ostringstream text;
  text << in.rdbuf();
  Load(text.str(), FileName);
}

bool Localization::Load(std::string_view csv, std::string_view label) {
  // The old table goes before the new text is checked, so a failed load leaves no languages and no
  // texts. Clearing `reported_` lets missing keys be reported again for the new table.
  languages_.clear();
  texts_.clear();
  reported_.clear();
  current_ = 0;
  std::vector<CsvRow> rows = ParseCsv(csv, label);
  if (rows.empty() || rows.front().cells.empty() || rows.front().cells.front() != "KEY") {
    Log::Error("data: {}:1: the first row must be the header \"KEY,<language>,...\"", label);
    return false;
  }
  const CsvRow& header = rows.front();
  for (std::size_t c = 1; c < header.cells.size(); ++c) {
    if (header.cells[c].empty()) {
      Log::Error("data: {}:{}: column {} of the header has no language name; it is left out", label, header.line, c + 1);
    }
    // A nameless column still takes its place, so that language c stays matched with cell c + 1 in
    // every row.
    languages_.push_back(header.cells[c]);
  }
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const CsvRow& row = rows[r];
    const std::string& key = row.cells.front();
    if (key.empty()) {
      Log::Error("data: {}:{}: a row without a key is left out", label, row.line);
      continue;
    }
    if (texts_.count(key) > 0) {
      Log::Error("data: {}:{}: key '{}' appears again; the first row is kept", label, row.line, key);
      continue;
    }
    if (row.cells.size() != header.cells.size()) {
      Log::Error("data: {}:{}: key '{}' has {} texts for {} languages", label, row.line, key, row.cells.size() - 1,
                 languages_.size());
    }
    // Sized by the header: missing cells stay absent and surplus cells are ignored. A cell that is
    // there but empty is stored as an empty text, which Find returns as a text and not as missing.
    std::vector<std::optional<std::string>> texts(languages_.size());
    for (std::size_t c = 0; c < languages_.size(); ++c) {
      if (c + 1 < row.cells.size() && !languages_[c].empty()) texts[c] = row.cells[c + 1];
    }
    texts_.emplace(key, std::move(texts));
  }
  // The language kept in the preferences, when the table has it.
  if (world_ != nullptr) {
    const std::string kept = world_->GetPreferences().GetString(LanguageKey);
    // With the header "KEY,English,Italiano" and "Italiano" kept, this sets `current_` to 1.
    // Without a match it stays 0, the first language.
    for (std::size_t c = 0; c < languages_.size(); ++c) {
      if (!kept.empty() && languages_[c] == kept) current_ = static_cast<int>(c);
    }
  }
  return true;
}

const std::string& Localization::CurrentLanguage() const {
  // The result is a reference, so the empty answer needs an object that outlives the call.
  static const std::string none;
  return current_ >= 0 && current_ < static_cast<int>(languages_.size()) ? languages_[static_cast<std::size_t>(current_)] : none;
}

bool Localization::SetLanguage(std::string_view language) {
  auto it = std::find(languages_.begin(), languages_.end(), language);
  if (language.empty() || it == languages_.end()) {
    Log::Warning("localisation: there is no language '{}'", language);
    return false;
  }
  const int index = static_cast<int>(it - languages_.begin());
  const bool changed = index != current_;
  current_ = index;
  if (world_ == nullptr) return true;
  Preferences& preferences = world_->GetPreferences();
  // Checked even when the index did not change: at a first start that settles on the first column,
  // the choice must still be saved so that ChooseStartLanguage finds it next time.
  if (preferences.GetString(LanguageKey) != *it) {
    preferences.SetString(LanguageKey, *it);
    preferences.Save();
  }
  if (!changed) return true;
  // To a snapshot of the active objects: receivers may create or destroy objects.
  std::vector<Ref<SceneObject>> objects;
  world_->ForEachRoot([&](SceneObject& root) {
    root.ForEachInTree([&](const SceneObject& o) { objects.emplace_back(const_cast<SceneObject*>(&o)); }, false);
  });
  for (const auto& ref : objects) {
    // Each object is checked again at its turn, since an earlier receiver may have destroyed or
    // deactivated it.
    if (SceneObject* o = ref.Get(); o != nullptr && o->ActiveInHierarchy()) o->SendMessage(ChangeMessage);
  }
  return true;
}

void Localization::ChooseStartLanguage(std::string_view systemLanguage) {
  if (world_ != nullptr) {
    const std::string kept = world_->GetPreferences().GetString(LanguageKey);
    if (!kept.empty() && std::find(languages_.begin(), languages_.end(), kept) != languages_.end()) return;
  }
  if (languages_.empty()) return;
  // "it_IT.UTF-8" and "it-IT" name the language by their first part.
  std::string wanted = Lower(systemLanguage.substr(0, systemLanguage.find_first_of("_-.@")));
  // "it" matches the code of the Italian entry, whose own name then matches a column called
  // "Italiano". When the table lacks the language, the search falls through to the loops below.
  for (const KnownLanguage& known : kKnownLanguages) {
    if (wanted == known.code || wanted == known.english || wanted == known.native) {
      for (const std::string& language : languages_) {
        const std::string name = Lower(language);
        if (name == known.native || name == known.english) {
          SetLanguage(language);
          return;
        }
      }
    }
  }
  // Catches languages outside the known list, where the system gives the same name as the column.
  for (const std::string& language : languages_) {
    if (Lower(language) == wanted) {
      SetLanguage(language);
      return;
    }
  }
  SetLanguage(languages_.front());
}

void Localization::ChooseStartLanguage(const SystemLanguage& systemLanguage) {
  ChooseStartLanguage(systemLanguage.code.empty() ? systemLanguage.name : systemLanguage.code);
}

// The pointer refers into the table and is good only until the next Load. Null covers both an
// unknown key and a cell missing in the current language.
const std::string* Localization::Find(std::string_view key) const {
  auto it = texts_.find(std::string(key));
  if (it == texts_.end() || current_ < 0 || current_ >= static_cast<int>(it->second.size())) return nullptr;
  const auto& text = it->second[static_cast<std::size_t>(current_)];
  return text ? &*text : nullptr;
}

bool Localization::Has(std::string_view key) const { return Find(key) != nullptr; }

std::string Localization::Get(std::string_view key) {
  if (const std::string* text = Find(key)) return *text;
  // insert tells whether the key is new to the set, so the warning appears once per key, even if
  // the key is missing in several languages.
  if (reported_.insert(std::string(key)).second) {
    Log::Warning("localisation: no text for key '{}' in '{}'", key, CurrentLanguage());
  }
  return std::string(key);
}

std::string Localization::Format(std::string_view key, const std::vector<std::string>& parameters) {
  return FormatText(Get(key), parameters);
}

}  // namespace engine
