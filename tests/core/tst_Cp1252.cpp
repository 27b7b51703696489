/*
 * Checks the conversion between CP-1252 bytes and QString in both directions. The tabulated pairs
 * must map each way, and every one of the 256 byte values must survive a trip from bytes to text
 * and back. Text that has no CP-1252 byte comes out as '?'.
 */
#include "core/Cp1252.h"

#include <QtTest>

// Stored texts must come back byte for byte, whatever their bytes.
class TstCp1252 : public QObject {
    Q_OBJECT
private slots:
    void caracteres_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("texto");
        QTest::newRow("ascii") << QByteArray("Diario 1.00") << QStringLiteral("Diario 1.00");
        QTest::newRow("spanish letters") << QByteArray("\xE1\xE9\xED\xF1\xF3\xFA\xC1\xD1")
                                         << QStringLiteral("áéíñóúÁÑ");
        QTest::newRow("euro, dash, quotes") << QByteArray("\x80\x97\x93\x94")
                                            << QStringLiteral("\u20AC\u2014\u201C\u201D");
        // Bytes that CP-1252 leaves undefined map to the code point of the same number, which is
        // what lets every byte come back.
        QTest::newRow("undefined bytes") << QByteArray("\x81\x8D\x8F\x90\x9D")
                                         << QStringLiteral("\u0081\u008D\u008F\u0090\u009D");
        // The explicit length keeps the embedded zero, where a plain literal would end at it.
        QTest::newRow("nul kept") << QByteArray("a\0b", 3) << QString(QStringLiteral("a") + QChar(0) + u'b');
    }
    void caracteres()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, texto);
        QCOMPARE(Cp1252_A_Texto(bytes), texto);
        QCOMPARE(Texto_A_Cp1252(texto), bytes);
    }

    void todosLosBytesVuelven()
    {
        QByteArray todos;
        for (int b = 0; b < 256; ++b)
            todos.append(char(b));
        QCOMPARE(Texto_A_Cp1252(Cp1252_A_Texto(todos)), todos);
    }

    void fueraDelCodigoEsInterrogacion_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cjk") << QStringLiteral("a\u4E2Db") << QByteArray("a?b");
        QTest::newRow("greek") << QStringLiteral("\u03B1") << QByteArray("?");
        // One '?' is written per character, not per UTF-16 unit, so a surrogate pair gives a
        // single '?' and so does a lone surrogate.
        QTest::newRow("surrogate pair is one character") << QStringLiteral("x\U0001F600y") << QByteArray("x?y");
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?");
    }
    void fueraDelCodigoEsInterrogacion()
    {
        QFETCH(QString, texto);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Texto_A_Cp1252(texto), bytes);
    }
};

QTEST_GUILESS_MAIN(TstCp1252)
#include "tst_Cp1252.moc"
