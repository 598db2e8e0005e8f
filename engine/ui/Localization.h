#pragma once
/// The localisation table of a world: every text shown to the player, by key, in each language
/// of data/localisation.csv, and the language in use.
///
/// The file is UTF-8 CSV (RFC 4180: a field holding a comma, a double quote or a line feed is
/// quoted, its quotes doubled). The header names the columns: "KEY" and then one language per
/// column, by its own name ("KEY,English,Italiano"); every other row is a key and its texts.
/// Broken rows are reported with the file and line and left out (or, when only cells are
/// missing, left without those texts); the rest of the table is used.
///
/// The language is chosen once, at the first start, from the system language the application
/// passes in (ChooseStartLanguage), and kept in the preferences under "Language"; a language
/// set later is kept there too. Changing it broadcasts "OnLocalize" to every active object, so
/// that shown texts localise themselves again. A key without a text in the current language
/// gives the key itself, and is reported once.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class World;
struct SystemLanguage;

/// Composite formatting: each "{n}" (n a parameter's index, from 0) is replaced by that
/// parameter, "{{" and "}}" stand for single braces, and everything else stays as written:
/// an index without a parameter, a stray brace, "{x}". Never fails.
std::string FormatText(std::string_view format, const std::vector<std::string>& parameters);

class Localization {
 public:
  /// The table of a world, read from its data folder on first use.
  static Localization& Of(World& world);

  /// The table's file in the data folder.
  static constexpr const char* FileName = "localisation.csv";
  /// The preferences key of the chosen language.
  static constexpr const char* LanguageKey = "Language";
  /// The message broadcast when the language changes.
  static constexpr const char* ChangeMessage = "OnLocalize";

  /// Replaces the table with CSV text; `label` names it in error messages. False (and an
  /// empty table) when the text has no header starting with "KEY".
  bool Load(std::string_view csv, std::string_view label);

  /// The languages of the table, in column order.
  const std::vector<std::string>& Languages() const { return languages_; }
  /// The language in use (the first of the table until one is chosen); empty without a table.
  const std::string& CurrentLanguage() const;
  /// Makes a language of the table the current one, keeps it in the preferences and, when it
  /// changed, broadcasts "OnLocalize". False for a language the table does not have.
  bool SetLanguage(std::string_view language);
  /// At the first start (no language in the preferences yet, or one the table no longer
  /// has): the language matching the system language, else the table's first; keeps it.
  /// `systemLanguage` is a locale as in LANG ("it_IT.UTF-8"), a language code ("it") or a
  /// language's name ("Italian", "Italiano").
  void ChooseStartLanguage(std::string_view systemLanguage);
  /// The same with the platform's language (Platform::Language(), engine/services).
  void ChooseStartLanguage(const SystemLanguage& systemLanguage);

  /// True when the key has a text in the current language.
  bool Has(std::string_view key) const;
  /// The key's text in the current language; the key itself when there is none (reported
  /// once per key).
  std::string Get(std::string_view key);
  /// The key's text filled with parameters (FormatText).
  std::string Format(std::string_view key, const std::vector<std::string>& parameters);

 private:
  void Install(World& world);
  const std::string* Find(std::string_view key) const;

  World* world_ = nullptr;
  std::vector<std::string> languages_;
  int current_ = 0;
  // Key to one text per language; an absent text is a missing cell.
  std::unordered_map<std::string, std::vector<std::optional<std::string>>> texts_;
  std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
