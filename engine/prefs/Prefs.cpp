/*
 * Loads the stored values into a map at construction and answers reads from that map. A set
 * updates the map first, then writes the value through to storage. When the write fails, the key
 * joins a set of unsaved keys, and it leaves that set on the next successful write of the key, by
 * another set or by Save.
 */
#include "engine/prefs/Prefs.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Floats compare by their bits: 0.0 and -0.0 are different values to store, and a NaN
// written again is unchanged.
bool SameValue(const PrefValue& a, const PrefValue& b) {
  // A change of type counts as a change: int 1 set over float 1.0 is written, and GetFloat then
  // returns its fallback.
  if (a.index() != b.index()) return false;
  if (const float* fa = std::get_if<float>(&a)) {
    std::uint32_t bitsA = 0, bitsB = 0;  // memcpy, not bit_cast: the browser toolchain's library lacks it
    std::memcpy(&bitsA, fa, sizeof bitsA);
    std::memcpy(&bitsB, &std::get<float>(b), sizeof bitsB);
    return bitsA == bitsB;
  }
  return a == b;
}

// Null both for an absent key and for one holding another type, so the typed getters fall back
// rather than convert.
template <typename T>
const T* Find(const std::map<std::string, PrefValue, std::less<>>& values, std::string_view key) {
  auto it = values.find(key);
  return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

Prefs::Prefs(std::unique_ptr<PrefsStorage> storage, Log* log) : storage_(std::move(storage)), log_(log) {
  if (!storage_) {
    // A missing storage is a setup fault; the game still runs, remembering nothing.
    ReportError("prefs: no storage was given; progress of this run is kept in memory only");
    storage_ = std::make_unique<MemoryPrefsStorage>();
  }
  values_ = storage_->LoadAll();
}

int Prefs::GetInt(std::string_view key, int fallback) const {
  const int* v = Find<int>(values_, key);
  return v ? *v : fallback;
}

float Prefs::GetFloat(std::string_view key, float fallback) const {
  const float* v = Find<float>(values_, key);
  return v ? *v : fallback;
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) const {
  const std::string* v = Find<std::string>(values_, key);
  return v ? *v : std::string(fallback);
}

bool Prefs::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<PrefValue> Prefs::Value(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

void Prefs::Set(std::string_view key, PrefValue value) {
  auto it = values_.find(key);
  if (it != values_.end() && SameValue(it->second, value)) return;
  if (it == values_.end())
    it = values_.emplace(std::string(key), std::move(value)).first;
  else
    it->second = std::move(value);
  if (Commit(it->first, it->second)) {
    failingReason_.reset();
    return;
  }
  // A storage that stays full fails every write: told once, until a write succeeds again or the
  // reason changes.
  const std::string why = Reason();
  // An empty optional equals no string, so the first failure is reported even when the storage
  // gives no reason.
  if (failingReason_ == why) return;
  failingReason_ = why;
  ReportError("prefs: could not store \"" + it->first + "\"" + why +
              "; the new value is kept for this run and retried at the next save (later writes that fail the "
              "same way are not reported again)");
}

bool Prefs::Commit(const std::string& key, const PrefValue& value) {
  if (storage_->Write(key, value)) {
    if (!unsaved_.empty()) unsaved_.erase(key);
    return true;
  }
  unsaved_.insert(key);
  return false;
}

void Prefs::Save() {
  for (auto it = unsaved_.begin(); it != unsaved_.end();) {
    // Writes the map's current value, so three failed sets of one key need a single write here.
    // The lookup cannot miss: Set puts a key in the map before Commit can mark it unsaved, and
    // nothing erases from the map.
    if (storage_->Write(*it, values_.find(*it)->second))
      it = unsaved_.erase(it);
    else
      ++it;
  }
  if (!unsaved_.empty())
    ReportError("prefs: save could not store " + std::to_string(unsaved_.size()) + " value(s), first \"" +
                *unsaved_.begin() + "\"" + Reason() + "; they are kept for this run");
  // Runs even when some retries failed, so the values that were written are still flushed.
  if (!storage_->Flush()) ReportError("prefs: save could not reach stable storage" + Reason());
}

std::string Prefs::NotSaving() const {
  std::string why = storage_->NotSaving();
  if (why.empty() && !unsaved_.empty()) why = "the store refuses writes" + Reason();
  return why;
}

std::string Prefs::Reason() const {
  std::string why = storage_->LastError();
  // The leading space lets callers append the result directly: "disk full" becomes " (disk full)",
  // and no reason adds nothing.
  return why.empty() ? why : " (" + why + ")";
}

void Prefs::ReportError(const std::string& text) const {
  if (log_) log_->Error(text);
}

}  // namespace engine
