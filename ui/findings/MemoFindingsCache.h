#pragma once

// The memo findings of the suit last checked whole, kept with what they
// were worked out from: a check of the same memos, suit name and BaseIDs
// against the same shard's names takes them as they are and checks the
// rest of the suit alone. The memos of a long suit take far longer to
// check than everything else.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checks/SuitCheck.h"
#include "suit/SuitState.h"

namespace setarmour::ui {

class TMemo;

// The versions of Memo1 to Memo5 (TMemo::Version) the suit was read from.
using TMemoVersions = std::array<std::uint64_t, 5>;

// Returns the versions of `memos`, Memo1 to Memo5.
[[nodiscard]] TMemoVersions VersionsOf(const std::array<const TMemo*, 5>& memos);

class TMemoFindingsCache {
 public:
  // Returns CheckSuit(suit, context). When `versions`, the suit name, the
  // BaseIDs and the shard's names and index are those the kept memo
  // findings were worked out for, they are taken and `suit` is checked
  // without its memos (which are moved out and back, so `suit` ends as it
  // was); otherwise the whole suit is checked and its memo findings kept.
  // `keep` holds what `context` points to, so that a later folder read
  // never meets the same addresses. Out of memory, throws std::bad_alloc
  // with `suit` as it was and nothing kept.
  [[nodiscard]] std::vector<Finding> Check(SuitState& suit, const CheckContext& context,
                                           const TMemoVersions& versions,
                                           std::shared_ptr<const void> keep);

  // Whether the memo findings kept are those of the memos read at
  // `versions` with the suit name and BaseIDs of `suit` and `context`'s
  // shard's names and index.
  [[nodiscard]] bool Knows(const SuitState& suit, const CheckContext& context,
                           const TMemoVersions& versions) const;
  // Returns CheckSuit(suit, context) when Knows it: the kept memo findings
  // after those of `suit` checked without its memos, which are moved out
  // and back.
  [[nodiscard]] std::vector<Finding> CheckKnowingMemos(SuitState& suit,
                                                       const CheckContext& context) const;

  // Keeps the memo findings of `findings`, CheckSuit's of `suit` with
  // `context`, whose memos were read at `versions`.
  void Keep(const SuitState& suit, const CheckContext& context, const TMemoVersions& versions,
            std::shared_ptr<const void> keep, const std::vector<Finding>& findings);

  // Nothing kept any more.
  void Forget();

 private:
  // What the memo findings follow beside the memos' lines.
  struct TKey {
    TMemoVersions versions{};
    std::string suit_name;
    std::vector<std::string> base_ids;  // the BaseID cell of each item row
    const ShardNames* shard = nullptr;
    const ShardIndex* index = nullptr;
    friend bool operator==(const TKey&, const TKey&) = default;
  };
  [[nodiscard]] static TKey KeyOf(const SuitState& suit, const CheckContext& context,
                                  const TMemoVersions& versions);

  std::optional<TKey> key_;
  std::vector<Finding> memo_findings_;
  std::shared_ptr<const void> keep_;
};

}  // namespace setarmour::ui
