/*
 * Checks TShellFileOp, which gathers a list of paths with AddFiles and then copies, deletes or
 * recycles them, asking through Preguntar and reporting through Progreso. init builds a fresh
 * temporary tree before every slot: three small files under src, each holding its own name, and a
 * subfolder with d.txt. A copy that succeeds leaves the list empty, and the slots add files again
 * before each operation. With neither NoConfirmation nor Preguntar set, every question counts as
 * no.
 */
#include "core/ShellFileOp.h"
#include "tests/FicherosPrueba.h"

#include <QtTest>

class TstShellFileOp : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        dir_.reset(new QTemporaryDir);
        raiz_ = dir_->path();
        for (const char *n : {"a.txt", "b.txt", "c.txt"})
            Escribir(raiz_ + "/src/" + n, n);
        Escribir(raiz_ + "/src/carpeta/d.txt", "d");
    }

    void listaOrdenadaSinRepetidos()
    {
        TShellFileOp op;
        op.AddFiles({raiz_ + "/src/b.txt", raiz_ + "/src/a.txt"});
        op.AddFiles({raiz_ + "/src/b.txt"});
        // Files comes back sorted, with the repeated path kept once.
        QCOMPARE(op.Files(), (QStringList{raiz_ + "/src/a.txt", raiz_ + "/src/b.txt"}));
        op.NoConfirmation = true;
        QVERIFY(op.CopyTo(raiz_ + "/dst"));
        QVERIFY(op.Files().isEmpty());
        QCOMPARE(QDir(raiz_ + "/dst").entryList(QDir::Files), (QStringList{"a.txt", "b.txt"}));
    }

    void listaVaciaNoHaceNada()
    {
        TShellFileOp op;
        bool preguntado = false;
        // With an empty list every operation returns false without asking anything or creating the
        // destination.
        op.Preguntar = [&](const QString &) { return preguntado = true; };
        QVERIFY(!op.CopyTo(raiz_ + "/dst"));
        QVERIFY(!op.Delete());
        QVERIFY(!op.Recycle());
        QVERIFY(!preguntado);
        QVERIFY(!QFile::exists(raiz_ + "/dst"));
    }

    void cancelarDaFalsoAunqueAlgoSeCopiara()
    {
        TShellFileOp op;
        op.NoConfirmation = true;
        op.ProgressTitle = "Copying";
        // Progreso returns false once two files are done, stopping the copy; the result is false
        // even though two files were copied.
        op.Progreso = [](int hechos, int) { return hechos < 2; };
        op.AddFiles({raiz_ + "/src/a.txt", raiz_ + "/src/b.txt", raiz_ + "/src/c.txt"});
        QVERIFY(!op.CopyTo(raiz_ + "/dst"));
        QCOMPARE(QDir(raiz_ + "/dst").entryList(QDir::Files), (QStringList{"a.txt", "b.txt"}));
    }

    void preguntasSinRespuestaNoSobrescriben()
    {
        Escribir(raiz_ + "/dst/a.txt", "old");
        TShellFileOp op;
        op.AddFiles({raiz_ + "/src/a.txt", raiz_ + "/src/b.txt"});
        QVERIFY(op.CopyTo(raiz_ + "/dst")); // a.txt skipped, not failed
        QCOMPARE(Leer(raiz_ + "/dst/a.txt"), QByteArray("old"));
        QCOMPARE(Leer(raiz_ + "/dst/b.txt"), QByteArray("b.txt"));

        op.AddFiles({raiz_ + "/src/a.txt"});
        QVERIFY(!op.CopyTo(raiz_ + "/falta")); // creating the folder is refused
        QVERIFY(!QFile::exists(raiz_ + "/falta"));

        op.AddFiles({raiz_ + "/src/a.txt"});
        // An unanswered delete question keeps the file and gives false.
        QVERIFY(!op.Delete());
        QVERIFY(QFile::exists(raiz_ + "/src/a.txt"));
    }

    void preguntasConRespuesta()
    {
        Escribir(raiz_ + "/dst/a.txt", "old");
        TShellFileOp op;
        QStringList preguntas;
        op.Preguntar = [&](const QString &p) { preguntas << p; return true; };
        op.AddFiles({raiz_ + "/src/a.txt"});
        QVERIFY(op.CopyTo(raiz_ + "/dst"));
        QCOMPARE(Leer(raiz_ + "/dst/a.txt"), QByteArray("a.txt"));
        QCOMPARE(preguntas,
                 QStringList{"The file already exists:\r" + raiz_ + "/dst/a.txt\r\rDo you want to overwrite it?"});
    }

    void autoMakeDirYRenombrar()
    {
        Escribir(raiz_ + "/dst/sub/a.txt", "old");
        TShellFileOp op;
        op.AutoMakeDir = true;
        // The collision gets " (2)" before the extension while the existing file stays as it was.
        op.RenameOnCollision = true;
        op.AddFiles({raiz_ + "/src/a.txt"});
        QVERIFY(op.CopyTo(raiz_ + "/dst/sub"));
        QCOMPARE(Leer(raiz_ + "/dst/sub/a.txt"), QByteArray("old"));
        QCOMPARE(Leer(raiz_ + "/dst/sub/a (2).txt"), QByteArray("a.txt"));

        op.AddFiles({raiz_ + "/src/c.txt"});
        QVERIFY(op.CopyTo(raiz_ + "/nueva/sub")); // missing folders made without asking
        QVERIFY(QFile::exists(raiz_ + "/nueva/sub/c.txt"));
    }

    void carpetasYFilesOnly()
    {
        TShellFileOp op;
        op.NoConfirmation = true;
        op.AddFiles({raiz_ + "/src/carpeta", raiz_ + "/src/a.txt"});
        QVERIFY(op.CopyTo(raiz_ + "/dst"));
        QCOMPARE(Leer(raiz_ + "/dst/carpeta/d.txt"), QByteArray("d"));

        // FilesOnly skips folders: the subfolder and its file survive while a.txt is deleted.
        op.FilesOnly = true;
        op.AddFiles({raiz_ + "/src/carpeta", raiz_ + "/src/a.txt"});
        QVERIFY(op.Delete());
        QVERIFY(QFile::exists(raiz_ + "/src/carpeta/d.txt"));
        QVERIFY(!QFile::exists(raiz_ + "/src/a.txt"));
    }

    void carpetaDentroDeSiMismaYEnlaces()
    {
        // A link inside src pointing back at src itself: copying src into its own subfolder must
        // fail and create nothing, and a normal copy keeps the link as a link instead of following
        // it in a loop.
        QVERIFY(QFile::link(raiz_ + "/src", raiz_ + "/src/carpeta/arriba"));
        TShellFileOp op;
        op.NoConfirmation = true;
        op.AddFiles({raiz_ + "/src"});
        QVERIFY(!op.CopyTo(raiz_ + "/src/carpeta"));
        QVERIFY(!QFile::exists(raiz_ + "/src/carpeta/src"));

        op.AddFiles({raiz_ + "/src"});
        QVERIFY(op.CopyTo(raiz_ + "/dst"));
        QVERIFY(QFileInfo(raiz_ + "/dst/src/carpeta/arriba").isSymLink());
        QCOMPARE(Leer(raiz_ + "/dst/src/carpeta/d.txt"), QByteArray("d"));
    }

    void borrarFicheroQueFaltaFalla()
    {
        TShellFileOp op;
        op.NoConfirmation = true;
        op.AddFiles({raiz_ + "/src/falta.txt", raiz_ + "/src/b.txt"});
        // A missing file makes the result false, yet the other file is still deleted.
        QVERIFY(!op.Delete());
        QVERIFY(!QFile::exists(raiz_ + "/src/b.txt"));
    }

    void reciclarVaALaPapelera()
    {
        const QByteArray antes = qgetenv("XDG_DATA_HOME");
        QVERIFY(QDir().mkpath(raiz_ + "/xdg"));
        // Points the trash at the temporary tree; the old value is put back right after the call
        // so later tests see it.
        qputenv("XDG_DATA_HOME", QFile::encodeName(raiz_ + "/xdg"));
        TShellFileOp op;
        op.NoConfirmation = true;
        op.AddFiles({raiz_ + "/src/c.txt"});
        const bool reciclado = op.Recycle();
        qputenv("XDG_DATA_HOME", antes);
        // Skipped only when the file is untouched; a file that is gone while Recycle reports false
        // still fails the test.
        if (!reciclado && QFile::exists(raiz_ + "/src/c.txt"))
            QSKIP("the temporary folder has no trash on this system");
        QVERIFY(reciclado);
        QCOMPARE(Leer(raiz_ + "/xdg/Trash/files/c.txt"), QByteArray("c.txt"));
    }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QString raiz_;
};

QTEST_GUILESS_MAIN(TstShellFileOp)
#include "tst_ShellFileOp.moc"
