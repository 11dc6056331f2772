// Texts measured and shaped from their characters: the width and the glyphs must be exactly what
// measuring and shaping the whole text give, or the text is shaped as a whole.
#include "reportengine/GlyphCache.h"
#include "reportengine/MeasuringDevice.h"
#include "reports/ListingLayout.h"

#include <QtTest>

class TestGlyphCache : public QObject
{
    Q_OBJECT

private slots:
    void asShapedWhole_data();
    void asShapedWhole();
};

void TestGlyphCache::asShapedWhole_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("text");
    // 1 when the text takes its glyphs from its characters, 0 when it must be shaped whole, -1
    // when either may do.
    QTest::addColumn<int>("quick");
    const QString nbsp(QChar(0x00A0));
    for (const QFont &font : {ListingLayout::font(), ListingLayout::font(10, true),
                              ListingLayout::font(9), ListingLayout::font(11, true, true)}) {
        const QByteArray name = font.toString().section(',', 0, 1).toLatin1() +
                                (font.bold() ? " bold" : "") + (font.italic() ? " italic" : "");
        QTest::newRow(name + ": number") << font << "1234567890" << 1;
        QTest::newRow(name + ": amount") << font << "R$" + nbsp + "1.111.234,50" << 1;
        QTest::newRow(name + ": negative") << font << "-R$" + nbsp + "600,00" << 1;
        QTest::newRow(name + ": date") << font << "31/12/2026" << 1;
        QTest::newRow(name + ": account") << font << "100005-5" << 1;
        QTest::newRow(name + ": name") << font << "José Conceição" << -1;
        QTest::newRow(name + ": kerned") << font << "AVAT To Yo" << 0;
        QTest::newRow(name + ": ligature") << font << "Aff fi fl office" << 0;
        QTest::newRow(name + ": beyond Latin") << font << "Saldo (recebidos − emitidos)" << 0;
        QTest::newRow(name + ": one character") << font << "7" << 1;
    }
}

// A text whose characters shape alone takes its glyphs from them, else it is shaped whole; either
// way width, glyphs and their places are those of the whole text shaped.
void TestGlyphCache::asShapedWhole()
{
    QFETCH(QFont, font);
    QFETCH(QString, text);
    QFETCH(int, quick);
    GlyphCache cache(font);
    // Twice: the second time every character and pair is known.
    for (int pass = 0; pass < 2; ++pass) {
        QCOMPARE(cache.advance(text),
                 QFontMetricsF(font, MeasuringDevice::device()).horizontalAdvance(text));
        const QList<QGlyphRun> whole = GlyphCache::shaped(font, text);
        const QList<QGlyphRun> glyphs = cache.glyphs(text);
        QCOMPARE(glyphs.size(), whole.size());
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            QCOMPARE(glyphs.at(i).glyphIndexes(), whole.at(i).glyphIndexes());
            QCOMPARE(glyphs.at(i).positions(), whole.at(i).positions());
            QVERIFY(glyphs.at(i).rawFont() == whole.at(i).rawFont());
            QCOMPARE(glyphs.at(i).flags(), whole.at(i).flags());
        }
        if (quick >= 0)
            QCOMPARE(cache.quickGlyphs(text).isEmpty(), quick == 0);
    }
}

QTEST_MAIN(TestGlyphCache)
#include "tst_glyphcache.moc"
