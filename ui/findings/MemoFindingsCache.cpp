/*
 * Saves the memo part of a suit check and reuses it while what it depends on is unchanged. Check
 * compares a key made of memo versions, suit name, BaseIDs and the shard pointers; on a match it
 * checks the suit with its memos set aside and appends the kept findings, otherwise it checks the
 * whole suit and calls Keep. The key, the findings and the pointer that keeps the shard data alive
 * are set and dropped together.
 */
#include "findings/MemoFindingsCache.h"

#include <utility>

#include "memo/Memo.h"

namespace setarmour::ui {

namespace {

// The memos of a suit, to move out of it and back.
std::array<LineList*, 5> MemosOf(SuitState& suit) {
  return {&suit.Memo1, &suit.Memo2, &suit.Memo3, &suit.Memo4, &suit.Memo5};
}

// Moves the memos of the suit out while it lives, and back when it ends,
// however it ends.
class TMemosAside {
 public:
  explicit TMemosAside(SuitState& suit) : memos_(MemosOf(suit)) {
    // aside_ starts empty, so the swap leaves the suit with empty memos; the destructor's swap
    // brings the lines back, also when CheckSuit throws.
    for (std::size_t i = 0; i < memos_.size(); ++i) aside_[i].swap(*memos_[i]);
  }
  ~TMemosAside() {
    for (std::size_t i = 0; i < memos_.size(); ++i) aside_[i].swap(*memos_[i]);
  }
  // A copy would swap the same memos again when it ends, so there is none.
  TMemosAside(const TMemosAside&) = delete;
  TMemosAside& operator=(const TMemosAside&) = delete;

 private:
  std::array<LineList*, 5> memos_;
  std::array<LineList, 5> aside_;
};

}  // namespace

TMemoVersions VersionsOf(const std::array<const TMemo*, 5>& memos) {
  TMemoVersions versions{};
  for (std::size_t i = 0; i < memos.size(); ++i) versions[i] = memos[i]->Version();
  return versions;
}

TMemoFindingsCache::TKey TMemoFindingsCache::KeyOf(const SuitState& suit,
                                                   const CheckContext& context,
                                                   const TMemoVersions& versions) {
  // The shard's names and index are compared by address, not by content. That holds up because
  // keep_ keeps them alive: a freed address could be given to other data and match wrongly.
  TKey key{versions, suit.Edit1, {}, context.shard, context.index};
  key.base_ids.reserve(ItemTable::kItemRows);
  // Starts at 1, as row 0 is not an item row.
  for (int row = 1; row <= ItemTable::kItemRows; ++row) {
    key.base_ids.push_back(suit.SG1.Cell(ItemTable::kBaseId, row));
  }
  return key;
}

bool TMemoFindingsCache::Knows(const SuitState& suit, const CheckContext& context,
                               const TMemoVersions& versions) const {
  return key_ && *key_ == KeyOf(suit, context, versions);
}

std::vector<Finding> TMemoFindingsCache::CheckKnowingMemos(SuitState& suit,
                                                           const CheckContext& context) const {
  std::vector<Finding> findings;
  {
    // The braces end `aside` right after the check, so the suit has its memos back before the
    // findings are put together.
    const TMemosAside aside(suit);
    findings = CheckSuit(suit, context);
  }
  // CheckSuit gives the memos' findings last, after everything else.
  std::erase_if(findings, IsOnMemo);
  // Appended last to give the order a full check would. Call this after Knows returned true, as
  // nothing here tests that the kept findings fit the suit.
  findings.insert(findings.end(), memo_findings_.begin(), memo_findings_.end());
  return findings;
}

std::vector<Finding> TMemoFindingsCache::Check(SuitState& suit, const CheckContext& context,
                                               const TMemoVersions& versions,
                                               std::shared_ptr<const void> keep) {
  // `keep` is not needed on a match: the pointers equal those in key_, whose data keep_ already
  // holds.
  if (Knows(suit, context, versions)) return CheckKnowingMemos(suit, context);
  std::vector<Finding> findings = CheckSuit(suit, context);
  Keep(suit, context, versions, std::move(keep), findings);
  return findings;
}

void TMemoFindingsCache::Keep(const SuitState& suit, const CheckContext& context,
                              const TMemoVersions& versions, std::shared_ptr<const void> keep,
                              const std::vector<Finding>& findings) {
  // Dropped first, and the new parts are built in locals before being moved in, so an exception
  // while copying leaves nothing kept rather than a key with the wrong findings.
  Forget();
  std::vector<Finding> memo_findings;
  for (const Finding& finding : findings) {
    if (IsOnMemo(finding)) memo_findings.push_back(finding);
  }
  TKey key = KeyOf(suit, context, versions);
  memo_findings_ = std::move(memo_findings);
  key_ = std::move(key);
  keep_ = std::move(keep);
}

void TMemoFindingsCache::Forget() {
  key_.reset();
  memo_findings_.clear();
  keep_.reset();
}

}  // namespace setarmour::ui
