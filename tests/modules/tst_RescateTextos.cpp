/*
 * Tests RescateTextos, which gathers the visible texts of a window and writes them to a recovery
 * file. Textos returns each non-empty text under its label, or under its page's title for a text
 * area in a tab, as "label:\ntext\n". Guardar writes the window title and that text to a new
 * "Recuperado *.txt" file in a folder, and its result tells apart nothing to save, a file written,
 * and a file that could not be written.
 */
#include "modules/RescateTextos.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

// The texts of a window that closes unsaved, kept in a recovery file.
class tst_RescateTextos : public QObject {
    Q_OBJECT

    // A small editor: labelled fields, a password, and pages whose text
    // areas go by their titles, one of them mirroring a labelled field.
    struct Ventana {
        // The widgets below are created unparented; the form layout reparents them into w, so w
        // owns and deletes them.
        QWidget w;
        QLineEdit *nombre = new QLineEdit(QStringLiteral("Día de campo"));
        QLineEdit *clave = new QLineEdit(QStringLiteral("secreto-1"));
        QLineEdit *vacio = new QLineEdit;
        QComboBox *grupo = new QComboBox;
        QPlainTextEdit *notas = new QPlainTextEdit(QStringLiteral("Una nota\ncon dos líneas"));
        // Same text as notas, so counting "Una nota" checks that a repeated text is kept once.
        QPlainTextEdit *espejo = new QPlainTextEdit(QStringLiteral("Una nota\ncon dos líneas"));
        QTextEdit *documento = new QTextEdit;

        Ventana()
        {
            w.setWindowTitle(QStringLiteral("Add entry"));
            auto *form = new QFormLayout(&w);
            // Password echo mode is what keeps this field's text and its label out of the output.
            clave->setEchoMode(QLineEdit::Password);
            grupo->setEditable(true);
            grupo->setEditText(QStringLiteral("Viaje"));
            form->addRow(QStringLiteral("&Descripción"), nombre);
            form->addRow(QStringLiteral("&Clave"), clave);
            form->addRow(QStringLiteral("&Vacío"), vacio);
            form->addRow(QStringLiteral("&Evento"), grupo);
            form->addRow(QStringLiteral("&Notas"), notas);
            auto *paginas = new QTabWidget;
            paginas->addTab(espejo, QStringLiteral("Notas"));
            paginas->addTab(documento, QStringLiteral("Documento"));
            // An empty page; with vacio it is why "Vac" must not appear at all.
            paginas->addTab(new QPlainTextEdit, QStringLiteral("Vacía"));
            documento->setPlainText(QStringLiteral("El documento"));
            // Read-only text is still rescued, as the "Documento" check expects.
            documento->setReadOnly(true);
            form->addRow(paginas);
        }
    };

    static QStringList Recuperados(const QString &carpeta)
    {
        return QDir(carpeta).entryList({QStringLiteral("Recuperado *.txt")}, QDir::Files);
    }

private slots:
    void textosDeLaVentana()
    {
        Ventana v;
        const QString textos = RescateTextos::Textos(v.w);
        // The label's & marker is dropped and a colon added, and a tab title becomes a header the
        // same way.
        for (const char *esperado : {"Descripción:\nDía de campo\n", "Evento:\nViaje\n",
                                     "Notas:\nUna nota\ncon dos líneas\n", "Documento:\nEl documento\n"})
            QVERIFY2(textos.contains(QString::fromUtf8(esperado)), qPrintable(textos));
        // No password, no empty field, and a mirrored area once.
        QVERIFY(!textos.contains(QStringLiteral("secreto")));
        QVERIFY(!textos.contains(QStringLiteral("Clave")));
        QVERIFY(!textos.contains(QStringLiteral("Vac")));
        QCOMPARE(textos.count(QStringLiteral("Una nota")), 1);
    }

    void guardarEnFicheroNuevo()
    {
        QTemporaryDir carpeta;
        Ventana v;
        const auto primero = RescateTextos::Guardar(v.w, carpeta.path());
        const auto segundo = RescateTextos::Guardar(v.w, carpeta.path());
        QVERIFY(primero && !primero->isEmpty() && segundo && !segundo->isEmpty());
        // Two rescues in the same second do not overwrite each other.
        QVERIFY(*primero != *segundo);
        QCOMPARE(Recuperados(carpeta.path()).size(), 2);
        QFile fichero(*primero);
        QVERIFY(fichero.open(QIODevice::ReadOnly));
        const QString contenido = QString::fromUtf8(fichero.readAll());
        // The file is the window title line followed by exactly what Textos returns.
        QVERIFY(contenido.startsWith(QStringLiteral("Add entry\n")));
        QVERIFY(contenido.endsWith(RescateTextos::Textos(v.w)));
    }

    void nadaEscritoOFicheroImposible()
    {
        QTemporaryDir carpeta;
        QWidget vacia;
        new QLineEdit(&vacia);
        // A window with only an empty line edit gives a result that tests false and writes no
        // file.
        QVERIFY(!RescateTextos::Guardar(vacia, carpeta.path()));
        QVERIFY(Recuperados(carpeta.path()).isEmpty());
        // A folder that cannot hold the file: the caller learns it was not kept.
        Ventana v;
        // An unwritable folder gives a result holding an empty path instead.
        const auto fichero = RescateTextos::Guardar(v.w, carpeta.filePath(QStringLiteral("no/existe")));
        QVERIFY(fichero && fichero->isEmpty());
    }
};

QTEST_MAIN(tst_RescateTextos)
#include "tst_RescateTextos.moc"
