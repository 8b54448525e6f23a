// Block spans against the line-by-line block reader, and the chunked writer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/BlockScanner.h"
#include "toolkit/ChunkedWriter.h"
#include "toolkit/LineBlocks.h"

namespace setarmour {
namespace {

// Two blocks whose markers overlap, so that opening and closing interleave.
const std::vector<BlockMarkers> kBlocks = {{"[A]", "[]"}, {"[]", "[A]"}, {"[#M]", "[#M End]"}};

// What the spans of one block hold: their lines, and whether every span
// said to be written as it is really is.
struct SpanLines {
  LineViews lines;
  bool crlf_claims_hold = true;
};

SpanLines LinesOfSpans(const std::vector<LineSpan>& spans) {
  SpanLines result;
  for (const LineSpan& span : spans) {
    const LineViews lines = SplitLineViews(span.text);
    result.lines.insert(result.lines.end(), lines.begin(), lines.end());
    if (span.crlf) {
      std::string written;
      for (std::string_view line : lines) AppendLine(written, line);
      if (written != span.text) result.crlf_claims_hold = false;
    }
  }
  return result;
}

void ExpectSpansAgree(std::string_view text) {
  const std::vector<LineViews> by_lines = ExtractBlocksViews(SplitLineViews(text), kBlocks);
  const std::vector<std::vector<LineSpan>> spans = ExtractBlockSpans(text, kBlocks);
  ASSERT_EQ(spans.size(), by_lines.size());
  for (std::size_t b = 0; b < spans.size(); ++b) {
    const SpanLines got = LinesOfSpans(spans[b]);
    EXPECT_EQ(got.lines, by_lines[b]) << "block " << b;
    EXPECT_TRUE(got.crlf_claims_hold) << "block " << b;
    // Lines that follow each other are one span.
    for (std::size_t i = 1; i < spans[b].size(); ++i) {
      EXPECT_NE(spans[b][i - 1].text.data() + spans[b][i - 1].text.size(), spans[b][i].text.data());
    }
  }
}

TEST(ExtractBlockSpans, AgreesWithTheLineReader) {
  const char* cases[] = {
      "",
      "[#M]\r\na\r\nb\r\n[#M End]\r\n",
      "[#m]\na\r\nb\rc\r\r\n\n[#M END]",
      "x[#M]y\r\n\r\n\r\n[#M End]\r\n[#M]\r\nagain\r\n",
      "[#M]\r\nno end, no last break",
      "[#M]\r\n[A]\r\ninner\r\n[]\r\n[A]\r\n[#M End]\r\n",
      "[A]\r\n[]\r\n[A][]\r\n[][A]\r\nz\r\n",
      "[#M]\r\n\r\n",
      "[#M]\r\n\n\r\r\n\r",
      "[#M]\r\nline [ with a bracket\r\n[[#M End]]\r\n",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    ExpectSpansAgree(text);
  }
  // Every text of up to seven of these characters.
  const char alphabet[] = {'\r', '\n', '[', 'A', ']'};
  std::string text;
  std::vector<int> digits;
  for (std::size_t length = 0; length <= 7; ++length) {
    digits.assign(length, 0);
    for (;;) {
      text.clear();
      for (const int d : digits) text.push_back(alphabet[d]);
      ExpectSpansAgree(text);
      if (testing::Test::HasFailure()) {
        ADD_FAILURE() << testing::PrintToString(text);
        return;
      }
      std::size_t i = 0;
      while (i < length && ++digits[i] == 5) digits[i++] = 0;
      if (i == length) break;
    }
  }
}

TEST(ExtractBlockSpans, LongRunsAreCheckedForTheirBreaksAsAWhole) {
  // Runs longer than the 64 bytes checked at a time, with one odd break
  // at every position in turn.
  std::string clean = "[#M]\r\n";
  for (int i = 0; i < 40; ++i) clean += "line " + std::to_string(i) + "\r\n";
  clean += "[#M End]\r\n";
  const std::size_t first = 6;
  const std::size_t last = clean.size() - 10;
  const auto spans = ExtractBlockSpans(clean, kBlocks);
  ASSERT_EQ(spans[2].size(), 1u);
  EXPECT_TRUE(spans[2][0].crlf);
  for (std::size_t at = first; at < last; ++at) {
    std::string text = clean;
    if (text[at] != '\r') continue;
    text.erase(at, 1);  // a lone LF
    SCOPED_TRACE(at);
    const auto odd = ExtractBlockSpans(text, kBlocks);
    ASSERT_EQ(odd[2].size(), 1u);
    EXPECT_FALSE(odd[2][0].crlf);
    ExpectSpansAgree(text);
  }
}

class CollectingSink : public TextSink {
 public:
  void Put(std::string_view text) override { pieces.emplace_back(text); }
  std::vector<std::string> pieces;
};

TEST(ChunkedWriter, HandsOnLargePiecesInOrder) {
  CollectingSink sink;
  std::string expected;
  {
    ChunkedWriter out(sink);
    const std::string large(ChunkedWriter::kPieceBytes + 3, 'L');
    out.Line("first");
    out.Text(large);  // straight through, after "first"
    for (int i = 0; i < 100'000; ++i) out.Line("line " + std::to_string(i));
    out.Text("tail");
    out.Flush();
    expected = "first\r\n" + large;
    for (int i = 0; i < 100'000; ++i) expected += "line " + std::to_string(i) + "\r\n";
    expected += "tail";
  }
  std::string joined;
  for (std::size_t i = 0; i < sink.pieces.size(); ++i) {
    joined += sink.pieces[i];
    // Every piece but the last is large; none is held past its size.
    if (i + 1 < sink.pieces.size()) {
      EXPECT_GE(sink.pieces[i].size(), i == 0 ? 7u : ChunkedWriter::kPieceBytes);
    }
    EXPECT_LE(sink.pieces[i].size(), ChunkedWriter::kPieceBytes + 64);
  }
  // Megabytes: told by size rather than printed.
  EXPECT_TRUE(joined == expected) << joined.size() << " bytes, not " << expected.size();

  std::string whole;
  ChunkedWriter into(whole);
  into.Line("a");
  into.Text(std::string(ChunkedWriter::kPieceBytes, 'b'));
  into.Flush();
  EXPECT_EQ(whole.size(), 3 + ChunkedWriter::kPieceBytes);
}

}  // namespace
}  // namespace setarmour
