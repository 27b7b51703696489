/*
 * Supplies the default data interface: logging through qWarning, a progress object that does
 * nothing, event pumping, table passwords from TSecretos, and an empty support address and
 * password prompt. A file-level pointer selects the interface in use. Poner_Interfaz_Datos swaps
 * it, and a null argument brings back the default.
 */
#include "data/InterfazDatos.h"

#include "core/CanalAvisos.h"
#include "core/ConstantesPrograma.h"
#include "core/Secretos.h"
#include "core/Sistema.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QtDebug>

namespace {

class TProgresoNulo : public TProgresoDatos {
public:
    void Iniciar(const QString &, const QString &, int) override {}
    void Avanzar() override {}
    void Llenar() override {}
};

TInterfazDatos porDefecto;
TInterfazDatos *actual = &porDefecto;

} // namespace

void TInterfazDatos::Registrar_Error(const QString &texto) { qWarning().noquote() << texto; }

std::unique_ptr<TProgresoDatos> TInterfazDatos::Crear_Progreso()
{
    return std::make_unique<TProgresoNulo>();
}

void TInterfazDatos::Procesar_Mensajes()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void TInterfazDatos::Esperar(int ms)
{
    // Waits by pumping events and sleeping at most 20 ms at a time, so the interface stays
    // responsive. A wait of 0 ms returns at once.
    QDeadlineTimer fin(ms);
    while (!fin.hasExpired()) {
        Procesar_Mensajes();
        QThread::msleep(std::min<qint64>(20, fin.remainingTime()));
    }
}

QList<QByteArray> TInterfazDatos::Passwords_Tablas()
{
    const auto &secretos = TSecretos::Actuales();
    // The default password comes first, then the fixed one.
    return {secretos.Password_Tablas_Defecto(), secretos.Password_Tablas_Fija()};
}

QString TInterfazDatos::Titulo_Aplicacion() { return Nombre_Producto(); }

QString TInterfazDatos::Direccion_Soporte() { return {}; }
QString TInterfazDatos::Pedir_Password(const QString &) { return {}; }

QString TInterfazDatos::Nombre_Usuario() { return Usuario_Windows().trimmed(); }

TInterfazDatos &Interfaz_Datos() { return *actual; }

void Poner_Interfaz_Datos(TInterfazDatos *interfaz) { actual = interfaz ? interfaz : &porDefecto; }

bool Preguntar_Datos(const QString &texto, int tipo, const QString &titulo, bool noPorDefecto)
{
    // The SiNo button set is passed to the notice channel, and its answer is returned as the bool.
    constexpr int SiNo = 0;
    return TCanalAvisos::Preguntar(titulo, texto, noPorDefecto, SiNo, tipo);
}

void Avisar_Datos(const QString &texto, int tipo, const QString &titulo) { TCanalAvisos::Avisar(titulo, texto, tipo); }
