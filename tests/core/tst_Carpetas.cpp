/*
 * Checks how the program chooses and builds its folders. XDG_DATA_HOME and XDG_DATA_DIRS are
 * pointed inside a temporary folder, so the application-data and shared folders are found there.
 * Several slots change global state: the base folder, the current directory, the removable-drive
 * flag and the multi-user flag. They must put that state back, because Qt runs the slots in the
 * order they are declared and later slots build on it.
 */
#include "core/Carpetas.h"
#include "core/EstadoPrograma.h"

#include <QtTest>

class TstCarpetas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        raiz_ = dir_.path();
        // These locations are set before any folder is asked for.
        qputenv("XDG_DATA_HOME", QFile::encodeName(raiz_ + "/home/datos"));
        qputenv("XDG_DATA_DIRS", QFile::encodeName(raiz_ + "/usr/share"));
        Fijar_Programa_Extraible(false);
    }

    void decidirCarpetaBase_data()
    {
        QTest::addColumn<bool>("portable");
        QTest::addColumn<bool>("extraible");
        QTest::addColumn<QString>("argumento");
        QTest::addColumn<bool>("junto");
        QTest::newRow("normal installation") << false << false << "" << false;
        QTest::newRow("portable marker") << true << false << "" << true;
        QTest::newRow("removable drive") << false << true << "" << true;
        QTest::newRow("argument LOCAL") << false << false << "LOCAL" << true;
        // Only the exact argument "LOCAL" selects the program folder. "localx" does not.
        QTest::newRow("other argument") << false << false << "localx" << false;
    }
    void decidirCarpetaBase()
    {
        QFETCH(bool, portable);
        QFETCH(bool, extraible);
        QFETCH(QString, argumento);
        QFETCH(bool, junto);
        TArranque a;
        a.carpetaPrograma = "/opt/kq";
        a.carpetaAplicacion = "/home/u/.local/share/Kwelore/KweQuillbook_Eng";
        a.marcaPortable = portable;
        a.programaExtraible = extraible;
        a.primerArgumento = argumento;
        QCOMPARE(Decidir_Carpeta_Base(a), junto ? a.carpetaPrograma : a.carpetaAplicacion);
    }

    void carpetaAplicacion()
    {
        // The space is dropped from the name, "MU" is added for multi-user, and "_Eng" ends it.
        QCOMPARE(Subcarpeta_Aplicacion("Kwe Quillbook", false), QString("KweQuillbook_Eng"));
        QCOMPARE(Subcarpeta_Aplicacion("Kwe Quillbook", true), QString("KweQuillbookMU_Eng"));
        QCOMPARE(Carpeta_Aplicacion(), raiz_ + "/home/datos/Kwelore/KweQuillbook_Eng");
        QVERIFY(QFileInfo(raiz_ + "/home/datos").isDir()); // the shell folder is created when missing
        // An unknown system folder id gives an empty path.
        QCOMPARE(Carpeta_Sistema(12345), QString());
    }

    void carpetasDeLaBase()
    {
        QVERIFY(Fijar_Carpeta_Base(raiz_ + "/base/"));
        // The trailing slash is dropped, and the base also becomes the current directory.
        QCOMPARE(Carpeta_Base(), raiz_ + "/base");
        QCOMPARE(QDir::currentPath(), raiz_ + "/base");
        QCOMPARE(Carpeta_Datos(), raiz_ + "/base/Datos");
        QCOMPARE(Carpeta_Temp(), raiz_ + "/base/Temp");
        QCOMPARE(Carpeta_DatosTemp(), raiz_ + "/base/DatosTemp");

        // Off a removable drive the scratch folders move to the application-data subfolder.
        Fijar_Programa_Extraible(true);
        // Multi-user is set as well, so the scratch folders use the MU subfolder.
        Estado_Programa().fMultiusuario = true;
        QCOMPARE(Carpeta_Temp(), raiz_ + "/home/datos/Kwelore/KweQuillbookMU_Eng/Temp");
        QCOMPARE(Carpeta_DatosTemp(), raiz_ + "/home/datos/Kwelore/KweQuillbookMU_Eng/DatosTemp");
        // The data folder stays in the base even when the program runs from a removable drive.
        QCOMPARE(Carpeta_Datos(), raiz_ + "/base/Datos");
        Estado_Programa().fMultiusuario = false;
        // Both flags are put back so the later slots see a normal installation.
        Fijar_Programa_Extraible(false);
    }

    void carpetaCompartidaEIconos()
    {
        QVERIFY(Fijar_Carpeta_Base(raiz_ + "/base"));
        QCOMPARE(Carpeta_Compartida(), raiz_ + "/base");
        // With no shared Icons folder, the shared folder is the base and icons come from the
        // program folder.
        QCOMPARE(Carpeta_Iconos(), Carpeta_Programa());

        // Once the Icons folder exists under XDG_DATA_DIRS, the shared and icon folders move
        // there. Skins still come from the program folder.
        QVERIFY(QDir().mkpath(raiz_ + "/usr/share/Kwelore/Shared/Icons"));
        QCOMPARE(Carpeta_Compartida(), raiz_ + "/usr/share/Kwelore/Shared");
        QCOMPARE(Carpeta_Iconos(), raiz_ + "/usr/share/Kwelore/Shared/Icons");
        QCOMPARE(Carpeta_Skins(), Carpeta_Programa());
    }

    void prepararVaciarEliminar()
    {
        // A new base is used so that its Temp folder does not exist yet.
        QVERIFY(Fijar_Carpeta_Base(raiz_ + "/b2"));
        const QString temp = Carpeta_Temp();
        Preparar_Carpeta_Temp();
        QVERIFY(QFileInfo(temp).isDir());
        for (const char *n : {"/x.tmp", "/.oculto", "/y"}) {
            QFile f(temp + n);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // A second call empties the folder, hidden files included.
        Preparar_Carpeta_Temp();
        QVERIFY(QDir(temp).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        QFile f(temp + "/z");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The folder is removed even while it still holds a file.
        Eliminar_Carpeta_Temp();
        QVERIFY(!QFileInfo::exists(temp));
        Vaciar_Carpeta_DatosTemp(); // missing: nothing happens
        QVERIFY(!QFileInfo::exists(Carpeta_DatosTemp()));
    }

private:
    QTemporaryDir dir_;
    QString raiz_;
};

QTEST_GUILESS_MAIN(TstCarpetas)
#include "tst_Carpetas.moc"
