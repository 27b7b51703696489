#include "data/InterfazDatos.h"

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

bool TInterfazDatos::Preguntar(const QString &, int, const QString &, bool) { return false; }

void TInterfazDatos::Avisar(const QString &texto, int, const QString &) { qInfo().noquote() << texto; }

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
    QDeadlineTimer fin(ms);
    while (!fin.hasExpired()) {
        Procesar_Mensajes();
        QThread::msleep(std::min<qint64>(20, fin.remainingTime()));
    }
}

QList<QByteArray> TInterfazDatos::Passwords_Tablas() { return {}; }

QString TInterfazDatos::Titulo_Aplicacion() { return QCoreApplication::applicationName(); }

QString TInterfazDatos::Direccion_Soporte() { return {}; }

QString TInterfazDatos::Nombre_Usuario() { return qEnvironmentVariable("USER").trimmed(); }

TInterfazDatos &Interfaz_Datos() { return *actual; }

void Poner_Interfaz_Datos(TInterfazDatos *interfaz) { actual = interfaz ? interfaz : &porDefecto; }
