/*
 * Walks a font file's bytes and stops at the first thing the glyph drawing could not cope with,
 * leaving a readable reason. A checker made for one call finds the tables, then runs one step per
 * table; the counts and formats that early steps read set the limits for later ones, so their
 * order is fixed. Outlines come last: glyphs are checked by recursing through composite parts, and
 * the extent and point count stored for a part feed the glyph built from it.
 */
#include "engine/ui/TrueType.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

namespace engine {

namespace {

// Glyphs drawn from pieces of other glyphs may nest this deep, and expand to this many points.
constexpr int kMaxCompositeDepth = 8;
constexpr std::uint64_t kMaxGlyphPoints = 1u << 16;
// Glyph numbers an encoding may list, so that overlapping ranges cannot make the check slow.
constexpr std::uint64_t kMaxEncodingEntries = 1u << 20;

// Big-endian reads from the file. Has is the sole bounds check; the other methods index straight
// into the bytes, so a caller must have proved the range first.
class Reader {
public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // Subtracts instead of adding, because offset + length could wrap for huge values; the first
  // test keeps the subtraction from going below zero. With 100 bytes, offset 96 passes with length
  // 4 and fails with length 5.
  bool Has(std::uint64_t offset, std::uint64_t length) const {
    return offset <= bytes_.size() && length <= bytes_.size() - offset;
  }
  std::uint8_t U8(std::uint64_t at) const { return bytes_[at]; }
  // High byte first: 0x01 0x02 reads as 258.
  std::uint16_t U16(std::uint64_t at) const { return static_cast<std::uint16_t>(bytes_[at] << 8 | bytes_[at + 1]); }
  std::int16_t S16(std::uint64_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::uint64_t at) const { return std::uint32_t{U16(at)} << 16 | U16(at + 2); }
  bool Tag(std::uint64_t at, const char* tag) const { return std::memcmp(bytes_.data() + at, tag, 4) == 0; }

private:
  std::span<const std::uint8_t> bytes_;
};

// Offsets count from the start of the file, even for a font inside a collection.
struct Table {
  std::uint64_t offset = 0, length = 0;
};

// Good for one run: the tables found and the count in looked_ are not reset. It refers to the
// file's bytes and to the caller's string without copying them, so both must outlive it.
class Checker {
public:
  Checker(std::span<const std::uint8_t> file, std::string& why) : r_(file), why_(why) {}

  bool Check() {
    if (!r_.Has(0, 12)) return Fail("the file is too short for a font");
    std::uint64_t start = 0;
    // A collection has its own header, with the number of fonts at byte 8 and the first font's
    // offset at byte 12. Just that first font is checked; start moves to its directory.
    if (r_.Tag(0, "ttcf")) {
      if (r_.U32(8) < 1 || !r_.Has(12, 4)) return Fail("the font collection lists no font");
      start = r_.U32(12);
      if (!r_.Has(start, 12)) return Fail("the collection's first font lies beyond the end of the file");
    }
    if (r_.Tag(start, "OTTO")) return Fail("PostScript (CFF) outlines are not supported, only TrueType ones");
    if (!(r_.U32(start) == 0x00010000 || r_.Tag(start, "true"))) return Fail("not a TrueType font file");
    const std::uint64_t count = r_.U16(start + 4);
    // Each record takes 16 bytes, with the tag at 0, the table's offset at 8 and its length at 12.
    // Ten tables in a plain font need 12 + 160 = 172 bytes.
    if (!r_.Has(start + 12, count * 16)) return Fail("its table directory runs past the end of the file");
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t record = start + 12 + 16 * i;
      const Table t{r_.U32(record + 8), r_.U32(record + 12)};
      // Applies to each record listed, so even a table whose tag is not looked for below must fit
      // the file.
      if (!r_.Has(t.offset, t.length)) return Fail("a table lies beyond the end of the file");
      for (auto& [tag, table] : tables_)
        if (r_.Tag(record, tag) && !table) table = t;  // the first of a tag is the one read
    }
    // kern and GPOS may be absent. The other seven must be there, because Get dereferences their
    // entries without looking.
    for (const auto& [tag, table] : tables_)
      if (!table && std::strcmp(tag, "kern") != 0 && std::strcmp(tag, "GPOS") != 0)
        return Fail(std::string("the required table \"") + tag + "\" is missing");
    // Head supplies the loca format, Maxp the glyph count and Hhea the metric count, so these run
    // before the steps that use them; Glyphs also needs the offsets that Loca stores. The chain
    // stops at the first failure, which keeps its reason.
    return Head() && Maxp() && Hhea() && Hmtx() && Loca() && Cmap() && Glyphs();
  }

private:
  // Valid once Check has seen that the required tables exist; the steps ask for required tags
  // only.
  const Table& Get(const char* tag) const {
    for (const auto& [name, table] : tables_)
      if (std::strcmp(name, tag) == 0) return *table;
    return *tables_[0].second;
  }

  // Returns false so that a step can record its reason and give up in one statement. A later call
  // replaces the reason.
  bool Fail(std::string why) {
    why_ = std::move(why);
    return false;
  }

  bool Head() {
    const Table& head = Get("head");
    if (head.length < 54) return Fail("its head table is too short");
    // 0 means loca holds 16-bit entries, 1 means 32-bit ones.
    locaLong_ = r_.U16(head.offset + 50);
    if (locaLong_ > 1) return Fail("its head table names an unknown glyph index format");
    return true;
  }

  bool Maxp() {
    const Table& maxp = Get("maxp");
    if (maxp.length < 6) return Fail("its maxp table is too short");
    // Held in 64 bits like the other counts, so sizes computed from it cannot overflow.
    glyphs_ = r_.U16(maxp.offset + 4);
    if (glyphs_ == 0) return Fail("it has no glyphs");
    return true;
  }

  bool Hhea() {
    const Table& hhea = Get("hhea");
    if (hhea.length < 36) return Fail("its hhea table is too short");
    // The values are signed and subtracted as int: ascent 800 and descent -200 give a height of
    // 1000.
    if (r_.S16(hhea.offset + 4) - r_.S16(hhea.offset + 6) <= 0) return Fail("its ascent is not above its descent");
    metrics_ = r_.U16(hhea.offset + 34);
    if (metrics_ == 0) return Fail("its hhea table gives no horizontal metrics");
    return true;
  }

  bool Hmtx() {
    // The first metrics_ glyphs take 4 bytes each and the rest take 2. Ten glyphs with 3 metrics
    // need 4 * 3 + 2 * 7 = 26 bytes. The comparison keeps the subtraction from wrapping when there
    // are more metrics than glyphs.
    const std::uint64_t need = 4 * metrics_ + 2 * (glyphs_ > metrics_ ? glyphs_ - metrics_ : 0);
    if (Get("hmtx").length < need) return Fail("its hmtx table is shorter than its glyph count needs");
    return true;
  }

  bool Loca() {
    const Table& loca = Get("loca");
    // One entry more than there are glyphs, because glyph g runs from entry g to entry g + 1.
    if (loca.length < (glyphs_ + 1) * (locaLong_ ? 4u : 2u))
      return Fail("its loca table is shorter than its glyph count needs");
    const std::uint64_t glyf = Get("glyf").length;
    std::uint64_t previous = 0;
    offsets_.resize(glyphs_ + 1);
    for (std::uint64_t g = 0; g <= glyphs_; ++g) {
      const std::uint64_t at = loca.offset + g * (locaLong_ ? 4 : 2);
      // Short entries store half the byte offset: 100 means byte 200.
      const std::uint64_t offset = locaLong_ ? r_.U32(at) : std::uint64_t{r_.U16(at)} * 2;
      // Equal neighbours are allowed and mean an empty glyph. A falling offset is not, so Glyph
      // can count on a glyph's end not lying before its beginning.
      if (offset < previous || offset > glyf)
        return Fail("glyph " + std::to_string(g) + " lies outside the glyf table");
      offsets_[g] = previous = offset;
    }
    return true;
  }

  // The encoding the rasteriser uses: the last Unicode one listed.
  bool Cmap() {
    const Table& cmap = Get("cmap");
    if (cmap.length < 4) return Fail("its cmap table is too short");
    const std::uint64_t count = r_.U16(cmap.offset + 2);
    if (cmap.length < 4 + 8 * count) return Fail("its cmap table lists more encodings than it holds");
    std::optional<std::uint64_t> chosen;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t record = cmap.offset + 4 + 8 * i;
      const std::uint16_t platform = r_.U16(record), encoding = r_.U16(record + 2);
      if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) chosen = r_.U32(record + 4);
    }
    if (!chosen) return Fail("its cmap table has no Unicode encoding");
    // Eight bytes are enough to read the format and the length in either layout below.
    if (*chosen + 8 > cmap.length) return Fail("its Unicode encoding lies outside the cmap table");
    const std::uint64_t at = cmap.offset + *chosen;
    const std::uint16_t format = r_.U16(at);
    const std::uint64_t room = cmap.length - *chosen;
    // Formats from 8 up are read with a 32-bit length at byte 4, lower ones with a 16-bit length
    // at byte 2.
    const std::uint64_t length = format >= 8 ? r_.U32(at + 4) : r_.U16(at + 2);
    if (length > room) return Fail("its Unicode encoding runs past the cmap table");
    switch (format) {
      case 0:
        // A 6-byte header, then one glyph byte per code. The loop runs to the stated length, so
        // bytes beyond the first 256 must name known glyphs too.
        if (length < 6 + 256) return Fail("its byte encoding table is too short");
        for (std::uint64_t i = 6; i < length; ++i)
          if (!Known(r_.U8(at + i))) return false;
        return true;
      case 6: {
        // The entry count is read only if the 10-byte header fits; otherwise the next line refuses
        // the table.
        const std::uint64_t entries = length < 10 ? 0 : r_.U16(at + 8);
        if (length < 10 || length < 10 + 2 * entries) return Fail("its trimmed encoding table is too short");
        for (std::uint64_t i = 0; i < entries; ++i)
          if (!Known(r_.U16(at + 10 + 2 * i))) return false;
        return true;
      }
      case 4: return Format4(at, length);
      case 12:
      case 13: return Format12(at, length, format);
      default: return Fail("its Unicode encoding has format " + std::to_string(format) + ", which is not supported");
    }
  }

  bool Format4(std::uint64_t at, std::uint64_t length) {
    if (length < 16) return Fail("its segment encoding table is too short");
    // The field holds twice the segment count. Each segment takes 8 bytes spread over four
    // parallel arrays; the other 16 are a 14-byte header and a 2-byte gap after the first array.
    const std::uint64_t segments = r_.U16(at + 6) / 2;
    if (segments == 0 || length < 16 + 8 * segments) return Fail("its segment encoding table is too short");
    // The rasteriser searches with the table's own search figures: they must match its size.
    std::uint64_t power = 1, log = 0;
    while (power * 2 <= segments) power *= 2, ++log;
    // With 39 segments, power is 32 and log is 5, so the three fields must hold 64, 5 and 2 * 7 =
    // 14.
    if (r_.U16(at + 8) != 2 * power || r_.U16(at + 10) != log || r_.U16(at + 12) != 2 * (segments - power))
      return Fail("its segment encoding table has wrong search figures");
    const std::uint64_t ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                        ranges = deltas + 2 * segments;
    for (std::uint64_t i = 0; i < segments; ++i) {
      const std::uint16_t end = r_.U16(ends + 2 * i), first = r_.U16(starts + 2 * i), offset = r_.U16(ranges + 2 * i);
      // Such a segment covers no codes. Skipping it also keeps span from wrapping.
      if (first > end) continue;
      const std::uint64_t span = std::uint64_t{end} - first;
      if (offset == 0) {
        // The glyph is the code plus the segment's delta, modulo 65536.
        const std::uint64_t low = (first + std::uint64_t{r_.U16(deltas + 2 * i)}) & 0xFFFF;
        // Code 65 with delta 65500 gives 65565, which wraps to glyph 29; if the segment ends at
        // code 90, span is 25 and the last glyph is 54. The sum is not wrapped again, so a segment
        // that would cross 65535 midway is refused.
        if (low + span >= glyphs_) return Fail("its segment encoding names glyphs the font does not have");
        continue;
      }
      // The offset counts from the segment's own slot in the ranges array: 10 in the slot of
      // segment 2 leads to ranges + 4 + 10.
      const std::uint64_t start = ranges + 2 * i + offset;
      if (start + 2 * span + 2 > at + length) return Fail("its segment encoding points past the table");
      // Added up over all segments and tested before the loop, so the refusal comes ahead of the
      // work.
      if ((looked_ += span + 1) > kMaxEncodingEntries) return Fail("its segment encoding is too large");
      for (std::uint64_t k = 0; k <= span; ++k)
        if (!Known(r_.U16(start + 2 * k))) return false;
    }
    return true;
  }

  // A glyph the encoding gives must be one the font has: the rasteriser reads its metrics
  // without looking.
  bool Known(std::uint64_t glyph) {
    if (glyph < glyphs_) return true;
    return Fail("its encoding names glyph " + std::to_string(glyph) + ", which the font does not have");
  }

  bool Format12(std::uint64_t at, std::uint64_t length, std::uint16_t format) {
    if (length < 16) return Fail("its group encoding table is too short");
    const std::uint64_t groups = r_.U32(at + 12);
    // The count is 32 bits wide but multiplied in 64, so the product cannot wrap.
    if (length < 16 + 12 * groups) return Fail("its group encoding table holds fewer groups than it lists");
    for (std::uint64_t i = 0; i < groups; ++i) {
      const std::uint64_t g = at + 16 + 12 * i;
      const std::uint64_t first = r_.U32(g), last = r_.U32(g + 4), glyph = r_.U32(g + 8);
      if (first > last || last > 0x10FFFF) return Fail("its group encoding has a group out of order");
      // In format 12 the glyph number rises with the code, in format 13 the whole group shares one
      // glyph. Codes 65 to 90 from glyph 36 reach glyph 61 in the first case and stay at 36 in the
      // second.
      if (glyph + (format == 12 ? last - first : 0) >= glyphs_)
        return Fail("its group encoding names glyphs the font does not have");
    }
    return true;
  }

  bool Glyphs() {
    state_.assign(glyphs_, State::Unseen);
    points_.assign(glyphs_, 0);
    extents_.assign(glyphs_, Extent{});
    // The new message is built from the old reason before Fail overwrites it. The number is that
    // of the glyph this loop started from, even when the trouble lies in one of its parts.
    for (std::uint64_t g = 0; g < glyphs_; ++g)
      if (!Glyph(g, 0)) return Fail("glyph " + std::to_string(g) + ": " + why_);
    return true;
  }

  // Open means the glyph's parts are still being checked, so meeting it again is a cycle: glyph 5
  // uses 7, which uses 5. A Done glyph is not parsed again, however many composites share it.
  enum class State { Unseen, Open, Done };

  // The box around a glyph's points as drawn.
  struct Extent {
    // While this is true the four coordinates mean nothing; the first Add sets them all.
    bool empty = true;
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    void Add(std::int32_t x, std::int32_t y) {
      x0 = empty ? x : std::min(x0, x), x1 = empty ? x : std::max(x1, x);
      y0 = empty ? y : std::min(y0, y), y1 = empty ? y : std::max(y1, y);
      empty = false;
    }
  };

  // Checks one glyph's bytes; composite ones check their parts first.
  bool Glyph(std::uint64_t g, int depth) {
    if (state_[g] == State::Done) return true;
    if (state_[g] == State::Open) return Fail("its composite parts include itself");
    if (depth > kMaxCompositeDepth) return Fail("its composite parts nest too deep");
    const std::uint64_t begin = Get("glyf").offset + offsets_[g], end = Get("glyf").offset + offsets_[g + 1];
    state_[g] = State::Open;
    bool ok = true;
    // A glyph without bytes has no outline, like a space. It passes with an empty extent and no
    // points.
    if (end > begin) {
      if (end - begin < 10) return Fail("its header is cut short");
      if (r_.S16(begin + 2) > r_.S16(begin + 6) || r_.S16(begin + 4) > r_.S16(begin + 8))
        return Fail("its bounding box is upside down");
      // A negative count marks a glyph made of parts.
      const std::int16_t contours = r_.S16(begin);
      ok =
          contours >= 0 ? Simple(g, begin, end, static_cast<std::uint64_t>(contours)) : Composite(g, begin, end, depth);
    }
    state_[g] = State::Done;
    return ok;
  }

  bool Simple(std::uint64_t g, std::uint64_t begin, std::uint64_t end, std::uint64_t contours) {
    std::uint64_t at = begin + 10;
    if (contours == 0) return true;
    // The 2 extra bytes hold the instruction length, read right after the contour ends.
    if (at + 2 * contours + 2 > end) return Fail("its contour ends are cut short");
    std::uint64_t points = 0;
    std::vector<std::uint64_t> ends(contours);
    for (std::uint64_t c = 0; c < contours; ++c) {
      // The file gives the index of each contour's last point; adding one turns it into a running
      // count. Ends 3 and 7 mean 4 and then 8 points, and the last value is the glyph's total.
      const std::uint64_t last = std::uint64_t{r_.U16(at + 2 * c)} + 1;
      if (last <= points && c > 0) return Fail("its contours end out of order");
      ends[c] = points = last;
    }
    at += 2 * contours;
    // This jump may pass the end. The first test in the flag loop catches that, as there is at
    // least one point here.
    at += 2 + r_.U16(at);  // instructions
    // Flags (with repeats), then x and y coordinates of one or two bytes or none.
    std::uint64_t xBytes = 0, yBytes = 0;
    std::vector<std::uint8_t> pointFlags(points);
    for (std::uint64_t p = 0; p < points;) {
      if (at >= end) return Fail("its point flags are cut short");
      const std::uint8_t flags = r_.U8(at++);
      std::uint64_t repeat = 1;
      if (flags & 8) {
        if (at >= end) return Fail("its point flags are cut short");
        repeat += r_.U8(at++);
      }
      // A repeat that runs past the last point is cut to what is left, which keeps the fill below
      // inside pointFlags.
      if (repeat > points - p) repeat = points - p;
      // Bit 2 means a one-byte x step. Without it, bit 16 means x stays the same and takes no
      // bytes; otherwise the step takes two. Bits 4 and 32 do the same for y.
      xBytes += repeat * ((flags & 2) ? 1 : (flags & 16) ? 0 : 2);
      yBytes += repeat * ((flags & 4) ? 1 : (flags & 32) ? 0 : 2);
      std::fill_n(pointFlags.begin() + static_cast<std::ptrdiff_t>(p), repeat, flags);
      p += repeat;
    }
    // Covers the reads in the coordinate loop below, which advances by the same flag rules that
    // were summed here.
    if (at + xBytes + yBytes > end) return Fail("its point coordinates are cut short");
    // Where the points are, read as the rasteriser reads them (16 bits each, wrapping), for
    // the composite glyphs that move and scale this one.
    Extent& extent = extents_[g];
    std::int32_t x = 0, y = 0;
    std::uint64_t yAt = at + xBytes;
    for (std::uint64_t p = 0; p < points; ++p) {
      const std::uint8_t flags = pointFlags[p];
      if (flags & 2) {
        // For a one-byte step, bit 16 is the sign: set adds, clear subtracts.
        x += (flags & 16) ? r_.U8(at) : -r_.U8(at);
        ++at;
      } else if (!(flags & 16)) {
        x += r_.S16(at);
        at += 2;
      }
      if (flags & 4) {
        y += (flags & 32) ? r_.U8(yAt) : -r_.U8(yAt);
        ++yAt;
      } else if (!(flags & 32)) {
        y += r_.S16(yAt);
        yAt += 2;
      }
      // The sums run in 32 bits and the cast wraps them: 32767 plus 2 becomes -32767.
      extent.Add(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    }
    // A contour that starts off the outline takes its start from its next point, which a
    // contour of one point does not have.
    for (std::uint64_t c = 0, first = 0; c < contours; first = ends[c++])
      if (ends[c] - first == 1 && !(pointFlags[first] & 1)) return Fail("a contour is one point off the outline");
    // Counts two more per contour than the points listed, so 8 points in 2 contours count as 12
    // towards a composite's limit.
    points_[g] = points + 2 * contours;
    return true;
  }

  bool Composite(std::uint64_t g, std::uint64_t at, std::uint64_t end, int depth) {
    at += 10;
    std::uint64_t total = 0;
    for (bool more = true; more;) {
      if (at + 4 > end) return Fail("its composite parts are cut short");
      const std::uint16_t flags = r_.U16(at);
      // Glyph numbers above 32767 come out negative and are refused below.
      const std::int16_t part = r_.S16(at + 2);
      at += 4;
      if (!(flags & 2)) return Fail("its composite parts are placed by matching points, which is not supported");
      // The part's move and its 2.14 fixed-point scale or matrix, read as the rasteriser reads them.
      const std::uint64_t moves = (flags & 1) ? 4 : 2;
      // One shared scale, one per axis, or a full matrix. The chain below tests the flags in the
      // same order, so the bytes reserved here match the values read there.
      const std::uint64_t scales = (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
      if (at + moves + scales > end) return Fail("its composite parts are cut short");
      const double e = (flags & 1) ? r_.S16(at) : static_cast<std::int8_t>(r_.U8(at));
      const double f = (flags & 1) ? r_.S16(at + 2) : static_cast<std::int8_t>(r_.U8(at + 1));
      at += moves;
      // 16384 stands for 1.0, so 24576 gives 1.5.
      auto fixed = [&](std::uint64_t k) { return r_.S16(at + 2 * k) / 16384.0; };
      double a = 1, b = 0, c = 0, d = 1;
      if (flags & 8)
        a = d = fixed(0);
      else if (flags & 64)
        a = fixed(0), d = fixed(1);
      else if (flags & 128)
        a = fixed(0), b = fixed(1), c = fixed(2), d = fixed(3);
      at += scales;
      if (part < 0 || static_cast<std::uint64_t>(part) >= glyphs_)
        return Fail("a composite part names a glyph the font does not have");
      // Has to run before the part's extent and point count are used, since it fills them in.
      if (!Glyph(static_cast<std::uint64_t>(part), depth + 1)) return false;
      const Extent& inner = extents_[static_cast<std::uint64_t>(part)];
      if (!inner.empty) {
        // Its moved points must still fit 16 bits, the rasteriser's coordinates.
        const double m = std::sqrt(a * a + b * b), n = std::sqrt(c * c + d * d);
        // The mapping is linear plus a move, so the four corners of the part's box bound its
        // points. With a single scale of 0.5, a move of 100 and px of 1000, vx is 0.5 * (500 +
        // 100) = 300.
        for (const std::int32_t px : {inner.x0, inner.x1})
          for (const std::int32_t py : {inner.y0, inner.y1}) {
            const double vx = m * (a * px + c * py + e), vy = n * (b * px + d * py + f);
            if (!(std::fabs(vx) < 32767 && std::fabs(vy) < 32767))
              return Fail("a composite part is moved beyond the coordinates a glyph can have");
            extents_[g].Add(static_cast<std::int32_t>(vx), static_cast<std::int32_t>(vy));
          }
      }
      // A part used twice counts twice. Without the limit, composites that each use another one
      // twice would double the total at every level.
      total += points_[static_cast<std::uint64_t>(part)];
      if (total > kMaxGlyphPoints) return Fail("its composite parts add up to too many points");
      more = (flags & 32) != 0;
    }
    points_[g] = total;
    return true;
  }

  Reader r_;
  std::string& why_;
  std::array<std::pair<const char*, std::optional<Table>>, 9> tables_ = {{{"cmap", {}},
                                                                          {"head", {}},
                                                                          {"hhea", {}},
                                                                          {"hmtx", {}},
                                                                          {"maxp", {}},
                                                                          {"loca", {}},
                                                                          {"glyf", {}},
                                                                          {"kern", {}},
                                                                          {"GPOS", {}}}};
  std::uint64_t locaLong_ = 0, glyphs_ = 0, metrics_ = 0, looked_ = 0;
  // offsets_ counts from the start of the glyf table and has one entry more than points_, state_
  // and extents_.
  std::vector<std::uint64_t> offsets_, points_;
  std::vector<State> state_;
  std::vector<Extent> extents_;
};

}  // namespace

// On success `why` is left as the caller passed it.
bool CheckTrueType(std::span<const std::uint8_t> file, std::string& why) { return Checker(file, why).Check(); }

}  // namespace engine
