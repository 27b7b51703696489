/*
 * Exercises the folder and file copying helpers on a throwaway tree that init rebuilds before each
 * test. The tree is an installation data folder plus a user data folder that already holds its own
 * BdPpal.dat. Each test calls Copiar_Carpeta, Copiar_Fichero, Copiar_Ficheros or Borrar_Ficheros
 * and then compares the file list from Arbol or the bytes read back. Folder copies report failure
 * through a QString out-parameter as well as their bool result.
 */
#include "core/CopiaFicheros.h"
#include "tests/FicherosPrueba.h"

#include <QtTest>

namespace {

// Relative paths of every file under a folder, sorted.
QStringList Arbol(const QString &raiz)
{
    QStringList rutas;
    // QDirIterator does not follow symbolic links into folders unless asked, so a looping link
    // cannot make this walk endless.
    QDirIterator it(raiz, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        rutas << QDir(raiz).relativeFilePath(it.next());
    // Sorted so that comparisons against a literal list do not depend on directory order.
    rutas.sort();
    return rutas;
}

} // namespace

// An installation data folder and a user's data folder, as at start-up.
class TstCopiaFicheros : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Replacing the pointer deletes the previous test's temporary folder, so every test starts
        // from the same tree.
        dir_.reset(new QTemporaryDir);
        raiz_ = dir_->path();
        origen_ = raiz_ + "/instalacion/Datos";
        destino_ = raiz_ + "/base/Datos";
        Escribir(origen_ + "/BdPpal.dat", "new ppal");
        Escribir(origen_ + "/BdNueva.dat", "new table");
        Escribir(origen_ + "/Kwe Quillbook.pak", "package");
        Escribir(origen_ + "/Imagenes/foto.jpg", "jpeg");
        Escribir(origen_ + "/Imagenes/Viejas/foto.PAK", "old");
        Escribir(destino_ + "/BdPpal.dat", "user data");
    }

    void copiarCarpetaSinSobrescribir()
    {
        QString error;
        // With overwrite off the user's BdPpal.dat survives; "*.pak" drops both packages,
        // including the upper-case "foto.PAK" two folders down, so exclusions ignore case and
        // apply at every level.
        QVERIFY(Copiar_Carpeta(origen_, destino_, "*.*", false, "*.pak", error));
        QCOMPARE(error, QString());
        QCOMPARE(Leer(destino_ + "/BdPpal.dat"), QByteArray("user data"));
        QCOMPARE(Arbol(destino_), (QStringList{"BdNueva.dat", "BdPpal.dat", "Imagenes/foto.jpg"}));
    }

    void copiarCarpetaSobrescribiendo()
    {
        QString error;
        QVERIFY(Copiar_Carpeta(origen_, destino_, "*.*", true, "", error));
        QCOMPARE(Leer(destino_ + "/BdPpal.dat"), QByteArray("new ppal"));
        // All five source files arrive, with BdPpal.dat overwritten, since the exclusion list is
        // empty.
        QCOMPARE(Arbol(destino_).size(), 5);
    }

    void copiarCarpetaConMascaraYVariasExclusiones()
    {
        QString error;
        // The mask limits which files are copied, several exclusions are separated by ';' and
        // compared without case, and missing target folders are created several levels deep.
        QVERIFY(Copiar_Carpeta(origen_, raiz_ + "/nuevo/a/b", "Bd*", true, "bdnueva.*;*.pak", error));
        QCOMPARE(Arbol(raiz_ + "/nuevo/a/b"), QStringList{"BdPpal.dat"});
    }

    void copiarCarpetaSobreSiMisma()
    {
        QString error;
        const QString antes = QStringList(Arbol(origen_)).join(',');
        // "/./" and the trailing slash name the same folder, which must be recognised so nothing
        // is duplicated or truncated.
        QVERIFY(Copiar_Carpeta(origen_, origen_ + "/./", "*.*", true, "", error));
        QCOMPARE(Arbol(origen_).join(','), antes);
    }

    // A target inside the source must not be copied into itself again and again.
    void copiarCarpetaDentroDeSiMisma()
    {
        QString error;
        QVERIFY(Copiar_Carpeta(origen_, origen_ + "/copia", "*.*", true, "", error));
        QVERIFY(QFile::exists(origen_ + "/copia/Imagenes/foto.jpg"));
        // The copy still reaches subfolders, but the freshly created target folder is not copied
        // into itself.
        QVERIFY(!QFile::exists(origen_ + "/copia/copia"));
    }

    void copiarCarpetaConEnlaceEnBucle()
    {
        QString error;
        QVERIFY(QFile::link(origen_, origen_ + "/Imagenes/bucle"));
        QVERIFY(Copiar_Carpeta(origen_, destino_, "*.*", true, "", error));
        // The link arrives as a link, not as a followed copy of the folder it points to.
        QVERIFY(QFileInfo(destino_ + "/Imagenes/bucle").isSymLink());
    }

    void copiarCarpetaNoCreable()
    {
        Escribir(raiz_ + "/fichero", "x");
        QString error;
        // A path under an existing plain file cannot be created; the message puts the folder after
        // two carriage returns.
        QVERIFY(!Copiar_Carpeta(origen_, raiz_ + "/fichero/sub", "*.*", true, "", error));
        QCOMPARE(error, "This folder could not be created:\r\r" + raiz_ + "/fichero/sub");
    }

    void copiarCarpetaConFalloDeCopia()
    {
        Escribir(destino_ + "/Imagenes", "a file where a folder should go");
        QString error;
        QVERIFY(!Copiar_Carpeta(origen_, destino_, "*.*", true, "", error));
        // The same error string is reused below, and the second failure replaces this message.
        QCOMPARE(error, "This folder could not be created:\r\r" + destino_ + "/Imagenes");

        QVERIFY(QDir(destino_).removeRecursively());
        Escribir(origen_ + "/BdAbc.dat", "x");
        // Together with BdAbc.dat above, the source holds a file whose target name is taken by a
        // non-empty folder.
        QVERIFY(QDir().mkpath(destino_ + "/BdAbc.dat/ocupado")); // a folder where a file should go
        QVERIFY(!Copiar_Carpeta(origen_, destino_, "*.*", true, "", error));
        QCOMPARE(error, "An error has occurred while copying files from the first folder to the second folder:\r\r"
                            + origen_ + "\r\r" + destino_);
    }

    void copiarFichero()
    {
        const QString a = origen_ + "/BdPpal.dat";
        const QString b = destino_ + "/BdPpal.dat";
        QStringList preguntas;
        // The callback receives the overwrite question; its false answer leaves the target
        // untouched and makes the call fail.
        QVERIFY(!Copiar_Fichero(a, b, [&](const QString &p) { preguntas << p; return false; }));
        QCOMPARE(preguntas, QStringList{"The file already exists:\r" + b + "\r\rDo you want to overwrite it?"});
        QCOMPARE(Leer(b), QByteArray("user data"));

        QVERIFY(Copiar_Fichero(a, b, [](const QString &) { return true; }));
        QCOMPARE(Leer(b), QByteArray("new ppal"));
        // Overwriting also carries the source's modification time across.
        QCOMPARE(QFileInfo(b).lastModified(), QFileInfo(a).lastModified());

        QVERIFY(!Copiar_Fichero(a, a));
        // A path through ".." that resolves to the same file is refused like the identical path,
        // and the source bytes survive.
        QVERIFY(!Copiar_Fichero(a, origen_ + "/../Datos/BdPpal.dat"));
        QCOMPARE(Leer(a), QByteArray("new ppal"));
        // A missing source fails without leaving an empty target behind.
        QVERIFY(!Copiar_Fichero(origen_ + "/falta", destino_ + "/falta"));
        QVERIFY(!QFile::exists(destino_ + "/falta"));
    }

    void copiarYBorrarFicheros()
    {
        // The mask "bd*.DAT" matches BdNueva.dat and BdPpal.dat despite case, and the target
        // folder is created.
        QVERIFY(Copiar_Ficheros(origen_, "bd*.DAT", raiz_ + "/nueva"));
        QCOMPARE(Arbol(raiz_ + "/nueva"), (QStringList{"BdNueva.dat", "BdPpal.dat"}));

        Escribir(raiz_ + "/nueva/otro.txt", "x");
        QVERIFY(Borrar_Ficheros(raiz_ + "/nueva", "Bd*.dat"));
        QCOMPARE(Arbol(raiz_ + "/nueva"), QStringList{"otro.txt"});
        // Deleting with a mask that matches nothing still succeeds.
        QVERIFY(Borrar_Ficheros(raiz_ + "/nueva", "*.zzz"));
        QVERIFY(Borrar_Ficheros(origen_, "Imag*")); // a folder matching the mask is not a file: kept
        QVERIFY(QFile::exists(origen_ + "/Imagenes/foto.jpg"));
    }

private:
    // Owns the tree for the current test; init replaces it, and the paths below point inside it.
    std::unique_ptr<QTemporaryDir> dir_;
    QString raiz_, origen_, destino_;
};

QTEST_GUILESS_MAIN(TstCopiaFicheros)
#include "tst_CopiaFicheros.moc"
