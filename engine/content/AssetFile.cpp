// The asset file: textures, sprites, sounds, materials, fonts and animators by name. Assets
// belong to the run, so a name is defined once; a second definition is an error, never a
// replacement (scenes hold pointers to the first).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>

#include "engine/anim/AnimatorDefinition.h"
#include "engine/anim/AnimatorJson.h"
#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundFile.h"
#include "engine/content/Library.h"
#include "engine/content/MeshFile.h"
#include "engine/core/Runtime.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/TrueType.h"

namespace engine::content {

namespace {

using detail::Document;
using detail::Found;
using detail::Json;
using detail::Quoted;

// Bounds what a short entry can make the loader allocate: 4096 x 4096 pixels of four bytes are 64
// MiB.
constexpr int kMaxGeneratedSide = 4096;

// Sections in the order they are created: sprites and materials refer to textures.
const std::vector<std::string> kSections = {"textures",  "sprites", "sounds",   "meshes",
                                            "materials", "fonts",   "animators"};

// The location of an entry, as used in error messages. The name comes from the file and is
// escaped; `key` is appended as it is, so it suits only fixed keys that need no escaping.
std::string Ptr(std::string_view section, std::string_view name, std::string_view key = {}) {
  std::string p = "/" + std::string(section) + "/" + detail::EscapePointerKey(name);
  if (!key.empty()) p += "/" + std::string(key);
  return p;
}

// Loads one asset file with its includes in two passes, which must run in this order: Collect
// reads the documents into `docs_`, then CreateAll defines their assets. Nothing is defined while
// files are still being read, so an entry may refer to a texture in any of them. Problems are
// added to `errors` and the work goes on with the next entry, so one load reports as much as it
// can.
class AssetFileLoader {
public:
  AssetFileLoader(Runtime& runtime, detail::Library& library) : assets_(runtime.GetAssets()), library_(library) {}

  // The problems of all the files of this load together; each names its own file, by which
  // LoadAssetFile later sorts them.
  std::vector<LoadError> errors;

  // Reads a file and, before it, the files it includes (so they may be referred to).
  void Collect(const std::string& file, const std::string& key) {
    // Marked before the includes are followed. If A includes B and B includes A, the second A is
    // found here and skipped; marked later, the two would call each other without end.
    seen_.insert(key);
    auto doc = std::make_unique<Document>(detail::ReadDocument(file));
    // Copied before the test below, so a file that could not be parsed still reports why. Such a
    // file never enters `docs_`.
    errors.insert(errors.end(), doc->errors.begin(), doc->errors.end());
    if (!doc->parsed) return;
    const Json& root = doc->root;
    if (!root.is_object()) {
      Error(*doc, std::string(detail::kTopLevel), "an asset file must be an object, found " + Found(root));
      return;
    }
    for (auto it = root.begin(); it != root.end(); ++it) {
      if (it.key() == "include" || std::find(kSections.begin(), kSections.end(), it.key()) != kSections.end()) {
        // A section of the wrong type is reported here, once; CreateAll then passes over it in
        // silence.
        if (it.key() != "include" && !it.value().is_object())
          Error(*doc, "/" + detail::EscapePointerKey(it.key()),
                "expected an object of assets by name, found " + Found(it.value()));
        continue;
      }
      // An unknown section is an error but doesn't stop the file: its known sections are still
      // created.
      std::vector<std::string> known = kSections;
      known.push_back("include");
      Error(*doc, "/" + detail::EscapePointerKey(it.key()),
            "unknown section " + Quoted(it.key()) + detail::Suggest(it.key(), known) + "; expected one of " +
                detail::JoinNames(known));
    }
    if (root.contains("include")) {
      const Json& includes = root["include"];
      if (!includes.is_array()) {
        Error(*doc, "/include", "expected an array of asset file paths, found " + Found(includes));
      } else {
        for (std::size_t i = 0; i < includes.size(); ++i) {
          if (!includes[i].is_string()) {
            Error(*doc, "/include/" + std::to_string(i), "expected a file path, found " + Found(includes[i]));
            continue;
          }
          const std::string path = Resolve(file, includes[i].get<std::string>());
          // `seen_` and `assetFiles` both hold keys in this form, so a path must go through
          // CanonicalPath before it is looked up. The first covers this load, the second earlier
          // ones.
          const std::string k = detail::CanonicalPath(path);
          if (seen_.count(k) || library_.assetFiles.count(k)) continue;  // already read: its assets exist
          // Tested here so that a missing file is reported at the include that names it.
          if (!detail::IsFile(path)) {
            Error(*doc, "/include/" + std::to_string(i), "no asset file " + Quoted(path));
            continue;
          }
          Collect(path, k);
          // Noted even if the included file had errors, so that LoadAssetFile records those under
          // its key.
          included_.push_back(k);
        }
      }
    }
    // Stored after the includes have been read, so included files stand before the file that
    // includes them. Within a section they are created first: when both define the same name, the
    // included one stands and the other is reported.
    docs_.push_back(std::move(doc));
  }

  void CreateAll() {
    // Sections outside, documents inside: the textures of every file exist before the first sprite
    // or material of any file looks one up. With the loops swapped, a reference to a file later in
    // `docs_` would fail.
    for (const std::string& section : kSections)
      for (const auto& doc : docs_) {
        if (!doc->root.contains(section) || !doc->root[section].is_object()) continue;
        for (auto it = doc->root[section].begin(); it != doc->root[section].end(); ++it)
          Create(*doc, section, it.key(), it.value());
      }
  }

  const std::vector<std::string>& Included() const { return included_; }

private:
  void Error(const Document& doc, std::string location, std::string reason) {
    errors.push_back({doc.file, std::move(location), std::move(reason)});
  }

  // A relative path starts from the folder of the file that names it, not from the working
  // directory: "../b.png" in "data/ui/a.json" gives "data/b.png". The ".." is removed by text
  // alone, without looking at the disk.
  static std::string Resolve(const std::string& fromFile, const std::string& path) {
    std::filesystem::path p(path);
    if (p.is_absolute()) return path;
    return (std::filesystem::path(fromFile).parent_path() / p).lexically_normal().string();
  }

  // Reports every unknown key, not just the first, and returns false if there was one; the callers
  // then skip the entry. `entry` must be an object, which Create has tested.
  bool Keys(const Document& doc, const std::string& where, const Json& entry, const std::vector<std::string>& allowed) {
    bool ok = true;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
      Error(doc, where + "/" + detail::EscapePointerKey(it.key()),
            "unknown key " + Quoted(it.key()) + detail::Suggest(it.key(), allowed) + "; expected one of " +
                detail::JoinNames(allowed));
      ok = false;
    }
    return ok;
  }

  // False (reported) when the name is taken for this type.
  bool Free(const Document& doc, const std::string& where, std::string_view type, const std::string& name) {
    // Names are unique per type only, so a texture and a sprite may share one.
    if (!assets_.Find(type, name)) return true;
    // NoteOrigin writes these keys as type, colon, name. A taken name without an origin did not
    // come from an asset file, which is why the message then names the game.
    auto origin = library_.assetOrigins.find(std::string(type) + ":" + name);
    Error(doc, where,
          "a " + std::string(type) + " named " + Quoted(name) + " is already defined" +
              (origin != library_.assetOrigins.end() ? " in " + origin->second : std::string(" by the game")));
    return false;
  }

  // Has to follow each Add, or a later clash over the name would be blamed on the game instead of
  // this file.
  void NoteOrigin(const Document& doc, std::string_view type, const std::string& name) {
    library_.assetOrigins[std::string(type) + ":" + name] = doc.file;
  }

  // Sends one entry to the method for its section. `section` comes from kSections, so a section
  // added there also needs a branch here; otherwise its entries would be dropped without an error.
  void Create(const Document& doc, const std::string& section, const std::string& name, const Json& entry) {
    const std::string where = Ptr(section, name);
    if (name.empty()) {
      Error(doc, where, "an asset needs a name");
      return;
    }
    // Passed on before the object test below, so an entry of any shape reaches ParseAnimator,
    // which gives its own reasons.
    if (section == "animators") {
      Animator(doc, where, name, entry);
      return;
    }
    if (!entry.is_object()) {
      Error(doc, where, "expected an object, found " + Found(entry));
      return;
    }
    if (section == "textures")
      TextureEntry(doc, where, name, entry);
    else if (section == "sprites")
      SpriteEntry(doc, where, name, entry);
    else if (section == "sounds")
      Sound(doc, where, name, entry);
    else if (section == "meshes")
      MeshEntry(doc, where, name, entry);
    else if (section == "materials")
      MaterialEntry(doc, where, name, entry);
    else if (section == "fonts")
      FontEntry(doc, where, name, entry);
  }

  // A picture from a file or a solid colour; false (reported) when it cannot be made.
  bool Picture(const Document& doc, const std::string& where, const Json& entry, Texture& out) {
    const bool hasFile = entry.contains("file"), hasColor = entry.contains("color");
    // Equal flags mean both keys or neither, and both cases are refused.
    if (hasFile == hasColor) {
      Error(doc, where, "give either \"file\" (a PNG or JPEG) or \"color\" (a solid colour)");
      return false;
    }
    if (hasFile) {
      if (entry.contains("size")) {
        Error(doc, where + "/size", "\"size\" is for a solid colour; a file has its own size");
        return false;
      }
      const Json& file = entry["file"];
      if (!file.is_string()) {
        Error(doc, where + "/file", "expected a file path, found " + Found(file));
        return false;
      }
      const std::string path = Resolve(doc.file, file.get<std::string>());
      std::vector<std::uint8_t> bytes;
      std::string why;
      if (!detail::ReadFileBytes(path, bytes, why)) {
        Error(doc, where + "/file", "cannot read " + Quoted(path) + ": " + why);
        return false;
      }
      // Without decodeMedia only the size is wanted, and the bytes are handed over by move, so
      // `bytes` must not be used after this line. On failure `out` may be partly filled; callers
      // pass a local Texture, never one already among the assets.
      why = library_.decodeMedia ? DecodeImage(bytes, out) : ReadImageSize(std::move(bytes), out);
      if (!why.empty()) {
        Error(doc, where + "/file", "cannot use " + Quoted(path) + ": " + why);
        return false;
      }
      out.source = path;
      return true;
    }
    Color c;
    std::string why;
    if (!detail::ColorFromJson(entry["color"], c, why)) {
      Error(doc, where + "/color", why);
      return false;
    }
    // A colour without a "size" makes a single pixel.
    int w = 1, h = 1;
    if (entry.contains("size")) {
      const Json& size = entry["size"];
      int wh[2] = {0, 0};
      bool ok = size.is_array() && size.size() == 2;
      // `ok` is tested before each element, so nothing is indexed unless the value is an array of
      // two.
      for (std::size_t i = 0; ok && i < 2; ++i) ok = detail::IntFromJson(size[i], wh[i], why);
      if (!ok || wh[0] < 1 || wh[1] < 1 || wh[0] > kMaxGeneratedSide || wh[1] > kMaxGeneratedSide) {
        Error(doc, where + "/size",
              "expected [width, height] in pixels, each 1.." + std::to_string(kMaxGeneratedSide) + ", found " +
                  Found(size));
        return false;
      }
      w = wh[0];
      h = wh[1];
    }
    const std::uint8_t px[4] = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // Repeats the four channel bytes over the whole picture: two pixels become r, g, b, a, r, g,
    // b, a.
    for (std::size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = px[i % 4];
    return true;
  }

  // Expects a channel from 0 to 1, which becomes 0 to 255 rounded to nearest: 0.5 gives 128.
  static std::uint8_t Byte(float channel) { return static_cast<std::uint8_t>(std::lround(channel * 255.0f)); }

  // Moves over the fields that a picture fills and leaves the rest of `to` as Add made it. A new
  // field set by Picture must be added here too, or it is lost on the way to the asset.
  static void MoveInto(Texture& to, Texture& from) {
    to.width = from.width;
    to.height = from.height;
    to.pixels = std::move(from.pixels);
    to.source = std::move(from.source);
    to.undecoded = std::move(from.undecoded);
  }

  void TextureEntry(const Document& doc, const std::string& where, const std::string& name, const Json& entry) {
    if (!Keys(doc, where, entry, {"file", "color", "size", "renderTarget"})) return;
    // Handled before Picture, which would refuse the entry for having neither a file nor a colour.
    if (entry.contains("renderTarget")) {
      RenderTargetEntry(doc, where, name, entry);
      return;
    }
    Texture picture;
    // The name is tested first, so no file is read for one that is taken. Add comes only after
    // both succeed, so a refused entry defines nothing.
    if (!Free(doc, where, Texture::kAssetType, name) || !Picture(doc, where, entry, picture)) return;
    MoveInto(assets_.Add<Texture>(name), picture);
    NoteOrigin(doc, Texture::kAssetType, name);
  }

  // A picture a camera draws into: "renderTarget": [width, height], nothing else.
  void RenderTargetEntry(const Document& doc, const std::string& where, const std::string& name, const Json& entry) {
    // The caller has found "renderTarget", so a size of one means that it is the only key.
    if (entry.size() != 1) {
      Error(doc, where, "a render target has only \"renderTarget\": [width, height]; a camera draws its pixels");
      return;
    }
    const Json& size = entry["renderTarget"];
    int wh[2] = {0, 0};
    std::string why;
    bool ok = size.is_array() && size.size() == 2;
    for (std::size_t i = 0; ok && i < 2; ++i) ok = detail::IntFromJson(size[i], wh[i], why);
    if (!ok || wh[0] < 8 || wh[1] < 8 || wh[0] > 2048 || wh[1] > 2048) {
      Error(doc, where + "/renderTarget", "expected [width, height] in pixels, each 8..2048, found " + Found(size));
      return;
    }
    if (!Free(doc, where, Texture::kAssetType, name)) return;
    Texture& t = assets_.Add<Texture>(name);
    // The size is set at once because sprites created later check their rectangles against it; no
    // pixels are filled in here.
    t.width = wh[0];
    t.height = wh[1];
    t.renderTarget = true;
    NoteOrigin(doc, Texture::kAssetType, name);
  }

  void SpriteEntry(const Document& doc, const std::string& where, const std::string& name, const Json& entry) {
    if (!Keys(doc, where, entry, {"texture", "file", "color", "size", "rect"})) return;
    if (!Free(doc, where, Sprite::kAssetType, name)) return;
    // Null means that the sprite brings its own picture, held in `own`. That picture becomes an
    // asset only after the rectangle has passed, so a bad "rect" doesn't leave a texture without
    // its sprite.
    Texture* texture = nullptr;
    Texture own;
    if (entry.contains("texture")) {
      if (entry.contains("file") || entry.contains("color") || entry.contains("size")) {
        Error(doc, where, "give either \"texture\" (a texture's name), \"file\" or \"color\"");
        return;
      }
      const Json& t = entry["texture"];
      if (!t.is_string()) {
        Error(doc, where + "/texture", "expected a texture's name, found " + Found(t));
        return;
      }
      // Finds textures from any file of this load, from earlier loads, or defined by the game.
      texture = assets_.Find<Texture>(t.get<std::string>());
      if (!texture) {
        Error(doc, where + "/texture", "no Texture named " + Quoted(t.get<std::string>()));
        return;
      }
    } else {
      // A sprite made from its own picture also defines a texture of the same name.
      if (!Free(doc, where, Texture::kAssetType, name) || !Picture(doc, where, entry, own)) return;
    }
    const int width = texture ? texture->width : own.width, height = texture ? texture->height : own.height;
    // Without a "rect" the four zeros are stored in the sprite as they are.
    float rect[4] = {0, 0, 0, 0};
    if (entry.contains("rect")) {
      const Json& r = entry["rect"];
      std::string why;
      bool ok = r.is_array() && r.size() == 4;
      // A negative number fails the same way as a wrong type, so only the far edges are left to
      // check below.
      for (std::size_t i = 0; ok && i < 4; ++i) ok = detail::NumberFromJson(r[i], rect[i], why) && rect[i] >= 0;
      if (!ok) {
        Error(doc, where + "/rect", "expected [x, y, width, height] in pixels, found " + Found(r));
        return;
      }
      // Touching the edge is allowed. On a texture 64 wide, x 32 with width 32 ends at 64 and
      // passes; x 48 with width 32 ends at 80 and is refused.
      if (rect[0] + rect[2] > static_cast<float>(width) || rect[1] + rect[3] > static_cast<float>(height)) {
        Error(doc, where + "/rect",
              "the rectangle reaches outside the texture of " + std::to_string(width) + "x" + std::to_string(height));
        return;
      }
    }
    if (!texture) {
      // The sprite keeps this pointer, so the texture must stay at its address as long as the
      // sprite is used.
      texture = &assets_.Add<Texture>(name);
      MoveInto(*texture, own);
      NoteOrigin(doc, Texture::kAssetType, name);
    }
    Sprite& sprite = assets_.Add<Sprite>(name);
    sprite.texture = texture;
    sprite.x = rect[0];
    sprite.y = rect[1];
    sprite.w = rect[2];
    sprite.h = rect[3];
    NoteOrigin(doc, Sprite::kAssetType, name);
  }

  // The file an entry names, read whole; false (reported, `needs` saying what the file should be)
  // when the entry names none or it cannot be read.
  bool EntryFile(const Document& doc, const std::string& where, const Json& entry, const std::string& needs,
                 std::string& path, std::vector<std::uint8_t>& bytes) {
    // When the key is absent the error points at the entry itself, since there is no "file" to
    // point at.
    if (!entry.contains("file") || !entry["file"].is_string()) {
      Error(doc, entry.contains("file") ? where + "/file" : where,
            needs + (entry.contains("file") ? ", found " + Found(entry["file"]) : std::string()));
      return false;
    }
    path = Resolve(doc.file, entry["file"].get<std::string>());
    std::string why;
    if (!detail::ReadFileBytes(path, bytes, why)) {
      Error(doc, where + "/file", "cannot read " + Quoted(path) + ": " + why);
      return false;
    }
    return true;
  }

  void MeshEntry(const Document& doc, const std::string& where, const std::string& name, const Json& entry) {
    if (!Keys(doc, where, entry, {"file"})) return;
    if (!Free(doc, where, Mesh::kAssetType, name)) return;
    std::string path;
    std::vector<std::uint8_t> bytes;
    if (!EntryFile(doc, where, entry, "a mesh needs \"file\", the path of a binary glTF file (.glb)", path, bytes))
      return;
    // Filled aside and moved into the asset at the end, so a refused file leaves the name
    // undefined and free.
    Mesh mesh;
    // Only one of the two runs. The second takes the bytes over, so `bytes` is not to be read
    // afterwards.
    const std::string why = library_.decodeMedia ? LoadMesh(bytes, mesh) : ReadMeshHeader(std::move(bytes), mesh);
    if (!why.empty()) {
      Error(doc, where + "/file", "cannot use " + Quoted(path) + ": " + why);
      return;
    }
    Mesh& out = assets_.Add<Mesh>(name);
    // Moved field by field into what Add returned; a field added to Mesh and filled by either
    // reader must be listed here as well.
    out.parts = std::move(mesh.parts);
    out.slots = std::move(mesh.slots);
    out.boundsMin = mesh.boundsMin;
    out.boundsMax = mesh.boundsMax;
    out.undecoded = std::move(mesh.undecoded);
    out.source = path;
    NoteOrigin(doc, Mesh::kAssetType, name);
  }

  void Sound(const Document& doc, const std::string& where, const std::string& name, const Json& entry) {
    if (!Keys(doc, where, entry, {"file"})) return;
    if (!Free(doc, where, SoundClip::kAssetType, name)) return;
    std::string path;
    std::vector<std::uint8_t> bytes;
    if (!EntryFile(doc, where, entry, "a sound needs \"file\", the path of a WAV or Ogg Vorbis file", path, bytes))
      return;
    std::string why;
    SoundClip clip;
    // As for meshes, the full loader only borrows the bytes, while the length reader is given them
    // for good.
    why = library_.decodeMedia ? LoadSound(bytes, clip) : ReadSoundLength(std::move(bytes), clip);
    if (!why.empty()) {
      Error(doc, where + "/file", "cannot use " + Quoted(path) + ": " + why);
      return;
    }
    // Reached only with a usable clip. The length and rate are set in both modes, whether or not
    // the samples were decoded.
    SoundClip& out = assets_.Add<SoundClip>(name);
    out.length = clip.length;
    out.sampleRate = clip.sampleRate;
    out.samples = std::move(clip.samples);
    out.undecoded = std::move(clip.undecoded);
    out.source = path;
    NoteOrigin(doc, SoundClip::kAssetType, name);
  }

  void MaterialEntry(const Document& doc, const std::string& where, const std::string& name, const Json& entry) {
    if (!Keys(doc, where, entry, {"shader", "mainTexture", "colors", "floats", "transparent"})) return;
    if (!Free(doc, where, Material::kAssetType, name)) return;
    // Unlike the other entries, a material is checked to its end: each fault clears `ok` and the
    // next property is still read, so one load shows them all. The asset is made only if none was
    // found.
    bool ok = true;
    // Used when the entry names no shader. Any string is accepted here; whether such a shader
    // exists is not tested.
    std::string shader = "standard";
    if (entry.contains("shader")) {
      if (entry["shader"].is_string())
        shader = entry["shader"].get<std::string>();
      else
        ok = Fail(doc, where + "/shader", "expected a shader name, found " + Found(entry["shader"]));
    }
    bool transparent = false;
    if (entry.contains("transparent")) {
      if (entry["transparent"].is_boolean())
        transparent = entry["transparent"].get<bool>();
      else
        ok = Fail(doc, where + "/transparent", "expected true or false, found " + Found(entry["transparent"]));
    }
    Texture* mainTexture = nullptr;
    // An explicit null means the same as leaving the key out: no main texture.
    if (entry.contains("mainTexture") && !entry["mainTexture"].is_null()) {
      const Json& t = entry["mainTexture"];
      if (!t.is_string())
        ok = Fail(doc, where + "/mainTexture", "expected a texture's name or null, found " + Found(t));
      else if (!(mainTexture = assets_.Find<Texture>(t.get<std::string>())))
        ok = Fail(doc, where + "/mainTexture", "no Texture named " + Quoted(t.get<std::string>()));
    }
    // Properties wait in these lists because the Material doesn't exist until everything has been
    // checked.
    std::vector<std::pair<std::string, Color>> colors;
    std::vector<std::pair<std::string, float>> floats;
    for (const char* group : {"colors", "floats"}) {
      if (!entry.contains(group)) continue;
      const Json& g = entry[group];
      if (!g.is_object()) {
        ok = Fail(doc, where + "/" + group, "expected an object of properties by name, found " + Found(g));
        continue;
      }
      for (auto it = g.begin(); it != g.end(); ++it) {
        std::string why;
        const std::string at = where + "/" + group + "/" + detail::EscapePointerKey(it.key());
        // Compared as a string_view because == on two character pointers would compare addresses,
        // not text.
        if (std::string_view(group) == "colors") {
          Color c;
          if (detail::ColorFromJson(it.value(), c, why))
            colors.emplace_back(it.key(), c);
          else
            ok = Fail(doc, at, why);
        } else {
          float f = 0;
          if (detail::NumberFromJson(it.value(), f, why))
            floats.emplace_back(it.key(), f);
          else
            ok = Fail(doc, at, why);
        }
      }
    }
    if (!ok) return;
    Material& m = assets_.Add<Material>(name);
    m.shader = shader;
    m.mainTexture = mainTexture;
    m.transparent = transparent;
    for (const auto& [property, c] : colors) m.SetColor(property, c);
    for (const auto& [property, f] : floats) m.SetFloat(property, f);
    NoteOrigin(doc, Material::kAssetType, name);
  }

  void FontEntry(const Document& doc, const std::string& where, const std::string& name, const Json& entry) {
    if (!Keys(doc, where, entry, {"file"})) return;
    if (!Free(doc, where, Font::kAssetType, name)) return;
    // The same test and locations as in EntryFile: a missing key is reported at the entry, a wrong
    // value at "/file".
    if (!entry.contains("file") || !entry["file"].is_string()) {
      Error(doc, entry.contains("file") ? where + "/file" : where,
            "a font needs \"file\", the path of a TrueType file");
      return;
    }
    const std::string path = Resolve(doc.file, entry["file"].get<std::string>());
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!detail::ReadFileBytes(path, bytes, why)) {
      Error(doc, where + "/file", "cannot read " + Quoted(path) + ": " + why);
      return;
    }
    // Every table the glyphs are drawn from, checked here so that a damaged font is an error of
    // the content (and of --check-content) rather than a crash of the window. The font stays
    // defined: the renderer draws its labels with the default font, so the scenes still build.
    if (!CheckTrueType(bytes, why))
      Error(doc, where + "/file", "cannot use " + Quoted(path) + ": " + why + "; its labels use the default font");
    // Only the path is kept; the bytes read for the check are dropped on return.
    assets_.Add<Font>(name).source = path;
    NoteOrigin(doc, Font::kAssetType, name);
  }

  // Needs no Keys call, as ParseAnimator judges the whole entry. The entry goes through text to
  // become the nlohmann::json that ParseAnimator takes.
  void Animator(const Document& doc, const std::string& where, const std::string& name, const Json& entry) {
    if (!Free(doc, where, AnimatorDefinition::kAssetType, name)) return;
    // Parsed once to check it: a failed parse must leave no half-filled asset behind.
    const nlohmann::json body = nlohmann::json::parse(entry.dump());
    AnimatorDefinition check;
    std::string why = ParseAnimator(body, check);
    if (!why.empty()) {
      std::string location = where;
      // A reason may begin with a place inside the animator, which is moved into the location. For
      // an entry at "/animators/hero", the reason "/states/0: no clip" is reported at
      // "/animators/hero/states/0" as "no clip". A kTopLevel prefix is dropped, leaving the
      // entry's own location, and any other text is kept whole.
      const std::size_t colon = why.find(": ");
      if (colon != std::string::npos && (why.front() == '/' || why.rfind(detail::kTopLevel, 0) == 0)) {
        if (why.front() == '/') location += why.substr(0, colon);
        why = why.substr(colon + 2);
      }
      Error(doc, location, why);
      return;
    }
    // The result is ignored because the same `body` has just been parsed without an error.
    ParseAnimator(body, assets_.Add<AnimatorDefinition>(name));
    NoteOrigin(doc, AnimatorDefinition::kAssetType, name);
  }

  // Always returns false, so a check can report and clear its flag in one statement, `ok =
  // Fail(...)`.
  bool Fail(const Document& doc, std::string location, std::string reason) {
    Error(doc, std::move(location), std::move(reason));
    return false;
  }

  // Both references belong to the runtime's side and must outlive the loader, which lasts for a
  // single LoadAssetFile call.
  Assets& assets_;
  detail::Library& library_;
  // Keys of the files read in this load, the first one included; `included_` leaves that one out.
  std::set<std::string> seen_;
  std::vector<std::string> included_;
  std::vector<std::unique_ptr<Document>> docs_;
};

}  // namespace

std::vector<LoadError> LoadAssetFile(Runtime& runtime, const std::string& path) {
  detail::Library& library = detail::Library::Of(runtime);
  const std::string key = detail::CanonicalPath(path);
  // A file is loaded once per library. Asking again returns the errors of the first time and
  // creates nothing; otherwise each of its names would be reported as already defined.
  if (auto it = library.assetFiles.find(key); it != library.assetFiles.end()) return it->second;
  AssetFileLoader loader(runtime, library);
  loader.Collect(path, key);
  loader.CreateAll();
  // An included file keeps what concerns it, should it be loaded on its own later.
  for (const std::string& included : loader.Included()) {
    std::vector<LoadError> own;
    // The error holds the path as the file was opened, so it is converted before being compared
    // with the key.
    for (const LoadError& e : loader.errors)
      if (detail::CanonicalPath(e.file) == included) own.push_back(e);
    library.assetFiles[included] = std::move(own);
  }
  // The file that was asked for keeps the whole list, including the errors of its includes, so a
  // repeated load gives the same answer as the first.
  library.assetFiles[key] = loader.errors;
  return loader.errors;
}

}  // namespace engine::content
