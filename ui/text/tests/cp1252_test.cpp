// Windows-1252 both ways: every byte decodes to one character and back,
// the five unassigned bytes stand for the control characters of their
// number, and characters the code page lacks are found.

#include "text/Cp1252.h"

#include <QtTest>

#include <string>

using namespace setarmour::ui;

class TCp1252Test : public QObject {
  Q_OBJECT
 private slots:
  void codePage();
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

QTEST_APPLESS_MAIN(TCp1252Test)
#include "cp1252_test.moc"
