/*
 * Declares the administration program's main window, a QMainWindow built from a base folder path.
 * It keeps the client for the administration port, the last server state and the user and profile
 * lists it read, along with the widgets of its three pages. Tests reach pages, actions and
 * controls through public pointer members. They can replace the connection prompt through
 * Pedir_Conexion, which starts out pointing at TFormConexionServidor::Conectar. The client sits in
 * a unique_ptr, so the window owns it and destroys it with itself.
 */
#pragma once

#include "admin/ConexionAdminIni.h"
#include "admin/ConfigAdmin.h"
#include "server/ClienteAdmin.h"
#include "server/ParametrosServidor.h"
#include "settings/FormConexionServidor.h"

#include <QJsonObject>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>

// Forward declarations are enough because these types appear here only as pointers or references.
class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class Sesion;

// The administration program's only window: connection to the server's
// administration port, server state and sessions, start and stop, the
// running settings, network users and server backups.
class TFormPrincipal : public QMainWindow {
    Q_OBJECT
public:
    static const QString Titulo;
    static const QString Version;

    // Explicit, so a QString never turns into a window by implicit conversion.
    explicit TFormPrincipal(const QString &carpetaBase, QWidget *parent = nullptr);
    ~TFormPrincipal() override;

    // The connection window, in administration mode; replaced by the tests.
    TFormConexionServidor::TMostrar Pedir_Conexion = &TFormConexionServidor::Conectar;
    // The record the connection window starts from.
    TRegistroConexion Registro_Conexion() const;
    static const QString TextoNoAdministrador;

    bool Conectado() const;
    void Conectar();
    void Desconectar();
    void Refrescar_Estado();
    void Activar_Servidor();
    void Desactivar_Servidor();
    void Eliminar_Conexion();

    // Pages and controls the tests reach.
    QTabWidget *Paginas;
    QWidget *tsStatus, *tsServer, *tsUsuarios;
    QTreeWidget *ListaSesiones;
    QLabel *EstadoLabel, *ContadorLabel, *LamparaConexion, *LamparaServidor;
    QAction *ActConectar, *ActDesconectar, *ActServidor, *ActOpciones, *ActEliminarConexion, *ActActivar,
        *ActDesactivar;
    QTableWidget *TablaUsuarios;
    QLineEdit *BuscarUsuario;
    QLabel *ContadorUsuarios;
    QPlainTextEdit *NotasUsuario;

protected:
    // Qt calls this when the window is about to close; the override can accept or ignore the
    // event.
    void closeEvent(QCloseEvent *evento) override;

private:
    void Crear_Acciones();
    QWidget *Crear_Pagina_Estado();
    QWidget *Crear_Pagina_Servidor();
    QWidget *Crear_Pagina_Usuarios();
    void Actualizar_Acciones();
    void Poner_Titulo();
    QString Servidor_Conexion() const;
    void Cargar_Config_Servidor();
    void Actualizar_Estructura_Servidor();
    void Guardar_Config_Servidor();
    void Editar_Config_Servidor(bool editar);
    void Abrir_Sesion_Datos(Sesion &s) const;
    void Cargar_Usuarios();
    void Filtrar_Usuarios();
    void Editar_Usuario(int modo);
    void Hacer_Copia();
    void Restaurar_Copia();
    bool Preparar_Copia(bool &estabaActivo);
    void Error(const QString &texto);

    QString base_;
    TConfigAdmin config_;
    TConexionAdminIni conexionIni_;
    ParametrosServidor servidor_;
    std::unique_ptr<ClienteAdmin> cliente_;
    QJsonObject estado_;
    QString usuario_, password_;
    // Held by value, so the timer is created and destroyed with the window.
    QTimer TimerEstado;
    // Starts false for every new window.
    bool primeraVez_ = false;
    QList<QJsonObject> usuarios_, perfiles_;
    QLineEdit *TimeoutEdit, *DeadSessionIntervalEdit, *DeadSessionExpiresEdit, *MaxDeadSessionsEdit, *TempDirectoryEdit;
    QPlainTextEdit *AuthorizedAddressesMemo, *BlockedAddressesMemo;
    QAction *ActEditarConfig, *ActSalvarConfig, *ActCancelarConfig;
    // Fixed array of seven labels, so valid indexes run from 0 to 6.
    QLabel *CamposEstado[7];
};
