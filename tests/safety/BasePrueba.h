#pragma once

// A fresh base folder with a data folder of the seven tables, the program's
// settings pointed at it, a data module holding the database open as the
// program does, and answers for the questions and password prompts the
// windows ask.

#include "core/Carpetas.h"
#include "core/Rutas.h"
#include "core/ConstantesPrograma.h"
#include "core/FicheroOpciones.h"
#include "core/PasswordPrograma.h"
#include "data/CopiaSeguridad.h"
#include "data/MantenimientoTablas.h"
#include "engine/FicherosTabla.h"
#include "data/InterfazDatos.h"
#include "data/ModuloDatos.h"
#include "engine/Sesion.h"
#include "formats/archive/backup.h"
#include "safety/EntornoSeguridad.h"
#include "tests/FicherosPrueba.h"
#include "tests/data/CarpetaPrueba.h"

#include <QApplication>
#include <QDirIterator>
#include <QProcess>
#include <QtTest>

#include <memory>

// Answers password prompts from a list (an empty answer cancels).
class TRespuestasPassword : public TInterfazDatos {
public:
    QStringList respuestas;
    int pedidas = 0;

    TRespuestasPassword() { Poner_Interfaz_Datos(this); }
    ~TRespuestasPassword() override { Poner_Interfaz_Datos(nullptr); }

    QString Pedir_Password(const QString &) override
    {
        ++pedidas;
        return respuestas.isEmpty() ? QString() : respuestas.takeFirst();
    }
    // As the program does: the current access password's key opens tables too.
    QList<QByteArray> Passwords_Tablas() override
    {
        QList<QByteArray> passwords = TInterfazDatos::Passwords_Tablas();
        const QByteArray actual = Password_Programa().Password_Tablas_Actual(Opciones_Programa().Registro());
        if (!actual.isEmpty())
            passwords << actual;
        return passwords;
    }
};

struct TBasePrueba {
    QTemporaryDir tmp;
    std::unique_ptr<TFormModuloDatos> datos;

    // Fresh folders and settings; the tables hold `filas` diary entries.
    void Preparar(int filas)
    {
        Cerrar_Datos();
        QDir(tmp.path()).removeRecursively();
        QDir().mkpath(tmp.path());
        QVERIFY(Fijar_Carpeta_Base(tmp.path()));
        TEntornoOpciones entorno;
        entorno.carpetaBase = tmp.path();
        entorno.nombreEjecutable = QStringLiteral("KweQuillbook");
        entorno.textoVersion = Texto_Version();
        Opciones_Programa().Asignar_Entorno(entorno);
        bool nueva = false, obsoleta = false;
        Opciones_Programa().Leer_Opciones(nueva, obsoleta); // the defaults, as a first run
        Opciones_Programa().Registro().DirBackup = QString();
        QDir().mkpath(Carpeta_Datos());
        Crear_Tablas(Carpeta_Datos());
        Insertar(0, filas);
        Abrir_Datos();
    }

    void Abrir_Datos()
    {
        datos = std::make_unique<TFormModuloDatos>(Carpeta_Datos(), false);
        datos->Abrir_Bases_Datos();
        QVERIFY(datos->Abrir_Bases_Datos_Permanentes(false));
        Entorno_Seguridad() = {datos.get(), {}};
    }

    void Cerrar_Datos()
    {
        Entorno_Seguridad() = {};
        datos.reset();
    }

    static void Insertar(int desde, int hasta, const QString &carpeta = Carpeta_Datos())
    {
        Sesion s;
        s.Agregar_Password(TSecretos::Actuales().Password_Tablas_Defecto());
        s.Abrir_Local(carpeta);
        for (int i = desde; i < hasta; ++i)
            s.Ejecutar(QStringLiteral("insert into BdPpal (sNombre) values (?)"), {QStringLiteral("Entry %1").arg(i)});
    }

    // The diary as the data module's open session reads it.
    QStringList Diario() const
    {
        QStringList nombres;
        for (const auto &fila : datos->SesionBds().Ejecutar(QStringLiteral("select sNombre from BdPpal order by Id")).filas)
            nombres << fila[0].toString();
        return nombres;
    }

    // Every file of the data folder and its bytes, but for the open
    // sessions' own files, which hold no data and belong to whoever has the
    // folder open.
    static QMap<QString, QByteArray> Contenido(const QString &carpeta = Carpeta_Datos())
    {
        QMap<QString, QByteArray> m;
        QDirIterator it(carpeta, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            const QString nombre = QDir(carpeta).relativeFilePath(f);
            if (nombre != QLatin1String("Sesiones.db") && nombre != QLatin1String("Bloqueos.lck"))
                m.insert(nombre, Leer(f));
        }
        return m;
    }

    // An archive of a data folder as the backup window names and titles it,
    // in volumes of `volumen` bytes when that is not 0.
    QString Archivo_De(const QString &carpetaDatos, const QString &subcarpeta, qint32 volumen = 0)
    {
        const QString destino = Carpeta_Nueva(tmp, subcarpeta);
        const QString archivo =
            Ruta_Fichero_Backup(destino, Nombre_Fichero_Backup(Nombre_Producto(), Etiqueta_Version(), false));
        TBackupFile b;
        b.setBackupTitle(Titulo_Backup(archivo, Clave_Programa_Actual()));
        b.setMaxSize(volumen);
        b.OnNeedDisk = [](TBackupFile *, quint16, bool &continuar) { continuar = true; };
        if (!b.Backup(Lista_Ficheros_Datos(carpetaDatos), archivo))
            return {};
        return archivo;
    }
};

// 30 countries, then an index whose stored definition no longer matches
// the table: the integrity check fails while the rows are all readable.
inline void Danar_Paises()
{
    const QString tabla = QStringLiteral("BdPaises");
    {
        Sesion s;
        s.Abrir_Local(Carpeta_Datos());
        for (int i = 0; i < 30; ++i)
            s.Ejecutar(QStringLiteral("insert into BdPaises (sNombre) values (?)"), {QStringLiteral("Country %1").arg(i)});
    }
    QProcess shell;
    shell.start(QStringLiteral("sqlcipher"), {FicherosTabla::Ruta_Tabla(Carpeta_Datos(), tabla)});
    QVERIFY(shell.waitForStarted());
    shell.write(QStringLiteral("PRAGMA writable_schema = ON;\nUPDATE sqlite_master SET sql = 'CREATE INDEX IndId ON "
                               "%1 (sNombre)' WHERE name = 'IndId';\n")
                    .arg(tabla)
                    .toUtf8());
    shell.closeWriteChannel();
    QVERIFY(shell.waitForFinished(30000));
    QVERIFY(!MantenimientoTablas::Comprobar_Fichero(FicherosTabla::Ruta_Tabla(Carpeta_Datos(), tabla), {}));
}

