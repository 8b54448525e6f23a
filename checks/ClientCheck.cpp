/*
 * Compares one written item row with the client's tile data and art, and returns a finding for a
 * value the client would treat differently. The row's ID is first turned into a graphic number,
 * read directly or through the shard index, and the later checks hang on that number: without one
 * the row gets no findings. The art check needs only the art count, while the layer and weight
 * checks need the graphic's tile record. Findings are added in the order ID, Layer, Weight.
 */
#include "checks/ClientCheck.h"

#include <cstdint>
#include <string>

#include "checks/ScriptLines.h"
#include "checks/ServerKnowledge.h"
#include "checks/ShardIndex.h"
#include "client/TileData.h"

namespace setarmour {

namespace {

// A graphic as scripts write it: 0 and its hex digits in capitals
// ("01412", "0EED").
std::string GraphicText(std::int64_t id) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string digits;
  // The empty test makes the loop run once for 0, which gives "00". 3821 leaves 13, 14 and 14 in
  // turn, each put in front of the last, so it becomes "0EED". The id must not be negative, as the
  // remainder indexes the digit table.
  for (std::int64_t rest = id; rest > 0 || digits.empty(); rest /= 16) {
    digits.insert(digits.begin(), kDigits[rest % 16]);
  }
  return "0" + digits;
}

// The number a value holds when the server reads it whole as one.
std::optional<std::int64_t> WholeNumber(const std::string& value) {
  const ServerNumber number = ReadServerNumber(value);
  const bool numeric = number.kind == ServerNumber::Kind::kHex ||
                       (number.kind == ServerNumber::Kind::kDecimal && number.points == 0);
  // Text left after the number or a value too large gives nothing, so callers never compare a
  // partly read value.
  if (!numeric || !number.rest.empty() || number.too_large) return std::nullopt;
  return number.value;
}

// True when the definition `name`, or one its ID= leads to, gives WEIGHT=.
bool DefinitionGivesWeight(const ShardIndex& index, std::string_view name) {
  const ShardIndex::Item* at = index.FindItem(TrimScriptText(name));
  // The count ends the walk when ID= lines lead in a circle: at most 17 definitions are looked at,
  // the named one included.
  for (int step = 0; step <= 16 && at != nullptr; ++step) {
    if (!at->weight.empty()) return true;
    // A numbered definition is its graphic: its ID= is not followed.
    if (ReadServerNumber(at->header).kind != ServerNumber::Kind::kName || at->id.empty()) break;
    at = index.FindItem(FirstScriptWord(at->id));
  }
  return false;
}

std::string Stones(int stones) {
  return std::to_string(stones) + (stones == 1 ? " stone" : " stones");
}

}  // namespace

std::optional<std::int64_t> DefinedGraphic(const ShardIndex& index, std::string_view name) {
  const ShardIndex::Item* item = index.FindItem(TrimScriptText(name));
  if (item == nullptr) return std::nullopt;
  // A negative result stands for no number. 0 is passed on as a graphic, and the row check drops
  // it by its own range test.
  const std::int64_t graphic = index.GraphicOf(*item);
  if (graphic < 0) return std::nullopt;
  return graphic;
}

std::vector<ColumnFinding> CheckRowAgainstClient(const WrittenRow& row, const ClientFacts& client,
                                                 const ShardIndex* index) {
  std::vector<ColumnFinding> findings;
  const std::string& written_id = row.values[ItemTable::kId];
  std::optional<std::int64_t> id = WholeNumber(written_id);
  // The definition name the ID holds, when it holds one the shard defines.
  std::string named;
  if (!id && index != nullptr && ReadServerNumber(written_id).kind == ServerNumber::Kind::kName) {
    id = DefinedGraphic(*index, written_id);
    // Stays empty for an ID written as a number. A filled name therefore also proves that the
    // index is not null, which the weight check relies on.
    if (id) named = written_id;
  }
  // This range test must come before the conversions below: it keeps negative values out of
  // GraphicText and out of the unsigned cast.
  if (!id || *id < 1 || *id > 0xFFFF) return findings;
  const std::string graphic = GraphicText(*id);
  // The graphic as the messages name it: "graphic 01412", and of which
  // definition for a name.
  const std::string shown = "graphic " + graphic + (named.empty() ? "" : " of " + named);
  const auto number = static_cast<std::size_t>(*id);

  // The count is one more than the last graphic: with 0x4000 items, 03FFF passes and 04000 is
  // reported as beyond art that ends at 03FFF. A count of 0 has no last graphic, so the message
  // says "no item" instead of formatting -1.
  if (client.art_items && number >= *client.art_items) {
    findings.push_back(
        {ItemTable::kId,
         "ID " + (named.empty() ? graphic : named + ", graphic " + graphic + ",") +
             " is beyond the client's art, which ends at " +
             (*client.art_items == 0
                  ? std::string("no item")
                  : GraphicText(static_cast<std::int64_t>(*client.art_items) - 1)) +
             ": the server takes it without a word, but the players' client has no graphic to "
             "draw; choose a graphic the client has"});
  }
  // An art finding made above is still returned when there is no tile data to go on with.
  if (client.tiles == nullptr) return findings;
  const std::optional<client::ItemTile> tile = client.tiles->Item(number);
  if (!tile) return findings;

  const std::optional<std::int64_t> layer = WholeNumber(row.values[ItemTable::kLayer]);
  if (layer && *layer != 0) {
    const std::string written = std::to_string(*layer);
    // Wearability is asked first, so a graphic that is not wearable gets this one finding and no
    // second one about a differing layer.
    if (!client::IsWearable(*tile)) {
      findings.push_back(
          {ItemTable::kLayer,
           "the client's tile data does not mark " + shown +
               " as wearable: the server still wears the piece on layer " + written +
               " as the script says, but the players' client will not let them drag it onto "
               "the paperdoll; choose a wearable graphic"});
    } else if (tile->layer != *layer) {
      findings.push_back({ItemTable::kLayer,
                          "Layer " + written + " differs from layer " +
                              std::to_string(tile->layer) + " that the client's tile data gives " +
                              shown + ": the server wears the piece on layer " + written +
                              ", as the script says; write " + std::to_string(tile->layer) +
                              " to wear it where the client's own pieces of that graphic go"});
    }
  }

  // The index is dereferenced only when `named` is filled, which needs an index. For a numeric ID
  // an empty Weight is enough.
  if (row.values[ItemTable::kWeight].empty() &&
      (named.empty() || !DefinitionGivesWeight(*index, named))) {
    const int stones = client::ServerWeight(*tile);
    const std::string shard = ", or the weight of the shard's own definition of " + graphic +
                              "; write the weight to be sure";
    findings.push_back(
        {ItemTable::kWeight, client::IsMovable(*tile)
                                 ? "Weight is empty: the server takes " + Stones(stones) +
                                       " from the client's tile data for " + shown + shard
                                 : "Weight is empty: the client's tile data marks " + shown +
                                       " as not movable, for which the server takes " +
                                       Stones(stones) + shard});
  }
  return findings;
}

}  // namespace setarmour
