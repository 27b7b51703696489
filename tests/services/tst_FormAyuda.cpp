/*
 * Opens help pages in TFormAyuda and inspects the document of its QTextBrowser named Visor. One
 * test checks that the page style sheet, not the user's bold edit font, decides the weight and
 * colour of the text. The data-driven test checks the titles of the contents, index and FAQ pages,
 * and that every numeric link on them names an existing topic.
 */
#include "services/FormAyuda.h"
#include "widgets/VariablesForma.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

namespace {

// Walks the blocks in document order and returns the first one whose text starts with inicio, or
// an invalid block when none does.
QTextBlock Bloque(const QTextDocument *doc, const QString &inicio)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        if (b.text().startsWith(inicio))
            return b;
    }
    return {};
}

}  // namespace

class tst_FormAyuda : public QObject {
    Q_OBJECT

private slots:
    // Clears the shared FicheroPosiciones before any form of this run is built.
    void initTestCase() { TVariablesForma::Global().FicheroPosiciones.clear(); }

    // Pages render with their style sheet, not in the (bold) edit font of the user.
    void estiloDeLaPagina()
    {
        QFont edicion(QStringLiteral("Arial"), 12);
        edicion.setBold(true);
        TVariablesForma::Global().FontEdicion = edicion;
        TFormAyuda ayuda;
        ayuda.Mostrar_Tema(33010);
        QVERIFY(QTest::qWaitForWindowExposed(&ayuda));
        const QTextDocument *doc = ayuda.findChild<QTextBrowser *>(QStringLiteral("Visor"))->document();
        const QTextBlock parrafo = Bloque(doc, QStringLiteral("The diary lists"));
        QVERIFY(parrafo.isValid());
        const QTextCharFormat texto = parrafo.begin().fragment().charFormat();
        // QFontInfo gives the weight of the font actually resolved, so a bold edit font leaking
        // into the page would fail here.
        QVERIFY(QFontInfo(texto.font()).weight() < QFont::DemiBold);
        // "The diary" also begins the paragraph found above, so this relies on the title block
        // coming first in the document.
        const QTextBlock titulo = Bloque(doc, QStringLiteral("The diary"));
        QCOMPARE(titulo.begin().fragment().charFormat().foreground().color(), QColor(0x00, 0x00, 0x80));
    }

    // FAQ and Index have pages of their own, and every link of the contents
    // and the index leads to a page.
    void paginasPropias_data()
    {
        QTest::addColumn<int>("tema");
        QTest::addColumn<QString>("titulo");
        QTest::newRow("contents") << 1 << "Kwe Quillbook Help";
        QTest::newRow("index") << 2 << "Index";
        QTest::newRow("FAQ") << 15110 << "Frequently asked questions";
    }
    void paginasPropias()
    {
        QFETCH(int, tema);
        QFETCH(QString, titulo);
        TFormAyuda ayuda;
        // The index is reached through Mostrar_Indice, yet Tema_Actual must still report 2 for it.
        if (tema == 2)
            ayuda.Mostrar_Indice();
        else
            ayuda.Mostrar_Tema(tema);
        QCOMPARE(ayuda.Tema_Actual(), tema);
        auto *visor = ayuda.findChild<QTextBrowser *>(QStringLiteral("Visor"));
        QCOMPARE(visor->documentTitle(), titulo);
        // Captures the number in links such as href="15110.html", and each captured topic must
        // exist.
        const QRegularExpression enlace(QStringLiteral("href=\"(\\d+)\\.html\""));
        for (const auto &m : enlace.globalMatch(visor->toHtml()))
            QVERIFY2(TFormAyuda::Existe_Tema(m.captured(1).toInt()), qPrintable(m.captured(1)));
    }
};

QTEST_MAIN(tst_FormAyuda)
#include "tst_FormAyuda.moc"
