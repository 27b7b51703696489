/*
 * Holds the program-wide TEntornoSeguridad and the helpers that the backup, restore and
 * maintenance windows build on it. TDatosCerrados closes the module windows and the databases in
 * its constructor. Its destructor reopens them only if that constructor actually closed them.
 * Preparar_Backup ties an archive's callbacks to a progress bar and a yes/no question.
 * Passwords_Datos gathers the table passwords.
 */
#include "safety/EntornoSeguridad.h"

#include "core/FicheroOpciones.h"
#include "core/PasswordPrograma.h"
#include "core/ReporteErrores.h"
#include "data/InterfazDatos.h"
#include "data/ModuloDatos.h"
#include "engine/Sesion.h"
#include "formats/archive/backup.h"
#include "widgets/Avisos.h"

#include <QApplication>
#include <QProgressBar>

TEntornoSeguridad &Entorno_Seguridad()
{
    // A function-local static: it is created on the first call, and every caller shares it.
    static TEntornoSeguridad entorno;
    return entorno;
}

TDatosCerrados::TDatosCerrados()
{
    const TEntornoSeguridad &e = Entorno_Seguridad();
    if (e.cerrarModulos)
        e.cerrarModulos();
    // Runs pending events so the module windows closed above are dealt with before the databases
    // close.
    QApplication::processEvents();
    // With no data module or no open session, cerrada_ stays false, so the destructor reopens
    // nothing.
    if (!e.datos || !e.datos->SesionBds().Abierta())
        return;
    e.datos->Cerrar_Bases_Datos_Permanentes();
    // No file of the data folder stays open while it is copied or replaced.
    e.datos->SesionBds().Cerrar();
    cerrada_ = true;
}

TDatosCerrados::~TDatosCerrados()
{
    TFormModuloDatos *datos = Entorno_Seguridad().datos;
    if (!cerrada_ || !datos)
        return;
    try {
        // If reopening throws, the error is reported and the permanent databases are not reopened.
        datos->Abrir_Bases_Datos();
    } catch (const std::exception &e) {
        Reportar_Excepcion(e, QStringLiteral("The databases cannot be opened."));
        return;
    }
    datos->Abrir_Bases_Datos_Permanentes(true);
}

void Preparar_Backup(TBackupFile &backup, QProgressBar *barra)
{
    backup.OnProgress = [barra](TBackupFile *, const QString &, TPercentage porcentaje, bool &) {
        // The bar is captured as a raw pointer, so it must outlive every progress call of the
        // archive.
        barra->setValue(porcentaje);
    };
    backup.OnNeedDisk = [](TBackupFile *, quint16 disco, bool &continuar) {
        // The user's answer decides whether the archive goes on to the next disk.
        continuar = Preguntar(QString(), TBackupFile::Texto_Pedir_Disco(disco), false, 1, 1);
    };
}

QList<QByteArray> Passwords_Datos()
{
    QList<QByteArray> passwords = Interfaz_Datos().Passwords_Tablas();
    const QByteArray actual = Password_Programa().Password_Tablas_Actual(Opciones_Programa().Registro());
    // An empty current password is not added to the list.
    if (!actual.isEmpty())
        passwords << actual;
    return passwords;
}
