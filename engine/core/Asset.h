#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// Something content refers to by name (a material, texture, sprite, sound, font). Assets
// belong to the run: scene loads never free them, so what a scene sets on a shared
// material is still there in the next scene.
class Asset {
public:
  virtual ~Asset() = default;
  virtual std::string_view AssetType() const = 0;
  std::string name;
};

// The run's assets by type and name.
class Assets {
public:
  // The asset of that type and name, made on first use. An asset is never replaced, so
  // every pointer to one stays good for the whole run.
  template <class T>
  T& Add(const std::string& name) {
    auto& slot = byKey_[Key(T::kAssetType, name)];
    if (!slot) {
      auto asset = std::make_unique<T>();
      asset->name = name;
      slot = std::move(asset);
    }
    return static_cast<T&>(*slot);
  }
  template <class T>
  T* Find(std::string_view name) const {
    return dynamic_cast<T*>(Find(T::kAssetType, name));
  }
  Asset* Find(std::string_view type, std::string_view name) const {
    auto it = byKey_.find(Key(type, name));
    return it == byKey_.end() ? nullptr : it->second.get();
  }
  // The asset of that type that comes first by name, or null when there is none.
  template <class T>
  T* First() const {
    const std::string prefix = Key(T::kAssetType, "");
    auto it = byKey_.lower_bound(prefix);
    return it != byKey_.end() && it->first.starts_with(prefix) ? dynamic_cast<T*>(it->second.get()) : nullptr;
  }
  std::size_t Count() const { return byKey_.size(); }

private:
  static std::string Key(std::string_view type, std::string_view name) {
    std::string key(type);
    key += ':';
    key += name;
    return key;
  }
  std::map<std::string, std::unique_ptr<Asset>, std::less<>> byKey_;
};

}  // namespace engine
