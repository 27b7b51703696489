#pragma once

#include "data/Derechos.h"
#include "data/ErroresRegistro.h"
#include "engine/Dataset.h"

#include <QDateTime>
#include <QObject>

#include <array>
#include <functional>
#include <memory>

class Sesion;
class TFormModDatosAux;

// The main data module: the session and every dataset of the diary program
// for the whole run, the handlers all datasets share (audit stamps, lock and
// change errors, live twins), the change stamps between users, the network
// user's rights and the small data services the windows call.
class TFormModuloDatos : public QObject {
    Q_OBJECT
public:
    // carpetaDatos: the local data folder; multiusuario: a multi-user
    // installation (the session is opened by the server connection).
    TFormModuloDatos(const QString &carpetaDatos, bool multiusuario, QObject *parent = nullptr);
    ~TFormModuloDatos() override;

    Sesion &SesionBds();
    QString Carpeta_Datos() const { return carpetaDatos_; }
    TFormModDatosAux &Aux();

    Dataset *QryPpal, *QryFotos, *QryMiembros, *QryPpalVivo, *QryMiembrosVivo;
    Dataset *TblLuMiembros, *TblPaises, *TblBlobs, *TblRedUsuarios, *TblRedConfig, *QryAux;

    // Opening and closing.
    void Abrir_Bases_Datos();
    bool Probar_Acceso_Datos();
    bool Abrir_Bases_Datos_Permanentes(bool reabrirModulo);
    void Cerrar_Bases_Datos_Permanentes();
    bool Bases_Datos_Abiertas() const;
    bool Conectado() const; // working on the server
    // Works on the server database from now on: host (or address), port, the
    // network user and password as the connection window gives them.
    void Abrir_Servidor(const QString &host, int puerto, const QString &usuario, const QString &password,
                        const QString &baseDatos = QStringLiteral("KweQuillbookMU"));
    void DbBdsBeforeConnect();
    bool SesionBdsRemoteLogin() const; // never: the connection window gives user and password
    QString modoSsl = QStringLiteral("prefer"); // libpq sslmode of the connection
    QString certificadoServidor;                // the certificate verify-ca trusts, when set

    // Module registry.
    Dataset *Dataset_Funcion(int funcion) const;
    int Funcion_Dataset(const Dataset *dataset) const;
    Dataset *Gemelo_Original(const Dataset *gemelo) const; // grid query of a twin

    // Shared handlers.
    void BeforePost_Comun(Dataset &dataset);
    AccionError Rutina_EditError(Dataset &dataset, const EMotorBd &error);
    AccionError Rutina_DeleteError(Dataset &dataset, const EMotorBd &error);
    void QryVivo_AfterPost(Dataset &gemelo);
    void QryVivo_BeforeDelete(Dataset &gemelo);
    void QryVivo_AfterDelete(Dataset &gemelo);
    void Marcar_Refrescos(const Dataset &dataset); // stale marks after a post or delete
    TErroresRegistro &Errores() { return errores_; }

    // Stale marks of the diary and photos windows.
    bool fRefrescarDiario = false;
    bool fRefrescarFotos = false;
    // The stale mark of the diary (2) or photos (3) window, cleared; false for other modules.
    bool Tomar_Marca_Refresco(int funcion);

    // Change stamps between users.
    void Marcar_Cambio_Red(int funcion);
    QDateTime Cambio_Visto(int funcion) const;
    // Reads the module's stamp on the server (the photos module's is the
    // diary's); true (and remembered for the module) when it differs from the
    // one the module saw.
    bool Cambio_Red_Pendiente(int funcion);
    int Segundos_Refresco(); // NumSegRefresco, at least 1; 30 when unreadable

    // Rights of network users; only Tiene_Derecho allows everything when not connected.
    TDerechos Derechos_Usuario(const QString &usuario);
    TDerechos Derechos_Dataset(const QString &usuario, const Dataset *dataset);
    bool Tiene_Derecho(const QString &usuario, int bit);
    bool Ip_Permitida(const QString &usuario, const QString &ip);
    int Id_Usuario(const QString &usuario);
    void Refrescar_Usuarios();
    bool Usuarios_Exclusivo();
    void Usuarios_Compartido();

    // Data services.
    // Deletes a record's attachments (every attachment of the module when the
    // key is 0); errors are ignored unless asked for.
    void Borrar_Blobs_Registro(int funcion, qint64 clave, bool ignorarErrores = true);
    void Copiar_Blobs_Registro(int funcion, qint64 claveOrigen, qint64 claveNueva);
    int Num_Registros_Miembro(qint64 miembro);
    void Borrar_Registros_Miembro(qint64 miembro);
    qint64 Buscar_Registro_Grabado(int funcion, const QString &valorClave, const QDateTime &momento);
    // filasVisibles: rows the grid shows; filtroGrid: the grid's filter text.
    bool Borrar_Registros_Disponibles(int funcion, int filasVisibles, const QString &filtroGrid);
    static bool Campo_Excluido_Busqueda(const Dataset &dataset, int modo, const QString &campo);
    void Etiquetas_Ingles();
    void Sin_Solo_Lectura();

    // Query building for the grid tools.
    QString filtroPpal, filtroMiembros, filtroFotos;
    std::function<void(Dataset &)> constructorPpal, constructorMiembros, constructorFotos;
    void Callback_Construir_Query(Dataset &dataset);
    QString Callback_Filtro_Externo(const Dataset &dataset);

    // Filled in by the program around the module.
    QString usuarioRed;        // network user logged in, when connected
    QString passwordRecordado; // remembered access password, if the settings keep one
    QString nombreProducto;    // display name for the password caption
    // Asks the access password with a caption; empty when cancelled.
    std::function<QString(const QString &titulo)> Pedir_Texto_Password;
    // The engine password of a typed access password.
    std::function<QByteArray(const QString &texto)> Password_Tabla;
    // The repair action; null when it is disabled.
    std::function<void()> Reparar_Bases_Datos;
    // Dataset of the active module window, to reopen.
    std::function<Dataset *()> Dataset_Modulo_Activo;
    // Ends the program when the data cannot be opened.
    std::function<void()> Terminar_Aplicacion;
    std::function<QDateTime()> Ahora = [] { return QDateTime::currentDateTime(); };

    QString PasswordAcceso() const { return passwordTecleado_; }
    // The program keeps the accepted password from now on (see TInterfazDatos::Passwords_Tablas).
    void Olvidar_Password() { passwordTecleado_.clear(); }
    int IntentosPassword() const { return intentosPassword_; }
    // Why the last Probar_Acceso_Datos failed.
    QString ErrorAcceso() const { return errorAcceso_; }
    qint64 ClavePendiente() const { return clavePendiente_; }

private:
    Dataset *Nuevo_Dataset(const char *nombre);
    void Crear_Datasets();
    void Conectar_Handlers(Dataset &ds);
    void Emparejar_Gemelos();
    bool Pedir_Password(Sesion &sesion, const QString &tabla);
    void Dar_Passwords();
    QString Usuario_Actual() const;
    std::optional<QVariantMap> Registro_Usuario(const QString &usuario, bool *error = nullptr);
    void Abrir_Tabla(Dataset &ds);

    QString carpetaDatos_;
    bool multiusuario_;
    std::unique_ptr<Sesion> sesion_;
    TFormModDatosAux *aux_;
    TErroresRegistro errores_;
    int intentosPassword_ = 0;
    QString passwordTecleado_;
    QString errorAcceso_;
    qint64 clavePendiente_ = -1;
    QDateTime fechaPendiente_;
    std::array<QDateTime, 17> cambiosVistos_{};
    bool datosAbiertos_ = false;
};
