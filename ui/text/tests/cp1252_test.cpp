// Windows-1252 both ways: every byte decodes to one character and back,
// the five unassigned bytes stand for the control characters of their
// number, and characters the code page lacks are found.

#include "text/Cp1252.h"

#include <QtTest>

#include <optional>
#include <string>

using namespace setarmour::ui;

class TCp1252Test : public QObject {
  Q_OBJECT
 private slots:
  void codePage();
  void encode_data();
  void encode();
};

void TCp1252Test::codePage() {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const QString text = DecodeCp1252(all);
  QCOMPARE(text.size(), 256);
  QVERIFY(EncodeCp1252(text) == all);
  for (const int unassigned : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
    QCOMPARE(text[unassigned].unicode(), static_cast<char16_t>(unassigned));
  }
  QCOMPARE(text[0x80], QChar(0x20AC));
  QCOMPARE(text[0x9F], QChar(0x0178));
  QCOMPARE(text[0xE9], QChar(0x00E9));
  QVERIFY(!EncodeCp1252(QStringLiteral("a\u2192b")));
  QVERIFY(FirstNonCp1252(QStringLiteral("a\U0001F600")) == U'\U0001F600');
  QVERIFY(!FirstNonCp1252(text));
}

void TCp1252Test::encode_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("held");
  QTest::addColumn<QByteArray>("bytes");
  const auto row = [](const char* name, const QString& text, bool held, const QByteArray& bytes) {
    QTest::newRow(name) << text << held << bytes;
  };
  row("ASCII", QStringLiteral("ab\tc"), true, "ab\tc");
  row("Latin-1 above the differing range", QString(QChar(0xA0)) + QChar(0xFF), true, "\xA0\xFF");
  row("the euro sign", QString(QChar(0x20AC)), true, "\x80");
  row("an unassigned byte's control", QString(QChar(0x81)), true, "\x81");
  row("a control the code page lacks", QStringLiteral("a") + QChar(0x80), false, {});
  row("a lone high surrogate", QStringLiteral("a") + QChar(0xD83D), false, {});
  row("a lone low surrogate", QStringLiteral("a") + QChar(0xDE00), false, {});
  row("a character beyond the plane", QStringLiteral("a\U0001F600"), false, {});
}

// Bytes appended after what the string holds; nothing held where a
// character has no byte.
void TCp1252Test::encode() {
  QFETCH(QString, text);
  QFETCH(bool, held);
  QFETCH(QByteArray, bytes);
  std::string out = "x";
  QCOMPARE(AppendCp1252(text, out), held);
  if (held) QCOMPARE(QByteArray::fromStdString(out), QByteArray("x") + bytes);
  const std::optional<std::string> encoded = EncodeCp1252(text);
  QCOMPARE(encoded.has_value(), held);
}

QTEST_APPLESS_MAIN(TCp1252Test)
#include "cp1252_test.moc"
