/*
 * Checks how TDatosInstalacion fills a user data folder from an installation folder. Every test
 * starts from an installation folder that holds two tables, a package file and a template in a
 * subfolder, and has no data folder. Hay_Datos and Mismas_Tablas are checked around Copiar. With
 * false, Copiar makes a full first copy. With true, it adds only the missing tables and keeps the
 * files already there.
 */
#include "services/DatosInstalacion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void Escribir(const QString &ruta, const QByteArray &contenido)
{
    // Creates any missing parent folders, so a path inside a subfolder such as Plantillas can be
    // written directly.
    QDir().mkpath(QFileInfo(ruta).absolutePath());
    QFile f(ruta);
    // A failing QVERIFY returns only from this helper, but it still marks the running test as
    // failed.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenido);
}

QByteArray Leer(const QString &ruta)
{
    QFile f(ruta);
    // A missing file yields an empty array, so a later QCOMPARE fails instead of the test
    // stopping.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class tst_DatosInstalacion : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(dir_.isValid());
        instalacion_ = dir_.filePath(QStringLiteral("programa/Datos"));
        datos_ = dir_.filePath(QStringLiteral("base/Datos"));
        // This also removes the temporary folder itself, and the mkpath in Escribir recreates it,
        // so files left by one test never reach the next.
        QDir(dir_.path()).removeRecursively();
        Escribir(instalacion_ + QStringLiteral("/BdPpal.dat"), "empty diary");
        Escribir(instalacion_ + QStringLiteral("/BdMiembros.dat"), "empty members");
        Escribir(instalacion_ + QStringLiteral("/Kwe Quillbook.pak"), "package");
        Escribir(instalacion_ + QStringLiteral("/Plantillas/Carta.rtf"), "template");
    }

    void primeraCopia()
    {
        const TDatosInstalacion d(instalacion_, datos_, QStringLiteral("Kwe Quillbook.pak"));
        QVERIFY(!d.Hay_Datos());
        QString error;
        QVERIFY2(d.Copiar(false, &error), qPrintable(error));
        QVERIFY(d.Hay_Datos());
        QVERIFY(d.Mismas_Tablas());
        QCOMPARE(Leer(datos_ + QStringLiteral("/Plantillas/Carta.rtf")), QByteArray("template"));
        QVERIFY(QFile::exists(datos_ + QStringLiteral("/Kwe Quillbook.pak")));
    }

    void nuevaTablaSinSobrescribir()
    {
        // A data folder that already holds one table counts as having data, but its tables differ
        // from the installation's.
        Escribir(datos_ + QStringLiteral("/BdPpal.dat"), "my diary entries");
        const TDatosInstalacion d(instalacion_, datos_, QStringLiteral("Kwe Quillbook.pak"));
        QVERIFY(d.Hay_Datos());
        QVERIFY(!d.Mismas_Tablas());
        QString error;
        QVERIFY2(d.Copiar(true, &error), qPrintable(error));
        QCOMPARE(Leer(datos_ + QStringLiteral("/BdPpal.dat")), QByteArray("my diary entries"));
        QCOMPARE(Leer(datos_ + QStringLiteral("/BdMiembros.dat")), QByteArray("empty members"));
        QVERIFY(!QFile::exists(datos_ + QStringLiteral("/Kwe Quillbook.pak")));
        QVERIFY(d.Mismas_Tablas());
    }

    void paqueteCuentaComoDatos()
    {
        Escribir(datos_ + QStringLiteral("/Kwe Quillbook.pak"), "package");
        // A data folder that holds only the package file already counts as having data.
        QVERIFY(TDatosInstalacion(instalacion_, datos_, QStringLiteral("Kwe Quillbook.pak")).Hay_Datos());
    }

    void mismaCarpeta()
    {
        // The source and destination are the same folder, and Copiar must still succeed and leave
        // the files unchanged.
        const TDatosInstalacion d(instalacion_, instalacion_, QStringLiteral("Kwe Quillbook.pak"));
        QString error;
        QVERIFY(d.Copiar(true, &error));
        QCOMPARE(Leer(instalacion_ + QStringLiteral("/BdPpal.dat")), QByteArray("empty diary"));
    }

private:
    QTemporaryDir dir_;
    QString instalacion_;
    QString datos_;
};

QTEST_GUILESS_MAIN(tst_DatosInstalacion)
#include "tst_DatosInstalacion.moc"
