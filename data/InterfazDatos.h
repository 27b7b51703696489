#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// A progress window as the data layer drives it; the window layer supplies
// the real one.
class TProgresoDatos {
public:
    virtual ~TProgresoDatos() = default; // closes the window
    virtual void Iniciar(const QString &titulo, const QString &texto, int maximo) = 0;
    virtual void Avanzar() = 0;
    virtual void Llenar() = 0;
};

// What the data layer needs from the program around it besides messages and
// questions (which go through TCanalAvisos): the error log, progress windows,
// letting window messages run, and the passwords and texts it hands to the
// engine. The windows install their own; the default one shows no progress
// and logs to the debug output.
class TInterfazDatos {
public:
    enum Tipo { Error = 0, Informacion = 1, Aviso = 2, Confirmacion = 3 };

    virtual ~TInterfazDatos() = default;
    virtual void Registrar_Error(const QString &texto);
    virtual std::unique_ptr<TProgresoDatos> Crear_Progreso();
    virtual void Procesar_Mensajes();
    // Pause that lets a window be read; processes window messages meanwhile.
    virtual void Esperar(int ms);

    // Table passwords the sessions receive: the fixed ones and, when held,
    // the access password's table password.
    virtual QList<QByteArray> Passwords_Tablas();
    // Asks a password with a caption; empty when cancelled or nobody can answer.
    virtual QString Pedir_Password(const QString &titulo);
    virtual QString Titulo_Aplicacion();
    virtual QString Direccion_Soporte();
    // Windows (or, connected, network) user name stamped on posts.
    virtual QString Nombre_Usuario();
};

TInterfazDatos &Interfaz_Datos();
// Yes/No question and message through the program's message channel.
bool Preguntar_Datos(const QString &texto, int tipo, const QString &titulo = {}, bool noPorDefecto = false);
void Avisar_Datos(const QString &texto, int tipo, const QString &titulo = {});
// Installs the program's interface (not owned); nullptr restores the default.
void Poner_Interfaz_Datos(TInterfazDatos *interfaz);
