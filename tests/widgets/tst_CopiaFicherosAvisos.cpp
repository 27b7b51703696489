/*
 * Tests file and folder copying that asks or warns through the message dialog. Each test calls
 * Responder before the copy. Its zero-delay timer then runs inside the dialog's modal loop,
 * records what the dialog showed and clicks the chosen button. init gives every test a fresh
 * temporary folder holding a.txt ("new") and b.txt ("old"), so b.txt's content shows whether an
 * overwrite happened. Besides the results, the tests require an empty saved-cursor stack and the
 * arrow cursor both while the dialog is up and afterwards.
 */
#include "widgets/CopiaFicherosAvisos.h"
#include "tests/FicherosPrueba.h"
#include "widgets/CursorEspera.h"
#include "widgets/FormAvisos.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

// What the message dialog showed, answered with Yes (BtnAceptar) or No (BtnCancelar).
struct TAvisoVisto {
    QString texto;
    QString titulo;
    Qt::CursorShape cursor = Qt::ArrowCursor;
};

void Responder(TAvisoVisto &visto, const char *boton)
{
    // visto is captured by reference, so the caller's TAvisoVisto must outlive the click; it does,
    // because the copy call blocks until the dialog closes.
    QTimer::singleShot(0, [&visto, boton] {
        auto *dlg = qobject_cast<TFormAvisos *>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        visto.texto = dlg->findChild<QLabel *>("LblMensaje")->text(); // shows "\r" as "\n"
        visto.titulo = dlg->windowTitle();
        // Read while the dialog is open, to show the copy drops any wait cursor before asking.
        visto.cursor = Cursor_Actual();
        dlg->findChild<QPushButton *>(boton)->click();
    });
}

} // namespace

class TstCopiaFicherosAvisos : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // reset deletes the previous test's folder and files before the new one is made.
        dir_.reset(new QTemporaryDir);
        raiz_ = dir_->path();
        Escribir(raiz_ + "/a.txt", "new");
        Escribir(raiz_ + "/b.txt", "old");
    }

    void sobrescribirPreguntando_data()
    {
        QTest::addColumn<QByteArray>("boton");
        QTest::addColumn<bool>("copiado");
        QTest::addColumn<QByteArray>("contenido");
        QTest::newRow("No keeps the target") << QByteArray("BtnCancelar") << false << QByteArray("old");
        QTest::newRow("Yes overwrites") << QByteArray("BtnAceptar") << true << QByteArray("new");
    }
    void sobrescribirPreguntando()
    {
        QFETCH(QByteArray, boton);
        TAvisoVisto visto;
        Responder(visto, boton.constData());
        // QTEST compares the result with the "copiado" column of the current row: No keeps b.txt,
        // Yes replaces it.
        QTEST(Copiar_Fichero(raiz_ + "/a.txt", raiz_ + "/b.txt", true), "copiado");
        QTEST(Leer(raiz_ + "/b.txt"), "contenido");
        // The target path sits on its own line between the notice and the question.
        QCOMPARE(visto.texto, "The file already exists:\n" + raiz_ + "/b.txt\n\nDo you want to overwrite it?");
        QCOMPARE(visto.cursor, Qt::ArrowCursor);
        QCOMPARE(Cursores_Guardados(), 0);
        QCOMPARE(Cursor_Actual(), Qt::ArrowCursor);
    }

    void sinPreguntaNoHayDialogo()
    {
        QVERIFY(Copiar_Fichero(raiz_ + "/a.txt", raiz_ + "/b.txt", false));
        QCOMPARE(Leer(raiz_ + "/b.txt"), QByteArray("new"));
        // Without the ask flag, no dialog may be left open.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(Cursores_Guardados(), 0);
    }

    void copiarCarpetaAvisaDelFallo()
    {
        Escribir(raiz_ + "/origen/x.txt", "x");
        TAvisoVisto visto;
        Responder(visto, "BtnAceptar");
        // a.txt is a file, so no folder can be made under it; the copy must return false after one
        // Warning dialog.
        QVERIFY(!Copiar_Carpeta(raiz_ + "/origen", raiz_ + "/a.txt/sub", "*.*", true, ""));
        QCOMPARE(visto.texto, "This folder could not be created:\n\n" + raiz_ + "/a.txt/sub");
        QCOMPARE(visto.titulo, QString("Warning"));
        QCOMPARE(visto.cursor, Qt::ArrowCursor);
        QCOMPARE(Cursores_Guardados(), 0);

        // The same source copied to a fresh target succeeds, so the failed attempt left nothing in
        // the way.
        QVERIFY(Copiar_Carpeta(raiz_ + "/origen", raiz_ + "/destino", "*.*", true, ""));
        QCOMPARE(Leer(raiz_ + "/destino/x.txt"), QByteArray("x"));
        QCOMPARE(Cursor_Actual(), Qt::ArrowCursor);
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString raiz_;
};

QTEST_MAIN(TstCopiaFicherosAvisos)
#include "tst_CopiaFicherosAvisos.moc"
