/*
 * Checks the product-name constants and the name and title builders against the installation mode,
 * the connection flag and the network user. titulos_data tabulates the four mode and connection
 * combinations, and titulos passes each one in an explicit TEstadoPrograma. usaElEstadoDelPrograma
 * instead goes through the overloads that read the state shared through Estado_Programa().
 */
#include "core/ConstantesPrograma.h"

#include <QtTest>

class TstConstantesPrograma : public QObject {
    Q_OBJECT
private slots:
    void constantes()
    {
        QCOMPARE(Nombre_Producto(), QStringLiteral("Kwe Quillbook"));
        // Texto_Version may carry more text after the label, so only its start is compared, while
        // Etiqueta_Version must be the label alone.
        QVERIFY(Texto_Version().startsWith(QStringLiteral("1.00")));
        QCOMPARE(Etiqueta_Version(), QStringLiteral("1.00"));
        QCOMPARE(Carpeta_Fabricante(), QStringLiteral("Kwelore"));
        QCOMPARE(Titulo_Administrador(), QStringLiteral("Admin Kwe Quillbook"));
    }

    void titulos_data()
    {
        QTest::addColumn<bool>("multiusuario");
        QTest::addColumn<bool>("conectado");
        QTest::addColumn<QString>("nombreConModo");
        QTest::addColumn<QString>("nombreSinModo");
        QTest::addColumn<QString>("tituloLargo");
        QTest::addColumn<QString>("tituloCorto");
        // Taken from the function rather than written out, so the rows hold whatever text follows
        // the version label.
        const QString v = Texto_Version();
        QTest::newRow("single-user") << false << false << "Kwe Quillbook" << "Kwe Quillbook"
                                     << "Kwe Quillbook " + v << "Kwe Quillbook " + v;
        // A stale connected flag means nothing outside a multi-user installation.
        QTest::newRow("single-user, flag set") << false << true << "Kwe Quillbook"
                                               << "Kwe Quillbook" << "Kwe Quillbook " + v
                                               << "Kwe Quillbook " + v;
        QTest::newRow("multi-user, local") << true << false << "Kwe Quillbook Multiuser"
                                           << "Kwe Quillbook" << "Kwe Quillbook Multiuser " + v
                                           << "Kwe Quillbook " + v;
        // The user tag appears only in the names without the mode word, and in the short title it
        // goes after the version: "Kwe Quillbook " + version + " [ana]".
        QTest::newRow("multi-user, connected")
            << true << true << "Kwe Quillbook Multiuser" << "Kwe Quillbook [ana]"
            << "Kwe Quillbook Multiuser " + v << "Kwe Quillbook " + v + " [ana]";
    }
    void titulos()
    {
        QFETCH(bool, multiusuario);
        QFETCH(bool, conectado);
        TEstadoPrograma estado;
        estado.fMultiusuario = multiusuario;
        estado.fConectado = conectado;
        estado.sUsuarioRed = QStringLiteral("ana");
        // The boolean asks for the mode word "Multiuser", which only a multi-user installation
        // adds.
        QTEST(Nombre_Programa(true, estado), "nombreConModo");
        QTEST(Nombre_Programa(false, estado), "nombreSinModo");
        QTEST(Titulo_Programa(true, estado), "tituloLargo");
        QTEST(Titulo_Programa(false, estado), "tituloCorto");
    }

    void usaElEstadoDelPrograma()
    {
        // Estado_Programa() returns a reference to state shared by the whole run; it is reset to
        // {} afterwards so later tests see a single-user, disconnected state.
        Estado_Programa() = {true, true, QStringLiteral("luis")};
        QCOMPARE(Nombre_Programa(false), QStringLiteral("Kwe Quillbook [luis]"));
        Estado_Programa() = {};
        QCOMPARE(Nombre_Programa(false), QStringLiteral("Kwe Quillbook"));
    }
};

QTEST_GUILESS_MAIN(TstConstantesPrograma)
#include "tst_ConstantesPrograma.moc"
